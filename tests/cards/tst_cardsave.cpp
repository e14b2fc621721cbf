/*
 * Drives BookEditorModel through CardFixture to check when a card is saved, when the user is
 * asked, what gets stored, and what a failure leaves. Each test sets up books, opens the editor
 * with f.open, types with setFieldText and scripts the expected prompts on f.prompt. It then runs
 * a move or Exit and checks scriptDone, the connection's transaction flag, the editor's mode flags
 * and the stored rows. Refusals come from triggers, a held CommitRefusal, or an OtherProgram
 * holding the write lock.
 */
#include "CardFixture.h"

#include "cards/Indexing.h"
#include "store/StoreError.h"

#include <QTest>

// The save cycle and Cancel of the card editor, and what a refusal of the
// catalogue leaves behind.
class TestCardSave : public QObject {
    Q_OBJECT
private slots:
    void newCardIsStoredWithoutQuestion();
    void changedCardAsksBeforeSaving_data();
    void changedCardAsksBeforeSaving();
    void cancelDropsEditsWithoutQuestion();
    void emptyCardIsDroppedWithoutQuestion();
    void missingTitleBlocksEveryMove_data();
    void missingTitleBlocksEveryMove();
    void titleOfBlanksIsAccepted();
    void newThenNextWithNothingTyped();
    void storedCardKeepsItsNode();
    void refusedCommitKeepsTheTypedCard();
    void saveWaitsForAnotherProgram_data();
    void saveWaitsForAnotherProgram();
    void failedSaveHoldsNothing_data();
    void failedSaveHoldsNothing();
};

void TestCardSave::failedSaveHoldsNothing_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::newRow("new card") << true;
    QTest::newRow("changed card") << false;
}

// A save the catalogue refuses part way leaves no lock: another program can
// write at once, the typed text is still on screen, and once the refusal is
// gone the same save succeeds.
void TestCardSave::failedSaveHoldsNothing()
{
    QFETCH(bool, newCard);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    // Creates two triggers, rifiuta_INSERT and rifiuta_UPDATE, so the refusal hits a new card's
    // insert and a stored card's update alike; only the title 'Vietato' is refused.
    for (const char *when : {"INSERT", "UPDATE"})
        f.catalogue.db.execute(QStringLiteral("CREATE TRIGGER rifiuta_%1 BEFORE %1 ON Libri WHEN NEW.Titolo='Vietato' "
                                              "BEGIN SELECT RAISE(ABORT, 'titolo rifiutato'); END")
                                   .arg(QLatin1String(when)));
    auto editor = f.open();
    if (newCard)
        editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Vietato"));
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    // The changed stored card asks first; a new card goes straight to the save.
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    // The notice is the fixed message, a carriage return, then the trigger's text.
    f.prompt.expectNotice(QStringLiteral("Impossibile salvare la scheda.\rtitolo rifiutato"), Titles::App,
                          UserPrompt::Icon::Critical);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    // After the failure the session is back to Idle rather than left partway through the save.
    QCOMPARE(editor->session().state(), CardEditSession::State::Idle);

    // Another program finds the file free at once (it does not wait at all).
    OtherProgram other(f.catalogue.path());
    QVERIFY(other.holdWriteLock());
    // The other program writes a book under f.arte. That book is counted in Libri below, but the
    // editor's RecordCount of 2 does not include it.
    QVERIFY(other.writeAndLetGo(f.arte));

    // The failed save changed nothing on screen: same mode, same typed fields, still on the first
    // of two cards.
    QCOMPARE(editor->NewCardMode, newCard);
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Vietato"));
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Bianchi"));
    QCOMPARE(editor->AbsolutePosition(), 1);
    QCOMPARE(editor->RecordCount(), 2);

    // The refusal gone, the same card is saved by the same action.
    for (const char *when : {"INSERT", "UPDATE"})
        f.catalogue.db.execute(QStringLiteral("DROP TRIGGER rifiuta_%1").arg(QLatin1String(when)));
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='Vietato' AND Resp='Bianchi'")), 1);
    // Primo, Secondo and the other program's book make 3. A new card makes 4, while a changed card
    // only updates Primo.
    QCOMPARE(f.count(QStringLiteral("Libri")), newCard ? 4 : 3);
    if (!newCard)
        QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("Vietato"));
}

void TestCardSave::newCardIsStoredWithoutQuestion()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Esistente"));
    f.term("Descrittori", "Guerra");
    auto editor = f.open();
    editor->New();
    QVERIFY(editor->NewCardMode);
    QCOMPARE(editor->idText(), QString());
    // The expected stored forms show the title rules. Titolo is trimmed at both ends but keeps the
    // star. TitoloRIC is the text after the star. TitoloStampa puts a blank in the star's place,
    // giving two blanks after 'La'.
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("  La *storia della città "));
    // The year is stored trimmed, as '1999'.
    editor->setFieldText(QStringLiteral("AnnoPub"), QStringLiteral(" 1999 "));
    editor->descriptors().setPickerText(QStringLiteral("Guerra"));
    editor->descriptors().Aggiungi();

    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    // Next on the new card saves it without asking and leaves the editor browsing with no
    // transaction held.
    QVERIFY(editor->Browsing);
    QVERIFY(!editor->session().TransactionOpen());
    QVERIFY(!f.catalogue.db.inTransaction());
    // There are two cards now, 'Esistente' and the new one. The new card, with the highest
    // IdLibro, becomes current.
    QCOMPARE(editor->RecordCount(), 2);
    const qint32 id = qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    QCOMPARE(editor->curid, id);
    QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(id)),
             QStringLiteral("La *storia della città"));
    QCOMPARE(f.text(QStringLiteral("SELECT TitoloRIC FROM Libri WHERE IdLibro=%1").arg(id)),
             QStringLiteral("storia della città"));
    QCOMPARE(f.text(QStringLiteral("SELECT TitoloStampa FROM Libri WHERE IdLibro=%1").arg(id)),
             QStringLiteral("La  storia della città"));
    QCOMPARE(f.text(QStringLiteral("SELECT AnnoPub FROM Libri WHERE IdLibro=%1").arg(id)), QStringLiteral("1999"));
    // A new card is filed under f.storia, the node the other stored book is under.
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdClassificazione FROM Libri WHERE IdLibro=%1").arg(id)),
             f.storia);
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(id)), 1);
    // Empty fields are stored as empty text, never Null.
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1 AND Abstract=''").arg(id)), 1);
    // The new card is the current one: Next stayed on it as the last card.
    QCOMPARE(editor->idText(), QString::number(id));
    // The status text is the node name, the book count and the current position, joined by
    // carriage returns: two books, the second one current.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  2\rLibro corrente:  2"));
}

void TestCardSave::changedCardAsksBeforeSaving_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes writes") << true;
    QTest::newRow("No drops the edits and moves on") << false;
}

void TestCardSave::changedCardAsksBeforeSaving()
{
    // true answers Yes to the save question, false answers No; either way Next moves on to card b.
    QFETCH(bool, answer);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    // The trailing blank is trimmed on Yes, so Resp is stored as 'Bianchi'.
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi "));
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Il *primo"));
    QVERIFY(editor->CardChanged());

    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, answer);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->idText(), QString::number(b));
    QVERIFY(!f.catalogue.db.inTransaction());
    const QString resp = f.text(QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a));
    const QString ric = f.text(QStringLiteral("SELECT TitoloRIC FROM Libri WHERE IdLibro=%1").arg(a));
    QCOMPARE(resp, answer ? QStringLiteral("Bianchi") : QStringLiteral("Rossi"));
    // On Yes, TitoloRIC is the text after the star, 'primo'; on No, the stored 'Primo' is
    // untouched.
    QCOMPARE(ric, answer ? QStringLiteral("primo") : QStringLiteral("Primo"));

    // Back on card a, the editor shows what the catalogue holds whichever answer was given, and
    // the card counts as unchanged.
    editor->First();
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), resp);
    QVERIFY(!editor->CardChanged());
}

void TestCardSave::cancelDropsEditsWithoutQuestion()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    // Cancel restores the stored value and returns to browsing without any prompt.
    editor->Cancel();
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Rossi"));
    QVERIFY(editor->Browsing);
    editor->Next();  // nothing changed any more: no question
    QVERIFY(f.prompt.shown().empty());
}

void TestCardSave::emptyCardIsDroppedWithoutQuestion()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.open();
    editor->New();
    // Fields holding only blanks leave the new card empty.
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("   "));
    editor->setFieldText(QStringLiteral("Abstract"), QStringLiteral("    "));
    // A chapter stored for this new card, its link pending.
    const qint32 pending = f.chapter(-1, QStringLiteral("Capitolo"));

    // Exit succeeds with no prompt. Nothing is inserted, so the highest IdLibro is still a.
    QVERIFY(editor->Exit());
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(pending)), 0);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli")), 0);
    QCOMPARE(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"), a);

    // Only blanks are trimmed: a tab or a line break is text, so such a card
    // is not empty, its title is not missing, and it is stored as typed.
    auto again = f.open();
    again->New();
    again->setFieldText(QStringLiteral("Titolo"), QStringLiteral(" \tx "));
    again->setFieldText(QStringLiteral("Note"), QStringLiteral("riga\r\n"));
    QVERIFY(again->Exit());
    QCOMPARE(f.count(QStringLiteral("Libri")), 2);
    QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro>%1").arg(a)), QStringLiteral("\tx"));
    QCOMPARE(f.text(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro>%1").arg(a)), QStringLiteral("riga\r\n"));
}

void TestCardSave::missingTitleBlocksEveryMove_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("newCard");
    // Six actions, each on a stored card and on a new card, make twelve rows, named by each
    // action's ToolbarPosition.
    for (CardAction a : {CardAction::First, CardAction::Previous, CardAction::New, CardAction::Next, CardAction::Last,
                         CardAction::Exit}) {
        const QByteArray name = QByteArray::number(ToolbarPosition(a));
        QTest::newRow(("stored card, position " + name).constData()) << int(a) << false;
        QTest::newRow(("new card, position " + name).constData()) << int(a) << true;
    }
}

void TestCardSave::missingTitleBlocksEveryMove()
{
    QFETCH(int, action);
    QFETCH(bool, newCard);
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    const qint32 second = f.book(f.storia, QStringLiteral("Secondo"));
    f.book(f.storia, QStringLiteral("Terzo"));
    auto editor = f.open();
    // Moves to the second of three books, so position 2 is where every blocked action must leave
    // the editor.
    editor->Next();
    if (newCard)
        editor->New();
    // A book with only an abstract is not empty: it needs its title.
    editor->setFieldText(QStringLiteral("Titolo"), QString());
    editor->setFieldText(QStringLiteral("Abstract"), QStringLiteral("Solo un riassunto"));
    const QString label = f.vars.statusLabel();

    // Each action is expected to show the missing-title notice and otherwise leave everything as
    // it was.
    f.prompt.expectNotice(TitleMissing, Titles::Info, UserPrompt::Icon::Exclamation);
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->isOpen());
    QCOMPARE(f.vars.OpenCardKind, 1);
    QCOMPARE(editor->NewCardMode, newCard);
    // A new card stays in new-card mode and a stored card stays browsing. Nothing was written, so
    // the second book still reads 'Secondo'.
    QCOMPARE(editor->Browsing, !newCard);
    QCOMPARE(editor->fieldText(QStringLiteral("Abstract")), QStringLiteral("Solo un riassunto"));
    QCOMPARE(editor->AbsolutePosition(), 2);
    QCOMPARE(f.vars.statusLabel(), label);
    QCOMPARE(f.count(QStringLiteral("Libri")), 3);
    QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(second)),
             QStringLiteral("Secondo"));

    // Cancel leaves the card; Delete too, though not on a new card.
    editor->Cancel();
    QVERIFY(editor->Browsing);
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Secondo"));
}

void TestCardSave::titleOfBlanksIsAccepted()
{
    CardFixture f;
    auto editor = f.open();
    // A title of blanks does not count as missing: the card is saved with no notice and no
    // question, with Titolo and TitoloRIC stored as empty text.
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("   "));
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Rossi"));
    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='' AND TitoloRIC='' AND Resp='Rossi'")), 1);
    QVERIFY(editor->Browsing);
}

void TestCardSave::newThenNextWithNothingTyped()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    const qint32 second = f.book(f.storia, QStringLiteral("Secondo"));
    f.book(f.storia, QStringLiteral("Terzo"));
    auto editor = f.open();
    // New then Next with nothing typed stores nothing and moves to the card after the one shown
    // before New, the second.
    editor->New();
    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(editor->idText(), QString::number(second));
    QCOMPARE(editor->RecordCount(), 3);
    QCOMPARE(f.count(QStringLiteral("Libri")), 3);
}

void TestCardSave::storedCardKeepsItsNode()
{
    CardFixture f;
    // A new card gets f.storia, but this stored card is filed under f.antica and must keep that
    // node when an edit is saved.
    const qint32 deep = f.book(f.antica, QStringLiteral("Roma"));
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Edizione"), QStringLiteral("2a ed."));
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdClassificazione FROM Libri WHERE IdLibro=%1").arg(deep)),
             f.antica);
    QCOMPARE(f.text(QStringLiteral("SELECT Edizione FROM Libri WHERE IdLibro=%1").arg(deep)), QStringLiteral("2a ed."));
}

void TestCardSave::refusedCommitKeepsTheTypedCard()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.open();
    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    const qint32 pending = f.chapter(-1, QStringLiteral("Capitolo"));
    {
        // While the CommitRefusal is held, the save fails with the Locked notice and everything
        // typed stays. The scope ends the refusal before the retry below.
        CommitRefusal reader(f.catalogue.db);
        reader.hold();
        f.prompt.expectNotice(Locked, Titles::App, UserPrompt::Icon::Critical);
        editor->Next();
        QVERIFY(f.prompt.scriptDone());
        QVERIFY(editor->NewCardMode);
        QVERIFY(!editor->session().TransactionOpen());
        QVERIFY(!f.catalogue.db.inTransaction());
        QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Nuovo"));
        // RecordCount is still 1, only Primo: the unsaved new card is not counted.
        QCOMPARE(editor->RecordCount(), 1);
        QVERIFY(!f.vars.statusLabel().isEmpty());
        // Closing cannot store the card either: the editor stays open.
        f.prompt.expectNotice(Locked, Titles::App, UserPrompt::Icon::Critical);
        // Exit returns false when the card cannot be stored, and the editor stays open.
        QVERIFY(!editor->Exit());
        QVERIFY(f.prompt.scriptDone());
        QCOMPARE(f.vars.OpenCardKind, 1);
        reader.release();
    }
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    // After both failures, the pending chapter link still uses card id -1.
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 1);
    editor->Next();
    QCOMPARE(f.count(QStringLiteral("Libri")), 2);
    // The retry stores the card and moves the pending link to the card's new id, the highest
    // IdLibro.
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdLibro FROM Libri_Capitoli WHERE IdCapitoli=%1").arg(pending)),
             f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    QVERIFY(editor->Browsing);
}

void TestCardSave::saveWaitsForAnotherProgram_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::addColumn<int>("action");
    // Three actions that save, each on a new card and on a changed card, make six rows.
    for (CardAction a : {CardAction::Next, CardAction::New, CardAction::Exit}) {
        const QByteArray name = QByteArray::number(ToolbarPosition(a));
        QTest::newRow(("new card, position " + name).constData()) << true << int(a);
        QTest::newRow(("changed card, position " + name).constData()) << false << int(a);
    }
}

// With another program holding the write lock, a save fails with the one
// message, and the card stays on screen as typed; once the file is free, the
// same action saves it.
void TestCardSave::saveWaitsForAnotherProgram()
{
    QFETCH(bool, newCard);
    QFETCH(int, action);
    CardFixture f;
    // A short busy timeout makes a save blocked by the other program fail quickly instead of
    // waiting.
    f.catalogue.db.setBusyTimeout(20);
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    if (newCard) {
        editor->New();
        editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    }
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    const QString label = f.vars.statusLabel();

    OtherProgram other(f.catalogue.path());
    QVERIFY(other.holdWriteLock());
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    // Whichever the action, the one expected message is CatalogueBusyMessage, shown as an
    // exclamation.
    f.prompt.expectNotice(CatalogueBusyMessage, Titles::App, UserPrompt::Icon::Exclamation);
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->isOpen());
    QCOMPARE(editor->NewCardMode, newCard);
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Bianchi"));
    // A stored card's title was never typed, so it still reads 'Primo'.
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), newCard ? QStringLiteral("Nuovo") : QStringLiteral("Primo"));
    QCOMPARE(editor->AbsolutePosition(), 1);
    QCOMPARE(f.vars.statusLabel(), label);
    // The busy failure leaves no transaction open.
    QVERIFY(!f.catalogue.db.inTransaction());

    // The other program writes its book and lets go; the same action must now succeed.
    QVERIFY(other.writeAndLetGo(f.arte));
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    // Of the three actions, only Exit closes the editor.
    QCOMPARE(editor->isOpen(), CardAction(action) != CardAction::Exit);
    if (newCard)
        QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='Nuovo' AND Resp='Bianchi'")), 1);
    else
        QCOMPARE(f.text(QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("Bianchi"));
    // Primo, Secondo and the other program's book make 3; a new card makes 4.
    QCOMPARE(f.count(QStringLiteral("Libri")), newCard ? 4 : 3);
}

QTEST_GUILESS_MAIN(TestCardSave)
#include "tst_cardsave.moc"
