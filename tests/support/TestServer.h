#pragma once

#include <libpq-fe.h>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTest>

// The tests of the shared catalogue run against the throw-away server the
// pg_server fixture started; its folder is named by LORVANE_PG_DIR. A test
// registered for the server never skips: no server is a failure.
inline bool TestsOnServer()
{
    return qEnvironmentVariable("LORVANE_TEST_ENGINE") == QLatin1String("postgresql");
}

// For a test of the catalogue file itself (its bytes, its engine's own SQL).
#define SKIP_ON_SERVER()                             \
    do {                                             \
        if (TestsOnServer())                         \
            QSKIP("a matter of the catalogue file"); \
    } while (false)

// The engine's own words for a missing table or column, as the user is shown them.
inline QString NoSuchTable(const QString &table)
{
    return TestsOnServer() ? QStringLiteral("relation \"%1\" does not exist").arg(table.toLower())
                           : QStringLiteral("no such table: %1").arg(table);
}
inline QString NoSuchColumn(const QString &column)
{
    return TestsOnServer() ? QStringLiteral("column \"%1\" does not exist").arg(column.toLower())
                           : QStringLiteral("no such column: %1").arg(column);
}

// For a test of the shared catalogue itself: it runs against the test
// server, and without one it fails.
#define REQUIRE_SERVER() \
    QVERIFY2(TestsOnServer(), "runs against the test server: register it in LORVANE_TESTS_OF_THE_SERVER")

inline QString TestServerConninfo()
{
    QFile f(qEnvironmentVariable("LORVANE_PG_DIR") + QStringLiteral("/conninfo"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no test server: LORVANE_PG_DIR/conninfo cannot be read (is the pg_server fixture on?)");
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Runs one statement on the server's maintenance database.
inline void ServerAdmin(const QString &sql)
{
    const QByteArray info = (TestServerConninfo() + QStringLiteral(" dbname=postgres")).toUtf8();
    PGconn *conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("test server refused: %s", PQerrorMessage(conn));
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const QByteArray message = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(conn);
    if (!ok)
        qFatal("test server: %s: %s", qPrintable(sql), message.constData());
}

// An empty database of its own on the test server, dropped afterwards.
struct ServerDatabase {
    QString name;
    ServerDatabase()
    {
        static QAtomicInt counter;
        name = QStringLiteral("lorvane_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(counter.fetchAndAddRelaxed(1));
        ServerAdmin(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    ~ServerDatabase() { ServerAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }
    QString conninfo() const { return TestServerConninfo() + QStringLiteral(" dbname=") + name; }
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;
};
