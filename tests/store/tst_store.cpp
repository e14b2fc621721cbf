/*
 * Qt Test suite for the catalogue store: the connection, recordsets, SQL text literals, text
 * comparison and ordering, transactions, and how the catalogue file behaves toward plain SQLite
 * clients and other processes. Each test slot builds its own catalogue, either a TempCatalogue or
 * a file in a QTemporaryDir, so no test depends on another's state. Results are checked in two
 * ways: through the store's own API, and by reading the file back through a separate raw sqlite3
 * handle that has nothing of ours registered. File hashes and the descriptors counted under
 * /proc/self/fd show that a refused open leaves the file untouched and fully closed.
 */
#include "TempCatalogue.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/Schema.h"
#include "store/SqlLiteral.h"
#include "store/StoreError.h"
#include "store/TextCollation.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened, so two
// missing files compare equal. Comparing hashes before and after shows that an operation left the
// file byte for byte unchanged.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Collects the Descrizione values of every row the query returns. FillListFromQuery appends to the
// list, and the list starts empty here, so the result holds only this query's values.
QStringList column(CatalogueConnection &db, const QString &sql)
{
    QStringList out;
    FillListFromQuery(db, sql, QStringLiteral("Descrizione"), out);
    return out;
}

// Runs one INSERT per text with the text bound to ?1, so quotes inside a text need no escaping.
// Each insert is a separate statement and opens no transaction of its own.
void addDescriptors(CatalogueConnection &db, const QStringList &texts)
{
    for (const QString &t : texts)
        db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"), {t});
}

}  // namespace

namespace {

// Another program on the same file: SQLite as any tool has it, nothing of ours registered.
struct OtherProgram {
    // Opened in the constructor and closed in the destructor; the other program holds the file for
    // exactly the lifetime of this object.
    sqlite3 *db = nullptr;
    explicit OtherProgram(const QString &path) { sqlite3_open(path.toUtf8().constData(), &db); }
    ~OtherProgram() { sqlite3_close(db); }
    // Runs one or more statements and returns the first non-null value in the first column of any
    // row they produce. It returns an empty string when nothing produced a row, for example for
    // BEGIN IMMEDIATE followed by an INSERT, and returns "error: " plus the engine's message when
    // a statement fails.
    QString run(const QString &sql)
    {
        char *error = nullptr;
        QString firstValue;
        sqlite3_exec(
            db, sql.toUtf8().constData(),
            [](void *out, int, char **values, char **) {
                // Only the first value is kept. The callback still returns 0 on later rows,
                // because a non-zero return would make sqlite3_exec abort the remaining
                // statements.
                if (static_cast<QString *>(out)->isEmpty() && values[0])
                    *static_cast<QString *>(out) = QString::fromUtf8(values[0]);
                return 0;
            },
            &firstValue, &error);
        // The error text is allocated by SQLite, so it is copied into a QString before
        // sqlite3_free releases it.
        if (error) {
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            return QStringLiteral("error: ") + message;
        }
        return firstValue;
    }
};

// Every entry under /proc/self/fd is a symlink to a file this process has open. Any target that
// begins with the catalogue's canonical path is counted, which covers the file itself and side
// files named after it such as -journal, -wal and -shm. Targets ending in .lock are left out. When
// the file does not exist its canonical path is empty, and the count is 0.
int openDescriptorsOf(const QString &path)
{
    // Descriptors this process holds on the file (the catalogue or its log).
    int count = 0;
    // Link targets under /proc are absolute paths with symlinks resolved, so the path is resolved
    // the same way before the prefix comparison.
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString linked = fd.symLinkTarget();
        if (!target.isEmpty() && linked.startsWith(target) && !linked.endsWith(QStringLiteral(".lock")))
            ++count;
    }
    return count;
}

// Names with accented capitals and lower-case accents, including "Città" and "città", which differ
// only in letter case. They are stored both as descriptors and as classifications.
const QStringList kAccented = {"Zeta", "Èrcole", "eroi", "Àrea", "arte", "école", "ÉCOLE normale", "Città", "città"};

}  // namespace

// Each private slot is one QTest case. A slot with a _data companion runs once for each row that
// companion adds, and reads the row's values with QFETCH.
class TestStore : public QObject {
    Q_OBJECT
private slots:
    void newFileHasSchemaAndDefaults();
    void namesMatchInAnyLetterCase();
    void recordsetMoves();
    void findSearchesForwardFromNextRow();
    void addNewIdReadableBeforeUpdate();
    void updateAndDeleteKeepCountExact();
    void keysetReadsCurrentValues();
    void valuesStayCurrentAfterAnyWrite();
    void rowGoneMeanwhileIsAnError();
    void idsTakenAtAddNewAreKept();
    void joinedFieldsByTableDotColumn();
    void resultsGiveBackEveryValueAsStored_data();
    void resultsGiveBackEveryValueAsStored();
    void updateStatementThroughRecordset();
    void fillRoutinesAppend();
    void literalsStayLiterals_data();
    void literalsStayLiterals();
    void textComparisonIgnoresCaseAcrossUnicode_data();
    void textComparisonIgnoresCaseAcrossUnicode();
    void orderIsItalian();
    void transactions();
    void refusesFilesThatAreNotCatalogues_data();
    void refusesFilesThatAreNotCatalogues();
    void refusedFileKeepsTheLogItCameWith();
    void fileStaysTrustedByOtherPrograms();
    void rowsOfOtherProgramsAreFoundAndOrderedLikeOurs();
    void catalogueOfTheEarlierVersionIsBroughtUpToDate();
    void anotherProgramHoldingTheFile();
    void startWhileAnotherProgramHoldsTheFile();
    void oneLorvaneAtATime();
    void idsStayWithin32Bits();
    void likeAgreesWithAPlainMatcher();
};

void TestStore::newFileHasSchemaAndDefaults()
{
    // A fresh catalogue file, created with its full schema.
    TempCatalogue c;
    QVERIFY(QFile::exists(c.path()));
    // A save the user was told about survives a power cut.
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA synchronous")), 2);

    // OpenRecordset accepts a bare table name as well as a full SELECT.
    auto cls = OpenRecordset(c.db, QStringLiteral("Classificazione"));
    QCOMPARE(cls->RecordCount(), 0);
    // An empty recordset is at BOF and at EOF at the same time.
    QVERIFY(cls->BOF() && cls->isEOF());
    cls->AddNew();
    cls->setField(QStringLiteral("Descrizione"), QStringLiteral("Storia"));
    cls->Update();
    // Stored without IdGenitore: it reads back as a child of the root.
    auto read = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Classificazione WHERE IdGenitore=0"));
    QCOMPARE(read->RecordCount(), 1);
    QCOMPARE(read->fieldName(0), QStringLiteral("IdClassificazione"));
    // The id the recordset showed for the new row is the id the stored row actually has.
    QCOMPARE(read->field(0).toInt(), cls->field(QStringLiteral("IdClassificazione")).toInt());

    // Each of the four card tables applies the same defaults: IdClassificazione is -1 and Resp
    // reads as empty text.
    for (const char *table : {"Libri", "Riviste", "Nbm", "LettGrigia"}) {
        auto cards = OpenRecordset(c.db, QStringLiteral("SELECT * FROM %1").arg(table));
        cards->AddNew();
        // The default is already visible after AddNew, before the row is written.
        QCOMPARE(cards->field(QStringLiteral("IdClassificazione")).toInt(), -1);
        QCOMPARE(cards->text(QStringLiteral("Resp")), QString());
        cards->Update();
        QCOMPARE(c.scalar(QStringLiteral("SELECT IdClassificazione FROM %1").arg(table)), -1);
        // Note defaults to empty text rather than NULL, because a NULL value would not match
        // Note=''.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Note=''").arg(table)), 1);
    }
    // A pending chapter link is accepted.
    c.db.execute(QStringLiteral("INSERT INTO Libri_Capitoli (IdLibro, IdCapitoli) VALUES (-1, 5)"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT IdLibro FROM Libri_Capitoli")), -1);
    // Every table of the catalogue is there, the print scratch table too.
    for (const char *table : {"tmp", "Capitoli", "Articoli", "Descrittori", "Thesaurus", "Riviste_Articoli",
                              "Capitoli_DescrMinori", "Articoli_DescrMinori", "LettGrigia_Thesaurus"})
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
}

void TestStore::namesMatchInAnyLetterCase()
{
    TempCatalogue c;
    const qint64 id = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, TitoloRIC) VALUES ('Uno', 'Uno')"));
    // Table names, column names and the Table.column form all resolve regardless of letter case;
    // an unknown name throws StoreError.
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM LIBRI WHERE IDLIBRO=%1").arg(id));
    QCOMPARE(rs->RecordCount(), 1);
    QCOMPARE(rs->integer(QStringLiteral("IDLibro")), id);
    QCOMPARE(rs->text(QStringLiteral("TitoloRic")), QStringLiteral("Uno"));
    QCOMPARE(rs->text(QStringLiteral("Libri.titolo")), QStringLiteral("Uno"));
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->field(QStringLiteral("NonEsiste")));
}

void TestStore::recordsetMoves()
{
    TempCatalogue c;
    for (int i = 1; i <= 5; ++i)
        c.insert(QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES ('t%1')").arg(i));
    // The five rows t1 to t5 come back in order, and positions count from 1.
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Thesaurus ORDER BY Descrizione;"));
    QCOMPARE(rs->RecordCount(), 5);
    QCOMPARE(rs->AbsolutePosition(), 1);
    QCOMPARE(rs->text(QStringLiteral("Descrizione")), QStringLiteral("t1"));
    rs->MoveLast();
    QCOMPARE(rs->AbsolutePosition(), 5);
    rs->MoveNext();
    QVERIFY(rs->isEOF());
    // Once the recordset is at EOF, moving further or reading a field throws instead of staying
    // put.
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->MoveNext());
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->field(0));
    rs->MoveFirst();
    // MovePrevious from the first row reaches BOF, and a second MovePrevious throws.
    rs->MovePrevious();
    QVERIFY(rs->BOF());
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->MovePrevious());
    rs->MoveFirst();
    // Move is relative to the current row. From row 1, Move(3) lands on row 4 (t4), and Move(-2)
    // then lands on row 2.
    rs->Move(3);
    QCOMPARE(rs->text(QStringLiteral("Descrizione")), QStringLiteral("t4"));
    rs->Move(-2);
    QCOMPARE(rs->AbsolutePosition(), 2);
    // Moving past the end stops at EOF without throwing: from row 2, Move(10) would reach row 12
    // of 5.
    rs->Move(10);
    QVERIFY(rs->isEOF());
}

void TestStore::findSearchesForwardFromNextRow()
{
    TempCatalogue c;
    QList<qint64> ids;
    for (const char *t : {"a", "b", "a", "c"})
        ids << c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('%1')").arg(t));
    // Rows are a, b, a, c in insertion order, and the recordset opens on row 1, which is an 'a'.
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    // The current row is not looked at: the search starts at the next one.
    QVERIFY(rs->Find(QStringLiteral("Titolo='a'")));
    QCOMPARE(rs->AbsolutePosition(), 3);
    // Starting from row 3, no later row has the title 'a'. A failed Find leaves the recordset at
    // EOF.
    QVERIFY(!rs->Find(QStringLiteral("Titolo='a'")));
    QVERIFY(rs->isEOF());
    rs->MoveFirst();
    QVERIFY(rs->Find(QStringLiteral("IdLibro=%1").arg(ids[3])));
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("c"));
    rs->MoveFirst();
    // The row with ids[0] is the current row after MoveFirst, so Find never looks at it and fails.
    QVERIFY(!rs->Find(QStringLiteral("IdLibro=%1").arg(ids[0])));
    QVERIFY(rs->isEOF());
}

void TestStore::addNewIdReadableBeforeUpdate()
{
    TempCatalogue c;
    // The highest id ever handed out is 'first', and that row is deleted at once, so the table is
    // empty again.
    const qint64 first = c.insert(QStringLiteral("INSERT INTO Capitoli (Intestazione) VALUES ('x')"));
    c.db.execute(QStringLiteral("DELETE FROM Capitoli"));
    auto rs = OpenRecordset(c.db, QStringLiteral("Capitoli"));
    rs->AddNew();
    // Ids are never reused, even after the highest row was deleted.
    const int id = rs->integer(QStringLiteral("IdCapitoli"));
    QCOMPARE(id, first + 1);
    // While a new row is being edited it has no position, so AbsolutePosition reads -1.
    QCOMPARE(rs->AbsolutePosition(), -1);
    rs->setField(QStringLiteral("Intestazione"), QStringLiteral("Capitolo primo"));
    rs->Update();
    QCOMPARE(rs->integer(QStringLiteral("IdCapitoli")), id);
    QCOMPARE(rs->RecordCount(), 1);
    // After Update the new row becomes part of the recordset, and it is the first and only row.
    QCOMPARE(rs->AbsolutePosition(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT IdCapitoli FROM Capitoli WHERE Intestazione='Capitolo primo'")), id);
}

void TestStore::updateAndDeleteKeepCountExact()
{
    TempCatalogue c;
    for (int i = 1; i <= 3; ++i)
        c.insert(QStringLiteral("INSERT INTO Riviste (Titolo) VALUES ('r%1')").arg(i));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Riviste"));
    // Moves to the second row, r2, and edits it; the pending value is readable before Update.
    rs->MoveNext();
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("cambiata"));
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("cambiata"));
    rs->Update();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Riviste WHERE Titolo='cambiata'")), 1);

    // Deleting the current row lowers the count at once. The deleted row cannot be read, but
    // moving on reaches the row after it.
    rs->Delete();
    QCOMPARE(rs->RecordCount(), 2);
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->field(0));
    rs->MoveNext();  // the row after the deleted one
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("r3"));
    rs->AddNew();
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("r4"));
    rs->Update();
    // A row added through the recordset is counted with the others, giving three: r1, r3, r4.
    QCOMPARE(rs->RecordCount(), 3);
    rs->MoveLast();
    // Deletes the last row, so MoveNext goes straight to EOF. Requery then agrees with the
    // recordset's own count of two, and r1 is first.
    rs->Delete();
    rs->MoveNext();
    QVERIFY(rs->isEOF());
    QCOMPARE(rs->RecordCount(), 2);
    rs->Requery();
    QCOMPARE(rs->RecordCount(), 2);
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("r1"));
}

void TestStore::keysetReadsCurrentValues()
{
    TempCatalogue c;
    const qint64 a = c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('prima')"));
    c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('seconda')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='cambiata' WHERE IdLibro=%1").arg(a));
    // This row is inserted after the recordset was opened, so it is outside the set of keys until
    // Requery.
    c.db.execute(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('terza')"));
    rs->MoveFirst();
    // Values are read through the key; the set of keys stays as it was opened.
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("cambiata"));
    QCOMPARE(rs->RecordCount(), 2);
    rs->Requery();
    QCOMPARE(rs->RecordCount(), 3);
}

void TestStore::valuesStayCurrentAfterAnyWrite()
{
    TempCatalogue c;
    const qint64 a = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, Note) VALUES ('uno', 'n1')"));
    const qint64 b = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, Note) VALUES ('due', 'n2')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    // Re-reads Titolo of the current row on every call, so each check sees what the recordset
    // returns at that moment.
    const auto title = [&] { return rs->text(QStringLiteral("Titolo")); };

    // Written by another statement, twice, while standing on the row.
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='uno bis' WHERE IdLibro=?1"), {a});
    QCOMPARE(title(), QStringLiteral("uno bis"));
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='uno ter' WHERE IdLibro=?1"), {a});
    QCOMPARE(title(), QStringLiteral("uno ter"));

    // Written inside a transaction the engine itself then rolls back.
    c.db.execute(
        QStringLiteral("CREATE TRIGGER annulla AFTER UPDATE OF Note ON Libri WHEN new.Note='x' "
                       "BEGIN SELECT RAISE(ROLLBACK, 'annullato'); END"));
    // Inside the transaction, the uncommitted title is visible through the recordset. The
    // trigger's RAISE(ROLLBACK) then undoes the whole transaction, including that title, so the
    // recordset reads 'uno ter' again.
    c.db.BeginTrans();
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='provvisorio' WHERE IdLibro=?1"), {a});
    QCOMPARE(title(), QStringLiteral("provvisorio"));
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             c.db.execute(QStringLiteral("UPDATE Libri SET Note='x' WHERE IdLibro=?1"), {a}));
    QCOMPARE(title(), QStringLiteral("uno ter"));

    // A trigger fired by the recordset's own write changes another row.
    c.db.execute(QStringLiteral("CREATE TRIGGER eco AFTER UPDATE OF Titolo ON Libri WHEN new.IdLibro=%1 "
                                "BEGIN UPDATE Libri SET Note='dal trigger' WHERE IdLibro=%2; END")
                     .arg(a)
                     .arg(b));
    // The new recordset opens on row a, which is first by IdLibro. Its Update fires the trigger
    // 'eco', and the trigger changes the Note of row b.
    auto fresh = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri ORDER BY 1"));
    fresh->setField(QStringLiteral("Titolo"), QStringLiteral("uno quater"));
    fresh->Update();
    // Moves onto row b, whose Note was written by the trigger rather than by the recordset.
    fresh->MoveNext();
    QCOMPARE(fresh->text(QStringLiteral("Note")), QStringLiteral("dal trigger"));
    // "ORDER BY 1" orders by the first column asked for.
    QCOMPARE(fresh->integer(QStringLiteral("IdLibro")), b);
}

void TestStore::rowGoneMeanwhileIsAnError()
{
    TempCatalogue c;
    const qint64 a = c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('uno')"));
    c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('due')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    // The edit is pending when another statement deletes the row. Both Update and Delete then
    // throw instead of touching some other row.
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("cambiato"));
    c.db.execute(QStringLiteral("DELETE FROM Libri WHERE IdLibro=?1"), {a});
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->Update());
    // CancelUpdate drops the pending edit. Only 'due' is left, so the count is 1.
    rs->CancelUpdate();
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->Delete());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Libri")), 1);
}

void TestStore::idsTakenAtAddNewAreKept()
{
    TempCatalogue c;
    // Two recordsets on the same table. Each AddNew takes its own id at that moment.
    auto first = OpenRecordset(c.db, QStringLiteral("Libri_Capitoli"));
    auto second = OpenRecordset(c.db, QStringLiteral("Libri_Capitoli"));
    first->AddNew();
    second->AddNew();
    QVERIFY(first->integer(QStringLiteral("Id")) != second->integer(QStringLiteral("Id")));
    // An insert by a statement meanwhile takes yet another id.
    c.db.execute(QStringLiteral("INSERT INTO Libri_Capitoli (IdLibro, IdCapitoli) VALUES (9, 9)"));
    first->setField(QStringLiteral("IdCapitoli"), 1);
    second->setField(QStringLiteral("IdCapitoli"), 2);
    first->Update();
    second->Update();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(DISTINCT Id) FROM Libri_Capitoli")), 3);
}

void TestStore::joinedFieldsByTableDotColumn()
{
    TempCatalogue c;
    const qint64 libro = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, Descrizione) VALUES ('L', '200 p.')"));
    const qint64 d = c.insert(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('Storia')"));
    c.db.execute(
        QStringLiteral("INSERT INTO Libri_Descrittori (IdLibro, IDDescrittore) VALUES (%1, %2)").arg(libro).arg(d));
    // A three-table join: Libri and Descrittori both have a Descrizione column, and the table
    // prefix tells them apart.
    auto rs = OpenRecordset(
        c.db, QStringLiteral(
                  "SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE Libri.IdLibro=Libri_Descrittori.IdLibro "
                  "AND Libri_Descrittori.IDDescrittore=Descrittori.IDDescrittore"));
    QCOMPARE(rs->RecordCount(), 1);
    // A recordset over more than one table cannot be written through.
    QVERIFY(!rs->isUpdatable());
    QCOMPARE(rs->text(QStringLiteral("Libri.Descrizione")), QStringLiteral("200 p."));
    QCOMPARE(rs->text(QStringLiteral("Descrittori.Descrizione")), QStringLiteral("Storia"));
    QCOMPARE(rs->integer(QStringLiteral("Libri.IdLibro")), libro);
    // A computed column with no table behind it is read by its index.
    auto count = OpenRecordset(c.db, QStringLiteral("SELECT Count(*) FROM Libri"));
    QCOMPARE(count->field(0).toInt(), 1);
}

void TestStore::resultsGiveBackEveryValueAsStored_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("updatable");
    // Uno holds one row, so the join returns the same rows as the plain table; only the plain
    // table can be updated.
    QTest::newRow("table") << QStringLiteral("SELECT a, b, c FROM Prova ORDER BY Id") << true;
    QTest::newRow("join") << QStringLiteral("SELECT a, b, c FROM Prova, Uno ORDER BY Id") << false;
}

// Values of every type, thousands of rows and one row larger than any
// buffer, so that rows kept apart from each other come back whole.
void TestStore::resultsGiveBackEveryValueAsStored()
{
    QFETCH(QString, sql);
    QFETCH(bool, updatable);
    TempCatalogue c;
    const int rows = 3000;
    const int huge = 1700;
    // Column a is i × 1000000007 as a 64-bit integer. It passes the 32-bit limit from i = 3, where
    // the value is 3000000021. Column b cycles with i % 4: NULL, the real i × 1.5, empty text, and
    // then i % 700 copies of one accented letter followed by i; for i = 3 that is three letters
    // and "3". Column c is a short accented text, except at row 1700, which holds 3 << 20 =
    // 3145728 x's.
    const auto expected = [&](int i, int col) -> QVariant {
        if (col == 0)
            return QVariant(qlonglong(i) * 1000000007LL);
        if (col == 1) {
            switch (i % 4) {
            case 0:
                return {};
            case 1:
                return QVariant(i * 1.5);
            case 2:
                // This is the expected value for that case. The insert stores "" instead, so the
                // database holds an empty text and not a NULL.
                return QString();
            default:
                return QString(i % 700, QChar(0xE8)) + QString::number(i);
            }
        }
        return i == huge ? QString(3 << 20, QLatin1Char('x')) : QStringLiteral("riga %1 àé").arg(i);
    };
    // Columns a, b and c have no declared type, so SQLite keeps each value with the type it was
    // given.
    c.db.execute(QStringLiteral("CREATE TABLE Prova (Id INTEGER PRIMARY KEY, a, b, c)"));
    c.db.execute(QStringLiteral("CREATE TABLE Uno (u)"));
    c.db.execute(QStringLiteral("INSERT INTO Uno VALUES (1)"));
    // All 3000 inserts run in one transaction. Id is i + 1, so ORDER BY Id returns the rows in the
    // order of i.
    c.db.BeginTrans();
    for (int i = 0; i < rows; ++i) {
        QVariant b = expected(i, 1);
        if (i % 4 == 2)
            b = QStringLiteral("");  // an empty text, not NULL
        c.db.execute(QStringLiteral("INSERT INTO Prova (Id, a, b, c) VALUES (?1, ?2, ?3, ?4)"),
                     {i + 1, expected(i, 0), b, expected(i, 2)});
    }
    c.db.CommitTrans();
    // For i from 0 to 2999, i % 4 == 2 holds for 750 rows, and each of them has empty text in b.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Prova WHERE typeof(b)='text' AND b=''")), rows / 4);

    auto rs = OpenRecordset(c.db, sql);
    QCOMPARE(rs->isUpdatable(), updatable);
    QCOMPARE(rs->RecordCount(), rows);
    int i = 0;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext(), ++i)
        for (int col = 0; col < 3; ++col) {
            const QVariant v = rs->field(col);
            const QVariant want = expected(i, col);
            // The type is compared as well as the value. An empty text that came back as NULL, or
            // a real that came back as an integer, fails here.
            if (v.typeId() != want.typeId() || v != want)
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: %3 instead of %4")
                                     .arg(i)
                                     .arg(col)
                                     .arg(v.toString().left(40), want.toString().left(40))));
        }
    // Proves that the loop saw every row exactly once, with none skipped and none repeated.
    QCOMPARE(i, rows);
}

void TestStore::updateStatementThroughRecordset()
{
    TempCatalogue c;
    const qint64 id = c.insert(QStringLiteral("INSERT INTO Classificazione (Descrizione) VALUES ('vecchio')"));
    // When OpenRecordset is given an UPDATE, it runs the statement and returns an empty recordset
    // at EOF. SqlText turns 'nuovo' into a quoted literal.
    auto rs
        = OpenRecordset(c.db, QStringLiteral("UPDATE Classificazione SET Descrizione=%1 WHERE IDClassificazione = %2")
                                  .arg(SqlText(QStringLiteral("nuovo")))
                                  .arg(id));
    QCOMPARE(rs->RecordCount(), 0);
    QVERIFY(rs->isEOF());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Classificazione WHERE Descrizione='nuovo'")), 1);
}

void TestStore::fillRoutinesAppend()
{
    TempCatalogue c;
    QStringList list{QStringLiteral("già qui")};
    // Nothing matches yet, so the entry that was already in the list stays and nothing is added.
    FillListFromQuery(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione;"),
                      QStringLiteral("Descrizione"), list);
    QCOMPARE(list, QStringList{QStringLiteral("già qui")});
    addDescriptors(c.db, {QStringLiteral("beta"), QStringLiteral("Alfa")});
    // The combo filler also appends. It finds the column under a differently cased name, and
    // "Alfa" sorts before "beta" regardless of case.
    FillComboFromQuery(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione;"),
                       QStringLiteral("descrizione"), list);
    QCOMPARE(list, (QStringList{QStringLiteral("già qui"), QStringLiteral("Alfa"), QStringLiteral("beta")}));
    // A row whose value is Null cannot become text and is skipped.
    // The first column of that name, as a recordset reads it.
    QStringList first;
    FillListFromQuery(c.db, QStringLiteral("SELECT 'uno' AS Descrizione, 'due' AS Descrizione"),
                      QStringLiteral("Descrizione"), first);
    QCOMPARE(first, QStringList{QStringLiteral("uno")});
    QStringList nulls;
    FillListFromQuery(c.db, QStringLiteral("SELECT NULL AS Descrizione UNION ALL SELECT 'x'"),
                      QStringLiteral("Descrizione"), nulls);
    QCOMPARE(nulls, QStringList{QStringLiteral("x")});
}

void TestStore::literalsStayLiterals_data()
{
    QTest::addColumn<QString>("text");
    // Each text would change the statement if it were pasted in unquoted. A bare Note or
    // Descrizione would be read as a column name, and the last two would add conditions or
    // statements of their own.
    QTest::newRow("apostrophe") << QStringLiteral("L'arte dell'uomo");
    QTest::newRow("double quote") << QStringLiteral("Il \"Gattopardo\"");
    QTest::newRow("both quotes") << QStringLiteral("l'\"x\"'");
    QTest::newRow("percent") << QStringLiteral("100% italiano");
    QTest::newRow("column name Note") << QStringLiteral("Note");
    QTest::newRow("column name Descrizione") << QStringLiteral("Descrizione");
    QTest::newRow("sql fragment") << QStringLiteral("x' OR '1'='1");
    QTest::newRow("statement end") << QStringLiteral("a'); DELETE FROM Descrittori; --");
}

void TestStore::literalsStayLiterals()
{
    QFETCH(QString, text);
    TempCatalogue c;
    // A second row, "altro", is inserted first. A count of 2 then shows the injected DELETE never
    // ran, and a single match shows the text did not turn into a condition that matches every row.
    addDescriptors(c.db, {QStringLiteral("altro")});
    c.db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (%1)").arg(SqlText(text)));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 2);
    const QStringList found
        = column(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori WHERE Descrizione=%1").arg(SqlText(text)));
    QCOMPARE(found, QStringList{text});
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Descrittori WHERE Descrizione=%1").arg(SqlText(text)));
    QCOMPARE(rs->RecordCount(), 1);
    QCOMPARE(rs->text(QStringLiteral("Descrizione")), text);
}

void TestStore::textComparisonIgnoresCaseAcrossUnicode_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("expected");
    // These queries run against four descriptors: "Età", "perché è così", "Città", and a, then one
    // character written as four UTF-8 bytes, then b.
    QTest::newRow("= accented capitals") << "SELECT count(*) FROM Descrittori WHERE Descrizione='ETÀ'" << 1;
    // Equality ignores letter case, but accents still count, so 'Eta' matches nothing.
    QTest::newRow("= keeps accents") << "SELECT count(*) FROM Descrittori WHERE Descrizione='Eta'" << 0;
    // Only "perché è così" contains an è; its é is a different letter and does not match È.
    QTest::newRow("LIKE accented") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE '%È%'" << 1;
    QTest::newRow("LIKE ascii") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE 'CITT_'" << 1;
    QTest::newRow("LIKE no match") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE '%z%'" << 0;
    // _ stands for exactly one character, even when that character takes four bytes.
    QTest::newRow("LIKE _ is one character") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE 'a_b'" << 1;
    // With ! as the escape character, !% is a literal percent sign, and none of the texts contain
    // one.
    QTest::newRow("LIKE escape") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE '%!%%' ESCAPE '!'" << 0;
}

void TestStore::textComparisonIgnoresCaseAcrossUnicode()
{
    QFETCH(QString, sql);
    QFETCH(int, expected);
    TempCatalogue c;
    addDescriptors(c.db, {QStringLiteral("Età"), QStringLiteral("perché è così"), QStringLiteral("Città"),
                          QString::fromUtf8("a\xF0\x9F\x93\x9A"
                                            "b")});
    QCOMPARE(c.scalar(sql), expected);
}

void TestStore::orderIsItalian()
{
    TempCatalogue c;
    // In plain byte order the capitals would come first and the accented words last. Here accented
    // letters sort with their base letter and case is ignored, so àncora comes before andare (c
    // before d) and elica before Èlite (c before t).
    addDescriptors(c.db, {"zucca", "Èlite", "elica", "Abete", "àncora", "andare", "Zaino", "emblema"});
    const QStringList ordered
        = column(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione"));
    QCOMPARE(ordered, (QStringList{"Abete", "àncora", "andare", "elica", "Èlite", "emblema", "Zaino", "zucca"}));
}

void TestStore::transactions()
{
    TempCatalogue c;
    c.db.BeginTrans();
    // Transactions do not nest: a second BeginTrans throws.
    QVERIFY_THROWS_EXCEPTION(StoreError, c.db.BeginTrans());
    addDescriptors(c.db, {QStringLiteral("annullato")});
    c.db.RollbackTrans();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 0);
    {
        // A Transaction that goes out of scope without commit() rolls back its work.
        Transaction t(c.db);
        addDescriptors(c.db, {QStringLiteral("lasciato")});
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 0);
    {
        Transaction t(c.db);
        addDescriptors(c.db, {QStringLiteral("tenuto")});
        t.commit();
    }
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 1);
    QVERIFY(!c.db.inTransaction());

    // A commit the engine refuses ends the transaction; nothing is stored and
    // the next transaction starts cleanly.
    sqlite3_commit_hook(
        c.db.handle(), [](void *) { return 1; }, nullptr);
    c.db.BeginTrans();
    addDescriptors(c.db, {QStringLiteral("rifiutato")});
    QVERIFY_THROWS_EXCEPTION(StoreError, c.db.CommitTrans());
    QVERIFY(!c.db.inTransaction());
    // Removing the hook restores normal commits. An empty transaction afterwards shows that
    // nothing was left over from the refused one.
    sqlite3_commit_hook(c.db.handle(), nullptr, nullptr);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 1);
    c.db.BeginTrans();
    c.db.CommitTrans();
}

void TestStore::refusesFilesThatAreNotCatalogues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reason");
    // Each kind of file is paired with the reason the open must report for it.
    QTest::newRow("text file") << "text" << int(CatalogueOpenError::Reason::NotADatabase);
    QTest::newRow("empty file") << "empty" << int(CatalogueOpenError::Reason::NotADatabase);
    QTest::newRow("damaged") << "damaged" << int(CatalogueOpenError::Reason::Damaged);
    QTest::newRow("other database") << "foreign" << int(CatalogueOpenError::Reason::MissingTables);
    QTest::newRow("read-only") << "readonly" << int(CatalogueOpenError::Reason::ReadOnly);
}

void TestStore::refusesFilesThatAreNotCatalogues()
{
    QFETCH(QString, kind);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Elenco dei libri da ordinare\n");
    } else if (kind == QLatin1String("foreign")) {
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE Clienti (Id INTEGER PRIMARY KEY, Nome TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    } else {
        {
            CatalogueConnection db;
            db.open(path);
            Transaction t(db);
            for (int i = 0; i < 2000; ++i)
                db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"),
                           {QStringLiteral("termine numero %1").arg(i)});
            t.commit();
        }
        QFile f(path);
        if (kind == QLatin1String("damaged")) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites 16384 bytes from offset 12288, leaving the start of the file readable.
            f.seek(4096 * 3);
            f.write(QByteArray(4096 * 4, '\xAB'));
        } else {
            // Removes write permission, leaving read access for the owner and the group.
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
    }
    const QByteArray before = fileHash(path);
    CatalogueConnection db;
    try {
        db.open(path);
        QFAIL("the file was accepted");
    } catch (const CatalogueOpenError &e) {
        QCOMPARE(int(e.reason()), reason);
        // The message names the file and begins with the one Italian opening that every refusal
        // uses.
        QVERIFY2(e.message().contains(QStringLiteral("lorvane.mdb")), qPrintable(e.message()));
        QVERIFY(e.message().startsWith(QStringLiteral("Impossibile aprire il catalogo")));
    }
    QVERIFY(!db.isOpen());
    // A refused open leaves no descriptor on the file or its side files, does not change a byte of
    // the file, and creates no rollback journal.
    QCOMPARE(openDescriptorsOf(path), 0);
    QCOMPARE(fileHash(path), before);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void TestStore::refusedFileKeepsTheLogItCameWith()
{
    // Another program's database in log mode, its last changes still in the log.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE Clienti (Nome TEXT);", nullptr, nullptr, nullptr);
    // Turning off the checkpoint on close, together with wal_autocheckpoint=0 below, keeps the
    // last insert only in the -wal log.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(raw, "PRAGMA wal_autocheckpoint=0; INSERT INTO Clienti VALUES ('Rossi');", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    const QString log = path + QStringLiteral("-wal");
    QVERIFY(QFile::exists(log));
    const QByteArray before = fileHash(path);
    const QByteArray logBefore = fileHash(log);

    CatalogueConnection db;
    // The attempt is refused, and afterwards neither the file nor its log has changed: the log was
    // neither folded into the file nor removed.
    QVERIFY_THROWS_EXCEPTION(CatalogueOpenError, db.open(path));
    QCOMPARE(fileHash(path), before);
    QCOMPARE(fileHash(log), logBefore);
}

void TestStore::fileStaysTrustedByOtherPrograms()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    {
        CatalogueConnection db;
        db.open(path);
        addDescriptors(db, kAccented);
        auto cls = OpenRecordset(db, QStringLiteral("Classificazione"));
        for (const QString &name : kAccented) {
            cls->AddNew();
            cls->setField(QStringLiteral("Descrizione"), name);
            cls->Update();
        }
        db.execute(QStringLiteral("UPDATE Classificazione SET Descrizione='ÀRea bis' WHERE Descrizione='arte'"));
        db.execute(
            QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES ('Ὀδύσσεια'), ('ΟΔΎΣΣΕΙΑ b'), ('Ärger')"));
    }
    OtherProgram other(path);
    // integrity_check from a handle with none of our collations or functions. An "ok" means every
    // index is consistent by that handle's rules.
    QCOMPARE(other.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // Nothing in the file asks for a collation or function the other program lacks.
    QCOMPARE(other.run(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('nuovo');"
                                      "UPDATE Classificazione SET Descrizione='Zèta' WHERE Descrizione='Zeta';"
                                      "SELECT count(*) FROM Descrittori")),
             QString::number(kAccented.size() + 1));
    QCOMPARE(other.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void TestStore::rowsOfOtherProgramsAreFoundAndOrderedLikeOurs()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    {
        CatalogueConnection db;
        db.open(path);
        addDescriptors(db, {"vecchio nome", "eroi"});
    }
    {
        OtherProgram other(path);
        // Rows inserted by the plain handle get no sort key. The rename leaves a stale key behind,
        // and 'eroi' gets the key x'01'.
        for (const char *t : {"ÉTAT", "Èra", "eco", "Zeta", "àbaco", "Ábside", "b"})
            other.run(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('%1')").arg(QString::fromUtf8(t)));
        other.run(QStringLiteral("UPDATE Descrittori SET Descrizione='Nome nuovo' WHERE Descrizione='vecchio nome'"));
        // A collator of another ICU version made other keys: they must be made anew.
        other.run(QStringLiteral("UPDATE Descrittori SET DescrizioneChiave=x'01' WHERE Descrizione='eroi'"));
    }
    CatalogueConnection db;
    db.open(path);
    // KeyedEquals compares through the sort keys. The test expects opening to have made every key
    // anew: a match ignores case but not accents, so "état" finds ÉTAT while "etat" and "Era" find
    // nothing.
    const QString keyed = QStringLiteral("SELECT count(*) FROM Descrittori WHERE ") + KeyedEquals("Descrizione");
    for (const char *t : {"état", "ÀBACO", "NOME NUOVO", "Eroi", "ÈRA"})
        QVERIFY2(db.queryValue(keyed, {QString::fromUtf8(t)}).toInt() == 1, t);
    for (const char *t : {"vecchio nome", "etat", "Era"})
        QVERIFY2(db.queryValue(keyed, {QString::fromUtf8(t)}).toInt() == 0, t);
    const QStringList byKey
        = column(db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY DescrizioneChiave"));
    const QStringList byName = column(db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione"));
    QCOMPARE(byKey, (QStringList{"àbaco", "Ábside", "b", "eco", "Èra", "eroi", "ÉTAT", "Nome nuovo", "Zeta"}));
    // Ordering by the keys and ordering by the name column give the same Italian order.
    QCOMPARE(byName, byKey);
    QCOMPARE(OpenRecordset(db, QStringLiteral("PRAGMA integrity_check"))->text(0), QStringLiteral("ok"));
}

void TestStore::catalogueOfTheEarlierVersionIsBroughtUpToDate()
{
    // A catalogue written before sort keys: an index on the NOCASE column, in
    // the program's order, which other programs read as damaged.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    {
        CatalogueConnection db;
        db.open(path);
    }
    {
        OtherProgram other(path);
        // Turns the file back into the earlier layout: drops the key index and column, adds an
        // index on Descrizione itself, and inserts rows with no keys.
        other.run(
            QStringLiteral("DROP INDEX Descrittori_DescrizioneChiave;"
                           "ALTER TABLE Descrittori DROP COLUMN DescrizioneChiave;"
                           "CREATE INDEX Descrittori_Descrizione ON Descrittori (Descrizione);"
                           "INSERT INTO Descrittori (Descrizione) VALUES ('Èrcole'), ('eroi'), ('Zeta');"));
    }
    {
        CatalogueConnection db;
        db.open(path);
        // After the reopen, keyed lookups work, so the key column and the keys were restored.
        QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori WHERE ") + KeyedEquals("Descrizione"),
                               {QStringLiteral("ÈRCOLE")})
                     .toInt(),
                 1);
        addDescriptors(db, {"Àrea", "école"});
    }
    OtherProgram other(path);
    // The old index on Descrizione is gone, and a plain handle finds the file consistent.
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='Descrittori_Descrizione'")),
             QStringLiteral("0"));
    QCOMPARE(other.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void TestStore::anotherProgramHoldingTheFile()
{
    TempCatalogue c;
    // Short waits of 100 ms keep the busy cases quick.
    c.db.setBusyTimeout(100);
    addDescriptors(c.db, {"primo"});
    OtherProgram other(c.path());
    // BEGIN IMMEDIATE takes the write lock and keeps it after run returns. The empty result means
    // no error and no rows.
    QCOMPARE(other.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Descrittori (Descrizione) VALUES ('altrui')")),
             QString());

    // Writing waits, then gives up with the one Italian message; reading goes on.
    try {
        c.db.BeginTrans();
        QFAIL("the transaction began while another program held the file");
    } catch (const CatalogueBusyError &e) {
        QVERIFY(e.message().startsWith(QStringLiteral("Il catalogo è in uso da un altro programma")));
    }
    QVERIFY(!c.db.inTransaction());
    QVERIFY_THROWS_EXCEPTION(CatalogueBusyError, addDescriptors(c.db, {"secondo"}));
    // Reading still works while the lock is held, and it does not see the other program's
    // uncommitted row, so the count stays 1.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 1);

    // Once the other program lets go, the same work succeeds and sees its rows.
    other.run(QStringLiteral("COMMIT"));
    c.db.BeginTrans();
    addDescriptors(c.db, {"secondo"});
    c.db.CommitTrans();
    // primo, altrui and secondo, giving 3.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 3);
}

void TestStore::startWhileAnotherProgramHoldsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    {
        CatalogueConnection db;
        db.open(path);
        addDescriptors(db, {"uno"});
    }
    OtherProgram other(path);
    // DELETE FROM tmp is only a write that makes the plain handle take the write lock; tmp is
    // empty.
    other.run(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM tmp"));
    {
        // A catalogue in step needs no write at start: it opens and reads.
        CatalogueConnection db;
        db.setBusyTimeout(100);
        db.open(path);
        QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori")).toInt(), 1);
    }
    // One whose keys must be made anew says the file is in use, not damaged.
    other.run(
        QStringLiteral("COMMIT; UPDATE Descrittori SET DescrizioneChiave=NULL; BEGIN IMMEDIATE; DELETE FROM tmp"));
    const QByteArray before = fileHash(path);
    // The other program runs in this same process and has its own descriptors on the file, so the
    // count is compared with this value rather than with 0.
    const int descriptorsBefore = openDescriptorsOf(path);
    CatalogueConnection db;
    db.setBusyTimeout(100);
    try {
        db.open(path);
        QFAIL("opened while the keys could not be written");
    } catch (const CatalogueOpenError &e) {
        QCOMPARE(e.reason(), CatalogueOpenError::Reason::InUse);
        QVERIFY2(e.message().contains(QStringLiteral("in uso da un altro programma")), qPrintable(e.message()));
    }
    QVERIFY(!db.isOpen());
    // Refused after statements were prepared: the file is still closed for real.
    QCOMPARE(openDescriptorsOf(path), descriptorsBefore);
    QCOMPARE(fileHash(path), before);
    other.run(QStringLiteral("COMMIT"));
    // Once the lock is released, opening succeeds and the keys are made: 'UNO' finds 'uno'.
    db.open(path);
    QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori WHERE ") + KeyedEquals("Descrizione"),
                           {QStringLiteral("UNO")})
                 .toInt(),
             1);
}

void TestStore::oneLorvaneAtATime()
{
    TempCatalogue first;
    addDescriptors(first.db, {"uno"});
    const QByteArray before = fileHash(first.path());
    CatalogueConnection second;
    try {
        // A second connection in the same process is refused while the first is open, and the
        // refusal leaves the file unchanged.
        second.open(first.path());
        QFAIL("a second program opened the catalogue");
    } catch (const CatalogueOpenError &e) {
        QCOMPARE(e.reason(), CatalogueOpenError::Reason::OpenElsewhere);
        QVERIFY2(e.message().contains(QStringLiteral("già aperto in un altro Lorvane")), qPrintable(e.message()));
    }
    QCOMPARE(fileHash(first.path()), before);
    // The first connection keeps working after the refusal. Once it closes, the second one opens
    // and sees both rows.
    addDescriptors(first.db, {"due"});
    first.db.close();
    second.open(first.path());
    QCOMPARE(second.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori")).toInt(), 2);
    second.close();

    // A program that dies holding the catalogue leaves it free.
    int ready[2];
    QCOMPARE(pipe(ready), 0);
    // The child opens the catalogue, reports through the pipe, and waits. The parent then checks
    // that the catalogue is held while the child is alive and free once the child has been killed.
    const pid_t child = fork();
    if (child == 0) {
        // Never back into the test runner: a child that cannot open just ends.
        try {
            CatalogueConnection held;
            held.open(first.path());
            (void)!write(ready[1], "x", 1);
            // Blocks until a signal arrives; here that is the parent's SIGKILL.
            pause();
        } catch (...) {
        }
        // _exit skips the destructors and exit handlers the child inherited from the test runner.
        _exit(1);
    }
    // A child that ended without a word makes the read return 0 instead of waiting for ever.
    close(ready[1]);
    char byte = 0;
    QCOMPARE(read(ready[0], &byte, 1), 1);
    QVERIFY_THROWS_EXCEPTION(CatalogueOpenError, second.open(first.path()));
    // The child is killed without any chance to clean up, and waitpid reaps it. The next open must
    // still succeed.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    second.open(first.path());
    QVERIFY(second.isOpen());
}

void TestStore::idsStayWithin32Bits()
{
    TempCatalogue c;
    // With the Libri sequence at 2147483647, the largest signed 32-bit value, the next id handed
    // out would be 2147483648.
    c.db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Libri', 2147483647)"));
    auto books = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    try {
        books->AddNew();
        QFAIL("an id beyond 32 bits was handed out");
    } catch (const StoreError &e) {
        // The refusal names the limit in its message.
        QVERIFY2(e.message().contains(QStringLiteral("2147483647")), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(StoreError, c.db.execute(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('x')")));
    // 4294967296 is 2^32. An explicit id beyond the limit is refused as well, and both tables stay
    // empty.
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             c.db.execute(QStringLiteral("INSERT INTO Descrittori (IDDescrittore, Descrizione) "
                                                         "VALUES (4294967296, 'x')")));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Libri")), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 0);
}

void TestStore::likeAgreesWithAPlainMatcher()
{
    // Random patterns over a small alphabet against random texts, checked
    // against a regular expression made from the same pattern.
    QRandomGenerator random(20261212);
    const QString alphabet = QStringLiteral("abà%_");
    for (int round = 0; round < 4000; ++round) {
        QString pattern, text;
        // A pattern of up to 8 characters, wildcards included, against a text of up to 11
        // characters drawn only from a, b and à.
        for (int i = random.bounded(9); i > 0; --i)
            pattern += alphabet.at(random.bounded(alphabet.size()));
        for (int i = random.bounded(12); i > 0; --i)
            text += alphabet.at(random.bounded(3));
        // A quarter of the texts are upper-cased, which also tests case folding of à to À.
        if (random.bounded(4) == 0)
            text = text.toUpper();
        QString regex;
        // % becomes .*, _ becomes ., and everything else is escaped. The pattern is anchored so it
        // must match the whole text, and DotMatchesEverything lets . stand for any character.
        for (const QChar ch : pattern)
            regex += ch == '%'   ? QStringLiteral(".*")
                     : ch == '_' ? QStringLiteral(".")
                                 : QRegularExpression::escape(ch);
        const QRegularExpression expected(
            QRegularExpression::anchoredPattern(regex),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(TextCollation::like(pattern, text) == expected.match(text).hasMatch(),
                 qPrintable(pattern + QStringLiteral(" / ") + text));
    }
    // The escape character makes the next one plain, % and _ included.
    QVERIFY(TextCollation::like(QStringLiteral("100!%"), QStringLiteral("100%"), QLatin1Char('!')));
    QVERIFY(!TextCollation::like(QStringLiteral("100!%"), QStringLiteral("1000"), QLatin1Char('!')));
    QVERIFY(TextCollation::like(QStringLiteral("a!_%"), QStringLiteral("a_bc"), QLatin1Char('!')));
    QVERIFY(!TextCollation::like(QStringLiteral("a!_%"), QStringLiteral("abc"), QLatin1Char('!')));
    // Seven % against a long title: answered (at once; the benchmark measures it).
    QVERIFY(!TextCollation::like(QStringLiteral("%a%a%a%a%a%a%z"), QString(60, QLatin1Char('a'))));
}

// A test main that creates no GUI application. The moc include is needed because a Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
