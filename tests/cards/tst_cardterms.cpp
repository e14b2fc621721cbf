/*
 * Qt Test cases that drive a book editor through a catalogue fixture and check how a card's
 * descriptor and thesaurus term lists are linked when the card is saved. Each test builds books
 * and terms with fixture helpers, opens the editor, and queues the expected prompts with
 * expectQuestion or expectNotice before the call that raises them. scriptDone then proves that
 * each queued prompt came and no other. Row counts in the link tables check what was written. The
 * data-driven cases pair each _data function with columns read back by QFETCH.
 */
#include "SubRecordFixture.h"

#include <QTest>

// The card's two vocabularies: which terms a save links, what it tells when
// a link cannot be written, and what a declined new term leaves behind.
class TestCardTerms : public QObject {
    Q_OBJECT
private slots:
    void cardWithOnlyTermsIsNotEmpty();
    void changedTermsAreAChange_data();
    void changedTermsAreAChange();
    void changedTermsAskOnEveryWayOut_data();
    void changedTermsAskOnEveryWayOut();
    void termsAreWrittenWithAChangedCard();
    void apostrophesEverywhere();
    void refusedLinksAreToldOnce_data();
    void refusedLinksAreToldOnce();
    void declinedNewTermLeavesTheList_data();
    void declinedNewTermLeavesTheList();
};

namespace {

// These are the exact texts the scripted prompt must see when an unknown term is added. The
// thesaurus index asks the second; every descriptor index, whether on the card, a chapter or an
// article, asks the first.
const QString AskDescriptor = QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?");
const QString AskThesaurus = QStringLiteral("Il thesaurus inserito non è presente. Inserirlo ?");

}  // namespace

// The four rows cross a new card and a stored card with the two link tables, so both the insert
// path and the update path meet a refused link.
void TestCardTerms::refusedLinksAreToldOnce_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::addColumn<QString>("linkTable");
    QTest::newRow("new card, descriptors") << true << QStringLiteral("Libri_Descrittori");
    QTest::newRow("new card, thesaurus") << true << QStringLiteral("Libri_Thesaurus");
    QTest::newRow("changed card, descriptors") << false << QStringLiteral("Libri_Descrittori");
    QTest::newRow("changed card, thesaurus") << false << QStringLiteral("Libri_Thesaurus");
}

// After the card row is stored, the links the catalogue refuses (a full disk,
// an I/O error) do not stop the save: the row and the other links stay, and
// the user is told once which terms were not linked.
void TestCardTerms::refusedLinksAreToldOnce()
{
    QFETCH(bool, newCard);
    QFETCH(QString, linkTable);
    SubRecordFixture f;
    // Everything is derived from the link table's name. For example, "Libri_Thesaurus" ends with
    // "Thesaurus", giving the vocabulary Thesaurus and the column IDThesaurus; any other name
    // gives Descrittori and IDDescrittore.
    const bool thesaurus = linkTable.endsWith(QLatin1String("Thesaurus"));
    const QString vocabulary = thesaurus ? QStringLiteral("Thesaurus") : QStringLiteral("Descrittori");
    const QString idColumn = thesaurus ? QStringLiteral("IDThesaurus") : QStringLiteral("IDDescrittore");
    // A second book is stored so that the stored card, a, has a next card for Next to move to.
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    f.term(vocabulary, QStringLiteral("Guerra"));
    const qint32 pace = f.term(vocabulary, QStringLiteral("Pace"));
    const qint32 peste = f.term(vocabulary, QStringLiteral("Peste"));
    // The trigger aborts only inserts whose term id is Pace's or Peste's. Of the three terms added
    // below, only Guerra's link can be written.
    f.catalogue.db.execute(QStringLiteral("CREATE TRIGGER pieno BEFORE INSERT ON %1 WHEN NEW.%2 IN (%3,%4) "
                                          "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
                               .arg(linkTable, idColumn)
                               .arg(pace)
                               .arg(peste));
    auto editor = f.openBooks();
    // The new card needs a title to be stored. The stored card gets only a Resp edit, which is
    // what makes Next ask the save question.
    if (newCard) {
        editor->New();
        editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    } else {
        editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    }
    TermIndex &index = thesaurus ? editor->thesaurus() : editor->descriptors();
    for (const char *term : {"Guerra", "Pace", "Peste"}) {
        index.setPickerText(QLatin1String(term));
        index.Aggiungi();
    }
    // A new card is saved on Next without asking, so the save question is queued only for the
    // stored card.
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    // The notice lists the refused terms in the order they were added, each after a "\r".
    f.prompt.expectNotice(QStringLiteral("Alcuni termini non sono stati collegati alla scheda:\rPace\rPeste"),
                          Titles::App, UserPrompt::Icon::Exclamation);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    // A refused link must not leave a transaction open.
    QVERIFY(!f.catalogue.db.inTransaction());
    // The new card was the last row inserted, so the highest IdLibro is its id.
    const qint32 card = newCard ? qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri")) : a;
    if (newCard)
        QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(card)),
                 QStringLiteral("Nuovo"));
    else
        QCOMPARE(f.text(QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(card)),
                 QStringLiteral("Bianchi"));
    // Exactly one link row is left for the card, Guerra's; the refused inserts added nothing.
    QCOMPARE(f.count(QStringLiteral("%1 WHERE IdLibro=%2").arg(linkTable).arg(card)), 1);
    // Reloading the card from the catalogue shows only Guerra, so the refused terms do not look
    // linked.
    QVERIFY(editor->ShowCardWithId(card));
    QCOMPARE(index.terms(), QStringList{QStringLiteral("Guerra")});
    // Told once: the next save of the card, with nothing refused, tells nothing.
    editor->setFieldText(QStringLiteral("Note"), QStringLiteral("nota"));
    // Only the save question is queued here. A second notice about Pace and Peste would make
    // scriptDone fail.
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->First();
    QVERIFY(f.prompt.scriptDone());
}

// The rows cover the four places a term index lives: the card's descriptors, the card's thesaurus,
// and the descriptor index of a chapter dialog or an article dialog.
void TestCardTerms::declinedNewTermLeavesTheList_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("descrittori della scheda") << QStringLiteral("card descriptors");
    QTest::newRow("thesaurus della scheda") << QStringLiteral("card thesaurus");
    QTest::newRow("descrittori del capitolo") << QStringLiteral("chapter");
    QTest::newRow("descrittori dell'articolo") << QStringLiteral("article");
}

// On a stored card a new term typed, "Aggiungi", and No to the question of
// adding it to the vocabulary: the term leaves the list again, so that nothing
// looks saved that never will be.
void TestCardTerms::declinedNewTermLeavesTheList()
{
    QFETCH(QString, place);
    SubRecordFixture f;
    f.term(QStringLiteral("Descrittori"), QStringLiteral("Guerra"));
    const bool onCard = place.startsWith(QLatin1String("card"));
    // The article row needs a journal card, so journal decides which card is created and which
    // sub-record list is opened.
    const bool journal = place == QLatin1String("article");
    const QString ask = place == QLatin1String("card thesaurus") ? AskThesaurus : AskDescriptor;
    const qint32 card
        = journal ? f.journal(f.storia, QStringLiteral("Rivista")) : f.book(f.storia, QStringLiteral("Libro"));
    auto [editor, list] = f.openWithSubRecords(journal);
    // Declined, the term is gone from the list at once; a known term stays.
    auto addTerms = [&](TermIndex &index) {
        index.setPickerText(QStringLiteral("Nuovo termine"));
        f.prompt.expectQuestion(ask, Titles::Info, UserPrompt::Icon::Question, false);
        index.Aggiungi();
        QVERIFY(f.prompt.scriptDone());
        QVERIFY(index.terms().isEmpty());
        index.setPickerText(QStringLiteral("Guerra"));
        index.Aggiungi();
        QCOMPARE(index.terms(), QStringList{QStringLiteral("Guerra")});
    };
    if (onCard) {
        TermIndex &index = place == QLatin1String("card thesaurus") ? editor->thesaurus() : editor->descriptors();
        // Setup put Guerra only in Descrittori. The thesaurus row also needs it in Thesaurus, so
        // that adding Guerra asks nothing.
        if (&index == &editor->thesaurus())
            f.term(QStringLiteral("Thesaurus"), QStringLiteral("Guerra"));
        addTerms(index);
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
        editor->Next();
        QVERIFY(f.prompt.scriptDone());
        const QString table
            = &index == &editor->thesaurus() ? QStringLiteral("Libri_Thesaurus") : QStringLiteral("Libri_Descrittori");
        // Only Guerra's link reaches the card's link table; the declined term left nothing to
        // write.
        QCOMPARE(f.count(QStringLiteral("%1 WHERE IdLibro=%2").arg(table).arg(card)), 1);
    } else {
        // The step runs when Inserisci opens the dialog. It fills the heading column, runs the
        // term script inside the dialog, and requires Memorizza to store the sub-record.
        f.dialogs.step([&](SubRecordDialogModel &d) {
            d.setFieldText(d.kind().headingColumn, QStringLiteral("Parte"));
            addTerms(d.descriptors());
            QVERIFY(d.Memorizza());
        });
        list->Inserisci();
        QVERIFY(f.dialogs.done());
        const SubRecordDescription &t = journal ? ArticleKind().tables : ChapterKind().tables;
        // The chapter or article link table of the kind in use holds one row, Guerra's.
        QCOMPARE(f.count(t.minorLinks), 1);
    }
    // Neither vocabulary table gained the declined term.
    QCOMPARE(f.count(QStringLiteral("Descrittori WHERE Descrizione='Nuovo termine'")), 0);
    QCOMPARE(f.count(QStringLiteral("Thesaurus WHERE Descrizione='Nuovo termine'")), 0);
}

// A card holding only a thesaurus term counts as not empty. Moving to Last therefore warns that
// the title is missing instead of leaving, and the editor stays in NewCardMode.
void TestCardTerms::cardWithOnlyTermsIsNotEmpty()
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

void TestCardTerms::changedTermsAreAChange_data()
{
    QTest::addColumn<QStringList>("steps");  // "+term" Aggiungi, "-term" Rimuovi; "T" before for the thesaurus
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("descriptors");  // linked after the move
    QTest::addColumn<QStringList>("thesaurus");
    // These are the descriptors expected whenever nothing is written: Guerra, linked at setup.
    const QStringList stored{"Guerra"};
    QTest::newRow("add, Sì") << QStringList{"+Pace"} << true << true << QStringList{"Guerra", "Pace"} << QStringList();
    QTest::newRow("add, No") << QStringList{"+Pace"} << true << false << stored << QStringList();
    QTest::newRow("remove, Sì") << QStringList{"-Guerra"} << true << true << QStringList() << QStringList();
    QTest::newRow("remove, No") << QStringList{"-Guerra"} << true << false << stored << QStringList();
    QTest::newRow("add then remove another, Sì")
        << QStringList{"+Pace", "-Guerra"} << true << true << QStringList{"Pace"} << QStringList();
    QTest::newRow("add then remove another, No")
        << QStringList{"+Pace", "-Guerra"} << true << false << stored << QStringList();
    // Adding and then removing the same term leaves the lists as stored. CardChanged is then
    // false, no question is queued, and nothing is written.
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
void TestCardTerms::changedTermsAreAChange()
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
    // A step such as "T+Medioevo" selects the thesaurus index, leaving op "+Medioevo", and types
    // "Medioevo" into the picker; "-Guerra" selects Guerra in the descriptors and removes it.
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
    // Whether the answer is Sì or No, the move reaches the second card, position 2.
    QCOMPARE(editor->AbsolutePosition(), 2);
    QVERIFY(!f.catalogue.db.inTransaction());
    // Coming back to the first card reloads its lists from the catalogue. The scriptDone after it
    // proves this move asked nothing more.
    editor->First();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(editor->descriptors().terms(), descriptors);
    QCOMPARE(editor->thesaurus().terms(), thesaurus);
    // The link row counts must equal the expected list sizes, so the list shown and the stored
    // links agree.
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(a)), descriptors.size());
    QCOMPARE(f.count(QStringLiteral("Libri_Thesaurus WHERE IdLibro=%1").arg(a)), thesaurus.size());
    QVERIFY(!editor->CardChanged());
}

// There is one row per way off the card, named by its toolbar position.
void TestCardTerms::changedTermsAskOnEveryWayOut_data()
{
    QTest::addColumn<int>("action");
    for (CardAction a : {CardAction::First, CardAction::Previous, CardAction::New, CardAction::Next, CardAction::Last,
                         CardAction::Exit})
        QTest::newRow(QByteArray::number(ToolbarPosition(a)).constData()) << int(a);
}

// A stored card whose only change is a newly created term must ask the save question on every
// action in the data. A Sì answer writes the one link.
void TestCardTerms::changedTermsAskOnEveryWayOut()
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
    // The fetched int is turned back into the CardAction it came from.
    editor->runAction(CardAction(action));
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(a)), 1);
}

// One save does three things at once: it drops the removed descriptor link, links the thesaurus
// term created on the spot, and stores a Note with "\r\n" unchanged.
void TestCardTerms::termsAreWrittenWithAChangedCard()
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
    // Removing the link deletes only the link; the Guerra term row stays in Descrittori.
    QCOMPARE(f.count(QStringLiteral("Descrittori WHERE IDDescrittore=%1").arg(guerra)), 1);
    QCOMPARE(f.text(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(a)),
             QStringLiteral("Riga uno\r\nRiga due"));
}

// Apostrophes appear in the classification name, in the title and in a new term, and a card is
// saved through all of them.
void TestCardTerms::apostrophesEverywhere()
{
    CardFixture f;
    f.vars.CurrentClassificationName = QStringLiteral("L'arte");
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("L'*arte dell'uomo"));
    editor->descriptors().setPickerText(QStringLiteral("Storia dell'arte"));
    f.prompt.expectQuestion(QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?"), Titles::Info,
                            UserPrompt::Icon::Question, true);
    editor->descriptors().Aggiungi();
    // A new card is saved on Next without the save question, so only the term question was queued.
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    const qint32 id = qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    // In the stored print title the "*" of the typed title has become a space, giving "L' arte
    // dell'uomo".
    QCOMPARE(f.text(QStringLiteral("SELECT TitoloStampa FROM Libri WHERE IdLibro=%1").arg(id)),
             QStringLiteral("L' arte dell'uomo"));
    // The lookup finds the term even when asked in another letter case.
    QCOMPARE(FindDescriptorId(f.catalogue.db, QStringLiteral("storia DELL'ARTE")),
             qint32(f.catalogue.scalar("SELECT IDDescrittore FROM Descrittori")));
    QCOMPARE(editor->descriptors().terms(), QStringList({"Storia dell'arte"}));
    QVERIFY(!editor->CardChanged());
    // The status label shows the classification with its apostrophe, followed by the count of
    // books and the current position, each after a "\r".
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("L'arte\rNumero di libri presenti:  1\rLibro corrente:  1"));
}

// The tests run without a GUI; the editor is driven only through its model calls.
QTEST_GUILESS_MAIN(TestCardTerms)
#include "tst_cardterms.moc"
