#pragma once

#include "exchange/CardData.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <QtGlobal>

class CatalogueConnection;

// Cards read out of the catalogue and written into it whole: fields, term
// links, sub-records with their minor descriptors. Import and export use these;
// both run inside a transaction of the caller's.

// The stored card (kind 1 to 4) with this id; throws StoreError when it is gone.
CardData ReadCardData(CatalogueConnection &connection, int kind, qint32 id);
// The stored cards of one kind with these ids, read table by table (a few
// statements for them all rather than a few for each); an id whose card is
// gone is not in the result.
QHash<qint32, CardData> ReadCardsData(CatalogueConnection &connection, int kind, const QVector<qint32> &ids);

// The vocabulary ids of the terms a writer of many cards (an import) has
// already found or created, by their trimmed text: each text is looked up in
// the catalogue once, not at every card that has it. Valid for one
// connection while no term is deleted or renamed.
class KnownTermIds {
public:
    // 0 when the text was not looked up yet.
    qint32 find(bool thesaurus, const QString &text) const
    {
        return (thesaurus ? m_thesaurus : m_descriptors).value(text);
    }
    void add(bool thesaurus, const QString &text, qint32 id)
    {
        (thesaurus ? m_thesaurus : m_descriptors).insert(text, id);
    }

private:
    QHash<QString, qint32> m_descriptors;
    QHash<QString, qint32> m_thesaurus;
};

// Writes card as a new card under the classification node: its row (with the
// derived title columns), its terms (created in the vocabularies when missing,
// found otherwise, letter case ignored) and its sub-records. Returns the new
// card's id. known, when given, keeps the terms' ids from one card to the next.
qint32 InsertCardData(CatalogueConnection &connection, qint32 classificationId, const CardData &card,
                      KnownTermIds *known = nullptr);
