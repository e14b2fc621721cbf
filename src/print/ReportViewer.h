#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

class DRptCatalogo;

// Where a printout is shown: the print preview in the program, a PDF file in
// tests and benchmarks. preview returns when the user has closed the report.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    // The paper the report is laid out for before it is shown, turned as it will be printed.
    virtual QPageLayout pageLayout() const
    {
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    }
    virtual void preview(DRptCatalogo &report) = 0;
};
