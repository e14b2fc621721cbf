#include "shell/Startup.h"
#include "shell/widgets/MessageBoxPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

class TestMessageBoxPrompt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void boxes_data();
    void boxes();
};

void TestMessageBoxPrompt::initTestCase()
{
    static QTranslator italian;
    QVERIFY2(LoadQtItalian(italian), "Qt's Italian translation is not installed");
    QApplication::installTranslator(&italian);
}

void TestMessageBoxPrompt::boxes_data()
{
    QTest::addColumn<bool>("isQuestion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");

    QTest::newRow("notice, bare CR") << false << "Attenzione. I seguenti campi sono obbligatori: \rTitolo"
                                     << int(UserPrompt::Icon::Exclamation)
                                     << "Attenzione. I seguenti campi sono obbligatori: \nTitolo" << QStringList{"OK"}
                                     << "OK" << false;
    QTest::newRow("question, CR LF, Sì") << true
                                         << "Sono state apportate modifiche alla scheda\r\nSalvare le modifiche?"
                                         << int(UserPrompt::Icon::None)
                                         << "Sono state apportate modifiche alla scheda\nSalvare le modifiche?"
                                         << QStringList{"&Sì", "&No"} << "&Sì" << true;
    QTest::newRow("question, No") << true << "Si è proprio sicuri?" << int(UserPrompt::Icon::Exclamation)
                                  << "Si è proprio sicuri?" << QStringList{"&Sì", "&No"} << "&No" << false;
}

void TestMessageBoxPrompt::boxes()
{
    QFETCH(bool, isQuestion);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, shown);
    QFETCH(QStringList, buttons);
    QFETCH(QString, press);
    QFETCH(bool, answer);

    QString seenText, seenTitle;
    QStringList seenButtons;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        found = true;
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        QAbstractButton *toPress = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            seenButtons << b->text();
            if (b->text() == press)
                toPress = b;
        }
        if (toPress)
            toPress->click();
        else
            box->done(0);
    });

    MessageBoxPrompt prompt;
    const auto iconValue = UserPrompt::Icon(icon);
    bool result = false;
    if (isQuestion)
        result = prompt.question(text, Titles::Info, iconValue);
    else
        prompt.notice(text, Titles::Info, iconValue);

    QVERIFY(found);
    QCOMPARE(seenText, shown);
    QCOMPARE(seenTitle, Titles::Info);
    QCOMPARE(seenIcon, MessageBoxPrompt::boxIcon(iconValue));
    seenButtons.sort();
    buttons.sort();
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(result, answer);
}

QTEST_MAIN(TestMessageBoxPrompt)
#include "tst_MessageBoxPrompt.moc"
