#include "catalogue/DeleteClassificationCards.h"

#include "catalogue/CardCascade.h"
#include "catalogue/CardKind.h"
#include "catalogue/ClassificationFilter.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <QVector>

void DeleteClassificationCards(CatalogueConnection &connection, qint32 id)
{
    // The subtree is read once: both statements read one card table, which the
    // unqualified condition names well enough.
    const QString plain = ClassificationSubtreeFilter(connection, QString(), id, QString());
    for (const CardKindInfo &kind : CardKinds()) {
        QVector<qint32> cards;
        auto rs = OpenRecordset(connection,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3;").arg(kind.idColumn, kind.table, plain));
        for (; !rs->isEOF(); rs->MoveNext())
            cards.append(qint32(rs->field(0).toLongLong()));
        rs->Close();
        for (qint32 card : cards)
            DeleteCardDependents(connection, kind, card, CascadeErrors::Stop);
        connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(kind.table, plain));
    }
}
