#include "search/BRisQueryModel.h"

#include "catalogue/CardKind.h"
#include "catalogue/Punctuation.h"
#include "catalogue/SearchResult.h"
#include "interaction/ErrorBoundary.h"
#include "interaction/VarGlobal.h"
#include "search/ResultMoves.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

namespace {

// The columns of the result list of one card type: headers, and the columns
// whose values go under them; the card's id, from the card kind table, goes
// under the last heading.
struct ListColumns {
    int kind;
    QStringList headers;
    QStringList columns;
};

const QVector<ListColumns> &listColumns()
{
    static const QString title = QStringLiteral("Titolo");
    static const QString author = QStringLiteral("Autore");
    static const QString year = QStringLiteral("Anno di pubblicazione");
    static const QString shelf = QStringLiteral("Collocazione");
    static const QString record = QStringLiteral("Numero di record");
    static const QVector<ListColumns> kinds = {
        {1,
         {title, author, year, QStringLiteral("Editore"), shelf, record},
         {"TitoloRic", "Resp", "AnnoPub", "Editore", "Collocazione"}},
        {2, {title, author, shelf, record}, {"TitoloRic", "Resp", "Collocazione"}},
        {3, {title, year, shelf, record}, {"TitoloRic", "AnnoPub", "Collocazione"}},
        // The document type under its own heading (the responsibility would not match it).
        {4,
         {title, QStringLiteral("Tipo di documento"), year, shelf, record},
         {"TitoloPrin", "TipoDoc", "AnnoPub", "Collocazione"}},
    };
    return kinds;
}

QString valueText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

QString PositionText(int position, int count)
{
    return QString::number(position) + QStringLiteral(" di ") + QString::number(count);
}

BRisQueryModel::BRisQueryModel(VarGlobal &vars, SearchResult &result, QObject *parent)
    : QObject(parent), m_vars(vars), m_result(result)
{
}

Recordset *BRisQueryModel::resultSet() const
{
    return m_result.ResultSet.get();
}

bool BRisQueryModel::joinedResult() const
{
    return m_result.ResultIsJoined();
}

void BRisQueryModel::open()
{
    Recordset *rs = resultSet();
    if (rs && rs->RecordCount() > 0)
        rs->MoveFirst();
    MostraQueryListView();
    MostraScheda();
    // Books and journals open their chapters or articles, named after their table.
    const CardKindInfo *kind = CardKindOfTable(m_result.ResultTable);
    m_capArtCaption = kind && kind->subRecords ? kind->subRecords->table : QString();
    m_abstractVisible = false;
    emit changed();
}

void BRisQueryModel::MostraQueryListView()
{
    if (const CardKindInfo *kind = CardKindOfTable(m_result.ResultTable))
        fillList(kind->kind);
}

void BRisQueryModel::fillList(int kind)
{
    // The layouts are in the order of the kinds.
    const ListColumns &layout = listColumns()[kind - 1];
    m_list.clear();
    Recordset *rs = resultSet();
    if (!rs)
        return;
    const CardKindInfo &card = CardKindOf(layout.kind);
    QStringList columns = layout.columns;
    columns << (joinedResult() ? card.table + QLatin1Char('.') + card.idColumn : card.idColumn);
    // Lines are read as the list needs them, the shown card staying current.
    auto read = [rs, columns](int first, int count, QVector<QString> &cells) {
        const int n = int(columns.size());
        const int current = rs->AbsolutePosition();
        cells.reserve(cells.size() + qsizetype(count) * n);
        for (int line = first; line < first + count; ++line) {
            const qsizetype start = cells.size();
            try {
                MoveToPosition(*rs, line);
                for (int c = 0; c < n - 1; ++c)
                    cells.append(valueText(rs->field(columns[c])));
                const QVariant id = rs->field(columns.last());
                cells.append(id.isNull() ? QString() : QString::number(id.toLongLong()));
            } catch (const StoreError &) {
                // A card deleted since the search: an empty line keeps the places.
                cells.resize(start);
                cells.insert(cells.size(), n, QString());
            }
        }
        if (current >= 1)
            MoveToPosition(*rs, current);
    };
    m_list.open(layout.headers, rs->RecordCount(), read);
}

PunctuatedCard BRisQueryModel::Punteggiatura(const QString &table) const
{
    const PunctuationKind *kind = PunctuationFor(table);
    Recordset *rs = resultSet();
    if (!kind || !kind->isCard() || !rs)
        return {};
    return Punctuate(*kind, *rs, joinedResult(), m_vars.connection());
}

QVector<qint32> BRisQueryModel::checkedIds() const
{
    // The card's id stands in the list's last column.
    QVector<qint32> ids;
    const int idColumn = int(m_list.headers().size()) - 1;
    for (int line : m_list.checkedLines())
        ids << qint32(m_list.text(line, idColumn).toLongLong());
    return ids;
}

QString BRisQueryModel::CardText(const PunctuatedCard &card)
{
    QString text = card.CardClass;
    if (!card.CardShelfMark.isEmpty()) {
        const qsizetype blanks = FirstLineWidth - card.CardShelfMark.size() - card.CardClass.size();
        if (blanks > 0)
            text += QString(blanks, QLatin1Char(' '));
        text += card.CardShelfMark;
    }
    return text + QStringLiteral("\r\n\r\n") + card.CardBody;
}

void BRisQueryModel::AggiornaScheda(const QString &table)
{
    m_card = Punteggiatura(table);
    m_txtScheda = CardText(m_card);
}

void BRisQueryModel::MostraScheda()
{
    Recordset *rs = resultSet();
    if (!rs || rs->RecordCount() <= 0)
        return;
    // A card another program deleted or changed after the search cannot be
    // read: the user is told, its place in the list stays, and the next line
    // chosen is shown as usual.
    const bool shown = GuardUserAction(m_vars.prompt(), CardNotShown, [&] {
        AggiornaScheda(m_result.ResultTable);
        m_txtAbstract = valueText(rs->field(QStringLiteral("Abstract")));
    });
    if (!shown) {
        m_card = {};
        m_txtScheda.clear();
        m_txtAbstract.clear();
    }
    m_lblInfo = PositionText(rs->AbsolutePosition(), rs->RecordCount());
    emit changed();
}

int BRisQueryModel::currentLine() const
{
    Recordset *rs = resultSet();
    return rs ? rs->AbsolutePosition() : -1;
}

void BRisQueryModel::cmdFirst()
{
    move(ResultMove::First);
}
void BRisQueryModel::cmdPrev()
{
    move(ResultMove::Previous);
}
void BRisQueryModel::cmdNext()
{
    move(ResultMove::Next);
}
void BRisQueryModel::cmdLast()
{
    move(ResultMove::Last);
}

void BRisQueryModel::move(ResultMove move)
{
    bool moved = false;
    GuardUserAction(m_vars.prompt(), CardNotShown, [&] { moved = MoveResult(resultSet(), move); });
    if (!moved)
        return;
    MostraScheda();
    emit lineMoved(currentLine());
}

void BRisQueryModel::chooseLine(int line)
{
    Recordset *rs = resultSet();
    if (!rs || line < 1 || line > rs->RecordCount())
        return;
    if (GuardUserAction(m_vars.prompt(), CardNotShown, [&] { MoveToPosition(*rs, line); }))
        MostraScheda();
}

void BRisQueryModel::selectAll()
{
    m_list.checkAll();
}

void BRisQueryModel::clearSelection()
{
    m_list.uncheckAll();
}

void BRisQueryModel::toggleAbstract()
{
    m_abstractVisible = !m_abstractVisible;
    emit changed();
}

QVector<PunctuatedCard> BRisQueryModel::checkedCards(const std::function<void(int done, int total)> &progress) const
{
    QVector<PunctuatedCard> cards;
    Recordset *rs = resultSet();
    if (!rs || rs->RecordCount() <= 0)
        return cards;
    const int current = rs->AbsolutePosition();
    const QVector<int> lines = m_list.checkedLines();
    cards.reserve(lines.size());
    for (int line : lines) {
        MoveToPosition(*rs, line);
        cards << Punteggiatura(m_result.ResultTable);
        if (progress)
            progress(int(cards.size()), int(lines.size()));
    }
    MoveToPosition(*rs, current);
    return cards;
}
