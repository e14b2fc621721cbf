/*
 * Qt Test suite for the search results window (BRisQuery), its chapters window (BRisQueryCap), the
 * presenter that opens it modally, and the free layout helpers ResultsWindowRect, AddMoveRow and
 * ShowPosition. Each test builds an in-memory catalogue through a ResultsFixture subclass, opens
 * the window's model and then drives it with simulated clicks and keys. Controls are found by
 * object name, and the test asserts on their text, visibility, check state and geometry. Modal
 * windows block inside their own event loop, so their checks are queued beforehand with a
 * zero-delay timer that runs once that loop starts.
 */
#include "../ResultsFixture.h"

#include "interaction/ScreenText.h"
#include "search/widgets/BRisQuery.h"
#include "search/widgets/BRisQueryCap.h"
#include "search/widgets/BRisQueryPresenter.h"
#include "search/widgets/ResultsLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <functional>

// The results windows bound to their models.
class TestBRisQuery : public QObject {
    Q_OBJECT
private slots:
    void controlsAndCaptions();
    void capArtOnlyForBooksAndJournals();
    void moveButtonsSelectTheLine();
    void positionOfAMillionCardsShowsWhole();
    void clickAndKeyReleaseChooseTheLine();
    void checkMarksFromTheButtons();
    void abstractButtonChangesTheHeight();
    void printPanelAndPrintButton();
    void exportButtonHandsTheCheckedCards();
    void chaptersWindow();
    void bookWithoutChaptersStaysInTheResults();
    void presenterShowsTheResultModally();
    void growsFromItsDesignedSize_data();
    void growsFromItsDesignedSize();
    void opensClearOfTheQueryButtons_data();
    void opensClearOfTheQueryButtons();
};

namespace {

// Searches all descendants, not just direct children. On a miss it warns with the name, so the
// missing control shows in the output before the caller uses the null it gets back.
template <typename T = QWidget>
T *child(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}

// Three books (titles Primo, Secondo, Terzo; call numbers S1 to S3; abstracts Sunto 1 to 3) with
// their ids kept in insertion order. The result query orders by IdLibro, so list row i is ids[i].
struct Books : ResultsFixture {
    QVector<qint64> ids;
    Books()
    {
        const QStringList titles = {"Primo", "Secondo", "Terzo"};
        for (int i = 0; i < 3; ++i)
            ids << book(titles[i], QStringLiteral("Autore"), QStringLiteral("S%1").arg(i + 1),
                        QStringLiteral("Sunto %1").arg(i + 1));
        result(QStringLiteral("Libri"), QStringLiteral("SELECT * FROM Libri ORDER BY IdLibro"));
    }
    // Inserts count chapters titled "Capitolo 1" upward, each with "Riassunto n" as its abstract,
    // and links each one to bookId through the Libri_Capitoli join table.
    void chapters(qint64 bookId, int count)
    {
        for (int i = 1; i <= count; ++i) {
            const qint64 id = insert(QStringLiteral("INSERT INTO Capitoli (Intestazione, Abstract) VALUES (?1, ?2)"),
                                     {QStringLiteral("Capitolo %1").arg(i), QStringLiteral("Riassunto %1").arg(i)});
            link(QStringLiteral("Libri_Capitoli"), QStringLiteral("IdLibro"), bookId, QStringLiteral("IdCapitoli"), id);
        }
    }
};

// Runs check on the modal window once it is shown, then closes it.
void whenModalShown(const std::function<void(QWidget *)> &check)
{
    // The zero-delay shot fires on the first event-loop pass, which is the modal window's own loop
    // started by the caller's click. Closing the window ends that loop and hands control back to
    // the test. A failing QVERIFY here returns only from the lambda, so callers also check a flag
    // set inside check.
    QTimer::singleShot(0, [check] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        check(w);
        w->close();
    });
}

}  // namespace

void TestBRisQuery::controlsAndCaptions()
{
    Books f;
    BRisQuery w(f.vars, f.found);
    w.model().open();
    QCOMPARE(w.windowTitle(), QStringLiteral("Risultati ricerca"));
    // The results window offers neither a minimize nor a maximize button.
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(child<QPushButton>(&w, "btnSelectDel")->text(), QStringLiteral("Cancella selezione"));
    QCOMPARE(child<QPushButton>(&w, "btnSelectAll")->text(), QStringLiteral("Seleziona tutto"));
    QCOMPARE(child<QPushButton>(&w, "cmdAbstract")->text(), QStringLiteral("Abstract"));
    QCOMPARE(child<QLabel>(&w, "lblAbstract")->text(), QStringLiteral("Abstract"));
    // The move and print buttons must each carry an accessible name.
    for (const char *name : {"cmdFirst", "cmdPrev", "cmdNext", "cmdLast", "cmdPrint"})
        QVERIFY(!child<QToolButton>(&w, name)->accessibleName().isEmpty());
    // Frame1 is the print-progress panel; it stays hidden until printing starts.
    QVERIFY(child<QFrame>(&w, "Frame1")->isHidden());
    QCOMPARE(child<QLabel>(w.Frame1(), "Label1")->text(),
             QStringLiteral("Elaborazione anteprima di stampa in corso..."));

    QTreeView *list = child<QTreeView>(&w, "RisQueryListView");
    QCOMPARE(list->model()->rowCount(), 3);
    // A freshly opened result stands on its first card, shown as position 1 of 3.
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("1 di 3"));
    // The card box shows the model's card text after ScreenLineBreaks, and the next line checks
    // for a blank line before the title.
    QCOMPARE(child<QPlainTextEdit>(&w, "txtScheda")->toPlainText(), ScreenLineBreaks(w.model().txtScheda()));
    QVERIFY(child<QPlainTextEdit>(&w, "txtScheda")->toPlainText().contains(QStringLiteral("\n\nPrimo / Autore.")));
    QVERIFY(child<QPlainTextEdit>(&w, "txtScheda")->isReadOnly());
    QCOMPARE(child<QPlainTextEdit>(&w, "txtAbstract")->toPlainText(), QStringLiteral("Sunto 1"));
}

// Only books and journals get the chapters/articles button, captioned for their kind. The other
// two tables have it hidden. isVisibleTo is used because the window is never shown.
void TestBRisQuery::capArtOnlyForBooksAndJournals()
{
    const struct {
        const char *table;
        const char *caption;
    } kinds[] = {{"Libri", "Capitoli"}, {"Riviste", "Articoli"}, {"Nbm", nullptr}, {"LettGrigia", nullptr}};
    for (const auto &k : kinds) {
        ResultsFixture f;
        const QString table = QString::fromLatin1(k.table);
        // Each table gets one row holding only a print title, which is enough for the result to
        // have a card.
        f.insert(QStringLiteral("INSERT INTO %1 (TitoloStampa) VALUES ('T')").arg(table));
        f.result(table, QStringLiteral("SELECT * FROM ") + table);
        BRisQuery w(f.vars, f.found);
        w.model().open();
        QPushButton *capArt = child<QPushButton>(&w, "cmdCapArt");
        QCOMPARE(capArt->isVisibleTo(&w), k.caption != nullptr);
        if (k.caption)
            QCOMPARE(capArt->text(), QString::fromLatin1(k.caption));
    }
}

void TestBRisQuery::moveButtonsSelectTheLine()
{
    Books f;
    BRisQuery w(f.vars, f.found);
    w.model().open();
    w.show();
    QTreeView *list = w.RisQueryListView();
    // Last moves the label, the current index and the selection all to row 2.
    QTest::mouseClick(child<QToolButton>(&w, "cmdLast"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("3 di 3"));
    QCOMPARE(list->currentIndex().row(), 2);
    QVERIFY(list->selectionModel()->isRowSelected(2, QModelIndex()));
    // On the last row Next keeps the card and still selects its line.
    list->clearSelection();
    QTest::mouseClick(child<QToolButton>(&w, "cmdNext"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("3 di 3"));
    QVERIFY(list->selectionModel()->isRowSelected(2, QModelIndex()));
    QTest::mouseClick(child<QToolButton>(&w, "cmdPrev"), Qt::LeftButton);
    QCOMPARE(list->currentIndex().row(), 1);
    QVERIFY(child<QPlainTextEdit>(&w, "txtScheda")->toPlainText().contains(QStringLiteral("Secondo")));
    QTest::mouseClick(child<QToolButton>(&w, "cmdFirst"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("1 di 3"));
    QCOMPARE(child<QPlainTextEdit>(&w, "txtAbstract")->toPlainText(), QStringLiteral("Sunto 1"));
}

void TestBRisQuery::clickAndKeyReleaseChooseTheLine()
{
    Books f;
    BRisQuery w(f.vars, f.found);
    w.model().open();
    w.show();
    // Waiting for exposure gives the view real geometry, so visualRect returns a clickable
    // rectangle.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTreeView *list = w.RisQueryListView();
    // The click aims at column 1 of the third line, away from column 0, which carries the check
    // state (see checkMarksFromTheButtons).
    const QRect third = list->visualRect(list->model()->index(2, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("3 di 3"));
    // A key on the list moves the current card just as a click does: from 3 of 3 up to 2 of 3,
    // with the card text following.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("2 di 3"));
    QVERIFY(child<QPlainTextEdit>(&w, "txtScheda")->toPlainText().contains(QStringLiteral("Secondo")));
}

void TestBRisQuery::checkMarksFromTheButtons()
{
    Books f;
    BRisQuery w(f.vars, f.found);
    w.model().open();
    QAbstractItemModel *m = w.RisQueryListView()->model();
    // Select all checks every line, and clear selection unchecks them all. Neither button moves
    // the current card, which stays at 1 of 3.
    QTest::mouseClick(child<QPushButton>(&w, "btnSelectAll"), Qt::LeftButton);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(m->data(m->index(r, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::mouseClick(child<QPushButton>(&w, "btnSelectDel"), Qt::LeftButton);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(m->data(m->index(r, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("1 di 3"));
}

void TestBRisQuery::abstractButtonChangesTheHeight()
{
    Books f;
    BRisQuery w(f.vars, f.found);
    w.model().open();
    w.show();
    // The window opens at its short height with the abstract hidden. The abstract button switches
    // between the two heights given to FormClientHeight and shows or hides the abstract box and
    // its label along with them.
    QCOMPARE(w.height(), FormClientHeight(5745, w.logicalDpiX()));
    QVERIFY(child<QPlainTextEdit>(&w, "txtAbstract")->isHidden());
    QTest::mouseClick(child<QPushButton>(&w, "cmdAbstract"), Qt::LeftButton);
    QCOMPARE(w.height(), FormClientHeight(7605, w.logicalDpiX()));
    QVERIFY(child<QPlainTextEdit>(&w, "txtAbstract")->isVisible());
    QVERIFY(child<QLabel>(&w, "lblAbstract")->isVisible());
    QTest::mouseClick(child<QPushButton>(&w, "cmdAbstract"), Qt::LeftButton);
    QCOMPARE(w.height(), FormClientHeight(5745, w.logicalDpiX()));
    QVERIFY(child<QLabel>(&w, "lblAbstract")->isHidden());
}

void TestBRisQuery::printPanelAndPrintButton()
{
    Books f;
    {
        // A window built without printing hooks and without opening its model keeps the print
        // button disabled.
        BRisQuery w(f.vars, f.found);
        QVERIFY(!child<QToolButton>(&w, "cmdPrint")->isEnabled());
    }
    int printed = 0;
    ResultsPrinting printing;
    // The hook runs synchronously inside the print click. It sees the one checked card, shows and
    // hides the progress panel and closes the window. So after the click the count is 1,
    // printRequested fired once, the panel is hidden and the window is not visible.
    printing.printResults = [&printed](BRisQuery &results) {
        ++printed;
        QCOMPARE(results.model().checkedCards().size(), 1);
        results.showFrame1(QStringLiteral("Elaborazione anteprima di stampa in corso..."));
        QVERIFY(results.Frame1()->isVisible());
        results.hideFrame1();
        results.close();
    };
    BRisQuery w(f.vars, f.found, printing);
    w.model().open();
    w.show();
    // setChecked counts from 1 here: position 2 is the second card (see the export test).
    w.model().list().setChecked(2, true);
    QSignalSpy requested(&w, &BRisQuery::printRequested);
    QTest::mouseClick(child<QToolButton>(&w, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(printed, 1);
    QCOMPARE(requested.size(), 1);
    QVERIFY(w.Frame1()->isHidden());
    QVERIFY(!w.isVisible());
}

// "Esporta..." shows only where an export is wired, and hands it the ids of
// the checked lines, in list order.
void TestBRisQuery::exportButtonHandsTheCheckedCards()
{
    Books f;
    {
        BRisQuery w(f.vars, f.found);
        w.show();
        // Without an exportResults hook, the export button stays hidden.
        QVERIFY(child<QPushButton>(&w, "cmdEsporta")->isHidden());
    }
    QVector<qint32> handed;
    ResultsPrinting printing;
    printing.exportResults = [&handed](BRisQuery &results) { handed = results.model().checkedIds(); };
    BRisQuery w(f.vars, f.found, printing);
    w.model().open();
    w.show();
    QPushButton *button = child<QPushButton>(&w, "cmdEsporta");
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Esporta…"));
    // Positions are 1-based and checked out of order: 3 then 1 mark ids[2] and ids[0]. checkedIds
    // hands them back in list order, as ids[0] then ids[2].
    w.model().list().setChecked(3, true);
    w.model().list().setChecked(1, true);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(handed, (QVector<qint32>{qint32(f.ids[0]), qint32(f.ids[2])}));
    // Clear of the card text beside it.
    QVERIFY(!button->geometry().intersects(child<QPlainTextEdit>(&w, "txtScheda")->geometry()));
}

// The second book gets three chapters, and Next puts the results window on it before the chapters
// button is clicked.
void TestBRisQuery::chaptersWindow()
{
    Books f;
    f.chapters(f.ids[1], 3);
    BRisQuery w(f.vars, f.found);
    w.model().open();
    w.show();
    QTest::mouseClick(child<QToolButton>(&w, "cmdNext"), Qt::LeftButton);
    bool seen = false;
    // Queued before the click, because cmdCapArt opens the chapters window modally and blocks
    // until it is closed.
    whenModalShown([&](QWidget *cap) {
        seen = true;
        QCOMPARE(cap->objectName(), QStringLiteral("BRisQueryCap"));
        QCOMPARE(cap->windowTitle(), QStringLiteral("Capitoli"));
        QCOMPARE(child<QLabel>(cap, "lblInfo")->text(), QStringLiteral("1 di 3"));
        QCheckBox *chk = child<QCheckBox>(cap, "chkScheda");
        QCOMPARE(chk->text(), QStringLiteral("scheda selezionata"));
        // Each chapter starts selected. Unchecking on chapter 2 leaves {true, false, true}, and
        // moving away and back shows each chapter's own mark.
        QVERIFY(chk->isChecked());
        QVERIFY(child<QPlainTextEdit>(cap, "txtCapArt")->toPlainText().contains(QStringLiteral("Capitolo 1")));
        QTest::mouseClick(child<QToolButton>(cap, "cmdNext"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(cap, "lblInfo")->text(), QStringLiteral("2 di 3"));
        chk->click();
        QCOMPARE(static_cast<BRisQueryCap *>(cap)->model().selected(), (QVector<bool>{true, false, true}));
        QTest::mouseClick(child<QToolButton>(cap, "cmdNext"), Qt::LeftButton);
        QVERIFY(chk->isChecked());
        QTest::mouseClick(child<QToolButton>(cap, "cmdPrev"), Qt::LeftButton);
        QVERIFY(!chk->isChecked());
        // The chapters window toggles between its own pair of heights with its abstract button.
        // Its print button is disabled because no printing hooks were passed.
        QCOMPARE(cap->height(), FormClientHeight(3870, cap->logicalDpiX()));
        QTest::mouseClick(child<QPushButton>(cap, "cmdAbstract"), Qt::LeftButton);
        QCOMPARE(cap->height(), FormClientHeight(5850, cap->logicalDpiX()));
        QCOMPARE(child<QPlainTextEdit>(cap, "txtAbstract")->toPlainText(), QStringLiteral("Riassunto 2"));
        QVERIFY(!child<QToolButton>(cap, "cmdPrint")->isEnabled());
    });
    QTest::mouseClick(child<QPushButton>(&w, "cmdCapArt"), Qt::LeftButton);
    QVERIFY(seen);
    // Back in the results window: the same card.
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("2 di 3"));
}

// The first book has no chapters. The chapters button only shows the scripted notice, and the
// window stays on card 1.
void TestBRisQuery::bookWithoutChaptersStaysInTheResults()
{
    Books f;
    BRisQuery w(f.vars, f.found);
    w.model().open();
    f.prompt.expectNotice(QStringLiteral("Questa scheda non contiene capitoli"), Titles::App, UserPrompt::Icon::None);
    QTest::mouseClick(child<QPushButton>(&w, "cmdCapArt"), Qt::LeftButton);
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(child<QLabel>(&w, "lblInfo")->text(), QStringLiteral("1 di 3"));
}

void TestBRisQuery::presenterShowsTheResultModally()
{
    Books f;
    // The recordset is moved to its last row, yet the presented window still opens on 1 of 3.
    f.found.ResultSet->MoveLast();
    // showResults runs the window modally, so the check is queued before the call and the flag is
    // tested after it returns.
    BRisQueryPresenter presenter(f.vars, nullptr);
    bool seen = false;
    whenModalShown([&](QWidget *w) {
        seen = true;
        QCOMPARE(w->objectName(), QStringLiteral("BRisQuery"));
        QCOMPARE(child<QLabel>(w, "lblInfo")->text(), QStringLiteral("1 di 3"));
        QVERIFY(child<QPlainTextEdit>(w, "txtAbstract")->isHidden());
        // Larger than drawn: the list shows many lines.
        QVERIFY(w->height() > FormClientHeight(5745, w->logicalDpiX()));
        // The window may open taller than designed, but it cannot be made shorter than its
        // designed height.
        QCOMPARE(w->minimumHeight(), FormClientHeight(5745, w->logicalDpiX()));
    });
    presenter.showResults(f.found);
    QVERIFY(seen);
}

// One row for each window: the results list, and the chapters window opened on a book with
// chapters.
void TestBRisQuery::growsFromItsDesignedSize_data()
{
    QTest::addColumn<bool>("chapters");
    QTest::newRow("BRisQuery") << false;
    QTest::newRow("BRisQueryCap") << true;
}

// At its designed size each window stands as drawn; larger, its text boxes and
// list grow and nothing gets smaller than drawn; it cannot shrink below the drawing.
void TestBRisQuery::growsFromItsDesignedSize()
{
    QFETCH(bool, chapters);
    Books f;
    // The first book gets chapters so that the chapters model can open on the current card.
    f.chapters(f.ids[0], 2);
    BRisQuery results(f.vars, f.found);
    results.model().open();
    // Built in both rows but opened only for the chapters row, which also closes it at the end.
    BRisQueryCapModel capModel(f.vars, f.found);
    std::unique_ptr<BRisQueryCap> cap;
    QWidget *w = &results;
    QStringList growing{"RisQueryListView", "txtScheda"};
    if (chapters) {
        QVERIFY(capModel.open());
        cap = std::make_unique<BRisQueryCap>(capModel, results);
        w = cap.get();
        growing = QStringList{"txtCapArt"};
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // After show, the window's minimum size equals the size it opened at.
    const QSize designed = w->size();
    QCOMPARE(w->minimumSize(), designed);
    if (!chapters)
        QCOMPARE(child(w, "RisQueryListView")->geometry(), QRect(8, 8, 481, 137));  // 120,120; 7215 x 2055 twips
    QHash<QString, QRect> drawn;
    // Records the drawn geometry of each named direct child, so the checks after growing and
    // shrinking can compare against it.
    for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!c->objectName().isEmpty())
            drawn.insert(c->objectName(), c->geometry());

    // Grown by 500 by 400, each growing box gains at least the full 500 in width and some height.
    w->resize(designed + QSize(500, 400));
    for (const QString &name : growing) {
        QVERIFY2(child(w, name)->width() >= drawn[name].width() + 500, qPrintable(name));
        QVERIFY2(child(w, name)->height() > drawn[name].height(), qPrintable(name));
    }
    // No named child gets smaller, and every visible one stays inside the window.
    for (auto it = drawn.constBegin(); it != drawn.constEnd(); ++it) {
        const QRect now = child(w, it.key())->geometry();
        QVERIFY2(now.width() >= it->width() && now.height() >= it->height(), qPrintable(it.key()));
        if (child(w, it.key())->isVisible())
            QVERIFY2(w->rect().contains(now), qPrintable(it.key()));
    }
    // The print button keeps its distance from the right edge, so it moves right by at least the
    // added width.
    QVERIFY(child(w, "cmdPrint")->x() >= drawn["cmdPrint"].x() + 500);

    // Asking for less than the designed size leaves the window at its designed size, and every
    // child returns exactly to its drawn rectangle.
    w->resize(designed - QSize(100, 100));
    QCOMPARE(w->size(), designed);
    for (auto it = drawn.constBegin(); it != drawn.constEnd(); ++it)
        QCOMPARE(child(w, it.key())->geometry(), *it);
    if (chapters)
        capModel.close();
}

// Each row gives the available area, the query dialog's buttons (empty when none) and the
// rectangle expected from ResultsWindowRect.
void TestBRisQuery::opensClearOfTheQueryButtons_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("buttons");
    QTest::addColumn<QRect>("expected");
    // A window of 497 x 356 at the least, with a caption bar of 20.
    QTest::newRow("no dialog under it: the whole area")
        << QRect(300, 60, 1000, 900) << QRect() << QRect(300, 80, 1000, 880);
    // Buttons at y 700: the window's frame runs from y 60, and its client area from y 80 down to y
    // 672, ending 28 above the buttons.
    QTest::newRow("buttons low: above them")
        << QRect(300, 60, 1000, 900) << QRect(700, 700, 160, 30) << QRect(300, 80, 1000, 592);
    // Buttons spanning y 150 to 180: the frame starts at 188, the client area at 208, and it runs
    // 752 down to the area's bottom at 960.
    QTest::newRow("buttons high: below them")
        << QRect(300, 60, 1000, 900) << QRect(700, 150, 160, 30) << QRect(300, 208, 1000, 752);
    // Buttons spanning y 340 to 370 leave 340 above and 330 below, both under the minimum 356, so
    // the window takes the whole area.
    QTest::newRow("no room either side: the whole area")
        << QRect(0, 0, 800, 700) << QRect(300, 340, 160, 30) << QRect(0, 20, 800, 680);
    // An area smaller than 497 by 356 still gets the minimum size, placed at the area's top left
    // under the caption bar.
    QTest::newRow("small screen: never below the minimum")
        << QRect(0, 0, 400, 300) << QRect() << QRect(0, 20, 497, 356);
}

void TestBRisQuery::opensClearOfTheQueryButtons()
{
    QFETCH(QRect, area);
    QFETCH(QRect, buttons);
    QFETCH(QRect, expected);
    // Arguments: the area, the minimum client size, the buttons to avoid and the caption bar
    // height of 20.
    const QRect placed = ResultsWindowRect(area, QSize(497, 356), buttons, 20);
    QCOMPARE(placed, expected);
    // Only a window that avoided the buttons, one shorter than the area less the caption, is
    // checked with its caption included for overlap with them.
    if (placed.height() < area.height() - 20)
        QVERIFY(!placed.adjusted(0, -20, 0, 0).intersects(buttons));
}

// "250000 di 250000" in the move row's label: whole, in a smaller font when
// the window's would not fit it; a short position keeps the window's font.
void TestBRisQuery::positionOfAMillionCardsShowsWhole()
{
    QWidget window;
    const MoveRow row = AddMoveRow(&window, {120, 480, 2280, 2640}, 2200, 2280);
    const QString longest = QStringLiteral("250000 di 250000");
    // The longest position must be shown in full and fit the label's width, with the font reduced
    // if needed.
    ShowPosition(row.lblInfo, longest);
    QCOMPARE(row.lblInfo->text(), longest);
    QVERIFY(QFontMetrics(row.lblInfo->font()).horizontalAdvance(longest) <= row.lblInfo->width());
    // A short position shown after the long one brings back the window's own font size, so the
    // reduced font does not linger.
    ShowPosition(row.lblInfo, QStringLiteral("1 di 3"));
    QCOMPARE(row.lblInfo->font().pointSizeF(), window.font().pointSizeF());
}

// QTEST_MAIN with widgets in use creates a QApplication, which the windows and simulated input
// need.
QTEST_MAIN(TestBRisQuery)
#include "tst_brisquery.moc"
