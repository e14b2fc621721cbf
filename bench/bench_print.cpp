// The whole-catalogue printout of 10,000 books: the print rows written to tmp,
// read back, every page laid out and the report written as a PDF file.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"

#include "catalogue/Punctuation.h"
#include "interaction/VarGlobal.h"
#include "print/CataloguePrintout.h"
#include "print/DRptCatalogo.h"
#include "print/ReportViewer.h"
#include "search/SearchResult.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QTemporaryDir>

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
BENCHMARK(BM_PrintCatalogue10k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
