#include "store/sqlite/SqliteEngine.h"

#include "store/BusyWaitObserver.h"
#include "store/StoreError.h"

#include <QThread>
#include <algorithm>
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
