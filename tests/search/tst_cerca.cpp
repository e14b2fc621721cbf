/*
 * Tests searching and whole-catalogue printing in BcercaModel against the fixture's small
 * catalogue, checking both the SQL text built and the rows handed to the presenter. A case opens
 * the fixture with an optional classification scope, sets conditions through f.query, then runs
 * cerca (search) or Stampa (print the whole catalogue). `presenter.shown` records each result
 * window with its table, SQL, ids and count, and stays empty when a notice ends the run. Further
 * cases cover empty results, invalid card types, engine errors turned into notices, and large data
 * that must neither repeat cards nor overflow SQLite.
 */
#include "SearchFixture.h"
#include "catalogue/CardKind.h"
#include "catalogue/ClassificationFilter.h"
#include "search/SearchSql.h"

#include <QtTest>

using Ids = QVector<qint32>;
// Registering the vector type lets QTest hold Ids as a data column.
Q_DECLARE_METATYPE(QVector<qint32>)

namespace {

// Join clauses expected in the SQL, each ending at LIKE so a case appends its own pattern, for
// example `'%stor%'`.
const QString kJoinD = QStringLiteral(
    "Libri_Descrittori.IdLibro=Libri.IdLibro AND Libri_Descrittori.IdDescrittore=Descrittori.IdDescrittore AND "
    "Descrittori.Descrizione LIKE ");
const QString kJoinH = QStringLiteral(
    "Libri_Thesaurus.IdLibro=Libri.IdLibro AND Libri_Thesaurus.IdThesaurus=Thesaurus.IdThesaurus AND "
    "Thesaurus.Descrizione LIKE ");
// The same joins wrapped in an EXISTS subquery; the caller appends the pattern and the closing
// parenthesis.
const QString kInD = QStringLiteral("EXISTS (SELECT 1 FROM Libri_Descrittori,Descrittori WHERE ") + kJoinD;
const QString kInH = QStringLiteral("EXISTS (SELECT 1 FROM Libri_Thesaurus,Thesaurus WHERE ") + kJoinH;

}  // namespace

class TestCerca : public QObject {
    Q_OBJECT
private slots:
    void sqlTextAndResult_data();
    void sqlTextAndResult();
    void indexConditionsMeanWhatTheDialogSays_data();
    void indexConditionsMeanWhatTheDialogSays();
    void largeLinkTableListsEachCardOnce();
    void nothingFoundShowsMessageAndClosesResult();
    void invalidCardTypeRunsNothing();
    void engineErrorIsReportedNotThrown_data();
    void engineErrorIsReportedNotThrown();
    void subtreeOfAnySize();
    void wholeCatalogue_data();
    void wholeCatalogue();
    void wholeCatalogueClearsIndexFlags();
    void wholeCatalogueWithNoCardsInScope();
};

// One case per row of the table of S (scope), W (plain conditions) and J (index condition).
void TestCerca::sqlTextAndResult_data()
{
    // scope is 0 for no classification filter, otherwise the classification id whose subtree is
    // searched. ids lists the expected ids in result order, duplicates included.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("descriptor");
    QTest::addColumn<bool>("thesaurus");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Ids>("ids");

    const QString title = QStringLiteral("TitoloRic LIKE '%storia%'");
    const QString rossi = QStringLiteral("Resp LIKE '%rossi%'");
    // Book 1 appears twice because the join gives one row per matching descriptor link.
    QTest::newRow("S- W- J") << 0 << "" << true << false
                             << "SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE ( " + kJoinD
                                    + "'%stor%' ) ORDER BY Libri.IdLibro"
                             << Ids{1, 1, 2};
    QTest::newRow("S- W J-") << 0 << title << false << false
                             << "SELECT * FROM Libri WHERE ( " + title + " ) ORDER BY IdLibro" << Ids{1, 2, 3};
    QTest::newRow("S- W J") << 0 << rossi << true << false
                            << "SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE (( " + rossi + " ) AND ( "
                                   + kJoinD + "'%stor%' )) ORDER BY Libri.IdLibro"
                            << Ids{1, 1};
    // Scope 1 expands to classifications 1 and 2, its subtree.
    QTest::newRow("S W- J") << 1 << "" << true << false
                            << "SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE (( IdClassificazione=1 OR "
                               "IdClassificazione=2 ) AND ( "
                                   + kJoinD + "'%stor%' )) ORDER BY Libri.IdLibro"
                            << Ids{1, 1, 2};
    // Without an index condition only Libri is read, so the ordering column is the unqualified
    // IdLibro.
    QTest::newRow("S W J-") << 3 << rossi << false << false
                            << "SELECT * FROM Libri WHERE (( IdClassificazione=3 ) AND ( " + rossi
                                   + " )) ORDER BY IdLibro"
                            << Ids{3};
    // Here the scope clause stands outside a parenthesised pair of W and J, unlike "S W J-" where
    // scope and W are each wrapped inside one outer pair.
    QTest::newRow("S W J") << 1 << title << true << false
                           << "SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE ( IdClassificazione=1 OR "
                              "IdClassificazione=2 ) AND (( "
                                  + title + " ) AND ( " + kJoinD + "'%stor%' )) ORDER BY Libri.IdLibro"
                           << Ids{1, 1, 2};
    QTest::newRow("thesaurus alone") << 0 << "" << false << true
                                     << "SELECT * FROM Libri,Libri_Thesaurus,Thesaurus WHERE ( " + kJoinH
                                            + "'%ital%' ) ORDER BY Libri.IdLibro"
                                     << Ids{1};
    // One row per matching pair of link rows.
    QTest::newRow("descriptor AND thesaurus")
        << 0 << "" << true << true
        << "SELECT * FROM Libri,Libri_Descrittori,Descrittori,Libri_Thesaurus,Thesaurus WHERE ( (( " + kJoinD
               + "'%stor%') AND  (" + kJoinH + "'%ital%' )) ) ORDER BY Libri.IdLibro"
        << Ids{1, 1};
}

void TestCerca::sqlTextAndResult()
{
    QFETCH(int, scope);
    QFETCH(QString, where);
    QFETCH(bool, descriptor);
    QFETCH(bool, thesaurus);
    QFETCH(QString, sql);
    QFETCH(Ids, ids);
    SearchFixture f;
    f.open(scope);
    // The thesaurus operator is "AND " only when a descriptor condition precedes it; a lone
    // thesaurus condition gets an empty operator.
    f.query(where, descriptor, "stor", "AND ", thesaurus, "ital", descriptor ? "AND " : "");
    // The description is set directly so the test can check that the presenter receives it
    // unchanged.
    f.g.search.QueryDescription = QStringLiteral("Titolo contiene storia");
    QCOMPARE(f.model.SearchText(CardKindOf(1)), sql);

    f.model.cerca();
    QCOMPARE(f.presenter.shown.size(), 1);
    const auto &shown = f.presenter.shown.first();
    QCOMPARE(shown.table, QStringLiteral("Libri"));
    QCOMPARE(shown.sql, sql);
    QCOMPARE(shown.description, QStringLiteral("Titolo contiene storia"));
    QCOMPARE(shown.position, 1);  // on the first row when the results window opens
    QCOMPARE(shown.wholeCatalogue, false);
    QCOMPARE(shown.ids, ids);
    // count includes duplicate rows, for example 3 for ids {1, 1, 2}.
    QCOMPARE(shown.count, ids.size());
}

// The descriptor row's connective and NOT join it to the plain conditions; the
// thesaurus operator joins the two index conditions. Each card once.
void TestCerca::indexConditionsMeanWhatTheDialogSays_data()
{
    // Here the SQL reads only Libri and tests links through EXISTS, so no card repeats. The
    // condition column is matched as a substring because the trailing parentheses vary.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("descriptor");
    QTest::addColumn<QString>("dOp");
    QTest::addColumn<bool>("thesaurus");
    QTest::addColumn<QString>("hOp");
    QTest::addColumn<bool>("emptyThesaurusLinks");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<Ids>("ids");

    const QString d = kInD + "'%stor%')";
    const QString h = kInH + "'%europa%')";
    // Each combination runs twice, the second time with no thesaurus links. With no links, "stor
    // OR europa" loses card 3, which matched only through europa, and "stor OR NOT europa" gains
    // card 3, since NOT EXISTS then holds for each card.
    for (bool empty : {false, true}) {
        const char *tag = empty ? " / no thesaurus links" : "";
        QTest::addRow("stor OR europa%s", tag)
            << "" << true << "" << true << "OR " << empty << "(( " + d + ") OR  (" + h + " ))"
            << (empty ? Ids{1, 2} : Ids{1, 2, 3});
        QTest::addRow("stor AND NOT europa%s", tag)
            << "" << true << "" << true << "AND NOT " << empty << "(( " + d + ") AND NOT  (" + h + " ))" << Ids{1, 2};
        QTest::addRow("stor OR NOT europa%s", tag)
            << "" << true << "" << true << "OR NOT " << empty << "(( " + d + ") OR NOT  (" + h + " ))"
            << (empty ? Ids{1, 2, 3, 4} : Ids{1, 2, 4});
    }
    // A NOT operator on a lone index row negates that condition alone.
    QTest::newRow("NOT stor alone") << "" << true << "NOT " << false << "" << false << "NOT " + d << Ids{3, 4};
    QTest::newRow("NOT europa alone") << "" << false << "" << true << "NOT " << false << "NOT " + h << Ids{1, 2, 4};
    // With plain conditions present, the descriptor row's connective, NOT included, joins the
    // EXISTS term to them.
    QTest::newRow("verdi OR stor") << "Resp LIKE '%verdi%'" << true << "OR " << false << "" << false
                                   << "( Resp LIKE '%verdi%' ) OR ( " + d << Ids{1, 2, 4};
    QTest::newRow("rossi AND NOT stor") << "Resp LIKE '%rossi%'" << true << "AND NOT " << false << "" << false
                                        << "( Resp LIKE '%rossi%' ) AND ( NOT " + d << Ids{3};
    QTest::newRow("rossi OR NOT europa") << "Resp LIKE '%rossi%'" << false << "" << true << "OR NOT " << false
                                         << "( Resp LIKE '%rossi%' ) OR ( NOT " + h << Ids{1, 2, 3, 4};
}

void TestCerca::indexConditionsMeanWhatTheDialogSays()
{
    QFETCH(QString, where);
    QFETCH(bool, descriptor);
    QFETCH(QString, dOp);
    QFETCH(bool, thesaurus);
    QFETCH(QString, hOp);
    QFETCH(bool, emptyThesaurusLinks);
    QFETCH(QString, condition);
    QFETCH(Ids, ids);
    SearchFixture f;
    // The links are removed before opening and searching, so the search sees the emptied table.
    if (emptyThesaurusLinks)
        f.c.db.execute("DELETE FROM Libri_Thesaurus");
    f.open();
    f.query(where, descriptor, "stor", dOp, thesaurus, "europa", hOp);
    const QString sql = f.model.SearchText(CardKindOf(1));
    // Prefix, contained condition and suffix are checked instead of the whole text; qPrintable
    // shows the statement on failure.
    QVERIFY2(sql.startsWith("SELECT * FROM Libri WHERE ("), qPrintable(sql));
    QVERIFY2(sql.contains(condition), qPrintable(sql));
    QVERIFY2(sql.endsWith(" ORDER BY Libri.IdLibro"), qPrintable(sql));
    f.model.cerca();
    QCOMPARE(f.presenter.shown.size(), 1);
    QCOMPARE(f.presenter.shown.first().ids, ids);
}

// Thousands of thesaurus links that do not match: OR and OR NOT still list
// every card once, where a join would list each once per link row.
void TestCerca::largeLinkTableListsEachCardOnce()
{
    // Thesaurus term 3 "Altro" is added, then books 100 to 1099, each with three links to it, none
    // of them matching "europa".
    SearchFixture f;
    f.term("Thesaurus", 3, "Altro");
    {
        // One transaction commits the thousands of inserts together.
        Transaction t(f.c.db);
        for (int book = 100; book < 1100; ++book) {
            f.addBook(book, 3, "Altro libro", "Neri", "Z");
            for (int i = 0; i < 3; ++i)
                f.link("Libri_Thesaurus", "IdThesaurus", book, 3);
        }
        t.commit();
    }
    f.open();
    f.query("", true, "stor", "", true, "europa", "OR ");
    f.model.cerca();
    // Under OR none of the new books qualifies, so only the original matches remain.
    QCOMPARE(f.presenter.shown.last().ids, (Ids{1, 2, 3}));

    f.query("", true, "stor", "", true, "europa", "OR NOT ");
    f.model.cerca();
    QCOMPARE(f.presenter.shown.last().count, 3 + 1000);  // 1, 2, 4 and the thousand others
    const Ids &ids = f.presenter.shown.last().ids;
    // A set no smaller than the vector proves no id repeats.
    QCOMPARE(QSet<qint32>(ids.begin(), ids.end()).size(), ids.size());
}

// A condition that matches nothing gives the notice and opens no result window.
void TestCerca::nothingFoundShowsMessageAndClosesResult()
{
    SearchFixture f;
    f.open();
    f.query("TitoloRic LIKE '%zzz%'", false, "", "", false, "", "");
    f.prompt.expectNotice("Nessun elemento trovato!", Titles::App, UserPrompt::Icon::None);
    f.model.cerca();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.presenter.shown.isEmpty());
}

// With the unknown type "Libr", cerca refuses with one notice, and Cerca (the dialog request)
// refuses with another and returns null. A valid type returns the same dialog object as dialog(4).
void TestCerca::invalidCardTypeRunsNothing()
{
    SearchFixture f;
    f.open();
    f.query("TitoloRic LIKE '%storia%'", false, "", "", false, "", "");
    f.model.setQuerySchedaText("Libr");
    f.prompt.expectNotice("Scheda specificata non valida!", Titles::App, UserPrompt::Icon::None);
    f.model.cerca();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.presenter.shown.isEmpty());

    f.prompt.expectNotice("Specificare una scheda!", Titles::App, UserPrompt::Icon::None);
    QCOMPARE(f.model.Cerca(), nullptr);
    QVERIFY(f.prompt.scriptDone());

    f.model.setQuerySchedaText("Lett. Grigia");
    QCOMPARE(f.model.Cerca(), f.model.dialog(4));
    QCOMPARE(f.model.Cerca()->member().window, QStringLiteral("QLettGrigia"));
}

void TestCerca::engineErrorIsReportedNotThrown_data()
{
    // reason is the engine's message built by the fixture helpers; the expected notice prefixes
    // BcercaModel::SearchFailed to it.
    QTest::addColumn<bool>("wholeCatalogue");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");

    QTest::newRow("search: a column the catalogue lacks")
        << false << 0 << "Inesistente LIKE '%x%'" << NoSuchColumn(QStringLiteral("Inesistente"));
    // The scope's subtree is read while the statement is built, before it runs.
    QTest::newRow("search: the classifications cannot be read")
        << false << 1 << "TitoloRic LIKE '%storia%'" << NoSuchTable(QStringLiteral("Classificazione"));
    QTest::newRow("whole catalogue: the classifications cannot be read")
        << true << 1 << "" << NoSuchTable(QStringLiteral("Classificazione"));
}

void TestCerca::engineErrorIsReportedNotThrown()
{
    QFETCH(bool, wholeCatalogue);
    QFETCH(int, scope);
    QFETCH(QString, where);
    QFETCH(QString, reason);

    SearchFixture f;
    f.open(scope);
    f.query(where, false, "", "", false, "", "");
    // The table is dropped only when a scope is set, since only then is the subtree read.
    if (scope > 0)
        f.c.db.execute(QStringLiteral("DROP TABLE Classificazione"));
    // The engine message follows a carriage return, with the Critical icon. Reaching scriptDone
    // shows the failure returned normally rather than throwing.
    f.prompt.expectNotice(BcercaModel::SearchFailed + '\r' + reason, Titles::App, UserPrompt::Icon::Critical);
    if (wholeCatalogue)
        f.model.Stampa();
    else
        f.model.cerca();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.presenter.shown.isEmpty());
}

// A subtree of 1,500 nodes, each holding a book: more than SQLite's expression
// depth allows as a chain of OR terms.
void TestCerca::subtreeOfAnySize()
{
    // Nodes 10 to 1509 all sit under node 3. parent moves to id only on even ids: 10 hangs from 3,
    // 11 and 12 from 10, 13 and 14 from 12. This builds a chain about 750 levels deep.
    SearchFixture f;
    {
        Transaction t(f.c.db);
        int parent = 3;
        for (int id = 10; id < 1510; ++id) {
            f.addClass(id, "Nodo " + QString::number(id), parent);
            f.addBook(id, id, "Storia " + QString::number(id), "Neri", "X");
            parent = id % 2 ? parent : id;
        }
        t.commit();
    }
    f.open(3);
    f.query("TitoloRic LIKE '%storia%'", false, "", "", false, "", "");
    f.model.cerca();
    QCOMPARE(f.presenter.shown.size(), 1);
    QCOMPARE(f.presenter.shown.first().count, 1500 + 1);  // and book 3 on node 3 itself
    f.model.setQuerySchedaStampaText("Libri");
    f.model.Stampa();
    // Printing has no title condition, so it also counts book 4, which sits in classification 3
    // without "storia" in its title.
    QCOMPARE(f.presenter.shown.last().count, 1500 + 2);
}

void TestCerca::wholeCatalogue_data()
{
    // order is the order name as typed. sql is the expected output of WholeCatalogueSql. ids is
    // the print order, for example 4, 1, 3, 2 by title.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Ids>("ids");
    QTest::newRow("whole, Titolo") << 0 << "Titolo"
                                   << "SELECT * FROM Libri ORDER BY TitoloRIC" << Ids{4, 1, 3, 2};
    QTest::newRow("subtree, Collocazione")
        << 1 << "Collocazione"
        << "SELECT * FROM Libri WHERE (IdClassificazione=1 OR IdClassificazione=2) ORDER BY Collocazione" << Ids{1, 2};
    QTest::newRow("Numero di record") << 3 << "Numero di record"
                                      << "SELECT * FROM Libri WHERE (IdClassificazione=3) ORDER BY IdLibro"
                                      << Ids{3, 4};
    // A typed prefix of "Titolo" orders by the same column as "Titolo".
    QTest::newRow("typed order") << 0 << "Tit"
                                 << "SELECT * FROM Libri ORDER BY TitoloRIC" << Ids{4, 1, 3, 2};
}

void TestCerca::wholeCatalogue()
{
    QFETCH(int, scope);
    QFETCH(QString, order);
    QFETCH(QString, sql);
    QFETCH(Ids, ids);
    SearchFixture f;
    f.open(scope);
    // The label given here becomes the prefix of catalogueInfo checked below.
    f.model.setScope(scope ? "Mediateca\\Nodo" : "Mediateca", true, QString());
    f.model.setOrdinaStampaText(order);
    // With no scope the filter is an empty string and the SQL has no WHERE.
    QCOMPARE(WholeCatalogueSql(CardKindOf(1), scope ? ClassificationSubtreeFilter(f.c.db, {}, scope, {}) : QString(),
                               BcercaModel::OrderColumn(order, "Libri")),
             sql);
    f.model.Stampa();
    QCOMPARE(f.presenter.shown.size(), 1);
    QCOMPARE(f.presenter.shown.first().ids, ids);
    QCOMPARE(f.presenter.shown.first().wholeCatalogue, true);
    // catalogueInfo joins the scope label, " ORDINA PER " and the order name as typed.
    QCOMPARE(f.presenter.shown.first().catalogueInfo,
             (scope ? "Mediateca\\Nodo" : "Mediateca") + QStringLiteral(" ORDINA PER ") + order);
}

void TestCerca::wholeCatalogueClearsIndexFlags()
{
    SearchFixture f;
    f.open();
    // Both index conditions are set first, so the test can see that printing clears their flags.
    f.query("", true, "stor", "", true, "ital", "AND ");
    f.model.Stampa();
    QVERIFY(!f.g.search.QueryUsesDescriptor);
    QVERIFY(!f.g.search.QueryUsesThesaurus);
    // The presenter read plain "IdLibro" and found every book once.
    QCOMPARE(f.presenter.shown.first().ids, (Ids{4, 1, 3, 2}));
}

void TestCerca::wholeCatalogueWithNoCardsInScope()
{
    SearchFixture f;
    // Classification 2 is expected to hold no journal, so printing "Riviste" ends in the notice.
    f.open(2);
    f.model.setQuerySchedaStampaText("Riviste");
    f.prompt.expectNotice("Nessun elemento trovato!", Titles::App, UserPrompt::Icon::None);
    f.model.Stampa();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.presenter.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestCerca)
#include "tst_cerca.moc"
