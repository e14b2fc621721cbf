/*
 * Tests the search results model BRisQueryModel against a small catalogue built by ResultsFixture.
 * Each test inserts card rows, records a search result with f.result, builds the model over f.vars
 * and f.found, and opens it with open (or MostraQueryListView for the list alone). It then checks
 * the list model returned by list(), the current card text, the "n di m" label and the abstract.
 * The list holds a check mark per line and hands lines to the view in batches. The shown card
 * follows chooseLine and the cmdFirst, cmdPrev, cmdNext and cmdLast slots, and every test opens
 * the model before moving or reading a card. The last group deletes a card after the search,
 * through this connection or a separate one, and checks the notice through the fixture's scripted
 * prompt.
 */
#include "OtherProgram.h"
#include "ResultsFixture.h"

#include "search/BRisQueryModel.h"

#include <sqlite3.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// The results window's model over a result the test opens itself.
class TestRisQuery : public QObject {
    Q_OBJECT
private slots:
    void listColumnsOfEachCardType_data();
    void listColumnsOfEachCardType();
    void nullInTheResultGivesAnEmptyColumn();
    void firstLineOfTheCardText_data();
    void firstLineOfTheCardText();
    void openingShowsTheFirstCard_data();
    void openingShowsTheFirstCard();
    void moves_data();
    void moves();
    void choosingALine();
    void checkMarksArePerLineInAJoinedResult();
    void checkedCardsComeInResultOrder();
    void abstractToggle();
    void itemModelContract();
    void aLongListGivesTheViewItsLinesAsItScrolls();
    void aCardDeletedMeanwhileIsToldAndTheWindowGoesOn_data();
    void aCardDeletedMeanwhileIsToldAndTheWindowGoesOn();
};

namespace {

// Line break used in pairs: the card text puts two of them between its first line and the body,
// and expected texts are built with it.
const QString NL = QStringLiteral("\r\n");

// Three books, "Primo", "Secondo", "Terzo", with their abstracts.
struct ThreeBooks : ResultsFixture {
    // Book ids in insertion order; index 1 is "Secondo", the row the deletion test removes.
    QVector<qint64> ids;
    // count must stay within the three titles. Book i gets shelf mark "S<i>" and abstract "Sunto
    // <i>", so positions can be checked against these strings.
    explicit ThreeBooks(int count = 3)
    {
        const QStringList titles = {"Primo", "Secondo", "Terzo"};
        for (int i = 0; i < count; ++i)
            ids << book(titles[i], QString(), QStringLiteral("S%1").arg(i + 1), QStringLiteral("Sunto %1").arg(i + 1));
        // Ordering by id makes line n the n-th book inserted, so a test can expect titles[n - 1]
        // on line n.
        result(QStringLiteral("Libri"), QStringLiteral("SELECT * FROM Libri ORDER BY IdLibro"));
    }
};

}  // namespace

void TestRisQuery::listColumnsOfEachCardType_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("values");

    // The last column is the card's own id, here 41.
    QTest::newRow("books") << "Libri"
                           << "INSERT INTO Libri (IdLibro, Titolo, TitoloRIC, TitoloStampa, Resp, AnnoPub, Editore, "
                              "Collocazione) VALUES (41, 'Il *nome', 'nome', 'Il  nome', 'Eco', '1980', 'Bompiani', "
                              "'NAR 1')"
                           << QStringList{"Titolo",  "Autore",       "Anno di pubblicazione",
                                          "Editore", "Collocazione", "Numero di record"}
                           << QStringList{"nome", "Eco", "1980", "Bompiani", "NAR 1", "41"};
    QTest::newRow("journals")
        << "Riviste"
        << "INSERT INTO Riviste (IdRivista, Titolo, TitoloRIC, TitoloStampa, Resp, "
           "Collocazione) VALUES (42, 'La *rivista', 'rivista', 'La  rivista', 'Società', 'PER 2')"
        << QStringList{"Titolo", "Autore", "Collocazione", "Numero di record"}
        << QStringList{"rivista", "Società", "PER 2", "42"};
    QTest::newRow("non-book materials")
        << "Nbm"
        << "INSERT INTO Nbm (IdNbm, Titolo, TitoloRIC, TitoloStampa, Resp, AnnoPub, Collocazione) VALUES (43, "
           "'Il *concerto', 'concerto', 'Il  concerto', 'Orchestra', '1999', 'CD 3')"
        << QStringList{"Titolo", "Anno di pubblicazione", "Collocazione", "Numero di record"}
        << QStringList{"concerto", "1999", "CD 3", "43"};
    // Grey literature shows its title as typed, and the document type under its heading.
    QTest::newRow("grey literature")
        << "LettGrigia"
        << "INSERT INTO LettGrigia (IdLettGrigia, TitoloPrin, TitoloRIC, TitoloStampa, Resp, TipoDoc, AnnoPub, "
           "Collocazione) VALUES (44, 'La *tesi', 'tesi', 'La  tesi', 'Rossi', 'Tesi di laurea', '2001', 'LG 4')"
        << QStringList{"Titolo", "Tipo di documento", "Anno di pubblicazione", "Collocazione", "Numero di record"}
        << QStringList{"La *tesi", "Tesi di laurea", "2001", "LG 4", "44"};
}

// List lines are counted from 1 and columns from 0. The table name passed to f.result decides
// which set of columns the list uses.
void TestRisQuery::listColumnsOfEachCardType()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, values);

    ResultsFixture f;
    f.insert(insert);
    f.result(table, QStringLiteral("SELECT * FROM ") + table);
    BRisQueryModel model(f.vars, f.found);
    model.open();
    QCOMPARE(model.list().headers(), headers);
    QCOMPARE(model.list().lineCount(), 1);
    QStringList shown;
    for (int c = 0; c < headers.size(); ++c)
        shown << model.list().text(1, c);
    QCOMPARE(shown, values);
    // headerData must give the same heading as headers(), so a view sees what headers() reports.
    QCOMPARE(model.list().headerData(1, Qt::Horizontal).toString(), headers[1]);
}

// The author, year, publisher and shelf mark are selected as NULL under their own names. The model
// finds those columns but gets no value, and each must read as an empty string. The book's stored
// author "Eco" is therefore not shown.
void TestRisQuery::nullInTheResultGivesAnEmptyColumn()
{
    ResultsFixture f;
    f.book(QStringLiteral("Primo"), QStringLiteral("Eco"));
    f.result(QStringLiteral("Libri"),
             QStringLiteral("SELECT IdLibro, TitoloRic, TitoloStampa, NULL AS Resp, NULL AS AnnoPub, NULL AS Editore, "
                            "NULL AS Collocazione, NULL AS Abstract, Cdd FROM Libri"));
    BRisQueryModel model(f.vars, f.found);
    // MostraQueryListView fills the list without the rest of the opening.
    model.MostraQueryListView();
    QCOMPARE(model.list().lineCount(), 1);
    QCOMPARE(model.list().text(1, 0), QStringLiteral("Primo"));
    for (int c = 1; c <= 4; ++c)
        QCOMPARE(model.list().text(1, c), QString());
}

void TestRisQuery::firstLineOfTheCardText_data()
{
    QTest::addColumn<QString>("cardClass");
    QTest::addColumn<QString>("shelfMark");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("class and shelf mark: the line is 135 long") << "853.914"
                                                                << "NAR ECO 1"
                                                                << "853.914" + QString(119, ' ') + "NAR ECO 1";
    QTest::newRow("no shelf mark: the class alone, no blanks") << "853.914"
                                                               << ""
                                                               << "853.914";
    QTest::newRow("shelf mark without class") << ""
                                              << "NAR 1" << QString(130, ' ') + "NAR 1";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
    QTest::newRow("together 134 long: one blank")
        << QString(100, 'c') << QString(34, 's') << QString(100, 'c') + " " + QString(34, 's');
    QTest::newRow("together 135 long: no blank")
        << QString(100, 'c') << QString(35, 's') << QString(100, 'c') + QString(35, 's');
    QTest::newRow("together longer than 135: written one after the other")
        << QString(100, 'c') << QString(60, 's') << QString(100, 'c') + QString(60, 's');
}

// The two line breaks and the body follow the first line even when that line is empty.
void TestRisQuery::firstLineOfTheCardText()
{
    QFETCH(QString, cardClass);
    QFETCH(QString, shelfMark);
    QFETCH(QString, firstLine);

    const PunctuatedCard card{cardClass, shelfMark, QStringLiteral("Corpo")};
    QCOMPARE(BRisQueryModel::CardText(card), firstLine + NL + NL + "Corpo");
}

// The third column is the caption of the chapters/articles button. Only books and journals have
// one; for the other tables it is empty and the button is expected hidden.
void TestRisQuery::openingShowsTheFirstCard_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("capArt");

    QTest::newRow("books") << "Libri"
                           << "INSERT INTO Libri (TitoloStampa, Abstract, Cdd, Collocazione) VALUES ('T', 'Sunto', "
                              "'853', 'NAR 1')"
                           << "Capitoli";
    QTest::newRow("journals") << "Riviste"
                              << "INSERT INTO Riviste (TitoloStampa, Abstract, Cdd, Collocazione) VALUES ('T', "
                                 "'Sunto', '853', 'NAR 1')"
                              << "Articoli";
    QTest::newRow("non-book materials") << "Nbm"
                                        << "INSERT INTO Nbm (TitoloStampa, Abstract, Cdd, Collocazione) VALUES ('T', "
                                           "'Sunto', '853', 'NAR 1')"
                                        << "";
    QTest::newRow("grey literature") << "LettGrigia"
                                     << "INSERT INTO LettGrigia (TitoloStampa, Abstract, Cdd, Collocazione) VALUES "
                                        "('T', 'Sunto', '853', 'NAR 1')"
                                     << "";
}

// Two identical cards, so the label reads "1 di 2". The first line is "853" + 127 blanks + "NAR 1"
// = 135 characters. The card ends with the id of the first row, 1. The window opens 5745 twips
// high with the abstract hidden, and with no check marks.
void TestRisQuery::openingShowsTheFirstCard()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(QString, capArt);

    ResultsFixture f;
    f.insert(insert);
    f.insert(insert);
    f.result(table, QStringLiteral("SELECT * FROM ") + table);
    f.found.ResultSet->MoveLast();  // the opening goes back to the first row
    BRisQueryModel model(f.vars, f.found);
    model.open();
    QCOMPARE(model.currentLine(), 1);
    QCOMPARE(model.lblInfo(), QStringLiteral("1 di 2"));
    QCOMPARE(model.capArtCaption(), capArt);
    QCOMPARE(model.capArtVisible(), !capArt.isEmpty());
    QVERIFY(!model.abstractVisible());
    QCOMPARE(model.heightTwips(), 5745);
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto"));
    QVERIFY(model.txtScheda().startsWith(QStringLiteral("853") + QString(127, ' ') + "NAR 1" + NL + NL + "T"));
    QVERIFY(model.txtScheda().endsWith(QStringLiteral("Numero di record: 1")));
    QVERIFY(model.list().checkedLines().isEmpty());
}

void TestRisQuery::moves_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("position");

    QTest::newRow("next in the middle") << 3 << 2 << "cmdNext" << 3;
    QTest::newRow("next on the last row stays") << 3 << 3 << "cmdNext" << 3;
    QTest::newRow("previous in the middle") << 3 << 2 << "cmdPrev" << 1;
    QTest::newRow("previous on the first row stays") << 3 << 1 << "cmdPrev" << 1;
    QTest::newRow("first") << 3 << 3 << "cmdFirst" << 1;
    QTest::newRow("last") << 3 << 1 << "cmdLast" << 3;
    QTest::newRow("one card, next") << 1 << 1 << "cmdNext" << 1;
    QTest::newRow("one card, previous") << 1 << 1 << "cmdPrev" << 1;
    QTest::newRow("one card, first") << 1 << 1 << "cmdFirst" << 1;
    QTest::newRow("one card, last") << 1 << 1 << "cmdLast" << 1;
}

// The slot is called by name, so each button must stay an invokable slot of the model.
// invokeMethod returns false for an unknown name, which fails the test.
void TestRisQuery::moves()
{
    QFETCH(int, cards);
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, position);

    ThreeBooks f(cards);
    BRisQueryModel model(f.vars, f.found);
    model.open();
    model.chooseLine(start);
    QCOMPARE(model.currentLine(), start);

    QSignalSpy moved(&model, &BRisQueryModel::lineMoved);
    QSignalSpy changed(&model, &BRisQueryModel::changed);
    QVERIFY(QMetaObject::invokeMethod(&model, button.toLatin1().constData()));
    QCOMPARE(model.currentLine(), position);
    // Even a move that stays selects the line again and shows the card again.
    QCOMPARE(moved.size(), 1);
    // lineMoved carries the new line number as its first argument, so the view can select that
    // line.
    QCOMPARE(moved.at(0).at(0).toInt(), position);
    QVERIFY(changed.size() >= 1);
    QCOMPARE(model.lblInfo(), QStringLiteral("%1 di %2").arg(position).arg(cards));
    const QStringList titles = {"Primo", "Secondo", "Terzo"};
    // The fixture's books carry Bompiani and 1980, so the body of the card on line n starts with
    // titles[n - 1] followed by ". Bompiani, 1980.".
    QVERIFY2(model.txtScheda().contains(NL + NL + titles[position - 1] + ". Bompiani, 1980."),
             qPrintable(model.txtScheda()));
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto %1").arg(position));
}

void TestRisQuery::choosingALine()
{
    // chooseLine takes a 1-based line number, as the list's selection gives it.
    ThreeBooks f;
    BRisQueryModel model(f.vars, f.found);
    model.open();
    model.chooseLine(3);
    QCOMPARE(model.currentLine(), 3);
    QCOMPARE(model.lblInfo(), QStringLiteral("3 di 3"));
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto 3"));
    // No line selected (index 0) leaves the current card.
    model.chooseLine(0);
    QCOMPARE(model.currentLine(), 3);
    model.chooseLine(2);
    QCOMPARE(model.currentLine(), 2);
    QVERIFY(model.txtScheda().contains(QStringLiteral("Secondo")));
}

void TestRisQuery::checkMarksArePerLineInAJoinedResult()
{
    // "Prima" is inserted first, so the id of "Cronache" is not simply 1. "Cronache" has two
    // descriptors matching '%storia%' and so appears on two lines, while "Prima", linked only to
    // "Arte", does not match.
    ResultsFixture f;
    const qint64 before = f.book(QStringLiteral("Prima"));
    const qint64 id = f.book(QStringLiteral("Cronache"), QStringLiteral("Villani"));
    const qint64 ancient = f.descriptor(QStringLiteral("Storia antica"));
    const qint64 modern = f.descriptor(QStringLiteral("Storia moderna"));
    f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), id, QStringLiteral("IDDescrittore"),
           ancient);
    f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), id, QStringLiteral("IDDescrittore"), modern);
    f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), before, QStringLiteral("IDDescrittore"),
           f.descriptor(QStringLiteral("Arte")));
    f.result(QStringLiteral("Libri"),
             QStringLiteral("SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE ( "
                            "Libri_Descrittori.IdLibro=Libri.IdLibro AND "
                            "Libri_Descrittori.IdDescrittore=Descrittori.IdDescrittore AND Descrittori.Descrizione "
                            "LIKE '%storia%' ) ORDER BY Descrittori.Descrizione"),
             true);
    BRisQueryModel model(f.vars, f.found);
    model.open();

    // The card is listed once a matching link row, with its own id on each line.
    QCOMPARE(model.list().lineCount(), 2);
    // Column 5 is the "Numero di record" column of a book list.
    QCOMPARE(model.list().text(1, 5), QString::number(id));
    QCOMPARE(model.list().text(2, 5), QString::number(id));
    QVERIFY(model.txtScheda().endsWith(QStringLiteral("Numero di record: ") + QString::number(id)));

    model.chooseLine(2);
    model.list().setChecked(2, true);
    QVERIFY(!model.list().isChecked(1));
    QVERIFY(model.list().isChecked(2));
    QCOMPARE(model.list().checkedLines(), QVector<int>{2});
    QCOMPARE(model.checkedCards().size(), 1);

    model.selectAll();
    QCOMPARE(model.list().checkedLines(), (QVector<int>{1, 2}));
    QCOMPARE(model.currentLine(), 2);
    model.clearSelection();
    QVERIFY(model.list().checkedLines().isEmpty());
    QCOMPARE(model.currentLine(), 2);
}

void TestRisQuery::checkedCardsComeInResultOrder()
{
    // Lines are checked 3 first, then 1, but checkedCards returns them in result order. The class
    // "853" and shelf mark "S3" come from the fixture's book row.
    ThreeBooks f;
    BRisQueryModel model(f.vars, f.found);
    model.open();
    model.chooseLine(2);
    model.list().setChecked(3, true);
    model.list().setChecked(1, true);
    const QVector<PunctuatedCard> cards = model.checkedCards();
    QCOMPARE(cards.size(), 2);
    QVERIFY(cards[0].CardBody.startsWith(QStringLiteral("Primo.")));
    QVERIFY(cards[1].CardBody.startsWith(QStringLiteral("Terzo.")));
    QCOMPARE(cards[1].CardShelfMark, QStringLiteral("S3"));
    QCOMPARE(cards[1].CardClass, QStringLiteral("853"));
    // The print walk leaves the current card where it was.
    QCOMPARE(model.currentLine(), 2);
}

void TestRisQuery::abstractToggle()
{
    // Showing the abstract adds 1860 twips (5745 to 7605). The abstract stays visible across moves
    // and follows the current card.
    ThreeBooks f;
    BRisQueryModel model(f.vars, f.found);
    model.open();
    model.toggleAbstract();
    QVERIFY(model.abstractVisible());
    QCOMPARE(model.heightTwips(), 7605);
    model.cmdNext();
    QVERIFY(model.abstractVisible());
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto 2"));
    model.toggleAbstract();
    QVERIFY(!model.abstractVisible());
    QCOMPARE(model.heightTwips(), 5745);
}

void TestRisQuery::itemModelContract()
{
    // The tester is attached before open so it also watches the reset that fills the list. A book
    // list has six columns, and only column 0 takes a check mark: setData with CheckStateRole on
    // column 1 must return false.
    ThreeBooks f;
    BRisQueryModel model(f.vars, f.found);
    QAbstractItemModelTester tester(&model.list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open();
    QCOMPARE(model.list().rowCount(), 3);
    QCOMPARE(model.list().columnCount(), 6);
    const QModelIndex first = model.list().index(0, 0);
    QVERIFY(model.list().flags(first) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.list().flags(model.list().index(0, 1)) & Qt::ItemIsUserCheckable));
    QVERIFY(model.list().setData(first, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.list().data(first, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!model.list().setData(model.list().index(0, 1), Qt::Checked, Qt::CheckStateRole));
    model.selectAll();
    model.clearSelection();
    // Refilling the list after the marks were set and cleared starts with no marks; clear() then
    // empties the list.
    model.MostraQueryListView();
    QVERIFY(model.list().checkedLines().isEmpty());
    model.list().clear();
    QCOMPARE(model.list().rowCount(), 0);
}

// A result of a thousand cards: the view gets its lines a batch at a time as
// it scrolls, a jump gives it all the lines up to there, and every line,
// wherever it is first read, shows its own card.
void TestRisQuery::aLongListGivesTheViewItsLinesAsItScrolls()
{
    ResultsFixture f;
    f.catalogue.db.BeginTrans();
    for (int i = 1; i <= 1000; ++i)
        f.book(QStringLiteral("Titolo %1").arg(i, 4, 10, QLatin1Char('0')));
    f.catalogue.db.CommitTrans();
    f.result(QStringLiteral("Libri"), QStringLiteral("SELECT * FROM Libri ORDER BY TitoloRIC DESC"));
    BRisQueryModel model(f.vars, f.found);
    RisQueryListModel &list = model.list();
    // (No QAbstractItemModelTester: it fetches more itself while it checks a reset.)
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    model.open();
    QCOMPARE(list.lineCount(), 1000);
    // open gives the view only the first kBatch rows although all 1000 lines are counted, and each
    // fetchMore adds one batch.
    QCOMPARE(list.rowCount(), RisQueryListModel::kBatch);
    QVERIFY(list.canFetchMore({}));
    list.fetchMore({});
    QCOMPARE(list.rowCount(), 2 * RisQueryListModel::kBatch);
    // The last line, read before any line between: its own card.
    QCOMPARE(list.text(1000, 0), QStringLiteral("Titolo 0001"));
    // Reading a line's text beyond the rows given to the view does not give the view more rows.
    QCOMPARE(list.rowCount(), 2 * RisQueryListModel::kBatch);
    list.ensureLine(1000);
    QCOMPARE(list.rowCount(), 1000);
    // Two insertions were seen, the fetchMore and the ensureLine, so open announced no rows as
    // inserted. The last one covers rows 2*kBatch through 999 in one signal.
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted.last().at(1).toInt(), 2 * RisQueryListModel::kBatch);
    QCOMPARE(inserted.last().at(2).toInt(), 999);
    QVERIFY(!list.canFetchMore({}));
    for (const int line : {700, 1, 513, 999, 256, 257})
        QCOMPARE(list.data(list.index(line - 1, 0)).toString(),
                 QStringLiteral("Titolo %1").arg(1001 - line, 4, 10, QLatin1Char('0')));
    // Reading lines leaves the card shown where it was.
    QCOMPARE(model.currentLine(), 1);
    // selectAll checks all 1000 lines, the one already checked included.
    list.setChecked(999, true);
    model.selectAll();
    QCOMPARE(list.checkedLines().size(), 1000);
}

void TestRisQuery::aCardDeletedMeanwhileIsToldAndTheWindowGoesOn_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");         // a move button's slot, or "" to choose line 2 in the list
    QTest::addColumn<bool>("byAnotherProgram");  // deleted through a connection of its own, or through ours
    for (const bool other : {false, true}) {
        const char *who = other ? "another program" : "this program";
        QTest::addRow("%s; the line chosen in the list", who) << 1 << "" << other;
        QTest::addRow("%s; next from the first card", who) << 1 << "cmdNext" << other;
        QTest::addRow("%s; previous from the last card", who) << 3 << "cmdPrev" << other;
    }
}

// The search found three books; the second is deleted while the results
// window is open. Reaching it tells the user, and the window keeps working.
void TestRisQuery::aCardDeletedMeanwhileIsToldAndTheWindowGoesOn()
{
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(bool, byAnotherProgram);

    ThreeBooks f;
    BRisQueryModel model(f.vars, f.found);
    model.open();
    model.chooseLine(start);
    const QString deletion = QStringLiteral("DELETE FROM Libri WHERE IdLibro=%1").arg(f.ids[1]);
    if (byAnotherProgram) {
        // Another tool on the same file, or another workstation, committing at once.
        OtherProgram other(f.catalogue);
        // RETURNING makes the other connection report the deleted row, which proves the row was
        // gone before the window moves.
        QCOMPARE(other.run(deletion + QStringLiteral(" RETURNING 'eliminata'")), QStringLiteral("eliminata"));
    } else {
        f.catalogue.db.execute(deletion);
    }

    // The notice must be scripted before the move that shows it: CardNotShown, a carriage return,
    // the reason, with the application title and a critical icon. scriptDone then checks that it
    // was shown.
    f.prompt.expectNotice(BRisQueryModel::CardNotShown + QStringLiteral("\rIl record è stato eliminato"), Titles::App,
                          UserPrompt::Icon::Critical);
    if (action.isEmpty())
        model.chooseLine(2);
    else
        QVERIFY(QMetaObject::invokeMethod(&model, action.toLatin1().constData()));
    QVERIFY(f.prompt.scriptDone());
    // The deleted card's place is shown, without the text of another card.
    QCOMPARE(model.currentLine(), 2);
    QCOMPARE(model.lblInfo(), QStringLiteral("2 di 3"));
    QCOMPARE(model.txtScheda(), QString());
    QCOMPARE(model.txtAbstract(), QString());

    // The window keeps working after the notice: other lines show their cards, and the deleted
    // card keeps its line, so the count stays 3.
    model.chooseLine(3);
    QCOMPARE(model.lblInfo(), QStringLiteral("3 di 3"));
    QVERIFY(model.txtScheda().contains(NL + NL + "Terzo. Bompiani, 1980."));
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto 3"));
    model.cmdFirst();
    QCOMPARE(model.lblInfo(), QStringLiteral("1 di 3"));
    QCOMPARE(model.txtAbstract(), QStringLiteral("Sunto 1"));
    QCOMPARE(model.list().lineCount(), 3);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no widgets are created.
QTEST_GUILESS_MAIN(TestRisQuery)
#include "tst_risquery.moc"
