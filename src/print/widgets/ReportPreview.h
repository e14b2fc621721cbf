#pragma once

#include "print/ReportEngine.h"
#include "print/ReportViewer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <functional>
#include <optional>

class QWidget;

// The print preview of a report: Qt's own pages, zoom, page setup and print,
// with a PDF export beside print. Printing without any printer installed, and
// any other failure, raise the report's error event; the report's own message
// is shown only when the event's handler asks for it.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(Report &report, QPrinter *printer, QWidget *parent = nullptr);

    // Whether a printer is installed; asks the system unless a test says otherwise.
    std::function<bool()> printerInstalled;
    // The file the PDF export writes; empty when the user cancels.
    std::function<QString()> askPdfFileName;

    // Called while the preview draws its pages, and once they are all drawn the first time.
    Report::Progress drawing;
    std::function<void()> drawn;

    QAction *printAction() const { return m_print; }
    QAction *exportAction() const { return m_export; }

    void printReport();
    void exportPdf();

private:
    void failed(const ReportError &error);
    void backToPaperThatFits(QPrinter &target);

    Report &m_report;
    bool m_drawnOnce = false;
    // The last paper the report was drawn on.
    std::optional<QPageLayout> m_fits;
    QAction *m_print = nullptr;
    QAction *m_export = nullptr;
};

// The program's viewer: the report in a modal print preview over parent.
class PreviewViewer : public ReportViewer {
public:
    explicit PreviewViewer(QWidget *parent = nullptr);
    QPageLayout pageLayout() const override;
    void preview(DRptCatalogo &report) override;

    // Handed to each preview (tests set them).
    std::function<bool()> printerInstalled;
    std::function<QString()> askPdfFileName;
    // Called with the preview once it is shown (tests use it to act inside it).
    std::function<void(ReportPreview &)> shown;
    // Handed to each preview: its pages being drawn, and all drawn.
    Report::Progress drawing;
    std::function<void()> drawn;

private:
    QWidget *m_parent;
    mutable QPrinter m_printer{QPrinter::HighResolution};
};
