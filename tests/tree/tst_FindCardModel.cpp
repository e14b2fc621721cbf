/*
 * Checks the find-card dialog model, which takes a card type and an id typed by the user and
 * either refuses with a notice or opens that card in an editor. Fixture builds a temporary
 * catalogue, a scripted prompt, the shared VarGlobal, the tree pane and the find model, and then
 * loads the tree. Trova validates the input, selects the card's leaf in the pane and double-clicks
 * it. The pane's cardEditorRequested signal reaches Editors, which opens an editor, and the find
 * model then asks Editors to show the card. The tests also follow the two search buttons, which
 * the dialog and an open editor each turn off and give back in their own order.
 */
#include "ScriptedPrompt.h"
#include "TreeFixtures.h"

#include "cards/BookEditorModel.h"
#include "cards/SchedaMembers.h"
#include "interaction/VarGlobal.h"
#include "tree/FindCardModel.h"
#include "tree/XtreeModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace TreeFixtures;

namespace {

// The editors as the main window opens them from the tree's double-click.
struct Editors : CardEditorAccess {
    // Shared state that each editor is built with.
    VarGlobal &vars;
    // At most one editor is open at a time. A null pointer means none is open.
    std::unique_ptr<CardEditorModel> editor;
    // Records every showCard request, including refused ones, so tests can check what the find
    // model asked for.
    QList<QPair<int, qint32>> shown;

    explicit Editors(VarGlobal &v) : vars(v) {}
    void open(int kind)
    {
        // A second request while an editor is open is ignored, as in the main window.
        if (editor)
            return;
        // Only kinds 1, 3 and 4 get an editor. Kind 2 leaves the pointer null.
        if (kind == 1)
            editor = std::make_unique<BookEditorModel>(vars);
        else if (kind == 3)
            editor = std::make_unique<NbmEditorModel>(vars);
        else if (kind == 4)
            editor = std::make_unique<LettGrigiaEditorModel>(vars);
        // If opening fails, the editor is dropped, so a failed editor never counts as open.
        if (editor && !editor->Open())
            editor.reset();
    }
    void exit()
    {
        // QVERIFY returns from this function if Exit fails, and the editor is then kept.
        QVERIFY(editor->Exit());
        editor.reset();
    }
    bool showCard(int kind, qint32 id) override
    {
        shown.append({kind, id});
        // Succeeds only if the open editor is of the requested kind and can show that id.
        return editor && editor->member().kind == kind && editor->ShowCardWithId(id);
    }
};

// Storia with Antica below it; the tree loaded.
struct Fixture {
    // Members are built in declaration order, so the catalogue, prompt and VarGlobal exist before
    // the pane, editors and find model that take them by reference.
    TempCatalogue c;
    ScriptedPrompt prompt;
    VarGlobal vars{c.db, prompt};
    XtreeModel pane{vars};
    Editors editors{vars};
    FindCardModel find{vars, pane, editors};
    qint32 storia, antica;

    Fixture()
    {
        storia = addClass(c, "Storia");
        antica = addClass(c, "Antica", storia);
        // The connection must exist before any double-click, otherwise the editor request would go
        // unanswered.
        QObject::connect(&pane, &XtreeModel::cardEditorRequested, [this](int kind) { editors.open(kind); });
        pane.Load();
    }
    MainCommands &commands() { return vars.commands(); }
    // True only when both search buttons are enabled.
    bool searchButtons()
    {
        return commands().buttonEnabled(MainCommands::TrovaScheda)
               && commands().buttonEnabled(MainCommands::RicercaCatalogo);
    }
};

// Table names indexed by card kind 1 to 4. Index 0 is not used as a kind.
const QString TableOf[] = {"", "Libri", "Riviste", "Nbm", "LettGrigia"};

// A card as the editors store it, its derived titles beside its title.
qint32 fileCard(Fixture &f, const QString &table, qint32 classification, const QString &title)
{
    // addCard returns the new card's id within the given table.
    const qint32 id = addCard(f.c, table, classification, title);
    // The key column is IdLibro for Libri, otherwise "Id" plus the table name, for example IdNbm.
    // ?1 fills both title columns.
    f.c.db.execute(
        QStringLiteral("UPDATE %1 SET TitoloRIC=?1, TitoloStampa=?1 WHERE %2=?2")
            .arg(table, table == QLatin1String("Libri") ? QStringLiteral("IdLibro") : QStringLiteral("Id") + table),
        {title, id});
    return id;
}

}  // namespace

class TestFindCardModel : public QObject {
    Q_OBJECT
private slots:
    void loadAndUnload();
    void refusals_data();
    void refusals();
    void catalogueRefusalIsTold();
    void opensTheEditorOnTheCard_data();
    void opensTheEditorOnTheCard();
    void closesTheSearchWindowFirst();
    void oneEditorAtATime();
};

void TestFindCardModel::loadAndUnload()
{
    Fixture f;
    QVERIFY(f.searchButtons());
    // Loading the dialog turns both search buttons off and marks the dialog as open in VarGlobal.
    f.find.Load();
    QVERIFY(!f.searchButtons());
    QVERIFY(f.vars.FindDialogOpen);
    QCOMPARE(f.find.cardTypeText(), QStringLiteral("Libri"));
    QCOMPARE(FindCardModel::cardTypes(),
             QStringList({"Libri", "Riviste", "Non Book Material (CD,DVD,VHS,...)", "Lett. Grigia"}));
    QVERIFY(f.find.findEnabled());
    QSignalSpy unloaded(&f.find, &FindCardModel::unloaded);
    // Unloading gives back both buttons and emits unloaded exactly once.
    f.find.Unload();
    QVERIFY(f.searchButtons());
    QVERIFY(!f.vars.FindDialogOpen);
    QCOMPARE(unloaded.count(), 1);
}

void TestFindCardModel::refusals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // "BOOK" and "UNFILED" are replaced at run time by the ids of cards created in the test.
    QTest::newRow("no number") << "Libri"
                               << "" << FindCardModel::MissingNumber;
    QTest::newRow("letters") << "Libri"
                             << "abc" << FindCardModel::InvalidNumber;
    QTest::newRow("a condition after the number") << "Libri"
                                                  << "12 OR 1=1" << FindCardModel::InvalidNumber;
    // 2147483648 is one above the qint32 maximum.
    QTest::newRow("beyond 32 bits") << "Libri"
                                    << "2147483648" << FindCardModel::InvalidNumber;
    QTest::newRow("minus one") << "Libri"
                               << "-1" << FindCardModel::InvalidNumber;
    QTest::newRow("no such card") << "Libri"
                                  << "999" << FindCardModel::NotFound;
    // This id exists only in Libri, so a lookup in grey literature finds nothing.
    QTest::newRow("a card of another kind") << "Lett. Grigia"
                                            << "BOOK" << FindCardModel::NotFound;
    // The card is filed under classification -1, which is refused as having no classification.
    QTest::newRow("not yet filed") << "Libri"
                                   << "UNFILED" << FindCardModel::NoClassification;
    // "Dischi" is not one of cardTypes(), so the typed type is refused.
    QTest::newRow("a type typed in") << "Dischi"
                                     << "BOOK" << FindCardModel::MissingType;
}

// Each refusal leaves the dialog open with its input, and opens nothing.
void TestFindCardModel::refusals()
{
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    const qint32 book = fileCard(f, "Libri", f.antica, "Roma");
    // -1 as the classification stores a card that is not yet filed.
    const qint32 unfiled = fileCard(f, "Libri", -1, "Altrove");
    typed.replace(QStringLiteral("UNFILED"), QString::number(unfiled));
    typed.replace(QStringLiteral("BOOK"), QString::number(book));
    f.find.Load();
    f.find.setCardTypeText(type);
    f.find.setIdText(typed);
    // Each refusal is a single notice with no icon and the application title.
    f.prompt.expectNotice(message, Titles::App, UserPrompt::Icon::None);
    QVERIFY(!f.find.Trova());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.find.isLoaded());
    QCOMPARE(f.find.idText(), typed);
    QCOMPARE(f.find.cardTypeText(), type);
    QVERIFY(!f.editors.editor);
    QCOMPARE(f.vars.OpenCardKind, 0);
    // The pane's selection must stay on the root, so no leaf was selected on the way to a refusal.
    QCOMPARE(f.pane.selectedNode(), f.pane.tree().rootIndex());
}

void TestFindCardModel::catalogueRefusalIsTold()
{
    Fixture f;
    const qint32 disc = fileCard(f, "Nbm", f.antica, "Disco");
    // Renaming the table makes the lookup fail in the store rather than find no card.
    f.c.db.execute(QStringLiteral("ALTER TABLE Nbm RENAME TO NbmAltrove"));
    f.find.Load();
    f.find.setCardTypeText(FindCardModel::cardTypes().at(2));
    f.find.setIdText(QString::number(disc));
    // The notice is CannotFind, then "\r", then the database's own error text, with the critical
    // icon.
    f.prompt.expectNotice(FindCardModel::CannotFind + QStringLiteral("\rno such table: Nbm"), Titles::App,
                          UserPrompt::Icon::Critical);
    QVERIFY(!f.find.Trova());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(f.find.isLoaded());
    QVERIFY(!f.editors.editor);
    QCOMPARE(f.vars.OpenCardKind, 0);
}

void TestFindCardModel::opensTheEditorOnTheCard_data()
{
    // Only the kinds that Editors can open are covered.
    QTest::addColumn<int>("kind");
    QTest::newRow("Libri") << 1;
    QTest::newRow("Non Book Material") << 3;
    QTest::newRow("Lett. Grigia") << 4;
}

// The leaf of the card's classification is selected and double-clicked: the
// editor opens on that node's subtree and shows the card; the dialog unloads.
void TestFindCardModel::opensTheEditorOnTheCard()
{
    QFETCH(int, kind);
    Fixture f;
    const QString table = TableOf[kind];
    // Two cards are filed under Antica and one under Storia. The editor must open on Antica's two
    // cards only.
    fileCard(f, table, f.antica, "Primo");
    const qint32 id = fileCard(f, table, f.antica, "Secondo");
    fileCard(f, table, f.storia, "Altrove");
    f.find.Load();
    f.find.setCardTypeText(FindCardModel::cardTypes().at(kind - 1));
    // Blanks around the id must be accepted.
    f.find.setIdText(QStringLiteral(" %1 ").arg(id));
    QSignalSpy hidden(&f.find, &FindCardModel::hideRequested);
    QVERIFY(f.find.Trova());
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(hidden.count(), 1);
    // The selected leaf is the card kind's leaf under the card's own classification.
    QCOMPARE(f.pane.selectedNode(),
             f.pane.tree().indexOfKey(CardKindOf(kind).leafKeyPrefix + QString::number(f.antica)));
    QCOMPARE(f.vars.CurrentClassificationId, QString::number(f.antica));
    QCOMPARE(f.vars.CurrentClassificationName, QStringLiteral("Antica"));
    QVERIFY(f.editors.editor);
    QCOMPARE(f.editors.shown, (QList<QPair<int, qint32>>{{kind, id}}));
    // Two records confirm the editor opened on Antica's subtree and not on the whole catalogue.
    QCOMPARE(f.editors.editor->RecordCount(), 2);
    QCOMPARE(f.editors.editor->idText(), QString::number(id));
    QVERIFY(f.vars.statusLabel().endsWith(QStringLiteral("corrente:  2")));
    QVERIFY(!f.find.isLoaded());
    QVERIFY(!f.vars.FindDialogOpen);
    // Under the editor the two buttons stay off; its closing gives them back.
    QVERIFY(!f.searchButtons());
    f.editors.exit();
    QVERIFY(f.searchButtons());
}

void TestFindCardModel::closesTheSearchWindowFirst()
{
    // Here the search window counts as open, so opening the editor must close it first.
    Fixture f;
    const qint32 id = fileCard(f, "Nbm", f.storia, "Disco");
    f.vars.SearchWindowOpen = true;
    QStringList order;
    connect(&f.pane, &XtreeModel::searchWindowCloseRequested, this, [&order] { order << "search closed"; });
    connect(&f.pane, &XtreeModel::cardEditorRequested, this, [&order] { order << "editor"; });
    f.find.Load();
    f.find.setCardTypeText(QStringLiteral("Non Book Material (CD,DVD,VHS,...)"));
    f.find.setIdText(QString::number(id));
    QVERIFY(f.find.Trova());
    // The search window's close request comes before the editor request.
    QCOMPARE(order, QStringList({"search closed", "editor"}));
}

// However an editor was opened, "Trova" opens no second one, and the dialog's
// unload does not give back the buttons the editor turned off.
void TestFindCardModel::oneEditorAtATime()
{
    Fixture f;
    fileCard(f, "Libri", f.storia, "Primo");
    const qint32 other = fileCard(f, "Nbm", f.antica, "Disco");
    f.find.Load();
    QSignalSpy enabled(&f.find, &FindCardModel::findEnabledChanged);
    // A double-click on the Libri leaf opens a books editor directly, without going through the
    // dialog.
    f.pane.selectNode(f.pane.tree().indexOfKey(QStringLiteral("ILIBRI%1").arg(f.storia)));
    f.pane.DoubleClick();
    QCOMPARE(f.vars.OpenCardKind, 1);
    // While an editor is open, the dialog's find action is off, and findEnabledChanged reports
    // false.
    QVERIFY(!f.find.findEnabled());
    QCOMPARE(enabled.last().at(0).toBool(), false);

    f.find.setCardTypeText(QStringLiteral("Non Book Material (CD,DVD,VHS,...)"));
    f.find.setIdText(QString::number(other));
    // The refusal is silent: no notice, and no showCard request.
    QVERIFY(!f.find.Trova());
    QVERIFY(f.prompt.shown().empty());
    QVERIFY(f.editors.shown.isEmpty());
    QCOMPARE(f.vars.OpenCardKind, 1);
    QVERIFY(f.find.isLoaded());

    // The editor closes while the dialog stays: its two buttons stay off.
    f.editors.exit();
    // The editor's exit turns find back on, while both search buttons stay off because the dialog
    // is still loaded.
    QVERIFY(f.find.findEnabled());
    QCOMPARE(enabled.last().at(0).toBool(), true);
    QVERIFY(!f.searchButtons());
    QVERIFY(f.vars.commands().treeEnabled());
    f.find.Unload();
    QVERIFY(f.searchButtons());

    // The editor open and the dialog leaving: the buttons stay off under it.
    f.find.Load();
    // The selection is still the Libri leaf, so this opens the books editor again.
    f.pane.DoubleClick();
    f.find.Unload();
    QVERIFY(!f.searchButtons());
    f.editors.exit();
    QVERIFY(f.searchButtons());
}

QTEST_GUILESS_MAIN(TestFindCardModel)
#include "tst_FindCardModel.moc"
