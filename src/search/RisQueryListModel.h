#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

// The lines of the result list: one line a row of the result, in result order,
// with the column texts copied as lines are first needed, and a check mark on
// each line. Line i (from 1) stands for the row at absolute position i; the
// list is never sorted. Rows of the item model count from 0.
//
// A list of a quarter of a million cards starts with its first lines: the
// view fetches more as the user scrolls (rowCount is the lines it was given
// so far, lineCount all of them), and the texts of a line are read, with
// those of its batch, only when they are first asked for: a jump to the last
// line reads the last batch alone.
class RisQueryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Appends to cells, row after row, the texts of count lines from first (from 1).
    using LineReader = std::function<void(int first, int count, QVector<QString> &cells)>;
    // Lines read at a time.
    static constexpr int kBatch = 256;

    // Clears all lines and all column headers.
    void clear();
    // The whole list at once: the headers and, row after row, headers.size()
    // texts a line. No line is checked.
    void fill(const QStringList &headers, QVector<QString> cells);
    // A list of lines lines whose texts read gives when needed; the first
    // batch is read at once. No line is checked.
    void open(const QStringList &headers, int lines, LineReader read);
    // Gives the view the lines up to line (from 1), so that it can show it.
    void ensureLine(int line);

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
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void setAll(char checked);
    // The texts of batch b (from 0), read when first asked for.
    const QVector<QString> &batch(int b) const;

    QStringList m_headers;
    // Per batch of kBatch lines, row-major, one text a header; empty until read.
    mutable std::vector<QVector<QString>> m_batches;
    std::vector<char> m_checked;
    int m_shown = 0;  // lines given to the view
    LineReader m_read;
};
