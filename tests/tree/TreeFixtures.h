#pragma once

#include "TempCatalogue.h"
#include "store/SqlLiteral.h"
#include "tree/ClassificationTreeModel.h"

#include <QString>

// Small catalogues for the tree tests, written with plain statements.
namespace TreeFixtures {

// A classification row; id 0 lets the engine choose it.
inline qint32 addClass(TempCatalogue &c, const QString &name, qint32 parent = 0, qint32 id = 0)
{
    const QString idCol = id > 0 ? QStringLiteral("IdClassificazione,") : QString();
    const QString idVal = id > 0 ? QString::number(id) + QLatin1Char(',') : QString();
    return qint32(c.insert(QStringLiteral("INSERT INTO Classificazione (%1Descrizione,IdGenitore) VALUES (%2%3,%4)")
                               .arg(idCol, idVal, SqlText(name))
                               .arg(parent)));
}

// A card of the given table filed under classification, returning its id.
inline qint32 addCard(TempCatalogue &c, const QString &table, qint32 classification, const QString &title = {})
{
    const QString titleColumn
        = table == QLatin1String("LettGrigia") ? QStringLiteral("TitoloPrin") : QStringLiteral("Titolo");
    return qint32(c.insert(QStringLiteral("INSERT INTO %1 (IdClassificazione,%2) VALUES (%3,%4)")
                               .arg(table, titleColumn)
                               .arg(classification)
                               .arg(SqlText(title))));
}

inline void link(TempCatalogue &c, const QString &table, const QString &ownerColumn, qint64 owner,
                 const QString &otherColumn, qint64 other)
{
    c.db.execute(QStringLiteral("INSERT INTO %1 (%2,%3) VALUES (%4,%5)")
                     .arg(table, ownerColumn, otherColumn)
                     .arg(owner)
                     .arg(other));
}

inline qint64 count(TempCatalogue &c, const QString &table, const QString &where = {})
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                    + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
}

// Texts of the children of a node, in order.
inline QStringList childTexts(const ClassificationTreeModel &m, const QModelIndex &node)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(node); ++r)
        out << m.text(m.index(r, 0, node));
    return out;
}

// The four leaves under every classification node, in their order.
inline const QStringList kLeafTexts = {"Libri", "Riviste", "Non Book Material (CD,DVD,VHS,...)", "Lett. Grigia"};

}  // namespace TreeFixtures
