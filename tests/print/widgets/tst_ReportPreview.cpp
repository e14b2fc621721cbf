/*
 * Tests the catalogue printout's preview window from the inside. Each test builds a Fixture whose
 * PreviewViewer callbacks run while the preview is shown, then calls printCards. The shown
 * callback drives the preview's own actions (print, export, landscape, paper size) and ends with
 * reject, which closes the preview. The checks after printCards read what the callbacks captured,
 * the scripted prompt, and the exported PDFs read back with pdftotext. Message boxes raised inside
 * a callback are answered by a zero-delay timer, which fires in their modal loop.
 */
#include "../PrintFixture.h"
#include "print/CataloguePrintout.h"
#include "print/widgets/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Each of the n cards carries its number in the shelf mark, the collection and the description, so
// the PDF text can show the cards in order.
QVector<PunctuatedCard> books(int n)
{
    QVector<PunctuatedCard> cards;
    for (int i = 1; i <= n; ++i)
        cards << PunctuatedCard{QStringLiteral("945.%1").arg(i), QStringLiteral("COLL-%1").arg(i),
                                QStringLiteral("Storia di Roma %1 / Autore. Roma: Editore, 2001.").arg(i)};
    return cards;
}

// LORVANE_SHOTS=folder keeps a picture of the preview.
void keepShot(QWidget &w, const QString &name)
{
    // Unless the variable is set, nothing is saved.
    const QString folder = qEnvironmentVariable("LORVANE_SHOTS");
    if (!folder.isEmpty())
        w.grab().save(QDir(folder).filePath(name));
}

// The size in points of each page of a PDF, as the reader sees it.
QVector<QSizeF> PdfPageSizes(const QString &path)
{
    QProcess p;
    // With -bbox, pdftotext writes an XHTML page element per page to standard output, carrying its
    // width and height in points.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // If pdftotext is missing or runs past 60 seconds, the output is empty and so is the returned
    // vector.
    p.waitForFinished(60000);
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    QVector<QSizeF> sizes;
    // Matches come in document order, so the vector follows the PDF's page order.
    for (auto it = page.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

}  // namespace

class tst_ReportPreview : public QObject {
    Q_OBJECT

    struct Fixture : PrintoutFixture {
        // The viewer is declared before the printout, so it already exists when the printout is
        // built with a reference to it.
        PreviewViewer viewer;
        CataloguePrintout printout{g, found, viewer};
        Fixture()
        {
            // With no printer installed, the preview's print action goes to the program's
            // no-printer notice rather than a print dialog.
            viewer.printerInstalled = [] { return false; };
        }
    };

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    // The preview is modal and pages through the report; print without a
    // printer gives the program's message and leaves the preview open; the
    // export writes the whole report as PDF.
    void previewPrintAndExport()
    {
        Fixture f;
        // The only prompt this test expects is the notice raised by the print action; scriptDone
        // below confirms it was shown.
        f.prompt.expectNotice(CataloguePrintout::NoPrinter, Titles::App, UserPrompt::Icon::Exclamation);
        // The name has no extension; the export adds ".pdf", which is why the text is read from
        // pdf + ".pdf".
        const QString pdf = f.out.filePath(QStringLiteral("esportato"));
        f.viewer.askPdfFileName = [&] { return pdf; };
        int pages = 0;
        int drawnCalls = 0;
        QPair<int, int> lastDrawn;
        // Called with progress while pages are drawn; only the last pair is kept, for the check
        // that progress reached the total.
        f.viewer.drawing = [&](int done, int total) { lastDrawn = {done, total}; };
        f.viewer.drawn = [&] { ++drawnCalls; };
        bool modal = false;
        bool openAfterPrint = false;
        f.viewer.shown = [&](ReportPreview &preview) {
            modal = preview.isModal() && QApplication::activeModalWidget() == &preview;
            auto *pagesView = preview.findChild<QPrintPreviewWidget *>();
            pages = pagesView ? pagesView->pageCount() : -1;
            keepShot(preview, QStringLiteral("preview.png"));
            QVERIFY(preview.printAction() && preview.exportAction());
            preview.printAction()->trigger();
            openAfterPrint = preview.isVisible();
            preview.exportAction()->trigger();
            // Closes the preview so printCards can return and the checks below can run.
            preview.reject();
        };
        QVERIFY(f.printout.printCards(books(12)));
        QVERIFY(modal);
        QVERIFY(openAfterPrint);
        QVERIFY(f.prompt.scriptDone());
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        // The pages were drawn once before the user saw them, with progress to the last.
        QCOMPARE(drawnCalls, 1);
        QCOMPARE(lastDrawn, qMakePair(pages, pages));
        const QString text = PdfText(pdf + QStringLiteral(".pdf"));
        QString missing;
        // "Storia di Roma 1 /" keeps the slash so it cannot match "Storia di Roma 12". The page
        // marks "1/N" and "N/N" pin the first card to page 1 and the last to page N.
        QVERIFY2(InOrder(text,
                         {QStringLiteral("Lorvane - risultati ricerca"), QStringLiteral("N° schede: 12"),
                          QStringLiteral("Storia di Roma 1 /"), QStringLiteral("1/%1").arg(pages),
                          QStringLiteral("Storia di Roma 12 /"), QStringLiteral("%1/%1").arg(pages)},
                         &missing),
                 qPrintable(missing + QLatin1Char('\n') + text));
        // No temporary rows are left in the catalogue once the print is over.
        QCOMPARE(f.tmpRows(), 0);
    }

    // A report turned to landscape in the preview is exported as the user sees it.
    void exportKeepsTheOrientationShown()
    {
        Fixture f;
        const QString pdf = f.out.filePath(QStringLiteral("orizzontale.pdf"));
        f.viewer.askPdfFileName = [&] { return pdf; };
        int pagesShown = 0;
        f.viewer.shown = [&](ReportPreview &preview) {
            // The action is found by its text, translated through the QPrintPreviewDialog context,
            // so it matches whichever translation is loaded.
            const QString landscape = QCoreApplication::translate("QPrintPreviewDialog", "Landscape");
            for (QAction *action : preview.findChildren<QAction *>())
                if (action->text() == landscape)
                    action->trigger();
            pagesShown = preview.findChild<QPrintPreviewWidget *>()->pageCount();
            preview.exportAction()->trigger();
            preview.reject();
        };
        QVERIFY(f.printout.printCards(books(12)));
        const QVector<QSizeF> pages = PdfPageSizes(pdf);
        // The export must have as many pages as the preview showed after the turn to landscape.
        QCOMPARE(pages.size(), pagesShown);
        for (const QSizeF &page : pages)
            QVERIFY2(page.width() > page.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        QVERIFY(InOrder(PdfText(pdf), {QStringLiteral("Storia di Roma 1"), QStringLiteral("Storia di Roma 12")}));
    }

    // Paper turned to a label inside the preview: the report's message in a box
    // over the preview, instead of pages laid out without end; then the paper that fitted.
    void labelPaperInThePreview()
    {
        Fixture f;
        QString boxText;
        QPageLayout before, after;
        int pagesBefore = 0, pagesAfter = 0;
        f.viewer.shown = [&](ReportPreview &preview) {
            // Queued before the paper change, so it runs inside the message box's modal loop,
            // which starts during updatePreview. If no box is modal, it does nothing.
            QTimer::singleShot(0, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    keepShot(*box, QStringLiteral("carta-etichetta.png"));
                    boxText = box->text();
                    box->accept();
                }
            });
            auto *pages = preview.findChild<QPrintPreviewWidget *>();
            before = preview.printer()->pageLayout();
            pagesBefore = pages->pageCount();
            // 62 × 29 mm label paper is too small for the report; the preview should report it and
            // restore the earlier layout.
            preview.printer()->setPageSize(QPageSize(QSizeF(62, 29), QPageSize::Millimeter));
            pages->updatePreview();
            after = preview.printer()->pageLayout();
            pagesAfter = pages->pageCount();
            preview.reject();
        };
        {
            Watchdog watchdog(20, "preview on label paper");
            QVERIFY(f.printout.printCards(books(3)));
        }
        QCOMPARE(boxText, ReportError::PageTooSmallMessage);
        // The error is shown in the preview's own message box, not through the program's prompt.
        QVERIFY(f.prompt.shown().empty());
        // The preview goes back to the paper that held the report, with its pages.
        QVERIFY(after.isEquivalentTo(before));
        QCOMPARE(pagesAfter, pagesBefore);
    }

    // Any other failure keeps the report's own message, in a message box.
    void otherErrorsKeepTheReportMessage()
    {
        Fixture f;
        // The folder "manca" is never created, so writing the file fails and the message quotes
        // the path as given.
        const QString unwritable = f.out.filePath(QStringLiteral("manca/catalogo.pdf"));
        f.viewer.askPdfFileName = [&] { return unwritable; };
        QString boxText;
        f.viewer.shown = [&](ReportPreview &preview) {
            QTimer::singleShot(0, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    boxText = box->text();
                    box->accept();
                }
            });
            preview.exportAction()->trigger();
            preview.reject();
        };
        QVERIFY(f.printout.printCards(books(1)));
        QCOMPARE(boxText, QStringLiteral("Impossibile scrivere il file %1.").arg(unwritable));
        QVERIFY(f.prompt.shown().empty());
    }
};

QTEST_MAIN(tst_ReportPreview)
#include "tst_ReportPreview.moc"
