/*
 * Tests the Xprincipale main window over a temporary catalogue. It covers the caption and MDI
 * area, the ten toolbar positions and their enabled states under EnableMainCommands, and the
 * request signal each command button emits. It also covers the close guard and the order of
 * unloading before the connection closes, and how the tree pane and card windows are laid out in
 * the MDI area. Finally it checks the help window loaded from lorvane.hlp in the program folder.
 * Each case builds its own Shell, so no state passes between cases.
 */
#include "ScriptedPrompt.h"
#include "TempCatalogue.h"
#include "interaction/VarGlobal.h"
#include "shell/widgets/HelpWindow.h"
#include "shell/widgets/Xprincipale.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// A main window over a fresh catalogue, its program folder a temporary one.
struct Shell {
    // Members are built in declaration order: catalogue and prompt exist before VarGlobal takes
    // them, and the window is built last over g and destroyed first.
    TempCatalogue catalogue;
    ScriptedPrompt prompt;
    VarGlobal g{catalogue.db, prompt};
    // The program folder is the catalogue's temporary folder, which is where writeHelp puts
    // lorvane.hlp.
    Xprincipale window{g, catalogue.dir.path()};

    Shell()
    {
        // A fixed 1000 x 700 start, so the layout checks know the pane width of 250.
        window.resize(1000, 700);
        window.show();
    }
    QToolButton *button(int index) const
    {
        // index is the 1-based toolbar position. The cast gives null where the widget is not a
        // QToolButton.
        return qobject_cast<QToolButton *>(window.toolbar()->widgetForAction(window.toolbarAction(index)));
    }
    void writeHelp(const QByteArray &html)
    {
        QFile f(catalogue.dir.filePath(QStringLiteral("lorvane.hlp")));
        // QVERIFY in a void helper returns only from the helper, so the calling test goes on after
        // a failed open.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope, so the help is on disk before any test
        // clicks Help.
        f.write(html);
    }
};

// Gathers anchor names from the block's char format, the block format's AnchorName property and
// each fragment's char format, so a name is found wherever the HTML import stored it.
QStringList anchorsOf(const QTextDocument *doc)
{
    QStringList names;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        names << b.charFormat().anchorNames() << b.blockFormat().property(QTextFormat::AnchorName).toStringList();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            names << it.fragment().charFormat().anchorNames();
    }
    return names;
}

}  // namespace

class TestXprincipale : public QObject {
    Q_OBJECT
private slots:
    void captionAndArea();
    void toolbarPositions_data();
    void toolbarPositions();
    void enabledStatesFollowMainCommands();
    void commandButtonsAskTheirSubsystem_data();
    void commandButtonsAskTheirSubsystem();
    void closeGuardRefusesTheClose();
    void esciUnloadsAndClosesTheConnection();
    void treePaneTakesItsPlace();
    void cardWindowStandsRightOfThePane();
    void growingWindowTakesTheWorkingArea();
    void helpShowsItsContentsPage();
    void missingHelpFileIsReported();
    void shippedHelpLinksReachTheirTopics();
    void catalogueCommandsHaveTheirHelpTopics_data();
    void catalogueCommandsHaveTheirHelpTopics();
};

void TestXprincipale::captionAndArea()
{
    Shell s;
    QCOMPARE(s.window.windowTitle(), QStringLiteral("Lorvane"));
    QVERIFY(qobject_cast<QMdiArea *>(s.window.centralWidget()));
    QCOMPARE(s.window.toolbar()->objectName(), QStringLiteral("Toolbar1"));
    QVERIFY(!s.window.toolbar()->isMovable());
}

void TestXprincipale::toolbarPositions_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tooltip");  // empty: a separator
    QTest::newRow("1") << 1 << "Nuova classificazione";
    QTest::newRow("2") << 2 << "Elimina classificazione";
    QTest::newRow("3") << 3 << "Trova scheda";
    QTest::newRow("4") << 4 << "Ricerca nel catalogo";
    QTest::newRow("5") << 5 << "";
    QTest::newRow("6") << 6 << "Help";
    QTest::newRow("7") << 7 << "About";
    QTest::newRow("8") << 8 << "";
    QTest::newRow("9") << 9 << "";
    QTest::newRow("10") << 10 << "Esci";
}

void TestXprincipale::toolbarPositions()
{
    QFETCH(int, index);
    QFETCH(QString, tooltip);
    Shell s;
    const QList<QAction *> actions = s.window.toolbar()->actions();
    // Ten actions including the separators at 5, 8 and 9.
    QCOMPARE(actions.size(), 10);
    QAction *action = actions.at(index - 1);
    // toolbarAction(index) must agree with the toolbar's own order.
    QCOMPARE(action, s.window.toolbarAction(index));
    QCOMPARE(action->isSeparator(), tooltip.isEmpty());
    if (tooltip.isEmpty())
        return;
    QToolButton *button = s.button(index);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), tooltip);
    // The accessible name equals the tooltip, since the buttons show only icons.
    QCOMPARE(button->accessibleName(), tooltip);
    QVERIFY(!action->icon().isNull());
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

void TestXprincipale::enabledStatesFollowMainCommands()
{
    Shell s;
    // editorLocks are the buttons EnableMainCommands(false) turns off; Help and About, 6 and 7,
    // stay on.
    const QList<int> editorLocks{1, 2, 3, 4, 10};
    const QList<int> alwaysOn{6, 7};

    s.g.EnableMainCommands(false);
    for (int i : editorLocks)
        QVERIFY2(!s.button(i)->isEnabled(), qPrintable(QString::number(i)));
    for (int i : alwaysOn)
        QVERIFY2(s.button(i)->isEnabled(), qPrintable(QString::number(i)));

    s.g.EnableMainCommands(true);
    // QList's + joins both lists, so all seven buttons are checked.
    for (int i : editorLocks + alwaysOn)
        QVERIFY2(s.button(i)->isEnabled(), qPrintable(QString::number(i)));

    // One button alone, as the find-card dialog turns 3 and 4 off.
    s.g.commands().setButtonEnabled(3, false);
    QVERIFY(!s.button(3)->isEnabled());
    QVERIFY(s.button(4)->isEnabled());
}

void TestXprincipale::commandButtonsAskTheirSubsystem_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("1") << 1 << QByteArray(SIGNAL(newClassificationRequested()));
    QTest::newRow("2") << 2 << QByteArray(SIGNAL(deleteClassificationRequested()));
    QTest::newRow("3") << 3 << QByteArray(SIGNAL(findCardRequested()));
    QTest::newRow("4") << 4 << QByteArray(SIGNAL(searchRequested()));
}

void TestXprincipale::commandButtonsAskTheirSubsystem()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signal);
    Shell s;
    // The spy watches the one expected signal, while anyRequest counts all four, so exactly one
    // request fires per click.
    QSignalSpy asked(&s.window, signal.constData());
    int anyRequest = 0;
    for (auto sig : {&Xprincipale::newClassificationRequested, &Xprincipale::deleteClassificationRequested,
                     &Xprincipale::findCardRequested, &Xprincipale::searchRequested})
        connect(&s.window, sig, [&] { ++anyRequest; });

    QTest::mouseClick(s.button(index), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(anyRequest, 1);

    // A disabled button asks nothing.
    s.g.EnableMainCommands(false);
    // A click on a disabled button emits nothing, so both counts stay at 1.
    QTest::mouseClick(s.button(index), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(anyRequest, 1);
}

void TestXprincipale::closeGuardRefusesTheClose()
{
    Shell s;
    QSignalSpy unloading(&s.window, &Xprincipale::unloading);
    bool mayClose = false;
    int asked = 0;
    // The guard is asked on every close attempt; returning false refuses the close.
    s.window.setCloseGuard([&] {
        ++asked;
        return mayClose;
    });

    // A refused close returns false and leaves the window shown, the connection open and unloading
    // not emitted.
    QVERIFY(!s.window.close());
    QCOMPARE(asked, 1);
    QVERIFY(s.window.isVisible());
    QVERIFY(s.catalogue.db.isOpen());
    QCOMPARE(unloading.count(), 0);

    mayClose = true;
    QVERIFY(s.window.close());
    QCOMPARE(asked, 2);
    // An accepted close emits unloading once and closes the connection.
    QVERIFY(!s.catalogue.db.isOpen());
    QCOMPARE(unloading.count(), 1);
}

void TestXprincipale::esciUnloadsAndClosesTheConnection()
{
    Shell s;
    QSignalSpy unloading(&s.window, &Xprincipale::unloading);
    // The find-card dialog hangs on unloading: it must go while the connection is still open.
    bool openWhenUnloading = false;
    // Records the connection's state at the moment unloading is emitted, which proves the signal
    // comes before the close.
    connect(&s.window, &Xprincipale::unloading, [&] { openWhenUnloading = s.catalogue.db.isOpen(); });

    // Position 10 is Esci.
    QTest::mouseClick(s.button(10), Qt::LeftButton);

    QVERIFY(!s.window.isVisible());
    QCOMPARE(unloading.count(), 1);
    QVERIFY(openWhenUnloading);
    QVERIFY(!s.catalogue.db.isOpen());
}

void TestXprincipale::treePaneTakesItsPlace()
{
    Shell s;
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("Xtree"));
    s.window.setTreePane(pane);
    QWidget *area = s.window.mdiArea()->viewport();

    auto check = [&](const QSize &size) {
        s.window.resize(size);
        // Lets the resize and the pane's layout settle before measuring.
        QCoreApplication::processEvents();
        QCOMPARE(s.window.size(), size);
        QCOMPARE(pane->mapTo(area, QPoint(0, 0)), QPoint(0, 0));
        const int menu = s.window.menuWidget()->height();
        QVERIFY(menu > 0);
        // The pane is a quarter of the window's width, by integer division, and the window's
        // height less the menu bar and 55 pixels. For 1203 x 801 that is 300 wide.
        QCOMPARE(pane->size(), QSize(size.width() / 4, size.height() - menu - 55));
        QCOMPARE(s.window.treePaneWidth(), size.width() / 4);
    };
    check(QSize(1000, 700));
    // An odd width checks the rounding of the division.
    check(QSize(1203, 801));
    QCOMPARE(s.window.mdiArea()->subWindowList().first()->widget(), pane);

    // The pane is not closed on its own (Ctrl+F4 or the like).
    s.window.mdiArea()->subWindowList().first()->close();
    QVERIFY(pane->isVisible());
}

void TestXprincipale::cardWindowStandsRightOfThePane()
{
    Shell s;
    s.window.setTreePane(new QWidget);
    auto *editor = new QWidget;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->resize(584, 472);
    // QPointer watches the returned subwindow so that its deletion can be seen.
    QPointer<QMdiSubWindow> window = s.window.showCardWindow(editor);

    // The editor starts at 1000 / 4 = 250, right of the pane, and keeps its own size.
    QCOMPARE(editor->mapTo(s.window.mdiArea()->viewport(), QPoint(0, 0)), QPoint(250, 0));
    QCOMPARE(editor->size(), QSize(584, 472));
    QCOMPARE(s.window.mdiArea()->subWindowList().size(), 2);

    // A narrower main window narrows the pane; the editor keeps to its edge.
    s.window.resize(800, 700);
    // 800 / 4 = 200, the new pane width.
    QCOMPARE(editor->mapTo(s.window.mdiArea()->viewport(), QPoint(0, 0)), QPoint(200, 0));

    // The editor's own Exit takes its frame away too.
    editor->close();
    // Deletion is deferred, so the check waits in the event loop.
    QTRY_VERIFY(window.isNull());
    QCOMPARE(s.window.mdiArea()->subWindowList().size(), 1);
}

// A card editor (a window whose size policy asks for room) takes the working
// area right of the pane and follows the main window, never below its least size.
void TestXprincipale::growingWindowTakesTheWorkingArea()
{
    Shell s;
    s.window.setTreePane(new QWidget);
    auto *editor = new QWidget;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    editor->setMinimumSize(584, 472);
    editor->resize(584, 472);
    s.window.showCardWindow(editor);
    QWidget *viewport = s.window.mdiArea()->viewport();
    QCOMPARE(editor->mapTo(viewport, QPoint(0, 0)), QPoint(250, 0));
    // An Expanding editor fills the viewport less the 250-pixel pane, at full height.
    QCOMPARE(editor->size(), QSize(viewport->width() - 250, viewport->height()));

    // Maximised on a large screen: all of the working area.
    s.window.resize(1600, 1000);
    // 1600 / 4 = 400 for the pane.
    QCOMPARE(editor->mapTo(viewport, QPoint(0, 0)), QPoint(400, 0));
    QCOMPARE(editor->size(), QSize(viewport->width() - 400, viewport->height()));

    // A main window too small for the drawing keeps the editor at its least size.
    s.window.resize(640, 480);
    // At 640 wide the pane takes 160, leaving less than 584 x 472, so the minimum size holds.
    QCOMPARE(editor->size(), QSize(584, 472));
    editor->close();
}

void TestXprincipale::helpShowsItsContentsPage()
{
    Shell s;
    QByteArray html
        = "<html><head><meta charset=\"utf-8\"></head><body><h1>Sommario della guida</h1>"
          "<p><a href=\"#fine\">Ultimo argomento</a></p>";
    // 200 paragraphs make the page taller than the browser, so scrolling has an effect.
    for (int i = 0; i < 200; ++i)
        html += "<p>Riga di prova della guida, perché sia più lunga della finestra.</p>";
    // The anchor "fine" sits at the end of the page, as the target of the scroll below.
    html += "<h2><a name=\"fine\"></a>Ultimo argomento</h2></body></html>";
    s.writeHelp(html);

    QTest::mouseClick(s.button(6), Qt::LeftButton);
    HelpWindow *help = s.window.helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QTextBrowser *browser = help->browser();
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("Sommario della guida")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("perché sia più lunga")));

    browser->scrollToAnchor(QStringLiteral("fine"));
    // A positive scroll value shows that the browser moved down.
    QVERIFY(browser->verticalScrollBar()->value() > 0);
    // Help again: back at the contents page, in the same window.
    QTest::mouseClick(s.button(6), Qt::LeftButton);
    QCOMPARE(s.window.helpWindow(), help);
    // The second Help reuses the same window and returns to the top of the page.
    QCOMPARE(browser->verticalScrollBar()->value(), 0);

    // The help window goes with the main window.
    QVERIFY(s.window.close());
    QVERIFY(!help->isVisible());
}

void TestXprincipale::missingHelpFileIsReported()
{
    Shell s;
    // ScriptedPrompt expects this exact notice, with the path in native separators, because no
    // lorvane.hlp was written.
    s.prompt.expectNotice(QStringLiteral("Impossibile trovare il file della guida \"%1\".")
                              .arg(QDir::toNativeSeparators(s.catalogue.dir.filePath(QStringLiteral("lorvane.hlp")))),
                          Titles::App, UserPrompt::Icon::Exclamation);
    QTest::mouseClick(s.button(6), Qt::LeftButton);
    QVERIFY(s.prompt.scriptDone());
    // Either there is no help window or it stays hidden.
    QVERIFY(!s.window.helpWindow() || !s.window.helpWindow()->isVisible());
}

void TestXprincipale::shippedHelpLinksReachTheirTopics()
{
    // QFINDTESTDATA resolves the path against the test's location and gives an empty string when
    // the file is not found.
    const QString shipped = QFINDTESTDATA("../../../resources/lorvane.hlp");
    QVERIFY(!shipped.isEmpty());
    HelpWindow help;
    QVERIFY(help.showContents(shipped));
    const QTextDocument *doc = help.browser()->document();
    QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Sommario")));

    QStringList links;
    // Collects the href of every linked fragment in the shipped help.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (!it.fragment().charFormat().anchorHref().isEmpty())
                links << it.fragment().charFormat().anchorHref();
    links.removeDuplicates();
    // At least six distinct links, so the check below does not pass on an almost empty page.
    QVERIFY(links.size() >= 6);
    const QStringList anchors = anchorsOf(doc);
    for (const QString &link : links) {
        QVERIFY2(link.startsWith(QLatin1Char('#')), qPrintable(link));
        // Each link is internal, as "#name", and mid(1) drops the '#' to find a matching anchor.
        QVERIFY2(anchors.contains(link.mid(1)), qPrintable(link));
    }
}

void TestXprincipale::catalogueCommandsHaveTheirHelpTopics_data()
{
    QTest::addColumn<QString>("command");
    // Object names of the catalogue menu's actions, each found by findChild below.
    for (const char *command : {"mapricondiviso", "mcopiaserver", "mcopiafile", "mbackup", "mripristina"})
        QTest::newRow(command) << command;
}

// The contents page lists the command by its menu text, and the link leads
// to a topic headed by that text: renaming one without the other is caught.
void TestXprincipale::catalogueCommandsHaveTheirHelpTopics()
{
    QFETCH(QString, command);
    Shell s;
    QAction *action = s.window.findChild<QAction *>(command);
    QVERIFY(action);
    // '&' mnemonic markers are removed so the text compares with the help's link text.
    const QString text = QString(action->text()).remove(QLatin1Char('&'));
    HelpWindow help;
    QVERIFY(help.showContents(QFINDTESTDATA("../../../resources/lorvane.hlp")));
    const QTextDocument *doc = help.browser()->document();

    QString target;
    QString heading;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The first fragment whose text equals the menu text and links to an internal anchor
            // sets the target.
            if (target.isEmpty() && it.fragment().text() == text && format.anchorHref().startsWith(QLatin1Char('#')))
                target = format.anchorHref().mid(1);
            // After that, any block holding an anchor named target gives its text as the heading;
            // the last such block wins.
            if (!target.isEmpty() && format.anchorNames().contains(target))
                heading = b.text();
        }
    }
    QVERIFY2(!target.isEmpty(), qPrintable(QStringLiteral("no link named \"%1\" in the help").arg(text)));
    QCOMPARE(heading, text);
}

QTEST_MAIN(TestXprincipale)
#include "tst_Xprincipale.moc"
