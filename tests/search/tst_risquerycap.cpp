/*
 * Tests BRisQueryCapModel, which shows the chapters of a book card, or the articles of a journal
 * card, from the current line of a search result. Each test builds a result with WithSubRecords,
 * constructs the model over the fixture's vars and found, and calls open. open returns false and
 * leaves the model closed, after a notice through the scripted prompt, when the card has no
 * sub-records or they cannot be read. Once open, the model keeps one selection flag per
 * sub-record, all set again at every opening. chkScheda reads the flag of the current sub-record
 * and setChkScheda writes it. Moves change the current sub-record, and selectedCards returns the
 * selected ones for printing without moving.
 */
#include "ResultsFixture.h"

#include "search/BRisQueryCapModel.h"

#include <QSignalSpy>
#include <QTest>

// The chapters and articles of the current card of a result.
class TestRisQueryCap : public QObject {
    Q_OBJECT
private slots:
    void cardWithoutSubRecords_data();
    void cardWithoutSubRecords();
    void unreadableChaptersAreReported_data();
    void unreadableChaptersAreReported();
    void openingSelectsEveryChapter();
    void oneChapterKeepsItsPositionOnEveryMove();
    void moves_data();
    void moves();
    void clearedBoxIsKeptForItsArticle();
    void reopeningSelectsEveryChapterAgain();
    void chaptersWithoutTheirRowAreNotListed();
    void joinedResultOpensTheChaptersOfItsCard();
    void selectedCardsForPrinting();
    void abstractToggle();
};

namespace {

// Line break used in the expected chapter and article texts.
const QString NL = QStringLiteral("\r\n");

// A book with chapters (or a journal with articles) as the only card of the result.
struct WithSubRecords : ResultsFixture {
    // Id of the book or journal that the result is built on; chapters link to it unless another
    // book is given.
    qint64 card = 0;
    // Ids of the inserted chapters or articles, in insertion order, including chapters linked to
    // other books.
    QVector<qint64> subRecords;

    // A count of 0 gives a card with no sub-records. The journal row is inserted with only its
    // print title.
    WithSubRecords(bool book, int count)
    {
        if (book) {
            card = ResultsFixture::book(QStringLiteral("Cronache"));
            for (int i = 1; i <= count; ++i)
                chapter(QStringLiteral("Capitolo %1").arg(i), QStringLiteral("Sunto %1").arg(i));
            result(QStringLiteral("Libri"), QStringLiteral("SELECT * FROM Libri"));
        } else {
            card = insert(QStringLiteral("INSERT INTO Riviste (TitoloStampa) VALUES ('La  rivista')"));
            for (int i = 1; i <= count; ++i)
                article(QStringLiteral("Articolo %1").arg(i), QStringLiteral("Sunto %1").arg(i));
            result(QStringLiteral("Riviste"), QStringLiteral("SELECT * FROM Riviste"));
        }
    }
    // Every chapter gets the fixed author 'Autore' and is linked through Libri_Capitoli; a bookId
    // of 0 links it to the fixture's card.
    qint64 chapter(const QString &heading, const QString &abstract, qint64 bookId = 0)
    {
        const qint64 id
            = insert(QStringLiteral("INSERT INTO Capitoli (Autore, Intestazione, Abstract) VALUES ('Autore', ?1, ?2)"),
                     {heading, abstract});
        link(QStringLiteral("Libri_Capitoli"), QStringLiteral("IdLibro"), bookId ? bookId : card,
             QStringLiteral("IdCapitoli"), id);
        subRecords << id;
        return id;
    }
    qint64 article(const QString &heading, const QString &abstract)
    {
        const qint64 id
            = insert(QStringLiteral("INSERT INTO Articoli (Autore, Intestazione, Abstract) VALUES ('Autore', ?1, ?2)"),
                     {heading, abstract});
        // Articles always link to the fixture's card, through Riviste_Articoli.
        link(QStringLiteral("Riviste_Articoli"), QStringLiteral("IdRivista"), card, QStringLiteral("IdArticoli"), id);
        subRecords << id;
        return id;
    }
};

}  // namespace

// The notice text differs by card type: chapters for a book, articles for a journal.
void TestRisQueryCap::cardWithoutSubRecords_data()
{
    QTest::addColumn<bool>("book");
    QTest::addColumn<QString>("message");
    QTest::newRow("book") << true << "Questa scheda non contiene capitoli";
    QTest::newRow("journal") << false << "Questa scheda non contiene articoli";
}

// With no sub-records, open fails after a notice with no icon, and the result's position is not
// moved off the first row.
void TestRisQueryCap::cardWithoutSubRecords()
{
    QFETCH(bool, book);
    QFETCH(QString, message);

    WithSubRecords f(book, 0);
    f.prompt.expectNotice(message, Titles::App, UserPrompt::Icon::None);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(!model.open());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!model.isOpen());
    // The results window's current card is where it was.
    QCOMPARE(f.found.ResultSet->AbsolutePosition(), 1);
}

// Each row breaks the reading of chapters in one way and gives the reason the notice must carry.
void TestRisQueryCap::unreadableChaptersAreReported_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the chapters' table is gone") << "DROP TABLE Capitoli" << NoSuchTable(QStringLiteral("Capitoli"));
    QTest::newRow("the book was deleted after the search") << "DELETE FROM Libri"
                                                           << "Il record è stato eliminato";
}

// The notice is "Capitoli", a carriage return and the reason, with a critical icon; the model
// stays closed.
void TestRisQueryCap::unreadableChaptersAreReported()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    WithSubRecords f(true, 2);
    f.catalogue.db.execute(change);
    f.prompt.expectNotice(QStringLiteral("Capitoli\r") + reason, Titles::App, UserPrompt::Icon::Critical);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(!model.open());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!model.isOpen());
}

// All three chapters start selected. A chapter's text is author, one blank line, heading, then
// three line breaks. The window is 3870 twips high with the abstract hidden.
void TestRisQueryCap::openingSelectsEveryChapter()
{
    WithSubRecords f(true, 3);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    QCOMPARE(model.caption(), QStringLiteral("Capitoli"));
    QCOMPARE(model.selected(), (QVector<bool>{true, true, true}));
    QVERIFY(model.chkScheda());
    QCOMPARE(model.lblInfo(), QStringLiteral("1 di 3"));
    QCOMPARE(model.txtCapArt(), QStringLiteral("Autore") + NL + NL + "Capitolo 1" + NL + NL + NL);
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto 1"));
    QVERIFY(!model.abstractVisible());
    QCOMPARE(model.heightTwips(), 3870);
    model.close();
    QVERIFY(!model.isOpen());
}

void TestRisQueryCap::oneChapterKeepsItsPositionOnEveryMove()
{
    // With one chapter, every move stays on "1 di 1" and keeps its selection flag set.
    WithSubRecords f(true, 1);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    for (auto move : {&BRisQueryCapModel::cmdFirst, &BRisQueryCapModel::cmdPrev, &BRisQueryCapModel::cmdNext,
                      &BRisQueryCapModel::cmdLast}) {
        (model.*move)();
        QCOMPARE(model.lblInfo(), QStringLiteral("1 di 1"));
        QVERIFY(model.chkScheda());
    }
}

void TestRisQueryCap::moves_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("position");

    QTest::newRow("next") << 1 << "cmdNext" << 2;
    QTest::newRow("next on the last stays") << 3 << "cmdNext" << 3;
    QTest::newRow("previous") << 2 << "cmdPrev" << 1;
    QTest::newRow("previous on the first stays") << 1 << "cmdPrev" << 1;
    QTest::newRow("first") << 3 << "cmdFirst" << 1;
    QTest::newRow("last") << 1 << "cmdLast" << 3;
}

// Uses a journal's articles. The start position is reached by repeated cmdNext from the first. An
// article's text has one more line break between author and heading than a chapter's.
void TestRisQueryCap::moves()
{
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, position);

    WithSubRecords f(false, 3);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    QCOMPARE(model.caption(), QStringLiteral("Articoli"));
    for (int i = 1; i < start; ++i)
        model.cmdNext();
    QCOMPARE(model.currentPosition(), start);
    QVERIFY(QMetaObject::invokeMethod(&model, button.toLatin1().constData()));
    QCOMPARE(model.currentPosition(), position);
    QCOMPARE(model.lblInfo(), QStringLiteral("%1 di 3").arg(position));
    QCOMPARE(model.txtCapArt(),
             QStringLiteral("Autore") + NL + NL + NL + QStringLiteral("Articolo %1").arg(position) + NL + NL + NL);
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto %1").arg(position));
}

void TestRisQueryCap::clearedBoxIsKeptForItsArticle()
{
    // Clearing the box of article 2 sticks to that article: moving away and back shows it cleared,
    // and the others stay set.
    WithSubRecords f(false, 3);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    model.cmdNext();
    model.setChkScheda(false);
    QCOMPARE(model.selected(), (QVector<bool>{true, false, true}));
    model.cmdNext();
    QVERIFY(model.chkScheda());
    model.cmdPrev();
    QVERIFY(!model.chkScheda());
    model.cmdFirst();
    QVERIFY(model.chkScheda());
    QCOMPARE(model.selected(), (QVector<bool>{true, false, true}));
}

void TestRisQueryCap::reopeningSelectsEveryChapterAgain()
{
    // The first model is closed and destroyed inside the block; a new model over the same result
    // starts with every flag set again.
    WithSubRecords f(true, 2);
    {
        BRisQueryCapModel model(f.vars, f.found);
        QVERIFY(model.open());
        model.setChkScheda(false);
        model.close();
    }
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    QVERIFY(model.chkScheda());
    QCOMPARE(model.selected(), (QVector<bool>{true, true}));
}

void TestRisQueryCap::chaptersWithoutTheirRowAreNotListed()
{
    // The link to the first chapter is left in place after its row is deleted, and that chapter
    // must not be counted, so only "Capitolo 2" is shown as "1 di 1".
    WithSubRecords f(true, 2);
    f.catalogue.db.execute(QStringLiteral("DELETE FROM Capitoli WHERE IdCapitoli=?1"), {f.subRecords[0]});
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    QCOMPARE(model.lblInfo(), QStringLiteral("1 di 1"));
    QVERIFY(model.txtCapArt().contains(QStringLiteral("Capitolo 2")));
}

void TestRisQueryCap::joinedResultOpensTheChaptersOfItsCard()
{
    // In a descriptor search the link table's own id columns sit beside the
    // book's; the chapters are those of the book on the current line.
    WithSubRecords f(true, 1);
    // Only "Altro" is linked to "Storia", so the result's single line is that book, and its
    // chapter must be shown rather than the chapter of "Cronache".
    const qint64 other = f.book(QStringLiteral("Altro"));
    f.chapter(QStringLiteral("Capitolo dell'altro"), QString(), other);
    const qint64 term = f.descriptor(QStringLiteral("Storia"));
    f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), other, QStringLiteral("IDDescrittore"),
           term);
    f.result(QStringLiteral("Libri"),
             QStringLiteral("SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE ( "
                            "Libri_Descrittori.IdLibro=Libri.IdLibro AND "
                            "Libri_Descrittori.IdDescrittore=Descrittori.IdDescrittore AND Descrittori.Descrizione "
                            "LIKE '%storia%' )"),
             true);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    QCOMPARE(model.lblInfo(), QStringLiteral("1 di 1"));
    QVERIFY(model.txtCapArt().contains(QStringLiteral("Capitolo dell'altro")));
}

void TestRisQueryCap::selectedCardsForPrinting()
{
    // The second chapter is deselected, so chapters 1 and 3 are returned. A chapter card has no
    // shelf mark, and building the cards leaves the current chapter on 3.
    WithSubRecords f(true, 3);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    model.cmdNext();
    model.setChkScheda(false);
    model.cmdLast();
    const QVector<PunctuatedCard> cards = model.selectedCards();
    QCOMPARE(cards.size(), 2);
    QVERIFY(cards[0].CardBody.contains(QStringLiteral("Capitolo 1")));
    QVERIFY(cards[1].CardBody.contains(QStringLiteral("Capitolo 3")));
    QCOMPARE(cards[1].CardShelfMark, QString());
    QCOMPARE(model.currentPosition(), 3);
}

void TestRisQueryCap::abstractToggle()
{
    // Showing the abstract adds 1980 twips (3870 to 5850), and each toggle emits changed once so
    // the window can resize.
    WithSubRecords f(true, 2);
    BRisQueryCapModel model(f.vars, f.found);
    QVERIFY(model.open());
    QSignalSpy changed(&model, &BRisQueryCapModel::changed);
    model.toggleAbstract();
    QVERIFY(model.abstractVisible());
    QCOMPARE(model.heightTwips(), 5850);
    QCOMPARE(changed.size(), 1);
    model.toggleAbstract();
    QCOMPARE(model.heightTwips(), 3870);
}

QTEST_GUILESS_MAIN(TestRisQueryCap)
#include "tst_risquerycap.moc"
