/*
 * Shows the sub-records linked to the editor's card as a Qt list model and registers itself with
 * the editor when built. Each item pairs a key "cardId/subId" with the trimmed heading. loadRows
 * fills the items from a join of the sub-record and link tables. Once sort() has been called,
 * loadRows, addItem and setItemText keep the items in collation order. Inserisci, Modifica and
 * Elimina run inside the editor's guarded call under the session's rules: the first two open a
 * SubRecordDialogModel through the host, and Elimina deletes through the session. Selection is a
 * row index, announced by selectionChanged.
 */
#include "cards/SubRecordListModel.h"

#include "cards/SubRecordDialogModel.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/TextCollation.h"

#include <algorithm>

namespace {

const TextCollation &collation()
{
    // One collation, built on first use, is shared by every list.
    static const TextCollation c;
    return c;
}

}  // namespace

SubRecordListModel::SubRecordListModel(CardEditorModel &editor, const SubRecordKind &kind, QObject *parent)
    : QAbstractListModel(parent), m_editor(editor), m_kind(kind)
{
    m_editor.setSubRecordList(this);
}

int SubRecordListModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SubRecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || index.column() != 0)
        return {};
    const Item &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item.text;
    case KeyRole:
        return item.key;
    case LargeIconRole:
        // Every item shows the same icon numbers, taken from the kind.
        return m_kind.largeIcon;
    case SmallIconRole:
        return m_kind.smallIcon;
    default:
        return {};
    }
}

QVariant SubRecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_kind.listHeader;
    return {};
}

QString SubRecordListModel::key(int row) const
{
    return m_items.value(row).key;
}

QString SubRecordListModel::text(int row) const
{
    return m_items.value(row).text;
}

QString SubRecordListModel::subRecordId(int row) const
{
    const QString k = key(row);
    // For the key "7/42", indexOf finds 1 and mid(2) gives "42". A key without '/' gives indexOf
    // -1, so the whole key is returned.
    return k.mid(k.indexOf(QLatin1Char('/')) + 1).trimmed();
}

int SubRecordListModel::rowOfSubRecord(qint32 id) const
{
    for (int row = 0; row < m_items.size(); ++row)
        if (subRecordId(row).toInt() == id)
            return row;
    return -1;
}

void SubRecordListModel::setSelectedRow(int row)
{
    // Any row out of range, -1 included, clears the selection; the signal fires only when the
    // value changes.
    const int selected = (row >= 0 && row < m_items.size()) ? row : -1;
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectionChanged(m_selected);
}

// ---- sorting ----

bool SubRecordListModel::lessThan(const QString &a, const QString &b) const
{
    const int c = collation().compare(a, b);
    // Descending order reverses the test, and equal texts are never less in either order.
    return m_sorting == Sorting::Descending ? c > 0 : c < 0;
}

int SubRecordListModel::sortedRow(const QString &text) const
{
    // An unsorted list appends new items at the end.
    if (m_sorting == Sorting::None)
        return int(m_items.size());
    // upper_bound places the new text after every equal one: with texts A, B, B, C ascending,
    // inserting B gives row 3.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), text,
                                     [this](const QString &t, const Item &item) { return lessThan(t, item.text); });
    return int(at - m_items.begin());
}

void SubRecordListModel::resort()
{
    if (m_sorting == Sorting::None)
        return;
    // The selected item is remembered by key so it can be found after the sort; with no selection,
    // key(-1) is empty.
    const QString selectedKey = key(m_selected);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Rows move during the sort, so each persistent index is mapped to its item's new row by key;
    // a key that is no longer there maps to an invalid index.
    const QModelIndexList before = persistentIndexList();
    QVector<QString> keysBefore;
    for (const QModelIndex &i : before)
        keysBefore << key(i.row());
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const Item &a, const Item &b) { return lessThan(a.text, b.text); });
    QModelIndexList after;
    for (const QString &k : keysBefore) {
        int row = -1;
        for (int r = 0; r < m_items.size(); ++r)
            if (m_items[r].key == k)
                row = r;
        after << (row < 0 ? QModelIndex() : index(row));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection follows its item, and the signal fires only when the item's row has actually
    // changed.
    for (int r = 0; r < m_items.size(); ++r)
        if (!selectedKey.isEmpty() && m_items[r].key == selectedKey && r != m_selected) {
            m_selected = r;
            emit selectionChanged(r);
        }
}

void SubRecordListModel::sort(int column, Qt::SortOrder order)
{
    // Only column 0 exists, and once sorted the list never returns to Sorting::None.
    if (column != 0)
        return;
    m_sorting = order == Qt::AscendingOrder ? Sorting::Ascending : Sorting::Descending;
    resort();
}

// ---- filling ----

void SubRecordListModel::ClearSubRecordList()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
    // Called after the reset, this signals only if something was selected.
    setSelectedRow(-1);
}

QString SubRecordListModel::rowsQuery(const QString &condition) const
{
    const SubRecordDescription &t = m_kind.tables;
    // With sub-record table T, id column I, heading H, link table L and card column C, this reads
    // SELECT T.I,T.H,L.C FROM T,L WHERE cond AND L.I=T.I. Field 0 is the sub-record id, field 1
    // the heading and field 2 the card id.
    return QStringLiteral("SELECT %1.%2,%1.%3,%4.%5 FROM %1,%4 WHERE %6 AND %4.%2=%1.%2;")
        .arg(t.table, t.idColumn, m_kind.headingColumn, t.linkTable, m_kind.cardColumn, condition);
}

QString SubRecordListModel::cardCondition(const QString &cardId) const
{
    // The card id goes through toInt, so a non-numeric id becomes 0 in the query.
    return QStringLiteral("%1.%2=%3").arg(m_kind.tables.linkTable, m_kind.cardColumn).arg(cardId.toInt());
}

void SubRecordListModel::loadRows(const QString &condition)
{
    beginResetModel();
    m_items.clear();
    // The selection is reset without a signal here; the -1 is signalled once the reset ends.
    m_selected = -1;
    try {
        auto rs = OpenRecordset(m_editor.connection(), rowsQuery(condition));
        for (; !rs->isEOF(); rs->MoveNext()) {
            // A row that cannot be read is skipped.
            try {
                const QVariant heading = rs->field(1);
                // The key joins the card id (field 2) and the sub-record id (field 0), for example
                // "7/42"; a null heading becomes empty text.
                m_items.append({QString::number(rs->field(2).toLongLong()) + QLatin1Char('/')
                                    + QString::number(rs->field(0).toLongLong()),
                                heading.isNull() ? QString() : heading.toString().trimmed()});
            } catch (const StoreError &) {
            }
        }
    } catch (const StoreError &) {
    }
    // The query has no ORDER BY, so a sorted list is sorted here in memory.
    if (m_sorting != Sorting::None)
        std::stable_sort(m_items.begin(), m_items.end(),
                         [this](const Item &a, const Item &b) { return lessThan(a.text, b.text); });
    endResetModel();
    emit selectionChanged(-1);
}

void SubRecordListModel::FillSubRecordList(const QString &cardId)
{
    // A blank or all-space card id empties the list without querying.
    const QString id = cardId.trimmed();
    if (id.isEmpty()) {
        ClearSubRecordList();
        return;
    }
    loadRows(cardCondition(id));
}

void SubRecordListModel::ReadSubRecordListAhead(const QString &cardId)
{
    const QString id = cardId.trimmed();
    // This is the same query text that FillSubRecordList runs for the same id.
    if (!id.isEmpty())
        m_editor.connection().readAhead(rowsQuery(cardCondition(id)));
}

void SubRecordListModel::reloadFromDatabase()
{
    // Placeholder links can only belong to the card held: leftovers of other
    // runs are gone before an editor opens.
    const qint32 card = m_editor.currentCardId();
    // Both the held card's links and the pending placeholder links are read, so sub-records
    // inserted on a new card still appear.
    loadRows(QStringLiteral("%1.%2 IN (%3,%4)")
                 .arg(m_kind.tables.linkTable, m_kind.cardColumn)
                 .arg(card)
                 .arg(m_editor.connection().pendingCardId()));
}

void SubRecordListModel::addItem(const QString &key, const QString &text)
{
    const int row = sortedRow(text);
    beginInsertRows({}, row, row);
    m_items.insert(row, {key, text});
    endInsertRows();
    // A selection at or after the new row moves down by one, together with its item.
    if (m_selected >= row) {
        ++m_selected;
        emit selectionChanged(m_selected);
    }
}

void SubRecordListModel::setItemText(int row, const QString &text)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row].text = text;
    emit dataChanged(index(row), index(row));
    // The new text may move the item; resort then moves the selection with it.
    resort();
}

// ---- the commands ----

void SubRecordListModel::runDialog(qint32 editedId)
{
    // The dialog lives only for this modal run, and the editor's curid names the card a new
    // sub-record links to. If Open fails, the user has already been told; without a host the
    // dialog is dropped unseen.
    SubRecordDialogModel dialog(*this, editedId, m_editor.curid);
    if (!dialog.Open())
        return;
    if (m_host)
        m_host->runDialog(dialog);
}

void SubRecordListModel::Inserisci()
{
    if (m_editor.refusedHere())
        return;
    CardEditorModel &e = m_editor;
    e.guarded([this, &e] {
        CardEditSession &session = e.session();
        // Insertion works only in new-card mode or while browsing; in any other mode the command
        // does nothing.
        if (!e.NewCardMode && !e.Browsing)
            return;
        if (!session.prepareSubRecordChange(m_kind.shareTransaction))
            return;
        // A new card's sub-records are stored at once with the placeholder
        // card id; a stored card's join the session's transaction.
        if (!session.beginSubRecordInsert(e.Browsing))
            return;
        // runDialog reads curid, so it must be set first: a new card's links take the pending id,
        // a stored card's its own id.
        e.curid = e.NewCardMode ? e.connection().pendingCardId() : e.currentCardId();
        runDialog(0);
    });
}

void SubRecordListModel::Modifica(int row)
{
    // A double-click away from every item edits nothing.
    if (row < 0 || row >= m_items.size())
        return;
    m_editor.guarded([this, row] {
        setSelectedRow(row);
        const qint32 id = subRecordId(row).toInt();
        // A sub-record is edited only on a stored card: a new one is stored first,
        // and its placeholder links follow it at the next save.
        if (m_editor.NewCardMode && !m_editor.StoreNewCard())
            return;
        runDialog(id);
    });
}

void SubRecordListModel::Elimina()
{
    if (m_selected < 0 || m_selected >= m_items.size() || m_editor.refusedHere())
        return;
    CardEditorModel &e = m_editor;
    e.guarded([this, &e] {
        CardEditSession &session = e.session();
        if (!session.prepareSubRecordChange(m_kind.shareTransaction))
            return;
        // The row is taken before the question is asked.
        const int row = m_selected;
        const QString heading = text(row).trimmed();
        if (!e.vars().prompt().question(m_kind.deleteQuestion + heading + QStringLiteral("] ?"), Titles::Info,
                                        UserPrompt::Icon::Information))
            return;
        // The session's transaction begins only after the user has confirmed.
        if (!session.begin())
            return;
        try {
            session.deleteSubRecord(subRecordId(row).toInt());
        } catch (const StoreError &err) {
            e.report(QStringLiteral("Impossibile eliminare: ") + heading, err);
            // After a failed delete the list is reloaded, so it shows what the database still
            // holds.
            reloadFromDatabase();
            return;
        }
        // The item is removed only after the delete succeeded, and the selection is then cleared.
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        m_selected = -1;
        emit selectionChanged(-1);
    });
}
