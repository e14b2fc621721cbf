/*
 * Checks that the print buttons of the results window and of its chapter dialog print only the
 * checked cards or the selected chapters. Each test builds a Fixture that stores three books,
 * opens a search result over them, and sets hooks on the preview viewer: no printer is reported,
 * the PDF file name is the fixture's own, and each preview that is shown exports itself and is
 * then rejected. The tests read the exported PDF's text to check that strings come in order and
 * that unselected ones are left out, and they check that the tmp table is empty after printing.
 */
#include "../../print/PrintFixture.h"
#include "../ResultsFixture.h"

#include "print/CataloguePrintout.h"
#include "print/widgets/ReportPreview.h"
#include "search/widgets/BRisQuery.h"
#include "search/widgets/BRisQueryCap.h"
#include "search/widgets/ResultsPrintout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The print buttons of the results windows bound to the printout.
class tst_ResultsPrintout : public QObject {
    Q_OBJECT

    // Three books found by a search; the preview exports its PDF and is closed.
    struct Fixture : ResultsFixture {
        // Declared before pdf, because members start in the order they are declared and pdf's path
        // is taken from this folder.
        QTemporaryDir out;
        QString pdf = out.filePath(QStringLiteral("stampa.pdf"));
        PreviewViewer viewer;
        // previews counts every preview shown. The next two fields record the results window as it
        // was at that moment; -1 stays when no window or no bar was found.
        int previews = 0;
        bool panelHiddenInPreview = false;
        int progressInPreview = -1;
        QVector<qint64> ids;

        // A pointer to a pointer, because the window needs f.vars and f.viewer and so can only be
        // built after the Fixture; the hook reads *window only when a preview is shown.
        explicit Fixture(BRisQuery **window = nullptr)
        {
            vars.search.SearchCardName = QStringLiteral("Libri");
            found.QueryDescription = QStringLiteral("Titolo contiene o");
            const QStringList titles = {"Primo", "Secondo", "Terzo"};
            for (int i = 0; i < 3; ++i)
                ids << book(titles[i], QStringLiteral("Autore"), QStringLiteral("S%1").arg(i + 1));
            result(QStringLiteral("Libri"), QStringLiteral("SELECT * FROM Libri ORDER BY IdLibro"));
            // No printer and a fixed file name let the export write pdf with nothing asked of the
            // user.
            viewer.printerInstalled = [] { return false; };
            viewer.askPdfFileName = [this] { return pdf; };
            viewer.shown = [this, window](ReportPreview &preview) {
                ++previews;
                if (window && *window) {
                    panelHiddenInPreview = (*window)->Frame1()->isHidden();
                    if (auto *bar = (*window)->Frame1()->findChild<QProgressBar *>())
                        progressInPreview = bar->value();
                }
                // Exporting writes the PDF that the tests read back; rejecting then closes the
                // preview.
                preview.exportAction()->trigger();
                preview.reject();
            };
        }
        // Counts the rows left in the catalogue's tmp table; every test expects 0 after printing.
        qint64 tmpRows() { return catalogue.scalar(QStringLiteral("SELECT count(*) FROM tmp")); }
    };

private slots:
    // The expected printout texts are Italian, so the default locale is set once before any test
    // runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    // The checked cards, in result order; the panel with its progress until the
    // preview is drawn; the results window closed after the preview.
    void checkedCards()
    {
        // Starts out null so that the Fixture's hook can capture its address before the window
        // exists; it is set right after.
        BRisQuery *window = nullptr;
        Fixture f(&window);
        BRisQuery w(f.vars, f.found, ResultsPrintout(f.vars, f.viewer));
        window = &w;
        w.model().open();
        w.show();
        // Card 3 is checked before card 1, yet the PDF must list S1 before S3: the printout
        // follows the result order, not the order of checking.
        w.model().list().setChecked(3, true);
        w.model().list().setChecked(1, true);
        // The panel's bar, made beforehand so that every step it shows is seen.
        auto *bar = new QProgressBar(w.Frame1());
        bar->setObjectName(QStringLiteral("Frame1Progress"));
        QVector<int> steps;
        connect(bar, &QProgressBar::valueChanged, bar, [&](int v) { steps << v; });
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
        QCOMPARE(f.previews, 1);
        QVERIFY(f.panelHiddenInPreview);
        // 100 here means the panel's bar had reached its end before the preview was drawn.
        QCOMPARE(f.progressInPreview, 100);
        // The cards are described first (one of two, then both), the bar never going back.
        QVERIFY2(steps.indexOf(12) >= 0 && steps.indexOf(12) < steps.indexOf(25), qPrintable(QDebug::toString(steps)));
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        QVERIFY(!w.isVisible());
        // The window is closed by accepting it, not by rejecting it.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(f.tmpRows(), 0);
        QString missing;
        QVERIFY2(
            InOrder(PdfText(f.pdf),
                    {QStringLiteral("Lorvane - risultati ricerca"),
                     QStringLiteral("Ricerca in Libri : Titolo contiene o"), QStringLiteral("N° schede: 2"),
                     QStringLiteral("853 S1"), QStringLiteral("Primo"), QStringLiteral("853 S3"),
                     QStringLiteral("Terzo"), QStringLiteral("Lorvane - risultati ricerca"), QStringLiteral("1/1")},
                    &missing),
            qPrintable(missing + QLatin1Char('\n') + PdfText(f.pdf)));
        // Secondo is the one card left unchecked.
        QVERIFY(!PdfText(f.pdf).contains(QStringLiteral("Secondo")));
    }

    // Nothing checked: told so, no preview, the panel gone, the window still open.
    void nothingChecked()
    {
        Fixture f;
        BRisQuery w(f.vars, f.found, ResultsPrintout(f.vars, f.viewer));
        w.model().open();
        w.show();
        f.prompt.expectNotice(CataloguePrintout::NothingChecked, Titles::App, UserPrompt::Icon::Information);
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
        QCOMPARE(f.previews, 0);
        QVERIFY(w.Frame1()->isHidden());
        QVERIFY(w.isVisible());
        QVERIFY(f.prompt.scriptDone());
    }

    // The selected chapters of the current book; both windows closed after the preview.
    void selectedChapters()
    {
        Fixture f;
        for (int i = 1; i <= 3; ++i) {
            // Three chapters, each linked to the first book (f.ids[0]), which is the current book
            // when the chapter dialog opens.
            const qint64 id = f.insert(QStringLiteral("INSERT INTO Capitoli (Autore, Intestazione) VALUES (?1, ?2)"),
                                       {QStringLiteral("Autore%1").arg(i), QStringLiteral("Capitolo%1").arg(i)});
            f.link(QStringLiteral("Libri_Capitoli"), QStringLiteral("IdLibro"), f.ids[0], QStringLiteral("IdCapitoli"),
                   id);
        }
        BRisQuery w(f.vars, f.found, ResultsPrintout(f.vars, f.viewer));
        w.model().open();
        w.show();
        bool capClosed = false;
        // The click on cmdCapArt below returns only once the chapter dialog closes, so this runs
        // inside that dialog's event loop, where the dialog is the active modal widget. Its steps
        // (next, the check box, print) choose the chapters, and the PDF must then hold chapters 1
        // and 3 but not 2.
        QTimer::singleShot(0, [&] {
            auto *cap = qobject_cast<BRisQueryCap *>(QApplication::activeModalWidget());
            QVERIFY(cap);
            QTest::mouseClick(cap->findChild<QToolButton *>(QStringLiteral("cmdNext")), Qt::LeftButton);
            cap->findChild<QCheckBox *>(QStringLiteral("chkScheda"))->click();
            QTest::mouseClick(cap->findChild<QToolButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
            // Read here, while the dialog is surely still there to be asked.
            capClosed = !cap->isVisible();
        });
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdCapArt")), Qt::LeftButton);
        QVERIFY(capClosed);
        QVERIFY(!w.isVisible());
        QCOMPARE(f.previews, 1);
        QCOMPARE(f.tmpRows(), 0);
        const QString text = PdfText(f.pdf);
        QString missing;
        QVERIFY2(InOrder(text,
                         {QStringLiteral("Ricerca in Libri / capitoli : Titolo contiene o"),
                          QStringLiteral("N° capitoli: 2"), QStringLiteral("Autore1"), QStringLiteral("Capitolo1"),
                          QStringLiteral("Autore3"), QStringLiteral("Capitolo3")},
                         &missing),
                 qPrintable(missing + QLatin1Char('\n') + text));
        QVERIFY(!text.contains(QStringLiteral("Capitolo2")));
    }
};

QTEST_MAIN(tst_ResultsPrintout)
#include "tst_ResultsPrintout.moc"
