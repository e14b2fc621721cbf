/*
 * Tests the Xbanner splash window. The first case checks its size in twips, its frameless splash
 * type, that no sound has started, and its single-shot 8000 ms Timer1. The second checks that the
 * timer, once fired, emits mainWindowDue a single time and deletes the splash.
 */
#include "shell/widgets/Xbanner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestXbanner : public QObject {
    Q_OBJECT
private slots:
    void splashWindow();
    void timerBringsTheMainWindowOnce();
};

void TestXbanner::splashWindow()
{
    QPointer<Xbanner> splash = new Xbanner(QStringLiteral("nessun-suono.wav"));
    // 6780 / 15 = 452 and 4515 / 15 = 301, which is 15 twips per pixel, as at 96 DPI.
    QCOMPARE(splash->size(), QSize(452, 301));  // 6780 x 4515 twips
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->windowType(), Qt::SplashScreen);
    QVERIFY(!splash->soundStarted());
    QTimer *timer = splash->findChild<QTimer *>(QStringLiteral("Timer1"));
    QCOMPARE(timer, splash->timer());
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 8000);
    delete splash;
}

void TestXbanner::timerBringsTheMainWindowOnce()
{
    QPointer<Xbanner> splash = new Xbanner(QString());
    QSignalSpy due(splash.data(), &Xbanner::mainWindowDue);
    splash->show();
    // Restarting at 10 ms keeps the wait short.
    splash->timer()->start(10);
    // QTRY_VERIFY keeps processing events until the splash deletes itself or the wait times out.
    QTRY_VERIFY(splash.isNull());  // unloaded after firing
    QCOMPARE(due.count(), 1);
}

QTEST_MAIN(TestXbanner)
#include "tst_Xbanner.moc"
