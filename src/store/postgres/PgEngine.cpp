#include "store/postgres/PgEngine.h"

#include "store/PackedRows.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/postgres/PgCursor.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

namespace {

// Type oids of the server's built-in types (pg_type.h): fixed since long ago.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

bool isInteger(Oid type)
{
    return type == kInt8 || type == kInt2 || type == kInt4 || type == kOid;
}

bool isReal(Oid type)
{
    return type == kFloat4 || type == kFloat8 || type == kNumeric;
}

QString serverMessage(const PGresult *result, PGconn *conn)
{
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString message = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    return message.isEmpty() ? QStringLiteral("il server non risponde") : message;
}

}  // namespace

QByteArray PgStatementText(const QString &sql)
{
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 8);
    int nextBare = 1;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\'' || c == '"') {
            // Quoted text or name, with its doubled quotes: copied as it is.
            const qsizetype end = in.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? in.size() - 1 : end;
            out += in.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == '?') {
            qsizetype j = i + 1;
            while (j < in.size() && in[j] >= '0' && in[j] <= '9')
                ++j;
            out += '$';
            out += j > i + 1 ? in.mid(i + 1, j - i - 1) : QByteArray::number(nextBare++);
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QByteArray PgInsertWithId(const QByteArray &sql, const QString &idColumn, int mark)
{
    static const QRegularExpression columns(
        QStringLiteral("^(\\s*INSERT\\s+INTO\\s+\\w+\\s*\\()([^)]*\\)\\s*VALUES\\s*\\()(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression defaults(QStringLiteral("\\bDEFAULT\\s+VALUES\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(sql);
    const QString value = QStringLiteral("$%1").arg(mark);
    if (const QRegularExpressionMatch m = columns.match(text); m.hasMatch())
        return (m.captured(1) + idColumn + QStringLiteral(", ") + m.captured(2) + value + QStringLiteral(", ")
                + m.captured(3))
            .toUtf8();
    if (const QRegularExpressionMatch d = defaults.match(text); d.hasMatch())
        return (text.left(d.capturedStart()) + QStringLiteral("(%1) VALUES (%2)").arg(idColumn, value)
                + text.mid(d.capturedEnd()))
            .toUtf8();
    return sql;
}

PgEngine::PgEngine() = default;

PgEngine::~PgEngine()
{
    close();
}

void PgEngine::close()
{
    forgetHeld();
    m_statements.clear();
    if (conn)
        PQfinish(conn);
    conn = nullptr;
}

void PgEngine::refuse(PGresult *result)
{
    const QString message = serverMessage(result, conn);
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code(state ? state : "");
    PQclear(result);
    ++unseenChanges;
    if (code == "40001" || code == "40P01" || code == "55P03")
        throw CatalogueBusyError(message);
    if (code == "42501")
        throw StoreError(
            QStringLiteral("Questa postazione può solo consultare il catalogo: il server non permette "
                           "modifiche a questo utente"));
    if (code.startsWith("08") || PQstatus(conn) != CONNECTION_OK)
        throw StoreError(QStringLiteral("Il server del catalogo non risponde (%1)").arg(message));
    throw StoreError(message);
}

PGresult *PgEngine::beforeRequest(const QByteArray &sql)
{
    ensureConnected();
    if (!m_lostReason.isEmpty()) {
        if (sql != "ROLLBACK")
            throw PendingWorkLostError(m_lostReason);
        m_lostReason.clear();
        // What waited to be sent belonged to the lost transaction: sent now,
        // outside any, it would be committed alone.
        dropHeldWork();
        if (m_pausable) {
            endPausable();
            return PQmakeEmptyPGresult(conn, PGRES_COMMAND_OK);
        }
    }
    if (m_pausable && !m_settingUp) {
        if (m_paused && !needsTransaction(sql)) {
            if (sql == "COMMIT" || sql == "ROLLBACK") {
                // Nothing of it is on the server: nothing to end there.
                if (sql == "ROLLBACK")
                    dropHeldWork();
                endPausable();
                return PQmakeEmptyPGresult(conn, PGRES_COMMAND_OK);
            }
            // A read before any write runs as any read, outside a transaction.
        } else {
            if (m_paused)
                resume();
            m_committing = sql == "COMMIT";
        }
    }
    return nullptr;
}

void PgEngine::dropHeldWork()
{
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [](const Pipelined &p) { return !p.prepare; }),
                 m_held.end());
    m_readAhead.clear();
}

void PgEngine::afterAnswer(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls,
                           const PGresult *result)
{
    if (!m_pausable || m_settingUp)
        return;
    if (sql == "COMMIT" || sql == "ROLLBACK")
        endPausable();
    else if (result)
        journal(sql, params, nulls, result);
}

PGresult *PgEngine::run(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls,
                        const QByteArray &preparedName)
{
    if (PGresult *answered = beforeRequest(sql))
        return answered;
    if (!m_settingUp) {
        if (PGresult *answer = takeAnswer(sql, params, nulls))
            return answer;
        // A transaction made again is checked before anything can commit it:
        // a replayed write that changed other rows is no refusal the server
        // would stop the COMMIT for.
        if (sql == "COMMIT"
            && std::any_of(m_held.begin(), m_held.end(), [](const Pipelined &p) { return p.fromJournal; }))
            PQclear(runWithHeld("SELECT 1", {}, {}, {}));
        if (!m_held.empty() || !m_readAhead.empty())
            return runWithHeld(sql, params, nulls, preparedName);
    }
    std::vector<const char *> values(params.size());
    std::vector<int> lengths(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        values[i] = nulls[i] ? nullptr : params[i].constData();
        lengths[i] = int(params[i].size());
    }
    PGresult *result = nullptr;
    if (preparedName.isEmpty()) {
        result = PQexecParams(conn, sql.constData(), int(params.size()), nullptr, values.data(), lengths.data(),
                              nullptr, 0);
    } else {
        result = PQexecPrepared(conn, preparedName.constData(), int(params.size()), values.data(), lengths.data(),
                                nullptr, 0);
    }
    ++requests;
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (PQstatus(conn) == CONNECTION_OK)
        m_inTransaction = PQtransactionStatus(conn) != PQTRANS_IDLE;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        afterAnswer(sql, params, nulls, nullptr);
        refuse(result);
    }
    noteCommand(result);
    afterAnswer(sql, params, nulls, result);
    return result;
}

void PgEngine::ensureConnected()
{
    if (!conn)
        throw StoreError(QStringLiteral("catalogo non aperto"));
    if (PQstatus(conn) == CONNECTION_OK)
        return;
    PQreset(conn);
    ++requests;
    if (PQstatus(conn) != CONNECTION_OK)
        throw StoreError(QStringLiteral("Il server del catalogo non risponde (%1)")
                             .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    ++m_connectionNumber;
    ++unseenChanges;  // whatever was read may have changed meanwhile
    // A pausable transaction is made again from its journal, unless the
    // connection dropped with its COMMIT under way: whether that landed is
    // unknown, and making it again could write it twice.
    const bool lost = m_inTransaction && (!m_pausable || m_committing);
    if (m_pausable && !lost)
        m_paused = true;
    m_inTransaction = false;
    const bool replaying = m_settingUp;
    m_settingUp = true;  // the connection's own set-up is no work of the transaction
    command(QStringLiteral("SET search_path = lorvane, pg_catalog"));
    command(QStringLiteral("LISTEN lorvane"));
    m_settingUp = replaying;
    if (lost) {
        m_journal.clear();
        m_lostReason = QStringLiteral(
            "Il collegamento con il server del catalogo si è interrotto: le modifiche in corso non sono state salvate");
    }
}

void PgEngine::noteCommand(PGresult *result)
{
    // Only a write counts as changing rows, as in the file's engine.
    const QByteArray status(PQcmdStatus(result));
    if (status.startsWith("INSERT"))
        m_lastInsertId = -1;  // until the cursor reads the id the INSERT gave back
    if (status.startsWith("INSERT") || status.startsWith("UPDATE") || status.startsWith("DELETE")) {
        m_changes = std::atoi(PQcmdTuples(result));
        m_totalChanges += m_changes;
    }
}

void PgEngine::command(const QString &sql)
{
    PQclear(run(sql.toUtf8(), {}, {}));
}

std::unique_ptr<EngineCursor> PgEngine::prepare(const QString &sql)
{
    return std::make_unique<PgCursor>(*this, sql, false);
}

EngineCursor &PgEngine::cached(const QString &sql)
{
    if (!conn)
        throw StoreError(QStringLiteral("catalogo non aperto"));
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() > 200) {
            m_statements.clear();
            command(QStringLiteral("DEALLOCATE ALL"));
        }
        // Prepared only with values to bind: a statement without any (COMMIT)
        // costs one request either way, and preparing it would cost one more.
        it = m_statements.insert(sql, std::make_shared<PgCursor>(*this, sql, sql.contains(QLatin1Char('?'))));
    }
    PgCursor &s = **it;
    s.reset();
    s.clearBindings();
    return s;
}

qint64 PgEngine::lastInsertId()
{
    if (m_lastInsertId >= 0)
        return m_lastInsertId;
    PGresult *r = run("SELECT lastval()", {}, {});
    const qint64 id = PQntuples(r) ? std::atoll(PQgetvalue(r, 0, 0)) : 0;
    PQclear(r);
    return id;
}

qint64 PgEngine::reserveId(const QString &table, const QString &idColumn)
{
    // A sequence gives each workstation its own ids: taken now, never given again.
    PGresult *r = run(QStringLiteral("SELECT nextval(pg_get_serial_sequence('lorvane.%1', '%2'))")
                          .arg(table.toLower(), idColumn.toLower())
                          .toUtf8(),
                      {}, {});
    const qint64 id = std::atoll(PQgetvalue(r, 0, 0));
    PQclear(r);
    if (id > MaxRecordId)
        throw StoreError(IdLimitMessage(table));
    return id;
}

EngineTableInfo PgEngine::tableInfo(const QString &table)
{
    return m_tables.value(table.toLower());
}

void PgEngine::noticeOtherCommits()
{
    if (!conn || !PQconsumeInput(conn))
        return;
    bool others = false;
    while (PGnotify *notice = PQnotifies(conn)) {
        others = others || notice->be_pid != PQbackendPID(conn);
        PQfreemem(notice);
    }
    if (others) {
        ++unseenChanges;
        ++otherCommits;
    }
}

void PgEngine::serialize(const QString &key)
{
    // A lock of the transaction on the key's hash: two keys sharing a hash
    // only wait for each other.
    PQclear(run("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", {key.toUtf8()}, {false}));
}

bool PgEngine::outsideTransaction() const
{
    if (transactionHeld())
        return false;  // its BEGIN waits for the next request
    if (!m_lostReason.isEmpty() || m_pausable)
        return false;  // the program must still end what it believes open
    return !conn || PQtransactionStatus(conn) == PQTRANS_IDLE;
}

QString PgEngine::createTableStatement(const SchemaTable &t, bool temporary) const
{
    QStringList cols;
    if (!t.idColumn.isEmpty())
        cols << t.idColumn + QStringLiteral(" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    else if (temporary)
        cols << QStringLiteral("rowid integer GENERATED ALWAYS AS IDENTITY");  // rows read back in the order written
    for (int i = 0; i < t.integerColumns.size(); ++i)
        cols << QStringLiteral("%1 integer DEFAULT %2").arg(t.integerColumns[i]).arg(t.integerDefaults[i]);
    for (const QString &c : t.textColumns)
        cols << c + QStringLiteral(" text NOT NULL DEFAULT '' COLLATE lorvane.it_ci");
    // The key of a text looked up or sorted by name is the text itself under
    // the Italian collation: the server keeps it, and its index serves both.
    for (const QString &c : t.keyedColumns)
        cols << keyColumnDefinition(c);
    if (temporary)
        return QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE lorvane.%1 (%2)").arg(t.name, cols.join(QStringLiteral(", ")));
}

QString PgEngine::keyColumnDefinition(const QString &column) const
{
    return QStringLiteral("%1 text COLLATE lorvane.it_ci GENERATED ALWAYS AS (%2) STORED")
        .arg(SortKeyColumn(column), column);
}

void PgEngine::readCatalogueLayout()
{
    for (const SchemaTable &t : CatalogueSchema()) {
        m_spelling.insert(t.name.toLower(), t.name);
        QStringList columns = t.integerColumns + t.textColumns;
        if (!t.idColumn.isEmpty())
            columns << t.idColumn;
        for (const QString &c : t.keyedColumns)
            columns << SortKeyColumn(c);
        for (const QString &c : columns)
            m_spelling.insert(c.toLower(), c);
    }
    m_tableNames.clear();
    m_columnNames.clear();
    m_tables.clear();
    PGresult *r = run(
        "SELECT c.oid, c.relname, a.attnum, a.attname, pg_get_expr(d.adbin, d.adrelid), a.attidentity "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
        "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
        "WHERE c.relnamespace = 'lorvane'::regnamespace AND c.relkind = 'r' "
        "AND a.attnum > 0 AND NOT a.attisdropped",
        {}, {});
    for (int i = 0; i < PQntuples(r); ++i) {
        const unsigned oid = unsigned(std::strtoul(PQgetvalue(r, i, 0), nullptr, 10));
        const QString table = spelling(QString::fromUtf8(PQgetvalue(r, i, 1)));
        const int attnum = std::atoi(PQgetvalue(r, i, 2));
        const QString column = spelling(QString::fromUtf8(PQgetvalue(r, i, 3)));
        m_tableNames.insert(oid, table);
        m_columnNames.insert({oid, attnum}, column);
        EngineTableInfo &info = m_tables[table.toLower()];
        if (*PQgetvalue(r, i, 5) != '\0')
            info.idColumn = column;
        // Defaults as the server writes them back: '' ::text, -1, 0.
        QString dflt = PQgetisnull(r, i, 4) ? QString() : QString::fromUtf8(PQgetvalue(r, i, 4));
        const int cast = dflt.lastIndexOf(QStringLiteral("::"));
        if (cast > 0)
            dflt = dflt.left(cast);
        dflt = dflt.trimmed();
        if (dflt.startsWith(QLatin1Char('(')) && dflt.endsWith(QLatin1Char(')')))
            dflt = dflt.mid(1, dflt.size() - 2);
        QVariant value;
        if (dflt.size() >= 2 && dflt.startsWith(QLatin1Char('\'')) && dflt.endsWith(QLatin1Char('\'')))
            value = dflt.mid(1, dflt.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (bool ok = false; (void)dflt.toLongLong(&ok), ok)
            value = dflt.toLongLong();
        info.defaults.insert(column.toLower(), value);
    }
    PQclear(r);
}

// -- PgCursor

PgCursor::PgCursor(PgEngine &engine, const QString &sql, bool kept) : m_engine(engine), m_sql(PgStatementText(sql))
{
    if (kept)
        m_name = "lorvane_" + QByteArray::number(++engine.m_nextPrepared);
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(sql);
    if (m.hasMatch() && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive)) {
        const QString id = engine.tableInfo(m.captured(1)).idColumn;
        if (!id.isEmpty()) {
            m_sql += " RETURNING " + id.toUtf8();
            m_returnsId = true;
        }
    }
}

PgCursor::~PgCursor()
{
    PQclear(m_result);
    // A kept statement goes with its connection: dropping it here would
    // cost a request for nothing.
}

void PgCursor::bind(int index, const QVariant &v)
{
    if (index < 1)
        throw StoreError(QStringLiteral("parametro non valido: %1").arg(index));
    const std::size_t i = std::size_t(index - 1);
    if (m_params.size() <= i) {
        m_params.resize(i + 1);
        m_nulls.resize(i + 1, true);
    }
    if (!v.isValid() || v.isNull()) {
        m_nulls[i] = true;
        m_params[i].clear();
        return;
    }
    m_nulls[i] = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        m_params[i] = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Double:
        m_params[i] = QByteArray::number(v.toDouble(), 'g', 17);
        break;
    default:
        m_params[i] = v.toString().toUtf8();
    }
}

void PgCursor::run() const
{
    if (m_result)
        return;
    auto &self = const_cast<PgCursor &>(*this);
    if ((m_result = m_engine.beforeRequest(m_sql))) {
        m_row = -1;
        return;
    }
    // Prepared by the request that first runs it, which reports a refusal.
    if (!m_name.isEmpty() && !m_engine.isPrepared(m_name))
        m_engine.holdPrepare(m_name, m_sql);
    // Parameters never bound are Null, as in the file's engine.
    m_result = m_engine.run(m_sql, self.m_params, self.m_nulls, m_name);
    m_row = -1;
    if (m_returnsId) {
        const int n = PQntuples(m_result);
        if (n > 0)
            m_engine.m_lastInsertId = std::atoll(PQgetvalue(m_result, n - 1, 0));
    }
}

bool PgCursor::step()
{
    run();
    if (PQresultStatus(m_result) != PGRES_TUPLES_OK || m_returnsId)
        return false;
    ++m_row;
    return m_row < PQntuples(m_result);
}

void PgCursor::reset()
{
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
}

void PgCursor::clearBindings()
{
    m_params.clear();
    m_nulls.clear();
}

int PgCursor::columnCount() const
{
    run();
    return PQnfields(m_result);
}

QString PgCursor::columnName(int column) const
{
    run();
    return m_engine.spelling(QString::fromUtf8(PQfname(m_result, column)));
}

QString PgCursor::originTable(int column) const
{
    run();
    return m_engine.originTable(PQftable(m_result, column));
}

QString PgCursor::originColumn(int column) const
{
    run();
    return m_engine.originColumn(PQftable(m_result, column), PQftablecol(m_result, column));
}

bool PgCursor::isNull(int column) const
{
    return PQgetisnull(m_result, m_row, column);
}

qint64 PgCursor::integer(int column) const
{
    const char *v = PQgetvalue(m_result, m_row, column);
    if (PQftype(m_result, column) == kBool)
        return *v == 't' ? 1 : 0;
    return std::atoll(v);
}

QString PgCursor::text(int column) const
{
    if (PQftype(m_result, column) == kBool)
        return QString::number(integer(column));
    return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

QVariant PgCursor::value(int column) const
{
    if (PQgetisnull(m_result, m_row, column))
        return {};
    const Oid type = PQftype(m_result, column);
    if (isInteger(type) || type == kBool)
        return QVariant(qlonglong(integer(column)));
    if (isReal(type))
        return QVariant(std::strtod(PQgetvalue(m_result, m_row, column), nullptr));
    if (type == kBytea) {
        size_t length = 0;
        unsigned char *bytes
            = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(m_result, m_row, column)), &length);
        const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    return QVariant(text(column));
}

void PgCursor::appendRow(PackedRows &rows) const
{
    thread_local std::vector<PackedRows::Cell> cells;
    const int n = rows.columns();
    cells.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        PackedRows::Cell &c = cells[std::size_t(i)];
        const Oid type = PQftype(m_result, i);
        if (PQgetisnull(m_result, m_row, i)) {
            c.type = PackedRows::Null;
        } else if (isInteger(type) || type == kBool) {
            c.type = PackedRows::Integer;
            c.integer = integer(i);
        } else if (isReal(type)) {
            c.type = PackedRows::Real;
            c.real = std::strtod(PQgetvalue(m_result, m_row, i), nullptr);
        } else {
            c.type = PackedRows::Text;
            c.text = PQgetvalue(m_result, m_row, i);
            c.length = PQgetlength(m_result, m_row, i);
        }
    }
    rows.append(cells.data());
}

qint64 PgEngine::keepIdsPast(const QString &table, const QString &idColumn, qint64 past)
{
    // Names come from the program's own schema, never from the user.
    const QString sequence
        = QStringLiteral("pg_get_serial_sequence('lorvane.%1', '%2')").arg(table.toLower(), idColumn.toLower());
    PGresult *r = run(QStringLiteral("SELECT coalesce(pg_sequence_last_value(%1::regclass), 0), "
                                     "coalesce((SELECT max(%3) FROM lorvane.%2), 0)")
                          .arg(sequence, table, idColumn)
                          .toUtf8(),
                      {}, {});
    qint64 counter = PQntuples(r) ? std::atoll(PQgetvalue(r, 0, 0)) : 0;
    const qint64 largest = PQntuples(r) ? std::atoll(PQgetvalue(r, 0, 1)) : 0;
    PQclear(r);
    if (past > counter) {
        // A sequence is not rolled back with the transaction: a copy moves it
        // only when about to commit.
        PQclear(run(QStringLiteral("SELECT setval(%1, %2)").arg(sequence).arg(past).toUtf8(), {}, {}));
        counter = past;
    }
    return std::max(counter, largest);
}

// -- Pausable transactions
//
// The card editor holds work (a card or a chapter deleted, chapters added)
// until the librarian saves or cancels, which may be minutes away. A server
// transaction open all that time would hold row locks other workstations
// wait for. So while the program waits for the user, the transaction is
// rolled back on the server and kept here as its journal: each write with
// its parameters and what it did. When the transaction is next used, it is
// begun again and the journal replayed; a write that no longer does what it
// did (another workstation changed its rows meanwhile) ends the work as
// lost, never half applied. Rows the journal added get their ids again, so
// that what the program holds of them stays true.

namespace {

QByteArray savepointName(const QByteArray &sql, const char *verb)
{
    return sql.mid(qsizetype(qstrlen(verb))).trimmed();
}

}  // namespace

bool PgEngine::beginPausable()
{
    m_pausable = true;
    m_paused = true;  // nothing is sent until a statement needs the transaction
    m_committing = false;
    m_journal.clear();
    return true;
}

void PgEngine::endPausable()
{
    m_pausable = false;
    m_paused = false;
    m_committing = false;
    m_journal.clear();
}

void PgEngine::pause()
{
    if (!m_pausable || m_paused || !m_lostReason.isEmpty() || !conn)
        return;
    m_paused = true;
    const auto unsent = std::remove_if(m_held.begin(), m_held.end(), [](const Pipelined &p) { return p.fromJournal; });
    if (unsent != m_held.end()) {
        m_held.erase(unsent, m_held.end());
        return;  // made again, but never sent: the server holds nothing
    }
    if (PQstatus(conn) != CONNECTION_OK)
        return;  // the server has let go already; the journal is replayed on the new connection
    PGresult *r = PQexec(conn, "ROLLBACK");
    ++requests;
    PQclear(r);
    m_inTransaction = PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE;
}

bool PgEngine::needsTransaction(const QByteArray &sql) const
{
    const bool heldWork = std::any_of(m_held.begin(), m_held.end(), [](const Pipelined &p) { return !p.prepare; });
    if (sql == "ROLLBACK")
        return false;
    if (sql == "COMMIT")
        return !m_journal.empty() || heldWork;
    if (!m_journal.empty() || heldWork)
        return true;
    // A read before any write sees what every workstation sees; the lock
    // of serialize() must be taken inside the transaction it guards.
    return !sql.startsWith("SELECT") || sql.contains("pg_advisory_xact_lock");
}

void PgEngine::journal(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls,
                       const PGresult *result)
{
    using Kind = JournalEntry::Kind;
    const auto lastSavepoint = [this](const QByteArray &name) {
        for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it)
            if (it->kind == Kind::Savepoint && it->sql == "SAVEPOINT " + name)
                return std::prev(it.base());
        return m_journal.end();
    };
    if (sql.startsWith("SAVEPOINT ")) {
        m_journal.push_back({Kind::Savepoint, sql, {}, {}, 0, {}, false});
        return;
    }
    if (sql.startsWith("RELEASE ")) {
        // The step's writes stay; its savepoint, and any taken after it, go.
        const auto at = lastSavepoint(savepointName(sql, "RELEASE "));
        for (auto it = at; it != m_journal.end();)
            it = it->kind == Kind::Savepoint ? m_journal.erase(it) : std::next(it);
        return;
    }
    if (sql.startsWith("ROLLBACK TO ")) {
        const auto at = lastSavepoint(savepointName(sql, "ROLLBACK TO "));
        if (at != m_journal.end())
            m_journal.erase(std::next(at), m_journal.end());
        return;
    }
    if (sql.contains("pg_advisory_xact_lock")) {
        m_journal.push_back({Kind::Lock, sql, params, nulls, 0, {}, false});
        return;
    }
    const QByteArray status(PQcmdStatus(const_cast<PGresult *>(result)));
    if (!status.startsWith("INSERT") && !status.startsWith("UPDATE") && !status.startsWith("DELETE"))
        return;
    JournalEntry entry{Kind::Write, sql,  params, nulls, std::atoi(PQcmdTuples(const_cast<PGresult *>(result))),
                       {},          false};
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = insert.match(QString::fromUtf8(sql));
    if (m.hasMatch() && sql.contains(" RETURNING ") && PQntuples(result) == 1 && PQnfields(result) == 1) {
        entry.rows.emplace_back(spelling(m.captured(1).toLower()),
                                std::atoll(PQgetvalue(const_cast<PGresult *>(result), 0, 0)));
        entry.added = true;
    }
    m_journal.push_back(std::move(entry));
}

void PgEngine::noteWrittenRow(const QString &table, qint64 id)
{
    if (m_pausable && !m_journal.empty() && m_journal.back().kind == JournalEntry::Kind::Write)
        m_journal.back().rows.emplace_back(table, id);
}

bool PgEngine::wroteRow(const QString &table, qint64 id) const
{
    if (!m_pausable)
        return false;
    for (const JournalEntry &e : m_journal)
        for (const auto &[t, i] : e.rows)
            if (i == id && t.compare(table, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void PgEngine::resume()
{
    // The transaction begun again and its journal replayed go first with
    // the next request, and are checked when their answers come back.
    std::vector<Pipelined> again;
    again.push_back({"BEGIN", {}, {}, {}, true});
    for (std::size_t i = 0; i < m_journal.size(); ++i) {
        const JournalEntry &e = m_journal[i];
        Pipelined p{e.sql, e.params, e.nulls, {}, e.kind == JournalEntry::Kind::Savepoint};
        if (e.added) {
            // The row comes back under the id the program was given.
            p.sql = PgInsertWithId(p.sql, tableInfo(e.rows.front().first).idColumn, int(p.params.size()) + 1);
            p.params.push_back(QByteArray::number(e.rows.front().second));
            p.nulls.push_back(false);
        }
        p.replayOf = int(i);
        again.push_back(std::move(p));
    }
    for (Pipelined &p : again)
        p.fromJournal = true;
    m_held.insert(m_held.begin(), std::make_move_iterator(again.begin()), std::make_move_iterator(again.end()));
    m_paused = false;
    ++unseenChanges;  // other workstations may have committed while paused
}

QString PgEngine::replayDisagreement(const Pipelined &p, const PGresult *result) const
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return QStringLiteral(
                   "Le modifiche in corso non si possono più applicare al catalogo (%1): "
                   "non sono state salvate")
            .arg(serverMessage(result, conn));
    if (p.replayOf < 0)
        return {};
    const JournalEntry &e = m_journal[std::size_t(p.replayOf)];
    const PGresult *r = result;
    const bool same
        = e.kind != JournalEntry::Kind::Write || std::atoi(PQcmdTuples(const_cast<PGresult *>(r))) == e.changes;
    const bool sameId = !e.added || (PQntuples(r) == 1 && std::atoll(PQgetvalue(r, 0, 0)) == e.rows.front().second);
    if (same && sameId)
        return {};
    return QStringLiteral(
        "Un'altra postazione ha modificato nel frattempo le stesse schede: "
        "le modifiche in corso non sono state salvate");
}

void PgEngine::abandon(const QString &reason)
{
    if (conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE) {
        PQclear(PQexec(conn, "ROLLBACK"));
        ++requests;
    }
    dropHeldWork();
    m_inTransaction = false;
    m_journal.clear();
    m_paused = true;
    m_lostReason = reason;
    ++unseenChanges;
    throw PendingWorkLostError(reason);
}
