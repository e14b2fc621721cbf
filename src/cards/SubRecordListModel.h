#pragma once

#include "cards/CardEditorModel.h"
#include "cards/SubRecordKind.h"

#include <QAbstractListModel>
#include <QVector>

class SubRecordDialogModel;

// Runs a sub-record dialog modally: the view opens the window, tests script it.
class SubRecordDialogHost {
public:
    virtual ~SubRecordDialogHost() = default;
    virtual void runDialog(SubRecordDialogModel &dialog) = 0;
};

// The sub-records of the card an editor holds (listcapitoli, listarticoli):
// one item per sub-record, keyed card id + "/" + sub-record id, with the
// heading as text; and the commands of the list's context menu and
// double-click, which follow the rules of the editor's session.
class SubRecordListModel : public QAbstractListModel, public SubRecordList {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, LargeIconRole, SmallIconRole };
    enum class Sorting { None, Ascending, Descending };

    SubRecordListModel(CardEditorModel &editor, const SubRecordKind &kind, QObject *parent = nullptr);

    const SubRecordKind &kind() const { return m_kind; }
    CardEditorModel &editor() const { return m_editor; }
    void setDialogHost(SubRecordDialogHost *host) { m_host = host; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts by text and keeps the items sorted from now on.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    Sorting sorting() const { return m_sorting; }

    QString key(int row) const;
    QString text(int row) const;
    // The text after the "/" of the item's key, trimmed.
    QString subRecordId(int row) const;
    int rowOfSubRecord(qint32 id) const;

    // The selected item, -1 for none; set by the view.
    int selectedRow() const { return m_selected; }
    void setSelectedRow(int row);

    // The context menu and the double-click.
    void Inserisci();
    void Modifica(int row);
    void Elimina();
    // Off on a reading-room login; deleting also needs an item selected.
    bool canInsert() const { return !m_editor.readOnly(); }
    bool canDelete() const { return m_selected >= 0 && m_selected < m_items.size() && !m_editor.readOnly(); }

    // SubRecordList: the cycle shows or clears a card.
    void FillSubRecordList(const QString &cardId) override;
    void ClearSubRecordList() override;
    void ReadSubRecordListAhead(const QString &cardId) override;

    // What the dialog's Memorizza changed.
    void addItem(const QString &key, const QString &text);
    void setItemText(int row, const QString &text);
    // After a failure: the list as the database holds it for the card held.
    void reloadFromDatabase();

signals:
    void selectionChanged(int row);

private:
    struct Item {
        QString key;
        QString text;
    };
    // editedId: the sub-record to edit, 0 to insert one for the card in the editor's curid.
    void runDialog(qint32 editedId);
    void loadRows(const QString &condition);
    QString rowsQuery(const QString &condition) const;
    QString cardCondition(const QString &cardId) const;
    int sortedRow(const QString &text) const;
    void resort();
    bool lessThan(const QString &a, const QString &b) const;

    CardEditorModel &m_editor;
    const SubRecordKind &m_kind;
    SubRecordDialogHost *m_host = nullptr;
    QVector<Item> m_items;
    int m_selected = -1;
    Sorting m_sorting = Sorting::None;
};
