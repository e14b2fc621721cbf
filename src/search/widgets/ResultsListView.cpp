/*
 * Installs an accessibility factory so that each ResultsListView gets a ListAccessible wrapped
 * around Qt's own tree interface. Table queries go to Qt's interface, while the child tree offers
 * only the header cells, the lines in view and the current line. Each offered line is a
 * LineAccessible made on demand, registered with QAccessible and filed by row in the list, which
 * deletes these and Qt's interface when it is destroyed. The view's focus and selection overrides
 * announce their events on these line children through announce().
 */
#include "search/widgets/ResultsListView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>

namespace {

// Set while the list's own interface asks Qt for the tree interface it wraps.
bool askingQt = false;

QAccessible::Id idOf(QAccessibleInterface *iface)
{
    return iface ? QAccessible::uniqueId(iface) : 0;
}

// One line of the list: its text is the texts of its columns.
class LineAccessible : public QAccessibleInterface {
public:
    // The line is held as a persistent index to column 0, so it follows the line when rows are
    // inserted or removed above it; row() then differs from the row the list filed it under, which
    // is how line() spots a stale entry.
    LineAccessible(QTreeView *view, const QModelIndex &line) : m_view(view), m_line(line) {}

    int row() const { return m_line.isValid() ? m_line.row() : -1; }

    bool isValid() const override { return m_view && m_line.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::Row; }

    QString text(QAccessible::Text t) const override
    {
        // Only the name is given, joined from every column of the line's row and skipping empty
        // cells: cells "A", "" and "C" give "A, C".
        if (t != QAccessible::Name || !isValid())
            return {};
        QStringList cells;
        const QAbstractItemModel *model = m_line.model();
        for (int c = 0; c < model->columnCount(m_line.parent()); ++c) {
            const QString cell = model->index(row(), c, m_line.parent()).data().toString();
            if (!cell.isEmpty())
                cells << cell;
        }
        return cells.join(QStringLiteral(", "));
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The rectangle is stretched from the viewport's left edge across its whole width, so it
        // covers every column, and is then moved to screen coordinates.
        QRect r = m_view->visualRect(m_line);
        r.setLeft(0);
        r.setWidth(m_view->viewport()->width());
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = s.focusable = true;
        s.selected = m_view->selectionModel() && m_view->selectionModel()->isRowSelected(row(), m_line.parent());
        // Focused only while the view itself has keyboard focus and its current index is on this
        // row, in whatever column.
        s.focused = m_view->hasFocus() && m_view->currentIndex().row() == row();
        s.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(m_line));
        return s;
    }

private:
    QPointer<QTreeView> m_view;
    QPersistentModelIndex m_line;
};

// The list: Qt's tree interface answers as a table (every line, every cell);
// as a tree of children it offers the header cells, then the lines shown.
class ListAccessible : public QAccessibleWidget {
public:
    ListAccessible(QTreeView *view, QAccessibleInterface *qtTree)
        : QAccessibleWidget(view, qtTree->role()), m_qtTree(qtTree)
    {
    }
    // Line interfaces and Qt's tree interface live in QAccessible's cache, so they are released by
    // id rather than with delete.
    ~ListAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_lines))
            QAccessible::deleteAccessibleInterface(id);
        QAccessible::deleteAccessibleInterface(idOf(m_qtTree));
    }

    QTreeView *view() const { return static_cast<QTreeView *>(widget()); }

    // The lines offered as children, in order: those in view and the current one.
    QList<int> linesShown() const
    {
        QList<int> rows;
        // The index at the viewport's top-left is the first line in view; when it is invalid, as
        // with an empty model, no range is added.
        const QModelIndex top = view()->indexAt(QPoint(0, 0));
        if (top.isValid()) {
            const QModelIndex bottom = view()->indexAt(QPoint(0, view()->viewport()->height() - 1));
            // When nothing lies under the viewport's last pixel row, the lines end before the
            // viewport does, so the range runs to the last top-level row.
            const int last = bottom.isValid() ? bottom.row() : view()->model()->rowCount() - 1;
            for (int r = top.row(); r <= last; ++r)
                rows << r;
        }
        const int current = view()->currentIndex().row();
        if (current >= 0 && !rows.contains(current))
            rows.insert(rows.isEmpty() || current > rows.first() ? rows.size() : 0, current);
        return rows;
    }

    // The interface of one line, made once and kept while the line stays at that row.
    QAccessibleInterface *line(int row) const
    {
        if (row < 0 || row >= view()->model()->rowCount())
            return nullptr;
        // A line filed under this row is reused only if its persistent index still points at this
        // row; otherwise it is deleted and a fresh interface is made.
        if (auto *known = static_cast<LineAccessible *>(QAccessible::accessibleInterface(m_lines.value(row)))) {
            if (known->row() == row)
                return known;
            QAccessible::deleteAccessibleInterface(m_lines.take(row));
        }
        auto *made = new LineAccessible(view(), view()->model()->index(row, 0));
        m_lines.insert(row, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Counts the leading children of Qt's tree that are column headers, at most one per column. A
    // hidden header gives 0, so the lines then start at child 0.
    int headerCells() const
    {
        int n = 0;
        while (n < view()->model()->columnCount()) {
            QAccessibleInterface *cell = m_qtTree->child(n);
            if (!cell || cell->role() != QAccessible::ColumnHeader)
                break;
            ++n;
        }
        return view()->header()->isHidden() ? 0 : n;
    }

    // Recomputed from the scroll position on each call, so the count changes as the view scrolls.
    int childCount() const override { return headerCells() + linesShown().size(); }

    QAccessibleInterface *child(int index) const override
    {
        const int header = headerCells();
        if (index < 0)
            return nullptr;
        if (index < header)
            return m_qtTree->child(index);
        const QList<int> rows = linesShown();
        // Children past the headers index into linesShown(): with 3 header cells, child 3 is the
        // first line shown.
        return index - header < rows.size() ? line(rows[index - header]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // A line is found through its registered id in m_lines; a line no longer among those shown
        // gives -1.
        if (child->role() == QAccessible::Row) {
            for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it)
                if (QAccessible::accessibleInterface(it.value()) == child) {
                    const qsizetype at = linesShown().indexOf(it.key());
                    return at < 0 ? -1 : headerCells() + int(at);
                }
            return -1;
        }
        // Anything else is asked of Qt's tree and accepted only within the header range, so Qt's
        // own cell children stay hidden.
        const int index = m_qtTree->indexOfChild(child);
        return index < headerCells() ? index : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // A point inside the viewport gives the line under it, or nullptr over empty space, since
        // the row is then -1; outside it, such as over the header, Qt's tree answers.
        const QPoint inViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
        if (view()->viewport()->rect().contains(inViewport))
            return line(view()->indexAt(inViewport).row());
        return m_qtTree->childAt(x, y);
    }

    QAccessibleInterface *focusChild() const override { return line(view()->currentIndex().row()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The table interface is Qt's, so table navigation still reaches every line and cell.
        if (t == QAccessible::TableInterface)
            return m_qtTree->interface_cast(t);
        return QAccessibleWidget::interface_cast(t);
    }

private:
    QAccessibleInterface *m_qtTree;
    // Row to registered id; mutable because the const child queries fill it.
    mutable QHash<int, QAccessible::Id> m_lines;
};

QAccessibleInterface *listFactory(const QString &className, QObject *object)
{
    // While askingQt is set, this factory answers nullptr, so the query below falls through to
    // Qt's own interface for the view instead of coming back here.
    if (askingQt || className != QLatin1String(ResultsListView::staticMetaObject.className()))
        return nullptr;
    // Qt's own tree interface for the view, kept by the accessibility cache
    // until the list's interface deletes it with the view.
    askingQt = true;
    QAccessibleInterface *qtTree = QAccessible::queryAccessibleInterface(object);
    askingQt = false;
    return qtTree ? new ListAccessible(static_cast<ResultsListView *>(object), qtTree) : nullptr;
}

}  // namespace

ResultsListView::ResultsListView(QWidget *parent) : QTreeView(parent)
{
    // A function-local static runs the lambda once, on the first view made, so the factory is
    // installed only once however many views exist.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void ResultsListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // What QTreeView does besides announcing: the focus frame spans the whole line.
    QAbstractItemView::currentChanged(current, previous);
    // With allColumnsShowFocus, the old and the new current lines are each repainted across the
    // full viewport width, so the focus frame is drawn or erased over every column.
    for (const QModelIndex &i : {previous, current})
        if (i.isValid() && allColumnsShowFocus())
            viewport()->update(QRect(0, visualRect(i).top(), viewport()->width(), visualRect(i).height()));
    if (current.isValid() && hasFocus())
        announce(current.row(), QAccessible::Focus);
}

void ResultsListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // Only the first index of each change is announced: selecting a range sends one SelectionAdd,
    // for the row of its first index.
    if (!selected.isEmpty())
        announce(selected.indexes().first().row(), QAccessible::SelectionAdd);
    if (!deselected.isEmpty())
        announce(deselected.indexes().first().row(), QAccessible::SelectionRemove);
}

void ResultsListView::announce(int line, QAccessible::Event event)
{
    // Nothing is made while no assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    // The cast relies on listFactory having answered for this view with a ListAccessible.
    auto *list = static_cast<ListAccessible *>(QAccessible::queryAccessibleInterface(this));
    if (QAccessibleInterface *row = list ? list->line(line) : nullptr) {
        QAccessibleEvent e(row, event);
        QAccessible::updateAccessibility(&e);
    }
}
