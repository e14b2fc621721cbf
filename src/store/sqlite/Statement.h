/*
 * Wraps SQLite prepared statements for the store: ThrowEngineError turns an engine result code
 * into the store's exceptions, Statement owns one sqlite3_stmt that it prepares, steps, binds and
 * reads, and SqliteCursor forwards the engine-neutral cursor calls to a Statement it owns. Each
 * prepare and step is bracketed by the engine's refuseInsideWait and afterEngineCall. A Statement
 * must be prepared before step, bind or the column readers run, since they use the engine pointer
 * and handle set there. A moved-from Statement holds no handle, and finalizing a null handle does
 * nothing.
 */
#pragma once

#include "store/StoreEngine.h"
#include "store/StoreError.h"
#include "store/sqlite/SqliteEngine.h"

#include <sqlite3.h>
#include <QString>
#include <QVariant>

// The engine's refusal as the store reports it: a file held by another program
// becomes CatalogueBusyError, so that callers can offer to try again.
[[noreturn]] inline void ThrowEngineError(const QString &reason, int rc)
{
    // Extended result codes keep the primary code in the low eight bits, so an extended busy or
    // locked code is also reported as busy: SQLITE_BUSY_SNAPSHOT (0x205) masks to 0x05,
    // SQLITE_BUSY.
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw CatalogueBusyError(reason);
    throw StoreError(reason);
}

// A prepared statement, finalized when it goes out of scope. Internal to the store.
class Statement {
public:
    Statement() = default;
    Statement(SqliteEngine &engine, const QString &sql) { prepare(engine, sql); }
    // Finalizing a null handle is a no-op, so a default-constructed or moved-from Statement is
    // destroyed without effect.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // The source gives up its handle, so only this object will finalize it.
    Statement(Statement &&o) noexcept : m_engine(o.m_engine), m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
    Statement &operator=(Statement &&o) noexcept
    {
        // Without the self check, moving into itself would finalize the handle and then keep the
        // freed pointer.
        if (this != &o) {
            sqlite3_finalize(m_stmt);
            m_engine = o.m_engine;
            m_stmt = o.m_stmt;
            o.m_stmt = nullptr;
        }
        return *this;
    }

    void prepare(SqliteEngine &engine, const QString &sql)
    {
        // The old handle is dropped and nulled before anything can throw, so the destructor never
        // finalizes a handle twice.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_engine = &engine;
        engine.refuseInsideWait();
        const QByteArray utf8 = sql.toUtf8();
        const char *tail = nullptr;
        // tail is set to the first byte after the first statement; the loop below checks that only
        // blanks and semicolons follow.
        const int rc = sqlite3_prepare_v2(engine.db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
        engine.afterEngineCall();
        if (rc != SQLITE_OK)
            ThrowEngineError(engine.errorMessage(), rc);
        // A second statement after the first would be silently dropped.
        while (tail && *tail && (*tail == ' ' || *tail == ';' || *tail == '\n' || *tail == '\r' || *tail == '\t'))
            ++tail;
        // Any other remaining text counts as a second statement and is refused: "SELECT 1; SELECT
        // 2" stops at the second S, and so does a trailing comment.
        if (tail && *tail)
            throw StoreError(QStringLiteral("una sola istruzione alla volta"));
        // Text holding only blanks or comments prepares with SQLITE_OK but a null handle.
        if (!m_stmt)
            throw StoreError(QStringLiteral("istruzione vuota"));
    }

    // True while a row is available.
    bool step()
    {
        m_engine->refuseInsideWait();
        const int rc = sqlite3_step(m_stmt);
        m_engine->afterEngineCall();
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The message is read before sqlite3_reset, which could replace the connection's error
        // state.
        const QString msg = m_engine->errorMessage();
        // The reset leaves the statement ready to run again after the exception.
        sqlite3_reset(m_stmt);
        ThrowEngineError(msg, rc);
    }
    // sqlite3_reset keeps the bound values; only SqliteCursor::clearBindings clears them.
    void reset() { sqlite3_reset(m_stmt); }

    void bind(int index, const QVariant &v)
    {
        int rc = SQLITE_OK;
        // An invalid QVariant and a typed null both bind as SQL NULL.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (v.typeId()) {
            // The listed integral types and bool bind as 64-bit integers (true as 1). Any type not
            // listed, such as ULongLong or QDateTime, binds as its toString text.
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
                break;
            default: {
                const QByteArray t = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once. That copy is needed
                // because t is destroyed at the end of this block.
                rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        // A bind failure, such as an index out of range, always throws a plain StoreError, never
        // CatalogueBusyError.
        if (rc != SQLITE_OK)
            throw StoreError(m_engine->errorMessage());
    }

    int columnCount() const { return sqlite3_column_count(m_stmt); }
    QString text(int col) const
    {
        // The text is fetched before the byte count so that the count is for the UTF-8 form. A
        // NULL column gives a null pointer and 0 bytes, which becomes an empty string.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
    }
    QVariant value(int col) const
    {
        // The storage type of the current row's value picks the QVariant type; a blob falls to the
        // default branch and is read as UTF-8 text.
        switch (sqlite3_column_type(m_stmt, col)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, col));
        case SQLITE_NULL:
            return QVariant();
        default:
            return QVariant(text(col));
        }
    }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    SqliteEngine *m_engine = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// A Statement as the engine-neutral store sees it.
class SqliteCursor final : public EngineCursor {
public:
    // The SQL is prepared at once, so a malformed or multi-statement query throws from the
    // constructor.
    SqliteCursor(SqliteEngine &engine, const QString &sql) : m_statement(engine, sql) {}

    void bind(int index, const QVariant &value) override { m_statement.bind(index, value); }
    bool step() override { return m_statement.step(); }
    void reset() override { m_statement.reset(); }
    // Sets every parameter back to NULL, which reset alone does not do.
    void clearBindings() override { sqlite3_clear_bindings(m_statement.get()); }
    int columnCount() const override { return m_statement.columnCount(); }
    QString columnName(int column) const override
    {
        return QString::fromUtf8(sqlite3_column_name(m_statement.get(), column));
    }
    QString originTable(int column) const override
    {
        // Both origin lookups are null for expression columns, or when SQLite lacks column
        // metadata; either case becomes an empty QString.
        const char *t = sqlite3_column_table_name(m_statement.get(), column);
        return t ? QString::fromUtf8(t) : QString();
    }
    QString originColumn(int column) const override
    {
        const char *c = sqlite3_column_origin_name(m_statement.get(), column);
        return c ? QString::fromUtf8(c) : QString();
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL; }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement.get(), column); }
    QString text(int column) const override { return m_statement.text(column); }
    QVariant value(int column) const override { return m_statement.value(column); }
    void appendRow(PackedRows &rows) const override;

    Statement &statement() { return m_statement; }

private:
    Statement m_statement;
};
