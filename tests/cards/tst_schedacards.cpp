/*
 * Runs the shared card cycle against the two members that are not books, kinds 3 and 4, and checks
 * what the tables and the status label hold afterwards. Every test builds a fresh CardFixture,
 * seeds rows with the local card helper, opens the matching editor model through openEditor, and
 * drives it only through model calls such as New, Next, Delete, Cancel, Exit and ShowCardWithId.
 * memberOf supplies each kind's table, title column and link tables, so one SQL text serves both
 * kinds. Expected prompts are scripted on f.prompt before the call that raises them, and checked
 * afterwards with scriptDone or shown().empty().
 */
#include "CardFixture.h"

#include "cards/Indexing.h"
#include "cards/SchedaMembers.h"

#include <QTest>

// The non-book and grey-literature members on the shared cycle: what differs
// from the book card (table and title column, the type drop-down's text,
// "scheda" texts, a deletion without sub-records).
class TestSchedaCards : public QObject {
    Q_OBJECT
private slots:
    void openingOnEmptySubtree_data();
    void openingOnEmptySubtree();
    void newCardIsStoredWithItsType_data();
    void newCardIsStoredWithItsType();
    void typeAloneNeedsTheTitle_data();
    void typeAloneNeedsTheTitle();
    void deletionTakesTheLinksOnly_data();
    void deletionTakesTheLinksOnly();
    void visualizzaShowsTheCard_data();
    void visualizzaShowsTheCard();
    void longTextsAreStoredWhole_data();
    void longTextsAreStoredWhole();
};

namespace {

// Shared data column for tests that vary by kind only: row BNbm gives 3 and row BLettGrigia gives
// 4.
void addKinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("BNbm") << 3;
    QTest::newRow("BLettGrigia") << 4;
}

// Any kind other than 3 maps to LettGrigiaMember; the data rows give only 3 and 4.
const CardMember &memberOf(int kind)
{
    return kind == 3 ? NbmMember() : LettGrigiaMember();
}

// Builds the editor model for the kind on the fixture's vars and opens it; when Open fails the
// result is null, which openingOnEmptySubtree checks with QVERIFY.
std::unique_ptr<CardEditorModel> openEditor(CardFixture &f, int kind)
{
    std::unique_ptr<CardEditorModel> editor;
    if (kind == 3)
        editor = std::make_unique<NbmEditorModel>(f.vars);
    else
        editor = std::make_unique<LettGrigiaEditorModel>(f.vars);
    if (!editor->Open())
        return nullptr;
    return editor;
}

// A card of the member's table filed under classification.
qint32 card(CardFixture &f, int kind, qint32 classification, const QString &title)
{
    const CardMember &m = memberOf(kind);
    // The same title is bound to ?2 three times, so a seeded row carries the raw title in the
    // title column, TitoloRIC and TitoloStampa alike, unlike a card saved through the editor;
    // callers use the insert's result as the card's id.
    return qint32(f.catalogue.insert(QStringLiteral("INSERT INTO %1 (IdClassificazione, %2, TitoloRIC, TitoloStampa) "
                                                    "VALUES (?1, ?2, ?2, ?2)")
                                         .arg(m.table, m.titleColumn),
                                     {classification, title}));
}

const QString SchedaDeleteQuestion = QStringLiteral("Eliminare la scheda corrente?");

}  // namespace

void TestSchedaCards::openingOnEmptySubtree_data()
{
    addKinds();
}

void TestSchedaCards::openingOnEmptySubtree()
{
    QFETCH(int, kind);
    CardFixture f;
    // The only card is filed under f.arte, which lies outside the Storia subtree named in the
    // label, so the editor finds no card: it starts in new-card mode with Delete disabled and a
    // count of 0.
    card(f, kind, f.arte, QStringLiteral("Altrove"));
    auto editor = openEditor(f, kind);
    QVERIFY(editor);
    QVERIFY(editor->NewCardMode);
    QVERIFY(!editor->deleteEnabled());
    QCOMPARE(f.vars.OpenCardKind, kind);
    // The label's lines are joined with \r; New replaces the count line with the insertion text.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di schede presenti:  0"));
    editor->New();
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rInserimento nuova scheda"));
}

void TestSchedaCards::newCardIsStoredWithItsType_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typeColumn");
    QTest::addColumn<QString>("typed");
    // The padded " DVD " checks that free text outside the list is stored trimmed; the BLettGrigia
    // row shows that an entry keeps its code prefix as part of the stored text.
    QTest::newRow("BNbm, a text of its own") << 3 << "TipoMateriale"
                                             << " DVD ";
    QTest::newRow("BNbm, an entry") << 3 << "TipoMateriale"
                                    << "Videoregistrazione";
    QTest::newRow("BLettGrigia, an entry with its code") << 4 << "TipoDoc"
                                                         << "U. Tesi o dissertazione accademica";
}

void TestSchedaCards::newCardIsStoredWithItsType()
{
    QFETCH(int, kind);
    QFETCH(QString, typeColumn);
    QFETCH(QString, typed);
    CardFixture f;
    // This card under f.antica is counted in the later total of 2, so antica falls within the
    // Storia subtree, unlike f.arte.
    card(f, kind, f.antica, QStringLiteral("Esistente"));
    f.term("Descrittori", "Guerra");
    const CardMember &m = memberOf(kind);
    auto editor = openEditor(f, kind);
    editor->New();
    // Worked through the saved row below: " La *guerra " is stored trimmed as "La *guerra",
    // TitoloRIC keeps the part after the asterisk, "guerra", and TitoloStampa turns the asterisk
    // into a space, giving "La  guerra" with two spaces.
    editor->setFieldText(m.titleColumn, QStringLiteral(" La *guerra "));
    editor->setFieldText(typeColumn, typed);
    editor->descriptors().setPickerText(QStringLiteral("Guerra"));
    editor->descriptors().Aggiungi();
    editor->Next();
    QVERIFY(f.prompt.shown().empty());

    const qint32 id
        = qint32(f.catalogue.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(m.linkOwnerColumn, m.table)));
    QCOMPARE(editor->curid, id);
    QCOMPARE(editor->idText(), QString::number(id));
    const QString row = QStringLiteral(" FROM %1 WHERE %2=%3").arg(m.table, m.linkOwnerColumn).arg(id);
    QCOMPARE(f.text(QStringLiteral("SELECT ") + m.titleColumn + row), QStringLiteral("La *guerra"));
    QCOMPARE(f.text(QStringLiteral("SELECT TitoloRIC") + row), QStringLiteral("guerra"));
    QCOMPARE(f.text(QStringLiteral("SELECT TitoloStampa") + row), QStringLiteral("La  guerra"));
    QCOMPARE(f.text(QStringLiteral("SELECT ") + typeColumn + row), typed.trimmed());
    // The new card is filed under f.storia, the classification named in the label, not under the
    // seeded card's f.antica.
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdClassificazione") + row), f.storia);
    QCOMPARE(f.count(QStringLiteral("%1 WHERE %2=%3").arg(m.descriptorLinks, m.linkOwnerColumn).arg(id)), 1);
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di schede presenti:  2\rScheda corrente:  2"));

    // Shown again, the type comes back as stored.
    editor->First();
    editor->Last();
    QCOMPARE(editor->fieldText(typeColumn), typed.trimmed());
    QVERIFY(!editor->CardChanged());
}

void TestSchedaCards::typeAloneNeedsTheTitle_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    QTest::newRow("BNbm, Tipologia materiale") << 3 << "TipoMateriale";
    QTest::newRow("BLettGrigia, Titolo originale") << 4 << "TitoloPar";
}

void TestSchedaCards::typeAloneNeedsTheTitle()
{
    QFETCH(int, kind);
    QFETCH(QString, column);
    CardFixture f;
    // The editor opens on an empty table, so it is already in new-card mode and the field set next
    // belongs to a new card without calling New.
    auto editor = openEditor(f, kind);
    editor->setFieldText(column, QStringLiteral("Audioregistrazione"));
    f.prompt.expectNotice(TitleMissing, Titles::Info, UserPrompt::Icon::Exclamation);
    // Without a title Next shows the TitleMissing notice, inserts nothing and leaves the editor in
    // new-card mode.
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->NewCardMode);
    QCOMPARE(f.count(memberOf(kind).table), 0);
    // Emptied again, the card is dropped without a word.
    editor->setFieldText(column, QStringLiteral("   "));
    // No prompt is scripted here, so Exit must raise none: a field holding only spaces counts as
    // empty.
    QVERIFY(editor->Exit());
    QCOMPARE(f.count(memberOf(kind).table), 0);
}

void TestSchedaCards::deletionTakesTheLinksOnly_data()
{
    addKinds();
}

void TestSchedaCards::deletionTakesTheLinksOnly()
{
    QFETCH(int, kind);
    CardFixture f;
    const CardMember &m = memberOf(kind);
    // Two cards in Storia, each linked to the same descriptor and thesaurus term, so the deletion
    // can be checked against the links of the card that stays.
    const qint32 a = card(f, kind, f.storia, QStringLiteral("Primo"));
    const qint32 b = card(f, kind, f.storia, QStringLiteral("Secondo"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    const qint32 medioevo = f.term("Thesaurus", "Medioevo");
    for (qint32 owner : {a, b}) {
        f.link(m.descriptorLinks, m.linkOwnerColumn, owner, "IDDescrittore", guerra);
        f.link(m.thesaurusLinks, m.linkOwnerColumn, owner, "IDThesaurus", medioevo);
    }
    auto editor = openEditor(f, kind);
    f.prompt.expectQuestion(SchedaDeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    // Answered yes, Delete moves to b and the count drops to 1, so the editor had opened on a.
    editor->Delete();
    QCOMPARE(editor->idText(), QString::number(b));
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di schede presenti:  1\rScheda corrente:  1"));
    // Cancel brings a back with its link still stored, so the deletion is held until written; the
    // second Delete is written by Exit.
    editor->Cancel();
    QCOMPARE(editor->idText(), QString::number(a));
    QCOMPARE(f.count(QStringLiteral("%1 WHERE %2=%3").arg(m.descriptorLinks, m.linkOwnerColumn).arg(a)), 1);

    f.prompt.expectQuestion(SchedaDeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QVERIFY(editor->Exit());
    QVERIFY(f.prompt.scriptDone());
    const QString ofA = QStringLiteral(" WHERE %1=%2").arg(m.linkOwnerColumn).arg(a);
    QCOMPARE(f.count(m.table + ofA), 0);
    QCOMPARE(f.count(m.descriptorLinks + ofA), 0);
    QCOMPARE(f.count(m.thesaurusLinks + ofA), 0);
    // The other card's links and the vocabularies stay.
    QCOMPARE(f.count(m.descriptorLinks), 1);
    QCOMPARE(f.count(m.thesaurusLinks), 1);
    QCOMPARE(f.count(QStringLiteral("Descrittori")), 1);
    QCOMPARE(f.count(QStringLiteral("Thesaurus")), 1);
}

void TestSchedaCards::visualizzaShowsTheCard_data()
{
    addKinds();
}

void TestSchedaCards::visualizzaShowsTheCard()
{
    QFETCH(int, kind);
    CardFixture empty;
    auto none = openEditor(empty, kind);
    // With no card at all ShowCardWithId returns false and leaves the editor in new-card mode with
    // a count of 0.
    QVERIFY(!none->ShowCardWithId(1));
    QVERIFY(none->NewCardMode);
    QCOMPARE(empty.vars.statusLabel(), QStringLiteral("Storia\rNumero di schede presenti:  0"));

    CardFixture f;
    card(f, kind, f.storia, QStringLiteral("Primo"));
    const qint32 b = card(f, kind, f.storia, QStringLiteral("Secondo"));
    card(f, kind, f.antica, QStringLiteral("Terzo"));
    auto editor = openEditor(f, kind);
    QVERIFY(editor->ShowCardWithId(b));
    QCOMPARE(editor->idText(), QString::number(b));
    QCOMPARE(editor->fieldText(memberOf(kind).titleColumn), QStringLiteral("Secondo"));
    // The f.antica card is in the count, and b, inserted second, is shown as card 2 of 3.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di schede presenti:  3\rScheda corrente:  2"));
}

void TestSchedaCards::longTextsAreStoredWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    QTest::newRow("BNbm, Serie") << 3 << "Serie";
    QTest::newRow("BNbm, Tipologia materiale") << 3 << "TipoMateriale";
    QTest::newRow("BLettGrigia, Tipo di documento") << 4 << "TipoDoc";
    QTest::newRow("BLettGrigia, Lingua beyond its 250") << 4 << "Lingua";
}

// No column has a width: a text longer than the box's typing limit (one put
// there by other means, or a field without limit) is saved, not cut.
void TestSchedaCards::longTextsAreStoredWhole()
{
    QFETCH(int, kind);
    QFETCH(QString, column);
    CardFixture f;
    const CardMember &m = memberOf(kind);
    auto editor = openEditor(f, kind);
    // The tail "fine" sits past 3000 characters, so any cut would drop it and the comparison would
    // fail.
    const QString text = QString(3000, QLatin1Char('x')) + QStringLiteral("fine");
    editor->setFieldText(m.titleColumn, QStringLiteral("Lungo"));
    editor->setFieldText(column, text);
    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    // A new fixture's table starts empty, so this card is the only row and no WHERE is needed.
    QCOMPARE(f.text(QStringLiteral("SELECT %1 FROM %2").arg(column, m.table)), text);
}

QTEST_GUILESS_MAIN(TestSchedaCards)
#include "tst_schedacards.moc"
