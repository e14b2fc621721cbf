/*
 * Drives the book card editor through a catalogue fixture whose Storia subtree holds the Storia
 * and Antica books, while Arte books lie outside it. Each test adds books and links, opens an
 * editor and calls its navigation, Delete, Cancel, Exit and show-by-id actions. It then checks the
 * editor state, the status label, the main commands and the rows left in the database. Prompts are
 * scripted in order on f.prompt before the call that raises them, and scriptDone confirms every
 * scripted prompt was used. A Delete holds the removal in an open session transaction. Cancel
 * rolls it back; a move, a second Delete or Exit commits it.
 */
#include "CardFixture.h"

#include "cards/Indexing.h"
#include "cards/ShelfMarkOpener.h"
#include "store/StoreError.h"

#include <sqlite3.h>
#include <QSignalSpy>
#include <QTest>

// The editing cycle, driven through the book member: opening, moving,
// deleting, showing a card by id. The save cycle and Cancel of a card are in
// tst_cardsave, its vocabularies in tst_cardterms.
class TestCardEditorModel : public QObject {
    Q_OBJECT
private slots:
    void openingOnEmptySubtree();
    void openingShowsTheSubtreeCards();
    void statusLabelFollowsTheActions();
    void previousOnFirstAndNextOnLast();
    void deleteThenCancelRestoresTheCard();
    void deleteThenMoveCommits();
    void deletingTheLastPositionAndTheOnlyCard();
    void cancelComesBackToTheDeletedCard_data();
    void cancelComesBackToTheDeletedCard();
    void declinedDeleteChangesNothing();
    void exitCommitsAndRunsTheClosingSteps();
    void visualizzaLibroShowsTheCard();
    void refusedCardSetIsReported();
    void refusedCommitOfADeletionBringsTheCardBack();
    void refusedRowDeletionKeepsTheLinks();
    void shelfMarkGoesToTheOpenerUnchanged();
    void deleteWaitsForAnotherProgram();
};

namespace {

// Records the shelf marks it is asked to open.
struct RecordingOpener : ShelfMarkOpener {
    // Shelf marks in call order, so a test can check both the text passed and how many times the
    // opener ran.
    QStringList opened;
    // Returns true, so the editor's OpenShelfMark reports success whenever an opener is set and
    // the box is not empty.
    bool openShelfMark(const QString &shelfMark) override
    {
        opened << shelfMark;
        return true;
    }
};

}  // namespace

void TestCardEditorModel::openingOnEmptySubtree()
{
    CardFixture f;
    // The only book sits in Arte, outside the opened Storia subtree, so the editor finds no card
    // and starts on a new one.
    f.book(f.arte, QStringLiteral("Altrove"));
    auto editor = f.open();
    QVERIFY(editor);
    QVERIFY(editor->NewCardMode);
    QVERIFY(!editor->Browsing);
    QVERIFY(!editor->deleteEnabled());
    QCOMPARE(editor->RecordCount(), 0);
    QCOMPARE(editor->idText(), QString());
    // With no card the label has no "Libro corrente" line, only the subtree name and a count of 0.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  0"));
    // The open editor sets OpenCardKind to 1; exitCommitsAndRunsTheClosingSteps checks that Exit
    // puts it back to 0.
    QCOMPARE(f.vars.OpenCardKind, 1);
    // While a card is open the tree and catalogue search are disabled, but Help and About stay
    // enabled.
    QVERIFY(!f.vars.commands().treeEnabled());
    QVERIFY(!f.vars.commands().buttonEnabled(MainCommands::RicercaCatalogo));
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::Help));
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::About));
    QCOMPARE(editor->CurrentTab(), 1);
}

void TestCardEditorModel::openingShowsTheSubtreeCards()
{
    CardFixture f;
    // Stored with surrounding blanks; the field shows the trimmed text and keeps the asterisk as
    // it is.
    const qint32 first = f.book(f.storia, QStringLiteral("  La *storia  "), QStringLiteral("  Rossi "));
    f.book(f.antica, QStringLiteral("Roma"));
    f.book(f.arte, QStringLiteral("Altrove"));
    // Terms come back sorted whatever their link order.
    f.link("Libri_Descrittori", "IdLibro", first, "IDDescrittore", f.term("Descrittori", "Zeta"));
    f.link("Libri_Descrittori", "IdLibro", first, "IDDescrittore", f.term("Descrittori", "alfa"));
    f.link("Libri_Thesaurus", "IdLibro", first, "IDThesaurus", f.term("Thesaurus", "Medioevo"));
    f.term("Descrittori", "Beta");

    auto editor = f.open();
    QVERIFY(editor);
    QVERIFY(editor->Browsing);
    QVERIFY(!editor->NewCardMode);
    QVERIFY(editor->deleteEnabled());
    // Two, not three: the Antica book counts as part of the subtree and the Arte book does not.
    QCOMPARE(editor->RecordCount(), 2);
    QCOMPARE(editor->idText(), QString::number(first));
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("La *storia"));
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Rossi"));
    // The sort ignores case: byte order would put "Zeta" before "alfa", since 'Z' is 0x5A and 'a'
    // is 0x61.
    QCOMPARE(editor->descriptors().terms(), QStringList({"alfa", "Zeta"}));
    QCOMPARE(editor->thesaurus().terms(), QStringList({"Medioevo"}));
    // The picker lists every Descrittori term, even the unlinked "Beta", in the same order, and
    // starts on the first entry.
    QCOMPARE(editor->descriptors().pickerEntries(), QStringList({"alfa", "Beta", "Zeta"}));
    QCOMPARE(editor->descriptors().pickerText(), QStringLiteral("alfa"));
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  2\rLibro corrente:  1"));
    // Shown trimmed, compared with the stored value as it is: a row written
    // with blanks by other means counts as changed.
    QVERIFY(editor->CardChanged());
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, false);
    // Answering No to the save question still moves on. The card reached, "Roma", has no blanks,
    // so it reads as unchanged.
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor->CardChanged());
}

void TestCardEditorModel::statusLabelFollowsTheActions()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("A"));
    f.book(f.storia, QStringLiteral("B"));
    f.book(f.storia, QStringLiteral("C"));
    auto editor = f.open();
    // Common prefix. The position is appended after one more blank, which gives the two blanks
    // seen in the other labels.
    const QString count = QStringLiteral("Storia\rNumero di libri presenti:  3\rLibro corrente: ");

    editor->Last();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 3"));
    editor->Previous();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 2"));
    // A new card replaces the count with the insertion text and turns Delete off. Cancel returns
    // to position 2, where the editor was.
    editor->New();
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rInserimento nuovo libro"));
    QVERIFY(!editor->deleteEnabled());
    editor->Cancel();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 2"));
    editor->First();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 1"));
    // Exit clears the label completely.
    QVERIFY(editor->Exit());
    QCOMPARE(f.vars.statusLabel(), QString());
}

void TestCardEditorModel::previousOnFirstAndNextOnLast()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.antica, QStringLiteral("Secondo"));
    auto editor = f.open();
    // Previous on the first card stays there, and the second Next on the last of two cards stays
    // on the last, both without a prompt.
    editor->Previous();
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(editor->AbsolutePosition(), 1);
    editor->Next();
    editor->Next();
    QCOMPARE(editor->idText(), QString::number(b));
    QCOMPARE(editor->AbsolutePosition(), 2);
    editor->First();
    QCOMPARE(editor->idText(), QString::number(a));
    editor->Last();
    QCOMPARE(editor->idText(), QString::number(b));
    QVERIFY(f.prompt.shown().empty());
}

void TestCardEditorModel::deleteThenCancelRestoresTheCard()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    f.link("Libri_Descrittori", "IdLibro", a, "IDDescrittore", guerra);
    // The chapter links to the same descriptor, so the checks below cover the cascade into
    // Capitoli, Capitoli_DescrMinori and Libri_Capitoli.
    const qint32 cap = f.chapter(a, QStringLiteral("Capitolo uno"), guerra);
    auto editor = f.open();

    // The last argument is the scripted answer: true is Yes and goes on with the deletion.
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    // The row is gone inside the still open transaction. The editor shows the next card, b, and
    // counts one card.
    QVERIFY(editor->session().DeletionPending());
    QVERIFY(editor->session().TransactionOpen());
    QCOMPARE(editor->session().DeletedCardId(), a);
    QCOMPARE(editor->idText(), QString::number(b));
    QCOMPARE(editor->RecordCount(), 1);
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  1\rLibro corrente:  1"));

    // Cancel rolls the transaction back, so card a, its descriptor and all three chapter rows come
    // back.
    editor->Cancel();
    QVERIFY(!editor->session().DeletionPending());
    QVERIFY(!editor->session().TransactionOpen());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Primo"));
    QCOMPARE(editor->descriptors().terms(), QStringList({"Guerra"}));
    QCOMPARE(editor->RecordCount(), 2);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(cap)), 1);
    QCOMPARE(f.count(QStringLiteral("Capitoli_DescrMinori WHERE IdCapitoli=%1").arg(cap)), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1").arg(a)), 1);
}

void TestCardEditorModel::deleteThenMoveCommits()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    f.book(f.storia, QStringLiteral("Terzo"));
    auto editor = f.open();
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    // Moving commits the pending deletion, so the later Cancel has nothing to restore and a stays
    // deleted.
    editor->Next();
    QVERIFY(!editor->session().DeletionPending());
    QVERIFY(!f.catalogue.db.inTransaction());
    editor->Cancel();
    QCOMPARE(editor->RecordCount(), 2);
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(a)), 0);
    QVERIFY(f.prompt.scriptDone());
}

void TestCardEditorModel::deletingTheLastPositionAndTheOnlyCard()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    // From the last position a deletion shows the card before it, here a at position 1.
    editor->Last();
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QCOMPARE(editor->idText(), QString::number(a));
    QVERIFY(editor->Browsing);

    // A second Delete first commits the pending one.
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(b)), 0);
    // With no card left the editor falls back to an empty new card with Delete off, as when it
    // opens on an empty subtree.
    QCOMPARE(editor->RecordCount(), 0);
    QVERIFY(editor->NewCardMode);
    QVERIFY(!editor->Browsing);
    QVERIFY(!editor->deleteEnabled());
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QString());
    QCOMPARE(editor->idText(), QString());
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  0"));

    // Cancel brings back only the second deletion: the first was committed
    // before the second began.
    editor->Cancel();
    QVERIFY(editor->Browsing);
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Primo"));
    QVERIFY(editor->deleteEnabled());
    QCOMPARE(editor->RecordCount(), 1);
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(b)), 0);
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(a)), 1);
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  1\rLibro corrente:  1"));
    QVERIFY(f.prompt.scriptDone());
}

void TestCardEditorModel::cancelComesBackToTheDeletedCard_data()
{
    // Position of the card to delete among the three Storia books.
    QTest::addColumn<int>("position");
    QTest::newRow("first") << 1;
    QTest::newRow("middle") << 2;
    QTest::newRow("last") << 3;
}

// Cancel of a deletion shows the card that was deleted, wherever it stood.
void TestCardEditorModel::cancelComesBackToTheDeletedCard()
{
    QFETCH(int, position);
    CardFixture f;
    const QList<qint32> ids{f.book(f.storia, QStringLiteral("Primo")), f.book(f.storia, QStringLiteral("Secondo")),
                            f.book(f.storia, QStringLiteral("Terzo"))};
    auto editor = f.open();
    // position - 1 moves from card 1 reach the target. For "middle" that is one Next, which lands
    // on Secondo.
    for (int p = 1; p < position; ++p)
        editor->Next();
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QCOMPARE(editor->RecordCount(), 2);
    // After the deletion the editor has moved off the deleted card.
    QVERIFY(editor->idText() != QString::number(ids.at(position - 1)));

    editor->Cancel();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->idText(), QString::number(ids.at(position - 1)));
    // The editor goes back to the card's old place, not just its id. For "last" the position is 3
    // again, though it showed 2 after the deletion.
    QCOMPARE(editor->AbsolutePosition(), position);
    QCOMPARE(editor->RecordCount(), 3);
    QCOMPARE(f.vars.statusLabel(),
             QStringLiteral("Storia\rNumero di libri presenti:  3\rLibro corrente:  %1").arg(position));
}

void TestCardEditorModel::declinedDeleteChangesNothing()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.open();
    // The answer is No, so no transaction is started and the card stays.
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, false);
    editor->Delete();
    QVERIFY(!editor->session().DeletionPending());
    QVERIFY(!editor->session().TransactionOpen());
    QCOMPARE(editor->idText(), QString::number(a));
    // On a new card Delete asks nothing.
    editor->New();
    editor->Delete();
    // Only the one scripted question was used, which shows the Delete on the new card raised no
    // prompt.
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
}

void TestCardEditorModel::exitCommitsAndRunsTheClosingSteps()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    // Counts emissions of closed, which Exit raises once.
    QSignalSpy closed(editor.get(), &CardEditorModel::closed);
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    // Exit commits the pending deletion before closing, so a is gone and no transaction stays
    // open.
    QVERIFY(editor->Exit());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(a)), 0);
    QCOMPARE(f.vars.OpenCardKind, 0);
    QCOMPARE(f.vars.statusLabel(), QString());
    // Closing turns the tree and catalogue search back on.
    QVERIFY(f.vars.commands().treeEnabled());
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::RicercaCatalogo));
}

void TestCardEditorModel::visualizzaLibroShowsTheCard()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    // An Antica book is in the subtree, at position 3 after the two Storia books.
    const qint32 c = f.book(f.antica, QStringLiteral("Terzo"));
    const qint32 elsewhere = f.book(f.arte, QStringLiteral("Altrove"));
    auto editor = f.open();
    QVERIFY(editor->ShowCardWithId(c));
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Terzo"));
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  3\rLibro corrente:  3"));
    // A card outside the subtree is not shown and the editor stays where it was.
    QVERIFY(!editor->ShowCardWithId(elsewhere));
    QCOMPARE(editor->AbsolutePosition(), 3);
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Terzo"));

    CardFixture empty;
    auto none = empty.open();
    // On an empty subtree no id can be shown.
    QVERIFY(!none->ShowCardWithId(1));
}

void TestCardEditorModel::refusedCardSetIsReported()
{
    CardFixture f;
    // With Libri renamed the card query fails. The notice joins the editor's text and the SQLite
    // message with a carriage return.
    f.catalogue.db.execute(QStringLiteral("ALTER TABLE Libri RENAME TO LibriVecchi"));
    f.prompt.expectNotice(QStringLiteral("Impossibile aprire le schede del catalogo.\rno such table: Libri"),
                          Titles::App, UserPrompt::Icon::Critical);
    // Open is called directly, so its false result can be checked.
    BookEditorModel editor(f.vars);
    QSignalSpy closed(&editor, &CardEditorModel::closed);
    QVERIFY(!editor.Open());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor.isOpen());
    // closed is emitted even though Open failed, and the closing steps still run.
    QCOMPARE(closed.count(), 1);
    QCOMPARE(f.vars.OpenCardKind, 0);
    QVERIFY(f.vars.commands().treeEnabled());
}

void TestCardEditorModel::refusedCommitOfADeletionBringsTheCardBack()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    // While held, this blocks the commit that the next move would make.
    CommitRefusal reader(f.catalogue.db);
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    {
        reader.hold();
        // The refused commit is reported as Locked, and the deletion is rolled back instead of
        // being left pending.
        f.prompt.expectNotice(Locked, Titles::App, UserPrompt::Icon::Critical);
        editor->Last();
        // Released inside the block, so the checks below run on an unlocked database.
        reader.release();
    }
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor->session().DeletionPending());
    QVERIFY(!f.catalogue.db.inTransaction());
    // Card a is back at position 1 and both rows remain.
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(editor->RecordCount(), 2);
    QCOMPARE(f.count(QStringLiteral("Libri")), 2);
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  2\rLibro corrente:  1"));
}

void TestCardEditorModel::refusedRowDeletionKeepsTheLinks()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    f.link("Libri_Descrittori", "IdLibro", a, "IDDescrittore", f.term("Descrittori", "Guerra"));
    f.chapter(a, QStringLiteral("Capitolo"));
    const qint32 other = f.chapter(b, QStringLiteral("Di un altro libro"));
    // Any DELETE on Libri aborts with 'scheda protetta'; that message appears in the notice after
    // the editor's own text.
    f.catalogue.db.execute(
        QStringLiteral("CREATE TRIGGER tieni BEFORE DELETE ON Libri "
                       "BEGIN SELECT RAISE(ABORT, 'scheda protetta'); END"));
    auto editor = f.open();
    // Earlier work of the same transaction: a chapter deleted, not yet committed.
    QVERIFY(editor->session().begin());
    editor->session().deleteSubRecord(other);
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    f.prompt.expectNotice(QStringLiteral("Impossibile eliminare la scheda.\rscheda protetta"), Titles::App,
                          UserPrompt::Icon::Critical);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor->session().DeletionPending());
    // Only the cascade was undone: the earlier deletion is still there for Cancel to revoke.
    QVERIFY(editor->session().TransactionOpen());
    QVERIFY(editor->session().SubRecordDeleted());
    // The other chapter stays deleted after the refused Delete, until Cancel rolls back the whole
    // transaction.
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(other)), 0);
    editor->Cancel();
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(other)), 1);
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(editor->descriptors().terms(), QStringList({"Guerra"}));
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(a)), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1").arg(a)), 1);
    // Two chapters: a's own and the restored chapter of b.
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 2);
}

void TestCardEditorModel::shelfMarkGoesToTheOpenerUnchanged()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    // The shelf mark is bound as a parameter with blanks, slashes and a semicolon, so the test can
    // check the opener gets the exact stored text.
    f.catalogue.db.execute(QStringLiteral("UPDATE Libri SET Collocazione=?1 WHERE IdLibro=?2"),
                           {QStringLiteral("/archivio/Sala 2/scaffale; rm -rf ~"), a});
    auto editor = f.open();
    // Without an opener nothing is opened and the call returns false.
    QVERIFY(!editor->OpenShelfMark());  // no opener: nothing happens
    RecordingOpener opener;
    editor->setShelfMarkOpener(&opener);
    QVERIFY(editor->OpenShelfMark());
    // Blanks are text too: only an empty box opens nothing.
    editor->New();
    // A new card has an empty Collocazione box, so the opener is not called.
    QVERIFY(!editor->OpenShelfMark());
    editor->setFieldText(QStringLiteral("Collocazione"), QStringLiteral("  "));
    QVERIFY(editor->OpenShelfMark());
    // Both calls are recorded in order and unchanged, the blank-only text included.
    QCOMPARE(opener.opened, QStringList({"/archivio/Sala 2/scaffale; rm -rf ~", "  "}));
    QVERIFY(f.prompt.shown().empty());
}

void TestCardEditorModel::deleteWaitsForAnotherProgram()
{
    CardFixture f;
    // A short busy timeout, so the locked attempt below gives up quickly.
    f.catalogue.db.setBusyTimeout(20);
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    // Editing Resp marks card a changed, so the move below asks the save question.
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));

    OtherProgram other(f.catalogue.path());
    // Another connection takes the write lock on the same catalogue file.
    QVERIFY(other.holdWriteLock());
    // Answering No needs nothing of the file: the move goes on.
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, false);
    editor->Next();
    QCOMPARE(editor->idText(), QString::number(b));
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    // The Delete cannot start its transaction. The busy notice follows the Yes answer, and the
    // editor stays on b with both cards.
    f.prompt.expectNotice(CatalogueBusyMessage, Titles::App, UserPrompt::Icon::Exclamation);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor->session().DeletionPending());
    QCOMPARE(editor->idText(), QString::number(b));
    QCOMPARE(editor->RecordCount(), 2);

    // Once the other program writes and lets go, the same Delete succeeds and shows a, the card
    // before b.
    QVERIFY(other.writeAndLetGo(f.arte));
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->session().DeletionPending());
    QCOMPARE(editor->idText(), QString::number(a));
    QVERIFY(editor->Exit());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(b)), 0);
    // Resp of a is still empty, because the Bianchi edit was declined at the save question.
    QCOMPARE(f.text(QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), QString());
}

// Runs the suite without a GUI application object.
QTEST_GUILESS_MAIN(TestCardEditorModel)
#include "tst_cardeditormodel.moc"
