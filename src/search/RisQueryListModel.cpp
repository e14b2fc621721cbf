/*
 * Keeps the result list as batches of 256 lines of texts and a check-mark vector whose size is the
 * line count. A batch is read through the reader only when one of its lines is first asked for.
 * rowCount exposes only m_shown lines, which the view grows a whole batch at a time through
 * fetchMore or ensureLine. fill loads every text at once and shows every line; open shows the
 * first batch and reads the others on demand.
 */
#include "search/RisQueryListModel.h"

void RisQueryListModel::clear()
{
    fill({}, {});
}

void RisQueryListModel::fill(const QStringList &headers, QVector<QString> cells)
{
    beginResetModel();
    m_headers = headers;
    m_read = nullptr;
    // Cells that do not make a whole line are dropped: 3 headers and 10 cells give 3 lines and 9
    // cells.
    const int lines = headers.isEmpty() ? 0 : int(cells.size() / headers.size());
    cells.resize(qsizetype(lines) * headers.size());
    m_batches.assign((lines + kBatch - 1) / kBatch, {});
    for (size_t b = 0; b < m_batches.size(); ++b)
        m_batches[b] = cells.mid(qsizetype(b) * kBatch * headers.size(), qsizetype(kBatch) * headers.size());
    m_checked.assign(lines, 0);
    m_shown = lines;
    endResetModel();
}

void RisQueryListModel::open(const QStringList &headers, int lines, LineReader read)
{
    beginResetModel();
    m_headers = headers;
    // Without headers there is nothing to read, and m_checked below then gets no lines.
    m_read = headers.isEmpty() ? nullptr : std::move(read);
    // m_checked sets lineCount(), so it must be sized before the batches that use it.
    m_checked.assign(m_read ? std::max(lines, 0) : 0, 0);
    m_batches.assign((lineCount() + kBatch - 1) / kBatch, {});
    m_shown = std::min(lineCount(), kBatch);
    if (m_shown > 0)
        batch(0);
    endResetModel();
}

const QVector<QString> &RisQueryListModel::batch(int b) const
{
    // An empty batch is read now if there is a reader; m_batches is mutable so the const getters
    // can do this.
    QVector<QString> &cells = m_batches[size_t(b)];
    if (cells.isEmpty() && m_read) {
        const int first = b * kBatch + 1;
        const int count = std::min(kBatch, lineCount() - first + 1);
        m_read(first, count, cells);
        // Resized to count lines whatever the reader appended, so indexing stays in step and the
        // batch is not read again.
        cells.resize(qsizetype(count) * m_headers.size());
    }
    return cells;
}

void RisQueryListModel::ensureLine(int line)
{
    line = std::min(line, lineCount());
    if (line <= m_shown)
        return;
    // Whole batches, so that scrolling on from there asks for nothing at once;
    // only the lines the view then draws are read.
    const int upTo = std::min(lineCount(), (line + kBatch - 1) / kBatch * kBatch);
    beginInsertRows(QModelIndex(), m_shown, upTo - 1);
    m_shown = upTo;
    endInsertRows();
}

bool RisQueryListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_shown < lineCount();
}

void RisQueryListModel::fetchMore(const QModelIndex &parent)
{
    // Asks for one line past those shown, which brings in the whole next batch.
    if (!parent.isValid())
        ensureLine(m_shown + 1);
}

QString RisQueryListModel::text(int line, int column) const
{
    if (line < 1 || line > lineCount() || column < 0 || column >= m_headers.size())
        return {};
    const QVector<QString> &cells = batch((line - 1) / kBatch);
    // value() gives an empty text when the batch holds fewer cells than expected.
    return cells.value(qsizetype((line - 1) % kBatch) * m_headers.size() + column);
}

bool RisQueryListModel::isChecked(int line) const
{
    return line >= 1 && line <= lineCount() && m_checked[line - 1];
}

void RisQueryListModel::setChecked(int line, bool checked)
{
    if (line < 1 || line > lineCount() || bool(m_checked[line - 1]) == checked)
        return;
    m_checked[line - 1] = checked;
    // Lines not yet given to the view keep their mark but send no signal.
    if (line > m_shown)
        return;
    const QModelIndex i = index(line - 1, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void RisQueryListModel::checkAll()
{
    setAll(1);
}

void RisQueryListModel::uncheckAll()
{
    setAll(0);
}

void RisQueryListModel::setAll(char checked)
{
    if (m_checked.empty())
        return;
    std::fill(m_checked.begin(), m_checked.end(), checked);
    // Only shown rows are announced; the others show their mark once they are inserted.
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, 0), {Qt::CheckStateRole});
}

QVector<int> RisQueryListModel::checkedLines() const
{
    QVector<int> lines;
    // Scans all lines, shown or not.
    for (int i = 0; i < lineCount(); ++i)
        if (m_checked[i])
            lines << i + 1;
    return lines;
}

int RisQueryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int RisQueryListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RisQueryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row() + 1, index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return m_checked[index.row()] ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool RisQueryListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Returns true even when the mark was already set.
    setChecked(index.row() + 1, value.toInt() == Qt::Checked);
    return true;
}

QVariant RisQueryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RisQueryListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}
