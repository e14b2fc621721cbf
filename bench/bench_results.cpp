// The results window's model on the 100,000-card catalogue: filling the result
// list from a whole-catalogue load of the 25,000 books, and the punctuated
// card of one book with ten descriptors.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"

#include "catalogue/SearchResult.h"
#include "interaction/VarGlobal.h"
#include "search/BRisQueryModel.h"
#include "store/CatalogueConnection.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

struct OpenResult {
    CatalogueConnection db;
    AnswerYes prompt;
    VarGlobal vars{db, prompt};
    SearchResult found;
    explicit OpenResult(const QString &path)
    {
        db.open(path);
        // What the whole-catalogue load of the books in title order opens.
        found.ResultTable = QStringLiteral("Libri");
        found.sql = QStringLiteral("SELECT * FROM Libri ORDER BY TitoloRIC");
        found.ResultSet = OpenRecordset(db, found.sql);
    }
};

void BM_ResultListFill(benchmark::State &state)
{
    OpenResult r(CachedCatalogue(CatalogueParams::full()));
    BRisQueryModel model(r.vars, r.found);
    for (auto _ : state)
        model.MostraQueryListView();
    state.counters["lines"] = model.list().lineCount();
    if (model.list().lineCount() != 25000)
        state.SkipWithError("the list does not hold the 25,000 books");
}
BENCHMARK(BM_ResultListFill)->Unit(benchmark::kMillisecond);

// The book at the middle of the result gets seven descriptors more than its
// three, on a private copy of the catalogue.
void BM_AggiornaScheda(benchmark::State &state)
{
    QTemporaryDir dir;
    OpenResult r(CopyCatalogue(CachedCatalogue(CatalogueParams::full()), dir.path()));
    Recordset &rs = *r.found.ResultSet;
    rs.MoveFirst();
    rs.Move(12500);
    const qint32 book = rs.integer(QStringLiteral("IdLibro"));
    r.db.execute(QStringLiteral("INSERT INTO Libri_Descrittori (IdLibro, IDDescrittore) SELECT ?1, IDDescrittore "
                                "FROM Descrittori WHERE IDDescrittore NOT IN (SELECT IDDescrittore FROM "
                                "Libri_Descrittori WHERE IdLibro=?1) LIMIT 7"),
                 {book});
    BRisQueryModel model(r.vars, r.found);
    for (auto _ : state)
        model.AggiornaScheda(QStringLiteral("Libri"));
    const QString descriptors = model.card().CardBody.section(QStringLiteral("Descr: "), 1).section('\r', 0, 0);
    state.counters["descriptors"] = descriptors.count(QStringLiteral(", ")) + 1;
    if (!model.card().CardBody.endsWith(QStringLiteral("Numero di record: ") + QString::number(book)))
        state.SkipWithError("the card shown is not the book");
}
BENCHMARK(BM_AggiornaScheda)->Unit(benchmark::kMillisecond);

}  // namespace
