#include "StoreTestSupport.h"

#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QTest>

// A card set on the shared catalogue, against the test server: other
// workstations' saves, what each action costs in requests, a dropped connection.
class TestSharedRecordset : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_SERVER(); }
    void anotherWorkstationsSaveIsNeverOverwrittenSilently();
    void roundTripsOfMovingAndSaving();
    void serverCutIsToldAndTheNextRequestReconnects();
    void workCutWithTheConnectionIsNeverCommitted();
};

// Two librarians on one card: the second save is refused with the reason,
// whether the recordset read the row before or after the other's commit
// arrived, and only writing again (the user's choice) overwrites.
void TestSharedRecordset::anotherWorkstationsSaveIsNeverOverwrittenSilently()
{
    TempCatalogue c;
    const qint64 id = c.insert(QStringLiteral("INSERT INTO Libri (Titolo, Note) VALUES ('uno', 'prima')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("uno"));

    OtherProgram other(c);
    QCOMPARE(
        other.run(QStringLiteral("UPDATE Libri SET Note='dell''altro' WHERE IdLibro=%1 RETURNING 'fatto'").arg(id)),
        QStringLiteral("fatto"));
    // Not moved since: the card reads as it was shown.
    QCOMPARE(rs->text(QStringLiteral("Note")), QStringLiteral("prima"));
    rs->setField(QStringLiteral("Note"), QStringLiteral("mia"));
    QVERIFY_THROWS_EXCEPTION(RecordChangedError, rs->Update());
    rs->CancelUpdate();
    QCOMPARE(other.run(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(id)),
             QStringLiteral("dell'altro"));

    // Written again, on purpose: the user's text replaces the other's.
    rs->setField(QStringLiteral("Note"), QStringLiteral("mia"));
    rs->Update();
    QCOMPARE(other.run(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(id)), QStringLiteral("mia"));

    // A row deleted by the other is not a conflict but a row gone.
    QCOMPARE(other.run(QStringLiteral("DELETE FROM Libri WHERE IdLibro=%1 RETURNING 'via'").arg(id)),
             QStringLiteral("via"));
    try {
        rs->setField(QStringLiteral("Note"), QStringLiteral("ancora"));
        rs->Update();
        QFAIL("a row deleted by another workstation was written");
    } catch (const RecordChangedError &) {
        QFAIL("a deleted row was reported as changed");
    } catch (const StoreError &) {
    }
}

// A remote catalogue pays a network round trip per request: moving through
// a card set asks nothing while nothing changed, a save asks once.
void TestSharedRecordset::roundTripsOfMovingAndSaving()
{
    TempCatalogue c;
    fillDescriptors(c.db, 30);
    const qint64 beforeOpen = c.db.roundTrips();
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Descrittori ORDER BY Descrizione"));
    QCOMPARE(c.db.roundTrips() - beforeOpen, 1);
    const qint64 beforeMoves = c.db.roundTrips();
    for (int i = 0; i < 10; ++i) {
        QVERIFY(!rs->text(QStringLiteral("Descrizione")).isEmpty());
        rs->MoveNext();
    }
    QCOMPARE(c.db.roundTrips() - beforeMoves, 0);
    // The first save of a kind also prepares its statement on the server.
    rs->text(QStringLiteral("Descrizione"));
    rs->setField(QStringLiteral("Descrizione"), QStringLiteral("termine cambiato"));
    rs->Update();
    rs->MoveNext();
    rs->text(QStringLiteral("Descrizione"));
    const qint64 beforeSave = c.db.roundTrips();
    rs->setField(QStringLiteral("Descrizione"), QStringLiteral("termine cambiato ancora"));
    rs->Update();
    QCOMPARE(c.db.roundTrips() - beforeSave, 1);
}

// The server drops the workstation's connection (a restart, a cut): the
// request then under way fails with the reason, nothing half done stays, and
// the same save works again at the next try.
void TestSharedRecordset::serverCutIsToldAndTheNextRequestReconnects()
{
    TempCatalogue c;
    const qint64 id = c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('uno')"));
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    QCOMPARE(rs->text(QStringLiteral("Titolo")), QStringLiteral("uno"));
    OtherProgram admin(c);
    const QString pid = c.db.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toString();
    QCOMPARE(admin.run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), QStringLiteral("t"));

    rs->setField(QStringLiteral("Titolo"), QStringLiteral("uno bis"));
    try {
        rs->Update();
        QFAIL("a save on a dropped connection was reported as done");
    } catch (const StoreError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Il server del catalogo non risponde")),
                 qPrintable(e.message()));
    }
    rs->CancelUpdate();
    rs->setField(QStringLiteral("Titolo"), QStringLiteral("uno bis"));
    rs->Update();
    QCOMPARE(admin.run(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(id)), QStringLiteral("uno bis"));
    QVERIFY(c.db.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toString() != pid);
}

// The connection drops in the middle of a transaction and a later statement
// meets it: the new connection must not take the COMMIT as a success, since
// the work before the cut is gone. The user is told; after the rollback the
// catalogue works again.
void TestSharedRecordset::workCutWithTheConnectionIsNeverCommitted()
{
    TempCatalogue c;
    const qint64 id = c.insert(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('uno')"));
    OtherProgram admin(c);
    c.db.BeginTrans();
    c.db.execute(QStringLiteral("UPDATE Libri SET Titolo='prima del taglio' WHERE IdLibro=?1"), {id});
    const QString pid = c.db.queryValue(QStringLiteral("SELECT pg_backend_pid()")).toString();
    QCOMPARE(admin.run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), QStringLiteral("t"));
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             c.db.execute(QStringLiteral("UPDATE Libri SET Note='x' WHERE IdLibro=?1"), {id}));
    // Reconnected, yet nothing goes through as if the transaction were still there.
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             c.db.execute(QStringLiteral("UPDATE Libri SET Note='y' WHERE IdLibro=?1"), {id}));
    QVERIFY_THROWS_EXCEPTION(StoreError, c.db.CommitTrans());
    c.db.RollbackTrans();
    QVERIFY(!c.db.inTransaction());
    QCOMPARE(admin.run(QStringLiteral("SELECT Titolo || '/' || Note FROM Libri WHERE IdLibro=%1").arg(id)),
             QStringLiteral("uno/"));
    c.db.execute(QStringLiteral("UPDATE Libri SET Note='dopo' WHERE IdLibro=?1"), {id});
    QCOMPARE(admin.run(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(id)), QStringLiteral("dopo"));
}

QTEST_MAIN(TestSharedRecordset)
#include "tst_sharedrecordset.moc"
