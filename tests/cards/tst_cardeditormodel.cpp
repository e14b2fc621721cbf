#include "CardFixture.h"

#include "cards/Indexing.h"
#include "cards/ShelfMarkOpener.h"
#include "store/StoreError.h"

#include <sqlite3.h>
#include <QSignalSpy>
#include <QTest>

// The editing cycle, driven through the book member.
class TestCardEditorModel : public QObject {
    Q_OBJECT
private slots:
    void openingOnEmptySubtree();
    void openingShowsTheSubtreeCards();
    void statusLabelFollowsTheActions();
    void newCardIsStoredWithoutQuestion();
    void changedCardAsksBeforeSaving_data();
    void changedCardAsksBeforeSaving();
    void cancelDropsEditsWithoutQuestion();
    void emptyCardIsDroppedWithoutQuestion();
    void missingTitleBlocksEveryMove_data();
    void missingTitleBlocksEveryMove();
    void titleOfBlanksIsAccepted();
    void cardWithOnlyTermsIsNotEmpty();
    void newThenNextWithNothingTyped();
    void previousOnFirstAndNextOnLast();
    void changedTermsAreAChange_data();
    void changedTermsAreAChange();
    void changedTermsAskOnEveryWayOut_data();
    void changedTermsAskOnEveryWayOut();
    void termsAreWrittenWithAChangedCard();
    void deleteThenCancelRestoresTheCard();
    void deleteThenMoveCommits();
    void deletingTheLastPositionAndTheOnlyCard();
    void cancelComesBackToTheDeletedCard_data();
    void cancelComesBackToTheDeletedCard();
    void declinedDeleteChangesNothing();
    void exitCommitsAndRunsTheClosingSteps();
    void visualizzaLibroShowsTheCard();
    void apostrophesEverywhere();
    void storedCardKeepsItsNode();
    void refusedCardSetIsReported();
    void refusedWriteKeepsTheCard_data();
    void refusedWriteKeepsTheCard();
    void refusedCommitKeepsTheTypedCard();
    void refusedCommitOfADeletionBringsTheCardBack();
    void refusedRowDeletionKeepsTheLinks();
    void shelfMarkGoesToTheOpenerUnchanged();
    void saveWaitsForAnotherProgram_data();
    void saveWaitsForAnotherProgram();
    void deleteWaitsForAnotherProgram();
};

namespace {

// Records the shelf marks it is asked to open.
struct RecordingOpener : ShelfMarkOpener {
    QStringList opened;
    bool openShelfMark(const QString &shelfMark) override
    {
        opened << shelfMark;
        return true;
    }
};

const QString Locked = QStringLiteral(
    "Il catalogo non ha accettato le modifiche: non sono state salvate.\r"
    "constraint failed");

}  // namespace

void TestCardEditorModel::openingOnEmptySubtree()
{
    CardFixture f;
    f.book(f.arte, QStringLiteral("Altrove"));
    auto editor = f.open();
    QVERIFY(editor);
    QVERIFY(editor->NewCardMode);
    QVERIFY(!editor->Browsing);
    QVERIFY(!editor->deleteEnabled());
    QCOMPARE(editor->RecordCount(), 0);
    QCOMPARE(editor->idText(), QString());
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  0"));
    QCOMPARE(f.vars.OpenCardKind, 1);
    QVERIFY(!f.vars.commands().treeEnabled());
    QVERIFY(!f.vars.commands().buttonEnabled(MainCommands::RicercaCatalogo));
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::Help));
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::About));
    QCOMPARE(editor->CurrentTab(), 1);
}

void TestCardEditorModel::openingShowsTheSubtreeCards()
{
    CardFixture f;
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
    QCOMPARE(editor->RecordCount(), 2);
    QCOMPARE(editor->idText(), QString::number(first));
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("La *storia"));
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Rossi"));
    QCOMPARE(editor->descriptors().terms(), QStringList({"alfa", "Zeta"}));
    QCOMPARE(editor->thesaurus().terms(), QStringList({"Medioevo"}));
    QCOMPARE(editor->descriptors().pickerEntries(), QStringList({"alfa", "Beta", "Zeta"}));
    QCOMPARE(editor->descriptors().pickerText(), QStringLiteral("alfa"));
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  2\rLibro corrente:  1"));
    // Shown trimmed, compared with the stored value as it is: a row written
    // with blanks by other means counts as changed.
    QVERIFY(editor->CardChanged());
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, false);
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
    const QString count = QStringLiteral("Storia\rNumero di libri presenti:  3\rLibro corrente: ");

    editor->Last();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 3"));
    editor->Previous();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 2"));
    editor->New();
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rInserimento nuovo libro"));
    QVERIFY(!editor->deleteEnabled());
    editor->Cancel();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 2"));
    editor->First();
    QCOMPARE(f.vars.statusLabel(), count + QStringLiteral(" 1"));
    QVERIFY(editor->Exit());
    QCOMPARE(f.vars.statusLabel(), QString());
}

void TestCardEditorModel::newCardIsStoredWithoutQuestion()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Esistente"));
    f.term("Descrittori", "Guerra");
    auto editor = f.open();
    editor->New();
    QVERIFY(editor->NewCardMode);
    QCOMPARE(editor->idText(), QString());
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("  La *storia della città "));
    editor->setFieldText(QStringLiteral("AnnoPub"), QStringLiteral(" 1999 "));
    editor->descriptors().setPickerText(QStringLiteral("Guerra"));
    editor->descriptors().Aggiungi();

    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    QVERIFY(editor->Browsing);
    QVERIFY(!editor->session().TransactionOpen());
    QVERIFY(!f.catalogue.db.inTransaction());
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
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdClassificazione FROM Libri WHERE IdLibro=%1").arg(id)),
             f.storia);
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(id)), 1);
    // Empty fields are stored as empty text, never Null.
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1 AND Abstract=''").arg(id)), 1);
    // The new card is the current one: Next stayed on it as the last card.
    QCOMPARE(editor->idText(), QString::number(id));
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  2\rLibro corrente:  2"));
}

void TestCardEditorModel::changedCardAsksBeforeSaving_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes writes") << true;
    QTest::newRow("No drops the edits and moves on") << false;
}

void TestCardEditorModel::changedCardAsksBeforeSaving()
{
    QFETCH(bool, answer);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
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
    QCOMPARE(ric, answer ? QStringLiteral("primo") : QStringLiteral("Primo"));

    editor->First();
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), resp);
    QVERIFY(!editor->CardChanged());
}

void TestCardEditorModel::cancelDropsEditsWithoutQuestion()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    editor->Cancel();
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Rossi"));
    QVERIFY(editor->Browsing);
    editor->Next();  // nothing changed any more: no question
    QVERIFY(f.prompt.shown().empty());
}

void TestCardEditorModel::emptyCardIsDroppedWithoutQuestion()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.open();
    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("   "));
    editor->setFieldText(QStringLiteral("Abstract"), QStringLiteral("    "));
    // A chapter stored for this new card, its link pending.
    const qint32 pending = f.chapter(-1, QStringLiteral("Capitolo"));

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

void TestCardEditorModel::missingTitleBlocksEveryMove_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("newCard");
    for (CardAction a : {CardAction::First, CardAction::Previous, CardAction::New, CardAction::Next, CardAction::Last,
                         CardAction::Exit}) {
        const QByteArray name = QByteArray::number(ToolbarPosition(a));
        QTest::newRow(("stored card, position " + name).constData()) << int(a) << false;
        QTest::newRow(("new card, position " + name).constData()) << int(a) << true;
    }
}

void TestCardEditorModel::missingTitleBlocksEveryMove()
{
    QFETCH(int, action);
    QFETCH(bool, newCard);
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    const qint32 second = f.book(f.storia, QStringLiteral("Secondo"));
    f.book(f.storia, QStringLiteral("Terzo"));
    auto editor = f.open();
    editor->Next();
    if (newCard)
        editor->New();
    // A book with only an abstract is not empty: it needs its title.
    editor->setFieldText(QStringLiteral("Titolo"), QString());
    editor->setFieldText(QStringLiteral("Abstract"), QStringLiteral("Solo un riassunto"));
    const QString label = f.vars.statusLabel();

    f.prompt.expectNotice(TitleMissing, Titles::Info, UserPrompt::Icon::Exclamation);
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->isOpen());
    QCOMPARE(f.vars.OpenCardKind, 1);
    QCOMPARE(editor->NewCardMode, newCard);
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

void TestCardEditorModel::titleOfBlanksIsAccepted()
{
    CardFixture f;
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("   "));
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Rossi"));
    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='' AND TitoloRIC='' AND Resp='Rossi'")), 1);
    QVERIFY(editor->Browsing);
}

void TestCardEditorModel::cardWithOnlyTermsIsNotEmpty()
{
    CardFixture f;
    f.term("Thesaurus", "Medioevo");
    auto editor = f.open();
    editor->thesaurus().setPickerText(QStringLiteral("Medioevo"));
    editor->thesaurus().Aggiungi();
    QVERIFY(!editor->IsCardEmpty());
    f.prompt.expectNotice(TitleMissing, Titles::Info, UserPrompt::Icon::Exclamation);
    editor->Last();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->NewCardMode);
}

void TestCardEditorModel::newThenNextWithNothingTyped()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    const qint32 second = f.book(f.storia, QStringLiteral("Secondo"));
    f.book(f.storia, QStringLiteral("Terzo"));
    auto editor = f.open();
    editor->New();
    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(editor->idText(), QString::number(second));
    QCOMPARE(editor->RecordCount(), 3);
    QCOMPARE(f.count(QStringLiteral("Libri")), 3);
}

void TestCardEditorModel::previousOnFirstAndNextOnLast()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.antica, QStringLiteral("Secondo"));
    auto editor = f.open();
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

void TestCardEditorModel::changedTermsAreAChange_data()
{
    QTest::addColumn<QStringList>("steps");  // "+term" Aggiungi, "-term" Rimuovi; "T" before for the thesaurus
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("descriptors");  // linked after the move
    QTest::addColumn<QStringList>("thesaurus");
    const QStringList stored{"Guerra"};
    QTest::newRow("add, Sì") << QStringList{"+Pace"} << true << true << QStringList{"Guerra", "Pace"} << QStringList();
    QTest::newRow("add, No") << QStringList{"+Pace"} << true << false << stored << QStringList();
    QTest::newRow("remove, Sì") << QStringList{"-Guerra"} << true << true << QStringList() << QStringList();
    QTest::newRow("remove, No") << QStringList{"-Guerra"} << true << false << stored << QStringList();
    QTest::newRow("add then remove another, Sì")
        << QStringList{"+Pace", "-Guerra"} << true << true << QStringList{"Pace"} << QStringList();
    QTest::newRow("add then remove another, No")
        << QStringList{"+Pace", "-Guerra"} << true << false << stored << QStringList();
    QTest::newRow("add then remove the same: nothing changed")
        << QStringList{"+Pace", "-Pace"} << false << false << stored << QStringList();
    QTest::newRow("remove then add the same: nothing changed")
        << QStringList{"-Guerra", "+Guerra"} << false << false << stored << QStringList();
    QTest::newRow("thesaurus add, Sì") << QStringList{"T+Medioevo"} << true << true << stored
                                       << QStringList{"Medioevo"};
    QTest::newRow("thesaurus add, No") << QStringList{"T+Medioevo"} << true << false << stored << QStringList();
}

// A stored card whose term lists changed, and nothing else, is a changed card:
// the move asks, Sì writes the links and No drops them like typed fields.
void TestCardEditorModel::changedTermsAreAChange()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    QFETCH(QStringList, descriptors);
    QFETCH(QStringList, thesaurus);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    f.link("Libri_Descrittori", "IdLibro", a, "IDDescrittore", f.term("Descrittori", "Guerra"));
    f.term("Descrittori", "Pace");
    f.term("Thesaurus", "Medioevo");
    auto editor = f.open();
    for (const QString &step : steps) {
        const bool onThesaurus = step.startsWith(QLatin1Char('T'));
        TermIndex &index = onThesaurus ? editor->thesaurus() : editor->descriptors();
        const QString op = onThesaurus ? step.mid(1) : step;
        if (op.startsWith(QLatin1Char('+'))) {
            index.setPickerText(op.mid(1));
            index.Aggiungi();
        } else {
            index.setSelectedTerm(int(index.terms().indexOf(op.mid(1))));
            index.Rimuovi();
        }
    }
    QCOMPARE(editor->CardChanged(), asked);

    if (asked)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, answer);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->AbsolutePosition(), 2);
    QVERIFY(!f.catalogue.db.inTransaction());
    editor->First();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->descriptors().terms(), descriptors);
    QCOMPARE(editor->thesaurus().terms(), thesaurus);
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(a)), descriptors.size());
    QCOMPARE(f.count(QStringLiteral("Libri_Thesaurus WHERE IdLibro=%1").arg(a)), thesaurus.size());
    QVERIFY(!editor->CardChanged());
}

void TestCardEditorModel::changedTermsAskOnEveryWayOut_data()
{
    QTest::addColumn<int>("action");
    for (CardAction a : {CardAction::First, CardAction::Previous, CardAction::New, CardAction::Next, CardAction::Last,
                         CardAction::Exit})
        QTest::newRow(QByteArray::number(ToolbarPosition(a)).constData()) << int(a);
}

void TestCardEditorModel::changedTermsAskOnEveryWayOut()
{
    QFETCH(int, action);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    // A new term, created on the spot: its link goes with the card's save.
    editor->descriptors().setPickerText(QStringLiteral("Pace"));
    f.prompt.expectQuestion(QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?"), Titles::Info,
                            UserPrompt::Icon::Question, true);
    editor->descriptors().Aggiungi();
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(a)), 1);
}

void TestCardEditorModel::termsAreWrittenWithAChangedCard()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    f.link("Libri_Descrittori", "IdLibro", a, "IDDescrittore", guerra);
    auto editor = f.open();
    editor->descriptors().setSelectedTerm(0);
    editor->descriptors().Rimuovi();
    editor->thesaurus().setPickerText(QStringLiteral("Medioevo"));
    f.prompt.expectQuestion(QStringLiteral("Il thesaurus inserito non è presente. Inserirlo ?"), Titles::Info,
                            UserPrompt::Icon::Question, true);
    editor->thesaurus().Aggiungi();
    editor->setFieldText(QStringLiteral("Note"), QStringLiteral("Riga uno\r\nRiga due"));

    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(a)), 0);
    QCOMPARE(f.count(QStringLiteral("Libri_Thesaurus WHERE IdLibro=%1").arg(a)), 1);
    QCOMPARE(f.count(QStringLiteral("Descrittori WHERE IDDescrittore=%1").arg(guerra)), 1);
    QCOMPARE(f.text(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(a)),
             QStringLiteral("Riga uno\r\nRiga due"));
}

void TestCardEditorModel::deleteThenCancelRestoresTheCard()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    f.link("Libri_Descrittori", "IdLibro", a, "IDDescrittore", guerra);
    const qint32 cap = f.chapter(a, QStringLiteral("Capitolo uno"), guerra);
    auto editor = f.open();

    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->session().DeletionPending());
    QVERIFY(editor->session().TransactionOpen());
    QCOMPARE(editor->session().DeletedCardId(), a);
    QCOMPARE(editor->idText(), QString::number(b));
    QCOMPARE(editor->RecordCount(), 1);
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di libri presenti:  1\rLibro corrente:  1"));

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
    editor->Last();
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QCOMPARE(editor->idText(), QString::number(a));
    QVERIFY(editor->Browsing);

    // A second Delete first commits the pending one.
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(b)), 0);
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
    for (int p = 1; p < position; ++p)
        editor->Next();
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QCOMPARE(editor->RecordCount(), 2);
    QVERIFY(editor->idText() != QString::number(ids.at(position - 1)));

    editor->Cancel();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->idText(), QString::number(ids.at(position - 1)));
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
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, false);
    editor->Delete();
    QVERIFY(!editor->session().DeletionPending());
    QVERIFY(!editor->session().TransactionOpen());
    QCOMPARE(editor->idText(), QString::number(a));
    // On a new card Delete asks nothing.
    editor->New();
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
}

void TestCardEditorModel::exitCommitsAndRunsTheClosingSteps()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    QSignalSpy closed(editor.get(), &CardEditorModel::closed);
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QVERIFY(editor->Exit());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(a)), 0);
    QCOMPARE(f.vars.OpenCardKind, 0);
    QCOMPARE(f.vars.statusLabel(), QString());
    QVERIFY(f.vars.commands().treeEnabled());
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::RicercaCatalogo));
}

void TestCardEditorModel::visualizzaLibroShowsTheCard()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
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
    QVERIFY(!none->ShowCardWithId(1));
}

void TestCardEditorModel::apostrophesEverywhere()
{
    CardFixture f;
    f.vars.CurrentClassificationName = QStringLiteral("L'arte");
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("L'*arte dell'uomo"));
    editor->descriptors().setPickerText(QStringLiteral("Storia dell'arte"));
    f.prompt.expectQuestion(QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?"), Titles::Info,
                            UserPrompt::Icon::Question, true);
    editor->descriptors().Aggiungi();
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    const qint32 id = qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    QCOMPARE(f.text(QStringLiteral("SELECT TitoloStampa FROM Libri WHERE IdLibro=%1").arg(id)),
             QStringLiteral("L' arte dell'uomo"));
    QCOMPARE(FindDescriptorId(f.catalogue.db, QStringLiteral("storia DELL'ARTE")),
             qint32(f.catalogue.scalar("SELECT IDDescrittore FROM Descrittori")));
    QCOMPARE(editor->descriptors().terms(), QStringList({"Storia dell'arte"}));
    QVERIFY(!editor->CardChanged());
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("L'arte\rNumero di libri presenti:  1\rLibro corrente:  1"));
}

void TestCardEditorModel::storedCardKeepsItsNode()
{
    CardFixture f;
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

void TestCardEditorModel::refusedCardSetIsReported()
{
    CardFixture f;
    f.catalogue.db.execute(QStringLiteral("ALTER TABLE Libri RENAME TO LibriVecchi"));
    f.prompt.expectNotice(QStringLiteral("Impossibile aprire le schede del catalogo.\rno such table: Libri"),
                          Titles::App, UserPrompt::Icon::Critical);
    BookEditorModel editor(f.vars);
    QSignalSpy closed(&editor, &CardEditorModel::closed);
    QVERIFY(!editor.Open());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor.isOpen());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(f.vars.OpenCardKind, 0);
    QVERIFY(f.vars.commands().treeEnabled());
}

void TestCardEditorModel::refusedWriteKeepsTheCard_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::newRow("insert refused") << true;
    QTest::newRow("update refused") << false;
}

void TestCardEditorModel::refusedWriteKeepsTheCard()
{
    QFETCH(bool, newCard);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    for (const char *when : {"INSERT", "UPDATE"})
        f.catalogue.db.execute(QStringLiteral("CREATE TRIGGER rifiuta_%1 BEFORE %1 ON Libri WHEN NEW.Titolo='Vietato' "
                                              "BEGIN SELECT RAISE(ABORT, 'titolo rifiutato'); END")
                                   .arg(QLatin1String(when)));
    auto editor = f.open();
    if (newCard)
        editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Vietato"));
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    f.prompt.expectNotice(QStringLiteral("Impossibile salvare la scheda.\rtitolo rifiutato"), Titles::App,
                          UserPrompt::Icon::Critical);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->NewCardMode, newCard);
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Vietato"));
    QCOMPARE(editor->AbsolutePosition(), 1);
    QCOMPARE(editor->RecordCount(), 2);

    // Corrected, the card is stored and the editor moves on.
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Permesso"));
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='Permesso'")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri")), newCard ? 3 : 2);
    if (!newCard)
        QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(a)),
                 QStringLiteral("Permesso"));
}

void TestCardEditorModel::refusedCommitKeepsTheTypedCard()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"));
    auto editor = f.open();
    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    const qint32 pending = f.chapter(-1, QStringLiteral("Capitolo"));
    {
        CommitRefusal reader(f.catalogue.db);
        reader.hold();
        f.prompt.expectNotice(Locked, Titles::App, UserPrompt::Icon::Critical);
        editor->Next();
        QVERIFY(f.prompt.scriptDone());
        QVERIFY(editor->NewCardMode);
        QVERIFY(!editor->session().TransactionOpen());
        QVERIFY(!f.catalogue.db.inTransaction());
        QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Nuovo"));
        QCOMPARE(editor->RecordCount(), 1);
        QVERIFY(!f.vars.statusLabel().isEmpty());
        // Closing cannot store the card either: the editor stays open.
        f.prompt.expectNotice(Locked, Titles::App, UserPrompt::Icon::Critical);
        QVERIFY(!editor->Exit());
        QVERIFY(f.prompt.scriptDone());
        QCOMPARE(f.vars.OpenCardKind, 1);
        reader.release();
    }
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 1);
    editor->Next();
    QCOMPARE(f.count(QStringLiteral("Libri")), 2);
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdLibro FROM Libri_Capitoli WHERE IdCapitoli=%1").arg(pending)),
             f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    QVERIFY(editor->Browsing);
}

void TestCardEditorModel::refusedCommitOfADeletionBringsTheCardBack()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    CommitRefusal reader(f.catalogue.db);
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    {
        reader.hold();
        f.prompt.expectNotice(Locked, Titles::App, UserPrompt::Icon::Critical);
        editor->Last();
        reader.release();
    }
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor->session().DeletionPending());
    QVERIFY(!f.catalogue.db.inTransaction());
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
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(other)), 0);
    editor->Cancel();
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(other)), 1);
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(editor->descriptors().terms(), QStringList({"Guerra"}));
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(a)), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1").arg(a)), 1);
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 2);
}

void TestCardEditorModel::shelfMarkGoesToTheOpenerUnchanged()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.catalogue.db.execute(QStringLiteral("UPDATE Libri SET Collocazione=?1 WHERE IdLibro=?2"),
                           {QStringLiteral("/archivio/Sala 2/scaffale; rm -rf ~"), a});
    auto editor = f.open();
    QVERIFY(!editor->OpenShelfMark());  // no opener: nothing happens
    RecordingOpener opener;
    editor->setShelfMarkOpener(&opener);
    QVERIFY(editor->OpenShelfMark());
    // Blanks are text too: only an empty box opens nothing.
    editor->New();
    QVERIFY(!editor->OpenShelfMark());
    editor->setFieldText(QStringLiteral("Collocazione"), QStringLiteral("  "));
    QVERIFY(editor->OpenShelfMark());
    QCOMPARE(opener.opened, QStringList({"/archivio/Sala 2/scaffale; rm -rf ~", "  "}));
    QVERIFY(f.prompt.shown().empty());
}

void TestCardEditorModel::saveWaitsForAnotherProgram_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::addColumn<int>("action");
    for (CardAction a : {CardAction::Next, CardAction::New, CardAction::Exit}) {
        const QByteArray name = QByteArray::number(ToolbarPosition(a));
        QTest::newRow(("new card, position " + name).constData()) << true << int(a);
        QTest::newRow(("changed card, position " + name).constData()) << false << int(a);
    }
}

// With another program holding the write lock, a save fails with the one
// message, and the card stays on screen as typed; once the file is free, the
// same action saves it.
void TestCardEditorModel::saveWaitsForAnotherProgram()
{
    QFETCH(bool, newCard);
    QFETCH(int, action);
    CardFixture f;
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
    f.prompt.expectNotice(CatalogueBusyMessage, Titles::App, UserPrompt::Icon::Exclamation);
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->isOpen());
    QCOMPARE(editor->NewCardMode, newCard);
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Bianchi"));
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), newCard ? QStringLiteral("Nuovo") : QStringLiteral("Primo"));
    QCOMPARE(editor->AbsolutePosition(), 1);
    QCOMPARE(f.vars.statusLabel(), label);
    QVERIFY(!f.catalogue.db.inTransaction());

    QVERIFY(other.writeAndLetGo(f.arte));
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(editor->isOpen(), CardAction(action) != CardAction::Exit);
    if (newCard)
        QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='Nuovo' AND Resp='Bianchi'")), 1);
    else
        QCOMPARE(f.text(QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("Bianchi"));
    QCOMPARE(f.count(QStringLiteral("Libri")), newCard ? 4 : 3);
}

void TestCardEditorModel::deleteWaitsForAnotherProgram()
{
    CardFixture f;
    f.catalogue.db.setBusyTimeout(20);
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));

    OtherProgram other(f.catalogue.path());
    QVERIFY(other.holdWriteLock());
    // Answering No needs nothing of the file: the move goes on.
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, false);
    editor->Next();
    QCOMPARE(editor->idText(), QString::number(b));
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    f.prompt.expectNotice(CatalogueBusyMessage, Titles::App, UserPrompt::Icon::Exclamation);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!editor->session().DeletionPending());
    QCOMPARE(editor->idText(), QString::number(b));
    QCOMPARE(editor->RecordCount(), 2);

    QVERIFY(other.writeAndLetGo(f.arte));
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->session().DeletionPending());
    QCOMPARE(editor->idText(), QString::number(a));
    QVERIFY(editor->Exit());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(b)), 0);
    QCOMPARE(f.text(QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), QString());
}

QTEST_GUILESS_MAIN(TestCardEditorModel)
#include "tst_cardeditormodel.moc"
