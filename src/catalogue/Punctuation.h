#pragma once

#include "catalogue/PunctuatedCard.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class CatalogueConnection;
class Recordset;

// One piece of a punctuated paragraph: a column's value between two fixed
// texts, written always or only when the column is present (neither null nor
// the empty text). A piece without a column is a fixed text, always written.
struct PunctuationPiece {
    enum class When { Always, Present };
    When when = When::Always;
    QString before;
    QString column;
    QString after;
    // The card table's own column whose name the link or vocabulary tables
    // share: in a joined result it is read as "Table.Column".
    bool qualified = false;
};

// A paragraph: the written pieces joined by joiner, behind lead. A paragraph
// that comes out empty is left out (the first paragraph of a card never is).
struct PunctuationParagraph {
    QString lead;
    QVector<PunctuationPiece> pieces;
    QString joiner;
};

// How one kind of card, chapter or article is described.
struct PunctuationKind {
    QString table;  // "Libri"
    // The card's id column; empty for chapters and articles, which have no
    // headings, no subject paragraph and no record number.
    QString idColumn;
    QString descriptorQuery;  // the card's id follows it
    QVector<PunctuationParagraph> paragraphs;

    bool isCard() const { return !idColumn.isEmpty(); }
};

// The kinds by table: "Libri", "Riviste", "Nbm", "LettGrigia", "Capitoli", "Articoli"; nullptr for any other.
const PunctuationKind *PunctuationFor(const QString &table);

// Reads a field of the current row by name; a null or invalid value is a missing one.
using RowReader = std::function<QVariant(const QString &column)>;
// Runs a descriptor query and returns the Descrizione of its rows, in the engine's order.
using DescriptorReader = std::function<QStringList(const QString &sql)>;

// The punctuated card of the current row. joined: the result joins the link
// tables, so the columns they share with the card table are read qualified.
PunctuatedCard Punctuate(const PunctuationKind &kind, const RowReader &row, bool joined,
                         const DescriptorReader &descriptors);

// The same on the current row of a recordset, the descriptors read on the connection.
PunctuatedCard Punctuate(const PunctuationKind &kind, const Recordset &row, bool joined,
                         CatalogueConnection &connection);
