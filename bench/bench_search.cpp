// The search window's cerca and whole-catalogue load, each up to an open result,
// against the same SQL text stepped through the engine on the same connection.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"
#include "RawStep.h"

#include "catalogue/CardKind.h"
#include "catalogue/SearchResult.h"
#include "interaction/SearchState.h"
#include "interaction/VarGlobal.h"
#include "search/BcercaModel.h"
#include "search/ResultsPresenter.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/sqlite/SqliteEngine.h"

#include <benchmark/benchmark.h>

namespace {

// The results window's part is not timed: it only takes the count of the open result.
class CountingPresenter : public ResultsPresenter {
public:
    void showResults(SearchResult &result) override { rows = result.ResultSet->RecordCount(); }
    int rows = 0;
};

struct Search {
    CatalogueConnection db;
    AnswerYes prompt;
    VarGlobal g{db, prompt};
    CountingPresenter presenter;
    BcercaModel model{g, presenter};

    Search()
    {
        db.open(CachedCatalogue(CatalogueParams::full()));
        model.Load(QStringLiteral("Mediateca"));
    }
    void query(const QString &scope, const QString &where, const QString &descriptor, const QString &orderBy)
    {
        g.CurrentClassificationId = scope;
        SearchState &s = g.search;
        s.QueryWhere = where;
        s.QueryUsesDescriptor = !descriptor.isEmpty();
        s.QueryDescriptorText = descriptor;
        s.QueryUsesThesaurus = false;
        s.QueryOrderBy = orderBy;
    }
};

// The top node "Catalogo generale" (id 1), whose subtree is the whole classification of 5,000 nodes.
void titleQuery(Search &s)
{
    s.query(QStringLiteral("1"), QStringLiteral("TitoloRic LIKE '%memoria%'"), QString(),
            QStringLiteral(" ORDER BY TitoloRic"));
}

void descriptorQuery(Search &s)
{
    s.query(QStringLiteral("-1"), QString(), QStringLiteral("memoria"), QStringLiteral(" ORDER BY TitoloRic"));
}

void wholeCatalogue(Search &s)
{
    s.g.CurrentClassificationId = QStringLiteral("-1");
    s.model.setQuerySchedaStampaText(QStringLiteral("Libri"));
    s.model.setOrdinaStampaText(QStringLiteral("Titolo"));
}

void timeCerca(benchmark::State &state, void (*setUp)(Search &), bool whole)
{
    Search s;
    setUp(s);
    for (auto _ : state) {
        if (whole)
            s.model.Stampa();
        else
            s.model.cerca();
    }
    if (!s.prompt.lastNotice.isEmpty())
        state.SkipWithError(s.prompt.lastNotice.toUtf8().constData());
    state.counters["rows"] = s.presenter.rows;
}

void timeRaw(benchmark::State &state, void (*setUp)(Search &), bool whole)
{
    Search s;
    setUp(s);
    const QByteArray sql = (whole ? s.model.WholeCatalogueText() : s.model.SearchText(CardKindOf(1))).toUtf8();
    int rows = 0;
    std::size_t bytes = 0;
    for (auto _ : state)
        rows = StepEveryColumn(SqliteHandle(s.db), sql, bytes);
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = rows;
}

void BM_SearchTitle(benchmark::State &state)
{
    timeCerca(state, titleQuery, false);
}
void BM_RawSearchTitle(benchmark::State &state)
{
    timeRaw(state, titleQuery, false);
}
void BM_SearchDescriptor(benchmark::State &state)
{
    timeCerca(state, descriptorQuery, false);
}
void BM_RawSearchDescriptor(benchmark::State &state)
{
    timeRaw(state, descriptorQuery, false);
}
void BM_WholeCatalogue(benchmark::State &state)
{
    timeCerca(state, wholeCatalogue, true);
}
void BM_RawWholeCatalogue(benchmark::State &state)
{
    timeRaw(state, wholeCatalogue, true);
}
BENCHMARK(BM_SearchTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDescriptor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchDescriptor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWholeCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
