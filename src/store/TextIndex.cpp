#include "store/TextIndex.h"

#include "store/CatalogueConnection.h"
#include "store/LikeMatching.h"

#include <QSet>

const std::vector<TextIndexedTable> &TextIndexedTables()
{
    // Every column a query dialog row searches with LIKE, the author row's
    // alternatives included; the shelf mark is searched by equality and the
    // abstract not at all.
    static const std::vector<TextIndexedTable> tables = {
        {"Libri",
         "IdLibro",
         {"TitoloRIC", "Resp", "AutorePers", "AutoreEnte", "Coautore", "Curatore", "Commentatore", "Traduttore",
          "Edizione", "Editore", "AnnoPub", "Serie", "Isbn", "Note", "Soggetto", "Cdd"}},
        {"Riviste", "IdRivista", {"TitoloRIC", "Resp", "Issn", "Note", "Soggetto", "Cdd"}},
        {"Nbm", "IdNbm", {"TitoloRIC", "Resp", "Edizione", "AnnoPub", "Editore", "Serie", "Soggetto", "Cdd"}},
        {"LettGrigia",
         "IdLettGrigia",
         {"TitoloRIC", "Resp", "Edizione", "TipoDoc", "AnnoPub", "Note", "Soggetto", "Cdd"}},
    };
    return tables;
}

const TextIndexedTable *TextIndexedTableNamed(const QString &table)
{
    for (const TextIndexedTable &t : TextIndexedTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString TextIndexName(const QString &table)
{
    return table + QStringLiteral("Testo");
}

namespace {

int indexedColumn(const TextIndexedTable &t, const QString &column)
{
    for (int i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The distinct runs of three code points inside the pattern's pieces between
// wildcards, folded as the index keeps its texts, each quoted for the index's
// query language (a quote inside is doubled).
QStringList trigramsOf(const QString &pattern)
{
    QStringList out;
    QSet<QString> seen;
    const std::vector<char32_t> all = [&] {
        const QByteArray utf8 = pattern.toUtf8();
        std::vector<char32_t> v;
        foldedCodePoints(utf8.constData(), int(utf8.size()), v);
        return v;
    }();
    size_t start = 0;
    for (size_t i = 0; i <= all.size(); ++i) {
        if (i < all.size() && all[i] != U'%' && all[i] != U'_')
            continue;
        for (size_t j = start; j + 3 <= i; ++j) {
            QString gram = QString::fromUcs4(&all[j], 3);
            if (seen.contains(gram))
                continue;
            seen.insert(gram);
            out << QLatin1Char('"') + gram.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        }
        start = i + 1;
    }
    return out;
}

// The index's query for the groups: every group must have a needle on an
// indexed column with three characters in a row between its wildcards, or
// there is nothing to narrow with and the result is empty.
QString textIndexMatch(const TextIndexedTable &table, const TextNeedleGroups &groups)
{
    if (groups.isEmpty())
        return {};
    QStringList alternatives;
    for (const QList<TextNeedle> &group : groups) {
        QStringList all;
        for (const TextNeedle &n : group) {
            const int column = indexedColumn(table, n.column);
            if (column < 0)
                continue;
            const QStringList grams = trigramsOf(n.pattern);
            if (!grams.isEmpty())
                all << table.columns[column] + QStringLiteral(" : (") + grams.join(QStringLiteral(" AND "))
                           + QLatin1Char(')');
        }
        // A group the index cannot narrow lets any card through.
        if (all.isEmpty())
            return {};
        alternatives << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    return alternatives.join(QStringLiteral(" OR "));
}

}  // namespace

QString TextCandidatesCondition(const CatalogueConnection &connection, const QString &table,
                                const TextNeedleGroups &groups)
{
    if (connection.isShared())
        return {};
    const TextIndexedTable *t = TextIndexedTableNamed(table);
    if (!t)
        return {};
    const QString match = textIndexMatch(*t, groups);
    if (match.isEmpty())
        return {};
    const QString index = TextIndexName(t->table);
    return QStringLiteral("%1.%2 IN (SELECT rowid FROM %3 WHERE %3 MATCH '%4')")
        .arg(t->table, t->idColumn, index, QString(match).replace(QLatin1Char('\''), QStringLiteral("''")));
}
