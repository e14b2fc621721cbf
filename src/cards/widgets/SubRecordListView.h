#pragma once

#include "cards/SubRecordListModel.h"

#include <QWidget>

class QAbstractItemView;
class QAction;
class QListView;
class QMenu;
class QStackedWidget;
class QToolBar;
class QTreeView;

// The sub-record list of a card (listcapitoli, listarticoli) with its small
// toolbar Toolbar2 (four views, two sort orders) and its context menu; it opens
// the sub-record dialog modally when a command asks for it.
class SubRecordListView : public QWidget, public SubRecordDialogHost {
    Q_OBJECT
public:
    enum class ViewMode { SmallIcons, LargeIcons, List, Report };

    SubRecordListView(SubRecordListModel &model, QWidget *parent = nullptr);

    SubRecordListModel &model() const { return m_model; }
    QToolBar *Toolbar2() const { return m_toolbar; }
    // The button at position 1 to 8 (separators at 5 and 6).
    QAction *toolbarAction(int position) const;
    ViewMode viewMode() const { return m_mode; }
    void setViewMode(ViewMode mode);
    // The view showing the items now: the icon and list views, or the report.
    QAbstractItemView *currentView() const;
    // The context menu as it opens now, for the keyboard and the tests.
    QMenu *contextMenu() const { return m_menu; }
    void openContextMenu(const QPoint &globalPos);

    void runDialog(SubRecordDialogModel &dialog) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectRow(int row);
    void refreshCommands();

    SubRecordListModel &m_model;
    class SubRecordPictureModel *m_pictures;
    QListView *m_list;
    QTreeView *m_report;
    QStackedWidget *m_views;
    QToolBar *m_toolbar;
    QMenu *m_menu;
    QAction *m_insert;
    QAction *m_delete;
    ViewMode m_mode = ViewMode::LargeIcons;
    bool m_syncing = false;
};
