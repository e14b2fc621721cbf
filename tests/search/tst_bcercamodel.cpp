/*
 * Qt Test cases for BcercaModel, each built on its own SearchFixture so no state passes from one
 * case to the next. The cases cover opening and closing the search window, taking the scope from
 * the classification tree, the order lists offered per card type, and the static mapping from an
 * order name to a column. The data-driven slots pair a `_data` table with a body that QFETCHes its
 * columns by name.
 */
#include "SearchFixture.h"

#include <QtTest>

class TestBcercaModel : public QObject {
    Q_OBJECT
private slots:
    void openingAndClosing();
    void scopeFromTheTree();
    void orderLists_data();
    void orderLists();
    void orderColumns_data();
    void orderColumns();
};

// Load is expected to reset the shared classification id, fill both label and combo pairs with
// defaults, disable two main commands and create the four dialogs. Unload is expected to undo each
// of these.
void TestBcercaModel::openingAndClosing()
{
    SearchFixture f;
    // A stale id is planted before Load, so the reset to "-1" can be seen.
    f.g.CurrentClassificationId = "7";  // left by a card editor opened from a leaf
    f.model.Load("Mediateca");
    QVERIFY(f.g.SearchWindowOpen);
    QCOMPARE(f.g.CurrentClassificationId, QStringLiteral("-1"));
    QCOMPARE(f.model.lblClass(), QStringLiteral("Mediateca"));
    QCOMPARE(f.model.lblClassStampa(), QStringLiteral("Mediateca"));
    QCOMPARE(f.model.cmbQueryScheda(), QStringLiteral("Libri"));
    QCOMPARE(f.model.cmbQuerySchedaStampa(), QStringLiteral("Libri"));
    QCOMPARE(f.g.search.SearchCardName, QStringLiteral("Libri"));
    QCOMPARE(f.g.search.PrintCardName, QStringLiteral("Libri"));
    QCOMPARE(f.model.cmbOrdinaStampa(), QStringLiteral("Titolo"));
    QVERIFY(f.model.cardTypeBoxesEnabled());
    QVERIFY(!f.g.commands().buttonEnabled(MainCommands::TrovaScheda));
    QVERIFY(!f.g.commands().buttonEnabled(MainCommands::RicercaCatalogo));
    // Dialogs 1 to 4 each carry their own kind number, so dialog(k) is indexed by kind, not from
    // zero.
    for (int kind = 1; kind <= 4; ++kind)
        QCOMPARE(f.model.dialog(kind)->member().kind, kind);

    f.model.Unload();
    QVERIFY(!f.g.SearchWindowOpen);
    QVERIFY(f.g.commands().buttonEnabled(MainCommands::TrovaScheda));
    QVERIFY(f.g.commands().buttonEnabled(MainCommands::RicercaCatalogo));
    // After Unload every dialog slot reads null, so no dialog outlives the window.
    for (int kind = 1; kind <= 4; ++kind)
        QCOMPARE(f.model.dialog(kind), nullptr);
}

// A leaf scope (second argument false) that names a card type fixes both card type combos to it
// and disables them. A non-leaf scope enables them again.
void TestBcercaModel::scopeFromTheTree()
{
    SearchFixture f;
    f.open();
    f.model.setScope("Mediateca\\Arte\\Riviste", false, "Riviste");
    QCOMPARE(f.model.lblClass(), QStringLiteral("Mediateca\\Arte\\Riviste"));
    QCOMPARE(f.model.cmbQueryScheda(), QStringLiteral("Riviste"));
    QCOMPARE(f.model.cmbQuerySchedaStampa(), QStringLiteral("Riviste"));
    QCOMPARE(f.g.search.PrintCardName, QStringLiteral("Riviste"));
    QVERIFY(!f.model.cardTypeBoxesEnabled());
    // The order list follows the new print card type and equals the static list for "Riviste".
    QCOMPARE(f.model.orderNames(), BcercaModel::OrderNames("Riviste"));

    f.model.setScope("Mediateca\\Arte", true, QString());
    QVERIFY(f.model.cardTypeBoxesEnabled());
    QCOMPARE(f.model.cmbQueryScheda(), QStringLiteral("Riviste"));  // the text is left as it was
}

// Per card type: the length of the order list and its fifth entry. The body checks separately that
// the last entry is "Numero di record" for each row.
void TestBcercaModel::orderLists_data()
{
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("fifth");
    QTest::newRow("Libri") << "Libri" << 12 << "Anno di pubblicazione";
    QTest::newRow("Riviste") << "Riviste" << 8 << "Collocazione";
    QTest::newRow("Nbm") << "Non Book Material (CD,DVD,VHS,...)" << 10 << "Anno di pubblicazione";
    QTest::newRow("Lett. Grigia") << "Lett. Grigia" << 10 << "Tipo di documento";
}

void TestBcercaModel::orderLists()
{
    QFETCH(QString, cardType);
    QFETCH(int, count);
    QFETCH(QString, fifth);
    SearchFixture f;
    f.open();
    // "Note" is chosen first so the test can see the change of card type reset the order combo to
    // "Titolo".
    f.model.setOrdinaStampaText("Note");
    f.model.setQuerySchedaStampaText(cardType);
    QCOMPARE(f.model.orderNames().size(), count);
    QCOMPARE(f.model.orderNames().at(4), fifth);
    QCOMPARE(f.model.orderNames().last(), QStringLiteral("Numero di record"));
    QCOMPARE(f.model.cmbOrdinaStampa(), QStringLiteral("Titolo"));

    // Typing changes the text at every keystroke.
    f.prompt.expectNotice("Scheda non valida!", Titles::App, UserPrompt::Icon::None);
    // Appending "x" gives a name that matches no card type. The notice fires, the order list and
    // combo empty out, yet PrintCardName still takes the text as typed.
    f.model.setQuerySchedaStampaText(cardType + "x");
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.model.orderNames().isEmpty());
    QCOMPARE(f.model.cmbOrdinaStampa(), QString());
    QCOMPARE(f.g.search.PrintCardName, cardType + "x");

    f.prompt.expectNotice("Scheda specificata non valida!", Titles::App, UserPrompt::Icon::None);
    // Printing with that unknown name is refused with a different notice, and no result is shown.
    f.model.Stampa();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.presenter.shown.isEmpty());
}

// Maps a display name plus card type to a column. "Numero di record" depends on the card type. The
// "typed" row expects "Autore" for Libri to give TitoloRIC.
void TestBcercaModel::orderColumns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<QString>("column");
    QTest::newRow("Titolo") << "Titolo"
                            << "Libri"
                            << "TitoloRIC";
    QTest::newRow("Responsabilità") << "Responsabilità"
                                    << "Riviste"
                                    << "Resp";
    QTest::newRow("CDD/CDU") << "CDD/CDU"
                             << "Libri"
                             << "Cdd";
    QTest::newRow("Tipo di documento") << "Tipo di documento"
                                       << "Lett. Grigia"
                                       << "TipoDoc";
    QTest::newRow("record, journals") << "Numero di record"
                                      << "Riviste"
                                      << "IdRivista";
    QTest::newRow("record, grey") << "Numero di record"
                                  << "Lett. Grigia"
                                  << "IdLettGrigia";
    QTest::newRow("typed") << "Autore"
                           << "Libri"
                           << "TitoloRIC";
}

void TestBcercaModel::orderColumns()
{
    QFETCH(QString, name);
    QFETCH(QString, cardType);
    QFETCH(QString, column);
    // OrderColumn is static, so this case needs no fixture.
    QCOMPARE(BcercaModel::OrderColumn(name, cardType), column);
}

QTEST_GUILESS_MAIN(TestBcercaModel)
#include "tst_bcercamodel.moc"
