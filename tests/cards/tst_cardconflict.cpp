#include "OtherWorkstation.h"
#include "SubRecordFixture.h"

#include "cards/BookEditorModel.h"
#include "cards/Indexing.h"
#include "store/StoreError.h"

#include <libpq-fe.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

// Two librarians on one shared catalogue save the same card: the second is
// told, nothing is overwritten behind anyone's back, and the choice made is
// what lands.
class TestCardConflict : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_SERVER(); }
    void secondSaveOfTheSameCardAsksWhatToKeep_data();
    void secondSaveOfTheSameCardAsksWhatToKeep();
    void readingRoomCannotChangeTheCatalogue();
    void readingRoomEditorsShowTheirCommandsOff_data();
    void readingRoomEditorsShowTheirCommandsOff();
    void sameNewTermFromTwoWorkstationsIsMadeOnce();
    void f5ReadsTheCardSetAgain_data();
    void f5ReadsTheCardSetAgain();
    void othersCommitsAreToldWithoutMovingTheEditor();
    void pendingChaptersOfTwoWorkstationsStayApart();
};

void TestCardConflict::secondSaveOfTheSameCardAsksWhatToKeep_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("stored");     // Resp in the catalogue afterwards
    QTest::addColumn<QString>("shown");      // Resp on screen afterwards
    QTest::addColumn<QString>("clipboard");  // what the clipboard holds afterwards, if anything
    QTest::newRow("keep the other's version") << 0 << "Verdi"
                                              << "Verdi"
                                              << "";
    QTest::newRow("overwrite with mine") << 1 << "Bianchi"
                                         << "Bianchi"
                                         << "";
    QTest::newRow("copy my text first") << 2 << "Verdi"
                                        << "Verdi"
                                        << "Titolo: Primo\nAutore: Bianchi";
    QTest::newRow("closed without choosing") << -1 << "Verdi"
                                             << "Bianchi"
                                             << "";
}

void TestCardConflict::secondSaveOfTheSameCardAsksWhatToKeep()
{
    QFETCH(int, chosen);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, clipboard);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    f.book(f.storia, QStringLiteral("Secondo"));
    QGuiApplication::clipboard()->clear();
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    // Meanwhile the other librarian saves the same card.
    QCOMPARE(otherSaves(f, QStringLiteral("UPDATE Libri SET Resp='Verdi' WHERE IdLibro=%1 RETURNING 'ok'").arg(a)),
             QStringLiteral("ok"));

    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    f.prompt.expectChoice(CardEditorModel::ConflictText, Titles::App, UserPrompt::Icon::Exclamation,
                          CardEditorModel::ConflictAnswers, chosen);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(otherSaves(f, QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), stored);
    // Whatever was chosen, the card stays on screen and no transaction is held.
    QCOMPARE(editor->AbsolutePosition(), chosen == 1 ? 2 : 1);
    if (chosen != 1)
        QCOMPARE(editor->fieldText(QStringLiteral("Resp")), shown);
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

// A login the server lets read only: the program keeps its editing commands
// off and tells why, and the server refuses a write whatever sends it.
void TestCardConflict::readingRoomCannotChangeTheCatalogue()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    CatalogueConnection reader;
    reader.openServer(readingRoom(f));
    QVERIFY(!reader.canWrite());
    QVERIFY(f.catalogue.db.canWrite());
    ScriptedPrompt prompt;
    VarGlobal vars(reader, prompt);
    vars.CurrentClassificationId = QString::number(f.storia);
    QVERIFY(vars.commands().readOnly());
    vars.commands().EnableMainCommands(true);  // as after an editor closes
    QVERIFY(!vars.commands().buttonEnabled(MainCommands::NuovaClassificazione));
    QVERIFY(!vars.commands().buttonEnabled(MainCommands::EliminaClassificazione));
    QVERIFY(vars.commands().buttonEnabled(MainCommands::RicercaCatalogo));

    BookEditorModel editor(vars);
    QVERIFY(editor.Open());
    prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    editor.Delete();
    prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    editor.New();
    editor.setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    QVERIFY(editor.Exit());
    QVERIFY(prompt.scriptDone());
    QCOMPARE(otherSaves(f, QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("Rossi"));

    // The server's own refusal, whatever the program shows.
    try {
        reader.execute(QStringLiteral("UPDATE Libri SET Resp='Bianchi' WHERE IdLibro=?1"), {a});
        QFAIL("the server let a reading-room login write");
    } catch (const StoreError &e) {
        QVERIFY(e.message().startsWith(QStringLiteral("Questa postazione può solo consultare il catalogo")));
    }
}

void TestCardConflict::readingRoomEditorsShowTheirCommandsOff_data()
{
    QTest::addColumn<bool>("reader");
    QTest::newRow("librarian") << false;
    QTest::newRow("reading room") << true;
}

// What the windows show disabled is what the models refuse: on a reading-room
// login every command that would change a card, a chapter or a term list,
// and none of those that move through the cards.
void TestCardConflict::readingRoomEditorsShowTheirCommandsOff()
{
    QFETCH(bool, reader);
    SubRecordFixture f;
    Workstation here(f, reader);
    ScriptedPrompt &prompt = here.prompt;
    BookEditorModel editor(*here.vars);
    editor.listcapitoli().setDialogHost(&f.dialogs);
    QVERIFY(editor.Open());

    QCOMPARE(editor.readOnly(), reader);
    for (CardAction moves :
         {CardAction::First, CardAction::Previous, CardAction::Next, CardAction::Last, CardAction::Exit})
        QVERIFY(editor.commandEnabled(moves));
    for (CardAction changes : {CardAction::New, CardAction::Delete, CardAction::Cancel})
        QCOMPARE(editor.commandEnabled(changes), !reader);
    QCOMPARE(editor.descriptors().editable(), !reader);
    QCOMPARE(editor.thesaurus().editable(), !reader);
    SubRecordListModel &chapters = editor.listcapitoli();
    QCOMPARE(chapters.rowCount(), 1);
    chapters.setSelectedRow(0);
    QCOMPARE(chapters.canInsert(), !reader);
    QCOMPARE(chapters.canDelete(), !reader);

    // The chapter still opens, to be read.
    f.dialogs.step([&](SubRecordDialogModel &d) {
        QCOMPARE(d.readOnly(), reader);
        QCOMPARE(d.fieldText(QStringLiteral("Intestazione")), QStringLiteral("Capitolo uno"));
        QCOMPARE(d.descriptors().editable(), !reader);
        if (reader) {
            d.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("Cambiato"));
            prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
            QVERIFY(!d.Memorizza());
        }
        d.Esci();
    });
    chapters.Modifica(0);
    QCOMPARE(f.dialogs.opened, 1);

    if (reader) {
        // Reached some other way (a shortcut), each is told and changes nothing.
        for (int i = 0; i < 4; ++i)
            prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
        chapters.Inserisci();
        chapters.Elimina();
        editor.descriptors().setPickerText(QStringLiteral("Vetro"));
        editor.descriptors().Aggiungi();
        editor.thesaurus().Rimuovi();
        QVERIFY(editor.descriptors().terms().isEmpty());
        QCOMPARE(chapters.rowCount(), 1);
        QCOMPARE(f.text(QStringLiteral("SELECT Intestazione FROM Capitoli")), QStringLiteral("Capitolo uno"));
    }
    QVERIFY(editor.Exit());
    QVERIFY(prompt.scriptDone());
    QVERIFY(f.dialogs.done());
}

// Two librarians add the same new descriptor at once: the second finds it
// made by the first (at the moment the user says yes) and links that one.
void TestCardConflict::sameNewTermFromTwoWorkstationsIsMadeOnce()
{
    CardFixture f;
    struct OtherAddsMeanwhile : UserPrompt {
        CardFixture *f = nullptr;
        int questions = 0;
        void notice(const QString &text, const QString &, Icon) override { QFAIL(qPrintable(text)); }
        bool question(const QString &, const QString &, Icon) override
        {
            ++questions;
            otherSaves(
                *f, QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('Vetro soffiato') RETURNING 'ok'"));
            return true;
        }
    } prompt;
    prompt.f = &f;
    VarGlobal vars(f.catalogue.db, prompt);
    TermIndex descriptors(vars, TermIndex::Vocabulary::Descriptors);
    descriptors.setPickerText(QStringLiteral("VETRO SOFFIATO"));
    QCOMPARE(descriptors.ensureInVocabulary(), TermIndex::VocabularyEntry::Created);
    QCOMPARE(prompt.questions, 1);
    QCOMPARE(otherSaves(f, QStringLiteral("SELECT count(*) FROM Descrittori WHERE Descrizione='vetro soffiato'")),
             QStringLiteral("1"));
    // The editor's connection goes on working.
    QVERIFY(FindDescriptorId(f.catalogue.db, QStringLiteral("Vetro soffiato")) != 0);
}

void TestCardConflict::f5ReadsTheCardSetAgain_data()
{
    QTest::addColumn<QString>("other");  // what another workstation commits on the book %1
    QTest::addColumn<bool>("onShown");   // that book is the one on screen, else the first
    QTest::addColumn<bool>("noticed");   // F5 once the editor showed the notice, else at once
    QTest::addColumn<QString>("shown");  // the title on screen after F5
    QTest::addColumn<QString>("resp");   // and its Resp
    QTest::addColumn<int>("count");      // the cards of the set after F5
    QTest::addColumn<bool>("gone");      // the librarian is told that their card went
    const QString added = QStringLiteral(
        "INSERT INTO Libri (IdClassificazione, Titolo) SELECT IdClassificazione, "
        "'Quarto' FROM Libri WHERE IdLibro=%1 RETURNING 'ok'");
    const QString changed = QStringLiteral("UPDATE Libri SET Resp='Verdi' WHERE IdLibro=%1 RETURNING 'ok'");
    const QString deleted = QStringLiteral("DELETE FROM Libri WHERE IdLibro=%1 RETURNING 'ok'");
    QTest::newRow("a card added") << added << true << true << "Secondo"
                                  << "Bianchi" << 4 << false;
    QTest::newRow("the card shown changed") << changed << true << true << "Secondo"
                                            << "Verdi" << 3 << false;
    QTest::newRow("the card shown deleted") << deleted << true << true << "Terzo"
                                            << "Neri" << 2 << true;
    QTest::newRow("the card shown deleted, F5 at once") << deleted << true << false << "Terzo"
                                                        << "Neri" << 2 << true;
    QTest::newRow("another card deleted") << deleted << false << true << "Secondo"
                                          << "Bianchi" << 2 << false;
}

// F5 in a card editor: what other workstations committed is read, the
// librarian stays on their card, or is told it is gone and stands on the nearest.
void TestCardConflict::f5ReadsTheCardSetAgain()
{
    QFETCH(QString, other);
    QFETCH(bool, onShown);
    QFETCH(bool, noticed);
    QFETCH(QString, shown);
    QFETCH(QString, resp);
    QFETCH(int, count);
    QFETCH(bool, gone);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"), QStringLiteral("Bianchi"));
    f.book(f.storia, QStringLiteral("Terzo"), QStringLiteral("Neri"));
    auto editor = f.open();
    QVERIFY(editor->ShowCardWithId(b));
    QCOMPARE(otherSaves(f, other.arg(onShown ? b : a)), QStringLiteral("ok"));
    if (noticed)
        QTRY_VERIFY(editor->CheckOtherWorkstations());

    if (gone)
        f.prompt.expectNotice(CardEditorModel::CardGoneText, Titles::App, UserPrompt::Icon::Information);
    editor->Refresh();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->RecordCount(), count);
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), shown);
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), resp);
    QVERIFY(!editor->othersChanged());
    // The status line counts the set as it is now.
    QVERIFY2(f.vars.statusLabel().contains(QStringLiteral(" %1\r").arg(count)), qPrintable(f.vars.statusLabel()));
    QVERIFY(!f.catalogue.db.inTransaction());
}

// Another workstation commits while a card is on screen: the editor says
// so, and nothing moves until F5; the editor's own saves are not "another's".
void TestCardConflict::othersCommitsAreToldWithoutMovingTheEditor()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"), QStringLiteral("Bianchi"));
    auto editor = f.open();
    QVERIFY(editor->ShowCardWithId(b));
    QSignalSpy repaints(editor.get(), &CardEditorModel::refreshed);

    // Its own save first.
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Gialli"));
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Previous();
    QVERIFY(f.prompt.scriptDone());
    QTest::qWait(300);
    QVERIFY(!editor->CheckOtherWorkstations());
    QVERIFY(!editor->othersChanged());

    QVERIFY(editor->ShowCardWithId(b));
    const QString status = f.vars.statusLabel();
    repaints.clear();
    QCOMPARE(otherSaves(f, QStringLiteral("UPDATE Libri SET Resp='Verdi' WHERE IdLibro=%1 RETURNING 'ok'").arg(b)),
             QStringLiteral("ok"));
    QTRY_VERIFY(editor->CheckOtherWorkstations());
    QVERIFY(editor->othersChanged());
    QVERIFY(!repaints.isEmpty());  // the window shows the notice
    QCOMPARE(editor->AbsolutePosition(), 2);
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Gialli"));
    QCOMPARE(f.vars.statusLabel(), status);
    QVERIFY(f.prompt.shown().size() == 1);  // the save question only: no box for the notice

    editor->Refresh();
    QVERIFY(!editor->othersChanged());
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Verdi"));

    // A commit heard first by the card set as the librarian moves is still told.
    QCOMPARE(otherSaves(f, QStringLiteral("UPDATE Libri SET Resp='Neri' WHERE IdLibro<>%1 RETURNING 'ok'").arg(b)),
             QStringLiteral("ok"));
    QTest::qWait(300);
    editor->Previous();
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Neri"));
    QVERIFY(editor->CheckOtherWorkstations());
}

// Two librarians each start a new book and give it a chapter before saving:
// each list shows its own, and each save takes its own chapter only.
void TestCardConflict::pendingChaptersOfTwoWorkstationsStayApart()
{
    SubRecordFixture f;
    CatalogueConnection second;
    second.openServer(f.catalogue.server->conninfo());
    QVERIFY(second.pendingCardId() != f.catalogue.db.pendingCardId());
    ScriptedPrompt secondPrompt;
    VarGlobal secondVars(second, secondPrompt);
    secondVars.CurrentClassificationId = QString::number(f.storia);
    ScriptedDialogs secondDialogs;

    auto mine = f.openBooks();
    BookEditorModel theirs(secondVars);
    QVERIFY(theirs.Open());
    theirs.listcapitoli().setDialogHost(&secondDialogs);
    mine->New();
    theirs.New();
    f.dialogs.store(QStringLiteral("Mio"));
    mine->listcapitoli().Inserisci();
    secondDialogs.store(QStringLiteral("Suo"));
    theirs.listcapitoli().Inserisci();
    theirs.listcapitoli().reloadFromDatabase();
    QCOMPARE(SubRecordFixture::texts(theirs.listcapitoli()), QStringList({"Suo"}));

    mine->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Primo"));
    mine->Next();
    // Opening an editor drops this workstation's leftovers, not the other's pending ones.
    auto again = f.openBooks();
    theirs.setFieldText(QStringLiteral("Titolo"), QStringLiteral("Secondo"));
    theirs.Next();
    QVERIFY(f.prompt.shown().empty());
    QVERIFY(secondPrompt.shown().empty());
    for (const auto &[title, chapter] : {std::pair{"Primo", "Mio"}, std::pair{"Secondo", "Suo"}})
        QCOMPARE(otherSaves(f, QStringLiteral("SELECT string_agg(c.Intestazione, ',') FROM Libri b JOIN "
                                              "Libri_Capitoli l ON l.IdLibro = b.IdLibro JOIN Capitoli c ON "
                                              "c.IdCapitoli = l.IdCapitoli WHERE b.Titolo = '%1'")
                                   .arg(QLatin1String(title))),
                 QLatin1String(chapter));
}

QTEST_MAIN(TestCardConflict)
#include "tst_cardconflict.moc"
