#include "catalogue/SourceRecord.h"

#include "store/CatalogueConnection.h"
#include "store/Query.h"
#include "store/SqlLiteral.h"

#include <QSet>

void KeepSourceRecord(CatalogueConnection &connection, int kind, qint32 cardId, const SourceRecord &record)
{
    // One record per card: the new one takes the place of any earlier one.
    ForgetSourceRecord(connection, kind, cardId);
    connection.execute(
        QStringLiteral("INSERT INTO RecordOrigine (TipoScheda, IdScheda, Formato, MarcXml) VALUES (?1, ?2, ?3, ?4)"),
        {kind, cardId, record.format, QString::fromUtf8(record.marcXml)});
}

std::optional<SourceRecord> SourceRecordOf(CatalogueConnection &connection, int kind, qint32 cardId)
{
    QHash<qint32, SourceRecord> kept = SourceRecordsOf(connection, kind, {cardId});
    if (!kept.contains(cardId))
        return std::nullopt;
    return kept.take(cardId);
}

QHash<qint32, SourceRecord> SourceRecordsOf(CatalogueConnection &connection, int kind, const QVector<qint32> &cardIds)
{
    QHash<qint32, SourceRecord> out;
    // A range may hold cards not asked for: only those asked for are given.
    const QSet<qint32> wanted(cardIds.cbegin(), cardIds.cend());
    ForIdConditions(QStringLiteral("IdScheda"), cardIds, [&](const QString &condition) {
        // Newest first: a card that kept more than one record gives its newest.
        Query q(connection,
                QStringLiteral("SELECT IdScheda, Formato, MarcXml FROM RecordOrigine WHERE TipoScheda=?1 "
                               "AND %1 ORDER BY IdRecordOrigine DESC")
                    .arg(condition),
                {kind});
        while (q.next()) {
            const qint32 id = qint32(q.integer(0));
            if (wanted.contains(id) && !out.contains(id))
                out.insert(id, SourceRecord{q.text(1), q.text(2).toUtf8()});
        }
    });
    return out;
}

void ForgetSourceRecord(CatalogueConnection &connection, int kind, qint32 cardId)
{
    connection.execute(QStringLiteral("DELETE FROM RecordOrigine WHERE IdScheda=?1 AND TipoScheda=?2"), {cardId, kind});
}
