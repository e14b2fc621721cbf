#pragma once

#include "shell/widgets/HelpWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class VarGlobal;

// The main window: the MDI frame with Toolbar1, the tree pane on the left and
// one working window (card editor, search window) beside it.
class Xprincipale : public QMainWindow {
    Q_OBJECT
public:
    Xprincipale(VarGlobal &g, const QString &programFolder, QWidget *parent = nullptr);
    ~Xprincipale() override;

    // The classification tree pane: first child of the working area, frameless,
    // at the top left, resized with the window (quarter width, height less the toolbar band).
    void setTreePane(QWidget *pane);
    QWidget *treePane() const { return m_treePane; }
    int treePaneWidth() const;

    // Shows a frameless working window (card editor, search window) right of the tree pane,
    // at the top; it follows the pane's edge when the main window is resized, and goes
    // when the widget closes.
    QMdiSubWindow *showCardWindow(QWidget *w);

    // Asked before the window unloads: false refuses the close (a card editor
    // holding a card that cannot be left yet).
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    QMdiArea *mdiArea() const { return m_mdi; }
    QToolBar *toolbar() const { return Toolbar1; }
    // Position 1 to 10 of Toolbar1 (separators included).
    QAction *toolbarAction(int index) const;
    HelpWindow *helpWindow() const { return m_help; }

    // The menu "Catalogo": new, open, open shared, backup, restore, the last
    // catalogues opened, exit. A shared catalogue has no backup or restore here:
    // its server's own tools keep it.
    QMenu *catalogueMenu() const { return m_catalogueMenu; }
    void setRecentCatalogues(const QStringList &paths);

public slots:
    void showHelp();
    void showAbout();

signals:
    // Toolbar buttons 1 to 4: the tree and the search subsystems answer them.
    void newClassificationRequested();
    void deleteClassificationRequested();
    void findCardRequested();
    void searchRequested();
    // The menu "Catalogo".
    void newCatalogueRequested();
    void openCatalogueRequested();
    void openSharedCatalogueRequested();
    void recentCatalogueRequested(const QString &path);
    void backupRequested();
    void restoreRequested();
    // "Copia il catalogo su un server…" (a file catalogue only), "Copia il catalogo in un file…".
    void copyToServerRequested();
    void copyToFileRequested();
    // The window is unloading and the connection closes right after: the
    // find-card dialog, when open, unloads itself here.
    void unloading();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildMenu();
    void runCommand(int index);
    void placeTreePane();

    VarGlobal &m_g;
    QString m_helpFile;
    QMdiArea *m_mdi;
    QToolBar *Toolbar1;
    QMenu *m_catalogueMenu = nullptr;
    QAction *m_recentEnd = nullptr;
    QList<QAction *> m_recentActions;
    std::function<void()> m_followExit;
    QList<QAction *> m_positions;
    QPointer<QWidget> m_treePane;
    QPointer<QMdiSubWindow> m_treeWindow;
    QList<QPointer<QMdiSubWindow>> m_workWindows;
    QPointer<HelpWindow> m_help;
    std::function<bool()> m_closeGuard;
    bool m_unloading = false;
};
