/*
 * Qt Test cases for the store's recordset, each run against its own fresh TempCatalogue: moving
 * and finding, adding, editing and deleting rows, keyset reads, writes made by other statements or
 * another program, and values read back exactly as they were stored. Every case opens a set with
 * OpenRecordset, acts on it, and checks the result either through the recordset or with a separate
 * scalar query on the same connection. Tests that rely on file-engine features return early on
 * c.server or call SKIP_ON_SERVER. The fill helper FillListFromQuery gets its own case at the end.
 */
#include "StoreTestSupport.h"

#include "store/SqlLiteral.h"
#include "store/StoreError.h"

#include <QtTest>

// QtTest runs the private slots in declaration order, and each "_data" slot feeds rows to the slot
// of the same name without the suffix.
class TestRecordset : public QObject {
    Q_OBJECT
private slots:
    void namesMatchInAnyLetterCase();
    void recordsetMoves();
    void findSearchesForwardFromNextRow();
    void addNewIdReadableBeforeUpdate();
    void updateAndDeleteKeepCountExact();
    void keysetReadsCurrentValues();
    void anEditedRowKeepsItsPlace();
    void valuesStayCurrentAfterAnyWrite();
    void aLargeSetReadsItsRowsWhereverItIsWalked();
    void rowGoneMeanwhileIsAnError();
    void anotherProgramsCommitIsSeenAtTheNextMove_data();
    void anotherProgramsCommitIsSeenAtTheNextMove();
    void idsTakenAtAddNewAreKept();
    void joinedFieldsByTableDotColumn();
    void resultsGiveBackEveryValueAsStored_data();
    void resultsGiveBackEveryValueAsStored();
    void updateStatementThroughRecordset();
    void fillRoutinesAppend();
};

// Field names resolve whatever their letter case, and a table-qualified name also works on a
// one-table query. An unknown name throws StoreError rather than giving back an empty value.
void TestRecordset::namesMatchInAnyLetterCase()
{
    TempCatalogue c;
    const qint64 id = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, TitoloRIC) VALUES ('Uno', 'Uno')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM LIBRI WHERE IDLIBRO=%1").arg(id));
    QCOMPARE(rs->RecordCount(), 1);
    QCOMPARE(rs->integer(QStringLiteral("IDLibro")), id);
    QCOMPARE(rs->text(QStringLiteral("TitoloRic")), QStringLiteral("Uno"));
    QCOMPARE(rs->text(QStringLiteral("Libri.titolo")), QStringLiteral("Uno"));
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->field(QStringLiteral("NonEsiste")));
}

// Positions count from 1, and a set that has rows opens on its first row.
void TestRecordset::recordsetMoves()
{
    TempCatalogue c;
    for (int i = 1; i <= 5; ++i)
        c.insert(QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES ('t%1')").arg(i));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Thesaurus ORDER BY Descrizione;"));
    QCOMPARE(rs->RecordCount(), 5);
    QCOMPARE(rs->AbsolutePosition(), 1);
    QCOMPARE(rs->text(QStringLiteral("Descrizione")), QStringLiteral("t1"));
    // From the last row one MoveNext reaches EOF. A second MoveNext, or a field read at EOF,
    // throws.
    rs->MoveLast();
    QCOMPARE(rs->AbsolutePosition(), 5);
    rs->MoveNext();
    QVERIFY(rs->isEOF());
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->MoveNext());
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->field(0));
    rs->MoveFirst();
    rs->MovePrevious();
    QVERIFY(rs->BOF());
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->MovePrevious());
    rs->MoveFirst();
    // Move is relative to the current row. From row 1, Move(3) lands on row 4 ("t4"), and Move(-2)
    // from there lands on row 2. Move(10) from row 2 overshoots and stops at EOF instead of
    // throwing.
    rs->Move(3);
    QCOMPARE(rs->text(QStringLiteral("Descrizione")), QStringLiteral("t4"));
    rs->Move(-2);
    QCOMPARE(rs->AbsolutePosition(), 2);
    rs->Move(10);
    QVERIFY(rs->isEOF());
}

void TestRecordset::findSearchesForwardFromNextRow()
{
    TempCatalogue c;
    QList<qint64> ids;
    // The rows are inserted as a, b, a, c. The later checks rely on the unordered SELECT returning
    // them in insert order.
    for (const char *t : {"a", "b", "a", "c"})
        ids << c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('%1')").arg(t));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    // The current row is not looked at: the search starts at the next one.
    QVERIFY(rs->Find(QStringLiteral("Titolo='a'")));
    QCOMPARE(rs->AbsolutePosition(), 3);
    // The search starts from row 3, so only row 4 ("c") is left to look at. The failed Find leaves
    // the set at EOF.
    QVERIFY(!rs->Find(QStringLiteral("Titolo='a'")));
    QVERIFY(rs->isEOF());
    rs->MoveFirst();
    QVERIFY(rs->Find(QStringLiteral("IdLibro=%1").arg(ids[3])));
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("c"));
    rs->MoveFirst();
    // ids[0] is the first row itself, which Find never examines, so the search fails.
    QVERIFY(!rs->Find(QStringLiteral("IdLibro=%1").arg(ids[0])));
    QVERIFY(rs->isEOF());
}

void TestRecordset::addNewIdReadableBeforeUpdate()
{
    TempCatalogue c;
    const qint64 first = c.insert(QStringLiteral("INSERT INTO Capitoli (Intestazione) VALUES ('x')"));
    // Deleting every row leaves the table empty, so the new id can only come from a counter that
    // remembers the deleted one.
    c.db.execute(QStringLiteral("DELETE FROM Capitoli"));
    auto rs = OpenRecordset(c.db, QStringLiteral("Capitoli"));
    rs->AddNew();
    // Ids are never reused, even after the highest row was deleted.
    const int id = rs->integer(QStringLiteral("IdCapitoli"));
    QCOMPARE(id, first + 1);
    // While an AddNew is pending the row has no place in the set. Update then makes it row 1 of a
    // one-row set.
    QCOMPARE(rs->AbsolutePosition(), -1);
    rs->setField(QStringLiteral("Intestazione"), QStringLiteral("Capitolo primo"));
    rs->Update();
    QCOMPARE(rs->integer(QStringLiteral("IdCapitoli")), id);
    QCOMPARE(rs->RecordCount(), 1);
    QCOMPARE(rs->AbsolutePosition(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT IdCapitoli FROM Capitoli WHERE Intestazione='Capitolo primo'")), id);
}

void TestRecordset::updateAndDeleteKeepCountExact()
{
    TempCatalogue c;
    for (int i = 1; i <= 3; ++i)
        c.insert(QStringLiteral("INSERT INTO Riviste (Titolo) VALUES ('r%1')").arg(i));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Riviste"));
    // The edit is made on the second row (r2). The setField value is readable before Update writes
    // it.
    rs->MoveNext();
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("cambiata"));
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("cambiata"));
    rs->Update();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Riviste WHERE Titolo='cambiata'")), 1);

    // After Delete the current row cannot be read, and RecordCount drops at once from 3 to 2.
    rs->Delete();
    QCOMPARE(rs->RecordCount(), 2);
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->field(0));
    rs->MoveNext();  // the row after the deleted one
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("r3"));
    rs->AddNew();
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("r4"));
    rs->Update();
    QCOMPARE(rs->RecordCount(), 3);
    // The set now holds r1, r3 and r4, and r4 is deleted. MoveNext from a deleted last row gives
    // EOF.
    rs->MoveLast();
    rs->Delete();
    rs->MoveNext();
    QVERIFY(rs->isEOF());
    QCOMPARE(rs->RecordCount(), 2);
    // Requery reads the table again, finds the same 2 rows, and stands on the first one.
    rs->Requery();
    QCOMPARE(rs->RecordCount(), 2);
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("r1"));
}

void TestRecordset::keysetReadsCurrentValues()
{
    TempCatalogue c;
    const qint64 a = c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('prima')"));
    c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('seconda')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    // Both writes come from plain statements after the set was opened. The update reaches the
    // set's value, but the added row is not counted until Requery.
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='cambiata' WHERE IdLibro=%1").arg(a));
    c.db.execute(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('terza')"));
    rs->MoveFirst();
    // Values are read through the key; the set of keys stays as it was opened.
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("cambiata"));
    QCOMPARE(rs->RecordCount(), 2);
    rs->Requery();
    QCOMPARE(rs->RecordCount(), 3);
}

// A card set opened without an order: the card a librarian saves stays
// where it was when the set is read again, on either engine.
void TestRecordset::anEditedRowKeepsItsPlace()
{
    TempCatalogue c;
    for (int i = 1; i <= 3; ++i)
        c.insert(QStringLiteral("INSERT INTO Riviste (Titolo) VALUES ('r%1')").arg(i));
    // Without an ORDER BY, the filter keeps the set's order up to the engine. The check asserts
    // that editing one row and touching another does not reorder the reread set.
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Riviste WHERE Titolo <> ''"));
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("cambiata"));
    rs->Update();
    // This changes a different row, in a column the filter does not test.
    c.db.execute(QStringLiteral("UPDATE Riviste SET Note='altrove' WHERE Titolo='r2'"));
    rs->Requery();
    QStringList titles;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        titles << rs->text(QStringLiteral("Titolo"));
    QCOMPARE(titles, QStringList({"cambiata", "r2", "r3"}));
}

void TestRecordset::valuesStayCurrentAfterAnyWrite()
{
    TempCatalogue c;
    const qint64 a = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, Note) VALUES ('uno', 'n1')"));
    const qint64 b = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, Note) VALUES ('due', 'n2')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    // The lambda reads the current row each time it is called, so each check sees whatever the
    // last write left.
    const auto title = [&] { return rs->text(QStringLiteral("Titolo")); };

    // Written by another statement, twice, while standing on the row.
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='uno bis' WHERE IdLibro=?1"), {a});
    QCOMPARE(title(), QStringLiteral("uno bis"));
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='uno ter' WHERE IdLibro=?1"), {a});
    QCOMPARE(title(), QStringLiteral("uno ter"));
    // The trigger text below uses RAISE(ROLLBACK), a file-engine construct.
    if (c.server)
        return;  // what follows is written in the file engine's own trigger language

    // Written inside a transaction the engine itself then rolls back.
    c.db.execute(
        QStringLiteral("CREATE TRIGGER annulla AFTER UPDATE OF Note ON Libri WHEN new.Note='x' "
                       "BEGIN SELECT RAISE(ROLLBACK, 'annullato'); END"));
    // Inside the open transaction the set already sees the uncommitted title.
    c.db.BeginTrans();
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='provvisorio' WHERE IdLibro=?1"), {a});
    QCOMPARE(title(), QStringLiteral("provvisorio"));
    // The trigger aborts this statement and rolls back the whole transaction, the earlier title
    // change included, so the title reads "uno ter" again.
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             c.db.execute(QStringLiteral("UPDATE Libri SET Note='x' WHERE IdLibro=?1"), {a}));
    QCOMPARE(title(), QStringLiteral("uno ter"));

    // A trigger fired by the recordset's own write changes another row.
    c.db.execute(QStringLiteral("CREATE TRIGGER eco AFTER UPDATE OF Titolo ON Libri WHEN new.IdLibro=%1 "
                                "BEGIN UPDATE Libri SET Note='dal trigger' WHERE IdLibro=%2; END")
                     .arg(a)
                     .arg(b));
    // A fresh set ordered by the first column stands on row a. Its Update fires trigger "eco",
    // which writes Note on row b.
    auto fresh = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri ORDER BY 1"));
    fresh->setField(QStringLiteral("Titolo"), QStringLiteral("uno quater"));
    fresh->Update();
    // Row b, reached after the trigger ran, shows the trigger's Note value.
    fresh->MoveNext();
    QCOMPARE(fresh->text(QStringLiteral("Note")), QStringLiteral("dal trigger"));
    // "ORDER BY 1" orders by the first column asked for.
    QCOMPARE(fresh->integer(QStringLiteral("IdLibro")), b);
}

// Far more rows than one read brings: walked from either end and jumped
// through, with writes on the way, every row is its own and current; a set
// read without an order comes in the order of its keys.
void TestRecordset::aLargeSetReadsItsRowsWhereverItIsWalked()
{
    TempCatalogue c;
    // The 700 inserts run in one transaction and each sets IdLibro explicitly, so ids 1 to 700
    // follow insert order.
    c.db.BeginTrans();
    for (int i = 1; i <= 700; ++i)
        c.db.execute(QStringLiteral("INSERT INTO Libri (IdLibro, IdClassificazione, Titolo) VALUES (?1, ?2, ?3)"),
                     {i, i % 3, QStringLiteral("t%1").arg(i)});
    c.db.CommitTrans();
    // IdClassificazione is i % 3, so the filter matches all 700 rows while still being a query
    // rather than a bare table.
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri WHERE IdClassificazione IN (0, 1, 2)"));
    QCOMPARE(rs->RecordCount(), 700);
    // A forward walk expects row i to be "t"+i. The backward walk then expects IdLibro to count
    // down from 700, so key order must hold from both ends.
    for (int i = 1; i <= 700; ++i, rs->MoveNext())
        QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("t%1").arg(i));
    rs->MoveLast();
    for (int i = 700; i >= 1; --i, rs->MovePrevious())
        QCOMPARE(rs->integer(QStringLiteral("IdLibro")), i);
    rs->MoveFirst();
    // Move(449) from the first row lands on position 450, which holds IdLibro 450.
    rs->Move(449);
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("nuovo"));
    rs->Update();
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='altrove' WHERE IdLibro=20"));
    // Jumps are checked in no particular order. Position 20 shows the outside statement's
    // "altrove", 450 shows the set's own "nuovo", and 699 and 1 keep "t699" and "t1".
    for (const int position : {20, 450, 699, 1}) {
        rs->MoveFirst();
        rs->Move(position - 1);
        const QString expected = position == 450  ? QStringLiteral("nuovo")
                                 : position == 20 ? QStringLiteral("altrove")
                                                  : QStringLiteral("t%1").arg(position);
        QCOMPARE(rs->text(QStringLiteral("Titolo")), expected);
    }
}

void TestRecordset::rowGoneMeanwhileIsAnError()
{
    TempCatalogue c;
    const qint64 a = c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('uno')"));
    c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('due')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("cambiato"));
    // The row being edited is deleted underneath the pending edit.
    c.db.execute(QStringLiteral("DELETE FROM Libri WHERE IdLibro=?1"), {a});
    // Update cannot write a row that is gone and throws. CancelUpdate drops the pending edit, and
    // Delete on the same missing row also throws.
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->Update());
    rs->CancelUpdate();
    QVERIFY_THROWS_EXCEPTION(StoreError, rs->Delete());
    // Only row a was removed, by the outside statement, so the count shows nothing else was
    // touched.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Libri")), 1);
}

void TestRecordset::anotherProgramsCommitIsSeenAtTheNextMove_data()
{
    QTest::addColumn<QString>("otherProgram");
    QTest::addColumn<int>(
        "move");  // 0 MoveNext, 1 Move(1) from the first row, 2 Find by title, 3 MoveLast + MovePrevious
    QTest::addColumn<QString>("expected");  // the second row's title, or empty when reading it must fail

    // Both statements act on the second of the three rows, the one titled "due".
    const QString del = QStringLiteral("DELETE FROM Libri WHERE Titolo='due'");
    const QString upd = QStringLiteral("UPDATE Libri SET Titolo='due bis' WHERE Titolo='due'");
    QTest::newRow("deleted, next") << del << 0 << QString();
    QTest::newRow("deleted, moved to") << del << 1 << QString();
    QTest::newRow("deleted, last then previous") << del << 3 << QString();
    QTest::newRow("changed, next") << upd << 0 << QStringLiteral("due bis");
    QTest::newRow("changed, moved to") << upd << 1 << QStringLiteral("due bis");
    // Case 2 has an update row only, because a deleted row cannot be found by its title.
    QTest::newRow("changed, found by its new title") << upd << 2 << QStringLiteral("due bis");
}

void TestRecordset::anotherProgramsCommitIsSeenAtTheNextMove()
{
    QFETCH(QString, otherProgram);
    QFETCH(int, move);
    QFETCH(QString, expected);
    TempCatalogue c;
    for (const char *title : {"uno", "due", "tre"})
        c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('%1')").arg(QLatin1String(title)));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri ORDER BY IdLibro"));
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("uno"));

    // OtherProgram works on the same catalogue outside this connection. run returns an empty
    // string for these DELETE and UPDATE statements.
    OtherProgram other(c);
    QCOMPARE(other.run(otherProgram), QString());
    switch (move) {
    case 0:
        rs->MoveNext();
        break;
    case 1:
        rs->MoveFirst();
        rs->Move(1);
        break;
    case 2:
        QVERIFY(rs->Find(QStringLiteral("Titolo='due bis'")));
        break;
    default:
        rs->MoveLast();
        rs->MovePrevious();
        break;
    }
    // Every kind of move lands on position 2, even when that row was deleted meanwhile. The
    // failure shows up only when the row is read.
    QCOMPARE(rs->AbsolutePosition(), 2);
    if (expected.isEmpty()) {
        try {
            rs->text(QStringLiteral("Titolo"));
            QFAIL("a row deleted by another program was read");
        } catch (const StoreError &e) {
            // A row gone from the set reports this exact message, not some other StoreError.
            QCOMPARE(e.message(), QStringLiteral("Il record è stato eliminato"));
        }
    } else {
        QCOMPARE(rs->text(QStringLiteral("Titolo")), expected);
    }
    // The rows the other program did not touch read as before.
    rs->MoveLast();
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("tre"));
}

void TestRecordset::idsTakenAtAddNewAreKept()
{
    TempCatalogue c;
    auto first = OpenRecordset(c.db, QStringLiteral("Libri_Capitoli"));
    auto second = OpenRecordset(c.db, QStringLiteral("Libri_Capitoli"));
    // Each AddNew takes its id at once, so two pending adds on the same table already hold
    // different ids.
    first->AddNew();
    second->AddNew();
    QVERIFY(first->integer(QStringLiteral("Id")) != second->integer(QStringLiteral("Id")));
    // An insert by a statement meanwhile takes yet another id.
    c.db.execute(QStringLiteral("INSERT INTO Libri_Capitoli (IdLibro, IdCapitoli) VALUES (9, 9)"));
    first->setField(QStringLiteral("IdCapitoli"), 1);
    second->setField(QStringLiteral("IdCapitoli"), 2);
    first->Update();
    second->Update();
    // Three distinct ids (two from the recordsets and one from the statement) show that none was
    // given out twice.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(DISTINCT Id) FROM Libri_Capitoli")), 3);
}

void TestRecordset::joinedFieldsByTableDotColumn()
{
    TempCatalogue c;
    const qint64 libro = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, Descrizione) VALUES ('L', '200 p.')"));
    const qint64 d = c.insert(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('Storia')"));
    c.db.execute(
        QStringLiteral("INSERT INTO Libri_Descrittori (IdLibro, IDDescrittore) VALUES (%1, %2)").arg(libro).arg(d));
    // Libri and Descrittori both have a Descrizione column, so only a table-qualified name can
    // tell them apart.
    auto rs = OpenRecordset(
        c.db, QStringLiteral(
                  "SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE Libri.IdLibro=Libri_Descrittori.IdLibro "
                  "AND Libri_Descrittori.IDDescrittore=Descrittori.IDDescrittore"));
    QCOMPARE(rs->RecordCount(), 1);
    // A set built on a join of several tables cannot be written back.
    QVERIFY(!rs->isUpdatable());
    QCOMPARE(rs->text(QStringLiteral("Libri.Descrizione")), QStringLiteral("200 p."));
    QCOMPARE(rs->text(QStringLiteral("Descrittori.Descrizione")), QStringLiteral("Storia"));
    QCOMPARE(rs->integer(QStringLiteral("Libri.IdLibro")), libro);
    auto count = OpenRecordset(c.db, QStringLiteral("SELECT Count(*) FROM Libri"));
    // The unnamed count(*) column is read by index.
    QCOMPARE(count->field(0).toInt(), 1);
}

void TestRecordset::resultsGiveBackEveryValueAsStored_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("updatable");
    QTest::newRow("table") << QStringLiteral("SELECT a, b, c FROM Prova ORDER BY Id") << true;
    // Uno holds a single row, so the join returns exactly the Prova rows, and only Prova has the
    // Id the ORDER BY names.
    QTest::newRow("join") << QStringLiteral("SELECT a, b, c FROM Prova, Uno ORDER BY Id") << false;
}

// Values of every type, thousands of rows and one row larger than any
// buffer, so that rows kept apart from each other come back whole.
void TestRecordset::resultsGiveBackEveryValueAsStored()
{
    QFETCH(QString, sql);
    QFETCH(bool, updatable);
    SKIP_ON_SERVER();  // a column holding values of every type is the file engine's
    TempCatalogue c;
    // Row 1700 gets column c as 3 << 20 = 3,145,728 'x' characters.
    const int rows = 3000;
    const int huge = 1700;
    // Column a is i × 1000000007 as 64-bit, e.g. row 3000 gives 3000007021000, past 32 bits.
    // Column b cycles on i % 4 through NULL, a double, an empty string, and a text of i % 700 è
    // characters plus the number.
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
                return QString();
            default:
                return QString(i % 700, QChar(0xE8)) + QString::number(i);
            }
        }
        return i == huge ? QString(3 << 20, QLatin1Char('x')) : QStringLiteral("riga %1 àé").arg(i);
    };
    c.db.execute(QStringLiteral("CREATE TABLE Prova (Id INTEGER PRIMARY KEY, a, b, c)"));
    c.db.execute(QStringLiteral("CREATE TABLE Uno (u)"));
    c.db.execute(QStringLiteral("INSERT INTO Uno VALUES (1)"));
    c.db.BeginTrans();
    for (int i = 0; i < rows; ++i) {
        QVariant b = expected(i, 1);
        // Every fourth row (i % 4 == 2) stores an explicit empty text literal in b, so the table
        // holds empty text rather than NULL.
        if (i % 4 == 2)
            b = QStringLiteral("");  // an empty text, not NULL
        c.db.execute(QStringLiteral("INSERT INTO Prova (Id, a, b, c) VALUES (?1, ?2, ?3, ?4)"),
                     {i + 1, expected(i, 0), b, expected(i, 2)});
    }
    c.db.CommitTrans();
    // 3000 / 4 = 750 rows must hold empty text in b.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Prova WHERE typeof(b)='text' AND b=''")), rows / 4);

    // The rows are read back from the start, and row i is compared with expected(i, col).
    auto rs = OpenRecordset(c.db, sql);
    QCOMPARE(rs->isUpdatable(), updatable);
    QCOMPARE(rs->RecordCount(), rows);
    int i = 0;
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext(), ++i)
        for (int col = 0; col < 3; ++col) {
            const QVariant v = rs->field(col);
            const QVariant want = expected(i, col);
            // The type is compared as well as the value, so a number read back as text, or a
            // double as an integer, fails.
            if (v.typeId() != want.typeId() || v != want)
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: %3 instead of %4")
                                     .arg(i)
                                     .arg(col)
                                     .arg(v.toString().left(40), want.toString().left(40))));
            // As text: the same value written out, and Null is no text.
            if (want.isNull()) {
                // Reading a NULL as text throws StoreError rather than giving back an empty
                // string.
                QVERIFY_THROWS_EXCEPTION(StoreError, rs->text(col));
            } else if (rs->text(col) != want.toString()) {
                QFAIL(qPrintable(QStringLiteral("row %1, column %2 as text: %3 instead of %4")
                                     .arg(i)
                                     .arg(col)
                                     .arg(rs->text(col).left(40), want.toString().left(40))));
            }
        }
    // The walk must have visited all 3000 rows, no more and no fewer.
    QCOMPARE(i, rows);
}

void TestRecordset::updateStatementThroughRecordset()
{
    TempCatalogue c;
    const qint64 id = c.insert(QStringLiteral("INSERT INTO Classificazione (Descrizione) VALUES ('vecchio')"));
    // Given an UPDATE, OpenRecordset runs the statement and returns an empty set at EOF. SqlText
    // puts "nuovo" in as a literal.
    auto rs
        = OpenRecordset(c.db, QStringLiteral("UPDATE Classificazione SET Descrizione=%1 WHERE IDClassificazione = %2")
                                  .arg(SqlText(QStringLiteral("nuovo")))
                                  .arg(id));
    QCOMPARE(rs->RecordCount(), 0);
    QVERIFY(rs->isEOF());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Classificazione WHERE Descrizione='nuovo'")), 1);
}

void TestRecordset::fillRoutinesAppend()
{
    TempCatalogue c;
    QStringList list{QStringLiteral("già qui")};
    // With an empty table the existing entry stays and nothing is added.
    FillListFromQuery(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione;"),
                      QStringLiteral("Descrizione"), list);
    QCOMPARE(list, QStringList{QStringLiteral("già qui")});
    // The later fill only appends after "già qui". The requested column name "descrizione" is
    // matched whatever its letter case.
    addDescriptors(c.db, {QStringLiteral("beta"), QStringLiteral("Alfa")});
    FillListFromQuery(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione;"),
                      QStringLiteral("descrizione"), list);
    QCOMPARE(list, (QStringList{QStringLiteral("già qui"), QStringLiteral("Alfa"), QStringLiteral("beta")}));
    // A row whose value is Null cannot become text and is skipped.
    // The first column of that name, as a recordset reads it.
    QStringList first;
    // When two result columns share a name, the first one is taken.
    FillListFromQuery(c.db, QStringLiteral("SELECT 'uno' AS Descrizione, 'due' AS Descrizione"),
                      QStringLiteral("Descrizione"), first);
    QCOMPARE(first, QStringList{QStringLiteral("uno")});
    QStringList nulls;
    // The NULL row is skipped, and only 'x' is appended.
    FillListFromQuery(c.db, QStringLiteral("SELECT NULL AS Descrizione UNION ALL SELECT 'x'"),
                      QStringLiteral("Descrizione"), nulls);
    QCOMPARE(nulls, QStringList{QStringLiteral("x")});
}

// Generates a main that runs the tests without a GUI application. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
