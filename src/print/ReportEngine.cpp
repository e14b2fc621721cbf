#include "print/ReportEngine.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <numeric>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The texts break lines with CR LF, or a bare CR in the header; the layout
// knows one line separator.
QString withLineSeparators(QString text)
{
    const QChar separator(QChar::LineSeparator);
    text.replace(QLatin1String("\r\n"), separator);
    text.replace(QLatin1Char('\r'), separator);
    text.replace(QLatin1Char('\n'), separator);
    return text;
}

bool showsText(const ReportControl &c)
{
    return c.kind == ReportControl::Kind::Label || c.kind == ReportControl::Kind::TextBox
           || c.kind == ReportControl::Kind::PageNumber;
}

// Where a band taller than the room left may be cut: the highest point up to
// limit that runs through no line of text, rule or picture.
double bestCut(const std::vector<std::pair<double, double>> &whole, double from, double limit)
{
    constexpr double eps = 0.01;
    auto cuttable = [&](double y) {
        return std::none_of(whole.begin(), whole.end(),
                            [&](const auto &span) { return span.first < y - eps && y + eps < span.second; });
    };
    if (cuttable(limit))
        return limit;
    double best = from;
    for (const auto &[a, b] : whole) {
        for (double y : {a, b})
            if (y > best && y <= limit && cuttable(y))
                best = y;
    }
    return best;
}

// Each page of a PDF or print job allocates and frees compression buffers larger
// than glibc's default thresholds, so by default the heap is handed back to the
// system after every page and faulted in again for the next one: for a catalogue
// of thousands of pages that cost more than drawing them (2.4 s for 5,000 empty
// pages, 0.03 s with the heap kept). The freed memory stays for the next page.
void keepHeapBetweenPages()
{
#ifdef __GLIBC__
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    Q_UNUSED(once);
#endif
}

}  // namespace

const QString ReportError::PageTooSmallMessage = QStringLiteral(
    "La pagina è troppo piccola per stampare il catalogo: intestazione, piè di pagina e una riga "
    "non vi entrano. Scegliere un foglio più grande.");

struct Report::Fragment {
    Band band;
    int row;      // data row of a detail band, -1 for the other bands
    double top;   // where the slice starts on the page
    double from;  // the slice of the band, in the band's own coordinates
    double to;
};

struct Report::Page {
    std::vector<Fragment> fragments;
};

struct Report::BandLayout {
    struct Placed {
        const ReportControl *control;
        QRectF rect;
        std::unique_ptr<QTextLayout> text;
    };
    double height = 0;
    std::vector<Placed> placed;
    // Spans that are never cut between two pages: lines of text, rules, pictures.
    std::vector<std::pair<double, double>> whole;
};

Report::Report()
{
    static const char *names[] = {"ReportHeader", "PageHeader", "Detail", "PageFooter", "ReportFooter"};
    for (int i = 0; i < 5; ++i)
        m_sections[i].name = QString::fromLatin1(names[i]);
}

Report::~Report() = default;

int Report::pageCount() const
{
    return int(m_pages.size());
}

ReportSection *Report::findSection(const QString &name)
{
    for (ReportSection &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const ReportSection *Report::findSection(const QString &name) const
{
    return const_cast<Report *>(this)->findSection(name);
}

ReportControl &Report::control(const QString &sectionName, const QString &controlName)
{
    if (ReportSection *s = findSection(sectionName)) {
        for (ReportControl &c : s->controls)
            if (c.name.compare(controlName, Qt::CaseInsensitive) == 0)
                return c;
    }
    throw ReportError(ReportError::UnknownControl,
                      QStringLiteral("Controllo inesistente: %1.%2").arg(sectionName, controlName));
}

const ReportControl &Report::control(const QString &sectionName, const QString &controlName) const
{
    return const_cast<Report *>(this)->control(sectionName, controlName);
}

void Report::setCaption(const QString &sectionName, const QString &controlName, const QString &caption)
{
    control(sectionName, controlName).caption = caption;
    m_pages.clear();
}

QString Report::caption(const QString &sectionName, const QString &controlName) const
{
    return control(sectionName, controlName).caption;
}

void Report::setDataField(const QString &sectionName, const QString &controlName, const QString &column)
{
    control(sectionName, controlName).dataField = column;
    m_pages.clear();
}

void Report::setDataSource(ReportData data)
{
    m_data = std::move(data);
    m_bound = true;
    m_pages.clear();
}

QFont Report::fontOf(const ReportControl &c) const
{
    QFont font(c.fontFamily.isEmpty() ? fontFamily : c.fontFamily);
    // Sizes in twips, the unit the page is drawn in: 8.25 pt is 165 twips.
    font.setPixelSize(qRound((c.fontPoints > 0 ? c.fontPoints : fontPoints) * Twips::PerPoint));
    font.setBold(c.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double Report::detailLineHeight() const
{
    double height = 0;
    for (const ReportControl &c : section(Band::Detail).controls)
        if (showsText(c))
            height = std::max(height, QFontMetricsF(fontOf(c)).height());
    return height > 0 ? height : QFontMetricsF(fontOf(ReportControl{})).height();
}

QString Report::textOf(const ReportControl &c, int row, int page) const
{
    if (c.kind == ReportControl::Kind::Label)
        return c.caption;
    if (c.kind == ReportControl::Kind::PageNumber) {
        QString text = c.caption;
        text.replace(QLatin1String("%p"), QString::number(page));
        text.replace(QLatin1String("%P"), QString::number(pageCount()));
        return text;
    }
    if (c.kind != ReportControl::Kind::TextBox || row < 0 || row >= m_data.rows.size())
        return {};
    const int column = m_data.columns.indexOf(c.dataField);
    const QStringList &values = m_data.rows[row];
    if (column >= 0 && column < values.size())
        return values[column];
    for (int i = 0; i < m_data.columns.size() && i < values.size(); ++i)
        if (m_data.columns[i].compare(c.dataField, Qt::CaseInsensitive) == 0)
            return values[i];
    return {};
}

Report::BandLayout Report::layoutBand(const ReportSection &s, int row, int page) const
{
    BandLayout band;
    const int n = int(s.controls.size());
    // Controls from the top down, so that one that grows pushes down those below it.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return s.controls[a].rect.top() < s.controls[b].rect.top(); });
    std::vector<double> pushed(n, 0.0);  // shift + growth of each control laid out so far
    double bottomGrowth = 0;
    for (int k = 0; k < n; ++k) {
        const ReportControl &c = s.controls[order[k]];
        double shift = 0;
        for (int j = 0; j < k; ++j) {
            const ReportControl &above = s.controls[order[j]];
            if (above.rect.top() + above.rect.height() <= c.rect.top())
                shift = std::max(shift, pushed[order[j]]);
        }
        QRectF rect(c.rect.left(), c.rect.top() + shift, c.rect.width(), c.rect.height());
        BandLayout::Placed placed{&c, rect, nullptr};
        double growth = 0;
        if (showsText(c)) {
            const QString text = textOf(c, row, page);
            if (!text.isEmpty()) {
                auto layout = std::make_unique<QTextLayout>(withLineSeparators(text), fontOf(c));
                QTextOption option(c.alignment);
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout->setTextOption(option);
                layout->beginLayout();
                double y = 0;
                for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                    line.setLineWidth(rect.width());
                    line.setPosition(QPointF(0, y));
                    if (c.canGrow || y + line.height() <= rect.height())
                        band.whole.emplace_back(rect.top() + y, rect.top() + y + line.height());
                    y += line.height();
                }
                layout->endLayout();
                if (c.canGrow && y > rect.height()) {
                    growth = y - rect.height();
                    placed.rect.setHeight(y);
                }
                placed.text = std::move(layout);
            }
        } else {
            band.whole.emplace_back(rect.top(), rect.bottom());
        }
        pushed[order[k]] = shift + growth;
        bottomGrowth = std::max(bottomGrowth, shift + growth);
        band.placed.push_back(std::move(placed));
    }
    band.height = s.height + bottomGrowth;
    return band;
}

int Report::paginate(const QSizeF &paperTwips, const Progress &progress)
{
    m_pages.clear();
    m_paper = paperTwips;
    const double top = TopMargin;
    const double pageHeader = section(Band::PageHeader).height;
    const ReportSection &footer = section(Band::PageFooter);
    const double footerTop = paperTwips.height() - BottomMargin - footer.height;
    // Every page after a break has at least this room, so every break moves on by a line or more.
    const double oneLine = detailLineHeight();
    if (footerTop - top - pageHeader < oneLine)
        throw ReportError(ReportError::PageTooSmall, ReportError::PageTooSmallMessage);
    double y = top;
    double bodyTop = top;  // where the first band after the page header starts

    auto add = [&](Band band, int row, double from, double to) {
        m_pages.back().fragments.push_back({band, row, y, from, to});
        y += to - from;
    };
    auto newPage = [&](bool withPageHeader) {
        m_pages.emplace_back();
        y = top;
        if (withPageHeader && pageHeader > 0)
            add(Band::PageHeader, -1, 0, pageHeader);
        bodyTop = y;
    };
    // A band goes whole onto the page where it fits, else onto a new page; only
    // a band taller than a whole page is cut, and then between two lines.
    auto place = [&](Band band, int row) {
        const ReportSection &s = section(band);
        if (s.height <= 0 && s.controls.isEmpty())
            return;
        const BandLayout layout = layoutBand(s, row, 0);
        const double h = layout.height;
        // Below its last line, rule or picture a band is blank: blank space never
        // starts a page of its own, where it meets the page's end it is dropped.
        double drawnEnd = 0;
        for (const auto &span : layout.whole)
            drawnEnd = std::max(drawnEnd, span.second);
        if (layout.whole.empty()) {
            y = std::max(y, std::min(y + h, footerTop));
            return;
        }
        // Below the report header there may be no room for a line: the band starts on the next page.
        if (y + h > footerTop && (y > bodyTop || footerTop - y < oneLine))
            newPage(true);
        double from = 0;
        while (true) {
            // At least one line of room here: the page was just started, or the band fits whole.
            const double limit = from + (footerTop - y);
            double cut = h <= limit ? h : bestCut(layout.whole, from, limit);
            if (cut <= from)
                cut = limit;  // one line taller than a page
            add(band, row, from, cut);
            from = cut;
            if (from >= h)
                break;
            if (from >= drawnEnd) {
                y = footerTop;  // only blank space left: the next band starts a new page
                break;
            }
            newPage(true);
        }
    };

    newPage(false);
    place(Band::ReportHeader, -1);
    if (pageHeader > 0)
        add(Band::PageHeader, -1, 0, pageHeader);
    bodyTop = y;
    const int rows = int(m_data.rows.size());
    for (int row = 0; row < rows; ++row) {
        place(Band::Detail, row);
        if (progress && (row % 256 == 255 || row == rows - 1))
            progress(row + 1, rows);
    }
    place(Band::ReportFooter, -1);
    if (footer.height > 0) {
        for (Page &page : m_pages)
            page.fragments.push_back({Band::PageFooter, -1, footerTop, 0, double(footer.height)});
    }
    return pageCount();
}

void Report::drawFragment(QPainter &painter, const Fragment &f, int page) const
{
    const BandLayout band = layoutBand(section(f.band), f.row, page);
    constexpr double eps = 0.01;
    auto inSlice = [&](double a, double b) { return a >= f.from - eps && b <= f.to + eps; };
    painter.save();
    painter.translate(LeftMargin, f.top - f.from);
    for (const BandLayout::Placed &p : band.placed) {
        const ReportControl &c = *p.control;
        switch (c.kind) {
        case ReportControl::Kind::Shape:
            // A hairline pen as well, so that a thin rule still shows on a small preview.
            if (inSlice(p.rect.top(), p.rect.bottom())) {
                painter.setPen(QPen(Qt::black, 0));
                painter.setBrush(Qt::black);
                painter.drawRect(p.rect);
            }
            break;
        case ReportControl::Kind::Image:
            if (inSlice(p.rect.top(), p.rect.bottom()) && !c.picture.isNull()) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(p.rect, c.picture);
            }
            break;
        default:
            if (!p.text)
                break;
            for (int i = 0; i < p.text->lineCount(); ++i) {
                const QTextLine line = p.text->lineAt(i);
                const double lineTop = p.rect.top() + line.y();
                const double lineBottom = lineTop + line.height();
                if (lineBottom > p.rect.bottom() + eps)
                    break;  // beyond a box that does not grow
                if (inSlice(lineTop, lineBottom))
                    line.draw(&painter, p.rect.topLeft());
            }
        }
    }
    painter.restore();
}

void Report::render(QPainter &painter, QPagedPaintDevice &device, int fromPage, int toPage, const Progress &progress)
{
    const int first = std::max(1, fromPage);
    const int last = toPage > 0 ? std::min(toPage, pageCount()) : pageCount();
    // The painter starts at the corner of the printable area; the report measures from the paper's.
    const QRect printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
    painter.save();
    painter.translate(-printable.left(), -printable.top());
    painter.scale(device.logicalDpiX() / Twips::PerInch, device.logicalDpiY() / Twips::PerInch);
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        for (const Fragment &f : m_pages[page - 1].fragments)
            drawFragment(painter, f, page);
        if (progress && ((page - first) % 16 == 15 || page == last))
            progress(page - first + 1, last - first + 1);
    }
    painter.restore();
}

void Report::paintOn(QPagedPaintDevice &device, int fromPage, int toPage, const Progress &progress,
                     const ReportError &failure)
{
    const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Point).size() * Twips::PerPoint;
    if (m_pages.empty() || paper != m_paper)
        paginate(paper);
    keepHeapBetweenPages();
    QPainter painter;
    if (!painter.begin(&device))
        throw failure;
    render(painter, device, fromPage, toPage, progress);
    painter.end();
}

void Report::print(QPagedPaintDevice &device, int fromPage, int toPage, const Progress &progress)
{
    paintOn(device, fromPage, toPage, progress,
            ReportError(ReportError::CannotPrint, QStringLiteral("Impossibile avviare la stampa.")));
}

void Report::exportPdf(const QString &fileName, const QPageSize &paper, QPageLayout::Orientation orientation)
{
    QPdfWriter writer(fileName);
    writer.setPageSize(paper);
    writer.setPageOrientation(orientation);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Lorvane"));
    paintOn(writer, 0, 0, {},
            ReportError(ReportError::CannotExport, QStringLiteral("Impossibile scrivere il file %1.").arg(fileName)));
}
