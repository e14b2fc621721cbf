#pragma once

#include <QString>
#include <cstdio>

class CatalogueConnection;
struct CatalogueParams;

// The generated catalogue on a PostgreSQL server of the benchmarks' own: a
// throw-away cluster on a Unix socket (the tests' server script), started on
// first use in a run and stopped at exit. Nothing is kept between runs.

// Connection string of the database holding the catalogue for params,
// generated on first use in this run (saying so on stderr); empty, after
// saying why on stderr, when the server could not be started or filled.
QString ServerCatalogue(const CatalogueParams &params);

// A fresh copy of that database, made by the server, for benchmarks that
// change the catalogue; it replaces the copy made before.
QString ServerCatalogueCopy(const CatalogueParams &params);

// With $LORVANE_BENCH_PG_TRACE set to a file, the requests the connection
// sends while this lives are appended to it (libpq's protocol trace) under
// a line "## label": a debug run's account of where the round trips go.
class RequestTrace {
public:
    RequestTrace(CatalogueConnection &connection, const char *label);
    ~RequestTrace();
    RequestTrace(const RequestTrace &) = delete;
    RequestTrace &operator=(const RequestTrace &) = delete;

private:
    CatalogueConnection &m_connection;
    std::FILE *m_file = nullptr;
};
