/*
 * Checks the tree pane model, which sits over ClassificationTreeModel and turns selection and
 * mouse events into changes of the shared VarGlobal state, the main commands' buttons and delete
 * menu, the status label, and signals to the search window and editors. The Fixture builds the
 * pane over a temporary catalogue and watches the pane's tree with a QAbstractItemModelTester. A
 * test selects a node by key and then calls LeftButtonReleased, RightButtonReleased or DoubleClick
 * as a view would. CurrentClassificationId holds "-1" for the whole catalogue or a classification
 * id as text, and the search scope follows it only while the search window is open. Store failures
 * are produced by dropping tables, and each must be reported as a critical notice while the pane
 * stays usable.
 */
#include "ScriptedPrompt.h"
#include "TreeFixtures.h"
#include "interaction/VarGlobal.h"
#include "tree/XtreeModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace TreeFixtures;

namespace {

struct Fixture {
    TempCatalogue c;
    ScriptedPrompt prompt;
    VarGlobal vars{c.db, prompt};
    XtreeModel pane{vars};
    // Declared after the pane, so the tester is built once the pane's tree exists and is destroyed
    // before it.
    QAbstractItemModelTester tester{&pane.tree(), QAbstractItemModelTester::FailureReportingMode::QtTest};

    ClassificationTreeModel &tree() { return pane.tree(); }
    // Selecting does not simulate a click. The click handlers read the current selection.
    void select(const QString &key) { pane.selectNode(tree().indexOfKey(key)); }
    MainCommands &commands() { return vars.commands(); }
};

}  // namespace

class TestXtreeModel : public QObject {
    Q_OBJECT
private slots:
    void loadSetsWholeCatalogueScope_data();
    void loadSetsWholeCatalogueScope();
    void rootClickShowsCatalogueCounts();
    void leftClickEnablesDeleteButtonExceptOnRoot_data();
    void leftClickEnablesDeleteButtonExceptOnRoot();
    void rightClickPopsMenuOnRootAndClassifications_data();
    void rightClickPopsMenuOnRootAndClassifications();
    void doubleClickOnLeafRequestsEditor_data();
    void doubleClickOnLeafRequestsEditor();
    void doubleClickElsewhereOpensNothing();
    void clicksDoNothingWhileAnEditorIsOpen();
    void searchScopeFollowsClicks_data();
    void searchScopeFollowsClicks();
    void noSearchScopeWhileSearchWindowClosed();
    void deleteSelectedSelectsParent();
    void unreadableTreeIsReported();
    void refusedCountsAreReported();
};

void TestXtreeModel::loadSetsWholeCatalogueScope_data()
{
    QTest::addColumn<bool>("withClassification");
    QTest::newRow("empty catalogue") << false;
    QTest::newRow("one classification") << true;
}

void TestXtreeModel::loadSetsWholeCatalogueScope()
{
    QFETCH(bool, withClassification);
    Fixture f;
    if (withClassification)
        addClass(f.c, "Arte");
    // A preset id shows that Load resets the scope to the whole catalogue.
    f.vars.CurrentClassificationId = "7";
    QSignalSpy selected(&f.pane, &XtreeModel::selectedNodeChanged);
    f.pane.Load();
    QCOMPARE(f.vars.CurrentClassificationId, QStringLiteral("-1"));
    QCOMPARE(f.pane.selectedNode(), f.tree().rootIndex());
    // Load reports the new selection exactly once.
    QCOMPARE(selected.count(), 1);
    // The root alone: nothing to delete.
    QCOMPARE(f.commands().deleteMenuEnabled(), withClassification);
    QCOMPARE(f.commands().buttonEnabled(MainCommands::EliminaClassificazione), withClassification);
    QVERIFY(f.commands().buttonEnabled(MainCommands::NuovaClassificazione));
}

void TestXtreeModel::rootClickShowsCatalogueCounts()
{
    Fixture f;
    const qint32 a = addClass(f.c, "Arte");
    const qint32 b = addClass(f.c, "Scultura", a);
    addClass(f.c, "Storia");
    addCard(f.c, "Libri", b);
    addCard(f.c, "Libri", a);
    // Classification -1 stores a card that is not yet filed.
    addCard(f.c, "Libri", -1);  // not yet filed: still part of the catalogue
    addCard(f.c, "Riviste", b);
    addCard(f.c, "LettGrigia", a);
    addCard(f.c, "LettGrigia", b);
    f.pane.Load();

    // A status text is set beforehand to show that a click on a non-root node leaves it alone.
    f.vars.setStatusLabel("Libro corrente: 1");
    f.select("ICL" + QString::number(b));
    f.pane.LeftButtonReleased();
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Libro corrente: 1"));  // other nodes leave it

    f.select("IB");
    f.pane.LeftButtonReleased();
    // Counts for the whole catalogue, joined by "\r": 3 classifications, 3 books (the unfiled one
    // included), 1 journal, 0 non-book and 2 grey literature.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Mediateca:\rN° Classificazioni: 3\rN° Libri: 3\rN° Riviste: 1"
                                                  "\rN° Non Book Material (CD,DVD,VHS,...): 0\rN° Lett. Grigia: 2"));
}

void TestXtreeModel::leftClickEnablesDeleteButtonExceptOnRoot_data()
{
    QTest::addColumn<QString>("keyPrefix");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("root") << "IB" << false;
    QTest::newRow("classification") << "ICL" << true;
    QTest::newRow("leaf") << "INBM" << true;
}

void TestXtreeModel::leftClickEnablesDeleteButtonExceptOnRoot()
{
    QFETCH(QString, keyPrefix);
    QFETCH(bool, enabled);
    Fixture f;
    const qint32 a = addClass(f.c, "Arte");
    f.pane.Load();
    // The button starts in the opposite state, so only the click can give it the expected one.
    f.commands().setButtonEnabled(MainCommands::EliminaClassificazione, !enabled);
    f.commands().setDeleteMenuEnabled(false);
    // The root's key carries no id.
    f.select(keyPrefix == "IB" ? keyPrefix : keyPrefix + QString::number(a));
    f.pane.LeftButtonReleased();
    QCOMPARE(f.commands().buttonEnabled(MainCommands::EliminaClassificazione), enabled);
    QVERIFY(!f.commands().deleteMenuEnabled());  // the menu follows right clicks only
}

void TestXtreeModel::rightClickPopsMenuOnRootAndClassifications_data()
{
    QTest::addColumn<QString>("keyPrefix");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::newRow("root") << "IB" << true << false;
    QTest::newRow("classification") << "ICL" << true << true;
    QTest::newRow("leaf") << "ILIBRI" << false << false;
}

void TestXtreeModel::rightClickPopsMenuOnRootAndClassifications()
{
    QFETCH(QString, keyPrefix);
    QFETCH(bool, popup);
    QFETCH(bool, deleteEnabled);
    Fixture f;
    const qint32 a = addClass(f.c, "Arte");
    f.pane.Load();
    // Start from the opposite state, so that only the click can set it.
    f.commands().setDeleteMenuEnabled(!deleteEnabled);
    f.commands().setButtonEnabled(MainCommands::EliminaClassificazione, !deleteEnabled);
    f.select(keyPrefix == "IB" ? keyPrefix : keyPrefix + QString::number(a));
    // The return value tells whether the context menu should pop up.
    QCOMPARE(f.pane.RightButtonReleased(), popup);
    // A leaf changes nothing.
    const bool expected = popup ? deleteEnabled : !deleteEnabled;
    QCOMPARE(f.commands().deleteMenuEnabled(), expected);
    QCOMPARE(f.commands().buttonEnabled(MainCommands::EliminaClassificazione), expected);
}

void TestXtreeModel::doubleClickOnLeafRequestsEditor_data()
{
    QTest::addColumn<QString>("leafPrefix");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("searchOpen");
    QTest::newRow("books") << "ILIBRI" << 1 << false;
    QTest::newRow("journals, search window open") << "IRIVISTE" << 2 << true;
    QTest::newRow("non-book") << "INBM" << 3 << false;
    QTest::newRow("grey literature") << "ILETTGRIGIA" << 4 << true;
}

void TestXtreeModel::doubleClickOnLeafRequestsEditor()
{
    QFETCH(QString, leafPrefix);
    QFETCH(int, kind);
    QFETCH(bool, searchOpen);
    Fixture f;
    const qint32 top = addClass(f.c, "Storia");
    // The fourth argument fixes the id at 12, which gives leaf keys such as "ILIBRI12".
    addClass(f.c, "Medioevo", top, 12);
    f.pane.Load();
    f.vars.SearchWindowOpen = searchOpen;

    QStringList order;  // the search window goes before the editor comes
    connect(&f.pane, &XtreeModel::searchWindowCloseRequested, [&] { order << "close search"; });
    connect(&f.pane, &XtreeModel::cardEditorRequested,
            [&](int k) { order << QStringLiteral("editor %1 on %2").arg(k).arg(f.vars.CurrentClassificationId); });
    f.select(leafPrefix + "12");
    f.pane.DoubleClick();
    QStringList expected;
    // The close request is expected only while the search window is open.
    if (searchOpen)
        expected << "close search";
    expected << QStringLiteral("editor %1 on 12").arg(kind);
    QCOMPARE(order, expected);
    QCOMPARE(f.vars.CurrentClassificationId, QStringLiteral("12"));
    QCOMPARE(f.vars.CurrentClassificationName, QStringLiteral("Medioevo"));
}

void TestXtreeModel::doubleClickElsewhereOpensNothing()
{
    Fixture f;
    addClass(f.c, "Storia", 0, 12);
    f.pane.Load();
    f.vars.SearchWindowOpen = true;
    f.vars.CurrentClassificationName = "prima";
    QSignalSpy editor(&f.pane, &XtreeModel::cardEditorRequested);
    QSignalSpy close(&f.pane, &XtreeModel::searchWindowCloseRequested);
    // Neither the root nor a classification node is a card-type leaf.
    for (const QString key : {"IB", "ICL12"}) {
        f.select(key);
        f.pane.DoubleClick();
    }
    QCOMPARE(editor.count(), 0);
    QCOMPARE(close.count(), 0);
    // The id is still the "-1" that Load set, and the name keeps its preset value.
    QCOMPARE(f.vars.CurrentClassificationId, QStringLiteral("-1"));
    QCOMPARE(f.vars.CurrentClassificationName, QStringLiteral("prima"));
}

void TestXtreeModel::clicksDoNothingWhileAnEditorIsOpen()
{
    Fixture f;
    addClass(f.c, "Storia", 0, 12);
    f.pane.Load();
    // Turns the main commands off, as an open editor would.
    f.vars.EnableMainCommands(false);
    QSignalSpy editor(&f.pane, &XtreeModel::cardEditorRequested);
    // The release that ends the double-click arrives after the editor has
    // turned the commands off: it must leave them off.
    f.select("ILIBRI12");
    f.pane.DoubleClick();
    f.pane.LeftButtonReleased();
    QVERIFY(!f.pane.RightButtonReleased());
    f.select("IB");
    f.pane.LeftButtonReleased();
    QCOMPARE(editor.count(), 0);
    QVERIFY(!f.commands().buttonEnabled(MainCommands::EliminaClassificazione));
    // A root click made while commands are off must not write the catalogue counts.
    QCOMPARE(f.vars.statusLabel(), QString());
}

void TestXtreeModel::searchScopeFollowsClicks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("boxesEnabled");
    QTest::addColumn<QString>("cardType");
    // Columns are the key clicked, the expected scope id, the scope path, whether the card-type
    // boxes are enabled, and the fixed card-type text.
    QTest::newRow("root") << "IB"
                          << "-1"
                          << "Mediateca" << true << "";
    QTest::newRow("classification") << "ICL30"
                                    << "30"
                                    << "Mediateca\\Arte\\Scultura" << true << "";
    // A leaf fixes the card type to its own and disables the boxes. Root and classifications
    // enable them with empty text.
    QTest::newRow("leaf") << "INBM30"
                          << "30"
                          << "Mediateca\\Arte\\Scultura\\Non Book Material (CD,DVD,VHS,...)" << false
                          << "Non Book Material (CD,DVD,VHS,...)";
    // A classification is a classification whatever its name.
    QTest::newRow("classification named like a leaf") << "ICL40"
                                                      << "40"
                                                      << "Mediateca\\Arte\\Riviste" << true << "";
}

void TestXtreeModel::searchScopeFollowsClicks()
{
    QFETCH(QString, key);
    QFETCH(QString, id);
    QFETCH(QString, path);
    QFETCH(bool, boxesEnabled);
    QFETCH(QString, cardType);
    Fixture f;
    addClass(f.c, "Arte", 0, 20);
    addClass(f.c, "Scultura", 20, 30);
    addClass(f.c, "Riviste", 20, 40);
    f.pane.Load();
    f.vars.SearchWindowOpen = true;
    // A leaf clicked before leaves the boxes fixed; the next click decides again.
    f.select("ILIBRI20");
    f.pane.LeftButtonReleased();
    QCOMPARE(f.pane.searchCardTypeText(), QStringLiteral("Libri"));

    // The spy starts after the earlier leaf click, so it sees only the click under test.
    QSignalSpy scope(&f.pane, &XtreeModel::searchScopeChanged);
    f.select(key);
    f.pane.LeftButtonReleased();
    QCOMPARE(f.vars.CurrentClassificationId, id);
    QCOMPARE(scope.count(), 1);
    QCOMPARE(scope.at(0).at(0).toString(), path);
    // The signal carries the path, whether the boxes are enabled, and the card-type text, in that
    // order.
    QCOMPARE(scope.at(0).at(1).toBool(), boxesEnabled);
    QCOMPARE(scope.at(0).at(2).toString(), cardType);
    QCOMPARE(f.pane.searchScopePath(), path);
    QCOMPARE(f.pane.searchCardTypeBoxesEnabled(), boxesEnabled);
    QCOMPARE(f.pane.searchCardTypeText(), cardType);
}

void TestXtreeModel::noSearchScopeWhileSearchWindowClosed()
{
    Fixture f;
    addClass(f.c, "Arte", 0, 20);
    f.pane.Load();
    QSignalSpy scope(&f.pane, &XtreeModel::searchScopeChanged);
    f.select("ICL20");
    f.pane.LeftButtonReleased();
    // With the search window closed, a click emits no scope and the id stays at the whole
    // catalogue.
    QCOMPARE(scope.count(), 0);
    QCOMPARE(f.vars.CurrentClassificationId, QStringLiteral("-1"));
}

void TestXtreeModel::deleteSelectedSelectsParent()
{
    Fixture f;
    addClass(f.c, "Arte", 0, 20);
    addClass(f.c, "Scultura", 20, 30);
    f.pane.Load();
    f.select("ILIBRI30");
    // On a leaf, deletion asks nothing and reports that nothing was deleted.
    QVERIFY(!f.pane.DeleteSelectedClassification());  // a leaf: nothing asked
    // New classifications can be inserted under a classification node, never under a leaf.
    QVERIFY(!f.pane.canInsertClassification());
    f.select("ICL30");
    QVERIFY(f.pane.canInsertClassification());
    // Both confirmations are scripted to be answered yes, so the deletion goes ahead.
    f.prompt.expectQuestion(ClassificationMaintenance::DeleteQuestion("Scultura"), Titles::Info,
                            UserPrompt::Icon::Exclamation, true);
    f.prompt.expectQuestion(ClassificationMaintenance::SecondDeleteQuestion, Titles::Info,
                            UserPrompt::Icon::Exclamation, true);
    QVERIFY(f.pane.DeleteSelectedClassification());
    // After deletion the deleted node's parent becomes the selection.
    QCOMPARE(f.pane.selectedNode(), f.tree().indexOfKey("ICL20"));
    QVERIFY(f.prompt.scriptDone());
}

// A store error in the load or a click is told and the program goes on.
void TestXtreeModel::unreadableTreeIsReported()
{
    Fixture f;
    addClass(f.c, "Arte");
    // The rows are copied to another table and the original is dropped, so reading classifications
    // fails in the store.
    f.c.db.execute(QStringLiteral("CREATE TABLE Vecchia AS SELECT * FROM Classificazione"));
    f.c.db.execute(QStringLiteral("DROP TABLE Classificazione"));
    f.prompt.expectNotice(QStringLiteral("Impossibile leggere le classificazioni del catalogo.\r"
                                         "no such table: Classificazione"),
                          Titles::App, UserPrompt::Icon::Critical);
    f.pane.Load();
    QVERIFY(f.prompt.scriptDone());
    // The failed load leaves the root alone, selected, with the delete button off.
    QCOMPARE(f.tree().nodeCount(), 1);
    QCOMPARE(f.pane.selectedNode(), f.tree().rootIndex());
    QVERIFY(!f.commands().buttonEnabled(MainCommands::EliminaClassificazione));
}

void TestXtreeModel::refusedCountsAreReported()
{
    Fixture f;
    addClass(f.c, "Arte");
    f.pane.Load();
    f.vars.setStatusLabel(QStringLiteral("prima"));
    // Only the Nbm table is dropped, after the tree has loaded, so the tree stays intact and just
    // the count fails.
    f.c.db.execute(QStringLiteral("DROP TABLE Nbm"));
    f.select(ClassificationTreeModel::RootKey);
    f.prompt.expectNotice(QStringLiteral("Impossibile contare le schede del catalogo.\rno such table: Nbm"),
                          Titles::App, UserPrompt::Icon::Critical);
    f.pane.LeftButtonReleased();
    QVERIFY(f.prompt.scriptDone());
    // The previous status text is kept when the counts cannot be read.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("prima"));
    QVERIFY(!f.commands().buttonEnabled(MainCommands::EliminaClassificazione));
}

QTEST_MAIN(TestXtreeModel)
#include "tst_XtreeModel.moc"
