#pragma once

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QByteArray>

// Steps a statement through the engine itself to its end, reading the text of
// every column of every row, as the raw side of a comparison. Returns the rows.
inline int StepEveryColumn(sqlite3 *db, const QByteArray &sql, std::size_t &bytes)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    const int fields = sqlite3_column_count(stmt);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < fields; ++i) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            bytes += std::size_t(sqlite3_column_bytes(stmt, i));
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// The same on a server: the text sent as one request, every value of every row
// read. Returns the rows, -1 when the server refused the statement.
inline int ExecEveryValue(PGconn *conn, const QByteArray &sql, std::size_t &bytes)
{
    PGresult *result = PQexec(conn, sql.constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        return -1;
    }
    const int rows = PQntuples(result);
    const int fields = PQnfields(result);
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < fields; ++i) {
            benchmark::DoNotOptimize(PQgetvalue(result, r, i));
            bytes += std::size_t(PQgetlength(result, r, i));
        }
    }
    PQclear(result);
    return rows;
}
