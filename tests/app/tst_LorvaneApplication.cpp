#include "ScriptedPrompt.h"
#include "app/LorvaneApplication.h"
#include "interaction/StoreNotice.h"
#include "store/StoreError.h"

#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

// An object whose handler of one event type throws what it is given, as a
// slot of a model would when the catalogue refuses it.
class Thrower : public QObject {
public:
    static inline const QEvent::Type Throw = QEvent::Type(QEvent::User + 1);
    std::function<void()> raise;
    int handled = 0;

    bool event(QEvent *e) override
    {
        if (e->type() != Throw)
            return QObject::event(e);
        ++handled;
        raise();
        return true;
    }
};

// Records that events still arrive.
class Counter : public QObject {
public:
    int events = 0;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++events;
        return true;
    }
};

LorvaneApplication &app()
{
    return *static_cast<LorvaneApplication *>(QCoreApplication::instance());
}

}  // namespace

class TestLorvaneApplication : public QObject {
    Q_OBJECT
private slots:
    void escapedErrorIsToldAndTheLoopGoesOn_data();
    void escapedErrorIsToldAndTheLoopGoesOn();
    void clickedSlotThatThrows();
};

void TestLorvaneApplication::escapedErrorIsToldAndTheLoopGoesOn_data()
{
    QTest::addColumn<std::function<void()>>("raise");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");

    QTest::newRow("the catalogue refuses")
        << std::function<void()>([] { throw StoreError(QStringLiteral("Il record è stato eliminato")); })
        << LorvaneApplication::ActionFailed + QStringLiteral("\rIl record è stato eliminato")
        << int(UserPrompt::Icon::Critical);
    QTest::newRow("another program holds the catalogue")
        << std::function<void()>([] { throw CatalogueBusyError(QStringLiteral("database is locked")); })
        << CatalogueBusyMessage << int(UserPrompt::Icon::Exclamation);
    QTest::newRow("any other error") << std::function<void()>([] {
        throw std::runtime_error("vector::_M_range_check");
    }) << LorvaneApplication::ActionFailed + QStringLiteral("\rvector::_M_range_check")
                                     << int(UserPrompt::Icon::Critical);
}

// A handler throws inside a running event loop: the user reads the notice, the
// loop is not left, and later events are still delivered.
void TestLorvaneApplication::escapedErrorIsToldAndTheLoopGoesOn()
{
    QFETCH(std::function<void()>, raise);
    QFETCH(QString, text);
    QFETCH(int, icon);

    ScriptedPrompt prompt;
    app().setPrompt(&prompt);
    Thrower thrower;
    thrower.raise = raise;
    Counter counter;
    prompt.expectNotice(text, Titles::App, UserPrompt::Icon(icon));

    QEventLoop loop;
    bool quitByTimer = false;
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::Throw));
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    QTimer::singleShot(0, &loop, [&] {
        // Posted after the error: the loop still runs it.
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
        QTimer::singleShot(0, &loop, [&] {
            quitByTimer = true;
            loop.quit();
        });
    });
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(quitByTimer);
    QCOMPARE(thrower.handled, 1);
    QCOMPARE(counter.events, 2);
    QVERIFY(prompt.scriptDone());

    // The same receiver can be reached again afterwards.
    prompt.expectNotice(text, Titles::App, UserPrompt::Icon(icon));
    QCoreApplication::sendEvent(&thrower, new QEvent(Thrower::Throw));
    QCOMPARE(thrower.handled, 2);
    QVERIFY(prompt.scriptDone());
    app().setPrompt(nullptr);
}

// A button's slot that throws, reached by the user's click.
void TestLorvaneApplication::clickedSlotThatThrows()
{
    ScriptedPrompt prompt;
    app().setPrompt(&prompt);
    QPushButton button(QStringLiteral("Trova"));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, &button, [&clicks] {
        if (++clicks == 1)
            throw StoreError(QStringLiteral("no such table: Libri"));
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    prompt.expectNotice(LorvaneApplication::ActionFailed + QStringLiteral("\rno such table: Libri"), Titles::App,
                        UserPrompt::Icon::Critical);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(prompt.scriptDone());
    // The button is not left pressed and answers the next click.
    QVERIFY(!button.isDown());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QVERIFY(prompt.scriptDone());
    app().setPrompt(nullptr);
}

int main(int argc, char *argv[])
{
    LorvaneApplication application(argc, argv);
    TestLorvaneApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LorvaneApplication.moc"
