#pragma once

#include "store/BoundStatement.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class BusyWaitObserver;
class StoreEngine;

// Program folder + "/lorvane.mdb".
QString DatabasePath(const QString &programFolder);

// The one connection to the catalogue file. Opened at start, closed at exit;
// every model runs its statements on it. Transactions are never nested.
class CatalogueConnection {
public:
    CatalogueConnection();
    ~CatalogueConnection();
    CatalogueConnection(const CatalogueConnection &) = delete;
    CatalogueConnection &operator=(const CatalogueConnection &) = delete;

    // What open does when the file is, or is not, there.
    enum class OpenMode {
        CreateIfMissing,  // the catalogue beside the program: a missing file is created
        ExistingOnly,     // a catalogue the user named: a missing file is refused, never created
        CreateNew,        // "Nuovo catalogo": a file already there is refused, never overwritten
    };

    // Opens the catalogue at path, creating it with the empty schema when the
    // file does not exist and the mode allows it. A file that exists but is not
    // a usable catalogue is refused with CatalogueOpenError and is not written
    // to; so is a catalogue another Lorvane has open (a lock file beside it,
    // path + ".lock").
    void open(const QString &path, OpenMode mode = OpenMode::CreateIfMissing);
    // Opens the catalogue held by a PostgreSQL server, given a libpq
    // connection string ("host=... dbname=..." or a postgresql:// address).
    // An empty database gets the catalogue's schema; a database holding
    // other tables, or a server too old, is refused with CatalogueOpenError
    // and nothing is written. The password comes from the string or libpq's
    // own password file, never from the program's settings.
    // A password the user typed goes in password, kept only for this call.
    void openServer(const QString &connectionString, const QString &password = {});
    // How the connection to a server travels: "TLS (TLSv1.3, cifratura ...)"
    // or "non cifrata"; empty for a file.
    QString transportSecurity() const;
    // Whether the open catalogue is held by a server (shared), not a file.
    bool isShared() const;
    // The card id that chapters and articles of a card not yet stored are
    // linked to until it is: -1 in a file; on a server, a negative number of
    // this workstation's own, so that one librarian's save or clean-up never
    // takes or drops another's pending sub-records.
    qint32 pendingCardId() const { return m_pendingCardId; }
    // Whether this login may change the catalogue: false for a reading-room
    // workstation, whose role the server grants reading only (the server
    // refuses its writes whatever the program does).
    bool canWrite() const { return m_canWrite; }
    void close();
    bool isOpen() const;

    // A consistent copy of the open catalogue at target (a new file), made by
    // the engine while the catalogue stays open and in use, standing alone (no
    // log beside it) and checked whole before this returns. It is written
    // under a hidden name and takes target's name only once checked; on any
    // failure (CatalogueCopyError) nothing is left.
    void copyTo(const QString &target);
    // Puts the catalogue at source (checked with InspectCatalogueFile first) in
    // place of the open one's content, in one transaction: all of it or none.
    // The open file keeps its lock; reopen it to bring it up to this program.
    void replaceWith(const QString &source);
    // The file's path; for a server catalogue, a description of where it is
    // (user@host:port/database), with no password in it.
    QString path() const { return m_path; }

    // CREATE TABLE, private to this connection, of a table of the catalogue's
    // schema (unless it exists): it hides the catalogue's table of that name
    // from this connection's statements.
    void createPrivateTable(const QString &table);
    // Inside a transaction: until it ends, another workstation asking for the
    // same key waits (two librarians creating the same term make it once).
    void serializeOn(const QString &key);
    // The autonumber id given to the last row this connection added.
    qint64 lastInsertId();

    // A statement without rows. Values in params are bound to ?1, ?2 ...
    void execute(const QString &sql, const QVariantList &params = {});
    // Statements without rows run in this order; on a server they go in one
    // request. Throws the first refusal. Run them inside a step (a
    // savepoint) when they must land together or not at all.
    void executeTogether(const std::vector<BoundStatement> &statements);
    // A statement without rows whose refusal only the next statement needs
    // to report (the commit that follows it): a server gets it with that
    // statement. The file runs it at once.
    void executeWithNext(const QString &sql, const QVariantList &params = {});
    // A query about to be run with exactly this text and these values: a
    // server sends it with the next request, so that running it costs no
    // request of its own. Nothing for the file.
    void readAhead(const QString &sql, const QVariantList &params = {});
    // Rows changed by the last execute.
    int changes() const;
    // First column of the first row of a query, invalid when there is no row.
    QVariant queryValue(const QString &sql, const QVariantList &params = {});

    // How long a statement waits for another program to release the file
    // before CatalogueBusyError (a few seconds by default).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const;
    // Told when a statement begins waiting, while it waits and when it stops;
    // nullptr for none. Not owned.
    void setBusyWaitObserver(BusyWaitObserver *observer);

    // How long a transaction lasts.
    enum class TransactionSpan {
        Work,        // the statements of one action: begun, written, ended
        UserPauses,  // the card editor's pending work, until the librarian saves or cancels
    };
    // Takes the write lock at once (BEGIN IMMEDIATE): a transaction that began
    // can always write, and a file held elsewhere is reported before any work.
    // On a server a transaction across the user's pauses holds nothing there
    // while the program waits for the user (see pauseTransaction).
    void BeginTrans(TransactionSpan span = TransactionSpan::Work);
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const { return m_inTransaction; }
    // The program waits for the user (its event loop is about to block; the
    // connection hears it by itself): a transaction begun across the user's
    // pauses lets go of the server, so that no other workstation waits on it,
    // and is made again with the same writes when next used. Where another
    // workstation has meanwhile changed what it wrote, its work ends as lost
    // (PendingWorkLostError) and nothing of it lands.
    void pauseTransaction();

    // A step inside the open transaction that can be undone alone, leaving
    // the transaction's earlier work in place.
    void Savepoint(const QString &name);
    void ReleaseSavepoint(const QString &name);
    void RollbackToSavepoint(const QString &name);

    // Moves on whenever data may have changed on this connection (a row written,
    // a transaction rolled back), so that a recordset knows when values it read
    // ahead are no longer current.
    qint64 generation() const;

    // Commits other workstations made that this one has heard of so far (the
    // notices that have arrived, read without a request); 0 for a file. Only
    // grows: a window compares it with what it last showed.
    qint64 otherWorkstationCommits();

    // Requests sent to the server so far (each a network round trip for a
    // remote catalogue); 0 for a file.
    qint64 roundTrips() const;

    // Inside a transaction, before it adds thousands of cards (an import):
    // the cards added until endBulkInsert get their sort keys and their
    // entries in the text index then, one statement per table, instead of
    // one card at a time. Until then this connection's searches and sorted
    // reads do not find them. rowsKept false: the rows will be rolled back
    // and are given nothing. Nothing for a server, which keeps its own.
    // See BulkInsert.
    void beginBulkInsert();
    void endBulkInsert(bool rowsKept);
    // The engine behind the connection, for the store's own files.
    StoreEngine &engine() const { return *m_engine; }

private:
    class SqliteEngine &file() const;
    void control(const QString &sql);
    void openFile(const QString &path, OpenMode mode);
    void configure();
    void lockAgainstOtherPrograms();
    void closeHandle();
    // readEveryPage: the engine's quick check of the whole file too.
    void checkExistingCatalogue(bool readEveryPage);
    void bringSortKeysUpToDate();
    void keepSortKeysAndIdsInStep();

    std::unique_ptr<StoreEngine> m_engine;
    std::unique_ptr<class QObject> m_pauseWatch;  // hears the event loop about to wait
    QString m_path;
    bool m_inTransaction = false;
    bool m_canWrite = true;
    qint32 m_pendingCardId = -1;
    QString m_savepointOpener;  // the savepoint that began the transaction, on an engine that needs one
    int m_lockFd = -1;
    bool m_createdLockFile = false;
    bool m_sealOnClose = false;                // opened whole: a clean close seals the file
    QHash<QString, qint64> m_bulkInsertAfter;  // card table -> its last id before a bulk insert
};

// Cards added in bulk while it lives (see beginBulkInsert); finish before
// the transaction commits.
class BulkInsert {
public:
    explicit BulkInsert(CatalogueConnection &connection) : m_connection(connection) { m_connection.beginBulkInsert(); }
    ~BulkInsert()
    {
        if (!m_done) {
            try {
                m_connection.endBulkInsert(false);
            } catch (...) {
            }
        }
    }
    void finish()
    {
        m_done = true;
        m_connection.endBulkInsert(true);
    }
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

private:
    CatalogueConnection &m_connection;
    bool m_done = false;
};

// Rolls back unless committed: for work that spans several statements outside
// the card editor's own transaction (a cascade, a clean-up).
class Transaction {
public:
    explicit Transaction(CatalogueConnection &connection) : m_connection(connection) { m_connection.BeginTrans(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_connection.RollbackTrans();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_connection.CommitTrans();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    CatalogueConnection &m_connection;
    bool m_done = false;
};
