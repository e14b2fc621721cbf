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
    const int lines = headers.isEmpty() ? 0 : int(cells.size() / headers.size());
    cells.resize(qsizetype(lines) * headers.size());
    m_cells = std::move(cells);
    m_checked.assign(lines, 0);
    endResetModel();
}

void RisQueryListModel::open(const QStringList &headers, int lines, LineReader read)
{
    beginResetModel();
    m_headers = headers;
    m_read = headers.isEmpty() ? nullptr : std::move(read);
    m_cells.clear();
    m_checked.assign(m_read ? std::max(lines, 0) : 0, 0);
    const int first = std::min(lineCount(), kBatch);
    if (first > 0)
        m_read(1, first, m_cells);
    m_cells.resize(qsizetype(first) * m_headers.size());
    endResetModel();
}

int RisQueryListModel::readLines() const
{
    return m_headers.isEmpty() ? 0 : int(m_cells.size() / m_headers.size());
}

void RisQueryListModel::ensureLine(int line)
{
    line = std::min(line, lineCount());
    const int have = readLines();
    if (line <= have || !m_read)
        return;
    // Whole batches, so that scrolling on from there needs no read at once.
    const int upTo = std::min(lineCount(), (line + kBatch - 1) / kBatch * kBatch);
    beginInsertRows(QModelIndex(), have, upTo - 1);
    m_read(have + 1, upTo - have, m_cells);
    m_cells.resize(qsizetype(upTo) * m_headers.size());
    endInsertRows();
}

bool RisQueryListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && readLines() < lineCount();
}

void RisQueryListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        ensureLine(readLines() + 1);
}

QString RisQueryListModel::text(int line, int column) const
{
    if (line < 1 || line > lineCount() || column < 0 || column >= m_headers.size())
        return {};
    // Asked for by the program (the ids of checked lines): read it now.
    const_cast<RisQueryListModel *>(this)->ensureLine(line);
    return m_cells.at(qsizetype(line - 1) * m_headers.size() + column);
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
    if (line > readLines())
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
    if (readLines() > 0)
        emit dataChanged(index(0, 0), index(readLines() - 1, 0), {Qt::CheckStateRole});
}

QVector<int> RisQueryListModel::checkedLines() const
{
    QVector<int> lines;
    for (int i = 0; i < lineCount(); ++i)
        if (m_checked[i])
            lines << i + 1;
    return lines;
}

int RisQueryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : readLines();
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
