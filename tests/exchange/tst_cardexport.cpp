/*
 * Exercises the export of catalogue cards to CSV, MARCXML and ISO 2709 files. Cards are stored
 * under the fixture's tree nodes, handed to a CardExportModel as a list of kind/id references, and
 * written by exportTo. Before each export the prompt fixture is given a script of the exact
 * notices and questions it must see, and scriptDone checks that all of them were used. The written
 * files are read back with an RFC 4180 CSV reader, the project's MARC reader, or the external
 * yaz-marcdump tool. The later tests check that an existing file is replaced only after the user
 * says yes, and that a failed or cancelled export leaves it untouched.
 */
#include "CardFixtures.h"
#include "CsvReader.h"
#include "ExchangeFixture.h"
#include "cards/FilingMark.h"
#include "catalogue/SourceRecord.h"
#include "exchange/CardExportModel.h"
#include "exchange/CardRecords.h"
#include "exchange/CsvExport.h"
#include "exchange/MarcCodec.h"
#include "exchange/MarcMapping.h"
#include "store/StoreError.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <random>

namespace {

// Every sample card stored under "Storia" (the journal under "Antica"), in order.
QVector<CardRef> StoreSamples(ExchangeFixture &f)
{
    // Kinds 1 to 4 are stored in turn, so the returned list holds a book, a journal, the kind-3
    // card and the kind-4 card, in that order, and the tests rely on that order.
    QVector<CardRef> refs;
    for (int kind = 1; kind <= 4; ++kind)
        refs << CardRef{kind, InsertCardData(f.db(), kind == 2 ? f.antica : f.storia, CardFixtures::fullCard(kind))};
    return refs;
}

}  // namespace

class TestCardExport : public QObject {
    Q_OBJECT
private slots:
    void subtreeCards();
    void csvReadBack_data();
    void csvReadBack();
    void recordsReadByYaz_data();
    void recordsReadByYaz();
    void keptRecordTravelsOn();
    void recordsInTheListsOrder_data();
    void recordsInTheListsOrder();
    void replacedOnlyAfterYes_data();
    void replacedOnlyAfterYes();
    void failedOrCancelledLeavesOldFile_data();
    void failedOrCancelledLeavesOldFile();
};

// A node's subtree gives the cards of every kind filed under it or below it, and no other.
void TestCardExport::subtreeCards()
{
    // A fresh fixture per test, so card ids and file paths do not carry over between data rows.
    ExchangeFixture f;
    const qint32 arte = f.node(QStringLiteral("Arte"), 0);
    const QVector<CardRef> refs = StoreSamples(f);
    // A card filed under a node outside "Storia" lets the test see that a subtree does not reach
    // sideways into another branch.
    InsertCardData(f.db(), arte, CardFixtures::fullCard(1));
    const QVector<CardRef> storia = CardExportModel::SubtreeCards(f.db(), f.storia);
    QCOMPARE(storia.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(storia.at(i).kind, refs.at(i).kind);
        QCOMPARE(storia.at(i).id, refs.at(i).id);
    }
    const QVector<CardRef> antica = CardExportModel::SubtreeCards(f.db(), f.antica);
    QCOMPARE(antica.size(), 1);
    QCOMPARE(antica.first().kind, 2);
    // Node 0 gives the whole catalogue: the four samples plus the card under "Arte", which makes
    // 5.
    QCOMPARE(CardExportModel::SubtreeCards(f.db(), 0).size(), 5);
}

void TestCardExport::csvReadBack_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::newRow("semicolon") << QChar(';');
    QTest::newRow("comma") << QChar(',');
}

// A CSV reader that follows RFC 4180 reads the file back: the header, a line
// per card, every accent and quote intact, the node's path and the terms.
void TestCardExport::csvReadBack()
{
    QFETCH(QChar, separator);
    ExchangeFixture f;
    const QVector<CardRef> refs = StoreSamples(f);
    // The model is given the references in StoreSamples order, and each card in the list becomes
    // one line of the file in that order.
    CardExportModel model(f.db(), f.prompt, refs);
    model.setOptions({ExportFileFormat::Csv, MarcFormat::Marc21, separator});
    const QString file = f.path(QStringLiteral("schede.csv"));
    // The prompt script has to be set up before exportTo runs, because the model asks the prompt
    // while it exports; the notice's text includes the card count and the target path.
    f.prompt.expectNotice(CardExportModel::DoneMessage(4, file), CardExportModel::Title, UserPrompt::Icon::Information);
    QVERIFY(model.exportTo(file));
    QVERIFY(f.prompt.scriptDone());

    const CsvTable table = ReadCsv(FileBytes(file), separator);
    QVERIFY(table.ok);
    // The header line plus one line per sample card.
    QCOMPARE(table.rows.size(), 5);
    const QStringList header = table.rows.first();
    QCOMPARE(header, CsvHeader());
    for (const QStringList &row : table.rows)
        QCOMPARE(row.size(), header.size());
    // Looks a cell up by column caption rather than by position; card is 0-based and the header
    // line is skipped with +1.
    const auto cell
        = [&](int card, const QString &caption) { return table.rows.at(card + 1).at(header.indexOf(caption)); };
    // Each card's line holds its own texts under the captions, as the catalogue has them.
    for (int i = 0; i < 4; ++i) {
        const CardData card = ReadCardData(f.db(), refs.at(i).kind, refs.at(i).id);
        // The expected line is built from the card as the catalogue stores it, using the
        // classification read from the file itself; the classification path is then checked on its
        // own below.
        QCOMPARE(table.rows.at(i + 1), CsvCardFields(card, refs.at(i).id, cell(i, "Classificazione")));
        QCOMPARE(cell(i, "Numero di record"), QString::number(refs.at(i).id));
    }
    const CardData book = CardFixtures::fullCard(1);
    QCOMPARE(cell(0, "Tipo di scheda"), QStringLiteral("Libro"));
    QCOMPARE(cell(0, "Titolo"), DeriveTitles(book.field("Titolo")).TitoloStampa);
    QCOMPARE(cell(0, "Coautore"), QStringLiteral("Толстой, Лев; 村上, 春樹"));
    // The note has a CRLF line break, guillemets and double quotes, and all of them must come back
    // as they are after the RFC 4180 quoting.
    QCOMPARE(cell(0, "Note"), QStringLiteral("Nota «uno»\r\nl'altra \"riga\""));
    QCOMPARE(cell(0, "Descrittori"), book.descriptors.join(QStringLiteral(" / ")));
    QCOMPARE(cell(0, "Capitoli o articoli"), QStringLiteral("2"));
    // The classification is the node's path from the root, with backslashes between the levels.
    QCOMPARE(cell(0, "Classificazione"), QStringLiteral("Mediateca\\Storia"));
    QCOMPARE(cell(1, "Tipo di scheda"), QStringLiteral("Rivista"));
    QCOMPARE(cell(1, "Classificazione"), QStringLiteral("Mediateca\\Storia\\Antica"));
    QCOMPARE(cell(1, "ISSN"), QStringLiteral("0392-1234"));
    QCOMPARE(cell(2, "Tipo di materiale"), QStringLiteral("Videoregistrazione"));
    QCOMPARE(cell(3, "Tipo di documento"), GreyLiteratureDocumentTypes().at(3));
}

void TestCardExport::recordsReadByYaz_data()
{
    AddRecordFileRows();
}

// YAZ's own dump tool reads the file without a complaint: a record per card
// and one per chapter or article, the components naming their host.
void TestCardExport::recordsReadByYaz()
{
    // The two columns are the integer values of ExportFileFormat and MarcFormat, and
    // AddRecordFileRows supplies one row for each combination.
    QFETCH(int, file);
    QFETCH(int, marc);
    ExchangeFixture f;
    const QVector<CardRef> refs = StoreSamples(f);
    CardExportModel model(f.db(), f.prompt, refs);
    model.setOptions({ExportFileFormat(file), MarcFormat(marc), QLatin1Char(';')});
    const QString path = f.path(QStringLiteral("schede.") + CardExportModel::Suffix(ExportFileFormat(file)));
    f.prompt.expectNotice(CardExportModel::DoneMessage(4, path), CardExportModel::Title, UserPrompt::Icon::Information);
    QVERIFY(model.exportTo(path));

    const QString marcdump = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    QVERIFY2(!marcdump.isEmpty(), "yaz-marcdump is missing: the scripts install the yaz package");
    QProcess dump;
    QStringList args;
    // yaz-marcdump takes ISO 2709 input unless told otherwise, so only MARCXML input needs "-i
    // marcxml".
    if (ExportFileFormat(file) == ExportFileFormat::MarcXml)
        args << QStringLiteral("-i") << QStringLiteral("marcxml");
    // Output is always MARCXML, so the records can be counted by their opening "<record" tags
    // whatever the input format.
    args << QStringLiteral("-o") << QStringLiteral("marcxml") << path;
    dump.start(marcdump, args);
    // A 60-second limit, so a hung dump fails the test instead of blocking it.
    QVERIFY(dump.waitForFinished(60000));
    const QByteArray err = dump.readAllStandardError();
    const QByteArray out = dump.readAllStandardOutput();
    QCOMPARE(dump.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dump.exitCode(), 0);
    // Any warning yaz prints fails the test, and the message shows what it printed.
    QVERIFY2(err.isEmpty(), err.constData());
    // Four card records plus two chapter or article records for each of two of the cards.
    QCOMPARE(out.count("<record"), 4 + 2 + 2);
    const QString bookNumber = CardExportModel::ControlNumber(1, refs.first().id);
    // The control number has to appear as a whole element text, between the tag's closing angle
    // bracket and the next element.
    QVERIFY(out.contains(">" + bookNumber.toUtf8() + "<"));
    QVERIFY(out.contains(CardExportModel::SubRecordControlNumber(1, refs.first().id, 2).toUtf8()));
    // Cyrillic text survives both the encoding and yaz's decoding.
    QVERIFY(out.contains(QStringLiteral("Москва").toUtf8()));
}

// A card that came from a record goes out over it: fields the card does not
// hold stay, the card's own fields are its current texts.
void TestCardExport::keptRecordTravelsOn()
{
    ExchangeFixture f;
    const QVector<CardRef> refs = StoreSamples(f);
    // A MARC 21 record is built from the same card with a foreign control number. It gets an 856
    // field, which the card mapping does not produce, and is kept as the card's source record.
    MarcRecord source = RecordFromCard(MarcFormat::Marc21, CardFixtures::fullCard(1), QStringLiteral("altrove-1"));
    MarcField &link = source.addField(QStringLiteral("856"), QLatin1Char('4'), QLatin1Char('0'));
    link.subfields << MarcSubfield{QLatin1Char('u'), QStringLiteral("http://example.invalid/libro")};
    KeepSourceRecord(f.db(), 1, refs.first().id, {QStringLiteral("MARC21"), WriteMarcXml(source)});
    // The stored publisher changes after the record was kept, so the export has to prefer the
    // card's current text over the kept record's.
    f.db().execute(QStringLiteral("UPDATE Libri SET Editore='Nuovo editore' WHERE IdLibro=?1"), {refs.first().id});

    for (MarcFormat format : {MarcFormat::Marc21, MarcFormat::Unimarc}) {
        // A new model for each format. Each export goes to its own file, so neither format is
        // asked about replacing a file.
        CardExportModel model(f.db(), f.prompt, {refs.first()});
        model.setOptions({ExportFileFormat::MarcXml, format, QLatin1Char(';')});
        const QString path = f.path(format == MarcFormat::Marc21 ? "m21.xml" : "uni.xml");
        f.prompt.expectNotice(CardExportModel::DoneMessage(1, path), CardExportModel::Title,
                              UserPrompt::Icon::Information);
        QVERIFY(model.exportTo(path));
        MarcFileReader reader(path);
        MarcFileItem item;
        QVERIFY(reader.open() && reader.next(item) && item.ok());
        QCOMPARE(CardFromRecord(format, item.record).field("Editore"), QStringLiteral("Nuovo editore"));
        // The kept record's control number is replaced by the export's own number for the card.
        QCOMPARE(item.record.controlValue("001"), CardExportModel::ControlNumber(1, refs.first().id));
        // The kept record is MARC 21: a UNIMARC export does not take its tags.
        const MarcField *link = item.record.firstField("856");
        QCOMPARE(link != nullptr, format == MarcFormat::Marc21);
        if (link)
            QCOMPARE(link->subfield('u'), QStringLiteral("http://example.invalid/libro"));
    }
}

void TestCardExport::recordsInTheListsOrder_data()
{
    AddRecordFileRows();
}

// Several hundred cards, in an order that is not their record numbers' (a
// results list in title order): the file has them in the list's order, each
// followed by its chapters or articles; and when two cards cannot be written,
// the failure names the one the list gives first.
void TestCardExport::recordsInTheListsOrder()
{
    QFETCH(int, file);
    QFETCH(int, marc);
    ExchangeFixture f;
    QVector<CardRef> refs = StoreSamples(f);
    f.db().BeginTrans();
    for (int n = 0; n < 700; ++n) {
        CardData book;
        book.fields.insert(QStringLiteral("Titolo"), QStringLiteral("Libro %1").arg(n));
        refs << CardRef{1, InsertCardData(f.db(), f.storia, book)};
    }
    f.db().CommitTrans();
    // The fixed seed gives the same shuffled order on every run, and a results list in title order
    // is not in record-number order either.
    std::shuffle(refs.begin(), refs.end(), std::mt19937(19));
    QStringList expected;
    // Each card is followed by one control number for each chapter or article, numbered from 1,
    // matching the order the file is expected to have.
    for (const CardRef &ref : std::as_const(refs)) {
        expected << CardExportModel::ControlNumber(ref.kind, ref.id);
        for (int n = 1; n <= ReadCardData(f.db(), ref.kind, ref.id).subRecords.size(); ++n)
            expected << CardExportModel::SubRecordControlNumber(ref.kind, ref.id, n);
    }
    const QString path = f.path(QStringLiteral("ordine.") + CardExportModel::Suffix(ExportFileFormat(file)));
    {
        CardExportModel model(f.db(), f.prompt, refs);
        model.setOptions({ExportFileFormat(file), MarcFormat(marc), QLatin1Char(';')});
        f.prompt.expectNotice(CardExportModel::DoneMessage(int(refs.size()), path), CardExportModel::Title,
                              UserPrompt::Icon::Information);
        QVERIFY(model.exportTo(path));
    }
    QStringList written;
    MarcFileReader reader(path);
    QVERIFY(reader.open());
    for (MarcFileItem item; reader.next(item);) {
        QVERIFY2(item.ok(), qPrintable(item.reason));
        written << item.record.controlValue(QStringLiteral("001"));
    }
    QCOMPARE(written, expected);

    // Only ISO 2709 limits a record's length, so the failure half of the test runs only for that
    // format.
    if (ExportFileFormat(file) != ExportFileFormat::Iso2709)
        return;
    // Two books too long for ISO 2709, in different stretches of the list.
    const CardRef first = refs.at(310);
    const CardRef second = refs.at(40);
    // Both UPDATEs go to the Libri table, so the seeded shuffle must have placed books at these
    // two positions.
    QVERIFY(first.kind == 1 && second.kind == 1);
    for (const CardRef &ref : {first, second})
        f.db().execute(QStringLiteral("UPDATE Libri SET Abstract=?1 WHERE IdLibro=?2"),
                       {QString(120000, QLatin1Char('x')), ref.id});
    // The rotated list starts at original index 41. Index 310 moves to position 269 and index 40
    // to the last position, 703, so the card at 310 is the first failure the model meets even
    // though its original position comes later.
    CardExportModel model(f.db(), f.prompt, refs.mid(41) + refs.mid(0, 41));
    model.setOptions({ExportFileFormat(file), MarcFormat(marc), QLatin1Char(';')});
    // The first export already wrote this path, so the model asks about replacing it, and the
    // script answers yes.
    f.prompt.expectQuestion(CardExportModel::ReplaceQuestion(path), CardExportModel::Title, UserPrompt::Icon::Question,
                            true);
    QString reason;
    // The expected reason is taken from the same write attempted directly, so the test does not
    // hard-code the codec's message text.
    try {
        WriteIso2709(RecordFromCard(MarcFormat(marc), ReadCardData(f.db(), 1, first.id),
                                    CardExportModel::ControlNumber(1, first.id)));
    } catch (const MarcError &e) {
        reason = QStringLiteral("scheda Libri n. %1: %2").arg(first.id).arg(e.reason());
    }
    QVERIFY(!reason.isEmpty());
    f.prompt.expectNotice(CardExportModel::FailedMessage(path, reason), CardExportModel::Title,
                          UserPrompt::Icon::Critical);
    QVERIFY(!model.exportTo(path));
    QVERIFY(f.prompt.scriptDone());
}

void TestCardExport::replacedOnlyAfterYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestCardExport::replacedOnlyAfterYes()
{
    QFETCH(bool, yes);
    ExchangeFixture f;
    const QVector<CardRef> refs = StoreSamples(f);
    const QString path = f.path(QStringLiteral("esistente.csv"));
    // A file already exists at the path, which makes the model ask before it writes.
    QVERIFY(WriteFile(path, "vecchio contenuto"));
    CardExportModel model(f.db(), f.prompt, refs);
    model.setOptions({ExportFileFormat::Csv, MarcFormat::Marc21, QLatin1Char(';')});
    f.prompt.expectQuestion(CardExportModel::ReplaceQuestion(path), CardExportModel::Title, UserPrompt::Icon::Question,
                            yes);
    // A "no" answer ends the export with no further notice, so the Done notice is scripted only
    // for "yes".
    if (yes)
        f.prompt.expectNotice(CardExportModel::DoneMessage(4, path), CardExportModel::Title,
                              UserPrompt::Icon::Information);
    QCOMPARE(model.exportTo(path), yes);
    QVERIFY(f.prompt.scriptDone());
    // The old bytes must still be there after "no" and gone after "yes".
    QCOMPARE(FileBytes(path) == "vecchio contenuto", !yes);
    if (yes)
        QVERIFY(FileBytes(path).startsWith(CsvPreamble() + CsvLine(CsvHeader(), QLatin1Char(';'))));
}

void TestCardExport::failedOrCancelledLeavesOldFile_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("how");
    // The row name is chosen by the format's integer value from a list in the order MARCXML, ISO
    // 2709, CSV.
    for (int file : {int(ExportFileFormat::MarcXml), int(ExportFileFormat::Iso2709), int(ExportFileFormat::Csv)}) {
        const QString name = QStringList{"MARCXML", "ISO 2709", "CSV"}.at(file);
        QTest::newRow(qPrintable(name + ", a card gone")) << file << "gone";
        QTest::newRow(qPrintable(name + ", cancelled")) << file << "cancel";
    }
    // Only ISO 2709 has a length limit, so the "long" case has a single row.
    QTest::newRow("ISO 2709, a card too long for it") << int(ExportFileFormat::Iso2709) << "long";
}

// The old file stays as it was when the export fails half way (a card
// another program deleted, a card ISO 2709 cannot hold) or is cancelled; a
// failure names its card.
void TestCardExport::failedOrCancelledLeavesOldFile()
{
    QFETCH(int, file);
    QFETCH(QString, how);
    ExchangeFixture f;
    QVector<CardRef> refs = StoreSamples(f);
    const QString path = f.path(QStringLiteral("esistente.dat"));
    QVERIFY(WriteFile(path, "vecchio contenuto"));
    // The modification time is recorded as well, because a file rewritten with the same bytes
    // would still count as changed.
    const QDateTime modified = QFileInfo(path).lastModified();
    QString reason;
    if (how == QLatin1String("gone")) {
        // Id 9999 names no card. Placed third in the list, it makes the export fail after two
        // cards have already been processed.
        refs.insert(2, CardRef{1, 9999});
        try {
            // The expected reason is whatever the store reports when it reads the missing card.
            ReadCardData(f.db(), 1, 9999);
        } catch (const StoreError &e) {
            reason = e.message();
        }
        QVERIFY(!reason.isEmpty());
    }
    if (how == QLatin1String("long")) {
        // Index 2 is the kind-3 sample, which is stored in the Nbm table; its abstract is made too
        // long for ISO 2709.
        const CardRef &nbm = refs.at(2);
        f.db().execute(QStringLiteral("UPDATE Nbm SET Abstract=?1 WHERE IdNbm=?2"),
                       {QString(120000, QLatin1Char('x')), nbm.id});
        try {
            WriteIso2709(RecordFromCard(MarcFormat::Unimarc, ReadCardData(f.db(), nbm.kind, nbm.id),
                                        CardExportModel::ControlNumber(nbm.kind, nbm.id)));
        } catch (const MarcError &e) {
            reason = QStringLiteral("scheda Nbm n. %1: %2").arg(nbm.id).arg(e.reason());
        }
        QVERIFY(reason.contains(QStringLiteral("troppo lungo")));
    }
    CardExportModel model(f.db(), f.prompt, refs);
    model.setOptions({ExportFileFormat(file), MarcFormat::Unimarc, QLatin1Char(',')});
    // The handler calls cancel once two cards are reported done, so the export stops part-way
    // through the list.
    model.setProgressHandler([&](int done, int) {
        if (how == QLatin1String("cancel") && done == 2)
            model.cancel();
    });
    f.prompt.expectQuestion(CardExportModel::ReplaceQuestion(path), CardExportModel::Title, UserPrompt::Icon::Question,
                            true);
    // A cancelled export expects no failure notice, only the replace question.
    if (!reason.isEmpty())
        f.prompt.expectNotice(CardExportModel::FailedMessage(path, reason), CardExportModel::Title,
                              UserPrompt::Icon::Critical);
    QVERIFY(!model.exportTo(path));
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(FileBytes(path), QByteArray("vecchio contenuto"));
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // The directory must hold only the old file, hidden files included, so no partial or temporary
    // output is left behind.
    QCOMPARE(QDir(f.files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"esistente.dat"});
}

QTEST_MAIN(TestCardExport)
#include "tst_cardexport.moc"
