#pragma once

#include "CardFixture.h"
#include "TestServer.h"

#include <libpq-fe.h>
#include <QString>
#include <memory>

// Another workstation on the fixture's server catalogue: a connection of its
// own that runs one statement and says what it answered (its first value, or
// the server's error).
inline QString otherSaves(const CardFixture &f, const QString &sql)
{
    PGconn *conn = PQconnectdb(
        (f.catalogue.server->conninfo() + QStringLiteral(" options='-c search_path=lorvane'")).toUtf8().constData());
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const QString out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                            ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                            : QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(conn);
    return out;
}

// The connection string of a reading-room login on the fixture's catalogue:
// a role the server lets read only.
inline QString readingRoom(const CardFixture &f)
{
    ServerAdmin(
        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'sala_lettura') "
                       "THEN CREATE ROLE sala_lettura LOGIN; END IF; END $$"));
    otherSaves(f, QStringLiteral("GRANT USAGE ON SCHEMA lorvane TO sala_lettura"));
    otherSaves(f, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA lorvane TO sala_lettura"));
    return f.catalogue.server->conninfo() + QStringLiteral(" user=sala_lettura");
}

// A workstation on the fixture's catalogue with a book, its chapter and a
// descriptor not linked to it: a librarian's (the fixture's own connection)
// or the reading room's, with its own prompt and shared state.
struct Workstation {
    CatalogueConnection readingRoomLogin;
    ScriptedPrompt prompt;
    std::unique_ptr<VarGlobal> vars;

    Workstation(CardFixture &f, bool reader)
    {
        const qint32 book = f.book(f.storia, QStringLiteral("Primo"));
        f.chapter(book, QStringLiteral("Capitolo uno"));
        f.term(QStringLiteral("Descrittori"), QStringLiteral("Vetro"));
        if (reader)
            readingRoomLogin.openServer(readingRoom(f));
        vars = std::make_unique<VarGlobal>(reader ? readingRoomLogin : f.catalogue.db, prompt);
        vars->CurrentClassificationId = QString::number(f.storia);
    }
};
