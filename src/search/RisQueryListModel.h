#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <vector>

// The lines of the result list: one line a row of the result, in result order,
// with the column texts copied when the list is filled, and a check mark on
// each line. Line i (from 1) stands for the row at absolute position i; the
// list is never sorted. Rows of the item model count from 0.
class RisQueryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Clears all lines and all column headers.
    void clear();
    // The whole list at once: the headers and, row after row, headers.size()
    // texts a line. No line is checked.
    void fill(const QStringList &headers, QVector<QString> cells);

    int lineCount() const { return int(m_checked.size()); }
    QStringList headers() const { return m_headers; }
    // The text of a column (from 0) of a line (from 1).
    QString text(int line, int column) const;
    bool isChecked(int line) const;
    void setChecked(int line, bool checked);
    void checkAll();
    void uncheckAll();
    // Lines (from 1) that carry a check mark, in list order.
    QVector<int> checkedLines() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void setAll(char checked);

    QStringList m_headers;
    QVector<QString> m_cells;  // row-major, one text a header
    std::vector<char> m_checked;
};
