#pragma once

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <stdexcept>

class QPainter;
class QPagedPaintDevice;

// A small banded report drawn with QPainter. Every position and size is in
// twips (1440 to the inch), measured from the top-left corner of its section;
// pages are laid out in twips too and scaled to the device when drawn.
namespace Twips {
constexpr double PerInch = 1440.0;
constexpr double PerPoint = 20.0;
}  // namespace Twips

struct ReportControl {
    // PageNumber: a label whose caption is a pattern, where "%p" becomes the
    // page number and "%P" the page count. A Label prints its caption as it is.
    enum class Kind { Label, TextBox, Shape, Image, PageNumber };

    Kind kind = Kind::Label;
    QString name;
    QRect rect;  // left, top, width, height
    Qt::Alignment alignment = Qt::AlignLeft;
    // Grows downwards to show its whole text; controls below it move down with it.
    bool canGrow = false;
    // Empty family or zero size: the report's base font.
    QString fontFamily;
    double fontPoints = 0;
    bool bold = false;
    // Label: its caption. PageNumber: the pattern of its text.
    QString caption;
    // TextBox: the column of the data source it shows.
    QString dataField;
    // Image: drawn scaled into rect.
    QImage picture;
};

struct ReportSection {
    QString name;
    int height = 0;
    QVector<ReportControl> controls;
};

// The rows a report is bound to, in the order they are printed.
struct ReportData {
    QStringList columns;
    QVector<QStringList> rows;
};

// An error of the report while it lays out, draws or prints: a number and the
// report's own message for it.
struct ReportError : std::runtime_error {
    enum : int {
        NoPrinter = 8555,       // no printer is installed
        CannotPrint = 8556,     // the printer refused the job
        CannotExport = 8557,    // the export file cannot be written
        UnknownControl = 8558,  // a section or control name the report lacks
        PageTooSmall = 8559     // the paper holds not even the page header, the page footer and one line
    };
    static const QString PageTooSmallMessage;
    ReportError(int n, const QString &text) : std::runtime_error(text.toStdString()), number(n), message(text) {}
    int number;
    QString message;
};

class Report {
public:
    enum class Band { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

    Report();
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Layout of the report, as designed.
    int ReportWidth = 0;
    int LeftMargin = 0;
    int RightMargin = 0;
    int TopMargin = 0;
    int BottomMargin = 0;
    QString fontFamily;
    double fontPoints = 0;
    ReportSection &section(Band band) { return m_sections[int(band)]; }
    const ReportSection &section(Band band) const { return m_sections[int(band)]; }

    // What the program sets before each printout. Unknown names throw ReportError.
    void setCaption(const QString &sectionName, const QString &controlName, const QString &caption);
    QString caption(const QString &sectionName, const QString &controlName) const;
    void setDataField(const QString &sectionName, const QString &controlName, const QString &column);
    void setDataSource(ReportData data);
    const ReportData &dataSource() const { return m_data; }
    bool isBound() const { return m_bound; }

    // The report's error event, raised for an error met while printing or
    // exporting: the handler returns whether the report shows its own message.
    std::function<bool(const ReportError &error)> Error;
    bool raiseError(const ReportError &error) const { return !Error || Error(error); }

    // Lays every page out for paper of this size (twips). Called again only when
    // the size changes. progress(done, total) is called now and then while detail
    // bands are measured. Throws ReportError (PageTooSmall) for paper that cannot
    // hold the page header, the page footer and one line of the detail between them.
    using Progress = std::function<void(int done, int total)>;
    int paginate(const QSizeF &paperTwips, const Progress &progress = {});
    int pageCount() const;
    QSizeF paperSize() const { return m_paper; }

    // Draws pages from..to (1-based, inclusive; 0 for all) on a painter that is
    // active on device, starting a new device page between them. The painter's
    // coordinates must be the device's, with the origin at the paper's corner.
    // progress(done, total) is called now and then with the pages drawn.
    void render(QPainter &painter, QPagedPaintDevice &device, int fromPage = 0, int toPage = 0,
                const Progress &progress = {});
    // Paginates for the device's paper and draws pages from..to on it (all by default).
    void print(QPagedPaintDevice &device, int fromPage = 0, int toPage = 0, const Progress &progress = {});
    // Writes the whole report as a PDF file; throws ReportError when the file cannot be written.
    void exportPdf(const QString &fileName, const QPageSize &paper = QPageSize(QPageSize::A4),
                   QPageLayout::Orientation orientation = QPageLayout::Portrait);

private:
    struct Fragment;
    struct Page;
    struct BandLayout;

    ReportSection *findSection(const QString &name);
    const ReportSection *findSection(const QString &name) const;
    ReportControl &control(const QString &sectionName, const QString &controlName);
    const ReportControl &control(const QString &sectionName, const QString &controlName) const;
    QFont fontOf(const ReportControl &c) const;
    double detailLineHeight() const;
    QString textOf(const ReportControl &c, int row, int page) const;
    BandLayout layoutBand(const ReportSection &s, int row, int page) const;
    void drawFragment(QPainter &painter, const Fragment &f, int page) const;
    void paintOn(QPagedPaintDevice &device, int fromPage, int toPage, const Progress &progress,
                 const ReportError &failure);

    ReportSection m_sections[5];
    ReportData m_data;
    bool m_bound = false;
    QSizeF m_paper;
    std::vector<Page> m_pages;
};
