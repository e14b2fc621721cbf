#include "search/SearchSql.h"

#include "catalogue/CardKind.h"
#include "store/Schema.h"
#include "store/SqlLiteral.h"
#include "store/TextIndex.h"

#include <QStringList>
#include <optional>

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

// How the text is meant: as shown to the user and kept with the result, or as
// run, where the same conditions reach the same rows through the indexes.
enum class Form { Shown, Run };

// The terms of a vocabulary matching text, found in the vocabulary alone (a
// small table) so that the link rows are then reached by term.
QString matchingTerms(const Vocabulary &v, const QString &text)
{
    return QStringLiteral("(SELECT %1.%2 FROM %1 WHERE %1.Descrizione LIKE %3)")
        .arg(v.table, v.idColumn, anywhere(text));
}

// The join of a card with one vocabulary through its link table, as WHERE
// terms. The engine already joins from the vocabulary: its matching terms
// first, then their links through the link table's index on the term.
QString joinCondition(const CardKindInfo &k, const Vocabulary &v, const QString &text)
{
    const QString &links = k.*v.links;
    return links + QLatin1Char('.') + k.idColumn + QLatin1Char('=') + k.table + QLatin1Char('.') + k.idColumn
           + QStringLiteral(" AND ") + links + QLatin1Char('.') + v.idColumn + QLatin1Char('=') + v.table
           + QLatin1Char('.') + v.idColumn + QLatin1Char(' ') + QStringLiteral("AND ") + v.table
           + QStringLiteral(".Descrizione LIKE ") + anywhere(text);
}

// Whether one of the card's own links reaches a term matching text.
QString membershipCondition(const CardKindInfo &k, const Vocabulary &v, const QString &text, Form form = Form::Shown)
{
    if (form == Form::Run) {
        // The same rows as the EXISTS below (a card's id is never NULL, and
        // NULL link rows are left out so that NOT IN stays NOT EXISTS).
        const QString &links = k.*v.links;
        return QStringLiteral("%1.%2 IN (SELECT %3.%2 FROM %3 WHERE %3.%2 IS NOT NULL AND %3.%4 IN %5)")
            .arg(k.table, k.idColumn, links, v.idColumn, matchingTerms(v, text));
    }
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + k.*v.links + QLatin1Char(',') + v.table
           + QStringLiteral(" WHERE ") + joinCondition(k, v, text) + QLatin1Char(')');
}

// The plain conditions as the query dialog writes them: [NOT ]Column LIKE
// 'text' or Column='text', joined by AND and OR. As in SQL, AND binds first:
// the groups are the OR's operands, each with its LIKE conditions that are
// not negated. Anything else written there (a record number) gives nullopt.
std::optional<TextNeedleGroups> plainConditionGroups(const QString &where)
{
    TextNeedleGroups groups{{}};
    int i = 0;
    const int n = int(where.size());
    auto takeWord = [&](QLatin1String word) {
        if (where.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        i += int(word.size());
        return true;
    };
    while (true) {
        const bool negated = takeWord(QLatin1String("NOT "));
        const int start = i;
        while (i < n && (where[i].isLetterOrNumber() || where[i] == QLatin1Char('_')))
            ++i;
        const QString column = where.mid(start, i - start);
        bool like = false;
        if (takeWord(QLatin1String(" LIKE '")))
            like = true;
        else if (!takeWord(QLatin1String("='")))
            return std::nullopt;
        if (column.isEmpty())
            return std::nullopt;
        QString text;
        while (true) {
            if (i >= n)
                return std::nullopt;
            if (where[i] == QLatin1Char('\'')) {
                if (i + 1 < n && where[i + 1] == QLatin1Char('\'')) {
                    text += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            text += where[i++];
        }
        if (like && !negated)
            groups.last().append({column, text});
        if (i == n)
            return groups;
        if (takeWord(QLatin1String(" OR ")))
            groups.append(QList<TextNeedle>());
        else if (!takeWord(QLatin1String(" AND ")))
            return std::nullopt;
    }
}

// The order by column as run: through the column's sort key where it has one
// (its bytes order as the column compares), and cards the column leaves tied
// by record number, whichever way the engine reached them.
QString orderToRun(const CardKindInfo &k, const QString &column)
{
    QString order = k.table + QLatin1Char('.') + column;
    for (const QString &keyed : SchemaTableNamed(k.table).keyedColumns)
        if (keyed.compare(column, Qt::CaseInsensitive) == 0)
            order = k.table + QLatin1Char('.') + SortKeyColumn(keyed);
    if (column.compare(k.idColumn, Qt::CaseInsensitive) != 0)
        order += QStringLiteral(", ") + k.table + QLatin1Char('.') + k.idColumn;
    return order;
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

namespace {

// The search's text; run on db (Form::Run), also the candidates the text
// index gives for the plain conditions when the whole search requires them.
QString searchSql(const CardKindInfo &k, const QString &scope, const SearchConditions &c, Form form,
                  const CatalogueConnection *db)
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
            J = QStringLiteral("(( ") + notD + membershipCondition(k, kDescriptors, c.descriptorText, form)
                + QStringLiteral(") ") + h.word + QLatin1Char(' ') + notH + QStringLiteral(" (")
                + membershipCondition(k, kThesaurus, c.thesaurusText, form) + QStringLiteral(" ))");
        } else if (c.usesDescriptor) {
            join = d.word;
            J = notD + membershipCondition(k, kDescriptors, c.descriptorText, form);
        } else {
            join = h.word;
            J = notH + membershipCondition(k, kThesaurus, c.thesaurusText, form);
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

    const bool plainRequired = J.isEmpty() || join.compare(QStringLiteral("AND"), Qt::CaseInsensitive) == 0;
    if (form == Form::Run && db && !W.isEmpty() && plainRequired) {
        // The plain conditions must hold for every card listed: the cards the
        // text index offers for them are a superset, checked as before.
        if (const auto groups = plainConditionGroups(W)) {
            const QString candidates = TextCandidatesCondition(*db, T, *groups);
            const QString where = QStringLiteral(" WHERE ");
            const int at = int(sql.indexOf(where));
            if (!candidates.isEmpty() && at >= 0)
                sql.insert(at + where.size(), candidates + QStringLiteral(" AND "));
        }
    }

    // With an index condition the link tables (or their subqueries) also have
    // the id column: the order on it names the card's table.
    const bool byId = c.orderBy.trimmed().compare(QStringLiteral("ORDER BY ") + k.idColumn, Qt::CaseInsensitive) == 0;
    if (!J.isEmpty() && byId)
        sql += QStringLiteral(" ORDER BY ") + T + QLatin1Char('.') + k.idColumn;
    else
        sql += c.orderBy;
    if (form == Form::Run && !byId && c.orderBy.trimmed().startsWith(QLatin1String("ORDER BY "), Qt::CaseInsensitive))
        return sql.chopped(c.orderBy.size()) + QStringLiteral(" ORDER BY ")
               + orderToRun(k, c.orderBy.trimmed().mid(int(qstrlen("ORDER BY "))).trimmed());
    return sql;
}

}  // namespace

QString SearchSql(const CardKindInfo &k, const QString &scope, const SearchConditions &c)
{
    return searchSql(k, scope, c, Form::Shown, nullptr);
}

QString SearchSqlToRun(const CardKindInfo &k, const QString &scope, const SearchConditions &c,
                       const CatalogueConnection &db)
{
    return searchSql(k, scope, c, Form::Run, &db);
}

QString WholeCatalogueSql(const CardKindInfo &k, const QString &scope, const QString &orderColumn)
{
    QString sql = QStringLiteral("SELECT * FROM ") + k.table;
    if (!scope.isEmpty())
        sql += QStringLiteral(" WHERE (") + scope + QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY ") + orderColumn;
}

QString WholeCatalogueSqlToRun(const CardKindInfo &k, const QString &scope, const QString &orderColumn)
{
    // By a title, read from its key's index.
    return WholeCatalogueSql(k, scope, orderToRun(k, orderColumn));
}
