#pragma once

#include "store/BoundStatement.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class PackedRows;
struct SchemaTable;

// One statement of an engine, stepped forward row by row. Values are bound
// to ?1, ?2 ... whatever the engine's own marks. Internal to the store.
class EngineCursor {
public:
    virtual ~EngineCursor() = default;

    // index from 1; an invalid or null QVariant binds Null.
    virtual void bind(int index, const QVariant &value) = 0;
    // True while a row is available.
    virtual bool step() = 0;
    // Back before the first row, keeping the bindings.
    virtual void reset() = 0;
    virtual void clearBindings() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The table and column a result column reads, empty for an expression.
    virtual QString originTable(int column) const = 0;
    virtual QString originColumn(int column) const = 0;

    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual QString text(int column) const = 0;
    // Integers as qlonglong, reals as double, text as QString, Null as an invalid QVariant.
    virtual QVariant value(int column) const = 0;
    // Adds the current row to rows, as compactly as the engine allows.
    virtual void appendRow(PackedRows &rows) const = 0;
};

// What a table says of itself: its autonumber id and the defaults of its columns.
struct EngineTableInfo {
    QString idColumn;                   // empty when the table has none
    QHash<QString, QVariant> defaults;  // lower-case column name -> default value
};

// The engine behind a CatalogueConnection: the embedded file or a server.
// The connection speaks to it only through these calls; each engine's own
// files know the rest.
class StoreEngine {
public:
    virtual ~StoreEngine() = default;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    virtual std::unique_ptr<EngineCursor> prepare(const QString &sql) = 0;
    // A statement kept for the life of the connection (it is run again and
    // again), reset and with its bindings cleared.
    virtual EngineCursor &cached(const QString &sql) = 0;

    // Rows changed by the last statement, and by every statement so far.
    virtual int changes() const = 0;
    virtual qint64 totalChanges() const = 0;
    // The autonumber id given to the last row added.
    virtual qint64 lastInsertId() = 0;
    // An id of table's autonumber taken for a row about to be added, never
    // given to another row.
    virtual qint64 reserveId(const QString &table, const QString &idColumn) = 0;
    // The last id table's autonumber has given (never less than the table's
    // largest id). With past above it, the counter first moves on to past, so
    // that no later row is given an id up to past: a copy keeps its source's
    // ids, and the ids its source gave to rows since deleted.
    virtual qint64 keepIdsPast(const QString &table, const QString &idColumn, qint64 past = 0) = 0;
    virtual EngineTableInfo tableInfo(const QString &table) = 0;
    // The column that keys a row of a table without an autonumber id, empty
    // when the engine has none (such a table is then read, not updated).
    virtual QString rowKeyColumn() const = 0;
    // An expression that changes whenever a row is written, by anyone (read
    // as text beside the row); empty when the engine has no other writers.
    virtual QString rowVersion() const { return {}; }

    // How the connection begins a transaction that can write at once.
    virtual QString beginStatement() const = 0;
    // Whether a savepoint taken outside a transaction begins one (and
    // releasing it commits); otherwise the connection begins it itself.
    virtual bool savepointOpensTransaction() const { return true; }
    // A transaction that lasts while the librarian reads and types (the card
    // editor's pending work). An engine whose open transaction would make
    // other workstations wait keeps it in the program instead while the user
    // pauses, and makes it again, with the same writes, when it is next used;
    // false where a transaction is simply begun.
    virtual bool beginPausable() { return false; }
    // The program waits for the user: a pausable transaction lets go of the
    // server until it is next used.
    virtual void pause() {}
    // Whether the open transaction itself wrote the row: its version is then
    // the transaction's own, which changes each time the transaction is made
    // again, and no other workstation can have written the row since (the
    // transaction's first write of it checked the version it found).
    virtual bool wroteRow(const QString &table, qint64 id) const
    {
        (void)table;
        (void)id;
        return false;
    }
    // A row the last statement wrote, told by the recordset that wrote it.
    virtual void noteWrittenRow(const QString &table, qint64 id)
    {
        (void)table;
        (void)id;
    }

    // Whether the engine is outside any transaction (it may have ended one
    // itself, after a refused commit).
    virtual bool outsideTransaction() const = 0;

    // Commits by other connections since the last call are counted as unseen
    // changes, so that what recordsets read ahead is read again, and in
    // otherCommits, which only grows.
    virtual void noticeOtherCommits() {}

    // The text of CREATE TABLE for one of the catalogue's tables.
    virtual QString createTableStatement(const SchemaTable &t, bool temporary) const = 0;

    // Until the transaction ends, no other connection passes the same key:
    // nothing to do where there is one writer at a time.
    virtual void serialize(const QString &key) { (void)key; }

    // Requests sent to a server and answered so far; 0 for a file.
    virtual qint64 roundTrips() const { return 0; }

    // Where every request costs a network round trip, statements whose answer
    // is not needed at once travel with a request the program makes anyway.
    // An engine without round trips (the file) runs each one when asked.
    //
    // BEGIN, SAVEPOINT or RELEASE held back until the next request, which then
    // reports its refusal; COMMIT or ROLLBACK of a transaction none of whose
    // statements has left yet, dropped with them. False when the engine
    // sends it now.
    virtual bool holdControl(const QString &sql)
    {
        (void)sql;
        return false;
    }
    // A write whose outcome only the next request needs (the commit after
    // it), held back like a control; false when the engine runs it now.
    virtual bool holdWrite(const BoundStatement &statement)
    {
        (void)statement;
        return false;
    }
    // Statements run in order as one request; throws the first refusal. False
    // when the engine has no such request: the caller runs them one by one.
    virtual bool executeTogether(const std::vector<BoundStatement> &statements)
    {
        (void)statements;
        return false;
    }
    // A query the program is about to run with exactly this text and these
    // values: sent with the next request, and answered from what came back.
    virtual void readAhead(const BoundStatement &statement) { (void)statement; }

    // Changes the engine's counter does not show (a rollback, a schema change).
    qint64 unseenChanges = 0;
    qint64 otherCommits = 0;
    int busyTimeout = 5000;
    class BusyWaitObserver *busyObserver = nullptr;
};
