// The 100,000-card catalogue moved onto a server and back into a file, as
// "Copia il catalogo su un server" and "Copia il catalogo in un file" do.
// The server is named by LORVANE_BENCH_SERVER, a connection string of a
// server where the benchmark may create and drop databases (the tests' own
// throw-away one serves: tests/store/pg-server.sh start DIR, then DIR/conninfo).
#include "CatalogueGenerator.h"

#include "store/CatalogueConnection.h"
#include "store/CatalogueTransfer.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <QTemporaryDir>

namespace {

const QString kDatabase = QStringLiteral("lorvane_bench_move");

// Runs one statement on the server's maintenance database; empty when it went well.
QString serverAdmin(const QString &server, const QString &sql)
{
    PGconn *conn = PQconnectdb((server + QStringLiteral(" dbname=postgres")).toUtf8().constData());
    QString problem;
    if (PQstatus(conn) != CONNECTION_OK) {
        problem = QString::fromUtf8(PQerrorMessage(conn));
    } else {
        PGresult *r = PQexec(conn, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            problem = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }
    PQfinish(conn);
    return problem;
}

// A fresh empty database on the benchmark's server, as a connection string;
// empty, with the benchmark skipped, when there is no server to use.
QString freshDatabase(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("LORVANE_BENCH_SERVER");
    QString problem = QStringLiteral("LORVANE_BENCH_SERVER names no server");
    if (!server.isEmpty())
        problem = serverAdmin(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase));
    if (problem.isEmpty())
        problem = serverAdmin(server, QStringLiteral("CREATE DATABASE %1").arg(kDatabase));
    if (problem.isEmpty())
        return server + QStringLiteral(" dbname=") + kDatabase;
    state.SkipWithError(problem.toUtf8().constData());
    return {};
}

void BM_CatalogueToServer(benchmark::State &state)
{
    CatalogueConnection file;
    file.open(CachedCatalogue(CatalogueParams::full()));
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString database = freshDatabase(state);
        if (database.isEmpty())
            return;
        CatalogueConnection shared;
        shared.openServer(database);
        state.ResumeTiming();
        rows = TransferCatalogue(file, shared).rows();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CatalogueToServer)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CatalogueServerToFile(benchmark::State &state)
{
    const QString database = freshDatabase(state);
    if (database.isEmpty())
        return;
    CatalogueConnection shared;
    shared.openServer(database);
    {
        CatalogueConnection file;
        file.open(CachedCatalogue(CatalogueParams::full()));
        TransferCatalogue(file, shared);
    }
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        state.ResumeTiming();
        rows = TransferCatalogueToFile(shared, folder.filePath(QStringLiteral("copia.mdb"))).rows();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CatalogueServerToFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
