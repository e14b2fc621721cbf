/*
 * Tests how a book editor handles chapters through SubRecordFixture. The fixture seeds a catalogue
 * with books, journals, chapters and terms, then opens an editor on it. Each test queues dialog
 * answers (dialogs.store, dialogs.step) and expected prompts (expectQuestion, expectNotice) before
 * running the command that uses them. scriptDone then confirms that the queued prompts were
 * consumed. Results are read back from the database (count, headingsOf, text) and from the list
 * model (texts, key). Chapters of an unsaved book are linked under IdLibro -1 until the book is
 * stored, and the editor's session holds what Cancel can still revoke.
 */
#include "SubRecordFixture.h"

#include <QAbstractItemModelTester>
#include <QTest>

// Chapters of a book through the list's commands and the chapter dialog: the
// pending links of a new book, the transaction rules of a stored one, and what
// a refused statement leaves behind.
class TestChapters : public QObject {
    Q_OBJECT
private slots:
    void newBookChaptersFollowItsSave();
    void newBookChaptersGoWithCancel();
    void newBookWithChaptersLeftEmptyDropsThem();
    void editOnANewBookStoresItAndKeepsItsId();
    // QtTest runs each `_data` slot first and calls the slot of the same name once per row, with
    // QFETCH reading that row's columns.
    void chaptersOfABookStoredByAnEditStayWithIt_data();
    void chaptersOfABookStoredByAnEditStayWithIt();
    void refusedStoreOfANewBookKeepsTheCardSet();
    void doubleClickAwayFromTheItemsDoesNothing();
    void deleteActsOnTheSelectedChapter();
    void cancelRevokes_data();
    void cancelRevokes();
    void dialogEditsAChapterAndItsMinorDescriptors();
    void minorDescriptorMessages();
    void newMinorDescriptorJoinsTheBookPicker();
    void refusedStoreLeavesNoHalfChapter();
    void refusedDeleteKeepsTheChapter();
    void leftoverPendingLinksOfBothKinds_data();
    void leftoverPendingLinksOfBothKinds();
    void listKeysTextsAndSorting();
    void storeErrorsOfTheChapterCommandsAreNotices_data();
    void storeErrorsOfTheChapterCommandsAreNotices();
};

void TestChapters::newBookChaptersFollowItsSave()
{
    SubRecordFixture f;
    // The other book's chapter checks that moving the -1 links to the new book touches only rows
    // under -1.
    const qint32 other = f.book(f.storia, QStringLiteral("Altro"));
    f.chapter(other, QStringLiteral("Suo"));
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    editor->New();
    // The surrounding spaces are trimmed when the chapter is stored, so the list and the database
    // both hold "Uno".
    f.dialogs.store(QStringLiteral(" Uno "));
    list.Inserisci();
    f.dialogs.store(QStringLiteral("Due"));
    list.Inserisci();
    QVERIFY(f.dialogs.done());
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"Uno", "Due"}));
    // A pending chapter's key is the book id, a slash and the chapter id, and the book id is still
    // -1 here.
    QVERIFY(list.key(0).startsWith(QStringLiteral("-1/")));
    QCOMPARE(f.headingsOf(ChapterKind(), -1), QStringList({"Uno", "Due"}));
    QVERIFY(!f.catalogue.db.inTransaction());  // stored at once, outside any transaction

    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    // The title makes the new card worth keeping, so Next stores it without asking, as the empty
    // prompt list shows.
    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    const qint32 id = qint32(f.catalogue.scalar("SELECT IdLibro FROM Libri WHERE Titolo='Nuovo'"));
    QCOMPARE(f.headingsOf(ChapterKind(), id), QStringList({"Uno", "Due"}));
    // Storing the book re-links its chapters, so no link is left under -1.
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 0);
    QCOMPARE(f.headingsOf(ChapterKind(), other), QStringList({"Suo"}));

    // Reloading from the database gives a key made of the real book id, e.g. "5/7" for book 5 and
    // chapter 7.
    QVERIFY(editor->ShowCardWithId(id));
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"Uno", "Due"}));
    QCOMPARE(list.key(0), QStringLiteral("%1/%2").arg(id).arg(list.subRecordId(0)));
}

void TestChapters::newBookChaptersGoWithCancel()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.chapter(a, QStringLiteral("Suo"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    auto editor = f.openBooks();
    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    // Guerra already exists as a term, so no question about a new descriptor is expected. The link
    // to the minor descriptor is written as soon as the chapter is inserted.
    f.dialogs.store(QStringLiteral("Uno"), {QStringLiteral("Guerra")});
    editor->listcapitoli().Inserisci();
    QCOMPARE(f.count(QStringLiteral("Capitoli_DescrMinori WHERE IDDescrittore=%1").arg(guerra)), 1);

    // Cancel removes the pending chapter, its link and the new card. Every count drops back to the
    // one seeded book and chapter, and book a is shown again.
    editor->Cancel();
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(SubRecordFixture::texts(editor->listcapitoli()), QStringList({"Suo"}));
}

void TestChapters::newBookWithChaptersLeftEmptyDropsThem()
{
    SubRecordFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.openBooks();
    editor->New();
    f.dialogs.store(QStringLiteral("Uno"));
    editor->listcapitoli().Inserisci();
    editor->Next();  // nothing typed: no question, nothing stored
    QVERIFY(f.prompt.shown().empty());
    // The pending chapter row itself is deleted, not only its link.
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 0);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli")), 0);
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
}

void TestChapters::editOnANewBookStoresItAndKeepsItsId()
{
    SubRecordFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    editor->New();
    f.dialogs.store(QStringLiteral("Uno"));
    list.Inserisci();

    // The double-click stores the book as it stands, then edits the chapter.
    f.dialogs.step([](SubRecordDialogModel &d) {
        QVERIFY(d.editing());
        QCOMPARE(d.fieldText(QStringLiteral("Intestazione")), QStringLiteral("Uno"));
        d.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("Uno bis"));
        QVERIFY(d.Memorizza());
    });
    // Editing a chapter of a new card first stores the book, then opens the dialog scripted above.
    list.Modifica(0);
    // Only "Primo" existed before, so the highest IdLibro belongs to the book just stored.
    const qint32 id = qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    QCOMPARE(f.count(QStringLiteral("Libri")), 2);
    QCOMPARE(editor->idText(), QString::number(id));
    // The editor leaves new-card mode and browses the stored card under its real id.
    QCOMPARE(editor->curid, id);
    QVERIFY(editor->Browsing);
    QVERIFY(!editor->NewCardMode);
    QCOMPARE(list.text(0), QStringLiteral("Uno bis"));

    f.dialogs.store(QStringLiteral("Due"));
    list.Inserisci();
    // The stored book has a real id, so the second chapter is linked under it directly and nothing
    // is linked under 0.
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=0")), 0);

    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Con titolo"));
    // Changing the title after the store makes the card changed. Next therefore asks the save
    // question, and the answer true saves it.
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.headingsOf(ChapterKind(), id), QStringList({"Uno bis", "Due"}));
    // Every link points to the stored book, including those of both chapters.
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro<>%1").arg(id)), 0);
    QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(id)), QStringLiteral("Con titolo"));
}

void TestChapters::chaptersOfABookStoredByAnEditStayWithIt_data()
{
    // wayOut is how the card is left after the edit: Cancel, Next on a card with no title or
    // terms, or a new editor opened as after a restart.
    QTest::addColumn<QString>("wayOut");
    // A chapter deleted on the new card opens the editor's transaction before the book is stored.
    QTest::addColumn<bool>("deleteFirst");
    QTest::newRow("Annulla") << QStringLiteral("cancel") << false;
    QTest::newRow("Annulla dopo un'eliminazione") << QStringLiteral("cancel") << true;
    QTest::newRow("scheda lasciata vuota") << QStringLiteral("empty") << false;
    QTest::newRow("nuova apertura dopo un arresto") << QStringLiteral("reopen") << true;
}

// The double-click stores a new book: from then on its chapters belong to a
// stored book, and none of the ways out of a new card takes them away.
void TestChapters::chaptersOfABookStoredByAnEditStayWithIt()
{
    QFETCH(QString, wayOut);
    QFETCH(bool, deleteFirst);
    SubRecordFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    editor->New();
    // Left empty, the card has neither title nor terms.
    if (wayOut != QLatin1String("empty")) {
        editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Secondo"));
        // The term is written straight into Descrittori before loadPicker, so the picker can offer
        // it and Aggiungi accepts it without a question.
        f.catalogue.insert(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('Storia')"));
        editor->descriptors().loadPicker();
        editor->descriptors().setPickerText(QStringLiteral("Storia"));
        editor->descriptors().Aggiungi();
    }
    f.dialogs.store(QStringLiteral("Uno"));
    list.Inserisci();
    f.dialogs.store(QStringLiteral("Due"));
    list.Inserisci();
    if (deleteFirst) {
        f.dialogs.store(QStringLiteral("Tre"));
        list.Inserisci();
        // Row 2 is "Tre", the third chapter inserted; the question answered true deletes it.
        list.setSelectedRow(2);
        f.prompt.expectQuestion(chapterQuestion(QStringLiteral("Tre")), Titles::Info, UserPrompt::Icon::Information,
                                true);
        list.Elimina();
        QVERIFY(editor->session().TransactionOpen());
    }
    f.dialogs.store(QStringLiteral("Uno bis"));
    // Storing the book for this edit also closes the transaction the deletion opened. That is why
    // "Tre" is gone for good after every way out.
    list.Modifica(0);
    const qint32 id = editor->curid;
    // The store commits everything, so no transaction is left for Cancel or a restart to roll
    // back.
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.headingsOf(ChapterKind(), id), QStringList({"Uno bis", "Due"}));
    // Stored as shown, terms included: nothing to ask about on leaving it.
    QVERIFY(!editor->CardChanged());

    if (wayOut == QLatin1String("cancel"))
        editor->Cancel();
    else if (wayOut == QLatin1String("empty"))
        editor->Next();
    else
        editor = f.openBooks();
    // Only the deletion question was queued, and only when deleteFirst is set.
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.headingsOf(ChapterKind(), id), QStringList({"Uno bis", "Due"}));
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 0);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE Intestazione='Tre'")), 0);
    if (wayOut == QLatin1String("cancel")) {
        // Cancel shows the stored book, which is still there.
        QCOMPARE(editor->RecordCount(), 2);
        QCOMPARE(editor->idText(), QString::number(id));
        QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Secondo"));
    }
}

// The catalogue refuses to store the new book: the card set is as it was, and
// the card stays on screen, new, as typed.
void TestChapters::refusedStoreOfANewBookKeepsTheCardSet()
{
    SubRecordFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Secondo"));
    f.dialogs.store(QStringLiteral("Uno"));
    list.Inserisci();
    // While held, the refusal makes the commit fail with "constraint failed", which is the second
    // line of the expected notice.
    CommitRefusal refusal(f.catalogue.db);
    refusal.hold();
    f.prompt.expectNotice(QStringLiteral("Impossibile salvare la scheda.\rconstraint failed"), Titles::App,
                          UserPrompt::Icon::Critical);
    // The double-click tries to store the new book first. The refused commit ends in the critical
    // notice instead.
    list.Modifica(0);
    QVERIFY(f.prompt.scriptDone());
    // The refusal is released before Next, so the retry below can succeed.
    refusal.release();
    // The refused store leaves the editor still on a new card, with one card in its set, the typed
    // title and no new row in Libri.
    QVERIFY(editor->NewCardMode);
    QCOMPARE(editor->RecordCount(), 1);
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Secondo"));
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    // Saved again once the catalogue accepts it, with its chapter.
    editor->Next();
    // The second save takes the pending chapter with it.
    const qint32 id = qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    QCOMPARE(f.count(QStringLiteral("Libri")), 2);
    QCOMPARE(f.headingsOf(ChapterKind(), id), QStringList({"Uno"}));
}

void TestChapters::doubleClickAwayFromTheItemsDoesNothing()
{
    SubRecordFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.openBooks();
    editor->New();
    // Row -1 stands for a double-click off the items: no dialog opens and the new book is not
    // stored.
    editor->listcapitoli().Modifica(-1);
    QCOMPARE(f.dialogs.opened, 0);
    QVERIFY(editor->NewCardMode);
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
}

void TestChapters::deleteActsOnTheSelectedChapter()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.chapter(a, QStringLiteral("Uno"));
    f.chapter(a, QStringLiteral("Due"));
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    // With no row selected, deletion is not offered.
    QVERIFY(!list.canDelete());
    list.Elimina();  // nothing selected: nothing asked, nothing deleted
    QVERIFY(f.prompt.shown().empty());

    list.setSelectedRow(1);
    QVERIFY(list.canDelete());
    // Answering false keeps both chapters.
    f.prompt.expectQuestion(chapterQuestion(QStringLiteral("Due")), Titles::Info, UserPrompt::Icon::Information, false);
    list.Elimina();
    QCOMPARE(f.headingsOf(ChapterKind(), a), QStringList({"Uno", "Due"}));

    f.prompt.expectQuestion(chapterQuestion(QStringLiteral("Due")), Titles::Info, UserPrompt::Icon::Information, true);
    list.Elimina();
    QVERIFY(f.prompt.scriptDone());
    // The last prompt is the question itself, so the deletion raised no notice.
    QCOMPARE(f.prompt.shown().back().icon, UserPrompt::Icon::Information);
    QCOMPARE(f.headingsOf(ChapterKind(), a), QStringList({"Uno"}));
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"Uno"}));
    // The deleted row was the selected one, so nothing is left selected.
    QVERIFY(!list.canDelete());
    // The session records the deletion, which Cancel could still revoke.
    QVERIFY(editor->session().SubRecordDeleted());
}

// Operations on the sub-records of a stored card, then Annulla: what is left.
// "+X" inserts X, "-X" deletes X. Books commit each operation at the next;
// journals keep them all in one transaction.
void TestChapters::cancelRevokes_data()
{
    QTest::addColumn<bool>("journal");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("book: one insertion") << false << QStringList{"+A"} << QStringList{"X", "Y"};
    QTest::newRow("book: two insertions") << false << QStringList{"+A", "+B"} << QStringList{"X", "Y", "A", "B"};
    QTest::newRow("book: one deletion") << false << QStringList{"-X"} << QStringList{"X", "Y"};
    // X is deleted and then committed when the deletion of Y starts. Cancel revokes only Y, which
    // leaves {"Y"}.
    QTest::newRow("book: two deletions, the second back") << false << QStringList{"-X", "-Y"} << QStringList{"Y"};
    // A is committed when the deletion of X starts, and Cancel revokes the deletion of X. All
    // three stay.
    QTest::newRow("book: insertion then deletion") << false << QStringList{"+A", "-X"} << QStringList{"X", "Y", "A"};
    QTest::newRow("journal: two insertions") << true << QStringList{"+A", "+B"} << QStringList{"X", "Y"};
    QTest::newRow("journal: deletion then insertion") << true << QStringList{"-X", "+A"} << QStringList{"X", "Y"};
    QTest::newRow("journal: two deletions") << true << QStringList{"-X", "-Y"} << QStringList{"X", "Y"};
}

void TestChapters::cancelRevokes()
{
    QFETCH(bool, journal);
    QFETCH(QStringList, operations);
    QFETCH(QStringList, after);
    SubRecordFixture f;
    // Held as the common base so the same Cancel call serves both the book editor and the journal
    // editor.
    std::unique_ptr<CardEditorModel> editor;
    // The kind selects which link table headingsOf reads, articles for journals and chapters for
    // books.
    const SubRecordKind &kind = journal ? ArticleKind() : ChapterKind();
    qint32 card = 0;
    SubRecordListModel *list = nullptr;
    if (journal) {
        card = f.journal(f.storia, QStringLiteral("Rivista"));
        f.article(card, QStringLiteral("X"));
        f.article(card, QStringLiteral("Y"));
        auto j = f.openJournals();
        list = &j->listarticoli();
        editor = std::move(j);
    } else {
        card = f.book(f.storia, QStringLiteral("Libro"));
        f.chapter(card, QStringLiteral("X"));
        f.chapter(card, QStringLiteral("Y"));
        auto b = f.openBooks();
        list = &b->listcapitoli();
        editor = std::move(b);
    }
    for (const QString &op : operations) {
        // Drops the leading '+' or '-' to get the heading.
        const QString heading = op.mid(1);
        if (op.startsWith(QLatin1Char('+'))) {
            f.dialogs.store(heading);
            list->Inserisci();
        } else {
            // Selects the row by its shown text, because the list order can differ from the
            // database order.
            list->setSelectedRow(int(SubRecordFixture::texts(*list).indexOf(heading)));
            // Chapters and articles have different wording in the deletion question.
            f.prompt.expectQuestion(journal ? articleQuestion(heading) : chapterQuestion(heading), Titles::Info,
                                    UserPrompt::Icon::Information, true);
            list->Elimina();
        }
    }
    editor->Cancel();
    QVERIFY(f.prompt.scriptDone());
    // Cancel ends with no transaction left open, whether it rolled back or had nothing to revoke.
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.headingsOf(kind, card), after);
    // Both lists are sorted first, because only their contents must match and the list may be in a
    // different order.
    QStringList shown = SubRecordFixture::texts(*list);
    QStringList expected = after;
    shown.sort();
    expected.sort();
    QCOMPARE(shown, expected);
}

void TestChapters::dialogEditsAChapterAndItsMinorDescriptors()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    f.term("Descrittori", "Pace");
    const qint32 cap = f.chapter(a, QStringLiteral("Uno"), guerra);
    f.catalogue.db.execute(
        QStringLiteral("UPDATE Capitoli SET Autore='  Rossi ', Note='n' WHERE IdCapitoli=%1").arg(cap));
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    f.dialogs.step([](SubRecordDialogModel &d) {
        // The caption reads "Inserimento Capitolo" even though an existing chapter is being
        // edited.
        QCOMPARE(d.kind().caption, QStringLiteral("Inserimento Capitolo"));
        QCOMPARE(d.fieldText(QStringLiteral("Autore")), QStringLiteral("Rossi"));
        QCOMPARE(d.descriptors().terms(), QStringList({"Guerra"}));
        QCOMPARE(d.descriptors().pickerText(), QStringLiteral("Guerra"));
        d.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("  Primo capitolo "));
        d.setFieldText(QStringLiteral("Enti"), QStringLiteral("Ente"));
        // Removes Guerra and adds Pace, so exactly one minor descriptor should remain.
        d.descriptors().setSelectedTerm(0);
        d.descriptors().Rimuovi();
        d.descriptors().setPickerText(QStringLiteral("Pace"));
        d.descriptors().Aggiungi();
        QVERIFY(d.Memorizza());
        // A successful Memorizza closes the dialog.
        QVERIFY(d.isClosed());
    });
    list.Modifica(0);
    QVERIFY(f.dialogs.done());
    QCOMPARE(list.text(0), QStringLiteral("Primo capitolo"));
    QCOMPARE(f.text(QStringLiteral("SELECT Intestazione FROM Capitoli WHERE IdCapitoli=%1").arg(cap)),
             QStringLiteral("Primo capitolo"));
    QCOMPARE(f.text(QStringLiteral("SELECT Enti FROM Capitoli WHERE IdCapitoli=%1").arg(cap)), QStringLiteral("Ente"));
    // Autore was not edited, yet it is written back in its trimmed form.
    QCOMPARE(f.text(QStringLiteral("SELECT Autore FROM Capitoli WHERE IdCapitoli=%1").arg(cap)),
             QStringLiteral("Rossi"));
    QCOMPARE(f.text(QStringLiteral("SELECT d.Descrizione FROM Capitoli_DescrMinori m JOIN Descrittori d ON "
                                   "d.IDDescrittore=m.IDDescrittore WHERE m.IdCapitoli=%1")
                        .arg(cap)),
             QStringLiteral("Pace"));
    // One link: Pace replaced Guerra rather than being added beside it.
    QCOMPARE(f.count(QStringLiteral("Capitoli_DescrMinori WHERE IdCapitoli=%1").arg(cap)), 1);

    // "Esci" stores nothing.
    f.dialogs.step([](SubRecordDialogModel &d) {
        d.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("Perso"));
        d.Esci();
    });
    // The dialog opens on the stored chapter, and Esci discards the typed "Perso".
    list.Modifica(0);
    QCOMPARE(list.text(0), QStringLiteral("Primo capitolo"));
    QCOMPARE(f.text(QStringLiteral("SELECT Intestazione FROM Capitoli WHERE IdCapitoli=%1").arg(cap)),
             QStringLiteral("Primo capitolo"));
}

void TestChapters::minorDescriptorMessages()
{
    SubRecordFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    f.term("Descrittori", "Guerra");
    auto editor = f.openBooks();
    // The notices come in the order the steps raise them: empty picker text, Guerra added a second
    // time, then Rimuovi with no term selected.
    f.prompt.expectNotice(QStringLiteral("Descrittore non valido"), Titles::App, UserPrompt::Icon::None);
    f.prompt.expectNotice(QStringLiteral("Descrittore già inserito"), Titles::App, UserPrompt::Icon::None);
    f.prompt.expectNotice(QStringLiteral("E' necessario selezionare il descrittore che si vuole eliminare."),
                          Titles::Info, UserPrompt::Icon::Exclamation);
    f.dialogs.step([](SubRecordDialogModel &d) {
        d.descriptors().setPickerText(QString());
        d.descriptors().Aggiungi();
        d.descriptors().setPickerText(QStringLiteral("Guerra"));
        d.descriptors().Aggiungi();
        d.descriptors().Aggiungi();
        // Another letter case is another entry.
        d.descriptors().setPickerText(QStringLiteral("guerra"));
        d.descriptors().Aggiungi();
        d.descriptors().Rimuovi();
        QCOMPARE(d.descriptors().terms(), QStringList({"Guerra", "guerra"}));
        d.Esci();
    });
    // The dialog closes with Esci, so no chapter is created.
    editor->listcapitoli().Inserisci();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 0);
}

void TestChapters::newMinorDescriptorJoinsTheBookPicker()
{
    SubRecordFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    f.term("Descrittori", "Alfa");
    f.term("Descrittori", "Zeta");
    auto editor = f.openBooks();
    // Medio is not in Descrittori. Answering yes adds it as a new term before it is linked.
    f.prompt.expectQuestion(QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?"), Titles::Info,
                            UserPrompt::Icon::Question, true);
    f.dialogs.store(QStringLiteral("Uno"), {QStringLiteral("Medio")});
    editor->listcapitoli().Inserisci();
    // The book editor's own picker gains the new term in its sorted place between Alfa and Zeta.
    QCOMPARE(editor->descriptors().pickerEntries(), QStringList({"Alfa", "Medio", "Zeta"}));
    QCOMPARE(f.count(QStringLiteral("Capitoli_DescrMinori")), 1);
}

void TestChapters::refusedStoreLeavesNoHalfChapter()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.chapter(a, QStringLiteral("Uno"));
    auto editor = f.openBooks();
    // Inserting into Libri_Capitoli now fails with the given message. The chapter row written
    // before the link has to be undone as well.
    f.refuse(QStringLiteral("INSERT"), QStringLiteral("Libri_Capitoli"), QStringLiteral("collegamento rifiutato"));
    // The notice joins the chapter heading and the refused statement's message with a carriage
    // return.
    f.prompt.expectNotice(QStringLiteral("Impossibile memorizzare: Due\rcollegamento rifiutato"), Titles::App,
                          UserPrompt::Icon::Critical);
    f.dialogs.step([](SubRecordDialogModel &d) {
        d.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("Due"));
        QVERIFY(!d.Memorizza());
        QVERIFY(!d.isClosed());  // what was typed is still there to retry or leave
        d.Esci();
    });
    editor->listcapitoli().Inserisci();
    QVERIFY(f.prompt.scriptDone());
    // Only the seeded chapter remains, so the chapter row of "Due" was removed along with its
    // failed link.
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 1);
    QCOMPARE(SubRecordFixture::texts(editor->listcapitoli()), QStringList({"Uno"}));
    // Nothing pending from the failed store lands when the editor moves on.
    editor->Next();
    QCOMPARE(f.headingsOf(ChapterKind(), a), QStringList({"Uno"}));
}

void TestChapters::refusedDeleteKeepsTheChapter()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.chapter(a, QStringLiteral("Uno"));
    auto editor = f.openBooks();
    // Deleting from Libri_Capitoli fails, so the deletion is refused after the user confirms it.
    f.refuse(QStringLiteral("DELETE"), QStringLiteral("Libri_Capitoli"), QStringLiteral("collegamento bloccato"));
    SubRecordListModel &list = editor->listcapitoli();
    list.setSelectedRow(0);
    // The confirmation comes first, then the critical notice for the refused deletion.
    f.prompt.expectQuestion(chapterQuestion(QStringLiteral("Uno")), Titles::Info, UserPrompt::Icon::Information, true);
    f.prompt.expectNotice(QStringLiteral("Impossibile eliminare: Uno\rcollegamento bloccato"), Titles::App,
                          UserPrompt::Icon::Critical);
    list.Elimina();
    QVERIFY(f.prompt.scriptDone());
    // The chapter row went first and came back with its link.
    QCOMPARE(f.headingsOf(ChapterKind(), a), QStringList({"Uno"}));
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"Uno"}));
    // A refused deletion is not recorded in the session.
    QVERIFY(!editor->session().SubRecordDeleted());
}

void TestChapters::leftoverPendingLinksOfBothKinds_data()
{
    QTest::addColumn<bool>("openJournals");
    QTest::newRow("book editor") << false;
    QTest::newRow("journal editor") << true;
}

void TestChapters::leftoverPendingLinksOfBothKinds()
{
    QFETCH(bool, openJournals);
    SubRecordFixture f;
    const qint32 book = f.book(f.storia, QStringLiteral("Libro"));
    const qint32 journal = f.journal(f.storia, QStringLiteral("Rivista"));
    f.chapter(book, QStringLiteral("Capitolo"));
    f.article(journal, QStringLiteral("Articolo"));
    // Left by a run that ended while a new book and a new journal had sub-records.
    f.chapter(-1, QStringLiteral("Capitolo rimasto"));
    f.article(-1, QStringLiteral("Articolo rimasto"));

    // Opening either editor clears the leftover -1 rows of both kinds, removing the orphaned
    // chapters and articles and not only their links.
    if (openJournals)
        QVERIFY(f.openJournals());
    else
        QVERIFY(f.openBooks());
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 0);
    QCOMPARE(f.count(QStringLiteral("Riviste_Articoli WHERE IdRivista=-1")), 0);
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 1);
    QCOMPARE(f.count(QStringLiteral("Articoli")), 1);
    QCOMPARE(f.headingsOf(ChapterKind(), book), QStringList({"Capitolo"}));
    QCOMPARE(f.headingsOf(ArticleKind(), journal), QStringList({"Articolo"}));
    // The cleanup is finished and committed by the time the editor is open.
    QVERIFY(!f.catalogue.db.inTransaction());
}

void TestChapters::listKeysTextsAndSorting()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    // The heading is trimmed to "beta" when the list shows it.
    const qint32 b = f.chapter(a, QStringLiteral("  beta "));
    f.chapter(a, QStringLiteral("Àlfa"));
    f.chapter(a, QStringLiteral("gamma"));
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    // The tester checks the model's consistency during every later change, and in QtTest mode any
    // violation fails this test.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Before any sort, the list keeps the order in which the chapters were created.
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"beta", "Àlfa", "gamma"}));
    QCOMPARE(list.key(0), QStringLiteral("%1/%2").arg(a).arg(b));
    QCOMPARE(list.subRecordId(0), QString::number(b));
    QCOMPARE(list.data(list.index(0), SubRecordListModel::LargeIconRole).toInt(), 2);
    QCOMPARE(list.data(list.index(0), SubRecordListModel::SmallIconRole).toInt(), 18);
    QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Capitoli"));

    list.sort(0, Qt::AscendingOrder);
    // The ascending sort places "Àlfa" first, and "Delta" lands between "beta" and "gamma" below.
    // Case and the accent do not push a word out of alphabetical place here.
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"Àlfa", "beta", "gamma"}));
    f.dialogs.store(QStringLiteral("Delta"));
    list.Inserisci();
    // An item inserted while the list is sorted goes straight to its sorted place.
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"Àlfa", "beta", "Delta", "gamma"}));
    list.sort(0, Qt::DescendingOrder);
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"gamma", "Delta", "beta", "Àlfa"}));
    // A renamed item takes its sorted place and stays selected.
    list.setSelectedRow(3);
    f.dialogs.step([](SubRecordDialogModel &d) {
        d.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("zeta"));
        QVERIFY(d.Memorizza());
    });
    // Row 3 in descending order is "Àlfa". Renamed "zeta", it moves to row 0 and the selection
    // follows it.
    list.Modifica(3);
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"zeta", "gamma", "Delta", "beta"}));
    QCOMPARE(list.selectedRow(), 0);

    editor->Next();  // the only book: shown again, from the database, still sorted
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"zeta", "gamma", "Delta", "beta"}));
    editor->New();
    // A new card starts with an empty chapter list.
    QCOMPARE(list.rowCount(), 0);
}

void TestChapters::storeErrorsOfTheChapterCommandsAreNotices_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Inserisci Capitolo") << QStringLiteral("insert");
    QTest::newRow("doppio clic") << QStringLiteral("edit");
}

// The engine refuses to read the vocabulary the chapter dialog opens with:
// the user gets the catalogue's notice, nothing reaches the event loop, and
// the book is still there to work on.
void TestChapters::storeErrorsOfTheChapterCommandsAreNotices()
{
    QFETCH(QString, command);
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.chapter(a, QStringLiteral("Uno"));
    f.term("Descrittori", "Guerra");
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    // The SQLite authorizer denies every read of Descrittori, so loading the vocabulary for the
    // chapter dialog fails.
    sqlite3_set_authorizer(
        SqliteHandle(f.catalogue.db),
        [](void *, int action, const char *table, const char *, const char *, const char *) {
            // SQLite passes a null table for some actions, so the pointer is checked before the
            // name is compared.
            return action == SQLITE_READ && table && QByteArray(table) == "Descrittori" ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
    // The notice carries SQLite's own error text after the catalogue's message.
    f.prompt.expectNotice(QStringLiteral("Errore del catalogo.\raccess to Descrittori.Descrizione is prohibited"),
                          Titles::App, UserPrompt::Icon::Critical);
    if (command == QLatin1String("insert"))
        QVERIFY_THROWS_NO_EXCEPTION(list.Inserisci());
    else
        QVERIFY_THROWS_NO_EXCEPTION(list.Modifica(0));
    // The authorizer is removed before the checks below, because they read the catalogue too.
    sqlite3_set_authorizer(SqliteHandle(f.catalogue.db), nullptr, nullptr);
    QVERIFY(f.prompt.scriptDone());
    // The failure happens before the dialog opens, so no scripted dialog is used.
    QCOMPARE(f.dialogs.opened, 0);
    QCOMPARE(SubRecordFixture::texts(list), QStringList({"Uno"}));
    // After the error the editor still cancels normally and leaves no transaction behind.
    editor->Cancel();
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.headingsOf(ChapterKind(), a), QStringList({"Uno"}));
}

// Runs the tests with a non-GUI application object; the models tested here need no widgets.
QTEST_GUILESS_MAIN(TestChapters)
#include "tst_chapters.moc"
