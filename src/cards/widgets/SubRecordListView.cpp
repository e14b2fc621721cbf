#include "cards/widgets/SubRecordListView.h"

#include "cards/SubRecordDialogModel.h"
#include "cards/widgets/SubRecordDialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The pictures of the two picture lists, drawn here: a sheet with its text
// lines, in a colour of its own for each number.
QPixmap sheet(int number, int size)
{
    static const QColor colours[]
        = {QColor(0xD9, 0x7B, 0x29), QColor(0x3A, 0x8F, 0x3A), QColor(0x2F, 0x6D, 0xB5), QColor(0x9C, 0x4F, 0xA8)};
    const QColor colour = colours[number % 4];
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = size / 8.0;
    const QRectF page(m, m / 2, size - 2 * m, size - m);
    const qreal fold = page.width() / 3;
    QPolygonF outline;
    outline << page.topLeft() << QPointF(page.right() - fold, page.top()) << QPointF(page.right(), page.top() + fold)
            << page.bottomRight() << page.bottomLeft();
    p.setPen(QPen(colour.darker(150), qMax(1.0, size / 24.0)));
    p.setBrush(Qt::white);
    p.drawPolygon(outline);
    p.setBrush(colour.lighter(140));
    p.drawPolygon(QPolygonF() << QPointF(page.right() - fold, page.top())
                              << QPointF(page.right() - fold, page.top() + fold)
                              << QPointF(page.right(), page.top() + fold));
    p.setPen(QPen(colour, qMax(1.0, size / 16.0)));
    for (qreal y = page.top() + fold + m / 2; y < page.bottom() - m / 2; y += size / 6.0)
        p.drawLine(QPointF(page.left() + m / 2, y), QPointF(page.right() - m / 2, y));
    return pixmap;
}

}  // namespace

// The list's items with the picture of the view shown: large in the icon
// view, small in the others.
class SubRecordPictureModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    bool large = true;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DecorationRole)
            return QIdentityProxyModel::data(index, role);
        const int number = QIdentityProxyModel::data(
                               index, large ? SubRecordListModel::LargeIconRole : SubRecordListModel::SmallIconRole)
                               .toInt();
        return sheet(number, large ? 32 : 16);
    }
};

namespace {

struct ToolbarButton {
    int position;
    const char *tooltip;
};

const ToolbarButton kButtons[] = {
    {1, "Visualizza Icone Piccole"}, {2, "Visualizza Icone"},         {3, "Visualizza Lista"},
    {4, "Visualizza Report"},        {7, "Ordina in modo crescente"}, {8, "Ordina in modo decrescente"},
};

QIcon toolbarPicture(int position)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(QColor(0x5A, 0x8F, 0xD0));
    switch (position) {
    case 1:  // small icons in rows
        for (int y : {3, 11})
            for (int x : {2, 11})
                p.drawRect(x, y, 6, 5);
        break;
    case 2:  // large icons
        p.drawRect(3, 3, 14, 11);
        p.drawLine(5, 17, 15, 17);
        break;
    case 3:  // list
        for (int y : {3, 9, 15}) {
            p.drawRect(2, y, 3, 3);
            p.drawLine(8, y + 1, 17, y + 1);
        }
        break;
    case 4:  // report: a header and rows
        p.drawRect(2, 2, 16, 4);
        for (int y : {9, 13, 17})
            p.drawLine(3, y, 17, y);
        break;
    default: {  // sort: an arrow up or down beside lines
        const bool up = position == 7;
        p.drawLine(5, 3, 5, 17);
        p.drawLine(5, up ? 3 : 17, 2, up ? 7 : 13);
        p.drawLine(5, up ? 3 : 17, 8, up ? 7 : 13);
        for (int i = 0; i < 3; ++i)
            p.drawLine(11, 4 + 6 * i, 11 + (up ? 3 + 2 * i : 7 - 2 * i), 4 + 6 * i);
        break;
    }
    }
    return QIcon(pixmap);
}

}  // namespace

SubRecordListView::SubRecordListView(SubRecordListModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_pictures(new SubRecordPictureModel(this)),
      m_list(new QListView),
      m_report(new QTreeView),
      m_views(new QStackedWidget),
      m_toolbar(new QToolBar),
      m_menu(new QMenu(this))
{
    const SubRecordKind &kind = model.kind();
    setObjectName(kind.listControl);
    setAccessibleName(kind.listHeader);
    m_pictures->setSourceModel(&model);

    m_list->setModel(m_pictures);
    m_list->setAccessibleName(kind.listHeader);
    m_report->setModel(m_pictures);
    m_report->setAccessibleName(kind.listHeader);
    m_report->setRootIsDecorated(false);
    m_report->setItemsExpandable(false);
    m_report->setUniformRowHeights(true);
    m_report->header()->setStretchLastSection(true);
    m_report->setSelectionModel(m_list->selectionModel());
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_report)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex &index) { m_model.Modifica(index.row()); });
        m_views->addWidget(view);
    }
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing)
                    m_model.setSelectedRow(current.isValid() ? current.row() : -1);
            });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_syncing && !m_list->selectionModel()->hasSelection())
            m_model.setSelectedRow(-1);
    });
    connect(&m_model, &SubRecordListModel::selectionChanged, this, &SubRecordListView::selectRow);

    m_toolbar->setObjectName(QStringLiteral("Toolbar2"));
    m_toolbar->setIconSize(QSize(20, 20));
    int position = 1;
    for (const ToolbarButton &b : kButtons) {
        while (position < b.position) {
            m_toolbar->addSeparator();
            ++position;
        }
        const QString tip = QString::fromUtf8(b.tooltip);
        QAction *action = m_toolbar->addAction(toolbarPicture(b.position), tip);
        action->setObjectName(QStringLiteral("Toolbar2_%1").arg(b.position));
        action->setToolTip(tip);
        if (QWidget *button = m_toolbar->widgetForAction(action))
            button->setAccessibleName(tip);
        const int at = b.position;
        connect(action, &QAction::triggered, this, [this, at] {
            switch (at) {
            case 1:
                setViewMode(ViewMode::SmallIcons);
                break;
            case 2:
                setViewMode(ViewMode::LargeIcons);
                break;
            case 3:
                setViewMode(ViewMode::List);
                break;
            case 4:
                setViewMode(ViewMode::Report);
                break;
            case 7:
                m_model.sort(0, Qt::AscendingOrder);
                break;
            default:
                m_model.sort(0, Qt::DescendingOrder);
                break;
            }
        });
        ++position;
    }

    m_insert = m_menu->addAction(kind.insertCommand, &m_model, &SubRecordListModel::Inserisci);
    m_insert->setObjectName(kind.insertMenu);
    m_delete = m_menu->addAction(kind.deleteCommand, &m_model, &SubRecordListModel::Elimina);
    m_delete->setObjectName(kind.deleteMenu);
    // From the keyboard: Ins and Canc, as the menu's commands.
    for (auto [key, command] : {std::pair{Qt::Key_Insert, &SubRecordListModel::Inserisci},
                                std::pair{Qt::Key_Delete, &SubRecordListModel::Elimina}}) {
        auto *shortcut = new QAction(this);
        shortcut->setShortcut(key);
        shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QAction::triggered, &m_model, command);
        addAction(shortcut);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_views, 1);
    layout->addWidget(m_toolbar);
    m_model.setDialogHost(this);
    setViewMode(ViewMode::LargeIcons);
    refreshCommands();
}

QAction *SubRecordListView::toolbarAction(int position) const
{
    return m_toolbar->actions().value(position - 1);
}

QAbstractItemView *SubRecordListView::currentView() const
{
    return qobject_cast<QAbstractItemView *>(m_views->currentWidget());
}

void SubRecordListView::setViewMode(ViewMode mode)
{
    struct Look {
        QListView::ViewMode mode;
        QListView::Flow flow;
        int picture;
        QSize grid;
        bool wordWrap;
    };
    // Small icons run in rows, the list in columns; the report is the other view.
    static const Look looks[] = {
        {QListView::ListMode, QListView::LeftToRight, 16, QSize(160, 20), false},
        {QListView::IconMode, QListView::LeftToRight, 32, QSize(96, 64), true},
        {QListView::ListMode, QListView::TopToBottom, 16, QSize(), false},
    };
    m_mode = mode;
    m_pictures->large = mode == ViewMode::LargeIcons;
    if (mode != ViewMode::Report) {
        const Look &look = looks[int(mode)];
        m_list->setViewMode(look.mode);
        m_list->setFlow(look.flow);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(look.picture, look.picture));
        m_list->setGridSize(look.grid);
        m_list->setWordWrap(look.wordWrap);
    }
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_views->setCurrentWidget(mode == ViewMode::Report ? static_cast<QWidget *>(m_report) : m_list);
    // The pictures change size with the view.
    emit m_pictures->layoutChanged();
}

void SubRecordListView::selectRow(int row)
{
    m_syncing = true;
    if (row < 0)
        m_list->selectionModel()->clear();
    else
        m_list->selectionModel()->setCurrentIndex(m_pictures->index(row, 0), QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void SubRecordListView::refreshCommands()
{
    m_insert->setEnabled(m_model.canInsert());
    m_delete->setEnabled(m_model.canDelete());
}

void SubRecordListView::openContextMenu(const QPoint &globalPos)
{
    refreshCommands();
    m_menu->popup(globalPos);
}

bool SubRecordListView::eventFilter(QObject *watched, QEvent *event)
{
    const bool onViewport = watched == m_list->viewport() || watched == m_report->viewport();
    // The menu opens when the right button is released, not when it is pressed.
    if (onViewport && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
        return true;
    if (onViewport && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        openContextMenu(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    // The menu key and Shift+F10 open the same menu from the keyboard.
    if ((watched == m_list || watched == m_report) && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        auto *view = static_cast<QAbstractItemView *>(watched);
        openContextMenu(view->viewport()->mapToGlobal(view->visualRect(view->currentIndex()).center()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SubRecordListView::runDialog(SubRecordDialogModel &dialog)
{
    SubRecordDialog window(dialog, this);
    window.exec();
}
