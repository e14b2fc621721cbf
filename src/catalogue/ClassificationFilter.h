#pragma once

#include <QString>
#include <QVector>

class CatalogueConnection;

// The SQL condition covering a classification node and every node below it:
// prefix + "IdClassificazione=" + id for each node, joined by " OR ", the node
// first, then each child followed by its own subtree. A subtree too large for
// a chain of OR terms (SQLite limits expression depth) is written as one
// "IdClassificazione IN (...)" term with the same meaning.
// textSoFar is the condition built so far (empty at the first call).
QString ClassificationSubtreeFilter(CatalogueConnection &connection, const QString &textSoFar, qint32 id,
                                    const QString &prefix);

// The node and its descendants, depth first, children in the order the engine returns them.
QVector<qint32> ClassificationSubtreeIds(CatalogueConnection &connection, qint32 id);

// Subtrees of at most this many nodes are written as an OR chain.
inline constexpr int MaxOrChainTerms = 400;
