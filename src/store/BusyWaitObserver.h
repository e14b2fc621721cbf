#pragma once

// Told by the store while it waits for another program to release the catalogue
// file (up to the connection's waiting time), so that the window can show the
// wait. Called on the connection's thread, between short sleeps. The observer
// must not use the connection meanwhile: a statement run from inside the wait
// is refused with CatalogueBusyError.
class BusyWaitObserver {
public:
    virtual ~BusyWaitObserver() = default;
    // The store has begun waiting.
    virtual void waitStarted() = 0;
    // Still waiting: called every few tens of milliseconds.
    virtual void stillWaiting() = 0;
    // The wait is over, whether the file came free or the store gave up.
    virtual void waitEnded() = 0;
};
