#include "tree/DeleteClassificationCards.h"

#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "tree/ClassificationFilter.h"

#include <QStringList>

namespace {

// One step of the cascade: head + the subtree filter with prefix + tail. With
// perRow statements the step is a query, and each of them runs followed by the
// id of every row and ";"; without, the step is itself the statement to run.
struct Step {
    QString head;
    QString prefix;
    QString tail;
    QStringList perRow;
};

const QVector<Step> &Cascade()
{
    static const QVector<Step> steps = {
        // Journals, their articles first.
        {"SELECT Riviste_Articoli.IDArticoli FROM RIVISTE,Riviste_Articoli WHERE (",
         "Riviste.",
         ") AND Riviste.IDRivista=Riviste_Articoli.IDRivista;",
         {"DELETE FROM Articoli_DescrMinori WHERE IDArticoli=", "DELETE FROM Articoli WHERE IDArticoli="}},
        {"SELECT Riviste.IDRivista FROM RIVISTE WHERE ",
         "Riviste.",
         ";",
         {"DELETE FROM Riviste_Descrittori WHERE IDRivista=", "DELETE FROM Riviste_Thesaurus WHERE IdRivista=",
          "DELETE FROM Riviste_Articoli WHERE IDRivista="}},
        {"DELETE FROM Riviste WHERE ", "", ";", {}},
        // Books, their chapters first.
        {"SELECT LIBRI_CAPITOLI.IDCapitoli FROM LIBRI,LIBRI_CAPITOLI WHERE (",
         "LIBRI.",
         ") AND Libri.IDlibro=LIBRI_CAPITOLI.IDLIBRO;",
         {"DELETE FROM CAPITOLI WHERE IDCAPITOLI=", "DELETE FROM Capitoli_DescrMinori WHERE IDCAPITOLI="}},
        {"SELECT LIBRI.IDLIBRO FROM LIBRI WHERE ",
         "LIBRI.",
         ";",
         {"DELETE FROM Libri_Descrittori WHERE IDLibro=", "DELETE FROM Libri_Thesaurus WHERE IdLibro=",
          "DELETE FROM LIBRI_CAPITOLI WHERE IDLIBRO="}},
        {"DELETE FROM LIBRI WHERE ", "", ";", {}},
        // Non-book materials.
        {"SELECT Nbm.IDNbm FROM Nbm WHERE ",
         "Nbm.",
         ";",
         {"DELETE FROM Nbm_Descrittori WHERE IDNbm=", "DELETE FROM Nbm_Thesaurus WHERE IdNbm="}},
        {"DELETE FROM Nbm WHERE ", "", ";", {}},
        // Grey literature.
        {"SELECT LettGrigia.IDLettGrigia FROM LettGrigia WHERE ",
         "LettGrigia.",
         ";",
         {"DELETE FROM LettGrigia_Descrittori WHERE IDLettGrigia=",
          "DELETE FROM LettGrigia_Thesaurus WHERE IdLettGrigia="}},
        {"DELETE FROM LettGrigia WHERE ", "", ";", {}},
    };
    return steps;
}

}  // namespace

void DeleteClassificationCards(CatalogueConnection &connection, qint32 id)
{
    QHash<QString, QString> filters;  // by prefix: the subtree is read once for each
    for (const Step &step : Cascade()) {
        auto filter = filters.find(step.prefix);
        if (filter == filters.end())
            filter = filters.insert(step.prefix, ClassificationSubtreeFilter(connection, QString(), id, step.prefix));
        const QString sql = step.head + *filter + step.tail;
        if (step.perRow.isEmpty()) {
            connection.execute(sql);
            continue;
        }
        QVector<qint32> ids;
        auto rs = OpenRecordset(connection, sql);
        for (; !rs->isEOF(); rs->MoveNext())
            ids.append(qint32(rs->field(0).toLongLong()));
        rs->Close();
        for (qint32 rowId : ids) {
            const QString tail = QString::number(rowId) + QLatin1Char(';');
            for (const QString &statement : step.perRow)
                connection.execute(statement + tail);
        }
    }
}
