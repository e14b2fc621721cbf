/*
 * Checks the book window BLibri against the shared catalogue. The first test runs once with a
 * librarian login and once with a reading-room login. It compares which navigation, editing and
 * menu controls are enabled or read-only, then types into the title box and reads the model back.
 * The second test commits a change from another connection, waits for the window's notice label to
 * appear, then triggers the F5 action and sees the new value loaded. Each test builds its own
 * CardFixture and ends by checking that the prompt script has finished.
 */
#include "../OtherWorkstation.h"

#include "CardWidgets.h"
#include "cards/widgets/BLibri.h"
#include "cards/widgets/SubRecordListView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The book window over a shared catalogue: what a reading-room login may not
// do shows disabled, and another workstation's commit shows on its line until F5.
class TestReadingRoomWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_SERVER(); }
    void editingCommandsFollowTheLogin_data();
    void editingCommandsFollowTheLogin();
    void othersCommitShowsUntilF5();
};

void TestReadingRoomWindow::editingCommandsFollowTheLogin_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("librarian") << false;
    QTest::newRow("reading room") << true;
}

void TestReadingRoomWindow::editingCommandsFollowTheLogin()
{
    QFETCH(bool, reader);
    CardFixture f;
    // The Workstation wraps the fixture with the chosen login; its vars feed the window, and its
    // prompt holds the script that is checked at the end.
    Workstation here(f, reader);
    BLibri window(*here.vars);
    QVERIFY(window.open());

    // Moving between cards and leaving stay open to both logins; only the changing commands and
    // controls follow !reader.
    for (CardAction moves :
         {CardAction::First, CardAction::Previous, CardAction::Next, CardAction::Last, CardAction::Exit})
        QVERIFY(window.toolbarAction(moves)->isEnabled());
    for (CardAction changes : {CardAction::New, CardAction::Delete, CardAction::Cancel})
        QCOMPARE(window.toolbarAction(changes)->isEnabled(), !reader);
    QCOMPARE(child<QPushButton>(&window, QStringLiteral("cmdCatalogoRemoto"))->isEnabled(), !reader);
    for (const char *control :
         {"cmbDescr", "cmdaggdscmagg", "cmdrimdscmagg", "cmbThesaurus", "cmdAggThesaurus", "cmdRimThesaurus"})
        QCOMPARE(child(&window, QString::fromLatin1(control))->isEnabled(), !reader);
    QCOMPARE(child<QLineEdit>(&window, QStringLiteral("txtTitolo"))->isReadOnly(), reader);
    QCOMPARE(child<QPlainTextEdit>(&window, QStringLiteral("txtNote"))->isReadOnly(), reader);
    auto *chapters = child<SubRecordListView>(&window, QStringLiteral("listcapitoli"));
    QCOMPARE(chapters->contextMenu()->findChild<QAction *>(QStringLiteral("minscap"))->isEnabled(), !reader);

    // Typing on a locked box reaches nothing.
    auto *title = child<QLineEdit>(&window, QStringLiteral("txtTitolo"));
    // End puts the cursor after the existing text, so " bis" is appended: a librarian's model
    // reads "Primo bis", while a reader's still reads "Primo".
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, QStringLiteral(" bis"));
    QCOMPARE(window.model().fieldText(QStringLiteral("Titolo")),
             reader ? QStringLiteral("Primo") : QStringLiteral("Primo bis"));
    // The stored title is put back, so the card is unchanged when requestClose runs.
    window.model().setFieldText(QStringLiteral("Titolo"), QStringLiteral("Primo"));
    QVERIFY(window.requestClose());
    QVERIFY(here.prompt.scriptDone());
}

void TestReadingRoomWindow::othersCommitShowsUntilF5()
{
    CardFixture f;
    // The book's id, a, picks the row that the other workstation updates below.
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    BLibri window(f.vars);
    QVERIFY(window.open());
    window.show();
    auto *notice = child<QLabel>(&window, QStringLiteral("lblAggiornamento"));
    QVERIFY(notice);
    QCOMPARE(notice->text(),
             QStringLiteral("Il catalogo è stato modificato da un'altra postazione: F5 per aggiornare"));
    // Before any foreign commit, the notice already carries its text but is hidden.
    QVERIFY(!notice->isVisible());

    // otherSaves runs the statement on a separate connection; RETURNING yields "ok" only when a
    // row was updated.
    QCOMPARE(otherSaves(f, QStringLiteral("UPDATE Libri SET Resp='Verdi' WHERE IdLibro=%1 RETURNING 'ok'").arg(a)),
             QStringLiteral("ok"));
    // The editor's own timer finds it: nothing to press.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 5000);
    // The notice does not reload the card: the box keeps the old author until a refresh.
    QCOMPARE(child<QLineEdit>(&window, QStringLiteral("txtResp"))->text(), QStringLiteral("Rossi"));

    auto *f5 = child<QAction>(&window, QStringLiteral("aggiorna"));
    // The action is bound to the standard Refresh key rather than a fixed key code.
    QCOMPARE(f5->shortcut(), QKeySequence(QKeySequence::Refresh));
    // Triggering it reloads the card from the catalogue and hides the notice again.
    f5->trigger();
    QVERIFY(!notice->isVisible());
    QCOMPARE(child<QLineEdit>(&window, QStringLiteral("txtResp"))->text(), QStringLiteral("Verdi"));
    QVERIFY(f.prompt.scriptDone());
}

QTEST_MAIN(TestReadingRoomWindow)
#include "tst_readingroomwindow.moc"
