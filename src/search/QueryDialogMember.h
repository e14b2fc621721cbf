#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One plain row of a query dialog: the field's caption and the card column it searches.
struct QueryRow {
    QString caption;
    QString column;
    bool exact = false;  // the shelf mark is compared whole, every other field with LIKE
};

// What one of the four query dialogs (QLibri, QRiviste, QNbm, QLettGrigia)
// supplies to the one dialog design: its card kind, captions, rows, order list
// and the few texts in which the four differ. The rows of a dialog are its
// plain rows, then the descriptor row, the thesaurus row and the record-number row.
struct QueryDialogMember {
    int kind = 0;  // OpenCardKind value of the card searched
    QString window;
    QString caption;
    QVector<QueryRow> plainRows;
    QStringList orderEntries;  // entry n orders by plain row n's column, the last by the id column
    QString orderWord;         // " ORDER BY " or " ORDINA PER " in the description
    QString equalsWord;        // "=" or " = " between caption and text in the description
    QString incompleteMessage;
    QString operatorsHeading;
    int respRow = -1;     // row whose column cmbResp chooses (QLibri)
    int tipoDocRow = -1;  // row whose text cmbTipoDoc gives (QLettGrigia)

    int descriptorRow() const { return int(plainRows.size()); }
    int thesaurusRow() const { return descriptorRow() + 1; }
    int recordNumberRow() const { return descriptorRow() + 2; }
    int rowCount() const { return descriptorRow() + 3; }
    // Rows with a connective box: the plain rows and the descriptor row.
    bool hasConnective(int row) const { return row <= descriptorRow(); }
    QString rowCaption(int row) const;
};

// kind is the OpenCardKind value, 1 to 4.
const QueryDialogMember &QueryMember(int kind);

namespace QueryTexts {
inline const QString Descriptor = QStringLiteral("Descrittore");
inline const QString Thesaurus = QStringLiteral("Thesaurus");
inline const QString RecordNumber = QStringLiteral("Numero di record");
inline const QString NoParameter = QStringLiteral("Nessun parametro selezionato!");
inline const QString InvalidRecordNumber = QStringLiteral("Numero di record non valido");
}  // namespace QueryTexts

// The responsibility columns cmbResp offers, and the column of one of its texts.
QStringList RespEntries();
QString RespColumn(const QString &text);
