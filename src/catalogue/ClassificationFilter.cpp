#include "catalogue/ClassificationFilter.h"

#include "store/CatalogueConnection.h"
#include "store/Query.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Nodes below id as the server gives them, at most limit of them: the
// subtree walked level by level, each node with its parent.
constexpr int kServerWalkLimit = MaxOrChainTerms + 1;

QString serverSubtree(qint32 id)
{
    // UNION, not UNION ALL: a damaged table with a cycle ends the walk.
    return QStringLiteral(
               "WITH RECURSIVE sub(id) AS (SELECT %1 UNION SELECT c.IdClassificazione "
               "FROM Classificazione c JOIN sub ON c.IdGenitore = sub.id) SELECT id FROM sub")
        .arg(id);
}

// The node and its descendants, depth first, children in the order they come.
QVector<qint32> depthFirst(const QHash<qint32, QVector<qint32>> &children, qint32 id)
{
    QVector<qint32> out;
    QVector<qint32> stack{id};
    QSet<qint32> seen;  // a damaged table with a cycle must not loop for ever
    while (!stack.isEmpty()) {
        const qint32 node = stack.takeLast();
        if (seen.contains(node))
            continue;
        seen.insert(node);
        out.append(node);
        const QVector<qint32> &kids = children.value(node);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.append(*it);
    }
    return out;
}

// On a server the subtree is walked there, and only while it is small
// enough for an OR chain: a larger one is named by the walk itself (empty
// result), so that the whole classification never crosses the network.
QVector<qint32> smallSubtreeOnServer(CatalogueConnection &connection, qint32 id, bool &large)
{
    QHash<qint32, QVector<qint32>> children;
    Query q(connection,
            QStringLiteral(
                "WITH RECURSIVE sub(id, parent) AS (SELECT %1, CAST(NULL AS integer) UNION SELECT c.IdClassificazione, "
                "c.IdGenitore FROM Classificazione c JOIN sub ON c.IdGenitore = sub.id) "
                "SELECT id, parent FROM sub LIMIT %2")
                .arg(id)
                .arg(kServerWalkLimit));
    int rows = 0;
    while (q.next()) {
        ++rows;
        if (!q.isNull(1))
            children[qint32(q.integer(1))].append(qint32(q.integer(0)));
    }
    large = rows >= kServerWalkLimit;
    return large ? QVector<qint32>() : depthFirst(children, id);
}

}  // namespace

QVector<qint32> ClassificationSubtreeIds(CatalogueConnection &connection, qint32 id)
{
    // One pass over the table instead of one query per node: the subtree of a
    // large classification is collected in memory, children kept in the order
    // the engine returns them for "WHERE IdGenitore=".
    QHash<qint32, QVector<qint32>> children;
    Query q(connection, QStringLiteral("SELECT IdClassificazione, IdGenitore FROM Classificazione"));
    while (q.next())
        children[qint32(q.integer(1))].append(qint32(q.integer(0)));
    return depthFirst(children, id);
}

QString ClassificationSubtreeFilter(CatalogueConnection &connection, const QString &textSoFar, qint32 id,
                                    const QString &prefix)
{
    bool large = false;
    const QVector<qint32> ids = connection.isShared() ? smallSubtreeOnServer(connection, id, large)
                                                      : ClassificationSubtreeIds(connection, id);
    QString text = textSoFar;
    if (!text.isEmpty())
        text += QStringLiteral(" OR ");
    if (large)
        return text + prefix + QStringLiteral("IdClassificazione IN (") + serverSubtree(id) + QLatin1Char(')');
    if (ids.size() <= MaxOrChainTerms) {
        QStringList terms;
        terms.reserve(ids.size());
        for (qint32 n : ids)
            terms << prefix + QStringLiteral("IdClassificazione=") + QString::number(n);
        return text + terms.join(QStringLiteral(" OR "));
    }
    QStringList numbers;
    numbers.reserve(ids.size());
    for (qint32 n : ids)
        numbers << QString::number(n);
    return text + prefix + QStringLiteral("IdClassificazione IN (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}
