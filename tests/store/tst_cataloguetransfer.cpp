/*
 * Tests copying a whole catalogue between a file catalogue and a server catalogue, in either
 * direction and from file to file. Side builds an empty catalogue of either kind, and fill gives
 * every schema table two cross-linked rows with awkward text and moves the Libri id counter past
 * its largest id. dump and rowsIn read a catalogue back so source and target can be compared. Each
 * test fills a source and runs TransferCatalogue or TransferCatalogueToFile, sometimes with a
 * progress callback. It then checks the target: identical rows and ids, id counters that continue
 * past the source's ids, a non-empty target refused and left as it was, and a cancelled or refused
 * copy leaving nothing written, with neither connection left in a transaction.
 */
#include "TestServer.h"
#include "store/CatalogueConnection.h"
#include "store/CatalogueTransfer.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// A catalogue of either engine, fresh and empty.
struct Side {
    // Holds the file catalogue. Members are destroyed in reverse order, so db closes before server
    // and dir go away.
    QTemporaryDir dir;
    // Set only for the "server" kind and stays null for a file.
    std::unique_ptr<ServerDatabase> server;
    CatalogueConnection db;

    // Any kind other than "server" opens a new file catalogue at path().
    explicit Side(const QString &kind)
    {
        if (kind == QLatin1String("server")) {
            server = std::make_unique<ServerDatabase>();
            db.openServer(server->conninfo());
        } else {
            db.open(path());
        }
    }
    // The file lies inside the temporary directory, so it is removed with the Side.
    QString path() const { return dir.filePath(QStringLiteral("catalogo.mdb")); }
};

// Puts the id first when the table has one, then the integer columns, then the text columns. fill
// binds its values and dump reads them back in this same order.
QStringList columnsOf(const SchemaTable &t)
{
    QStringList columns;
    if (!t.idColumn.isEmpty())
        columns << t.idColumn;
    return columns + t.integerColumns + t.textColumns;
}

// Two rows in every table, ids 2 and 9, linked to each other's ids; accents,
// quotes, a line break, empty texts and a Null. Libri's counter is left at
// 11, past its largest id, as a deleted last card leaves it.
void fill(CatalogueConnection &db)
{
    // Every insert runs in one transaction, and commit is reached only if none of them threw.
    Transaction t(db);
    for (const SchemaTable &table : CatalogueSchema()) {
        const QStringList columns = columnsOf(table);
        for (const int id : {2, 9}) {
            QVariantList values;
            QStringList marks;
            if (!table.idColumn.isEmpty())
                values << id;
            for (int i = 0; i < table.integerColumns.size(); ++i)
                values << (id == 9 && i == 1 ? QVariant() : QVariant(id == 2 ? 9 : 2));
            for (const QString &c : table.textColumns)
                values << (id == 2 ? QStringLiteral("Età «%1» dell'ÀÉ\nriga ?1 ü").arg(c) : QString());
            // Numbered placeholders ?1 … ?n, one for each value in column order.
            for (int i = 1; i <= values.size(); ++i)
                marks << QStringLiteral("?%1").arg(i);
            db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table.name, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       values);
        }
    }
    // On the server the Libri sequence is set to 11 directly.
    if (db.isShared()) {
        db.queryValue(QStringLiteral("SELECT setval(pg_get_serial_sequence('lorvane.libri', 'idlibro'), 11)"));
    } else {
        // On a file, inserting id 11 and deleting it leaves SQLite's AUTOINCREMENT counter at 11
        // with no row there.
        db.execute(QStringLiteral("INSERT INTO Libri (IdLibro) VALUES (11)"));
        db.execute(QStringLiteral("DELETE FROM Libri WHERE IdLibro=11"));
    }
    t.commit();
}

// Every row of a table as text, in id order (whole, sorted, without an id).
QStringList dump(CatalogueConnection &db, const SchemaTable &t)
{
    const QStringList columns = columnsOf(t);
    // The query has no ORDER BY, so the rows are put in order below.
    Query q(db, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), t.name));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        rows << values.join(QLatin1Char('|'));
    }
    // Tables without an id are sorted as text. The others are sorted numerically on the first
    // field, so "9|…" comes before "11|…", where a text sort would put "11" first.
    if (t.idColumn.isEmpty())
        rows.sort();
    else
        std::sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
            return a.section(QLatin1Char('|'), 0, 0).toLongLong() < b.section(QLatin1Char('|'), 0, 0).toLongLong();
        });
    return rows;
}

// Total row count over every table of the schema.
qint64 rowsIn(CatalogueConnection &db)
{
    qint64 n = 0;
    for (const SchemaTable &t : CatalogueSchema())
        n += db.queryValue(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toLongLong();
    return n;
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so any file left beside the target is counted.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The two ways a catalogue moves between the engines.
void addDirections()
{
    // Shared data columns for the tests that run in both directions.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("file onto a server") << QStringLiteral("file") << QStringLiteral("server");
    QTest::newRow("server into a file") << QStringLiteral("server") << QStringLiteral("file");
}

}  // namespace

class TestCatalogueTransfer : public QObject {
    Q_OBJECT
private slots:
    void copyKeepsEveryRowAndId_data();
    void copyKeepsEveryRowAndId();
    void nonEmptyTargetIsRefusedUntouched_data();
    void nonEmptyTargetIsRefusedUntouched();
    void cancelLeavesTargetEmpty_data();
    void cancelLeavesTargetEmpty();
    void refusedRowLeavesTargetEmpty_data();
    void refusedRowLeavesTargetEmpty();
};

void TestCatalogueTransfer::copyKeepsEveryRowAndId_data()
{
    // The full copy also runs from one file into another.
    addDirections();
    QTest::newRow("file into a file") << QStringLiteral("file") << QStringLiteral("file");
}

void TestCatalogueTransfer::copyKeepsEveryRowAndId()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Side source(from);
    fill(source.db);
    QTemporaryDir folder;
    std::unique_ptr<Side> server;
    CatalogueConnection fileTarget;
    // Starts at -1 so that a callback which was never called fails the comparisons below.
    qint64 done = -1, total = -1;
    const TransferProgress progress = [&](qint64 d, qint64 t) {
        done = d;
        total = t;
        // Returning true lets the transfer go on.
        return true;
    };
    TransferReport report;
    if (to == QLatin1String("server")) {
        // The server side is made only when it is the target.
        server = std::make_unique<Side>(to);
        report = TransferCatalogue(source.db, server->db, progress);
    } else {
        const QString target = folder.filePath(QStringLiteral("copia.mdb"));
        report = TransferCatalogueToFile(source.db, target, progress);
        // The folder must hold the target file and nothing else.
        QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("copia.mdb")});
        // ExistingOnly makes this open fail unless the transfer created the file.
        fileTarget.open(target, CatalogueConnection::OpenMode::ExistingOnly);
    }
    CatalogueConnection &target = server ? server->db : fileTarget;

    const qint64 rows = rowsIn(source.db);
    // The report must count every source row and have one entry per schema table.
    QCOMPARE(report.rows(), rows);
    QCOMPARE(report.tables.size(), qsizetype(CatalogueSchema().size()));
    // The last progress call reports done equal to total, and both equal the source's row count.
    QCOMPARE(done, rows);
    QCOMPARE(total, rows);
    for (const SchemaTable &t : CatalogueSchema()) {
        const QStringList copied = dump(target, t);
        QCOMPARE(copied, dump(source.db, t));
        // Two rows per table, as fill wrote them.
        QCOMPARE(copied.size(), 2);
        if (t.idColumn.isEmpty())
            continue;
        // A new row never takes an id the source gave, even one since deleted.
        target.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t.name));
        // The new row's id must exceed 11 for Libri, whose counter fill moved to 11, and exceed 9
        // for every other table.
        QVERIFY2(target.lastInsertId() > (t.name == QLatin1String("Libri") ? 11 : 9), qPrintable(t.name));
    }
}

void TestCatalogueTransfer::nonEmptyTargetIsRefusedUntouched_data()
{
    QTest::addColumn<QString>("to");
    QTest::newRow("server") << "server";
    QTest::newRow("file") << "file";
}

void TestCatalogueTransfer::nonEmptyTargetIsRefusedUntouched()
{
    QFETCH(QString, to);
    Side source(QStringLiteral("file"));
    fill(source.db);
    Side target(to);
    // One row in Thesaurus is enough to make the target non-empty.
    target.db.execute(QStringLiteral("INSERT INTO Thesaurus (IDThesaurus, Descrizione) VALUES (40, 'Già qui')"));
    try {
        // Called without a progress callback.
        TransferCatalogue(source.db, target.db);
        QFAIL("a catalogue holding a row was written to");
    } catch (const StoreError &e) {
        QCOMPARE(e.message(), QStringLiteral("Il catalogo di destinazione non è vuoto (la tabella Thesaurus contiene "
                                             "già dei dati): la copia si fa soltanto in un catalogo nuovo."));
    }
    // The target still holds only the row it had.
    QCOMPARE(rowsIn(target.db), 1);
    QCOMPARE(dump(target.db, SchemaTableNamed(QStringLiteral("Thesaurus"))), QStringList{"40|Già qui"});
    // A refusal leaves no transaction open on either side.
    QVERIFY(!target.db.inTransaction());
    QVERIFY(!source.db.inTransaction());
}

void TestCatalogueTransfer::cancelLeavesTargetEmpty_data()
{
    addDirections();
}

void TestCatalogueTransfer::cancelLeavesTargetEmpty()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Side source(from);
    fill(source.db);
    QTemporaryDir folder;
    qint64 stoppedAt = 0;
    // Stopped once some tables are written, with more to come.
    const TransferProgress progress = [&](qint64 done, qint64 total) {
        stoppedAt = done;
        // Keeps going while done is under half the total. With 40 rows, the first call reporting
        // 20 or more returns false and cancels.
        return done < total / 2;
    };
    std::unique_ptr<Side> server;
    if (to == QLatin1String("server")) {
        server = std::make_unique<Side>(to);
        QVERIFY_THROWS_EXCEPTION(TransferCancelled, TransferCatalogue(source.db, server->db, progress));
        // Nothing written to the server survives the cancel.
        QCOMPARE(rowsIn(server->db), 0);
        QVERIFY(!server->db.inTransaction());
    } else {
        QVERIFY_THROWS_EXCEPTION(TransferCancelled,
                                 TransferCatalogueToFile(source.db, folder.filePath("copia.mdb"), progress));
        // A cancelled copy into a file leaves no file at all.
        QCOMPARE(filesIn(folder.path()), QStringList{});
    }
    // The cancel came after some rows were copied but before all of them.
    QVERIFY(stoppedAt > 0);
    QVERIFY(stoppedAt < rowsIn(source.db));
    QVERIFY(!source.db.inTransaction());
}

void TestCatalogueTransfer::refusedRowLeavesTargetEmpty_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("trigger");  // what the target does to rows of Riviste_Articoli
    QTest::addColumn<QString>("reason");
    const QString refused = QStringLiteral("riga rifiutata");
    QTest::newRow("server refuses a row")
        << "server"
        << QStringList{"CREATE FUNCTION lorvane.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'riga rifiutata'; END $$",
                       "CREATE TRIGGER refuse BEFORE INSERT ON lorvane.Riviste_Articoli "
                       "FOR EACH ROW EXECUTE FUNCTION lorvane.refuse()"}
        << refused;
    QTest::newRow("file refuses a row") << "file"
                                        << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON Riviste_Articoli "
                                                       "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"}
                                        << refused;
    // Stored, but not as sent: only reading the copy back shows it.
    const QString changed = QStringLiteral("il contenuto della tabella Riviste_Articoli è diverso");
    // The server trigger adds 1 to IdArticoli before each insert. The file trigger updates the row
    // after it is inserted. Both give a stored row that differs from the one sent.
    QTest::newRow("server changes a row")
        << "server"
        << QStringList{"CREATE FUNCTION lorvane.change() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN NEW.IdArticoli = NEW.IdArticoli + 1; RETURN NEW; END $$",
                       "CREATE TRIGGER change BEFORE INSERT ON lorvane.Riviste_Articoli "
                       "FOR EACH ROW EXECUTE FUNCTION lorvane.change()"}
        << changed;
    QTest::newRow("file changes a row")
        << "file"
        << QStringList{"CREATE TRIGGER change AFTER INSERT ON Riviste_Articoli "
                       "BEGIN UPDATE Riviste_Articoli SET IdArticoli = IdArticoli + 1 WHERE Id = NEW.Id; END"}
        << changed;
}

void TestCatalogueTransfer::refusedRowLeavesTargetEmpty()
{
    QFETCH(QString, to);
    QFETCH(QStringList, trigger);
    QFETCH(QString, reason);
    Side source(QStringLiteral("file"));
    fill(source.db);
    Side target(to);
    for (const QString &statement : trigger)
        target.db.execute(statement);
    // Riviste_Articoli comes late: most tables are written when it goes wrong.
    try {
        TransferCatalogue(source.db, target.db);
        QFAIL("a refused or changed row went unnoticed");
    } catch (const StoreError &e) {
        // The error text must contain the row's refusal or the difference found.
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    // The tables already written before the failure are empty too.
    QCOMPARE(rowsIn(target.db), 0);
    QVERIFY(!target.db.inTransaction());
    QVERIFY(!source.db.inTransaction());
}

QTEST_GUILESS_MAIN(TestCatalogueTransfer)
#include "tst_cataloguetransfer.moc"
