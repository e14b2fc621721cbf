#pragma once

#include "search/QueryDialogMember.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct SearchState;
class UserPrompt;

// The state and the "OK" / "Annulla" steps of one query dialog. The four
// dialogs are this one model with the member description of their card kind.
class QueryDialogModel : public QObject {
    Q_OBJECT
public:
    // One row: chkParametro, chkNotParametro, txtParametro and cmbParametro of one index.
    struct Row {
        bool ticked = false;
        bool negated = false;
        QString text;
        QString connective = QStringLiteral("AND");
    };

    // cerca runs the search once "OK" has written the query state.
    QueryDialogModel(const QueryDialogMember &member, SearchState &state, UserPrompt &prompt,
                     std::function<void()> cerca, QObject *parent = nullptr);

    const QueryDialogMember &member() const { return m_member; }

    const Row &row(int index) const { return m_rows.at(index); }
    void setTicked(int index, bool ticked);
    void setNegated(int index, bool negated);
    void setText(int index, const QString &text);
    void setConnective(int index, const QString &connective);
    // Ticking the record-number row greys every other row out, cmbResp and cmbTipoDoc included.
    bool rowEnabled(int index) const;
    bool extraComboEnabled() const { return rowEnabled(0); }

    QString respText() const { return m_resp; }
    void setRespText(const QString &text);
    QString tipoDocText() const { return m_tipoDoc; }
    void setTipoDocText(const QString &text);
    // The text of cmbOrder; the entry it names is selected, a typed text selects none (-1).
    QString orderText() const { return m_order; }
    int orderIndex() const { return int(m_member.orderEntries.indexOf(m_order)); }
    void setOrderText(const QString &text);

    // Column of a plain row index, or of an order entry index.
    QString QueryColumn(int index) const;

    bool NoParameterSelected() const;
    bool TickedParametersFilled() const;
    // Captions of the rows whose connective box reads neither AND nor OR.
    QStringList WrongOperators() const;
    bool OperatorsValid() const { return WrongOperators().isEmpty(); }

    // Checks the input, writes the query state and runs the search. False when
    // a message stopped it: the dialog then stays open with everything as typed.
    bool OK();
    // Empties the texts, unticks every box and puts every connective back to "AND".
    void Annulla();
    // The settings the dialog has when it is loaded.
    void Reset();

signals:
    void changed();

private:
    void writeRecordNumberQuery(qint32 id, const QString &typed);
    void writeRowsQuery();

    const QueryDialogMember &m_member;
    SearchState &m_state;
    UserPrompt &m_prompt;
    std::function<void()> m_cerca;
    QVector<Row> m_rows;
    QString m_resp;
    QString m_tipoDoc;
    QString m_order;
};
