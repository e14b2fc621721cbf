/*
 * Tests the XCondiviso dialog, which gathers a server place of host, port, database and user. One
 * case builds it with given values and checks each line edit's text, its buddy label's caption,
 * its echo mode and where focus lands. The other types values into an empty dialog, checks that
 * cmdApri is enabled only when server, port and database are all acceptable, and checks that
 * place() returns the typed values trimmed.
 */
#include "shell/widgets/XCondiviso.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestXCondiviso : public QObject {
    Q_OBJECT
private slots:
    void fieldsAndTheirCaptions();
    void openNeedsServerDatabaseAndPort_data();
    void openNeedsServerDatabaseAndPort();
};

void TestXCondiviso::fieldsAndTheirCaptions()
{
    // The four values go to host, port, database and user in that order, as the fields table below
    // expects; the user is left empty.
    XCondiviso dialog({QStringLiteral("biblioteca.local"), QStringLiteral("5433"), QStringLiteral("catalogo"), {}});
    const struct {
        const char *field;
        QString caption;
        QString text;
    } fields[] = {
        {"txtServer", QStringLiteral("&Server:"), QStringLiteral("biblioteca.local")},
        {"txtPorta", QStringLiteral("&Porta:"), QStringLiteral("5433")},
        {"txtDatabase", QStringLiteral("&Database:"), QStringLiteral("catalogo")},
        {"txtUtente", QStringLiteral("&Utente:"), QString()},
    };
    // Labels are collected once. Each field's caption is then found as the label whose buddy is
    // that edit, so the check does not depend on layout order.
    QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    for (const auto &f : fields) {
        auto *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(f.field));
        // QVERIFY2 prints the object name, so a renamed field is reported by that name.
        QVERIFY2(edit, f.field);
        QCOMPARE(edit->text(), f.text);
        // Read out with its caption, and reached with its letter.
        const auto caption = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == edit; });
        QVERIFY2(caption != labels.end(), f.field);
        QCOMPARE((*caption)->text(), f.caption);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);  // no password here
    }
    // The first field left empty waits for the user.
    dialog.show();
    // Focus only settles once the window is active, so the focus check must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // txtUtente is the only field the constructor left empty, so it is the one expected to take
    // focus.
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>(QStringLiteral("txtUtente")));
}

void TestXCondiviso::openNeedsServerDatabaseAndPort_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("enabled");
    // The server and database carry surrounding blanks, which place() is checked below to drop.
    QTest::newRow("all there") << " biblioteca.local "
                               << "5432"
                               << " catalogo " << true;
    // Blanks alone count as no server.
    QTest::newRow("no server") << "  "
                               << "5432"
                               << "catalogo" << false;
    QTest::newRow("no database") << "biblioteca.local"
                                 << "5432"
                                 << "" << false;
    QTest::newRow("no port") << "biblioteca.local"
                             << ""
                             << "catalogo" << false;
    // 70000 is above the largest TCP port, 65535, so it is refused even though it is a number.
    QTest::newRow("port out of range") << "biblioteca.local"
                                       << "70000"
                                       << "catalogo" << false;
}

void TestXCondiviso::openNeedsServerDatabaseAndPort()
{
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, database);
    QFETCH(bool, enabled);
    XCondiviso dialog({});
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtServer")), server);
    auto *portField = dialog.findChild<QLineEdit *>(QStringLiteral("txtPorta"));
    // Cleared first so the typed port replaces any text already in the field rather than being
    // appended to it.
    portField->clear();
    QTest::keyClicks(portField, port);
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtDatabase")), database);
    // The user is typed with blanks in every row, but only the enabled row reads it back.
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtUtente")), QStringLiteral(" ada "));
    auto *open = dialog.findChild<QPushButton *>(QStringLiteral("cmdApri"));
    QCOMPARE(open->isEnabled(), enabled);
    // Rows that leave the button disabled stop here; place() is read only for acceptable input.
    if (!enabled)
        return;
    // Blanks around what was typed are not part of it.
    const ServerPlace place = dialog.place();
    QCOMPARE(place.host, QStringLiteral("biblioteca.local"));
    QCOMPARE(place.port, QStringLiteral("5432"));
    QCOMPARE(place.database, QStringLiteral("catalogo"));
    QCOMPARE(place.user, QStringLiteral("ada"));
    QTest::mouseClick(open, Qt::LeftButton);
    // A click on the enabled cmdApri accepts the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestXCondiviso)
#include "tst_XCondiviso.moc"
