#pragma once

#include "cards/SubRecordKind.h"

#include <QObject>
#include <QStringList>
#include <memory>

class CardEditorModel;
class Recordset;
class SubRecordListModel;
class TermIndex;

// The modal dialog of one sub-record (BCapitoli, BArticoli): its fields and
// minor descriptors, "Memorizza" and "Esci". The list opens it on the
// sub-record to edit, or to insert one for the card the list names.
class SubRecordDialogModel : public QObject {
    Q_OBJECT
public:
    // editedId: the sub-record to edit, 0 to insert one linked to cardId (-1
    // for a new card, whose links wait for its save).
    SubRecordDialogModel(SubRecordListModel &list, qint32 editedId, qint32 cardId, QObject *parent = nullptr);
    ~SubRecordDialogModel() override;

    const SubRecordKind &kind() const { return m_kind; }
    // True when the dialog edits a stored sub-record, false when it inserts one.
    bool editing() const { return m_editing; }

    // Fills the fields of the sub-record being edited and the pickers. False,
    // after telling the user, when the sub-record cannot be read.
    bool Open();

    const QStringList &fields() const { return m_fields; }
    QString fieldText(int index) const { return m_fields.value(index); }
    QString fieldText(const QString &column) const { return m_fields.value(m_kind.fieldIndex(column)); }
    void setFieldText(int index, const QString &text);
    void setFieldText(const QString &column, const QString &text) { setFieldText(m_kind.fieldIndex(column), text); }

    TermIndex &descriptors() const { return *m_descriptors; }
    // On a reading-room login the sub-record is shown, never stored: the
    // fields are locked and Memorizza is off.
    bool readOnly() const;

    // Stores the sub-record and its minor descriptors and closes. False, after
    // telling the user why, when the catalogue refused: the dialog stays open.
    bool Memorizza();
    // Closes without storing.
    void Esci();
    // The dialog window became active.
    void activated();
    bool isClosed() const { return m_closed; }

signals:
    void refreshed();
    void closed();

private:
    void store();
    void close();

    SubRecordListModel &m_list;
    CardEditorModel &m_editor;
    const SubRecordKind &m_kind;
    bool m_editing;
    QString m_id;
    qint32 m_cardId;
    std::unique_ptr<Recordset> m_row;
    QStringList m_fields;
    TermIndex *m_descriptors;
    bool m_closed = false;
};
