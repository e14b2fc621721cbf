#pragma once

#include <QAccessible>
#include <QTreeView>

// The list of the results window. A result can hold thousands of lines; an
// assistive tool that walks the window asks for every accessible child of the
// list, one round trip each over the accessibility bus, so the list offers as
// children only the header and the lines in view (and the current line),
// while its table interface still reaches every line.
class ResultsListView : public QTreeView {
    Q_OBJECT
public:
    explicit ResultsListView(QWidget *parent = nullptr);

protected:
    // Qt's tree announces focus and selection by its own numbering of every
    // cell; the list announces them on its line children instead.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void announce(int line, QAccessible::Event event);
};
