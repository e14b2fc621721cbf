#pragma once

#include <QString>

class CatalogueConnection;
struct CardKindInfo;

// The parts of a search that the query dialog decided, as cerca reads them.
struct SearchConditions {
    QString where;  // conditions on the card's own columns, may be empty
    bool usesDescriptor = false;
    QString descriptorText;
    // Connective joining the descriptor condition to the plain conditions, then
    // "NOT " when negated ("AND ", "OR NOT ", "NOT ", or empty).
    QString descriptorOperator;
    bool usesThesaurus = false;
    QString thesaurusText;
    // Connective before the thesaurus condition, then "NOT " when negated.
    QString thesaurusOperator;
    QString orderBy;  // " ORDER BY " + column
};

// The SQL text of a search of one card kind. scope is the subtree condition,
// empty for the whole catalogue.
//
// Index rows joined with AND and not negated join the link and vocabulary
// tables to the card, so a card is listed once per matching link row. Any
// other connective or a NOT tests each index condition as membership of the
// card's own links, so that the result means what the dialog says (a join
// would pair every card with every row of the other link table).
QString SearchSql(const CardKindInfo &kind, const QString &scope, const SearchConditions &conditions);

// Whether SearchSql joins the link tables for these conditions.
bool SearchJoinsLinkTables(const SearchConditions &conditions);

// Every card of a kind inside the scope (empty: whole catalogue), in the order of a column.
QString WholeCatalogueSql(const CardKindInfo &kind, const QString &scope, const QString &orderColumn);

// SearchSql's search as run on db: the same rows in the same order, reached
// through the catalogue's indexes (the text index for the plain conditions,
// the vocabulary before the link tables for terms). Rows the order leaves
// tied, which SearchSql gives in whatever order the engine reached them,
// come by record number.
QString SearchSqlToRun(const CardKindInfo &kind, const QString &scope, const SearchConditions &conditions,
                       const CatalogueConnection &db);

// WholeCatalogueSql's list as run: the same rows in the same order, ordered
// through the column's sort key where it has one; tied rows by record number.
QString WholeCatalogueSqlToRun(const CardKindInfo &kind, const QString &scope, const QString &orderColumn);
