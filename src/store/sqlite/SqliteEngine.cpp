#include "store/sqlite/SqliteEngine.h"

#include "store/BusyWaitObserver.h"
#include "store/StoreError.h"
#include "store/sqlite/Statement.h"

#include <QThread>
#include <algorithm>
#include <cstring>
#include <iterator>

void StoreEngine::installBusyHandler()
{
    sqlite3_busy_handler(db, &StoreEngine::busy, this);
}

void StoreEngine::refuseInsideWait() const
{
    if (m_insideHandler)
        throw CatalogueBusyError(QStringLiteral("il catalogo è in attesa di un altro programma"));
}

int StoreEngine::busy(void *engine, int count)
{
    auto &self = *static_cast<StoreEngine *>(engine);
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

void StoreEngine::endWait()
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
bool StoreEngine::logHeaderMoved()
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

void StoreEngine::noticeOtherCommits()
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
