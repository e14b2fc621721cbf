#include "../print/PrintFixture.h"

#include "cards/BookEditorModel.h"
#include "cards/Indexing.h"
#include "print/CataloguePrintout.h"
#include "search/BRisQueryModel.h"
#include "search/BcercaModel.h"
#include "search/QueryDialogModel.h"
#include "search/ResultsPresenter.h"

#include <QtTest>

// One book from its entry to the printed catalogue: entered under a
// classification with a filing-mark title and a new descriptor, found by a
// title search in that classification, checked in the results and printed.
class tst_RoadOfOneBook : public QObject {
    Q_OBJECT

    // The results window as the user uses it here: the first line checked, then print.
    struct CheckFirstAndPrint : ResultsPresenter {
        VarGlobal &g;
        ReportViewer &viewer;
        bool printed = false;
        CheckFirstAndPrint(VarGlobal &vars, ReportViewer &v) : g(vars), viewer(v) {}
        void showResults(SearchResult &result) override
        {
            BRisQueryModel results(g, result);
            results.open();
            results.list().setChecked(1, true);
            CataloguePrintout printout(g, result, viewer);
            printed = printout.printCards(results.checkedCards());
        }
    };

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    void fromEntryToPrint()
    {
        PrintoutFixture f;
        const qint64 storia = f.cat.insert(
            QStringLiteral("INSERT INTO Classificazione (Descrizione, IdGenitore) VALUES ('Storia', 0)"));
        f.cat.insert(QStringLiteral("INSERT INTO Classificazione (Descrizione, IdGenitore) VALUES ('Arte', 0)"));

        // 1-4: entered in the book editor of "Storia", with a descriptor new to the catalogue.
        f.g.CurrentClassificationId = QString::number(storia);
        f.g.CurrentClassificationName = QStringLiteral("Storia");
        {
            BookEditorModel editor(f.g);
            QVERIFY(editor.Open());
            editor.New();
            editor.setFieldText(QStringLiteral("Titolo"), QStringLiteral("La *guerra dei trent'anni"));
            editor.setFieldText(QStringLiteral("Resp"), QStringLiteral("Rossi, Mario"));
            editor.setFieldText(QStringLiteral("Editore"), QStringLiteral("Laterza"));
            editor.setFieldText(QStringLiteral("AnnoPub"), QStringLiteral("1999"));
            editor.setFieldText(QStringLiteral("Collocazione"), QStringLiteral("ST-12"));
            editor.setFieldText(QStringLiteral("Cdd"), QStringLiteral("940.24"));
            f.prompt.expectQuestion(QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?"), Titles::Info,
                                    UserPrompt::Icon::Question, true);
            editor.descriptors().setPickerText(QStringLiteral("Guerre di religione"));
            editor.descriptors().Aggiungi();
            editor.Next();
            QVERIFY(editor.Exit());
        }
        QCOMPARE(f.cat.scalar(QStringLiteral("SELECT count(*) FROM Libri")), 1);

        // 5-6: a title search in "Storia", the hit checked and printed.
        PdfViewer viewer(f.cat.db, f.out.filePath(QStringLiteral("catalogo.pdf")));
        CheckFirstAndPrint results(f.g, viewer);
        BcercaModel search(f.g, results);
        search.Load(QStringLiteral("Mediateca"));
        search.setScope(QStringLiteral("Mediateca\\Storia"), true, QString());
        f.g.CurrentClassificationId = QString::number(storia);
        QueryDialogModel *dialog = search.Cerca();
        QVERIFY(dialog);
        dialog->setTicked(0, true);
        dialog->setText(0, QStringLiteral("trent"));
        QVERIFY(dialog->OK());
        QVERIFY(results.printed);
        QVERIFY(f.prompt.scriptDone());

        QCOMPARE(viewer.tmpRows.size(), 1);
        QCOMPARE(f.tmpRows(), 0);
        const QString text = PdfText(viewer.pdfPath);
        QString missing;
        // The print title keeps the blank left by the filing mark: two blanks after the article.
        QVERIFY2(InOrder(text,
                         {QStringLiteral("Lorvane - risultati ricerca"), QStringLiteral("Ricerca in Libri : "),
                          QStringLiteral("trent"), QStringLiteral("N° schede: 1"), QStringLiteral("940.24"),
                          QStringLiteral("ST-12"), QStringLiteral("guerra dei trent'anni / Rossi, Mario."),
                          QStringLiteral("Laterza, 1999."), QStringLiteral("Descr: Guerre di religione"),
                          QStringLiteral("Numero di record: 1"), QStringLiteral("1/1")},
                         &missing),
                 qPrintable(missing + QLatin1Char('\n') + text));
        QVERIFY(viewer.tmpRows[0][1].contains(QStringLiteral("La  guerra dei trent'anni")));
    }
};

QTEST_MAIN(tst_RoadOfOneBook)
#include "tst_RoadOfOneBook.moc"
