/*
 * Drives the dialog that edits or adds one sub-record of a card. Open reads the row and its
 * descriptors when an id was given, and loads the descriptor picker in both cases. setFieldText
 * collects the typed texts. Memorizza writes them through store and then closes the dialog, while
 * Esci closes it without writing. Tables, columns and field layout come from the list's kind, the
 * connection and error reporting come from the card editor, and the list is updated or reloaded to
 * match what was stored.
 */
#include "cards/SubRecordDialogModel.h"

#include "cards/CardEditorModel.h"
#include "cards/FilingMark.h"
#include "cards/Indexing.h"
#include "cards/SubRecordListModel.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/SavepointStep.h"
#include "store/StoreError.h"

// An editedId of 0 means a new sub-record: m_id then holds "0" and Open reads nothing. m_fields
// starts with one empty text per field of the kind.
SubRecordDialogModel::SubRecordDialogModel(SubRecordListModel &list, qint32 editedId, qint32 cardId, QObject *parent)
    : QObject(parent),
      m_list(list),
      m_editor(list.editor()),
      m_kind(list.kind()),
      m_editing(editedId != 0),
      m_id(QString::number(editedId)),
      m_cardId(cardId),
      m_fields(m_kind.fields.size()),
      m_descriptors(new TermIndex(m_editor.vars(), TermIndex::Vocabulary::Descriptors, this))
{
    // A descriptor created here also joins the card's own picker.
    m_descriptors->setOwnerPicker(&m_editor.descriptors());
}

SubRecordDialogModel::~SubRecordDialogModel() = default;

bool SubRecordDialogModel::Open()
{
    CatalogueConnection &connection = m_editor.connection();
    if (m_editing) {
        try {
            m_row = OpenRecordset(connection, QStringLiteral("SELECT * FROM ") + m_kind.tables.table
                                                  + QStringLiteral(" WHERE ") + m_kind.tables.idColumn
                                                  + QLatin1Char('=') + m_id + QLatin1Char(';'));
            // A missing row goes through the same report and list reload as a read error, and the
            // dialog is not opened.
            if (m_row->isEOF())
                throw StoreError(QStringLiteral("record non trovato"));
            for (int i = 0; i < m_fields.size(); ++i) {
                const QVariant value = m_row->field(m_kind.fields[i].column);
                // NULL columns become empty texts and the others are trimmed, so the dialog shows
                // the stored text without its surrounding blanks.
                m_fields[i] = value.isNull() ? QString() : TrimBlanks(value.toString());
            }
        } catch (const StoreError &e) {
            m_editor.report(QStringLiteral("Impossibile leggere: ") + m_list.text(m_list.selectedRow()), e);
            m_list.reloadFromDatabase();
            return false;
        }
        m_descriptors->loadTerms(m_kind.tables.minorLinks, m_kind.tables.idColumn, m_id);
    }
    m_descriptors->loadPicker();
    emit refreshed();
    return true;
}

void SubRecordDialogModel::setFieldText(int index, const QString &text)
{
    // Indexes outside the kind's fields are ignored.
    if (index >= 0 && index < m_fields.size())
        m_fields[index] = text;
}

void SubRecordDialogModel::activated()
{
    // Only kinds that ask for it, and only with a non-empty picker, have the picker text reset to
    // its first entry each time the dialog is activated.
    if (!m_kind.reselectFirstOnActivate || m_descriptors->pickerEntries().isEmpty())
        return;
    m_descriptors->setPickerText(m_descriptors->pickerEntries().first());
    emit m_descriptors->pickerChanged();
}

void SubRecordDialogModel::store()
{
    CatalogueConnection &connection = m_editor.connection();
    const SubRecordDescription &t = m_kind.tables;
    const QString heading = TrimBlanks(fieldText(m_kind.headingColumn));
    // The sub-record, its link and its minor descriptors land together: a
    // sub-record never stays without its link, nor a link without its row.
    SavepointStep step(connection, QStringLiteral("sub_record"));
    if (m_editing) {
        try {
            for (const QString &column : m_kind.writeOrder)
                m_row->setField(column, TrimBlanks(fieldText(column)));
            m_row->Update();
        } catch (const StoreError &) {
            // Cancelling the pending edit before rethrowing keeps m_row from holding half-set
            // fields; Memorizza then reports the error.
            m_row->CancelUpdate();
            throw;
        }
        const qint32 id = m_id.toInt();
        SaveDescriptorLinks(connection, t.minorLinks, m_descriptors->terms(), t.idColumn, id, m_descriptors->removed());
        step.commit();
        m_list.setItemText(m_list.selectedRow(), heading);
        return;
    }
    QStringList columns, marks;
    QVariantList values;
    for (const QString &column : m_kind.writeOrder) {
        columns << column;
        // Placeholders are numbered from 1 in step with values. For example, three columns give
        // ?1,?2,?3, with their values in the same order.
        marks << QStringLiteral("?%1").arg(values.size() + 1);
        values << TrimBlanks(fieldText(column));
    }
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(t.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       values);
    // The new row's id links it to the card and keys its descriptor links.
    const qint32 id = qint32(connection.lastInsertId());
    const qint32 card = m_cardId;
    connection.execute(
        QStringLiteral("INSERT INTO %1 (%2,%3) VALUES (?1,?2)").arg(t.linkTable, m_kind.cardColumn, t.idColumn),
        {card, id});
    SaveDescriptorLinks(connection, t.minorLinks, m_descriptors->terms(), t.idColumn, id, m_descriptors->removed());
    step.commit();
    // The list item is keyed card/id; for example, card 12 and sub-record 40 give 12/40.
    m_list.addItem(QString::number(card) + QLatin1Char('/') + QString::number(id), heading);
}

bool SubRecordDialogModel::readOnly() const
{
    return m_editor.readOnly();
}

bool SubRecordDialogModel::Memorizza()
{
    // A closed dialog counts as stored, so a second call writes nothing twice.
    if (m_closed)
        return true;
    if (m_editor.refusedHere())
        return false;
    // stored becomes true only after store returned and the dialog closed; a StoreError leaves it
    // false.
    bool stored = false;
    m_editor.guarded([this, &stored] {
        try {
            store();
        } catch (const StoreError &e) {
            // What the user typed stays in the dialog; the list shows what the catalogue holds.
            m_editor.report(QStringLiteral("Impossibile memorizzare: ") + TrimBlanks(fieldText(m_kind.headingColumn)),
                            e);
            m_list.reloadFromDatabase();
            return;
        }
        close();
        stored = true;
    });
    return stored;
}

void SubRecordDialogModel::Esci()
{
    close();
}

void SubRecordDialogModel::close()
{
    // Closing happens once: the recordset is released and closed is emitted a single time, whether
    // the call comes from Memorizza or Esci.
    if (m_closed)
        return;
    m_closed = true;
    m_row.reset();
    emit closed();
}
