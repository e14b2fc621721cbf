// The whole-catalogue printout of 10,000 books: the print rows written to tmp,
// read back, every page laid out and the report written as a PDF file; and,
// to compare it with, the same texts drawn straight onto PDF pages.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"

#include "catalogue/Punctuation.h"
#include "catalogue/SearchResult.h"
#include "interaction/VarGlobal.h"
#include "print/CataloguePrintout.h"
#include "print/DRptCatalogo.h"
#include "print/ReportViewer.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Where the preview would be shown, the report goes to a PDF file.
struct PdfFile : ReportViewer {
    QString path;
    int pages = 0;
    void preview(DRptCatalogo &report) override
    {
        report.exportPdf(path);
        pages = report.pageCount();
    }
};

// The cards as the results window hands them over: each book of the first
// count in title order, punctuated as the results window does it.
QVector<PunctuatedCard> Books(CatalogueConnection &db, int count)
{
    const PunctuationKind &kind = *PunctuationFor(QStringLiteral("Libri"));
    QVector<PunctuatedCard> cards;
    auto rs = OpenRecordset(db, QStringLiteral("SELECT * FROM Libri ORDER BY TitoloRIC"));
    for (; !rs->isEOF() && cards.size() < count; rs->MoveNext())
        cards.push_back(Punctuate(kind, *rs, false, db));
    return cards;
}

// The first 10,000 books of the catalogue, punctuated.
QVector<PunctuatedCard> FirstBooks(const QString &folder)
{
    CatalogueConnection db;
    db.open(CopyCatalogue(CachedCatalogue(CatalogueParams::full()), folder));
    return Books(db, 10000);
}

void BM_PrintCatalogue10k(benchmark::State &state)
{
    const QString cached = CachedCatalogue(CatalogueParams::full());
    QTemporaryDir dir;
    CatalogueConnection db;
    db.open(CopyCatalogue(cached, dir.path()));
    AnswerYes prompt;
    VarGlobal vars(db, prompt);
    SearchResult found;
    found.WholeCatalogueResult = true;
    found.ResultTable = QStringLiteral("Libri");
    vars.search.PrintCardName = QStringLiteral("Libri");
    found.CatalogueInfo = QStringLiteral("Mediateca\\Catalogo generale ORDINA PER Titolo");
    const QVector<PunctuatedCard> cards = Books(db, 10000);
    PdfFile pdf;
    pdf.path = dir.filePath(QStringLiteral("catalogo.pdf"));
    CataloguePrintout printout(vars, found, pdf);
    for (auto _ : state) {
        if (!printout.printCards(cards)) {
            state.SkipWithError(qPrintable(prompt.lastNotice));
            break;
        }
    }
    state.counters["books"] = double(cards.size());
    state.counters["pages"] = pdf.pages;
    state.counters["pdf_MB"] = double(QFileInfo(pdf.path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PrintCatalogue10k)->Unit(benchmark::kMillisecond);

// The texts of the same 10,000 bands drawn with QPainter straight onto the
// pages of a QPdfWriter: the catalogue's paper, margins, band and footer
// heights and detail font, one text a band (class, shelf mark and body), a new
// page when the next band does not fit above the footer, each text laid out
// once. The floor for any report engine printing these texts.
void BM_RawPdf10k(benchmark::State &state)
{
    QTemporaryDir dir;
    QVector<QString> texts;
    for (const PunctuatedCard &card : FirstBooks(dir.path()))
        texts.push_back(card.CardClass + QLatin1Char(' ') + card.CardShelfMark + QString(2, QChar::LineSeparator)
                        + QString(card.CardBody).replace(QLatin1String("\r\n"), QString(QChar::LineSeparator)));
#ifdef __GLIBC__
    // The heap kept between pages, as the report keeps it: both sides pay the same for memory.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    const DRptCatalogo design;
    const double paperHeight = 16838;  // A4 in twips
    const double bandTop = design.TopMargin + design.section(Report::Band::PageHeader).height;
    const double footerTop = paperHeight - design.BottomMargin - design.section(Report::Band::PageFooter).height;
    const ReportSection &detail = design.section(Report::Band::Detail);
    const ReportControl &body
        = *std::find_if(detail.controls.begin(), detail.controls.end(),
                        [](const ReportControl &c) { return c.name == QLatin1String("TextBox2"); });
    QFont font(body.fontFamily);
    font.setPixelSize(qRound(body.fontPoints * Twips::PerPoint));
    font.setHintingPreference(QFont::PreferNoHinting);
    const QString path = dir.filePath(QStringLiteral("grezzo.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.scale(writer.logicalDpiX() / Twips::PerInch, writer.logicalDpiY() / Twips::PerInch);
        painter.setFont(font);
        pages = 1;
        double y = bandTop;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString &text : texts) {
            // Laid out once: measured, then drawn.
            QTextLayout layout(text, font, &writer);
            layout.setTextOption(option);
            layout.beginLayout();
            double height = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(body.rect.width());
                line.setPosition(QPointF(0, height));
                height += line.height();
            }
            layout.endLayout();
            // The band as the report sizes it: its design height, grown with the text.
            const double band = std::max<double>(detail.height, detail.height - body.rect.height() + height);
            if (y + band > footerTop && y > bandTop) {
                writer.newPage();
                ++pages;
                y = bandTop;
            }
            layout.draw(&painter, QPointF(design.LeftMargin, y + body.rect.top()));
            y += band;
        }
        painter.end();
    }
    state.counters["books"] = double(texts.size());
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RawPdf10k)->Unit(benchmark::kMillisecond);

}  // namespace
