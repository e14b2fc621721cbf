#pragma once

#include "TempCatalogue.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <QString>
#include <QTest>

// Another program on the same file: SQLite as any tool has it, nothing of ours registered.
// On a shared catalogue: another workstation, a connection of its own to the server.
struct OtherProgram {
    sqlite3 *db = nullptr;
    PGconn *server = nullptr;
    explicit OtherProgram(const QString &path) { sqlite3_open(path.toUtf8().constData(), &db); }
    explicit OtherProgram(const TempCatalogue &c)
    {
        if (!c.server) {
            sqlite3_open(c.path().toUtf8().constData(), &db);
            return;
        }
        server = PQconnectdb((c.server->conninfo() + QStringLiteral(" options='-c search_path=lorvane,pg_catalog'"))
                                 .toUtf8()
                                 .constData());
    }
    ~OtherProgram()
    {
        sqlite3_close(db);
        if (server)
            PQfinish(server);
    }
    // The file's own: hold its write lock, then write a card filed elsewhere
    // (no text index involved) and let go, so that the editor's connection
    // must see the file as it is now when it tries again.
    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool holdWriteLock() { return exec("BEGIN IMMEDIATE"); }
    bool writeAndLetGo(qint32 classification)
    {
        const QByteArray sql
            = "INSERT INTO Libri (IdClassificazione) VALUES (" + QByteArray::number(classification) + ")";
        return exec(sql.constData()) && exec("COMMIT");
    }

    QString run(const QString &sql)
    {
        if (server) {
            PGresult *r = PQexec(server, sql.toUtf8().constData());
            QString out;
            if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
                out = QStringLiteral("error: ") + QString::fromUtf8(PQresultErrorMessage(r));
            else if (PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0))
                out = QString::fromUtf8(PQgetvalue(r, 0, 0));
            PQclear(r);
            // A notice of the change crosses the network to the other connections.
            QTest::qWait(150);
            return out;
        }
        char *error = nullptr;
        QString firstValue;
        sqlite3_exec(
            db, sql.toUtf8().constData(),
            [](void *out, int, char **values, char **) {
                if (static_cast<QString *>(out)->isEmpty() && values[0])
                    *static_cast<QString *>(out) = QString::fromUtf8(values[0]);
                return 0;
            },
            &firstValue, &error);
        if (error) {
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            return QStringLiteral("error: ") + message;
        }
        return firstValue;
    }
};
