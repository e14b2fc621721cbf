#pragma once

#include "ScriptedPrompt.h"
#include "TempCatalogue.h"
#include "catalogue/CardKind.h"
#include "catalogue/SearchResult.h"
#include "interaction/SearchState.h"
#include "interaction/VarGlobal.h"
#include "search/BcercaModel.h"
#include "search/ResultsPresenter.h"
#include "store/SqlLiteral.h"

#include <QStringList>
#include <QVector>

// Stands in for the results window: records what it was handed.
class RecordingPresenter : public ResultsPresenter {
public:
    struct Shown {
        QString table;
        QString sql;
        int count = 0;
        int position = 0;
        QVector<qint32> ids;  // the card of each row, in order
        bool wholeCatalogue = false;
        QString catalogueInfo;
        QString description;
    };
    QVector<Shown> shown;

    void showResults(SearchResult &result) override
    {
        Recordset &rows = *result.ResultSet;
        Shown r;
        r.table = result.ResultTable;
        r.sql = result.sql;
        r.count = rows.RecordCount();
        r.position = rows.AbsolutePosition();
        r.wholeCatalogue = result.WholeCatalogueResult;
        r.catalogueInfo = result.CatalogueInfo;
        r.description = result.QueryDescription;
        // As the results window reads the id: with the table in front when the result joins the index tables.
        const QString idColumn = CardKindOfTable(result.ResultTable)->idColumn;
        const QString name = result.ResultIsJoined() ? result.ResultTable + '.' + idColumn : idColumn;
        for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext())
            r.ids << rows.integer(name);
        shown << r;
    }
};

// A small catalogue: classification 1 "Storia" with its child 2 "Moderna", and
// 3 "Arte"; four books; descriptors Storia, Storiografia, Arte; thesaurus
// terms Europa, Italia.
//
// book  class  TitoloRIC          Resp     Collocazione  descriptors             thesaurus
// 1     1      Storia d'Italia    Rossi    A1            Storia, Storiografia    Italia
// 2     2      Storia moderna     Bianchi  Note          Storia
// 3     3      Storia dell'arte   Rossi    B2            Arte                    Europa
// 4     3      Pittura            Verdi    C3
struct SearchFixture {
    TempCatalogue c;
    ScriptedPrompt prompt;
    VarGlobal g{c.db, prompt};
    RecordingPresenter presenter;
    BcercaModel model{g, presenter};

    SearchFixture()
    {
        addClass(1, "Storia", 0);
        addClass(2, "Moderna", 1);
        addClass(3, "Arte", 0);
        addBook(1, 1, "Storia d'Italia", "Rossi", "A1");
        addBook(2, 2, "Storia moderna", "Bianchi", "Note");
        addBook(3, 3, "Storia dell'arte", "Rossi", "B2");
        addBook(4, 3, "Pittura", "Verdi", "C3");
        term("Descrittori", 1, "Storia");
        term("Descrittori", 2, "Storiografia");
        term("Descrittori", 3, "Arte");
        term("Thesaurus", 1, "Europa");
        term("Thesaurus", 2, "Italia");
        link("Libri_Descrittori", "IdDescrittore", 1, 1);
        link("Libri_Descrittori", "IdDescrittore", 1, 2);
        link("Libri_Descrittori", "IdDescrittore", 2, 1);
        link("Libri_Descrittori", "IdDescrittore", 3, 3);
        link("Libri_Thesaurus", "IdThesaurus", 1, 2);
        link("Libri_Thesaurus", "IdThesaurus", 3, 1);
    }

    void addClass(int id, const QString &name, int parent)
    {
        c.db.execute(QStringLiteral("INSERT INTO Classificazione (IdClassificazione,Descrizione,IdGenitore) "
                                    "VALUES (?1,?2,?3)"),
                     {id, name, parent});
    }
    void addBook(int id, int classification, const QString &title, const QString &resp, const QString &shelf)
    {
        c.db.execute(QStringLiteral("INSERT INTO Libri (IdLibro,IdClassificazione,Titolo,TitoloRIC,TitoloStampa,Resp,"
                                    "Collocazione) VALUES (?1,?2,?3,?3,?3,?4,?5)"),
                     {id, classification, title, resp, shelf});
    }
    void term(const QString &table, int id, const QString &text)
    {
        const QString idColumn
            = table == QLatin1String("Thesaurus") ? QStringLiteral("IDThesaurus") : QStringLiteral("IDDescrittore");
        c.db.execute(QStringLiteral("INSERT INTO %1 (%2,Descrizione) VALUES (?1,?2)").arg(table, idColumn), {id, text});
    }
    void link(const QString &table, const QString &termColumn, int book, int term)
    {
        c.db.execute(QStringLiteral("INSERT INTO %1 (IdLibro,%2) VALUES (?1,?2)").arg(table, termColumn), {book, term});
    }

    // The query state a dialog would write.
    void query(const QString &where, bool d, const QString &dText, const QString &dOp, bool h, const QString &hText,
               const QString &hOp, const QString &orderBy = QStringLiteral(" ORDER BY IdLibro"))
    {
        SearchState &s = g.search;
        s.QueryWhere = where;
        s.QueryUsesDescriptor = d;
        s.QueryDescriptorText = dText;
        s.QueryDescriptorOperator = dOp;
        s.QueryUsesThesaurus = h;
        s.QueryThesaurusText = hText;
        s.QueryThesaurusOperator = hOp;
        s.QueryOrderBy = orderBy;
    }
    // The window open on the books with the whole catalogue, then the scope of a classification (0: root).
    void open(int scope = 0)
    {
        model.Load(QStringLiteral("Mediateca"));
        if (scope > 0)
            g.CurrentClassificationId = QString::number(scope);
    }
};
