#include "store/sqlite/SqliteEngine.h"

#include "store/BusyWaitObserver.h"
#include "store/PackedRows.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/sqlite/Statement.h"

#include <QThread>
#include <algorithm>
#include <cstring>
#include <iterator>

void SqliteEngine::installBusyHandler()
{
    sqlite3_busy_handler(db, &SqliteEngine::busy, this);
}

void SqliteEngine::refuseInsideWait() const
{
    if (m_insideHandler)
        throw CatalogueBusyError(QStringLiteral("il catalogo è in attesa di un altro programma"));
}

int SqliteEngine::busy(void *engine, int count)
{
    auto &self = *static_cast<SqliteEngine *>(engine);
    if (count == 0)
        self.m_clock.start();
    const qint64 remaining = self.busyTimeout - self.m_clock.elapsed();
    if (remaining <= 0) {
        self.endWait();
        return 0;  // the engine reports the file as busy
    }
    // Short sleeps at first, for a lock held only a moment; never longer than
    // a twentieth of a second, so that the window is repainted smoothly.
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50};
    const int delay = count < int(std::size(delays)) ? delays[count] : 50;
    self.m_insideHandler = true;
    // Nothing may be thrown through the engine.
    try {
        if (self.busyObserver) {
            if (!self.m_waiting)
                self.busyObserver->waitStarted();
            else
                self.busyObserver->stillWaiting();
        }
    } catch (...) {
    }
    self.m_waiting = true;
    QThread::msleep(std::min<qint64>(delay, remaining));
    self.m_insideHandler = false;
    return 1;
}

void SqliteEngine::endWait()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    if (busyObserver) {
        try {
            busyObserver->waitEnded();
        } catch (...) {
        }
    }
}

// Asking the engine for its data version takes and drops the file's locks,
// which costs more than reading a row. Every commit rewrites the header of
// the write-ahead log's index, which the engine keeps in shared memory: while
// that header stays as it was, nothing was committed and the engine need not
// be asked. Without that memory (a catalogue not in WAL mode) it always is.
bool SqliteEngine::logHeaderMoved()
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return true;
    volatile void *region = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region)
        return true;
    unsigned char header[LogHeaderSize];
    const auto *from = static_cast<const volatile unsigned char *>(region);
    std::copy(from, from + LogHeaderSize, header);
    const bool moved = !m_logHeaderSeen || std::memcmp(header, m_logHeader, LogHeaderSize) != 0;
    std::memcpy(m_logHeader, header, LogHeaderSize);
    m_logHeaderSeen = true;
    return moved;
}

void SqliteEngine::noticeOtherCommits()
{
    if (!db || (m_dataVersion >= 0 && !logHeaderMoved()))
        return;
    if (!m_dataVersionStmt)
        m_dataVersionStmt = std::make_shared<Statement>(*this, QStringLiteral("PRAGMA data_version"));
    Statement &s = *m_dataVersionStmt;
    s.reset();
    const qint64 version = s.step() ? sqlite3_column_int64(s.get(), 0) : m_dataVersion;
    s.reset();
    if (m_dataVersion >= 0 && version != m_dataVersion)
        ++unseenChanges;
    m_dataVersion = version;
}

SqliteEngine::SqliteEngine() = default;

SqliteEngine::~SqliteEngine()
{
    close();
}

void SqliteEngine::close()
{
    statements.clear();
    forgetDataVersion();
    if (db && sqlite3_close(db) != SQLITE_OK) {
        // A recordset still holds a statement: the engine closes the file as
        // soon as it lets go (and drops the collation with it).
        sqlite3_close_v2(db);
    }
    db = nullptr;
    collation = nullptr;
    afterEngineCall();
}

std::unique_ptr<EngineCursor> SqliteEngine::prepare(const QString &sql)
{
    return std::make_unique<SqliteCursor>(*this, sql);
}

EngineCursor &SqliteEngine::cached(const QString &sql)
{
    if (!db)
        throw StoreError(QStringLiteral("catalogo non aperto"));
    auto it = statements.find(sql);
    if (it == statements.end()) {
        if (statements.size() > 200)
            statements.clear();
        it = statements.insert(sql, std::make_shared<SqliteCursor>(*this, sql));
    }
    SqliteCursor &s = **it;
    s.reset();
    s.clearBindings();
    return s;
}

int SqliteEngine::changes() const
{
    return db ? sqlite3_changes(db) : 0;
}

qint64 SqliteEngine::totalChanges() const
{
    return db ? qint64(sqlite3_total_changes64(db)) : 0;
}

qint64 SqliteEngine::lastInsertId()
{
    return db ? qint64(sqlite3_last_insert_rowid(db)) : 0;
}

bool SqliteEngine::outsideTransaction() const
{
    return !db || sqlite3_get_autocommit(db);
}

qint64 SqliteEngine::reserveId(const QString &table, const QString &)
{
    qint64 next = 1;
    {
        Statement s(*this, QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
        if (s.step())
            next = std::max<qint64>(next, sqlite3_column_int64(s.get(), 0) + 1);
    }
    bool sequenceTable = false;
    {
        Statement seq(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE name='sqlite_sequence'"));
        sequenceTable = seq.step();
    }
    if (sequenceTable) {
        Statement s(*this, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?1 COLLATE NOCASE"));
        s.bind(1, table);
        if (s.step())
            next = std::max<qint64>(next, sqlite3_column_int64(s.get(), 0) + 1);
    }
    if (next > MaxRecordId)
        throw StoreError(IdLimitMessage(table));
    // Taken at once, so that no other insert meanwhile (another recordset, a
    // statement) can be given it.
    if (sequenceTable) {
        Statement update(*this, QStringLiteral("UPDATE sqlite_sequence SET seq=?1 WHERE name=?2 COLLATE NOCASE"));
        update.bind(1, next);
        update.bind(2, table);
        update.step();
        if (sqlite3_changes(db) == 0) {
            Statement insert(*this, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?2, ?1)"));
            insert.bind(1, next);
            insert.bind(2, table);
            insert.step();
        }
        ++unseenChanges;
    }
    return next;
}

namespace {

QVariant parseDefault(const QVariant &dflt)
{
    if (dflt.isNull())
        return {};
    const QString s = dflt.toString().trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')))
        return s.mid(1, s.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (ok)
        return n;
    return {};
}

}  // namespace

EngineTableInfo SqliteEngine::tableInfo(const QString &table)
{
    EngineTableInfo info;
    Statement s(*this, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (s.step()) {
        info.defaults.insert(s.text(1).toLower(), parseDefault(s.value(4)));
        if (sqlite3_column_int(s.get(), 5) == 1
            && s.text(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            info.idColumn = s.text(1);
    }
    return info;
}

QString SqliteEngine::createTableStatement(const SchemaTable &t, bool temporary) const
{
    return CreateTableStatement(t, temporary);
}

void SqliteCursor::appendRow(PackedRows &rows) const
{
    thread_local std::vector<PackedRows::Cell> cells;
    const int n = rows.columns();
    cells.resize(std::size_t(n));
    sqlite3_stmt *st = m_statement.get();
    for (int i = 0; i < n; ++i) {
        // One look-up of the cell, then the value's own accessors: each
        // sqlite3_column_* call would look the cell up again.
        sqlite3_value *value = sqlite3_column_value(st, i);
        PackedRows::Cell &c = cells[std::size_t(i)];
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            c.type = PackedRows::Integer;
            c.integer = sqlite3_value_int64(value);
            break;
        case SQLITE_FLOAT:
            c.type = PackedRows::Real;
            c.real = sqlite3_value_double(value);
            break;
        case SQLITE_NULL:
            c.type = PackedRows::Null;
            break;
        default:
            c.type = PackedRows::Text;
            c.text = reinterpret_cast<const char *>(sqlite3_value_text(value));
            c.length = sqlite3_value_bytes(value);
        }
    }
    rows.append(cells.data());
}

sqlite3 *SqliteHandle(const CatalogueConnection &connection)
{
    auto *engine = dynamic_cast<SqliteEngine *>(&connection.engine());
    if (!engine)
        throw StoreError(QStringLiteral("il catalogo non è un file"));
    return engine->db;
}

qint64 SqliteEngine::keepIdsPast(const QString &table, const QString &idColumn, qint64 past)
{
    // Names come from the program's own schema, never from the user.
    qint64 largest = 0;
    {
        Statement s(*this, QStringLiteral("SELECT max(%2) FROM %1").arg(table, idColumn));
        if (s.step())
            largest = sqlite3_column_int64(s.get(), 0);
    }
    qint64 counter = 0;
    {
        Statement s(*this, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?1 COLLATE NOCASE"));
        s.bind(1, table);
        if (s.step())
            counter = sqlite3_column_int64(s.get(), 0);
    }
    if (past > counter) {
        // One row per table, whatever spelling of its name the engine wrote.
        Statement drop(*this, QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?1 COLLATE NOCASE"));
        drop.bind(1, table);
        drop.step();
        Statement insert(*this, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
        insert.bind(1, table);
        insert.bind(2, past);
        insert.step();
        ++unseenChanges;
        counter = past;
    }
    return std::max(counter, largest);
}
