/*
 * Tests the file-engine catalogue connection. It covers a new file's schema and defaults,
 * transactions (including a commit that SQLite's commit hook refuses), refusing files that are not
 * catalogues while leaving them unchanged, and the open modes. It also covers waiting on another
 * program's write lock and the single-program lock, and checks that ids stay within 32 bits.
 * RecordingObserver logs each busy-wait call with its time. LockHeldFor has an OtherProgram take
 * the write lock and commit from a thread after a delay. save runs a one-descriptor transaction
 * and returns the error text. Many tests compare fileHash and openDescriptorsOf before and after,
 * to show that a refused open changes nothing and leaves no file open.
 */
#include "StoreTestSupport.h"

#include "store/BusyWaitObserver.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/sqlite/SqliteEngine.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QtTest>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Records what the store tells while it waits, with the time of each call.
struct RecordingObserver : BusyWaitObserver {
    // Started in the constructor, so times are milliseconds since the observer was made.
    QElapsedTimer clock;
    QStringList calls;
    QList<qint64> times;
    // Optional, and run on every stillWaiting call. It lets a test use the connection from inside
    // the wait.
    std::function<void()> whileWaiting;
    RecordingObserver() { clock.start(); }
    void record(const QString &call)
    {
        calls << call;
        times << clock.elapsed();
    }
    void waitStarted() override { record(QStringLiteral("started")); }
    void stillWaiting() override
    {
        record(QStringLiteral("still"));
        if (whileWaiting)
            whileWaiting();
    }
    void waitEnded() override { record(QStringLiteral("ended")); }
    // Largest gap between consecutive calls, or 0 with fewer than two. Times 0, 100, 180 give 100.
    qint64 longestGap() const
    {
        qint64 gap = 0;
        for (int i = 1; i < times.size(); ++i)
            gap = std::max(gap, times[i] - times[i - 1]);
        return gap;
    }
};

// Another program holds the write lock and commits after the given time.
struct LockHeldFor {
    OtherProgram other;
    std::thread release;
    LockHeldFor(const QString &path, int milliseconds) : other(path)
    {
        // BEGIN IMMEDIATE takes the write lock at once, and the uncommitted insert keeps it held.
        other.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Descrittori (Descrizione) VALUES ('altrui')"));
        // After the delay, the thread commits. That frees the lock and stores the other program's
        // row, so later counts include it.
        release = std::thread([this, milliseconds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            other.run(QStringLiteral("COMMIT"));
        });
    }
    // Ending the scope waits for that commit before the test checks anything.
    ~LockHeldFor() { release.join(); }
};

// A save on the connection: the error's text, empty when it was stored.
QString save(CatalogueConnection &db, const QString &descriptor)
{
    // If the save throws, the Transaction is never committed and only the message is returned.
    try {
        Transaction t(db);
        addDescriptors(db, {descriptor});
        t.commit();
    } catch (const StoreError &e) {
        return e.message();
    }
    // An empty text means the descriptor was stored.
    return QString();
}

}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void newFileHasSchemaAndDefaults();
    void transactions();
    void refusesFilesThatAreNotCatalogues_data();
    void refusesFilesThatAreNotCatalogues();
    void refusedFileKeepsTheLogItCameWith();
    void openModes_data();
    void openModes();
    void anotherProgramHoldingTheFile();
    void startWhileAnotherProgramHoldsTheFile();
    void saveWaitsForAnotherProgramAsConfiguredAtStart();
    void waitIsToldToTheObserverWhileItLasts();
    void waitKeepsItsTotalTime_data();
    void waitKeepsItsTotalTime();
    void connectionIsNotUsedFromInsideTheWait();
    void oneLorvaneAtATime();
    void idsStayWithin32Bits();
};

void TestConnection::newFileHasSchemaAndDefaults()
{
    TempCatalogue c;
    QVERIFY(QFile::exists(c.path()));
    // A save the user was told about survives a power cut.
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA synchronous")), 2);

    auto cls = OpenRecordset(c.db, QStringLiteral("Classificazione"));
    QCOMPARE(cls->RecordCount(), 0);
    // An empty recordset is at both BOF and EOF.
    QVERIFY(cls->BOF() && cls->isEOF());
    // The record is added with Descrizione as its only field.
    cls->AddNew();
    cls->setField(QStringLiteral("Descrizione"), QStringLiteral("Storia"));
    cls->Update();
    // Stored without IdGenitore: it reads back as a child of the root.
    auto read = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Classificazione WHERE IdGenitore=0"));
    QCOMPARE(read->RecordCount(), 1);
    QCOMPARE(read->fieldName(0), QStringLiteral("IdClassificazione"));
    // The id read back matches the one the recordset holds after Update.
    QCOMPARE(read->field(0).toInt(), cls->field(QStringLiteral("IdClassificazione")).toInt());

    // In each card table, a new record starts with IdClassificazione -1 and an empty Resp, and its
    // Note is stored as ''.
    for (const char *table : {"Libri", "Riviste", "Nbm", "LettGrigia"}) {
        auto cards = OpenRecordset(c.db, QStringLiteral("SELECT * FROM %1").arg(table));
        cards->AddNew();
        QCOMPARE(cards->field(QStringLiteral("IdClassificazione")).toInt(), -1);
        QCOMPARE(cards->text(QStringLiteral("Resp")), QString());
        cards->Update();
        QCOMPARE(c.scalar(QStringLiteral("SELECT IdClassificazione FROM %1").arg(table)), -1);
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

void TestConnection::transactions()
{
    TempCatalogue c;
    c.db.BeginTrans();
    // A second BeginTrans inside an open transaction throws.
    QVERIFY_THROWS_EXCEPTION(StoreError, c.db.BeginTrans());
    addDescriptors(c.db, {QStringLiteral("annullato")});
    // The rollback discards the descriptor.
    c.db.RollbackTrans();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 0);
    {
        // Leaving the scope without commit stores nothing.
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
        SqliteHandle(c.db), [](void *) { return 1; }, nullptr);
    // While the hook returns nonzero, SQLite turns every commit into a rollback.
    c.db.BeginTrans();
    addDescriptors(c.db, {QStringLiteral("rifiutato")});
    QVERIFY_THROWS_EXCEPTION(StoreError, c.db.CommitTrans());
    QVERIFY(!c.db.inTransaction());
    // The hook is removed before counting. Only "tenuto" remains.
    sqlite3_commit_hook(SqliteHandle(c.db), nullptr, nullptr);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 1);
    // A new transaction begins and commits normally.
    c.db.BeginTrans();
    c.db.CommitTrans();
}

void TestConnection::refusesFilesThatAreNotCatalogues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reason");
    // Reasons are stored as int to fit the int data column.
    QTest::newRow("text file") << "text" << int(CatalogueOpenError::Reason::NotADatabase);
    QTest::newRow("empty file") << "empty" << int(CatalogueOpenError::Reason::NotADatabase);
    QTest::newRow("damaged") << "damaged" << int(CatalogueOpenError::Reason::Damaged);
    QTest::newRow("other database") << "foreign" << int(CatalogueOpenError::Reason::MissingTables);
    QTest::newRow("read-only") << "readonly" << int(CatalogueOpenError::Reason::ReadOnly);
}

void TestConnection::refusesFilesThatAreNotCatalogues()
{
    QFETCH(QString, kind);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    // "empty" leaves the file at zero bytes, and "text" writes one line.
    if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Elenco dei libri da ordinare\n");
    } else if (kind == QLatin1String("foreign")) {
        // A valid SQLite database whose only table is not a catalogue table.
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE Clienti (Id INTEGER PRIMARY KEY, Nome TEXT)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    } else {
        {
            // A real catalogue is filled so that the file holds data to damage.
            CatalogueConnection db;
            db.open(path);
            fillDescriptors(db, 2000);
        }
        QFile f(path);
        if (kind == QLatin1String("damaged")) {
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites 16384 bytes with 0xAB, starting at byte 12288, which is four 4096-byte
            // blocks from the fourth one on.
            f.seek(4096 * 3);
            f.write(QByteArray(4096 * 4, '\xAB'));
        } else {
            // The owner keeps read access but loses write access.
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
    }
    // Hashed now so the refused open can be shown to leave the bytes as they were.
    const QByteArray before = fileHash(path);
    CatalogueConnection db;
    try {
        db.open(path);
        QFAIL("the file was accepted");
    } catch (const CatalogueOpenError &e) {
        QCOMPARE(int(e.reason()), reason);
        // The message names the file and begins with the fixed opening text.
        QVERIFY2(e.message().contains(QStringLiteral("lorvane.mdb")), qPrintable(e.message()));
        QVERIFY(e.message().startsWith(QStringLiteral("Impossibile aprire il catalogo")));
    }
    QVERIFY(!db.isOpen());
    // The refused open leaves no descriptor on the file.
    QCOMPARE(openDescriptorsOf(path), 0);
    QCOMPARE(fileHash(path), before);
    // No rollback journal is left beside it.
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void TestConnection::refusedFileKeepsTheLogItCameWith()
{
    // Another program's database in log mode, its last changes still in the log.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // The table is created with the database in WAL mode.
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE Clienti (Nome TEXT);", nullptr, nullptr, nullptr);
    // Closing without a checkpoint keeps the log file.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // With automatic checkpoints off, the insert stays in the log rather than the main file.
    sqlite3_exec(raw, "PRAGMA wal_autocheckpoint=0; INSERT INTO Clienti VALUES ('Rossi');", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    const QString log = path + QStringLiteral("-wal");
    QVERIFY(QFile::exists(log));
    const QByteArray before = fileHash(path);
    const QByteArray logBefore = fileHash(log);

    CatalogueConnection db;
    // After the refusal, neither the main file nor its log has changed.
    QVERIFY_THROWS_EXCEPTION(CatalogueOpenError, db.open(path));
    QCOMPARE(fileHash(path), before);
    QCOMPARE(fileHash(log), logBefore);
}

void TestConnection::openModes_data()
{
    using Mode = CatalogueConnection::OpenMode;
    using Reason = CatalogueOpenError::Reason;
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("refusal");  // -1: opens
    QTest::newRow("named catalogue") << true << int(Mode::ExistingOnly) << -1;
    QTest::newRow("named catalogue missing") << false << int(Mode::ExistingOnly) << int(Reason::Missing);
    QTest::newRow("new catalogue") << false << int(Mode::CreateNew) << -1;
    QTest::newRow("new catalogue over a file") << true << int(Mode::CreateNew) << int(Reason::AlreadyExists);
    QTest::newRow("default catalogue made") << false << int(Mode::CreateIfMissing) << -1;
}

void TestConnection::openModes()
{
    QFETCH(bool, fileThere);
    QFETCH(int, mode);
    QFETCH(int, refusal);
    QTemporaryDir dir;
    // The name contains a space, and the message must show the path in native form.
    const QString path = dir.filePath(QStringLiteral("archivio 2025.mdb"));
    if (fileThere) {
        // An existing catalogue with one descriptor, closed when this scope ends.
        CatalogueConnection db;
        db.open(path);
        db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('conservato')"));
    }
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
    const QByteArray before = fileThere ? fileHash(path) : QByteArray();

    CatalogueConnection db;
    try {
        db.open(path, CatalogueConnection::OpenMode(mode));
        // Reached only when the open succeeded, so the row must expect no refusal.
        QCOMPARE(refusal, -1);
    } catch (const CatalogueOpenError &e) {
        QCOMPARE(int(e.reason()), refusal);
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        QVERIFY(!db.isOpen());
        // Refused: nothing made, nothing changed, no lock left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
        if (fileThere)
            QCOMPARE(fileHash(path), before);
        // The remaining checks apply only to a successful open.
        return;
    }
    QVERIFY(db.isOpen());
    auto rs = OpenRecordset(db, QStringLiteral("SELECT count(*) FROM Descrittori"));
    // An existing file keeps its row, and a new one starts empty.
    QCOMPARE(rs->field(0).toInt(), fileThere ? 1 : 0);
}

void TestConnection::anotherProgramHoldingTheFile()
{
    TempCatalogue c;
    // A short timeout keeps the refused wait at about 100 ms.
    c.db.setBusyTimeout(100);
    addDescriptors(c.db, {"primo"});
    OtherProgram other(c.path());
    // run returns empty text when the statements succeed.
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
    // A write outside an explicit transaction waits and fails the same way.
    QVERIFY_THROWS_EXCEPTION(CatalogueBusyError, addDescriptors(c.db, {"secondo"}));
    // Reading still works and sees only the committed row.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 1);

    // Once the other program lets go, the same work succeeds and sees its rows.
    other.run(QStringLiteral("COMMIT"));
    c.db.BeginTrans();
    addDescriptors(c.db, {"secondo"});
    c.db.CommitTrans();
    // Three rows: primo, the other program's altrui, and secondo.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 3);
}

void TestConnection::startWhileAnotherProgramHoldsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    {
        CatalogueConnection db;
        db.open(path);
        addDescriptors(db, {"uno"});
    }
    OtherProgram other(path);
    // The other program holds the write lock from here on.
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
    const int descriptorsBefore = openDescriptorsOf(path);
    CatalogueConnection db;
    db.setBusyTimeout(100);
    try {
        db.open(path);
        QFAIL("opened while the keys could not be written");
    } catch (const CatalogueOpenError &e) {
        // Reported as InUse rather than as damage.
        QCOMPARE(e.reason(), CatalogueOpenError::Reason::InUse);
        QVERIFY2(e.message().contains(QStringLiteral("in uso da un altro programma")), qPrintable(e.message()));
    }
    QVERIFY(!db.isOpen());
    // Refused after statements were prepared: the file is still closed for real.
    QCOMPARE(openDescriptorsOf(path), descriptorsBefore);
    QCOMPARE(fileHash(path), before);
    other.run(QStringLiteral("COMMIT"));
    // Once the lock is freed, open succeeds, and the keyed comparison with "UNO" finds the stored
    // "uno".
    db.open(path);
    QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori WHERE ") + KeyedEquals("Descrizione"),
                           {QStringLiteral("UNO")})
                 .toInt(),
             1);
}

void TestConnection::saveWaitsForAnotherProgramAsConfiguredAtStart()
{
    // The connection as the program opens it: no waiting time set here, so the
    // one the store gives itself is what lets the save through.
    TempCatalogue c;
    addDescriptors(c.db, {"primo"});
    QElapsedTimer clock;
    QString refusal;
    {
        // The other program lets go a moment after the save has begun waiting.
        LockHeldFor held(c.path(), 300);
        clock.start();
        // Blocks until the other program commits about 300 ms later.
        refusal = save(c.db, QStringLiteral("secondo"));
    }
    // Measured after LockHeldFor's destructor has joined its thread.
    const qint64 waited = clock.elapsed();
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    // 250 ms leaves room for timer slack against the 300 ms hold.
    QVERIFY2(waited >= 250, qPrintable(QString::number(waited)));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 3);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori WHERE Descrizione='secondo'")), 1);
}

void TestConnection::waitIsToldToTheObserverWhileItLasts()
{
    TempCatalogue c;
    RecordingObserver observer;
    c.db.setBusyWaitObserver(&observer);
    QCOMPARE(save(c.db, QStringLiteral("prima")), QString());
    // No lock was held, so no busy-wait call was made.
    QVERIFY(observer.calls.isEmpty());  // nothing to tell when nobody holds the file
    {
        LockHeldFor held(c.path(), 300);
        QCOMPARE(save(c.db, QStringLiteral("dopo l'attesa")), QString());
    }
    // At least one started, one still and one ended call.
    QVERIFY(observer.calls.size() >= 3);
    QCOMPARE(observer.calls.first(), QStringLiteral("started"));
    QCOMPARE(observer.calls.last(), QStringLiteral("ended"));
    QCOMPARE(observer.calls.count(QStringLiteral("started")), 1);
    QCOMPARE(observer.calls.count(QStringLiteral("ended")), 1);
    // The calls span the wait, from its start to its end.
    QVERIFY2(observer.times.last() - observer.times.first() >= 250, qPrintable(QString::number(observer.times.last())));
    // Told often enough for the window to repaint smoothly.
    QVERIFY2(observer.longestGap() <= 150, qPrintable(QString::number(observer.longestGap())));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 3);
}

void TestConnection::waitKeepsItsTotalTime_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("expected");
    // -1 leaves the timeout unset, and the default wait of 5000 ms is expected.
    QTest::newRow("as opened") << -1 << 5000;
    QTest::newRow("short") << 200 << 200;
    QTest::newRow("longer") << 700 << 700;
}

void TestConnection::waitKeepsItsTotalTime()
{
    QFETCH(int, timeout);
    QFETCH(int, expected);
    TempCatalogue c;
    if (timeout >= 0)
        c.db.setBusyTimeout(timeout);
    RecordingObserver observer;
    c.db.setBusyWaitObserver(&observer);
    OtherProgram other(c.path());
    other.run(QStringLiteral("BEGIN IMMEDIATE; DELETE FROM tmp"));
    QElapsedTimer clock;
    clock.start();
    // BeginTrans waits out the whole timeout, then throws.
    QVERIFY_THROWS_EXCEPTION(CatalogueBusyError, c.db.BeginTrans());
    const qint64 waited = clock.elapsed();
    // No shorter than the timeout and at most 400 ms longer.
    QVERIFY2(waited >= expected && waited < expected + 400, qPrintable(QString::number(waited)));
    QVERIFY(!observer.calls.isEmpty());
    QCOMPARE(observer.calls.first(), QStringLiteral("started"));
    QCOMPARE(observer.calls.last(), QStringLiteral("ended"));
    QCOMPARE(observer.calls.count(QStringLiteral("ended")), 1);
    QVERIFY(!c.db.inTransaction());
    other.run(QStringLiteral("COMMIT"));
    // After the commit, saving works again on the same connection.
    QCOMPARE(save(c.db, QStringLiteral("poi")), QString());
}

void TestConnection::connectionIsNotUsedFromInsideTheWait()
{
    // Something the window does while it repaints reaches the store: the engine
    // forbids it, so it is refused as busy, and the waiting save goes on.
    TempCatalogue c;
    RecordingObserver observer;
    QStringList refused;
    // Queries the same connection from inside the wait.
    observer.whileWaiting = [&] {
        try {
            c.db.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori"));
        } catch (const CatalogueBusyError &e) {
            refused << e.message();
        }
    };
    c.db.setBusyWaitObserver(&observer);
    {
        LockHeldFor held(c.path(), 200);
        QCOMPARE(save(c.db, QStringLiteral("salvato")), QString());
    }
    QVERIFY(!refused.isEmpty());
    // The refusal text is exactly CatalogueBusyMessage.
    QCOMPARE(refused.first(), CatalogueBusyMessage);
    // Two rows: altrui and salvato.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 2);
}

void TestConnection::oneLorvaneAtATime()
{
    TempCatalogue first;
    addDescriptors(first.db, {"uno"});
    const QByteArray before = fileHash(first.path());
    CatalogueConnection second;
    try {
        // The first connection still has the file open, so this open is refused.
        second.open(first.path());
        QFAIL("a second program opened the catalogue");
    } catch (const CatalogueOpenError &e) {
        QCOMPARE(e.reason(), CatalogueOpenError::Reason::OpenElsewhere);
        QVERIFY2(e.message().contains(QStringLiteral("già aperto in un altro Lorvane")), qPrintable(e.message()));
    }
    // The refused open leaves the file unchanged.
    QCOMPARE(fileHash(first.path()), before);
    addDescriptors(first.db, {"due"});
    // Once the first connection closes, the second can open the file.
    first.db.close();
    second.open(first.path());
    QCOMPARE(second.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori")).toInt(), 2);
    second.close();

    // A program that dies holding the catalogue leaves it free.
    int ready[2];
    // The child writes one byte down this pipe once it holds the catalogue.
    QCOMPARE(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Never back into the test runner: a child that cannot open just ends.
        try {
            CatalogueConnection held;
            held.open(first.path());
            (void)!write(ready[1], "x", 1);
            // Keeps the child alive, with the catalogue open, until it is killed.
            pause();
        } catch (...) {
        }
        // _exit ends the child without running the copied test process's exit handlers.
        _exit(1);
    }
    // A child that ended without a word makes the read return 0 instead of waiting for ever.
    close(ready[1]);
    char byte = 0;
    // One byte read means the child holds the catalogue.
    QCOMPARE(read(ready[0], &byte, 1), 1);
    // Refused while the child is alive.
    QVERIFY_THROWS_EXCEPTION(CatalogueOpenError, second.open(first.path()));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // After the child is killed and reaped, the catalogue opens.
    second.open(first.path());
    QVERIFY(second.isOpen());
}

void TestConnection::idsStayWithin32Bits()
{
    TempCatalogue c;
    // The next AUTOINCREMENT id would be 2147483648, one past the largest signed 32-bit value.
    c.db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Libri', 2147483647)"));
    auto books = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri"));
    try {
        books->AddNew();
        QFAIL("an id beyond 32 bits was handed out");
    } catch (const StoreError &e) {
        // The message names the limit.
        QVERIFY2(e.message().contains(QStringLiteral("2147483647")), qPrintable(e.message()));
    }
    // A plain insert is refused too.
    QVERIFY_THROWS_EXCEPTION(StoreError, c.db.execute(QStringLiteral("INSERT INTO Libri (Titolo) VALUES ('x')")));
    // An explicit id of 4294967296, which is 2^32, is refused.
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             c.db.execute(QStringLiteral("INSERT INTO Descrittori (IDDescrittore, Descrizione) "
                                                         "VALUES (4294967296, 'x')")));
    // The refused inserts stored nothing.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Libri")), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 0);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
