#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class CatalogueConnection;

// The text columns the query dialog searches with LIKE '%text%', per card
// table. In a file each is kept again, folded code point by code point as
// LIKE folds them, in a trigram index beside the table (TextIndexName), so
// that a search reads only the cards that hold every three letters of what
// it looks for; the program's like() still decides on each of those.
struct TextIndexedTable {
    QString table;
    QString idColumn;
    QStringList columns;
};
const std::vector<TextIndexedTable> &TextIndexedTables();
// nullptr for a table without a text index.
const TextIndexedTable *TextIndexedTableNamed(const QString &table);
// "LibriTesto": the index table of a card table.
QString TextIndexName(const QString &table);

// One LIKE condition a card must meet: a column and its pattern, with the
// LIKE wildcards % and _ (no escape character).
struct TextNeedle {
    QString column;
    QString pattern;
};
// Cards meeting every needle of at least one group.
using TextNeedleGroups = QList<QList<TextNeedle>>;

// A condition, on the card table's id column, that every card meeting the
// groups meets too (a superset of them, found through the index); empty when
// the index cannot narrow them or the catalogue keeps none (a server, whose
// own trigram indexes serve LIKE directly).
QString TextCandidatesCondition(const CatalogueConnection &connection, const QString &table,
                                const TextNeedleGroups &groups);
