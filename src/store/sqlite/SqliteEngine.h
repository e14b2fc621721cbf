#pragma once

#include "store/CatalogueConnection.h"

#include <sqlite3.h>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class BusyWaitObserver;
class Statement;
class TextCollation;

// The SQLite side of a CatalogueConnection: the engine's handle and what the
// store keeps beside it. Seen by the store's own files only, and by tests that
// play a second program or a disk that refuses a commit.
class StoreEngine {
public:
    sqlite3 *db = nullptr;
    qint64 unseenChanges = 0;                  // changes the engine's counter does not show
    const TextCollation *collation = nullptr;  // owned by the engine's connection
    int busyTimeout = 5000;
    // Statements run again and again (look-ups, link writes) are prepared once.
    QHash<QString, std::shared_ptr<Statement>> statements;

    // Commits made by other connections (another program) since the last call
    // are counted as unseen changes, so that what recordsets read ahead is
    // read again. The engine's data version moves only for those commits.
    void noticeOtherCommits();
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
    BusyWaitObserver *busyObserver = nullptr;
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
QStringList MissingCatalogueParts(StoreEngine &engine, const QSet<QString> &tables);

inline sqlite3 *SqliteHandle(const CatalogueConnection &connection)
{
    return connection.engine().db;
}
