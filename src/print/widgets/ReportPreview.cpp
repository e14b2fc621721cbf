/*
 * Shows the report in Qt's print preview. On every paint request it prints the report onto the
 * preview's printer and remembers the last page layout that fitted. Every error goes through
 * failed, which asks the report's Error handler before showing a message box. Qt's print action is
 * rerouted to printReport, which checks for a printer, shows the print dialog and prints the
 * chosen range, and an added action exports the pages as shown to a PDF. PreviewViewer builds a
 * fresh dialog for each preview over its own QPrinter and passes in its hooks.
 */
#include "print/widgets/ReportPreview.h"

#include "print/DRptCatalogo.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <QToolBar>

ReportPreview::ReportPreview(Report &report, QPrinter *printer, QWidget *parent)
    : QPrintPreviewDialog(printer, parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Replaceable hooks: PreviewViewer swaps in its own when set, so no printer list or file
    // dialog is needed.
    printerInstalled = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
    askPdfFileName = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Esporta in PDF"), QString(),
                                            QStringLiteral("PDF (*.pdf)"));
    };
    // Each change of paper or orientation in the preview repaints the whole report. m_fits is
    // recorded only after print succeeds.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) {
        try {
            m_report.print(*target, 0, 0, drawing);
            m_fits = target->pageLayout();
        } catch (const ReportError &error) {
            failed(error);
            // Paper turned too small inside the preview: the preview would lay the
            // last pages over the new paper, so it goes back to the paper that fitted.
            if (error.number == ReportError::PageTooSmall && m_fits)
                backToPaperThatFits(*target);
        }
        // drawn is called once, after the first paint, whether that paint succeeded or failed.
        if (!m_drawnOnce) {
            m_drawnOnce = true;
            if (drawn)
                drawn();
        }
    });

    // Qt's print button goes through our own step, which knows when there is no printer.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    // The action is found by its translated text; if none matches, Qt's own print handler stays
    // connected.
    for (QAction *action : findChildren<QAction *>()) {
        if (action->text() == printText) {
            m_print = action;
            break;
        }
    }
    auto *toolbar = findChild<QToolBar *>();
    if (m_print) {
        m_print->setObjectName(QStringLiteral("printAction"));
        // This disconnects only this dialog's slots on the action, so Qt's print step no longer
        // runs alongside printReport.
        disconnect(m_print, nullptr, this, nullptr);
        connect(m_print, &QAction::triggered, this, &ReportPreview::printReport);
    }
    m_export
        = new QAction(QIcon::fromTheme(QStringLiteral("document-save-as")), QStringLiteral("Esporta in PDF..."), this);
    m_export->setObjectName(QStringLiteral("exportPdfAction"));
    m_export->setToolTip(QStringLiteral("Esporta in PDF"));
    connect(m_export, &QAction::triggered, this, &ReportPreview::exportPdf);
    if (toolbar) {
        toolbar->addAction(m_export);
        if (QWidget *button = toolbar->widgetForAction(m_export))
            button->setAccessibleName(m_export->toolTip());
    }
}

void ReportPreview::backToPaperThatFits(QPrinter &target)
{
    // Setting the layout does not update the preview's orientation buttons, so the matching action
    // is checked by its translated text before the report is drawn again.
    target.setPageLayout(*m_fits);
    const bool portrait = m_fits->orientation() == QPageLayout::Portrait;
    const QString shown = QCoreApplication::translate("QPrintPreviewDialog", portrait ? "Portrait" : "Landscape");
    for (QAction *action : findChildren<QAction *>())
        if (action->text() == shown)
            action->setChecked(true);
    try {
        m_report.print(target, 0, 0, drawing);
    } catch (const ReportError &error) {
        failed(error);
    }
}

void ReportPreview::failed(const ReportError &error)
{
    // raiseError is true when no handler is set, so without one the message box always shows.
    if (m_report.raiseError(error))
        QMessageBox::critical(this, QStringLiteral("Lorvane"), error.message);
}

void ReportPreview::printReport()
{
    if (!printerInstalled()) {
        failed(ReportError(ReportError::NoPrinter, QStringLiteral("Nessuna stampante installata.")));
        return;
    }
    // The dialog edits the preview's own printer. When all pages are chosen, fromPage and toPage
    // are 0, which print takes as every page.
    QPrintDialog dialog(printer(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        m_report.print(*printer(), printer()->fromPage(), printer()->toPage());
        // The preview closes only after a successful print; on an error it stays open.
        accept();
    } catch (const ReportError &error) {
        failed(error);
    }
}

void ReportPreview::exportPdf()
{
    QString fileName = askPdfFileName();
    if (fileName.isEmpty())
        return;
    // A name with no suffix gets .pdf; any other suffix is kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    try {
        // As the pages are shown: the user may have turned them to landscape in the preview.
        const QPageLayout shown = printer()->pageLayout();
        m_report.exportPdf(fileName, shown.pageSize(), shown.orientation());
    } catch (const ReportError &error) {
        failed(error);
    }
}

PreviewViewer::PreviewViewer(QWidget *parent) : m_parent(parent)
{
}

QPageLayout PreviewViewer::pageLayout() const
{
    return m_printer.pageLayout();
}

void PreviewViewer::preview(DRptCatalogo &report)
{
    // Over the window that printed, the results or chapters window, unless told otherwise.
    ReportPreview dialog(report, &m_printer, m_parent ? m_parent : QApplication::activeModalWidget());
    dialog.resize(900, 1000);
    // Empty hooks keep the dialog's defaults, while drawing and drawn are copied even when empty.
    if (printerInstalled)
        dialog.printerInstalled = printerInstalled;
    if (askPdfFileName)
        dialog.askPdfFileName = askPdfFileName;
    dialog.drawing = drawing;
    dialog.drawn = drawn;
    // The zero timer fires once exec's event loop is running, so shown sees the dialog open.
    if (shown)
        QTimer::singleShot(0, &dialog, [this, &dialog] { shown(dialog); });
    dialog.exec();
}
