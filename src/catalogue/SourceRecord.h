#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>

class CatalogueConnection;

// The record a card came from (import, copy cataloguing), kept whole as
// MARCXML in UTF-8 so that exporting the card loses none of the fields the
// card itself does not hold. It goes with the card when the card is deleted
// (DeleteCardDependents).
struct SourceRecord {
    QString format;  // "MARC21" or "UNIMARC"
    QByteArray marcXml;
};

// Replaces whatever record the card (kind 1 to 4) kept.
void KeepSourceRecord(CatalogueConnection &connection, int kind, qint32 cardId, const SourceRecord &record);
std::optional<SourceRecord> SourceRecordOf(CatalogueConnection &connection, int kind, qint32 cardId);
// The same for many cards of one kind in one statement (an export): the cards
// that kept a record, each with its newest.
QHash<qint32, SourceRecord> SourceRecordsOf(CatalogueConnection &connection, int kind, const QVector<qint32> &cardIds);
// Drops the card's kept record, if any; the card cascade calls it.
void ForgetSourceRecord(CatalogueConnection &connection, int kind, qint32 cardId);
