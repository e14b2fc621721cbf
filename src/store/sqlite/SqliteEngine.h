#pragma once

#include "store/CatalogueConnection.h"
#include "store/StoreEngine.h"

#include <sqlite3.h>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class BusyWaitObserver;
class Statement;
class TextCollation;

// The embedded file: SQLite's handle and what the store keeps beside it.
// Seen by the store's own files only, and by tests that play a second
// program or a disk that refuses a commit.
class SqliteEngine final : public StoreEngine {
public:
    SqliteEngine();
    ~SqliteEngine() override;

    sqlite3 *db = nullptr;
    const TextCollation *collation = nullptr;  // owned by the engine's connection
    // Statements run again and again (look-ups, link writes) are prepared once.
    QHash<QString, std::shared_ptr<class SqliteCursor>> statements;

    bool isOpen() const override { return db != nullptr; }
    void close() override;
    std::unique_ptr<EngineCursor> prepare(const QString &sql) override;
    EngineCursor &cached(const QString &sql) override;
    int changes() const override;
    qint64 totalChanges() const override;
    qint64 lastInsertId() override;
    qint64 reserveId(const QString &table, const QString &idColumn) override;
    qint64 keepIdsPast(const QString &table, const QString &idColumn, qint64 past = 0) override;
    EngineTableInfo tableInfo(const QString &table) override;
    QString rowKeyColumn() const override { return QStringLiteral("rowid"); }
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool outsideTransaction() const override;
    QString createTableStatement(const SchemaTable &t, bool temporary) const override;

    // Commits made by other connections (another program) since the last call
    // are counted as unseen changes, so that what recordsets read ahead is
    // read again. The engine's data version moves only for those commits.
    void noticeOtherCommits() override;
    void forgetDataVersion()
    {
        m_dataVersionStmt.reset();
        m_dataVersion = -1;
        m_logHeaderSeen = false;
    }

    QString errorMessage() const { return QString::fromUtf8(sqlite3_errmsg(db)); }

    // Another program holding the file is waited for by the store's own handler
    // rather than the engine's plain timeout, so that the wait can be shown:
    // the same total time, in short sleeps with the observer told between them.
    void installBusyHandler();
    // After every engine call that may have waited: a wait that began is over.
    void afterEngineCall()
    {
        if (m_waiting)
            endWait();
    }
    // The engine forbids using the connection from inside its busy handler.
    void refuseInsideWait() const;

private:
    static int busy(void *engine, int count);
    void endWait();

    std::shared_ptr<Statement> m_dataVersionStmt;
    qint64 m_dataVersion = -1;
    bool logHeaderMoved();
    static constexpr int LogHeaderSize = 48;
    unsigned char m_logHeader[LogHeaderSize] = {};
    bool m_logHeaderSeen = false;
    bool m_waiting = false;
    bool m_insideHandler = false;
    QElapsedTimer m_clock;
};

// The catalogue's tables and columns the file lacks ("Libri", "Libri.Titolo"),
// given the lower-case names of the tables it holds. Tables a later version
// added are not counted: opening adds them.
QStringList MissingCatalogueParts(SqliteEngine &engine, const QSet<QString> &tables);

// The SQLite handle of a connection to a catalogue file.
sqlite3 *SqliteHandle(const CatalogueConnection &connection);
