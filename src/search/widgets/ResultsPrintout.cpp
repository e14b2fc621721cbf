#include "search/widgets/ResultsPrintout.h"

#include "interaction/ErrorBoundary.h"
#include "interaction/VarGlobal.h"
#include "print/CataloguePrintout.h"
#include "print/widgets/ReportPreview.h"
#include "search/widgets/BRisQueryCap.h"

#include <QFrame>
#include <QProgressBar>

namespace {

const QString WaitText = QStringLiteral("Elaborazione anteprima di stampa in corso...");
// A card of the printout could not be read (another program deleted it meanwhile).
const QString CannotDescribe = QStringLiteral("Impossibile preparare la stampa.");

// The progress bar at the foot of the wait panel.
QProgressBar *ProgressOf(QFrame *panel)
{
    auto *bar = panel->findChild<QProgressBar *>(QStringLiteral("Frame1Progress"));
    if (!bar) {
        bar = new QProgressBar(panel);
        bar->setObjectName(QStringLiteral("Frame1Progress"));
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setAccessibleName(WaitText);
    }
    const int margin = panel->width() / 12;
    bar->setGeometry(margin, panel->height() - margin / 2 - 12, panel->width() - 2 * margin, 12);
    bar->setValue(0);
    bar->show();
    return bar;
}

// The preview's hooks set for one printout and cleared after it.
struct PreviewHooks {
    PreviewViewer &viewer;
    PreviewHooks(PreviewViewer &v, Report::Progress drawing, std::function<void()> drawn) : viewer(v)
    {
        viewer.drawing = std::move(drawing);
        viewer.drawn = std::move(drawn);
    }
    ~PreviewHooks()
    {
        viewer.drawing = {};
        viewer.drawn = {};
    }
};

}  // namespace

ResultsPrinting ResultsPrintout(VarGlobal &vars, PreviewViewer &viewer)
{
    ResultsPrinting printing;
    printing.printResults = [&vars, &viewer](BRisQuery &results) {
        // The panel stays, with its progress, until the preview's pages are drawn:
        // a quarter for describing the cards, a quarter for the print rows and
        // the layout, the second half for the drawing.
        results.showFrame1(WaitText);
        QProgressBar *bar = ProgressOf(results.Frame1());
        auto show = [bar](int percent) {
            if (percent == bar->value())
                return;
            bar->setValue(percent);
            // Painted at once; running the event loop here would let the user act mid-printout.
            bar->repaint();
        };
        PreviewHooks hooks(
            viewer, [&](int done, int total) { show(50 + 50 * done / total); }, [&results] { results.hideFrame1(); });
        QVector<PunctuatedCard> cards;
        if (!GuardUserAction(vars.prompt(), CannotDescribe, [&] {
                cards = results.model().checkedCards([&](int done, int total) { show(25 * done / total); });
            })) {
            results.hideFrame1();
            return;
        }
        CataloguePrintout printout(vars, results.model().result(), viewer);
        const bool printed = printout.printCards(cards, [&](int percent) { show(25 + percent / 4); });
        results.hideFrame1();
        if (printed)
            results.accept();
    };
    printing.printSubRecords = [&vars, &viewer](BRisQueryCap &chapters, BRisQuery &results) {
        QVector<PunctuatedCard> items;
        if (!GuardUserAction(vars.prompt(), CannotDescribe, [&] { items = chapters.model().selectedCards(); }))
            return;
        CataloguePrintout printout(vars, results.model().result(), viewer);
        if (printout.printSubRecords(items)) {
            chapters.accept();
            results.accept();
        }
    };
    return printing;
}
