#include "catalogue/ClassificationFilter.h"

#include "store/CatalogueConnection.h"
#include "store/Query.h"

#include <QHash>
#include <QSet>
#include <QStringList>

QVector<qint32> ClassificationSubtreeIds(CatalogueConnection &connection, qint32 id)
{
    // One pass over the table instead of one query per node: the subtree of a
    // large classification is collected in memory, children kept in the order
    // the engine returns them for "WHERE IdGenitore=".
    QHash<qint32, QVector<qint32>> children;
    Query q(connection, QStringLiteral("SELECT IdClassificazione, IdGenitore FROM Classificazione"));
    while (q.next())
        children[qint32(q.integer(1))].append(qint32(q.integer(0)));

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

QString ClassificationSubtreeFilter(CatalogueConnection &connection, const QString &textSoFar, qint32 id,
                                    const QString &prefix)
{
    const QVector<qint32> ids = ClassificationSubtreeIds(connection, id);
    QString text = textSoFar;
    if (!text.isEmpty())
        text += QStringLiteral(" OR ");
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
