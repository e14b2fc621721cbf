#include "store/CatalogueConnection.h"

#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/TextIndex.h"
#include "store/postgres/PgEngine.h"

#include <libpq-fe.h>
#include <QRandomGenerator>
#include <QSet>
#include <memory>

namespace {

constexpr int kOldestServer = 150000;

QString where(PGconn *conn)
{
    const QString host = QString::fromUtf8(PQhost(conn));
    const QString place = host.startsWith(QLatin1Char('/')) ? QStringLiteral("socket %1").arg(host) : host;
    return QStringLiteral("%1@%2:%3/%4")
        .arg(QString::fromUtf8(PQuser(conn)), place, QString::fromUtf8(PQport(conn)), QString::fromUtf8(PQdb(conn)));
}

QString serverRefusal(const QString &where, const QString &why)
{
    return QStringLiteral("Impossibile aprire il catalogo condiviso \"%1\": %2.").arg(where, why);
}

// What the catalogue's schema needs besides its tables: the Italian comparison
// (case ignored, accents kept, ICU's Italian order) and LIKE with the same
// meaning. A nondeterministic collation cannot serve LIKE, so the schema has
// its own LIKE operator, found before the system's through the search path:
// both sides lower-cased under the deterministic ICU collation, no escape
// character (as in the file), inlined by the planner.
QStringList supportStatements()
{
    return {
        QStringLiteral("CREATE SCHEMA lorvane"),
        QStringLiteral("CREATE COLLATION lorvane.it_ci (provider = icu, locale = 'it-u-ks-level2', "
                       "deterministic = false)"),
        QStringLiteral("CREATE FUNCTION lorvane.lorvane_like(t text, p text) RETURNS boolean LANGUAGE sql IMMUTABLE "
                       "PARALLEL SAFE AS $$ SELECT pg_catalog.lower(t COLLATE \"it-x-icu\") OPERATOR(pg_catalog.~~) "
                       "pg_catalog.like_escape(pg_catalog.lower(p COLLATE \"it-x-icu\"), '') $$"),
        QStringLiteral("CREATE FUNCTION lorvane.lorvane_not_like(t text, p text) RETURNS boolean LANGUAGE sql "
                       "IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.lower(t COLLATE \"it-x-icu\") "
                       "OPERATOR(pg_catalog.!~~) pg_catalog.like_escape(pg_catalog.lower(p COLLATE \"it-x-icu\"), "
                       "'') $$"),
        QStringLiteral("CREATE OPERATOR lorvane.~~ (FUNCTION = lorvane.lorvane_like, LEFTARG = text, "
                       "RIGHTARG = text, NEGATOR = OPERATOR(lorvane.!~~))"),
        QStringLiteral("CREATE OPERATOR lorvane.!~~ (FUNCTION = lorvane.lorvane_not_like, LEFTARG = text, "
                       "RIGHTARG = text, NEGATOR = OPERATOR(lorvane.~~))"),
        // Every write tells the other workstations, at its commit, which table changed.
        QStringLiteral("CREATE FUNCTION lorvane.notice_change() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "PERFORM pg_notify('lorvane', TG_TABLE_NAME); RETURN NULL; END $$"),
        // The sort key of the file is the text itself here: the column's collation orders it.
        QStringLiteral("CREATE FUNCTION lorvane.lorvane_sortkey(t text) RETURNS text LANGUAGE sql IMMUTABLE "
                       "PARALLEL SAFE AS $$ SELECT t $$"),
    };
}

QStringList tableStatements(const PgEngine &engine, const SchemaTable &t)
{
    QStringList out{engine.createTableStatement(t, false)};
    for (const QString &c : t.indexes)
        out << QStringLiteral("CREATE INDEX %1_%2 ON lorvane.%1 (%2)").arg(t.name, c);
    for (const QString &c : t.keyedColumns)
        out << QStringLiteral("CREATE INDEX %1_%2 ON lorvane.%1 (%2)").arg(t.name, SortKeyColumn(c));
    out << QStringLiteral(
               "CREATE TRIGGER %1_notice AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON lorvane.%1 "
               "FOR EACH STATEMENT EXECUTE FUNCTION lorvane.notice_change()")
               .arg(t.name);
    return out;
}

// The first column of every row of a query without parameters.
QSet<QString> firstColumn(PgEngine &pg, const QByteArray &sql)
{
    QSet<QString> out;
    PGresult *r = pg.run(sql, {}, {});
    for (int i = 0; i < PQntuples(r); ++i)
        out.insert(QString::fromUtf8(PQgetvalue(r, i, 0)));
    PQclear(r);
    return out;
}

// The server's trigram indexes (pg_trgm) on the texts LIKE searches, as the
// catalogue's LIKE compares them, so that the planner answers a condition
// of three characters or more from the index with no help from the program.
// Made once by a login that may; a server without the extension, or a login
// that may not create it, keeps searching every row.
void makeTextIndexes(PgEngine &pg)
{
    const QSet<QString> present = firstColumn(
        pg, "SELECT indexname FROM pg_indexes WHERE schemaname = 'lorvane' AND strpos(indexname, '_testo_') > 0");
    const auto indexName = [](const TextIndexedTable &t, const QString &column) {
        return QStringLiteral("%1_testo_%2").arg(t.table, column).toLower();
    };
    QList<QPair<const TextIndexedTable *, QString>> missing;  // table and column
    for (const TextIndexedTable &t : TextIndexedTables())
        for (const QString &c : t.columns)
            if (!present.contains(indexName(t, c)))
                missing.append({&t, c});
    if (missing.isEmpty())
        return;
    try {
        pg.command(QStringLiteral("BEGIN"));
        pg.command(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA lorvane"));
        PGresult *r
            = pg.run("SELECT extnamespace::regnamespace::text FROM pg_extension WHERE extname = 'pg_trgm'", {}, {});
        const QString schema = PQntuples(r) == 1 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        for (const auto &[t, c] : missing)
            pg.command(QStringLiteral("CREATE INDEX %1 ON lorvane.%2 USING gin "
                                      "(pg_catalog.lower(%3 COLLATE \"it-x-icu\") %4.gin_trgm_ops)")
                           .arg(indexName(*t, c), t->table, c, schema));
        pg.command(QStringLiteral("COMMIT"));
    } catch (const StoreError &) {
        pg.command(QStringLiteral("ROLLBACK"));
    }
}

}  // namespace

void CatalogueConnection::openServer(const QString &connectionString, const QString &password)
{
    close();
    auto engine = std::make_unique<PgEngine>();
    engine->busyTimeout = m_engine->busyTimeout;
    engine->busyObserver = m_engine->busyObserver;

    const QByteArray conninfo = connectionString.toUtf8();
    QByteArray secret = password.toUtf8();
    const char *keys[] = {"dbname", "application_name", "client_encoding", "password", nullptr};
    const char *values[] = {conninfo.constData(), "Lorvane", "UTF8", secret.constData(), nullptr};
    // Without a typed password the string's own, or libpq's password file, serves.
    if (password.isEmpty())
        keys[3] = nullptr;
    PGconn *conn = PQconnectdbParams(keys, values, 1);
    secret.fill('\0');
    if (!conn)
        throw CatalogueOpenError(CatalogueOpenError::Reason::ServerRefused,
                                 serverRefusal(connectionString, QStringLiteral("memoria insufficiente")));
    if (PQstatus(conn) != CONNECTION_OK) {
        const bool needsPassword = PQconnectionNeedsPassword(conn);
        const QString why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        const QString place = where(conn);
        PQfinish(conn);
        throw CatalogueOpenError(
            needsPassword ? CatalogueOpenError::Reason::PasswordNeeded : CatalogueOpenError::Reason::ServerRefused,
            serverRefusal(place, needsPassword ? QStringLiteral("il server chiede la password") : why));
    }
    engine->conn = conn;
    const QString place = where(conn);
    if (PQserverVersion(conn) < kOldestServer)
        throw CatalogueOpenError(
            CatalogueOpenError::Reason::ServerRefused,
            serverRefusal(place, QStringLiteral("il server PostgreSQL %1 è troppo vecchio (serve la versione 15 o "
                                                "successiva)")
                                     .arg(QString::fromUtf8(PQparameterStatus(conn, "server_version")))));
    m_engine = std::move(engine);
    // Below -1, which a file's catalogue copied here may still hold.
    m_pendingCardId = -2 - qint32(QRandomGenerator::system()->bounded(0x7ffffff0));
    auto &pg = static_cast<PgEngine &>(*m_engine);
    m_path = place;
    try {
        pg.command(QStringLiteral("SET search_path = lorvane, pg_catalog"));
        // What the database holds decides: the catalogue, nothing (a new
        // catalogue), or another program's tables (refused, untouched).
        QSet<QString> tables;
        int foreign = 0;
        {
            PGresult *r = pg.run(
                "SELECT n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = "
                "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm') AND n.nspname NOT IN "
                "('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%'",
                {}, {});
            for (int i = 0; i < PQntuples(r); ++i) {
                if (QByteArray(PQgetvalue(r, i, 0)) == "lorvane")
                    tables.insert(QString::fromUtf8(PQgetvalue(r, i, 1)));
                else
                    ++foreign;
            }
            PQclear(r);
        }
        if (tables.isEmpty() && foreign > 0)
            throw CatalogueOpenError(CatalogueOpenError::Reason::MissingTables,
                                     serverRefusal(place, QStringLiteral("il database contiene le tabelle di un altro "
                                                                         "programma")));
        QStringList statements;
        if (tables.isEmpty()) {
            statements << supportStatements();
            for (const SchemaTable &t : CatalogueSchema())
                statements << tableStatements(pg, t);
        } else {
            QStringList missing;
            // "table.column", in the server's lower case.
            const QSet<QString> columns = firstColumn(pg,
                                                      "SELECT table_name || '.' || column_name FROM "
                                                      "information_schema.columns WHERE table_schema = 'lorvane'");
            for (const SchemaTable &t : CatalogueSchema()) {
                if (tables.contains(t.name.toLower())) {
                    // A sort key a later version added, made by the server from the text.
                    for (const QString &c : t.keyedColumns)
                        if (!columns.contains((t.name + QLatin1Char('.') + SortKeyColumn(c)).toLower()))
                            statements << QStringLiteral("ALTER TABLE lorvane.%1 ADD COLUMN %2")
                                              .arg(t.name, pg.keyColumnDefinition(c))
                                       << QStringLiteral("CREATE INDEX %1_%2 ON lorvane.%1 (%2)")
                                              .arg(t.name, SortKeyColumn(c));
                    continue;
                }
                if (t.addedLater)
                    statements << tableStatements(pg, t);
                else
                    missing << t.name;
            }
            if (!missing.isEmpty())
                throw CatalogueOpenError(
                    CatalogueOpenError::Reason::MissingTables,
                    serverRefusal(place, QStringLiteral("il database non è un catalogo di Lorvane (mancano %1)")
                                             .arg(missing.join(QStringLiteral(", ")))));
        }
        if (!statements.isEmpty()) {
            pg.command(QStringLiteral("BEGIN"));
            for (const QString &s : statements)
                pg.command(s);
            pg.command(QStringLiteral("COMMIT"));
        }
        makeTextIndexes(pg);
        pg.readCatalogueLayout();
        pg.command(QStringLiteral("LISTEN lorvane"));
        {
            PGresult *r = pg.run(
                "SELECT has_table_privilege('lorvane.libri', 'INSERT') AND "
                "has_table_privilege('lorvane.libri', 'UPDATE') AND "
                "has_table_privilege('lorvane.libri', 'DELETE')",
                {}, {});
            m_canWrite = PQntuples(r) == 1 && *PQgetvalue(r, 0, 0) == 't';
            PQclear(r);
        }
    } catch (const CatalogueOpenError &) {
        m_engine->close();
        throw;
    } catch (const StoreError &e) {
        m_engine->close();
        throw CatalogueOpenError(CatalogueOpenError::Reason::ServerRefused, serverRefusal(place, e.message()));
    }
}

QString CatalogueConnection::transportSecurity() const
{
    const auto *pg = dynamic_cast<const PgEngine *>(m_engine.get());
    if (!pg || !pg->conn)
        return {};
    if (!PQsslInUse(pg->conn))
        return QStringLiteral("non cifrata");
    return QStringLiteral("TLS (%1, cifratura %2)")
        .arg(QString::fromUtf8(PQsslAttribute(pg->conn, "protocol")),
             QString::fromUtf8(PQsslAttribute(pg->conn, "cipher")));
}
