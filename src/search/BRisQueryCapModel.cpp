#include "search/BRisQueryCapModel.h"

#include "catalogue/CardKind.h"
#include "catalogue/Punctuation.h"
#include "catalogue/SearchResult.h"
#include "interaction/ErrorBoundary.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "search/BRisQueryModel.h"
#include "search/ResultMoves.h"
#include "store/Recordset.h"

BRisQueryCapModel::BRisQueryCapModel(VarGlobal &vars, const SearchResult &result, QObject *parent)
    : QObject(parent), m_vars(vars), m_result(result)
{
}

BRisQueryCapModel::~BRisQueryCapModel() = default;

Recordset *BRisQueryCapModel::subRecordSet() const
{
    return m_subRecordSet.get();
}

const SubRecordDescription *BRisQueryCapModel::subRecords() const
{
    const CardKindInfo *kind = CardKindOfTable(m_result.ResultTable);
    return kind && kind->subRecords ? &*kind->subRecords : nullptr;
}

bool BRisQueryCapModel::open()
{
    const SearchResult &s = m_result;
    Recordset *rs = s.ResultSet.get();
    const SubRecordDescription *sub = subRecords();
    if (!rs || !sub)
        return false;
    const CardKindInfo &kind = *CardKindOfTable(s.ResultTable);
    const QString idColumn = kind.idColumn;
    m_caption = sub->table;
    // The results window stays as it was when they cannot be read (the card
    // itself may have been deleted meanwhile); the user learns why nothing opened.
    if (!GuardUserAction(m_vars.prompt(), m_caption, [&] {
            // The id goes into the statement as the number the program read, never as text.
            const qlonglong id
                = rs->field(s.ResultIsJoined() ? kind.table + QLatin1Char('.') + idColumn : idColumn).toLongLong();
            const QString sql = QStringLiteral("SELECT * FROM %1,%2 WHERE %2.%3=%1.%3 AND %1.%4=%5")
                                    .arg(sub->linkTable, sub->table, sub->idColumn, idColumn)
                                    .arg(id);
            m_subRecordSet = OpenRecordset(m_vars.connection(), sql);
        })) {
        close();
        return false;
    }
    const int count = m_subRecordSet->RecordCount();
    if (count <= 0) {
        // "... non contiene capitoli", "... non contiene articoli"
        m_vars.prompt().notice(QStringLiteral("Questa scheda non contiene ") + sub->table.toLower(), Titles::App,
                               UserPrompt::Icon::None);
        close();
        return false;
    }
    m_selected = QVector<bool>(count, true);
    m_subRecordSet->MoveFirst();
    MostraCapArt();
    m_abstractVisible = false;
    emit changed();
    return true;
}

void BRisQueryCapModel::close()
{
    m_subRecordSet.reset();
}

PunctuatedCard BRisQueryCapModel::punctuate(const QString &table) const
{
    Recordset *rs = subRecordSet();
    if (!rs)
        return {};
    return Punctuate(*PunctuationFor(table), *rs, false, m_vars.connection());
}

void BRisQueryCapModel::show(const QString &table)
{
    const PunctuatedCard card = punctuate(table);
    const int position = currentPosition();
    const auto &flags = m_selected;
    // Showing a row sets the box from the flag, and the box's change writes the same flag back.
    setChkScheda(position >= 1 && position <= int(flags.size()) && flags[position - 1]);
    m_txtCapArt = card.CardBody;
}

void BRisQueryCapModel::MostraCapArt()
{
    Recordset *rs = subRecordSet();
    const SubRecordDescription *sub = subRecords();
    if (!rs || !sub || rs->RecordCount() <= 0)
        return;
    // One deleted by another program meanwhile is told, and the others still shown.
    const bool shown = GuardUserAction(m_vars.prompt(), BRisQueryModel::CardNotShown, [&] {
        show(sub->table);
        const QVariant abstract = rs->field(QStringLiteral("Abstract"));
        m_txtAbstract = abstract.isNull() ? QString() : abstract.toString();
    });
    if (!shown) {
        m_txtCapArt.clear();
        m_txtAbstract.clear();
    }
    m_lblInfo = PositionText(rs->AbsolutePosition(), rs->RecordCount());
    emit changed();
}

int BRisQueryCapModel::currentPosition() const
{
    Recordset *rs = subRecordSet();
    return rs ? rs->AbsolutePosition() : -1;
}

void BRisQueryCapModel::setChkScheda(bool checked)
{
    m_chkScheda = checked;
    const int position = currentPosition();
    auto &flags = m_selected;
    if (position >= 1 && position <= int(flags.size()))
        flags[position - 1] = checked;
    emit changed();
}

void BRisQueryCapModel::cmdFirst()
{
    move(ResultMove::First);
}
void BRisQueryCapModel::cmdPrev()
{
    move(ResultMove::Previous);
}
void BRisQueryCapModel::cmdNext()
{
    move(ResultMove::Next);
}
void BRisQueryCapModel::cmdLast()
{
    move(ResultMove::Last);
}

void BRisQueryCapModel::move(ResultMove move)
{
    bool moved = false;
    GuardUserAction(m_vars.prompt(), BRisQueryModel::CardNotShown, [&] { moved = MoveResult(subRecordSet(), move); });
    if (moved)
        MostraCapArt();
}

void BRisQueryCapModel::toggleAbstract()
{
    m_abstractVisible = !m_abstractVisible;
    emit changed();
}

QVector<PunctuatedCard> BRisQueryCapModel::selectedCards() const
{
    QVector<PunctuatedCard> cards;
    Recordset *rs = subRecordSet();
    const SubRecordDescription *sub = subRecords();
    if (!rs || !sub || rs->RecordCount() <= 0)
        return cards;
    const int current = rs->AbsolutePosition();
    const QString table = sub->table;
    const auto &flags = m_selected;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
        const int position = rs->AbsolutePosition();
        if (position <= int(flags.size()) && flags[position - 1])
            cards << punctuate(table);
    }
    MoveToPosition(*rs, current);
    return cards;
}
