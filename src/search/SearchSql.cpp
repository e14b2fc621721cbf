#include "search/SearchSql.h"

#include "catalogue/CardKind.h"
#include "store/SqlLiteral.h"

#include <QStringList>

namespace {

// An operator as the dialog records it: a connective word (possibly none), then "NOT " when negated.
struct Operator {
    QString word;
    bool negated = false;
};

Operator parseOperator(const QString &text)
{
    Operator op;
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.last().compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0) {
        op.negated = true;
        words.removeLast();
    }
    op.word = words.join(QLatin1Char(' '));
    return op;
}

bool isAndOrNone(const QString &word)
{
    return word.isEmpty() || word.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0;
}

// The vocabularies a card is indexed with: the card kind's link table for it,
// the vocabulary table and its id column.
struct Vocabulary {
    QString CardKindInfo::*links;
    QString table;
    QString idColumn;
};

const Vocabulary kDescriptors{&CardKindInfo::descriptorLinks, QStringLiteral("Descrittori"),
                              QStringLiteral("IdDescrittore")};
const Vocabulary kThesaurus{&CardKindInfo::thesaurusLinks, QStringLiteral("Thesaurus"), QStringLiteral("IdThesaurus")};

QString anywhere(const QString &text)
{
    return SqlText(QLatin1Char('%') + text + QLatin1Char('%'));
}

// The join of a card with one vocabulary through its link table, as WHERE terms.
QString joinCondition(const CardKindInfo &k, const Vocabulary &v, const QString &text)
{
    const QString &links = k.*v.links;
    return links + QLatin1Char('.') + k.idColumn + QLatin1Char('=') + k.table + QLatin1Char('.') + k.idColumn
           + QStringLiteral(" AND ") + links + QLatin1Char('.') + v.idColumn + QLatin1Char('=') + v.table
           + QLatin1Char('.') + v.idColumn + QLatin1Char(' ') + QStringLiteral("AND ") + v.table
           + QStringLiteral(".Descrizione LIKE ") + anywhere(text);
}

// Whether one of the card's own links reaches a term matching text.
QString membershipCondition(const CardKindInfo &k, const Vocabulary &v, const QString &text)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + k.*v.links + QLatin1Char(',') + v.table
           + QStringLiteral(" WHERE ") + joinCondition(k, v, text) + QLatin1Char(')');
}

}  // namespace

bool SearchJoinsLinkTables(const SearchConditions &c)
{
    if (!c.usesDescriptor && !c.usesThesaurus)
        return false;
    const Operator d = parseOperator(c.descriptorOperator);
    const Operator h = parseOperator(c.thesaurusOperator);
    if (c.usesDescriptor && (d.negated || !isAndOrNone(d.word)))
        return false;
    if (c.usesThesaurus && (h.negated || !isAndOrNone(h.word)))
        return false;
    return true;
}

QString SearchSql(const CardKindInfo &k, const QString &scope, const SearchConditions &c)
{
    const QString &T = k.table;
    QString X;     // tables joined to the card
    QString J;     // index condition
    QString join;  // connective between the plain conditions and J
    if (SearchJoinsLinkTables(c)) {
        join = QStringLiteral("AND");
        if (c.usesDescriptor && c.usesThesaurus) {
            X = k.descriptorLinks + QLatin1Char(',') + kDescriptors.table + QLatin1Char(',') + k.thesaurusLinks
                + QLatin1Char(',') + kThesaurus.table;
            J = QStringLiteral("(( ") + joinCondition(k, kDescriptors, c.descriptorText) + QStringLiteral(") ")
                + c.thesaurusOperator + QStringLiteral(" (") + joinCondition(k, kThesaurus, c.thesaurusText)
                + QStringLiteral(" ))");
        } else if (c.usesDescriptor) {
            X = k.descriptorLinks + QLatin1Char(',') + kDescriptors.table;
            J = joinCondition(k, kDescriptors, c.descriptorText);
        } else {
            X = k.thesaurusLinks + QLatin1Char(',') + kThesaurus.table;
            J = joinCondition(k, kThesaurus, c.thesaurusText);
        }
    } else if (c.usesDescriptor || c.usesThesaurus) {
        const Operator d = parseOperator(c.descriptorOperator);
        const Operator h = parseOperator(c.thesaurusOperator);
        const QString notD = d.negated ? QStringLiteral("NOT ") : QString();
        const QString notH = h.negated ? QStringLiteral("NOT ") : QString();
        if (c.usesDescriptor && c.usesThesaurus) {
            join = d.word;
            J = QStringLiteral("(( ") + notD + membershipCondition(k, kDescriptors, c.descriptorText)
                + QStringLiteral(") ") + h.word + QLatin1Char(' ') + notH + QStringLiteral(" (")
                + membershipCondition(k, kThesaurus, c.thesaurusText) + QStringLiteral(" ))");
        } else if (c.usesDescriptor) {
            join = d.word;
            J = notD + membershipCondition(k, kDescriptors, c.descriptorText);
        } else {
            join = h.word;
            J = notH + membershipCondition(k, kThesaurus, c.thesaurusText);
        }
        if (join.isEmpty())
            join = QStringLiteral("AND");
    }

    const QString &S = scope;
    const QString &W = c.where;
    const QString from = X.isEmpty() ? QString() : QLatin1Char(',') + X;
    const QString wj = QStringLiteral(" ) ") + join + QStringLiteral(" ( ");
    QString sql = QStringLiteral("SELECT * FROM ") + T;
    if (S.isEmpty()) {
        if (W.isEmpty() && !J.isEmpty())
            sql += from + QStringLiteral(" WHERE ( ") + J + QStringLiteral(" )");
        else if (!W.isEmpty() && J.isEmpty())
            sql += QStringLiteral(" WHERE ( ") + W + QStringLiteral(" )");
        else if (!W.isEmpty())
            sql += from + QStringLiteral(" WHERE (( ") + W + wj + J + QStringLiteral(" ))");
    } else {
        if (W.isEmpty() && J.isEmpty())
            sql += QStringLiteral(" WHERE ( ") + S + QStringLiteral(" )");
        else if (W.isEmpty())
            sql += from + QStringLiteral(" WHERE (( ") + S + QStringLiteral(" ) AND ( ") + J + QStringLiteral(" ))");
        else if (J.isEmpty())
            sql += QStringLiteral(" WHERE (( ") + S + QStringLiteral(" ) AND ( ") + W + QStringLiteral(" ))");
        else
            sql += from + QStringLiteral(" WHERE ( ") + S + QStringLiteral(" ) AND (( ") + W + wj + J
                   + QStringLiteral(" ))");
    }

    // With an index condition the link tables (or their subqueries) also have
    // the id column: the order on it names the card's table.
    if (!J.isEmpty() && c.orderBy.trimmed().compare(QStringLiteral("ORDER BY ") + k.idColumn, Qt::CaseInsensitive) == 0)
        sql += QStringLiteral(" ORDER BY ") + T + QLatin1Char('.') + k.idColumn;
    else
        sql += c.orderBy;
    return sql;
}

QString WholeCatalogueSql(const CardKindInfo &k, const QString &scope, const QString &orderColumn)
{
    QString sql = QStringLiteral("SELECT * FROM ") + k.table;
    if (!scope.isEmpty())
        sql += QStringLiteral(" WHERE (") + scope + QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY ") + orderColumn;
}
