// The search window's cerca and whole-catalogue load, each up to an open result,
// against the same SQL text stepped through the engine on the same connection:
// on the catalogue file, and (the Pg pairs) on the catalogue a server holds,
// the raw side sending the text through libpq and reading every value.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"
#include "RawStep.h"
#include "ServerCatalogue.h"

#include "catalogue/CardKind.h"
#include "catalogue/SearchResult.h"
#include "interaction/SearchState.h"
#include "interaction/VarGlobal.h"
#include "search/BcercaModel.h"
#include "search/ResultsPresenter.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/postgres/PgEngine.h"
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

    // On the catalogue file, or on the server's catalogue given its connection string.
    explicit Search(const QString &server = {}, const CatalogueParams &params = CatalogueParams::full())
    {
        if (server.isEmpty())
            db.open(CachedCatalogue(params));
        else
            db.openServer(server);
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

// The server's catalogue for a Pg benchmark; empty, the benchmark skipped, when there is none.
QString serverFor(benchmark::State &state, bool server)
{
    if (!server)
        return {};
    const QString conninfo = ServerCatalogue(CatalogueParams::full());
    if (conninfo.isEmpty())
        state.SkipWithError("no PostgreSQL server");
    return conninfo;
}

void timeCerca(benchmark::State &state, void (*setUp)(Search &), bool whole, bool server = false,
               const CatalogueParams &params = CatalogueParams::full())
{
    const QString conninfo = serverFor(state, server);
    if (server && conninfo.isEmpty())
        return;
    Search s(conninfo, params);
    setUp(s);
    const qint64 roundTrips = s.db.roundTrips();
    for (auto _ : state) {
        RequestTrace trace(s.db, whole ? "whole catalogue" : "search");
        if (whole)
            s.model.Stampa();
        else
            s.model.cerca();
    }
    if (!s.prompt.lastNotice.isEmpty())
        state.SkipWithError(s.prompt.lastNotice.toUtf8().constData());
    state.counters["rows"] = s.presenter.rows;
    if (server)
        state.counters["roundTrips"] = double(s.db.roundTrips() - roundTrips) / double(state.iterations());
}

void timeRaw(benchmark::State &state, void (*setUp)(Search &), bool whole, bool server = false,
             const CatalogueParams &params = CatalogueParams::full())
{
    const QString conninfo = serverFor(state, server);
    if (server && conninfo.isEmpty())
        return;
    Search s(conninfo, params);
    setUp(s);
    const QString text = whole ? s.model.WholeCatalogueText() : s.model.SearchText(CardKindOf(1));
    int rows = 0;
    std::size_t bytes = 0;
    if (server) {
        // The program's own connection: its search path gives the catalogue's LIKE.
        PGconn *conn = static_cast<PgEngine &>(s.db.engine()).conn;
        const QByteArray sql = PgStatementText(text);
        for (auto _ : state)
            rows = ExecEveryValue(conn, sql, bytes);
    } else {
        const QByteArray sql = text.toUtf8();
        for (auto _ : state)
            rows = StepEveryColumn(SqliteHandle(s.db), sql, bytes);
    }
    benchmark::DoNotOptimize(bytes);
    if (rows < 0)
        state.SkipWithError("the server refused the statement");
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
// The same on the catalogue ten times over (a million cards): the raw side
// steps the statement as shown, which reads every title of the subtree.
void BM_SearchTitle1M(benchmark::State &state)
{
    timeCerca(state, titleQuery, false, false, CatalogueParams::million());
}
void BM_RawSearchTitle1M(benchmark::State &state)
{
    timeRaw(state, titleQuery, false, false, CatalogueParams::million());
}
void BM_SearchDescriptor1M(benchmark::State &state)
{
    timeCerca(state, descriptorQuery, false, false, CatalogueParams::million());
}
void BM_RawSearchDescriptor1M(benchmark::State &state)
{
    timeRaw(state, descriptorQuery, false, false, CatalogueParams::million());
}
void BM_SearchTitlePg(benchmark::State &state)
{
    timeCerca(state, titleQuery, false, true);
}
void BM_RawSearchTitlePg(benchmark::State &state)
{
    timeRaw(state, titleQuery, false, true);
}
void BM_SearchDescriptorPg(benchmark::State &state)
{
    timeCerca(state, descriptorQuery, false, true);
}
void BM_RawSearchDescriptorPg(benchmark::State &state)
{
    timeRaw(state, descriptorQuery, false, true);
}
void BM_WholeCataloguePg(benchmark::State &state)
{
    timeCerca(state, wholeCatalogue, true, true);
}
void BM_RawWholeCataloguePg(benchmark::State &state)
{
    timeRaw(state, wholeCatalogue, true, true);
}
BENCHMARK(BM_SearchTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDescriptor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchDescriptor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWholeCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTitle1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchTitle1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDescriptor1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchDescriptor1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTitlePg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchTitlePg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDescriptorPg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSearchDescriptorPg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCataloguePg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWholeCataloguePg)->Unit(benchmark::kMillisecond);

}  // namespace
