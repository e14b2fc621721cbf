#pragma once

#include "store/StoreEngine.h"

#include <libpq-fe.h>
#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

class PgCursor;

// A catalogue held by a PostgreSQL server, through libpq. The catalogue's
// tables live in their own schema, "lorvane"; the connection's search path
// puts it before the system catalog, so that the schema's own LIKE operator
// (case ignored, accents kept, as in the file) is the one statements meet.
class PgEngine final : public StoreEngine {
public:
    PgEngine();
    ~PgEngine() override;

    PGconn *conn = nullptr;
    // Every request sent to the server and answered: a remote catalogue pays
    // a network round trip for each.
    qint64 requests = 0;
    qint64 roundTrips() const override { return requests; }

    bool isOpen() const override { return conn != nullptr; }
    void close() override;
    std::unique_ptr<EngineCursor> prepare(const QString &sql) override;
    EngineCursor &cached(const QString &sql) override;
    int changes() const override { return m_changes; }
    qint64 totalChanges() const override { return m_totalChanges; }
    qint64 lastInsertId() override;
    qint64 reserveId(const QString &table, const QString &idColumn) override;
    qint64 keepIdsPast(const QString &table, const QString &idColumn, qint64 past = 0) override;
    EngineTableInfo tableInfo(const QString &table) override;
    QString rowKeyColumn() const override { return {}; }
    // The transaction that last wrote the row: another workstation's save moves it.
    QString rowVersion() const override { return QStringLiteral("xmin::text"); }
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    bool savepointOpensTransaction() const override { return false; }
    bool outsideTransaction() const override;
    QString createTableStatement(const SchemaTable &t, bool temporary) const override;
    // Reads, without asking the server, the notices of commits by other
    // workstations that have arrived.
    void noticeOtherCommits() override;
    void serialize(const QString &key) override;
    bool beginPausable() override;
    void pause() override;
    bool wroteRow(const QString &table, qint64 id) const override;
    void noteWrittenRow(const QString &table, qint64 id) override;
    bool holdControl(const QString &sql) override;
    bool holdWrite(const BoundStatement &statement) override;
    bool executeTogether(const std::vector<BoundStatement> &statements) override;
    void readAhead(const BoundStatement &statement) override;
    // A kept statement prepared with the next request (the one that runs it).
    void holdPrepare(const QByteArray &name, const QByteArray &sql);
    // Whether the statement of that name is prepared on the present connection.
    bool isPrepared(const QByteArray &name) const { return m_prepared.value(name) == m_connectionNumber; }

    // Runs one statement with text parameters (already in the server's
    // form, $1 ...) and returns its result, or throws the server's refusal.
    PGresult *run(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls,
                  const QByteArray &preparedName = {});
    // The connection made ready for the statement (connected again, the
    // paused transaction made again); the answer itself when the statement
    // needs no request (the end of a transaction that wrote nothing).
    PGresult *beforeRequest(const QByteArray &sql);
    // A statement without parameters and without rows, outside any cursor.
    void command(const QString &sql);
    // The definition of a text column's sort key: the text itself under the
    // Italian collation, kept by the server.
    QString keyColumnDefinition(const QString &column) const;
    // Learns the catalogue's tables and columns: their spelling, defaults and ids.
    void readCatalogueLayout();

    // The program's own spelling of a column or table name the server gives
    // in lower case; other names as they are.
    QString spelling(const QString &name) const { return m_spelling.value(name, name); }
    QString originTable(unsigned tableOid) const { return m_tableNames.value(tableOid); }
    QString originColumn(unsigned tableOid, int column) const { return m_columnNames.value({tableOid, column}); }

    void noteCommand(PGresult *result);
    // A connection the server dropped (a restart, a network cut) is opened
    // again before the next request; what the old one held (its transaction,
    // its prepared statements) is gone with it.
    void ensureConnected();
    int connectionNumber() const { return m_connectionNumber; }

private:
    [[noreturn]] void refuse(PGresult *result);

    // One write (or savepoint, or lock) of a pausable transaction, as sent,
    // with what it did: made again when the transaction is.
    struct JournalEntry {
        enum class Kind { Write, Savepoint, Lock };
        Kind kind = Kind::Write;
        QByteArray sql;
        std::vector<QByteArray> params;
        std::vector<bool> nulls;
        int changes = 0;
        // The rows it wrote that the transaction knows by id (the row an
        // INSERT added is added again under the same id).
        std::vector<std::pair<QString, qint64>> rows;
        bool added = false;  // rows.front() is the row it added
    };
    // Whether the statement needs the pausable transaction on the server
    // (made again if paused); a read with nothing written yet does not.
    bool needsTransaction(const QByteArray &sql) const;
    void resume();
    void journal(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls,
                 const PGresult *result);
    void endPausable();
    [[noreturn]] void abandon(const QString &reason);

    bool m_pausable = false;  // the open transaction is one that may pause
    bool m_paused = false;    // ... and holds no transaction on the server now
    bool m_settingUp = false;
    bool m_committing = false;
    std::vector<JournalEntry> m_journal;
    // The work of the open transaction is gone (the connection dropped, or it
    // could not be made again): nothing but a rollback may run until the
    // program has heard so, or a COMMIT would report success. Empty otherwise.
    QString m_lostReason;

    qint64 m_lastInsertId = -1;  // given back by the last INSERT, -1 when it gave none

    // A statement in the server's form with its values as text, waiting to
    // travel with the next request (PgPipeline.cpp).
    struct Pipelined {
        QByteArray sql;
        std::vector<QByteArray> params;
        std::vector<bool> nulls;
        QByteArray preparedName;
        bool control = false;  // BEGIN, SAVEPOINT, RELEASE
        bool prepare = false;  // preparing the statement under preparedName
        // The paused transaction made again: its BEGIN, its journal's entries
        // (replayOf: the entry, -1 for the BEGIN).
        bool fromJournal = false;
        int replayOf = -1;
    };
    // Why a statement of the transaction made again did not do what it did
    // before; empty when it did.
    QString replayDisagreement(const Pipelined &p, const PGresult *result) const;
    // Journals, or ends, the pausable transaction after a statement's answer
    // (nullptr: refused).
    void afterAnswer(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls,
                     const PGresult *result);
    // Statements waiting for the next request that belong to the transaction
    // (all but the preparations) are dropped, with the queries read ahead.
    void dropHeldWork();
    bool m_retrying = false;  // sending again on a new connection
    Pipelined pipelined(const BoundStatement &statement);
    // The same, run under the name of a kept statement (prepared with it if need be).
    Pipelined keptPipelined(const BoundStatement &statement);
    // Answers a query read ahead, once; any other statement that may write
    // forgets every answer kept. nullptr when the server must be asked.
    PGresult *takeAnswer(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls);
    // The statement with what waits before it and the queries to read after
    // it, in one request.
    PGresult *runWithHeld(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls,
                          const QByteArray &preparedName);
    std::vector<PGresult *> sendTogether(const std::vector<Pipelined> &statements);
    bool transactionHeld() const;
    // Only BEGIN and savepoints are held since a BEGIN not yet sent.
    bool transactionNeverLeft() const;
    void forgetHeld();

    std::vector<Pipelined> m_held;       // sent before the next request
    std::vector<Pipelined> m_readAhead;  // sent after it
    QHash<QByteArray, PGresult *> m_answers;
    QHash<QByteArray, int> m_prepared;  // name -> the connection it was prepared on
    void notePrepared(const std::vector<Pipelined> &statements, const std::vector<PGresult *> &results);

    int m_connectionNumber = 1;
    bool m_inTransaction = false;  // the server's own state after the last request
    int m_changes = 0;
    qint64 m_totalChanges = 0;
    int m_nextPrepared = 0;
    QHash<QString, std::shared_ptr<PgCursor>> m_statements;
    QHash<QString, QString> m_spelling;
    QHash<unsigned, QString> m_tableNames;
    QHash<QPair<unsigned, int>, QString> m_columnNames;
    QHash<QString, EngineTableInfo> m_tables;  // by lower-case name

    friend class PgCursor;
};

// The statement in the server's own form: ?1, ?2 ... and bare ? become $1, $2 ...
// outside quoted text and names.
QByteArray PgStatementText(const QString &sql);

// An INSERT (in the server's form) made to give its row the id in parameter
// $mark: the id column added to its columns, or to DEFAULT VALUES. A form it
// does not know comes back as it is.
QByteArray PgInsertWithId(const QByteArray &sql, const QString &idColumn, int mark);
