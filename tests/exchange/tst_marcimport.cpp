#include "ExchangeFixture.h"
#include "catalogue/SourceRecord.h"
#include "exchange/MarcImportModel.h"
#include "store/Schema.h"
#include "store/TextIndex.h"
#include "store/sqlite/SqliteEngine.h"
#include "store/sqlite/SqliteTextIndex.h"

#include <sqlite3.h>
#include <QtTest>

namespace {

const QString Marc21Fixture = QStringLiteral("fixtures/import-marc21.xml");
const QString UnimarcFixture = QStringLiteral("fixtures/import-unimarc.xml");

// The import of one file under "Storia", with the fixture's scripted responder.
struct Import {
    ExchangeFixture &f;
    MarcImportModel model;
    explicit Import(ExchangeFixture &fixture, qint32 node = 0)
        : f(fixture),
          model(fixture.db(), fixture.prompt, node ? node : fixture.storia, QStringLiteral("Mediateca\\Storia"))
    {
    }
};

QStringList Column(ExchangeFixture &f, const QString &sql)
{
    QStringList out;
    auto rs = OpenRecordset(f.db(), sql);
    for (; !rs->isEOF(); rs->MoveNext())
        out << rs->field(0).toString();
    return out;
}

// Empty when every card's sort key and text-index entry are what its texts
// give (however the cards were written); otherwise the first table that is not.
QString DerivedDataOutOfStep(ExchangeFixture &f)
{
    auto &engine = static_cast<SqliteEngine &>(f.db().engine());
    for (const TextIndexedTable &t : TextIndexedTables()) {
        if (!TextIndexRepairStatements(engine, t).isEmpty())
            return TextIndexName(t.table);
        for (const QString &c : SchemaTableNamed(t.table).keyedColumns)
            if (f.count(QStringLiteral("%1 WHERE %2 IS NOT lorvane_sortkey(%3)").arg(t.table, SortKeyColumn(c), c)))
                return t.table + QLatin1Char('.') + SortKeyColumn(c);
    }
    return {};
}

}  // namespace

class TestMarcImport : public QObject {
    Q_OBJECT
private slots:
    void eachKindUnderTheNode_data();
    void eachKindUnderTheNode();
    void marc8AndUtf8GiveTheSameCards();
    void damagedRecordSkipped();
    void cancelOrRefusalLeavesCatalogueAsBefore_data();
    void cancelOrRefusalLeavesCatalogueAsBefore();
    void duplicatesByChoice_data();
    void duplicatesByChoice();
    void duplicateWithinTheFile();
    void unreadableFileTold();
    void reportSavedAsText();
};

void TestMarcImport::eachKindUnderTheNode_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("syntax");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("sourceFormat");
    QTest::addColumn<QString>("formatText");
    const int xml = int(MarcSyntax::MarcXml);
    const int iso = int(MarcSyntax::Iso2709);
    const int automatic = int(ImportFormatChoice::Automatic);
    const QString found = QStringLiteral(" (riconosciuto dal file)");
    QTest::newRow("MARC 21, MARCXML") << Marc21Fixture << xml << automatic << "MARC21"
                                      << "MARC 21" + found;
    QTest::newRow("MARC 21, ISO 2709") << Marc21Fixture << iso << automatic << "MARC21"
                                       << "MARC 21" + found;
    QTest::newRow("UNIMARC, MARCXML") << UnimarcFixture << xml << automatic << "UNIMARC"
                                      << "UNIMARC" + found;
    QTest::newRow("UNIMARC, ISO 2709") << UnimarcFixture << iso << automatic << "UNIMARC"
                                       << "UNIMARC" + found;
    QTest::newRow("UNIMARC chosen by the user")
        << UnimarcFixture << iso << int(ImportFormatChoice::Unimarc) << "UNIMARC"
        << "UNIMARC (scelto)";
}

// Every kind of card lands under the node with its terms, the book its
// chapters and the journal its article, each card with the record it came
// from; the component part without its host is told, and the file is only read.
void TestMarcImport::eachKindUnderTheNode()
{
    QFETCH(QString, fixture);
    QFETCH(int, syntax);
    QFETCH(int, choice);
    QFETCH(QString, sourceFormat);
    QFETCH(QString, formatText);
    ExchangeFixture f;
    const QString file = f.recordFile(QFINDTESTDATA(fixture), MarcSyntax(syntax));
    QVERIFY(!file.isEmpty());
    const FileState before = FileState::of(file);
    QTest::qWait(20);  // a write would show in the modification time

    Import im(f);
    im.model.setFormatChoice(ImportFormatChoice(choice));
    QVERIFY(im.model.read(file));
    QCOMPARE(im.model.state(), MarcImportModel::State::Read);
    QVERIFY(im.model.duplicates().isEmpty());
    QVERIFY(im.model.write());
    QVERIFY(f.prompt.scriptDone());

    const ImportReport &r = im.model.report();
    QCOMPARE(r.formatText, formatText);
    QCOMPARE(r.recordsRead, 8);
    QCOMPARE(r.imported, (std::array<int, 4>{1, 1, 1, 1}));
    QCOMPARE(r.subRecords, 3);
    QCOMPARE(r.refused.size(), 1);
    QCOMPARE(r.refused.first().position, 8);
    QVERIFY2(r.refused.first().reason.contains(QStringLiteral("imp-assente")), qPrintable(r.refused.first().reason));
    QVERIFY(r.lines().contains(QStringLiteral("    Libri: 1")));
    QVERIFY(r.lines().contains(QStringLiteral("Capitoli e articoli: 3")));

    for (const char *table : {"Libri", "Riviste", "Nbm", "LettGrigia"})
        QCOMPARE(
            f.count(QLatin1String(table) + QStringLiteral(" WHERE IdClassificazione=") + QString::number(f.storia)), 1);
    const qint32 book = qint32(f.catalogue.scalar(QStringLiteral("SELECT IdLibro FROM Libri")));
    QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri")), QStringLiteral("Le *città d'acqua"));
    QCOMPARE(f.text(QStringLiteral("SELECT Isbn FROM Libri")), QStringLiteral("88-04-47279-2"));
    QCOMPARE(Column(f, QStringLiteral("SELECT d.Descrizione FROM Libri_Descrittori l JOIN Descrittori d "
                                      "ON d.IDDescrittore=l.IDDescrittore ORDER BY d.Descrizione")),
             (QStringList{"Età moderna", "Lagune"}));
    QCOMPARE(Column(f, QStringLiteral("SELECT t.Descrizione FROM Libri_Thesaurus l JOIN Thesaurus t "
                                      "ON t.IDThesaurus=l.IDThesaurus")),
             QStringList{"Narrativa italiana"});
    QCOMPARE(Column(f, QStringLiteral("SELECT c.Intestazione FROM Libri_Capitoli l JOIN Capitoli c "
                                      "ON c.IdCapitoli=l.IdCapitoli WHERE l.IdLibro=%1 ORDER BY c.IdCapitoli")
                           .arg(book)),
             (QStringList{"Il \"ponte\" dei sospiri", "Сказка о рыбаке"}));
    QCOMPARE(Column(f, QStringLiteral("SELECT d.Descrizione FROM Capitoli_DescrMinori m JOIN Descrittori d "
                                      "ON d.IDDescrittore=m.IDDescrittore")),
             QStringList{"Ponti"});
    QCOMPARE(Column(f, QStringLiteral("SELECT a.Titolo FROM Riviste_Articoli l JOIN Articoli a "
                                      "ON a.IdArticoli=l.IdArticoli")),
             QStringList{"Omero e l'\"altro\""});
    QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Riviste")), QStringLiteral("Quaderni di Ἑλλάς"));
    QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Nbm")), QStringLiteral("Nebbia sul Po"));
    QCOMPARE(f.text(QStringLiteral("SELECT TitoloPrin FROM LettGrigia")), QStringLiteral("Il greco nelle scuole"));
    // Written in bulk, the cards are still found and sorted as any other.
    QCOMPARE(DerivedDataOutOfStep(f), QString());
    QCOMPARE(f.count(QStringLiteral("LibriTesto WHERE LibriTesto MATCH 'TitoloRIC: acq'")), 1);

    // The whole record stays with the card, fields the card does not hold included.
    const std::optional<SourceRecord> kept = SourceRecordOf(f.db(), 1, book);
    QVERIFY(kept);
    QCOMPARE(kept->format, sourceFormat);
    QVERIFY(kept->marcXml.contains("http://example.invalid/b1"));
    QCOMPARE(f.count(QStringLiteral("RecordOrigine")), 4);

    QCOMPARE(FileState::of(file), before);
}

// A MARC-8 file (leader/09 blank) and its UTF-8 twin give the same letters.
void TestMarcImport::marc8AndUtf8GiveTheSameCards()
{
    QStringList titles[2];
    const QString files[2] = {QFINDTESTDATA("fixtures/marc8.mrc"), QFINDTESTDATA("fixtures/utf8.mrc")};
    for (int i = 0; i < 2; ++i) {
        ExchangeFixture f;
        Import im(f);
        QVERIFY(im.model.read(files[i]));
        QVERIFY(im.model.write());
        QVERIFY(im.model.report().refused.isEmpty());
        titles[i]
            = Column(f, QStringLiteral("SELECT Titolo || '|' || Resp || '|' || Editore FROM Libri ORDER BY IdLibro"));
    }
    QCOMPARE(titles[0].size(), 3);
    QCOMPARE(titles[0], titles[1]);
    QVERIFY2(titles[1].join(QString()).contains(QStringLiteral("Noël")), qPrintable(titles[1].join(QLatin1Char('\n'))));
}

// A damaged record in the middle of an ISO 2709 file is told with its place
// and reason; the records around it are imported.
void TestMarcImport::damagedRecordSkipped()
{
    ExchangeFixture f;
    QByteArray bytes = FileBytes(f.recordFile(QFINDTESTDATA(Marc21Fixture), MarcSyntax::Iso2709));
    // The sixth record (the video): its directory gets a letter where digits belong.
    qsizetype at = 0;
    for (int i = 0; i < 5; ++i)
        at += bytes.mid(at, 5).toInt();
    const qint64 sixth = at;
    bytes[at + 24 + 5] = 'x';
    const QString damaged = f.path(QStringLiteral("damaged.mrc"));
    QVERIFY(WriteFile(damaged, bytes));

    Import im(f);
    QVERIFY(im.model.read(damaged));
    QVERIFY(im.model.write());
    const ImportReport &r = im.model.report();
    QCOMPARE(r.imported, (std::array<int, 4>{1, 1, 0, 1}));
    QCOMPARE(r.subRecords, 3);
    QCOMPARE(r.refused.size(), 2);
    QCOMPARE(r.refused.at(0).position, 6);
    QCOMPARE(r.refused.at(0).offset, sixth);
    QVERIFY(!r.refused.at(0).reason.isEmpty());
    QCOMPARE(r.refused.at(1).position, 8);
    const QString line = QStringLiteral("    record 6 (byte %1): %2").arg(sixth).arg(r.refused.at(0).reason);
    QVERIFY2(r.lines().contains(line), qPrintable(r.lines().join(QLatin1Char('\n'))));
    QCOMPARE(f.count(QStringLiteral("Nbm")), 0);
}

void TestMarcImport::cancelOrRefusalLeavesCatalogueAsBefore_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("trigger");  // a refusal of the engine, or empty
    QTest::addColumn<QString>("reason");   // the engine's, in the notice
    QTest::newRow("cancel while reading") << "read"
                                          << ""
                                          << "";
    QTest::newRow("cancel while writing") << "write"
                                          << ""
                                          << "";
    QTest::newRow("cancel with every card written") << "finish"
                                                    << ""
                                                    << "";
    QTest::newRow("refused card") << ""
                                  << "BEFORE INSERT ON Riviste"
                                  << "disco pieno";
    QTest::newRow("refused article") << ""
                                     << "BEFORE INSERT ON Riviste_Articoli"
                                     << "disco pieno";
    QTest::newRow("refused source record") << ""
                                           << "BEFORE INSERT ON RecordOrigine WHEN NEW.TipoScheda=4"
                                           << "disco pieno";
    QTest::newRow("refused commit") << "commit"
                                    << ""
                                    << "constraint failed";
}

// The whole file is one transaction: a cancel or any refusal during the
// import leaves the catalogue file byte for byte as it was.
void TestMarcImport::cancelOrRefusalLeavesCatalogueAsBefore()
{
    QFETCH(QString, how);
    QFETCH(QString, trigger);
    QFETCH(QString, reason);
    ExchangeFixture f;
    // Something already there, that must stay as it is.
    f.catalogue.insert(QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo) VALUES (?1, 'Già qui')"),
                       {f.antica});
    if (!trigger.isEmpty())
        f.db().execute(
            QStringLiteral("CREATE TRIGGER rifiuta %1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END").arg(trigger));
    const QByteArray before = f.catalogueHash();

    Import im(f);
    im.model.setProgressHandler([&](const ImportProgress &p) {
        if ((how == QLatin1String("read") && !p.writing && p.records == 3)
            || (how == QLatin1String("write") && p.writing && p.records == 2)
            || (how == QLatin1String("finish") && p.finishing))
            im.model.cancel();
    });
    const QString file = QFINDTESTDATA(Marc21Fixture);
    if (how == QLatin1String("read")) {
        QVERIFY(!im.model.read(file));
        QCOMPARE(im.model.state(), MarcImportModel::State::Cancelled);
        QVERIFY(!im.model.write());
    } else {
        QVERIFY(im.model.read(file));
        if (how == QLatin1String("commit"))
            sqlite3_commit_hook(
                SqliteHandle(f.db()), [](void *) { return 1; }, nullptr);
        if (!reason.isEmpty())
            f.prompt.expectNotice(MarcImportModel::ImportFailed + QLatin1Char('\r') + reason, MarcImportModel::Title,
                                  UserPrompt::Icon::Critical);
        QVERIFY(!im.model.write());
        sqlite3_commit_hook(SqliteHandle(f.db()), nullptr, nullptr);
    }
    if (how == QLatin1String("read") || how == QLatin1String("write") || how == QLatin1String("finish")) {
        QCOMPARE(im.model.state(), MarcImportModel::State::Cancelled);
        QCOMPARE(im.model.statusText(), MarcImportModel::ImportCancelled);
    } else {
        QCOMPARE(im.model.state(), MarcImportModel::State::Failed);
    }
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(im.model.report().importedCards(), 0);
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.catalogueHash(), before);
    // The next import, and cards written afterwards one at a time, get their
    // keys and index entries.
    f.db().execute(QStringLiteral("DROP TRIGGER IF EXISTS rifiuta"));
    Import again(f);
    QVERIFY(again.model.read(file));
    QVERIFY(again.model.write());
    QCOMPARE(again.model.report().importedCards(), 4);
    for (const TextIndexedTable &t : TextIndexedTables())
        f.db().execute(
            QStringLiteral("INSERT INTO %1 (IdClassificazione, TitoloRIC, Resp) VALUES (?1, 'Dopo', 'Rossi')")
                .arg(t.table),
            {f.antica});
    QCOMPARE(DerivedDataOutOfStep(f), QString());
}

void TestMarcImport::duplicatesByChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("cardsAfter");
    QTest::addColumn<int>("skipped");
    QTest::newRow("skip all") << "skip" << 4 << 4;
    QTest::newRow("import all anyway") << "import" << 8 << 0;
    QTest::newRow("only the book anyway") << "book" << 5 << 3;
}

// Importing the same file again finds every card as a duplicate of the
// catalogue's (ISBN, ISSN, or title, year and publisher); the user's choice decides.
void TestMarcImport::duplicatesByChoice()
{
    QFETCH(QString, choice);
    QFETCH(int, cardsAfter);
    QFETCH(int, skipped);
    ExchangeFixture f;
    const QString file = f.recordFile(QFINDTESTDATA(UnimarcFixture), MarcSyntax::Iso2709);
    {
        Import first(f);
        QVERIFY(first.model.read(file));
        QVERIFY(first.model.write());
    }
    const qint32 firstBook = qint32(f.catalogue.scalar(QStringLiteral("SELECT IdLibro FROM Libri")));
    Import again(f, f.antica);
    QVERIFY(again.model.read(file));
    const QVector<int> &dups = again.model.duplicates();
    QCOMPARE(dups.size(), 4);
    const StagedCard &book = again.model.staged().at(dups.first());
    QCOMPARE(book.card.kind, 1);
    QCOMPARE(book.duplicateOf.id, firstBook);
    QCOMPARE(book.duplicateOf.reason, QStringLiteral("stesso ISBN 9788804472797"));
    QCOMPARE(again.model.staged().at(dups.at(1)).duplicateOf.reason, QStringLiteral("stesso ISSN 03916138"));
    QCOMPARE(again.model.staged().at(dups.at(2)).duplicateOf.reason, QStringLiteral("stesso titolo, anno ed editore"));
    if (choice == QLatin1String("import"))
        again.model.setAllImportAnyway(true);
    else if (choice == QLatin1String("book"))
        again.model.setImportAnyway(dups.first(), true);
    QVERIFY(again.model.write());
    QCOMPARE(again.model.report().duplicatesSkipped, skipped);
    QCOMPARE(again.model.report().duplicatesImported, 4 - skipped);
    QCOMPARE(f.count(QStringLiteral("Libri")) + f.count(QStringLiteral("Riviste")) + f.count(QStringLiteral("Nbm"))
                 + f.count(QStringLiteral("LettGrigia")),
             cardsAfter);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli")), choice == QLatin1String("skip") ? 2 : 4);
}

// The same record twice in one file: the second is the first's duplicate.
void TestMarcImport::duplicateWithinTheFile()
{
    ExchangeFixture f;
    QByteArray xml = FileBytes(QFINDTESTDATA(Marc21Fixture));
    const qsizetype from = xml.indexOf("<record>");
    const qsizetype to = xml.indexOf("</record>") + 9;
    xml.insert(xml.lastIndexOf("</collection>"), xml.mid(from, to - from));
    const QString file = f.path(QStringLiteral("twice.xml"));
    QVERIFY(WriteFile(file, xml));

    Import im(f);
    QVERIFY(im.model.read(file));
    QCOMPARE(im.model.duplicates().size(), 1);
    const StagedCard &again = im.model.staged().at(im.model.duplicates().first());
    QCOMPARE(again.position, 9);
    QCOMPARE(again.duplicateOf.id, 0);
    QCOMPARE(again.duplicateOf.position, 1);
    QVERIFY(im.model.write());
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(im.model.report().duplicatesSkipped, 1);
}

// A file that cannot be opened is told, with its reason, and nothing changes.
void TestMarcImport::unreadableFileTold()
{
    ExchangeFixture f;
    const QString missing = f.path(QStringLiteral("assente.mrc"));
    MarcFileReader probe(missing);
    QVERIFY(!probe.open());
    f.prompt.expectNotice(MarcImportModel::CannotReadMessage(missing, probe.errorString()), MarcImportModel::Title,
                          UserPrompt::Icon::Critical);
    Import im(f);
    QVERIFY(!im.model.read(missing));
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(im.model.state(), MarcImportModel::State::Failed);

    // A file without a single record.
    const QString empty = f.path(QStringLiteral("vuoto.mrc"));
    QVERIFY(WriteFile(empty, {}));
    f.prompt.expectNotice(MarcImportModel::NoRecordsMessage(empty), MarcImportModel::Title,
                          UserPrompt::Icon::Exclamation);
    QVERIFY(!im.model.read(empty));
    QVERIFY(f.prompt.scriptDone());
}

// The report is saved as UTF-8 text, a line a fact.
void TestMarcImport::reportSavedAsText()
{
    ExchangeFixture f;
    Import im(f);
    QVERIFY(im.model.read(QFINDTESTDATA(UnimarcFixture)));
    QVERIFY(im.model.write());
    const QString saved = f.path(QStringLiteral("resoconto.txt"));
    QVERIFY(im.model.saveReport(saved));
    const QString text = QString::fromUtf8(FileBytes(saved));
    QCOMPARE(text, im.model.report().lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QVERIFY(text.contains(QStringLiteral("Classificazione: Mediateca\\Storia\r\n")));
    QVERIFY(text.contains(QStringLiteral("Record rifiutati: 1\r\n")));
    QVERIFY(text.contains(QStringLiteral("Importazione completata.")));

    // A folder that does not exist: the user is told.
    const QString nowhere = f.path(QStringLiteral("assente/resoconto.txt"));
    QSaveFile probe(nowhere);
    QVERIFY(!probe.open(QIODevice::WriteOnly));
    f.prompt.expectNotice(MarcImportModel::CannotSaveReportMessage(nowhere, probe.errorString()),
                          MarcImportModel::Title, UserPrompt::Icon::Critical);
    QVERIFY(!im.model.saveReport(nowhere));
    QVERIFY(f.prompt.scriptDone());
}

QTEST_MAIN(TestMarcImport)
#include "tst_marcimport.moc"
