#pragma once

// What the store's tests share: another program on the same file, and a few
// short ways to fill and read the catalogue.
#include "TempCatalogue.h"
#include "TestFiles.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// n descriptors "termine numero i", in one transaction: a catalogue of some pages.
inline void fillDescriptors(CatalogueConnection &db, int n)
{
    Transaction t(db);
    for (int i = 0; i < n; ++i)
        db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"),
                   {QStringLiteral("termine numero %1").arg(i)});
    t.commit();
}

inline QStringList column(CatalogueConnection &db, const QString &sql)
{
    QStringList out;
    FillListFromQuery(db, sql, QStringLiteral("Descrizione"), out);
    return out;
}

inline void addDescriptors(CatalogueConnection &db, const QStringList &texts)
{
    for (const QString &t : texts)
        db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"), {t});
}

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

inline int openDescriptorsOf(const QString &path)
{
    // Descriptors this process holds on the file (the catalogue or its log).
    int count = 0;
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString linked = fd.symLinkTarget();
        if (!target.isEmpty() && linked.startsWith(target) && !linked.endsWith(QStringLiteral(".lock")))
            ++count;
    }
    return count;
}

inline const QStringList kAccented
    = {"Zeta", "Èrcole", "eroi", "Àrea", "arte", "école", "ÉCOLE normale", "Città", "città"};
