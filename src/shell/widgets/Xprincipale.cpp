#include "shell/widgets/Xprincipale.h"

#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "shell/MainToolbar.h"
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
#include <QScreen>
#include <QToolBar>

namespace {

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
    setWindowTitle(QStringLiteral("Lorvane"));

    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    m_mdi->viewport()->installEventFilter(this);
    // A screen smaller than a working window's drawing still reaches all of it.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    buildToolbar();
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
    Toolbar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    MainCommands &commands = m_g.commands();
    for (const MainToolbarPosition &position : MainToolbarPositions()) {
        QAction *action = nullptr;
        if (position.isSeparator()) {
            action = Toolbar1->addSeparator();
        } else {
            action = Toolbar1->addAction(QIcon(position.picture), position.tooltip);
            action->setToolTip(position.tooltip);
            action->setShortcut(shortcutOf(position.index));
            action->setEnabled(commands.buttonEnabled(position.index));
            Toolbar1->widgetForAction(action)->setAccessibleName(position.tooltip);
            const int index = position.index;
            connect(action, &QAction::triggered, this, [this, index] { runCommand(index); });
        }
        action->setObjectName(QStringLiteral("Toolbar1_%1").arg(position.index));
        m_positions << action;
    }
    connect(&commands, &MainCommands::buttonEnabledChanged, this, [this](int index, bool enabled) {
        QAction *action = toolbarAction(index);
        if (action && !action->isSeparator())
            action->setEnabled(enabled);
    });
}

QAction *Xprincipale::toolbarAction(int index) const
{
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
        close();
        break;
    default:
        break;
    }
}

void Xprincipale::showHelp()
{
    if (!m_help) {
        m_help = new HelpWindow(this);
        // Over the middle of the main window, leaving the toolbar in sight.
        const QRect frame = geometry();
        m_help->move(frame.center() - m_help->rect().center() + QPoint(0, Toolbar1->height()));
    }
    if (!m_help->showContents(m_helpFile)) {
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
    box.exec();
}

void Xprincipale::setTreePane(QWidget *pane)
{
    m_treePane = pane;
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
    return TreePaneRect(size(), m_mdi->viewport()->height(), logicalDpiX()).width();
}

namespace {

// A working window whose size policy asks for room takes the working area; the others keep their size.
bool growsWithTheScreen(const QMdiSubWindow *window)
{
    return window->widget() && (window->widget()->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
}

}  // namespace

QMdiSubWindow *Xprincipale::showCardWindow(QWidget *w)
{
    // A window drawn at a fixed size keeps it; the frame has no border to add.
    const QSize size = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    QMdiSubWindow *window = m_mdi->addSubWindow(w, Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setSystemMenu(nullptr);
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
    const QRect pane = TreePaneRect(size(), m_mdi->viewport()->height(), logicalDpiX());
    if (m_treeWindow)
        m_treeWindow->setGeometry(pane);
    // Working windows keep standing against the pane's right edge.
    m_workWindows.removeAll(nullptr);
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
    if (watched == m_treeWindow && event->type() == QEvent::Close && !m_unloading) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::HideToParent && watched->isWidgetType() && watched != m_treePane) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(static_cast<QWidget *>(watched)->parentWidget()))
            QMetaObject::invokeMethod(window, &QMdiSubWindow::close, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void Xprincipale::closeEvent(QCloseEvent *event)
{
    if (!m_unloading && m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    m_unloading = true;
    emit unloading();
    if (m_help)
        m_help->close();
    m_g.connection().close();
    event->accept();
}
