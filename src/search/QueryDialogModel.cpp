/*
 * Holds the ticks, negations, texts and connectives of one query dialog and, on OK, turns them
 * into the shared SearchState: a where clause, a readable description, the descriptor and
 * thesaurus terms with their joining operators, and the order. OK checks the input in a fixed
 * order, writes either the record-number query or the rows query, appends the order and then calls
 * the cerca callback. Every setter emits changed only when the value really changes. Reset, run
 * from the constructor, restores the load-time settings, while Annulla clears the rows but keeps
 * the combo texts.
 */
#include "search/QueryDialogModel.h"

#include "catalogue/CardKind.h"
#include "interaction/SearchState.h"
#include "interaction/UserPrompt.h"
#include "store/SqlLiteral.h"

namespace {

// The description is shown and printed, never run: texts stand in double quotes there.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

QueryDialogModel::QueryDialogModel(const QueryDialogMember &member, SearchState &state, UserPrompt &prompt,
                                   std::function<void()> cerca, QObject *parent)
    : QObject(parent), m_member(member), m_state(state), m_prompt(prompt), m_cerca(std::move(cerca))
{
    Reset();
}

void QueryDialogModel::Reset()
{
    // Fresh default rows, so every connective is AND again.
    m_rows = QVector<Row>(m_member.rowCount());
    m_resp = RespEntries().first();
    m_tipoDoc.clear();
    m_order = m_member.orderEntries.first();
    emit changed();
}

void QueryDialogModel::setTicked(int index, bool ticked)
{
    if (m_rows[index].ticked == ticked)
        return;
    m_rows[index].ticked = ticked;
    emit changed();
}

void QueryDialogModel::setNegated(int index, bool negated)
{
    if (m_rows[index].negated == negated)
        return;
    m_rows[index].negated = negated;
    emit changed();
}

void QueryDialogModel::setText(int index, const QString &text)
{
    if (m_rows[index].text == text)
        return;
    m_rows[index].text = text;
    emit changed();
}

void QueryDialogModel::setConnective(int index, const QString &connective)
{
    // Rows past the descriptor have no connective box, so they ignore the call.
    if (!m_member.hasConnective(index) || m_rows[index].connective == connective)
        return;
    m_rows[index].connective = connective;
    emit changed();
}

bool QueryDialogModel::rowEnabled(int index) const
{
    // The record-number row is always enabled; every other row is enabled only while that row is
    // unticked.
    return index == m_member.recordNumberRow() || !m_rows[m_member.recordNumberRow()].ticked;
}

void QueryDialogModel::setRespText(const QString &text)
{
    if (m_resp == text)
        return;
    m_resp = text;
    emit changed();
}

void QueryDialogModel::setTipoDocText(const QString &text)
{
    if (m_tipoDoc == text)
        return;
    m_tipoDoc = text;
    emit changed();
}

void QueryDialogModel::setOrderText(const QString &text)
{
    if (m_order == text)
        return;
    m_order = text;
    emit changed();
}

QString QueryDialogModel::QueryColumn(int index) const
{
    // Checked first, so on Libri both row 1 and order entry 1 follow cmbResp: "Coautore" gives the
    // column Coautore.
    if (index == m_member.respRow)
        return RespColumn(m_resp);
    if (index >= 0 && index < m_member.plainRows.size())
        return m_member.plainRows.at(index).column;
    // One past the plain rows is the last order entry, "Numero di record", which orders by the
    // card's id column.
    if (index == m_member.plainRows.size())
        return CardKindOf(m_member.kind).idColumn;
    // Any other index gives TitoloRIC.
    return QStringLiteral("TitoloRIC");
}

bool QueryDialogModel::NoParameterSelected() const
{
    for (const Row &r : m_rows)
        if (r.ticked)
            return false;
    return true;
}

bool QueryDialogModel::TickedParametersFilled() const
{
    for (const Row &r : m_rows)
        if (r.ticked && r.text.isEmpty())
            return false;
    return true;
}

QStringList QueryDialogModel::WrongOperators() const
{
    QStringList wrong;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_member.hasConnective(i))
            continue;
        const QString c = m_rows[i].connective;
        // The comparison ignores case, so "or" passes and is then written as typed. Every row with
        // a box counts here, ticked or not.
        if (c.compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0
            && c.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0)
            wrong << m_member.rowCaption(i);
    }
    return wrong;
}

bool QueryDialogModel::OK()
{
    if (NoParameterSelected()) {
        m_prompt.notice(QueryTexts::NoParameter, Titles::App, UserPrompt::Icon::None);
        return false;
    }
    // This runs before the filled check. On QLettGrigia the Tipo di documento row gets its text
    // from cmbTipoDoc, so an empty combo stops OK as incomplete when that row is ticked.
    if (m_member.tipoDocRow >= 0)
        setText(m_member.tipoDocRow, m_tipoDoc);
    if (!TickedParametersFilled()) {
        m_prompt.notice(m_member.incompleteMessage, Titles::App, UserPrompt::Icon::None);
        return false;
    }
    const QStringList wrong = WrongOperators();
    if (!wrong.isEmpty()) {
        // The heading comes first, then one caption a line, separated by carriage returns.
        m_prompt.notice(
            m_member.operatorsHeading + QLatin1Char('\r') + wrong.join(QLatin1Char('\r')) + QLatin1Char('\r'),
            Titles::App, UserPrompt::Icon::None);
        return false;
    }

    const Row &record = m_rows[m_member.recordNumberRow()];
    if (record.ticked) {
        // The id goes into the statement as the number the program read, never as typed text.
        bool ok = false;
        // " 42 " gives 42; "4a" or a text of spaces alone fails.
        const qint32 id = record.text.trimmed().toInt(&ok);
        if (!ok) {
            m_prompt.notice(QueryTexts::InvalidRecordNumber, Titles::App, UserPrompt::Icon::None);
            return false;
        }
        // Only the record number is written; other ticked rows are left out of the query.
        writeRecordNumberQuery(id, record.text.trimmed());
    } else {
        writeRowsQuery();
    }

    // The description names the order that is used: a typed text orders by the first entry.
    if (orderIndex() < 0)
        setOrderText(m_member.orderEntries.first());
    // Appended after the description the branch wrote, e.g. " ORDINA PER Titolo".
    m_state.QueryDescription += m_member.orderWord + m_order;
    // Order entry n maps to plain row n's column. A typed text was replaced just above, so the
    // index is at least 0 here.
    m_state.QueryOrderBy = QStringLiteral(" ORDER BY ") + QueryColumn(orderIndex());

    // An empty callback leaves the state written but runs nothing.
    if (m_cerca)
        m_cerca();
    return true;
}

void QueryDialogModel::writeRecordNumberQuery(qint32 id, const QString &typed)
{
    m_state.QueryDescription = QueryTexts::RecordNumber + QLatin1Char('=') + quoted(typed);
    // The number is written as parsed, not as typed: "042" becomes 42 here, while the description
    // keeps "042".
    m_state.QueryWhere = CardKindOf(m_member.kind).idColumn + QLatin1Char('=') + QString::number(id);
    // Clearing every descriptor and thesaurus field keeps the terms of an earlier search out of
    // this one.
    m_state.QueryUsesDescriptor = false;
    m_state.QueryUsesThesaurus = false;
    m_state.QueryDescriptorText.clear();
    m_state.QueryThesaurusText.clear();
    m_state.QueryDescriptorOperator.clear();
    m_state.QueryThesaurusOperator.clear();
}

void QueryDialogModel::writeRowsQuery()
{
    const int plain = int(m_member.plainRows.size());
    // last is the highest ticked plain row. Its connective is not written between plain rows; it
    // joins the descriptor or thesaurus that follows.
    int last = -1;
    for (int i = 0; i < plain; ++i)
        if (m_rows[i].ticked)
            last = i;

    QString description;
    QString where;
    // Each ticked row's connective joins it to the next ticked row. On Libri, Titolo "rosa" with
    // OR and Autore "Eco" give the description Titolo="rosa" OR Autore="Eco". The where clause
    // becomes TitoloRic LIKE … OR Resp LIKE …, with the patterns %rosa% and %Eco% passed through
    // SqlText.
    for (int i = 0; i <= last; ++i) {
        const Row &r = m_rows[i];
        if (!r.ticked)
            continue;
        // NOT goes before the whole condition in both texts.
        if (r.negated) {
            description += QStringLiteral("NOT ");
            where += QStringLiteral("NOT ");
        }
        const QString text = r.text.trimmed();
        description += m_member.plainRows[i].caption + m_member.equalsWord + quoted(text);
        // User wildcards (% and _) keep their LIKE meaning; quotes are doubled by the literal.
        if (m_member.plainRows[i].exact)
            where += QueryColumn(i) + QLatin1Char('=') + SqlText(text);
        else
            where += QueryColumn(i) + QStringLiteral(" LIKE ") + SqlText(QLatin1Char('%') + text + QLatin1Char('%'));
        if (i < last) {
            description += QLatin1Char(' ') + r.connective + QLatin1Char(' ');
            where += QLatin1Char(' ') + r.connective + QLatin1Char(' ');
        }
    }

    const int d = m_member.descriptorRow();
    const int h = m_member.thesaurusRow();
    // The descriptor and thesaurus are kept out of QueryWhere and go to their own fields; with no
    // plain row ticked, QueryWhere stays empty.
    m_state.QueryUsesDescriptor = m_rows[d].ticked;
    m_state.QueryUsesThesaurus = m_rows[h].ticked;
    m_state.QueryDescriptorText.clear();
    m_state.QueryThesaurusText.clear();
    m_state.QueryDescriptorOperator.clear();
    m_state.QueryThesaurusOperator.clear();

    if (m_rows[d].ticked) {
        // The connective of the last plain row joins the descriptor to the plain conditions.
        if (last >= 0) {
            description += QLatin1Char(' ') + m_rows[last].connective + QLatin1Char(' ');
            m_state.QueryDescriptorOperator = m_rows[last].connective + QLatin1Char(' ');
        }
        if (m_rows[d].negated) {
            description += QStringLiteral("NOT ");
            m_state.QueryDescriptorOperator += QStringLiteral("NOT ");
        }
        m_state.QueryDescriptorText = m_rows[d].text.trimmed();
        description += QueryTexts::Descriptor + QLatin1Char('=') + quoted(m_state.QueryDescriptorText);
    }
    if (m_rows[h].ticked) {
        // The thesaurus joins through the descriptor's connective when the descriptor is ticked,
        // otherwise through the last plain row's; with neither, it stands alone.
        const int joining = m_rows[d].ticked ? d : last;
        if (joining >= 0) {
            description += QLatin1Char(' ') + m_rows[joining].connective + QLatin1Char(' ');
            m_state.QueryThesaurusOperator = m_rows[joining].connective + QLatin1Char(' ');
        }
        if (m_rows[h].negated) {
            description += QStringLiteral("NOT ");
            m_state.QueryThesaurusOperator += QStringLiteral("NOT ");
        }
        m_state.QueryThesaurusText = m_rows[h].text.trimmed();
        description += QueryTexts::Thesaurus + QLatin1Char('=') + quoted(m_state.QueryThesaurusText);
    }
    m_state.QueryDescription = description;
    m_state.QueryWhere = where;
}

void QueryDialogModel::Annulla()
{
    // Unlike Reset, this leaves the resp, tipo-doc and order texts as they are.
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rows[i].ticked = false;
        m_rows[i].negated = false;
        m_rows[i].text.clear();
        if (m_member.hasConnective(i))
            m_rows[i].connective = QStringLiteral("AND");
    }
    emit changed();
}
