#include "shell/widgets/BusyWaitIndicator.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

namespace {

// A central widget that counts how often it is painted.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

}  // namespace

class TestBusyWaitIndicator : public QObject {
    Q_OBJECT
private slots:
    void showsTheWaitAndKeepsPainting();
};

void TestBusyWaitIndicator::showsTheWaitAndKeepsPainting()
{
    QMainWindow window;
    auto *content = new PaintCounter;
    window.setCentralWidget(content);
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    BusyWaitIndicator indicator(window);

    indicator.waitStarted();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(window.statusBar()->isVisible());
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Il catalogo è in uso da un altro programma: attendere…"));

    // The store is busy, not the window: what needs repainting is painted
    // each time the store reports it is still waiting.
    for (int i = 0; i < 3; ++i) {
        const int before = content->paints;
        content->update();
        indicator.stillWaiting();
        QVERIFY2(content->paints > before, qPrintable(QString::number(i)));
    }

    indicator.waitEnded();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    QVERIFY(!window.statusBar()->isVisible());
    indicator.waitEnded();  // told twice, restored once
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestBusyWaitIndicator)
#include "tst_BusyWaitIndicator.moc"
