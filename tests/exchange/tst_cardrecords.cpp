/*
 * Tests the storage and reading of catalogue cards and their conversion to MARC records and back.
 * InsertCardData writes a CardData under a classification node, linking its descriptors and
 * thesaurus terms to shared vocabularies, and ReadCardData or the batch ReadCardsData reads cards
 * back for comparison with differences. One test takes a stored card through RecordFromCard and
 * RecordFromSubRecord and then back through CardFromRecord and SubRecordFromRecord into a second,
 * empty catalogue. The other tests cover text that looks like SQL, missing cards and invalid
 * kinds, and batch reads of unordered, duplicate and absent ids together with their kept source
 * records.
 */
#include "CardFixtures.h"
#include "TempCatalogue.h"
#include "catalogue/SourceRecord.h"
#include "exchange/CardRecords.h"
#include "exchange/MarcMapping.h"
#include "store/StoreError.h"

#include <QtTest>

using namespace CardFixtures;

class TestCardRecords : public QObject {
    Q_OBJECT
private slots:
    void insertedCardReadsBackTheSame_data();
    void insertedCardReadsBackTheSame();
    void termsAreFoundLetterCaseIgnoredOrCreatedOnce();
    void catalogueToRecordsToCatalogue_data();
    void catalogueToRecordsToCatalogue();
    void textsStayTextsNotSql();
    void missingCardIsAStoreError();
    void cardsReadTogetherAsOneByOne_data();
    void cardsReadTogetherAsOneByOne();
};

namespace {

// Runs a single-value query and narrows the result to int, for counts and ids.
int count(TempCatalogue &c, const QString &sql)
{
    return int(c.scalar(sql));
}

}  // namespace

void TestCardRecords::insertedCardReadsBackTheSame_data()
{
    QTest::addColumn<int>("kind");
    for (const CardKindInfo &k : CardKinds())
        QTest::newRow(qPrintable(k.table)) << k.kind;
}

void TestCardRecords::insertedCardReadsBackTheSame()
{
    QFETCH(int, kind);
    TempCatalogue c;
    // Node 7 must exist before the insert, because the card is filed under it.
    c.db.execute(QStringLiteral("INSERT INTO Classificazione (IdClassificazione, Descrizione) VALUES (7, 'Sette')"));
    const CardData card = fullCard(kind);
    const CardKindInfo &k = CardKindOf(kind);
    Transaction t(c.db);
    const qint32 id = InsertCardData(c.db, 7, card);
    t.commit();
    const CardData back = ReadCardData(c.db, kind, id);
    const QStringList diff = differences(card, back);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
    // The read-back card holds one field for each column the card kind's table carries, no more
    // and no fewer.
    QCOMPARE(back.fields.size(), carriedColumns(k.table).size());
    // Kinds that have chapters or articles get two in fullCard; the other kinds get none.
    QCOMPARE(back.subRecords.size(), k.subRecords ? 2 : 0);

    // The row is filed under the node, with the titles derived from the filing mark.
    const QString where = QStringLiteral(" FROM %1 WHERE %2=%3").arg(k.table, k.idColumn).arg(id);
    QCOMPARE(count(c, QStringLiteral("SELECT IdClassificazione") + where), 7);
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT TitoloRIC, TitoloStampa") + where);
    // The search title leaves out the leading "L' " that the print title keeps, and accents,
    // quotes, Greek and Japanese text pass through unchanged.
    QCOMPARE(rs->field(0).toString(), QStringLiteral("Été «grand» \"Ἰλιάς\" 東京 %1").arg(kind));
    QCOMPARE(rs->field(1).toString(), QStringLiteral("L' Été «grand» \"Ἰλιάς\" 東京 %1").arg(kind));
}

void TestCardRecords::termsAreFoundLetterCaseIgnoredOrCreatedOnce()
{
    TempCatalogue c;
    // Already in the vocabularies, in other letter case.
    c.db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('CITTÀ -- STORIA')"));
    // The doubled quote is SQL escaping, so the stored term reads l'ÉTÉ "VIVO".
    c.db.execute(QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES ('l''ÉTÉ \"VIVO\"')"));
    // Only one descriptor exists at this point, so the scalar is its id.
    const int knownDescriptor = count(c, QStringLiteral("SELECT IDDescrittore FROM Descrittori"));

    CardData book = fullCard(1);
    // The same new term twice in one list, and again in a chapter's minor descriptors.
    book.descriptors << QStringLiteral("ελλάδα");
    // The same term in upper case with an accent, so it has to match without regard to letter
    // case.
    book.subRecords[0].minorDescriptors << QStringLiteral("ΕΛΛΆΔΑ");
    Transaction t(c.db);
    const qint32 first = InsertCardData(c.db, 1, book);
    // The same card is inserted twice, so every term is already known the second time and must not
    // be created again.
    const qint32 second = InsertCardData(c.db, 1, book);
    t.commit();

    auto rowsOf = [&](const char *table, const QString &text) {
        return count(c, QStringLiteral("SELECT count(*) FROM %1 WHERE Descrizione='%2' COLLATE NOCASE")
                            .arg(QString::fromLatin1(table), text));
    };
    QCOMPARE(rowsOf("Descrittori", "Città -- Storia"), 1);
    QCOMPARE(rowsOf("Descrittori", "Ελλάδα"), 1);
    QCOMPARE(rowsOf("Descrittori", "Москва"), 1);
    QCOMPARE(rowsOf("Thesaurus", "l''été \"vivo\""), 1);
    QCOMPARE(rowsOf("Thesaurus", "東京"), 1);
    // Vocabulary: the two known terms, plus every other term of the card and its chapters once.
    QSet<QString> distinct;
    for (const QString &d : book.descriptors)
        distinct.insert(d.toCaseFolded());
    for (const SubRecordData &s : book.subRecords)
        for (const QString &d : s.minorDescriptors)
            distinct.insert(d.toCaseFolded());
    // Every term is compared by its case-folded text, because the vocabulary keeps one row for
    // each term whatever its letter case.
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Descrittori")), int(distinct.size()));
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Thesaurus")), 2);

    for (qint32 id : {first, second}) {
        const CardData back = ReadCardData(c.db, 1, id);
        // The known term links with the vocabulary's own text; one link per term.
        QCOMPARE(back.descriptors,
                 (QStringList{QStringLiteral("CITTÀ -- STORIA"), QStringLiteral("Ελλάδα"), QStringLiteral("Москва")}));
        QCOMPARE(back.thesaurus, (QStringList{QStringLiteral("東京"), QStringLiteral("l'ÉTÉ \"VIVO\"")}));
        // Three links, even though the list now repeats a term.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Libri_Descrittori WHERE IdLibro=%1").arg(id)), 3);
        // The card's first link, by Id, points to the descriptor that was in the vocabulary before
        // the inserts.
        QCOMPARE(count(c, QStringLiteral("SELECT IDDescrittore FROM Libri_Descrittori WHERE IdLibro=%1 ORDER BY Id "
                                         "LIMIT 1")
                              .arg(id)),
                 knownDescriptor);
        QCOMPARE(back.subRecords[0].minorDescriptors.size(), 3);
    }
}

// QTest::addColumn needs the enum registered as a metatype.
Q_DECLARE_METATYPE(MarcFormat)

void TestCardRecords::catalogueToRecordsToCatalogue_data()
{
    QTest::addColumn<MarcFormat>("format");
    QTest::addColumn<int>("kind");
    for (MarcFormat format : {MarcFormat::Marc21, MarcFormat::Unimarc})
        for (const CardKindInfo &k : CardKinds())
            QTest::newRow(qPrintable(
                (format == MarcFormat::Marc21 ? QStringLiteral("MARC 21 ") : QStringLiteral("UNIMARC ")) + k.table))
                << format << k.kind;
}

// A card read from one catalogue, written as records (the card's and its
// parts'), and read from them into an empty catalogue, is the same card.
void TestCardRecords::catalogueToRecordsToCatalogue()
{
    QFETCH(MarcFormat, format);
    QFETCH(int, kind);
    TempCatalogue from, to;
    const qint32 id = InsertCardData(from.db, 1, fullCard(kind));
    const CardData stored = ReadCardData(from.db, kind, id);

    // The parts get control numbers c1-0, c1-1 and so on, and each names the host through the
    // host's 001 value.
    const MarcRecord host = RecordFromCard(format, stored, QStringLiteral("c1"));
    QVector<MarcRecord> parts;
    for (int i = 0; i < stored.subRecords.size(); ++i)
        parts << RecordFromSubRecord(format, kind, stored.subRecords[i], QStringLiteral("c1-%1").arg(i),
                                     host.controlValue(QStringLiteral("001")));

    CardData card = CardFromRecord(format, host);
    for (const MarcRecord &part : parts) {
        // Each part must give back the host's control number, which is how the parts are joined to
        // their card.
        QCOMPARE(HostControlNumber(format, part), QStringLiteral("c1"));
        card.subRecords << SubRecordFromRecord(format, kind, part);
    }
    // The card is rebuilt only from the records, so any field the mapping drops shows up as a
    // difference.
    const CardData back = ReadCardData(to.db, kind, InsertCardData(to.db, 1, card));
    const QStringList diff = differences(stored, back);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
}

void TestCardRecords::textsStayTextsNotSql()
{
    TempCatalogue c;
    CardData card;
    card.kind = 2;
    // Text that would end an SQL statement if it were pasted into one; it must be stored as plain
    // text.
    const QString hostile = QStringLiteral("x'); DROP TABLE Riviste; --");
    card.fields.insert(QStringLiteral("Titolo"), hostile);
    card.fields.insert(QStringLiteral("Note"), QStringLiteral("\"Note\""));
    // A key that is not a column of the table is not written, nor pasted into SQL.
    card.fields.insert(QStringLiteral("Titolo) VALUES ('a'); DROP TABLE Riviste; --"), QStringLiteral("y"));
    card.descriptors << hostile;
    card.subRecords = {SubRecordData{{{QStringLiteral("Titolo"), hostile}}, {hostile}}};
    // The card is stored under node 3 and read back as kind 2. Only the two real columns come
    // back, so fields has size 2.
    const qint32 id = InsertCardData(c.db, 3, card);
    const CardData back = ReadCardData(c.db, 2, id);
    QCOMPARE(back.field(QStringLiteral("Titolo")), hostile);
    QCOMPARE(back.field(QStringLiteral("Note")), QStringLiteral("\"Note\""));
    QCOMPARE(back.fields.size(), 2);
    QCOMPARE(back.descriptors, QStringList{hostile});
    QCOMPARE(back.subRecords.size(), 1);
    QCOMPARE(back.subRecords[0].fields.value(QStringLiteral("Titolo")), hostile);
}

void TestCardRecords::missingCardIsAStoreError()
{
    TempCatalogue c;
    // There is no card 99 in the empty catalogue.
    QVERIFY_THROWS_EXCEPTION(StoreError, ReadCardData(c.db, 1, 99));
    CardData bad;
    // Kinds run from 1 to 4, so kind 5 has no table to insert into.
    bad.kind = 5;
    QVERIFY_THROWS_EXCEPTION(StoreError, InsertCardData(c.db, 1, bad));
}

void TestCardRecords::cardsReadTogetherAsOneByOne_data()
{
    insertedCardReadsBackTheSame_data();
}

void TestCardRecords::cardsReadTogetherAsOneByOne()
{
    QFETCH(int, kind);
    TempCatalogue c;
    CardData other = fullCard(kind);
    // The second card differs from the first in its descriptor order, its missing thesaurus terms
    // and one fewer chapter, so the batch read cannot swap data between cards without a difference
    // showing.
    std::reverse(other.descriptors.begin(), other.descriptors.end());
    other.thesaurus.clear();
    if (!other.subRecords.isEmpty())
        other.subRecords.removeFirst();
    CardData bare;
    bare.kind = kind;
    const QVector<qint32> ids
        = {InsertCardData(c.db, 1, fullCard(kind)), InsertCardData(c.db, 1, other), InsertCardData(c.db, 1, bare)};
    // Out of order, one id twice and one of no card.
    const QHash<qint32, CardData> together = ReadCardsData(c.db, kind, {ids[2], ids[0], 99, ids[0], ids[1]});
    QCOMPARE(together.size(), 3);
    QVERIFY(!together.contains(99));
    for (qint32 id : ids) {
        const CardData one = ReadCardData(c.db, kind, id);
        const CardData read = together.value(id);
        const QStringList diff = differences(one, read);
        QVERIFY2(diff.isEmpty(), qPrintable(diff.join('\n')));
        QCOMPARE(read.descriptors, one.descriptors);
        QCOMPARE(read.subRecords.size(), one.subRecords.size());
    }
    // The reversed descriptor order is kept by the batch read.
    QCOMPARE(together.value(ids[1]).descriptors.first(), fullCard(kind).descriptors.last());

    // Ids that nearly fill their span, one left out in the middle: the card
    // and the kept record left out are not given.
    QVector<qint32> dense = ids;
    for (int n = 0; n < 3; ++n)
        dense << InsertCardData(c.db, 1, bare);
    for (qint32 id : std::as_const(dense))
        KeepSourceRecord(c.db, kind, id, {QStringLiteral("MARC21"), QByteArrayLiteral("<record/>")});
    // This removes the first of the three new ids. With consecutive ids the list then covers a
    // span of 6 with 5 present, which the next line checks.
    const qint32 left = dense.takeAt(3);
    QCOMPARE(dense.last() - dense.first() + 1, 6);
    const QHash<qint32, CardData> read = ReadCardsData(c.db, kind, dense);
    // Kept source records are read by the same list, and they too must leave out the removed id.
    const QHash<qint32, SourceRecord> kept = SourceRecordsOf(c.db, kind, dense);
    for (qint32 id : std::as_const(dense)) {
        QVERIFY(read.contains(id));
        QVERIFY(kept.contains(id));
    }
    QCOMPARE(read.size(), dense.size());
    QCOMPARE(kept.size(), dense.size());
    QVERIFY(!read.contains(left) && !kept.contains(left));
}

QTEST_GUILESS_MAIN(TestCardRecords)
#include "tst_cardrecords.moc"
