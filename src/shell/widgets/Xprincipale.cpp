/*
 * The main window: a fixed toolbar and a Catalogo menu driven by the enabled states in
 * MainCommands, an MDI area holding a tree pane on the left and working windows set against its
 * right edge, and the help and about windows. Commands handled elsewhere leave as signals; Esci
 * closes the window, and closeEvent asks the close guard, emits unloading and closes the
 * connection. Resizes of the window or of the MDI viewport re-run placeTreePane to lay the panes
 * out again.
 */
#include "shell/widgets/Xprincipale.h"

#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "shell/MainToolbar.h"
#include "shell/ServerConnection.h"
#include "shell/ShellLayout.h"
#include "shell/Startup.h"
#include "shell/widgets/About.h"
#include "shell/widgets/HelpWindow.h"
#include "store/CatalogueConnection.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

namespace {

// Keys for the toolbar commands; any other index gets an empty sequence, meaning no shortcut.
QKeySequence shortcutOf(int index)
{
    switch (index) {
    case MainCommands::NuovaClassificazione:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case MainCommands::EliminaClassificazione:
        return QKeySequence(Qt::CTRL | Qt::Key_Delete);
    case MainCommands::TrovaScheda:
        return QKeySequence(Qt::CTRL | Qt::Key_T);
    case MainCommands::RicercaCatalogo:
        return QKeySequence(Qt::CTRL | Qt::Key_R);
    case MainCommands::Help:
        return QKeySequence(Qt::Key_F1);
    case MainCommands::About:
        return QKeySequence(Qt::SHIFT | Qt::Key_F1);
    case MainCommands::Esci:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    default:
        return QKeySequence();
    }
}

}  // namespace

Xprincipale::Xprincipale(VarGlobal &g, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent),
      m_g(g),
      m_helpFile(HelpFilePath(programFolder)),
      m_mdi(new QMdiArea(this)),
      Toolbar1(new QToolBar(this))
{
    setObjectName(QStringLiteral("Xprincipale"));
    // Two catalogues of the same name (a test copy, last year's archive) differ by their folder;
    // a shared one is named by its server's place, which is no file path.
    const QString place = g.connection().isShared() ? g.connection().path() : QDir::toNativeSeparators(g.DatabasePath);
    // With a file "C:\Cataloghi\a.mdb" the title is "Lorvane - C:\Cataloghi\a.mdb"; an empty place
    // leaves just "Lorvane".
    setWindowTitle(place.isEmpty() ? QStringLiteral("Lorvane") : QStringLiteral("Lorvane - %1").arg(place));

    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    // Filtered so a resize of the viewport, not only of the window, re-lays the panes.
    m_mdi->viewport()->installEventFilter(this);
    // A screen smaller than a working window's drawing still reaches all of it.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    buildToolbar();
    buildMenu();
    m_g.SearchWindowOpen = false;
    // Where no window manager maximises the window, it still covers the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

Xprincipale::~Xprincipale()
{
    // Child windows destroyed below (an open card editor) restore the shared
    // commands as they go; by then this is no longer a main window to update.
    disconnect(&m_g.commands(), nullptr, this, nullptr);
}

void Xprincipale::buildToolbar()
{
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setWindowTitle(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // With its toggle action disabled and no context menu on the window, the toolbar cannot be
    // hidden by the user.
    Toolbar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    MainCommands &commands = m_g.commands();
    // Each position, separators too, goes into m_positions in order, which is what toolbarAction
    // relies on.
    for (const MainToolbarPosition &position : MainToolbarPositions()) {
        QAction *action = nullptr;
        if (position.isSeparator()) {
            action = Toolbar1->addSeparator();
        } else {
            action = Toolbar1->addAction(QIcon(position.picture), position.tooltip);
            action->setToolTip(position.tooltip);
            action->setShortcut(shortcutOf(position.index));
            // Starts at the command's current state; later changes arrive through
            // buttonEnabledChanged below.
            action->setEnabled(commands.buttonEnabled(position.index));
            Toolbar1->widgetForAction(action)->setAccessibleName(position.tooltip);
            const int index = position.index;
            // The index is copied into the lambda so each action runs its own command.
            connect(action, &QAction::triggered, this, [this, index] { runCommand(index); });
        }
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(position.index));
        m_positions << action;
    }
    connect(&commands, &MainCommands::buttonEnabledChanged, this, [this](int index, bool enabled) {
        QAction *action = toolbarAction(index);
        // Indexes outside the toolbar and separators are ignored.
        if (action && !action->isSeparator())
            action->setEnabled(enabled);
    });
}

void Xprincipale::buildMenu()
{
    m_catalogueMenu = menuBar()->addMenu(QStringLiteral("&Catalogo"));
    m_catalogueMenu->setObjectName(QStringLiteral("mcatalogo"));
    QAction *create = m_catalogueMenu->addAction(QStringLiteral("&Nuovo catalogo…"));
    create->setObjectName(QStringLiteral("mnuovocatalogo"));
    connect(create, &QAction::triggered, this, &Xprincipale::newCatalogueRequested);
    QAction *open = m_catalogueMenu->addAction(QStringLiteral("&Apri catalogo…"));
    open->setObjectName(QStringLiteral("mapricatalogo"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &Xprincipale::openCatalogueRequested);
    QAction *openShared = m_catalogueMenu->addAction(QStringLiteral("Apri catalogo &condiviso…"));
    openShared->setObjectName(QStringLiteral("mapricondiviso"));
    connect(openShared, &QAction::triggered, this, &Xprincipale::openSharedCatalogueRequested);
    m_catalogueMenu->addSeparator();
    QAction *backup = m_catalogueMenu->addAction(QStringLiteral("&Backup del catalogo"));
    backup->setObjectName(QStringLiteral("mbackup"));
    connect(backup, &QAction::triggered, this, &Xprincipale::backupRequested);
    QAction *restore = m_catalogueMenu->addAction(QStringLiteral("&Ripristina da backup…"));
    restore->setObjectName(QStringLiteral("mripristina"));
    connect(restore, &QAction::triggered, this, &Xprincipale::restoreRequested);
    QAction *copyToServer = m_catalogueMenu->addAction(QStringLiteral("Copia il catalogo su un &server…"));
    copyToServer->setObjectName(QStringLiteral("mcopiaserver"));
    connect(copyToServer, &QAction::triggered, this, &Xprincipale::copyToServerRequested);
    QAction *copyToFile = m_catalogueMenu->addAction(QStringLiteral("Copia il catalogo in un &file…"));
    copyToFile->setObjectName(QStringLiteral("mcopiafile"));
    connect(copyToFile, &QAction::triggered, this, &Xprincipale::copyToFileRequested);
    m_catalogueMenu->addSeparator();
    // Recent catalogues are inserted before this separator, which shows only when there is at
    // least one.
    m_recentEnd = m_catalogueMenu->addSeparator();
    // The toolbar's own command, with its picture and shortcut.
    m_catalogueMenu->addAction(toolbarAction(MainCommands::Esci));
    // m_followExit is still empty here, so this first call only builds the empty recent list.
    setRecentCatalogues({});
    // Another catalogue replaces every window, and a card editor holds its card
    // in a transaction a copy must not see: like Exit, not while one is open.
    auto follow = [this, create, open, openShared, backup, restore, copyToServer, copyToFile] {
        const bool enabled = m_g.commands().buttonEnabled(MainCommands::Esci);
        for (QAction *command : {create, open, openShared, copyToFile})
            command->setEnabled(enabled);
        // Backup, restore and copy to a server need a catalogue in its own file: on a shared
        // catalogue they stay disabled even when Exit is allowed.
        const bool ownFile = !m_g.connection().isShared();
        for (QAction *command : {backup, restore, copyToServer})
            command->setEnabled(enabled && ownFile);
        for (QAction *recent : std::as_const(m_recentActions))
            recent->setEnabled(enabled);
    };
    // Kept so setRecentCatalogues can apply the same state to the actions it creates.
    m_followExit = follow;
    connect(&m_g.commands(), &MainCommands::buttonEnabledChanged, this, [follow](int index, bool) {
        if (index == MainCommands::Esci)
            follow();
    });
}

void Xprincipale::setRecentCatalogues(const QStringList &paths)
{
    // The old actions are deleted, which also takes them out of the menu.
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    for (int i = 0; i < paths.size(); ++i) {
        // The number is the access key; an ampersand in a folder name stays a letter.
        const bool shared = IsServerConnection(paths.at(i));
        QString name = shared ? ServerConnectionLabel(paths.at(i)) : QDir::toNativeSeparators(paths.at(i));
        // For "D:\A&B\cat.mdb" first in the list the label is "&1 D:\A&&B\cat.mdb": 1 is the
        // access key and the doubled ampersand shows as one.
        const QString label
            = QStringLiteral("&%1 %2").arg(i + 1).arg(name.replace(QLatin1Char('&'), QStringLiteral("&&")));
        auto *action = new QAction(label, m_catalogueMenu);
        action->setObjectName(QStringLiteral("mrecente%1").arg(i + 1));
        action->setToolTip(shared ? QStringLiteral("Catalogo condiviso: %1").arg(paths.at(i)) : paths.at(i));
        const QString path = paths.at(i);
        // The path is copied, so the action still emits it after the list passed in is gone.
        connect(action, &QAction::triggered, this, [this, path] { emit recentCatalogueRequested(path); });
        m_catalogueMenu->insertAction(m_recentEnd, action);
        m_recentActions << action;
    }
    m_recentEnd->setVisible(!paths.isEmpty());
    // New recent items take the current Exit state at once.
    if (m_followExit)
        m_followExit();
}

QAction *Xprincipale::toolbarAction(int index) const
{
    // Indexes are 1-based and map to m_positions by place, which holds only while the positions
    // come in index order from 1; anything outside gives null.
    return index >= 1 && index <= m_positions.size() ? m_positions.at(index - 1) : nullptr;
}

void Xprincipale::runCommand(int index)
{
    switch (index) {
    case MainCommands::NuovaClassificazione:
        emit newClassificationRequested();
        break;
    case MainCommands::EliminaClassificazione:
        emit deleteClassificationRequested();
        break;
    case MainCommands::TrovaScheda:
        emit findCardRequested();
        break;
    case MainCommands::RicercaCatalogo:
        emit searchRequested();
        break;
    case MainCommands::Help:
        showHelp();
        break;
    case MainCommands::About:
        showAbout();
        break;
    case MainCommands::Esci:
        // Closing goes through closeEvent, so the close guard is asked as for the window's close
        // box.
        close();
        break;
    default:
        break;
    }
}

void Xprincipale::showHelp()
{
    if (!m_help) {
        // Created on first use and kept; parented to this window but shown as a window of its own.
        m_help = new HelpWindow(this);
        // Over the middle of the main window, leaving the toolbar in sight.
        const QRect frame = geometry();
        // geometry() is in screen coordinates for a top-level window, so this puts the help's
        // centre on the main window's, lowered by the toolbar's height.
        m_help->move(frame.center() - m_help->rect().center() + QPoint(0, Toolbar1->height()));
    }
    if (!m_help->showContents(m_helpFile)) {
        // A missing or unreadable file gives a notice, and the help window is not shown or raised.
        m_g.prompt().notice(
            QStringLiteral("Impossibile trovare il file della guida \"%1\".").arg(QDir::toNativeSeparators(m_helpFile)),
            Titles::App, UserPrompt::Icon::Exclamation);
        return;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void Xprincipale::showAbout()
{
    About box(this);
    const CatalogueConnection &connection = m_g.connection();
    // Only a shared catalogue adds its place and transport security to the box.
    if (connection.isShared())
        box.showSharedCatalogue(connection.path(), connection.transportSecurity());
    box.exec();
}

void Xprincipale::setTreePane(QWidget *pane)
{
    m_treePane = pane;
    // Frameless and without a system menu, the pane has no title bar or menu to move or close it.
    m_treeWindow = m_mdi->addSubWindow(pane, Qt::FramelessWindowHint);
    m_treeWindow->setObjectName(QStringLiteral("XtreeWindow"));
    m_treeWindow->setSystemMenu(nullptr);
    // The pane stays for the whole session: only the main window's unload takes it away.
    m_treeWindow->installEventFilter(this);
    placeTreePane();
    m_treeWindow->show();
}

int Xprincipale::treePaneWidth() const
{
    // The pane's width for the current window size and DPI; working windows start at this x.
    return TreePaneRect(size(), m_mdi->viewport()->height(), logicalDpiX()).width();
}

namespace {

// A working window whose size policy asks for room takes the working area; the others keep their size.
bool growsWithTheScreen(const QMdiSubWindow *window)
{
    // ExpandFlag is set for Expanding and MinimumExpanding, not for Preferred, Fixed or Ignored; a
    // subwindow with no widget never grows.
    return window->widget() && (window->widget()->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
}

}  // namespace

QMdiSubWindow *Xprincipale::showCardWindow(QWidget *w)
{
    // A window drawn at a fixed size keeps it; the frame has no border to add.
    const QSize size = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    // WA_Resized is set once a size was given explicitly, as by resize(); otherwise the widget's
    // size hint is used.
    QMdiSubWindow *window = m_mdi->addSubWindow(w, Qt::FramelessWindowHint);
    // Deleted when closed, which is why placeTreePane drops null entries from m_workWindows.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setSystemMenu(nullptr);
    // Growing windows take the area GrowingWorkWindowRect gives beside the pane; the others keep
    // their size with the top-left at the pane's right edge, y 0.
    if (growsWithTheScreen(window))
        window->setGeometry(
            GrowingWorkWindowRect(treePaneWidth(), m_mdi->viewport()->size(), window->minimumSizeHint()));
    else
        window->setGeometry(QRect(QPoint(treePaneWidth(), 0), size));
    // The frame has no close box: the window goes when its widget closes (the editor's Exit).
    w->installEventFilter(this);
    m_workWindows << window;
    window->show();
    return window;
}

void Xprincipale::placeTreePane()
{
    // The menu "Catalogo" is ours, not part of the window's classic layout: the pane keeps its place below it.
    QSize window = size();
    // The menu bar's height is taken off only while it is shown.
    if (menuWidget() && menuWidget()->isVisible())
        window.rheight() -= menuWidget()->height();
    const QRect pane = TreePaneRect(window, m_mdi->viewport()->height(), logicalDpiX());
    if (m_treeWindow)
        m_treeWindow->setGeometry(pane);
    // Working windows keep standing against the pane's right edge.
    m_workWindows.removeAll(nullptr);
    // Entries left null by windows already gone were dropped just before this loop; a fixed-size
    // window only moves in x, keeping its height and vertical place.
    for (QMdiSubWindow *window : std::as_const(m_workWindows)) {
        if (growsWithTheScreen(window))
            window->setGeometry(
                GrowingWorkWindowRect(pane.width(), m_mdi->viewport()->size(), window->minimumSizeHint()));
        else
            window->move(pane.width(), window->y());
    }
}

void Xprincipale::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeTreePane();
}

bool Xprincipale::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize)
        placeTreePane();
    // The tree pane's close is refused for the whole session; once closeEvent has set m_unloading
    // it may close.
    if (watched == m_treeWindow && event->type() == QEvent::Close && !m_unloading) {
        event->ignore();
        return true;
    }
    // A watched working widget that hides, as when its own Exit closes it, takes its frame with
    // it; the close is queued so the frame, deleted on close, does not go while the widget's hide
    // event is still running. The viewport and the tree window have no subwindow as parent, so
    // nothing happens for them.
    if (event->type() == QEvent::HideToParent && watched->isWidgetType() && watched != m_treePane) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(static_cast<QWidget *>(watched)->parentWidget()))
            QMetaObject::invokeMethod(window, &QMdiSubWindow::close, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void Xprincipale::closeEvent(QCloseEvent *event)
{
    // With m_unloading set, a second close during or after unloading passes without asking the
    // guard again.
    if (!m_unloading && m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    // Set before unloading is emitted, so the tree pane's close, refused until now, goes through.
    m_unloading = true;
    emit unloading();
    if (m_help)
        m_help->close();
    // The connection is closed only after unloading's receivers have run and the help window has
    // closed.
    m_g.connection().close();
    event->accept();
}
