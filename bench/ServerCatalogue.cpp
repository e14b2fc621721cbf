#include "ServerCatalogue.h"

#include "CatalogueGenerator.h"

#include "store/CatalogueConnection.h"
#include "store/StoreError.h"
#include "store/postgres/PgEngine.h"

#include <libpq-fe.h>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// The cluster of this run: started by the tests' script on first use, stopped
// when the program ends.
struct Server {
    QTemporaryDir dir;
    QString conninfo;  // without a database name
    bool tried = false;
    QHash<QString, QString> databases;  // catalogue key -> database name

    ~Server()
    {
        if (!conninfo.isEmpty())
            std::system(script("stop").constData());
    }
    QByteArray script(const char *action) const
    {
        return QByteArray(LORVANE_PG_SERVER) + ' ' + action + " '" + dir.path().toUtf8() + '\'';
    }
    bool start()
    {
        if (tried)
            return !conninfo.isEmpty();
        tried = true;
        if (!dir.isValid() || std::system(script("start").constData()) != 0) {
            std::fprintf(stderr, "lorvane-bench: the PostgreSQL server did not start\n");
            return false;
        }
        QFile file(dir.filePath(QStringLiteral("conninfo")));
        if (file.open(QIODevice::ReadOnly))
            conninfo = QString::fromUtf8(file.readAll()).trimmed();
        // Should the run be killed: pg-server.sh stop <this folder> removes the cluster.
        std::fprintf(stderr, "lorvane-bench: PostgreSQL server started for %s\n", qPrintable(dir.path()));
        return !conninfo.isEmpty();
    }
    // A statement outside any catalogue (CREATE DATABASE cannot run in a transaction).
    bool admin(const QString &sql) const
    {
        PGconn *conn = PQconnectdb((conninfo + QStringLiteral(" dbname=postgres")).toUtf8().constData());
        // Keeps "does not exist, skipping" and the like off the run's output.
        PQsetNoticeProcessor(
            conn, [](void *, const char *) {}, nullptr);
        PGresult *r = PQexec(conn, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            std::fprintf(stderr, "lorvane-bench: %s: %s\n", qPrintable(sql), PQerrorMessage(conn));
        PQclear(r);
        PQfinish(conn);
        return ok;
    }
};

Server &server()
{
    static Server s;
    return s;
}

QString databaseConninfo(const QString &database)
{
    return server().conninfo + QStringLiteral(" dbname=") + database;
}

}  // namespace

QString ServerCatalogue(const CatalogueParams &params)
{
    Server &s = server();
    if (!s.start())
        return {};
    const QString key = params.key();
    if (s.databases.contains(key))
        return databaseConninfo(s.databases.value(key));
    const QString database = QStringLiteral("catalogue_") + key;
    std::fprintf(stderr, "lorvane-bench: generating the catalogue on the server (%s) ...\n", qPrintable(database));
    QElapsedTimer timer;
    timer.start();
    if (!s.admin(QStringLiteral("CREATE DATABASE ") + database))
        return {};
    try {
        CatalogueConnection db;
        db.openServer(databaseConninfo(database));
        GenerateCatalogue(db, params);
    } catch (const StoreError &e) {
        std::fprintf(stderr, "lorvane-bench: generating on the server: %s\n", qPrintable(e.message()));
        return {};
    }
    std::fprintf(stderr, "lorvane-bench: generated in %.1f s\n", double(timer.elapsed()) / 1000);
    s.databases.insert(key, database);
    return databaseConninfo(database);
}

QString ServerCatalogueCopy(const CatalogueParams &params)
{
    const QString source = ServerCatalogue(params);
    if (source.isEmpty())
        return {};
    const QString copy = QStringLiteral("catalogue_copy");
    if (!server().admin(QStringLiteral("DROP DATABASE IF EXISTS ") + copy)
        || !server().admin(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copy, server().databases.value(params.key()))))
        return {};
    return databaseConninfo(copy);
}

RequestTrace::RequestTrace(CatalogueConnection &connection, const char *label) : m_connection(connection)
{
    const QByteArray path = qgetenv("LORVANE_BENCH_PG_TRACE");
    auto *pg = dynamic_cast<PgEngine *>(&connection.engine());
    if (path.isEmpty() || !pg || !pg->conn)
        return;
    m_file = std::fopen(path.constData(), "a");
    if (!m_file)
        return;
    std::fprintf(m_file, "## %s\n", label);
    PQtrace(pg->conn, m_file);
    PQsetTraceFlags(pg->conn, PQTRACE_SUPPRESS_TIMESTAMPS);
}

RequestTrace::~RequestTrace()
{
    if (!m_file)
        return;
    if (auto *pg = dynamic_cast<PgEngine *>(&m_connection.engine()); pg && pg->conn)
        PQuntrace(pg->conn);
    std::fclose(m_file);
}
