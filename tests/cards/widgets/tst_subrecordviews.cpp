/*
 * Tests the sub-record lists (chapters on the book card, articles on the journal card), the dialog
 * that edits one sub-record, and the journal window BRiviste. Local helpers find children by name,
 * drive a modal dialog from a zero-delay timer, put the book editor on its chapter tab, and check
 * a box's buddy caption and length limit. The list tests step through Toolbar2's eight positions
 * for view mode and sort order, the right-click and selection rules of the context menu, and a
 * double-click that edits through the dialog and writes the Capitoli table. Each test has its own
 * SubRecordFixture.
 */
#include "../SubRecordFixture.h"

#include "cards/widgets/BLibri.h"
#include "cards/widgets/BRiviste.h"
#include "cards/widgets/CardTextBoxes.h"
#include "cards/widgets/SubRecordDialog.h"
#include "cards/widgets/SubRecordListView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>

// The chapter and article lists on their cards, their toolbar and menu, the
// two dialogs, and the journal card's window.
class TestSubRecordViews : public QObject {
    Q_OBJECT
private slots:
    void toolbar2_data();
    void toolbar2();
    void viewsAndSorting();
    void contextMenuFollowsTheSelection();
    void dialogFields_data();
    void dialogFields();
    void doubleClickEditsThroughTheDialog();
    void articleDialogReselectsItsFirstDescriptor();
    void journalWindow_data();
    void journalWindow();
    void journalFrame();
};

namespace {

// The default T = QWidget allows child(w, name) for widgets, while child<QAction> reaches
// non-widget children; the result is null when nothing matches.
template <typename T = QWidget>
T *child(QObject *w, const QString &name)
{
    return w->findChild<T *>(name);
}

// Runs body on the modal dialog as soon as it is shown.
void onModal(std::function<void(QDialog *)> body)
{
    // A zero-delay timer fires only when an event loop runs, which is inside the dialog's modal
    // loop, so onModal must be called before the action that opens the dialog.
    QTimer::singleShot(0, [body] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no modal dialog");
        body(dialog);
        // If body left the dialog open, rejecting it ends the modal loop so the test cannot hang.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Opens the book editor on screen at its chapter tab.
bool showChapters(BLibri &window)
{
    if (!window.open())
        return false;
    window.resize(600, 480);
    window.show();
    // Index 3, the fourth tab, brings the chapter list on screen so that mouse clicks reach it.
    window.TabStrip1()->setCurrentIndex(3);
    return true;
}

// The box's caption is its buddy label, and it takes at most limit characters.
void checkBox(QWidget *window, QWidget *box, const QString &caption, int limit)
{
    QLabel *label = nullptr;
    // If several labels name box as their buddy, the last one found is used; if none does, the
    // QVERIFY below fails.
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy() == box)
            label = l;
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    // Line edits report maxLength directly; any other box must expose a maxLength property.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        QCOMPARE(line->maxLength(), limit);
    else
        QCOMPARE(box->property("maxLength").toInt(), limit);
}

QStringList shownTexts(QAbstractItemView *view)
{
    QStringList out;
    // Reads column 0 of each row in the view model's row order, which the sort checks compare.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        out << view->model()->index(row, 0).data().toString();
    return out;
}

}  // namespace

void TestSubRecordViews::toolbar2_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("1") << 1 << "Visualizza Icone Piccole";
    QTest::newRow("2") << 2 << "Visualizza Icone";
    QTest::newRow("3") << 3 << "Visualizza Lista";
    QTest::newRow("4") << 4 << "Visualizza Report";
    // Positions 5 and 6 are separators, marked here by an empty tooltip.
    QTest::newRow("5") << 5 << "";
    QTest::newRow("6") << 6 << "";
    QTest::newRow("7") << 7 << "Ordina in modo crescente";
    QTest::newRow("8") << 8 << "Ordina in modo decrescente";
}

void TestSubRecordViews::toolbar2()
{
    QFETCH(int, position);
    QFETCH(QString, tooltip);
    SubRecordFixture f;
    BLibri window(f.vars);
    QVERIFY(window.open());
    SubRecordListView *list = window.listcapitoli();
    QCOMPARE(list->objectName(), QStringLiteral("listcapitoli"));
    QVERIFY(child(&window, QStringLiteral("FrameTab4"))->isAncestorOf(list));
    QCOMPARE(list->Toolbar2()->objectName(), QStringLiteral("Toolbar2"));
    QCOMPARE(list->Toolbar2()->actions().size(), 8);
    QAction *action = list->toolbarAction(position);
    // An empty expected tooltip requires a separator, and a non-empty one requires a real action.
    QCOMPARE(action->isSeparator(), tooltip.isEmpty());
    if (!tooltip.isEmpty()) {
        QCOMPARE(action->toolTip(), tooltip);
        // The tooltip also serves as the tool button's accessible name.
        QCOMPARE(list->Toolbar2()->widgetForAction(action)->accessibleName(), tooltip);
    }
}

void TestSubRecordViews::viewsAndSorting()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    // The chapters are inserted out of order so that the sort actions have something to reorder.
    for (const char *heading : {"beta", "alfa", "gamma"})
        f.chapter(a, QString::fromUtf8(heading));
    BLibri window(f.vars);
    QVERIFY(window.open());
    SubRecordListView *list = window.listcapitoli();
    // Lists open in large-icon mode with 32-pixel-wide pixmaps; small icons drop to 16.
    QCOMPARE(list->viewMode(), SubRecordListView::ViewMode::LargeIcons);
    QCOMPARE(qobject_cast<QListView *>(list->currentView())->viewMode(), QListView::IconMode);
    QVERIFY(!list->currentView()->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    QCOMPARE(list->currentView()->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().width(), 32);

    list->toolbarAction(1)->trigger();
    QCOMPARE(list->viewMode(), SubRecordListView::ViewMode::SmallIcons);
    QCOMPARE(list->currentView()->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().width(), 16);
    list->toolbarAction(3)->trigger();
    QCOMPARE(list->viewMode(), SubRecordListView::ViewMode::List);
    QCOMPARE(qobject_cast<QListView *>(list->currentView())->flow(), QListView::TopToBottom);
    list->toolbarAction(4)->trigger();
    // Report mode swaps in a QTreeView with a single "Capitoli" column.
    auto *report = qobject_cast<QTreeView *>(list->currentView());
    QVERIFY(report);
    QCOMPARE(report->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Capitoli"));
    QCOMPARE(report->model()->columnCount(), 1);

    // Actions 7 and 8 sort the headings ascending and descending.
    list->toolbarAction(7)->trigger();
    QCOMPARE(shownTexts(list->currentView()), QStringList({"alfa", "beta", "gamma"}));
    list->toolbarAction(8)->trigger();
    QCOMPARE(shownTexts(list->currentView()), QStringList({"gamma", "beta", "alfa"}));
}

void TestSubRecordViews::contextMenuFollowsTheSelection()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.chapter(a, QStringLiteral("Uno"));
    BLibri window(f.vars);
    QVERIFY(showChapters(window));
    SubRecordListView *list = window.listcapitoli();
    QMenu *menu = list->contextMenu();
    QAction *insert = child<QAction>(menu, QStringLiteral("minscap"));
    QAction *remove = child<QAction>(menu, QStringLiteral("mdelcap"));
    QCOMPARE(insert->text(), QStringLiteral("Inserisci Capitolo"));
    QCOMPARE(remove->text(), QStringLiteral("Elimina Capitolo"));

    // The menu opens when the right button is released over the list.
    QWidget *viewport = list->currentView()->viewport();
    // The press alone does not open the menu; it opens on the release.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(200, 150));
    QVERIFY(!menu->isVisible());
    QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(200, 150));
    QTRY_VERIFY(menu->isVisible());
    // With nothing selected, removing is disabled even though the list has items.
    QVERIFY(!remove->isEnabled());  // items, none selected
    menu->hide();

    const QRect item = list->currentView()->visualRect(list->currentView()->model()->index(0, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, item.center());
    // The click selects row 0 in the book model's chapter list.
    QCOMPARE(window.book().listcapitoli().selectedRow(), 0);
    // openContextMenu re-reads the selection, so removing is now enabled.
    list->openContextMenu(viewport->mapToGlobal(item.center()));
    QVERIFY(remove->isEnabled());
    menu->hide();

    // Removing asks to confirm with the chapter's heading; the scripted answer true accepts, and
    // scriptDone confirms that the question was asked.
    f.prompt.expectQuestion(chapterQuestion(QStringLiteral("Uno")), Titles::Info, UserPrompt::Icon::Information, true);
    remove->trigger();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(list->currentView()->model()->rowCount(), 0);
    // With no rows left, removing stays disabled wherever the menu opens.
    list->openContextMenu(viewport->mapToGlobal(QPoint(10, 10)));
    QVERIFY(!remove->isEnabled());  // empty list
    menu->hide();
}

void TestSubRecordViews::dialogFields_data()
{
    QTest::addColumn<bool>("journal");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("limit");
    // Each row holds the control, the caption and the limit as text; the limit is converted with
    // QByteArray::toInt.
    const char *chapters[][3]
        = {{"txtautori", "Autore", "250"},   {"txtenti", "Autore ente", "250"}, {"txtintest", "Intestazione", "250"},
           {"txttitpara", "Titolo ", "250"}, {"txtsogg", "Soggetti", "250"},    {"txtabstract", "Abstract", "1000"},
           {"txtnote", "Note", "250"}};
    for (const auto &r : chapters)
        QTest::addRow("BCapitoli %s", r[0]) << false << r[0] << QString::fromUtf8(r[1]) << QByteArray(r[2]).toInt();
    const char *articles[][3]
        = {{"txtAutore", "Autore", "250"},           {"txtintest", "Intestazione", "250"},
           {"txtTitolo", "Titolo", "250"},           {"txtDataPub", "Data di pubblicazione", "50"},
           {"txtConsistenza", "Consistenza", "250"}, {"txtsogg", "Soggetti", "250"},
           {"txtabstract", "Abstract", "1000"},      {"txtnote", "Note", "250"}};
    for (const auto &r : articles)
        QTest::addRow("BArticoli %s", r[0]) << true << r[0] << QString::fromUtf8(r[1]) << QByteArray(r[2]).toInt();
}

void TestSubRecordViews::dialogFields()
{
    QFETCH(bool, journal);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(int, limit);
    SubRecordFixture f;
    auto [editor, list] = f.openWithSubRecords(journal);
    // The model is built over row 0 of the list, and Open must succeed before the dialog uses it.
    SubRecordDialogModel model(*list, 0, -1);
    QVERIFY(model.Open());
    SubRecordDialog dialog(model);
    // The kind names the dialog window and its descriptor picker, list and add/remove buttons, all
    // of which must exist.
    const SubRecordKind &kind = journal ? ArticleKind() : ChapterKind();
    QCOMPARE(dialog.objectName(), kind.window);
    QCOMPARE(dialog.windowTitle(),
             journal ? QStringLiteral("Inserimento Articolo") : QStringLiteral("Inserimento Capitolo"));
    QCOMPARE(dialog.size(), journal ? QSize(554, 436) : QSize(565, 422));
    // Neither the minimize nor the maximize hint may be set.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QWidget *box = dialog.fieldBox(control);
    QVERIFY(box);
    QCOMPARE(box->objectName(), control);
    checkBox(&dialog, box, caption, limit);
    for (const QString &name : {kind.picker, kind.list, kind.addButton, kind.removeButton})
        QVERIFY2(child(&dialog, name), qPrintable(name));
    auto *memorizza = child<QPushButton>(&dialog, QStringLiteral("cmdMemorizza"));
    QCOMPARE(memorizza->text(), QStringLiteral("Memorizza"));
    QVERIFY(memorizza->font().bold());
    // Memorizza is the default button, so Enter stores the record.
    QVERIFY(memorizza->isDefault());
    QCOMPARE(child<QPushButton>(&dialog, QStringLiteral("cmdEsci"))->text(), QStringLiteral("Esci"));
}

void TestSubRecordViews::doubleClickEditsThroughTheDialog()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 cap = f.chapter(a, QStringLiteral("Uno"));
    BLibri window(f.vars);
    QVERIFY(showChapters(window));
    SubRecordListView *list = window.listcapitoli();
    QAbstractItemView *view = list->currentView();
    // The item's rectangle is taken up front for the click and the double-click below.
    const QRect item = view->visualRect(view->model()->index(0, 0));

    // Away from the items, a double-click opens nothing.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5));
    QVERIFY(!QApplication::activeModalWidget());

    bool seen = false;
    // Armed before the double-click, the body runs inside the dialog's loop: it retypes the
    // heading and stores it, which must close the dialog.
    onModal([&seen](QDialog *dialog) {
        seen = true;
        QCOMPARE(dialog->objectName(), QStringLiteral("BCapitoli"));
        auto *heading = child<QLineEdit>(dialog, QStringLiteral("txtintest"));
        QCOMPARE(heading->text(), QStringLiteral("Uno"));
        heading->selectAll();
        QTest::keyClicks(heading, QStringLiteral("Uno rivisto"));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdMemorizza")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    });
    // The click selects the item first, then the double-click on it opens the editing dialog.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QVERIFY(seen);
    // After storing, both the list text and the Capitoli row carry the new heading.
    QCOMPARE(shownTexts(view), QStringList({"Uno rivisto"}));
    QCOMPARE(f.text(QStringLiteral("SELECT Intestazione FROM Capitoli WHERE IdCapitoli=%1").arg(cap)),
             QStringLiteral("Uno rivisto"));
}

void TestSubRecordViews::articleDialogReselectsItsFirstDescriptor()
{
    SubRecordFixture f;
    // Two descriptor terms; the picker starts on the first one, Alfa.
    f.term("Descrittori", "Alfa");
    f.term("Descrittori", "Beta");
    auto editor = f.openJournals();
    SubRecordDialogModel model(editor->listarticoli(), 0, -1);
    QVERIFY(model.Open());
    SubRecordDialog dialog(model);
    auto *picker = child<QComboBox>(&dialog, QStringLiteral("cmbdescrmin"));
    QCOMPARE(picker->currentText(), QStringLiteral("Alfa"));
    picker->setCurrentIndex(1);
    // Picking Beta is passed through to the model's descriptor picker text.
    QCOMPARE(model.descriptors().pickerText(), QStringLiteral("Beta"));
    QEvent activate(QEvent::WindowActivate);
    // Activating the window again puts the picker back on its first entry, Alfa.
    QApplication::sendEvent(&dialog, &activate);
    QCOMPARE(picker->currentText(), QStringLiteral("Alfa"));
    // The article dialog uses the same colour as the journal window's header.
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(0xFF, 0xE0, 0xC0));
}

void TestSubRecordViews::journalWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tab");
    // Each row holds the control, caption, limit and tab as text; tab n means FrameTabn.
    const char *rows[][4] = {
        {"txtTitolo", "Titolo", "250", "1"},
        {"txtLuogoPub", "Luogo di pubblicazione", "50", "1"},
        {"txtNumerazione", "Numerazione", "50", "1"},
        {"txtResp", "Autore", "250", "1"},
        {"txtConsistenza", "Consistenza", "250", "1"},
        {"txtCollocazione", "Collocazione", "250", "1"},
        {"txtIssn", "ISSN", "250", "1"},
        {"txtNote", "Note", "250", "1"},
        {"txtSoggetto", "Soggetto", "250", "2"},
        {"txtCdd", "CDD/CDU", "250", "2"},
        {"txtAbstract", "Abstract", "1000", "2"},
    };
    for (const auto &r : rows)
        QTest::newRow(r[0]) << r[0] << QString::fromUtf8(r[1]) << QByteArray(r[2]).toInt() << QByteArray(r[3]).toInt();
}

void TestSubRecordViews::journalWindow()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(int, limit);
    QFETCH(int, tab);
    SubRecordFixture f;
    BRiviste window(f.vars);
    // The window is never opened here: the boxes, captions and limits exist from construction.
    QWidget *box = window.fieldBox(control);
    QVERIFY(box);
    QVERIFY(child(&window, QStringLiteral("FrameTab%1").arg(tab))->isAncestorOf(box));
    checkBox(&window, box, caption, limit);
}

void TestSubRecordViews::journalFrame()
{
    SubRecordFixture f;
    // One stored journal, so the window opens on a card that has an id to show.
    f.journal(f.storia, QStringLiteral("Rivista"));
    BRiviste window(f.vars);
    QVERIFY(window.open());
    QCOMPARE(window.objectName(), QStringLiteral("BRiviste"));
    auto *header = child<QLabel>(&window, QStringLiteral("lblHeader"));
    QCOMPARE(header->text(), QStringLiteral("Scheda Riviste"));
    QCOMPARE(header->palette().color(QPalette::Window), QColor(0xFF, 0xE0, 0xC0));
    QStringList tabs;
    for (int i = 0; i < window.TabStrip1()->count(); ++i)
        tabs << window.TabStrip1()->tabText(i);
    QCOMPARE(tabs, QStringList({"Descrizione", "Indicizzazione", "Articoli"}));
    auto *id = child<QLineEdit>(&window, QStringLiteral("txtid"));
    QVERIFY(id && id->isReadOnly());
    // The read-only txtid shows the journal model's id text.
    QCOMPARE(id->text(), window.journal().idText());
    QCOMPARE(child<QLineEdit>(&window, QStringLiteral("txtSoggetto"))->toolTip(),
             QStringLiteral("Es: 1.Antropologia culturale 2. Riti"));
    for (const char *name : {"cmbdescrmagg", "ListDescr", "cmdaggdscmagg", "cmdrimdscmagg", "cmbThesaurus",
                             "listThesaurus", "cmdAggThesaurus", "cmdRimThesaurus"})
        QVERIFY2(child(&window, QString::fromLatin1(name)), name);
    // The article list lives on the third page.
    QVERIFY(child(&window, QStringLiteral("FrameTab3"))->isAncestorOf(window.listarticoli()));
    QCOMPARE(window.listarticoli()->objectName(), QStringLiteral("listarticoli"));
    QCOMPARE(child<QAction>(window.listarticoli()->contextMenu(), QStringLiteral("minsart"))->text(),
             QStringLiteral("Inserisci Articolo"));
    QCOMPARE(child<QAction>(window.listarticoli()->contextMenu(), QStringLiteral("mdelart"))->text(),
             QStringLiteral("Elimina Articolo"));
    const QStringList tips
        = {"Prima Rivista", "Rivista Precedente", "Inserisci Nuova Rivista", "Elimina Rivista Corrente", "Esci",
           "Annulla",       "Rivista Succesiva",  "Ultima Rivista"};
    // Tooltips are listed in CardAction order and placed through ToolbarPosition, just as on the
    // card windows.
    for (int a = 0; a < CardActionCount; ++a)
        QCOMPARE(window.toolbarAction(ToolbarPosition(CardAction(a)))->toolTip(), tips.at(a));
    QCOMPARE(window.size(), QSize(584, 472));
}

QTEST_MAIN(TestSubRecordViews)
#include "tst_subrecordviews.moc"
