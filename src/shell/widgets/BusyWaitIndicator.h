#pragma once

#include "store/BusyWaitObserver.h"

#include <QPointer>
#include <QString>

class QMainWindow;

// What the main window shows while the store waits for another program to
// release the catalogue: the busy cursor, a line in the status bar, and the
// windows repainted meanwhile (input waits until the store is done).
class BusyWaitIndicator : public BusyWaitObserver {
public:
    explicit BusyWaitIndicator(QMainWindow &window);
    ~BusyWaitIndicator() override;
    BusyWaitIndicator(const BusyWaitIndicator &) = delete;
    BusyWaitIndicator &operator=(const BusyWaitIndicator &) = delete;

    static QString message();

    void waitStarted() override;
    void stillWaiting() override;
    void waitEnded() override;

private:
    QPointer<QMainWindow> m_window;
    bool m_waiting = false;
    bool m_barWasVisible = false;
};
