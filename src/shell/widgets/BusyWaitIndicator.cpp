#include "shell/widgets/BusyWaitIndicator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>

BusyWaitIndicator::BusyWaitIndicator(QMainWindow &window) : m_window(&window)
{
}

BusyWaitIndicator::~BusyWaitIndicator()
{
    waitEnded();
}

QString BusyWaitIndicator::message()
{
    return QStringLiteral("Il catalogo è in uso da un altro programma: attendere…");
}

void BusyWaitIndicator::waitStarted()
{
    if (m_waiting)
        return;
    m_waiting = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_window) {
        // The main window shows no status bar otherwise: it appears for the wait only.
        QStatusBar *bar = m_window->statusBar();
        m_barWasVisible = bar->isVisible();
        bar->show();
        bar->showMessage(message());
    }
    stillWaiting();
}

void BusyWaitIndicator::stillWaiting()
{
    // Paint and window-system events only: what the user clicks or types waits
    // for the store, which cannot take another request meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWaitIndicator::waitEnded()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QGuiApplication::restoreOverrideCursor();
    if (m_window) {
        QStatusBar *bar = m_window->statusBar();
        bar->clearMessage();
        if (!m_barWasVisible)
            bar->hide();
    }
}
