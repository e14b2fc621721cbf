#include "exchange/CardRecords.h"

#include "cards/FilingMark.h"
#include "cards/Indexing.h"
#include "catalogue/CardKind.h"
#include "store/CatalogueConnection.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/SqlLiteral.h"
#include "store/StoreError.h"
#include "store/Values.h"

#include <QSet>

#include <algorithm>

namespace {

const QString kDerivedRic = QStringLiteral("TitoloRIC");
const QString kDerivedPrint = QStringLiteral("TitoloStampa");

QString titleColumnOf(int kind)
{
    return kind == 4 ? QStringLiteral("TitoloPrin") : QStringLiteral("Titolo");
}

// The text columns a detached card carries: those of the table but the two
// derived from the title. Names come from the schema, never from the data.
QStringList carriedColumns(const QString &table)
{
    QStringList out;
    for (const QString &c : SchemaTableNamed(table).textColumns)
        if (c != kDerivedRic && c != kDerivedPrint)
            out << c;
    return out;
}

const CardKindInfo &checkedKind(int kind)
{
    if (kind < 1 || kind > 4)
        throw StoreError(QStringLiteral("Tipo di scheda non valido: %1").arg(kind));
    return CardKindOf(kind);
}

// Inserts a row of carried columns (and extra integer columns) and returns its id.
qint32 insertRow(CatalogueConnection &connection, const QString &table, const QMap<QString, QString> &fields,
                 QStringList columns, QVariantList values)
{
    for (const QString &c : carriedColumns(table)) {
        const QString value = TrimBlanks(fields.value(c));
        if (value.isEmpty())
            continue;
        columns << c;
        values << value;
    }
    QStringList marks;
    for (int i = 1; i <= values.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    const QString sql
        = columns.isEmpty()
              ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", "));
    connection.execute(sql, values);
    return qint32(connection.lastInsertId());
}

// Terms are found by their text (letter case ignored) and created when the
// vocabulary has none; then linked to the owner once each.
void linkTerms(CatalogueConnection &connection, const QStringList &terms, bool thesaurus, const QString &linkTable,
               const QString &ownerColumn, qint32 ownerId, KnownTermIds &known)
{
    const auto findId = [&](const QString &text) {
        return thesaurus ? FindThesaurusId(connection, text) : FindDescriptorId(connection, text);
    };
    QVector<std::pair<QString, qint32>> found;
    for (const QString &term : terms) {
        const QString text = TrimBlanks(term);
        if (text.isEmpty())
            continue;
        qint32 id = known.find(thesaurus, text);
        if (id == 0) {
            id = findId(text);
            if (id == 0) {
                connection.execute(thesaurus ? QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES (?1)")
                                             : QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"),
                                   {text});
                id = findId(text);
            }
            if (id != 0)
                known.add(thesaurus, text, id);
        }
        found.append({text, id});
    }
    const TermLinks links(thesaurus ? TermIndex::Vocabulary::Thesaurus : TermIndex::Vocabulary::Descriptors, linkTable,
                          ownerColumn);
    // A link the catalogue refuses does not stop the others; all are named.
    QStringList refused;
    // The owner was just added: its only links are these, each term once
    // (two spellings of one term are one link).
    QSet<qint32> linked;
    for (const auto &[text, id] : std::as_const(found)) {
        // A term without a vocabulary row gets no link: no link may point to nothing.
        if (id == 0 || linked.contains(id))
            continue;
        linked.insert(id);
        try {
            links.linkNewOwner(connection, id, ownerId);
        } catch (const StoreError &) {
            refused << text;
        }
    }
    if (!refused.isEmpty())
        throw StoreError(QStringLiteral("Impossibile collegare i termini: %1").arg(refused.join(", ")));
}

// The carried columns (non-empty ones) of rows, by id; a row that is gone is missing.
QHash<qint32, QMap<QString, QString>> readRows(CatalogueConnection &connection, const QString &table,
                                               const QString &idColumn, const QVector<qint32> &ids)
{
    const QStringList columns = carriedColumns(table);
    QHash<qint32, QMap<QString, QString>> rows;
    ForIdConditions(idColumn, ids, [&](const QString &condition) {
        Query q(connection,
                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4").arg(idColumn, columns.join(", "), table, condition));
        while (q.next()) {
            QMap<QString, QString> &fields = rows[qint32(q.integer(0))];
            for (int i = 0; i < columns.size(); ++i) {
                const QString value = q.text(i + 1);
                if (!value.isEmpty())
                    fields.insert(columns.at(i), value);
            }
        }
    });
    return rows;
}

// The terms each owner links to, in the order its links were made.
QHash<qint32, QStringList> readTermsOf(CatalogueConnection &connection, const QString &linkTable,
                                       const QString &ownerColumn, const QVector<qint32> &ownerIds, bool thesaurus)
{
    const QString vocabulary = thesaurus ? QStringLiteral("Thesaurus") : QStringLiteral("Descrittori");
    const QString termId = thesaurus ? QStringLiteral("IDThesaurus") : QStringLiteral("IDDescrittore");
    QHash<qint32, QStringList> out;
    ForIdConditions(QStringLiteral("l.") + ownerColumn, ownerIds, [&](const QString &condition) {
        Query q(connection, QStringLiteral("SELECT l.%4, v.Descrizione FROM %1 AS l JOIN %2 AS v ON v.%3=l.%3 "
                                           "WHERE %5 ORDER BY l.%4, l.Id")
                                .arg(linkTable, vocabulary, termId, ownerColumn, condition));
        while (q.next())
            out[qint32(q.integer(0))] << q.text(1);
    });
    return out;
}

}  // namespace

QHash<qint32, CardData> ReadCardsData(CatalogueConnection &connection, int kind, const QVector<qint32> &ids)
{
    const CardKindInfo &k = checkedKind(kind);
    QHash<qint32, CardData> cards;
    if (ids.isEmpty())
        return cards;
    const QHash<qint32, QMap<QString, QString>> rows = readRows(connection, k.table, k.idColumn, ids);
    const QHash<qint32, QStringList> descriptors = readTermsOf(connection, k.descriptorLinks, k.idColumn, ids, false);
    const QHash<qint32, QStringList> thesaurus = readTermsOf(connection, k.thesaurusLinks, k.idColumn, ids, true);
    QHash<qint32, QVector<qint32>> subIds;
    QHash<qint32, SubRecordData> subs;
    if (k.subRecords) {
        const SubRecordDescription &s = *k.subRecords;
        QVector<qint32> all;
        ForIdConditions(k.idColumn, ids, [&](const QString &condition) {
            Query q(connection, QStringLiteral("SELECT %3, %1 FROM %2 WHERE %4 ORDER BY %3, Id")
                                    .arg(s.idColumn, s.linkTable, k.idColumn, condition));
            while (q.next()) {
                const qint32 subId = qint32(q.integer(1));
                subIds[qint32(q.integer(0))] << subId;
                all << subId;
            }
        });
        if (!all.isEmpty()) {
            const QHash<qint32, QMap<QString, QString>> subRows = readRows(connection, s.table, s.idColumn, all);
            const QHash<qint32, QStringList> minor = readTermsOf(connection, s.minorLinks, s.idColumn, all, false);
            for (auto it = subRows.constBegin(); it != subRows.constEnd(); ++it)
                subs.insert(it.key(), {it.value(), minor.value(it.key())});
        }
    }
    for (qint32 id : ids) {
        const auto row = rows.constFind(id);
        if (row == rows.constEnd())
            continue;
        CardData card;
        card.kind = kind;
        card.fields = *row;
        card.descriptors = descriptors.value(id);
        card.thesaurus = thesaurus.value(id);
        for (qint32 subId : subIds.value(id)) {
            const auto sub = subs.constFind(subId);
            if (sub != subs.constEnd())  // a link whose sub-record is gone lists nothing
                card.subRecords << *sub;
        }
        cards.insert(id, card);
    }
    return cards;
}

CardData ReadCardData(CatalogueConnection &connection, int kind, qint32 id)
{
    const CardKindInfo &k = checkedKind(kind);
    QHash<qint32, CardData> cards = ReadCardsData(connection, kind, {id});
    if (!cards.contains(id))
        throw StoreError(QStringLiteral("Scheda %1 inesistente nella tabella %2").arg(id).arg(k.table));
    return cards.take(id);
}

qint32 InsertCardData(CatalogueConnection &connection, qint32 classificationId, const CardData &card,
                      KnownTermIds *known)
{
    KnownTermIds ownKnown;
    KnownTermIds &ids = known ? *known : ownKnown;
    const CardKindInfo &k = checkedKind(card.kind);
    const DerivedTitles titles = DeriveTitles(card.field(titleColumnOf(card.kind)));
    const qint32 id
        = insertRow(connection, k.table, card.fields, {QStringLiteral("IdClassificazione"), kDerivedRic, kDerivedPrint},
                    {classificationId, titles.TitoloRIC, titles.TitoloStampa});
    linkTerms(connection, card.descriptors, false, k.descriptorLinks, k.idColumn, id, ids);
    linkTerms(connection, card.thesaurus, true, k.thesaurusLinks, k.idColumn, id, ids);
    if (k.subRecords) {
        const SubRecordDescription &s = *k.subRecords;
        for (const SubRecordData &sub : card.subRecords) {
            const qint32 subId = insertRow(connection, s.table, sub.fields, {}, {});
            connection.execute(
                QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)").arg(s.linkTable, k.idColumn, s.idColumn),
                {id, subId});
            linkTerms(connection, sub.minorDescriptors, false, s.minorLinks, s.idColumn, subId, ids);
        }
    }
    return id;
}
