/*
 * Drives the Xtree pane through real mouse and key events; the pane is a tree view of
 * classifications and card kinds with a popup menu and a status label. The Fixture seeds two
 * classifications, Arte under the root and Scultura under Arte, and builds XtreeModel and the pane
 * over a shared VarGlobal. It shows the pane so that clicks land on real geometry. Nodes are
 * looked up by key strings, such as IB for the root and ICL followed by a classification id.
 * Prompts are answered from a ScriptedPrompt queue, and the pane's editor, import and export
 * signals are caught with QSignalSpy.
 */
#include "../TreeFixtures.h"
#include "ScriptedPrompt.h"
#include "interaction/VarGlobal.h"
#include "tree/XtreeModel.h"
#include "tree/widgets/Binsdescrizione.h"
#include "tree/widgets/Xtree.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace TreeFixtures;

namespace {

// The members arte and scultura are declared before model and pane, so both classifications are
// already in the database when the tree is built. Their ids are 20 and 30, and Scultura has 20 as
// its parent.
struct Fixture {
    TempCatalogue c;
    ScriptedPrompt prompt;
    VarGlobal vars{c.db, prompt};
    qint32 arte = addClass(c, "Arte", 0, 20);
    qint32 scultura = addClass(c, "Scultura", 20, 30);
    XtreeModel model{vars};
    Xtree pane{model};

    Fixture()
    {
        // The test waits until the window is exposed, because visualRect and the simulated clicks
        // depend on laid-out, visible geometry.
        pane.resize(300, 500);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
    }
    QTreeView *view() { return pane.treeView(); }
    // Returns an invalid index when no node has that key, which the F5 test relies on.
    QModelIndex node(const QString &key) { return model.tree().indexOfKey(key); }
    // Scrolls first so that the node's rectangle is inside the viewport, then clicks its centre.
    void click(const QString &key, Qt::MouseButton button = Qt::LeftButton)
    {
        const QModelIndex n = node(key);
        view()->scrollTo(n);
        QTest::mouseClick(view()->viewport(), button, {}, view()->visualRect(n).center());
    }
    // Looks the action up by objectName inside the popup menu, so it works whether or not the menu
    // is showing.
    QAction *menuItem(const char *name) { return pane.popupMenu()->findChild<QAction *>(name); }
};

}  // namespace

class TestXtree : public QObject {
    Q_OBJECT
private slots:
    void controlsAndMenu();
    void f5ReadsTheTreeAgainKeepingTheChosenNode();
    void statusLabelShowsCountsAfterRootClick();
    void rightClickPopsMenuWithDeleteRule_data();
    void rightClickPopsMenuWithDeleteRule();
    void doubleClickOnLeafAsksForEditor();
    void labelEditingOnlyOnClassifications();
    void treeFrameFollowsCommands();
    void newClassificationThroughDialog();
    void dialogRefusesCloseBox();
    void deleteThroughPaneRemovesNode();
};

void TestXtree::controlsAndMenu()
{
    Fixture f;
    QCOMPARE(f.pane.objectName(), QStringLiteral("Xtree"));
    QVERIFY(f.pane.findChild<QTreeView *>("TreeView1"));
    QVERIFY(f.pane.findChild<QLabel *>("lblhelp"));
    QMenu *menu = f.pane.findChild<QMenu *>("mclass");
    QVERIFY(menu);
    const QList<QAction *> items = menu->actions();
    // Six entries: insert, delete, import and export, with separators after insert and after
    // delete.
    QCOMPARE(items.size(), 6);
    QCOMPARE(items[0]->text(), QStringLiteral("Inserisci Classificazione"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("Elimina Classificazione"));
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4]->text(), QStringLiteral("Importa record…"));
    QCOMPARE(items[4]->objectName(), QStringLiteral("mimportarec"));
    QCOMPARE(items[5]->text(), QStringLiteral("Esporta…"));
    QCOMPARE(items[5]->objectName(), QStringLiteral("mesportarec"));
    // The root is selected and open after loading, with its pictures.
    QCOMPARE(f.view()->currentIndex(), f.model.tree().rootIndex());
    QVERIFY(f.view()->isExpanded(f.model.tree().rootIndex()));
    QVERIFY(!f.model.tree().data(f.node("ICL20"), Qt::DecorationRole).value<QIcon>().isNull());
    // The status label sits under the tree, across the pane.
    QLabel *label = f.pane.statusLabel();
    // The label's top sits at or below the tree's bottom edge, and the label spans more than half
    // of the pane's width.
    QVERIFY(label->mapTo(&f.pane, QPoint(0, 0)).y() >= f.view()->geometry().bottom());
    QVERIFY(label->width() > f.pane.width() / 2);
}

void TestXtree::statusLabelShowsCountsAfterRootClick()
{
    Fixture f;
    addCard(f.c, "Libri", 30);
    // Carriage returns in the text given to the shared state come out as line breaks in the label.
    f.vars.setStatusLabel(QStringLiteral("uno\rdue"));
    QCOMPARE(f.pane.statusLabel()->text(), QStringLiteral("uno\ndue"));
    // Clicking the root rewrites the label with catalogue counts: 2 classifications (Arte and
    // Scultura) and the 1 book added above.
    f.click("IB");
    QCOMPARE(f.pane.statusLabel()->text(),
             QStringLiteral("Mediateca:\nN° Classificazioni: 2\nN° Libri: 1\nN° Riviste: 0\n"
                            "N° Non Book Material (CD,DVD,VHS,...): 0\nN° Lett. Grigia: 0"));
}

void TestXtree::rightClickPopsMenuWithDeleteRule_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("importEnabled");
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QString>("path");
    // Root: the menu opens, but delete and import are off, and export reports id 0 with the path
    // Mediateca.
    QTest::newRow("root") << "IB" << true << false << false << 0 << "Mediateca";
    // The path is built from the root down, joined by backslashes: Mediateca, Arte, Scultura.
    QTest::newRow("classification") << "ICL30" << true << true << true << 30 << "Mediateca\\Arte\\Scultura";
    // A leaf opens no menu, yet the delete action is still checked as enabled.
    QTest::newRow("leaf") << "IRIVISTE30" << false << true << false << 0 << "";
}

void TestXtree::rightClickPopsMenuWithDeleteRule()
{
    QFETCH(QString, key);
    QFETCH(bool, popup);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, importEnabled);
    QFETCH(qint32, id);
    QFETCH(QString, path);
    Fixture f;
    // Expanded so that leaf nodes have a visible rectangle to click.
    f.view()->expandAll();
    f.click(key, Qt::RightButton);
    // A right click also moves the current index to the clicked node.
    QCOMPARE(f.view()->currentIndex(), f.node(key));
    QCOMPARE(f.pane.popupMenu()->isVisible(), popup);
    QCOMPARE(f.menuItem("melimclass")->isEnabled(), deleteEnabled);
    // The right click leaves the menu open without blocking, so it is hidden before the actions
    // are triggered directly.
    f.pane.popupMenu()->hide();
    if (!popup)
        return;
    // Records come in under a classification only; any node goes out with its subtree.
    QCOMPARE(f.menuItem("mimportarec")->isEnabled(), importEnabled);
    QVERIFY(f.menuItem("mesportarec")->isEnabled());
    QSignalSpy imports(&f.pane, &Xtree::importRecordsRequested);
    QSignalSpy exports(&f.pane, &Xtree::exportRecordsRequested);
    f.menuItem("mesportarec")->trigger();
    QCOMPARE(exports.size(), 1);
    QCOMPARE(exports.first().at(0).value<qint32>(), id);
    QCOMPARE(exports.first().at(1).toString(), path);
    if (importEnabled) {
        f.menuItem("mimportarec")->trigger();
        QCOMPARE(imports.size(), 1);
        QCOMPARE(imports.first().at(0).value<qint32>(), id);
        QCOMPARE(imports.first().at(1).toString(), path);
    }
}

void TestXtree::doubleClickOnLeafAsksForEditor()
{
    Fixture f;
    f.view()->expandAll();
    QSignalSpy editor(&f.pane, &Xtree::cardEditorRequested);
    const QModelIndex leaf = f.node("ILETTGRIGIA30");
    f.view()->scrollTo(leaf);
    const QPoint at = f.view()->visualRect(leaf).center();
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {}, at);
    // A plain click first makes the leaf current, then the double click emits exactly one editor
    // request.
    QTest::mouseDClick(f.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(editor.count(), 1);
    // The request carries 4 for this leaf, and the shared classification fields take the leaf's
    // parent, Scultura with id 30.
    QCOMPARE(editor.at(0).at(0).toInt(), 4);
    QCOMPARE(f.vars.CurrentClassificationId, QStringLiteral("30"));
    QCOMPARE(f.vars.CurrentClassificationName, QStringLiteral("Scultura"));
}

void TestXtree::labelEditingOnlyOnClassifications()
{
    Fixture f;
    f.view()->expandAll();
    // Neither the root nor a card-kind leaf opens an inline editor on F2.
    for (const char *key : {"IB", "ILIBRI20"}) {
        f.view()->setCurrentIndex(f.node(key));
        QTest::keyClick(f.view(), Qt::Key_F2);
        QVERIFY(!f.view()->findChild<QLineEdit *>());
    }
    f.view()->setCurrentIndex(f.node("ICL30"));
    QTest::keyClick(f.view(), Qt::Key_F2);
    auto *editor = f.view()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Scultura"));
    editor->setText(QStringLiteral("Scultura antica"));
    // The rename is confirmed through a question naming the old and new labels. Answering yes
    // changes both the tree text and the database row.
    f.prompt.expectQuestion("Confermare il cambio del nome di classificazione da [Scultura] a [Scultura antica]?",
                            Titles::Info, UserPrompt::Icon::Information, true);
    QTest::keyClick(editor, Qt::Key_Return);  // the delegate commits on its next turn
    QTRY_VERIFY(f.prompt.scriptDone());
    QCOMPARE(f.model.tree().text(f.node("ICL30")), QStringLiteral("Scultura antica"));
    QCOMPARE(f.c.scalar("SELECT COUNT(*) FROM Classificazione WHERE Descrizione='Scultura antica'"), qint64(1));
}

void TestXtree::treeFrameFollowsCommands()
{
    Fixture f;
    // Disabling the main commands disables the whole tree view, and enabling them restores it.
    f.vars.EnableMainCommands(false);
    QVERIFY(!f.view()->isEnabled());
    f.vars.EnableMainCommands(true);
    QVERIFY(f.view()->isEnabled());
    // The delete entry follows the commands' delete flag on its own.
    f.vars.commands().setDeleteMenuEnabled(false);
    QVERIFY(!f.menuItem("melimclass")->isEnabled());
}

void TestXtree::newClassificationThroughDialog()
{
    Fixture f;
    f.model.selectNode(f.node("ICL20"));
    bool seen = false;
    // newClassification runs the dialog modally and blocks, so this zero-delay timer runs inside
    // that dialog's event loop and drives it. The flag seen proves the timer ran.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Binsdescrizione *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nuova Classificazione"));
        // OK with an empty name is refused with a notice and leaves the dialog open; the second OK
        // with a name accepts.
        f.prompt.expectNotice(QStringLiteral("Nome classificazione non valido!"), Titles::App, UserPrompt::Icon::None);
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdok"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        dialog->nameEdit()->setText(QStringLiteral("Pittura"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdok"), Qt::LeftButton);
    });
    f.pane.newClassification();
    QVERIFY(seen);
    QVERIFY(f.prompt.scriptDone());
    // The new classification is appended under Arte after the existing children: the kind leaves,
    // then Scultura, then Pittura.
    QCOMPARE(childTexts(f.model.tree(), f.node("ICL20")), kLeafTexts + QStringList({"Scultura", "Pittura"}));

    // On a leaf the command does nothing.
    f.model.selectNode(f.node("INBM20"));
    f.pane.newClassification();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestXtree::dialogRefusesCloseBox()
{
    Fixture f;
    // The dialog is built directly on a model for the root, with no pane command involved.
    BinsdescrizioneModel model(f.model.maintenance(), f.model.tree().rootIndex());
    Binsdescrizione dialog(model);
    QCOMPARE(dialog.objectName(), QStringLiteral("Binsdescrizione"));
    QCOMPARE(dialog.nameEdit()->objectName(), QStringLiteral("Text1"));
    QCOMPARE(dialog.nameEdit()->maxLength(), 250);
    auto *caption = dialog.findChild<QLabel *>();
    QCOMPARE(caption->text(), QStringLiteral("Classificazione"));
    QCOMPARE(caption->buddy(), dialog.nameEdit());
    QCOMPARE(dialog.findChild<QPushButton *>("cmdannulla")->text(), QStringLiteral("Annulla"));
    QVERIFY(dialog.findChild<QPushButton *>("cmdok")->isDefault());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // close() is refused and the dialog stays visible; only Escape or Annulla dismiss it, with a
    // Rejected result.
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);  // "Annulla"
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Still only Arte and Scultura, so cancelling writes nothing to the database.
    QCOMPARE(f.c.scalar("SELECT COUNT(*) FROM Classificazione"), qint64(2));
}

void TestXtree::deleteThroughPaneRemovesNode()
{
    Fixture f;
    f.click("IB");
    f.model.selectNode(f.node("ICL20"));
    f.prompt.expectQuestion(ClassificationMaintenance::DeleteQuestion("Arte"), Titles::Info,
                            UserPrompt::Icon::Exclamation, true);
    f.prompt.expectQuestion(ClassificationMaintenance::SecondDeleteQuestion, Titles::Info,
                            UserPrompt::Icon::Exclamation, true);
    // Two confirmations, both answered yes, remove Arte together with Scultura beneath it. The
    // root is left with no rows and becomes current again, and there the delete entry is off.
    f.menuItem("melimclass")->trigger();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.model.tree().rowCount(f.model.tree().rootIndex()), 0);
    QCOMPARE(f.view()->currentIndex(), f.model.tree().rootIndex());
    QVERIFY(!f.menuItem("melimclass")->isEnabled());
}

// Another workstation adds a classification: F5 shows it, and the node the
// librarian stood on stays chosen.
void TestXtree::f5ReadsTheTreeAgainKeepingTheChosenNode()
{
    Fixture f;
    f.vars.SearchWindowOpen = true;  // the click then sets the scope of the searches
    // Takes the key back from the node, so the click goes through the same key string the model
    // reports.
    const QString arte = f.model.tree().key(f.node(QStringLiteral("ICL20")));
    f.click(arte);
    QCOMPARE(f.model.selectedNode(), f.node(arte));
    QCOMPARE(f.vars.CurrentClassificationId, QStringLiteral("20"));
    // The row is written straight to the database, so the loaded tree does not show it until F5
    // reads everything again.
    f.c.db.execute(
        QStringLiteral("INSERT INTO Classificazione (IdClassificazione, Descrizione, IdGenitore) "
                       "VALUES (40, 'Pittura', 20)"));
    QVERIFY(!f.node(QStringLiteral("ICL40")).isValid());
    QTest::keyClick(f.view(), Qt::Key_F5);
    QVERIFY(f.node(QStringLiteral("ICL40")).isValid());
    QCOMPARE(f.node(QStringLiteral("ICL40")).data().toString(), QStringLiteral("Pittura"));
    // After reloading, the node chosen before is selected again and the search scope id is
    // unchanged.
    QCOMPARE(f.model.selectedNode(), f.node(arte));
    QCOMPARE(f.vars.CurrentClassificationId, QStringLiteral("20"));
}

QTEST_MAIN(TestXtree)
#include "tst_Xtree.moc"
