/*
 * Tests copying a catalogue with copyTo, putting a copy back with replaceWith, and
 * InspectCatalogueFile, all on temporary catalogues. A copy taken while rows sit in the
 * write-ahead log is a standalone file. A copy that fails for a full disk, an unwritable folder,
 * an existing target or an open transaction throws CatalogueCopyError with its reason and path,
 * within two seconds, and leaves the folder and the target as they were. replaceWith refuses a
 * file that is not a catalogue and restores a real copy. Inspection tells a good catalogue from
 * text, another program's database and damaged pages, and writes nothing.
 */
#include "StoreTestSupport.h"
#include "store/CatalogueFile.h"
#include "store/StoreError.h"

#include <signal.h>
#include <sys/resource.h>
#include <QElapsedTimer>
#include <QtTest>

namespace {

using Reason = CatalogueCopyError::Reason;

qint64 descriptors(CatalogueConnection &db)
{
    return db.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori")).toLongLong();
}

// A disk that fills up: every file this process writes stops growing at limit bytes.
struct FullDisk {
    // The limits in force before the change, put back by the destructor.
    rlimit saved{};
    explicit FullDisk(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // With SIGXFSZ ignored, a write past the limit fails instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so the saved limits can be restored.
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved); }
};

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so any file left beside the copy is seen.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestCatalogueCopy : public QObject {
    Q_OBJECT
private slots:
    void copyOfAnOpenCatalogueStandsAlone();
    void failedCopyLeavesNothing_data();
    void failedCopyLeavesNothing();
    void replaceWithPutsTheCopyBack();
    void inspection_data();
    void inspection();
};

void TestCatalogueCopy::copyOfAnOpenCatalogueStandsAlone()
{
    TempCatalogue c;
    addDescriptors(c.db, {QStringLiteral("Storia"), QStringLiteral("Città")});
    // Still in the write-ahead log, not yet in the file: the copy must have them.
    QVERIFY(QFileInfo(c.path() + QStringLiteral("-wal")).size() > 0);
    const QString target = c.dir.filePath(QStringLiteral("backup/copia.mdb"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));

    c.db.copyTo(target);

    // Only the copy is in its folder, with no log or shared-memory file beside it.
    QCOMPARE(filesIn(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("copia.mdb")});
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte 18 of the header: 1 for a file with no log beside it, 2 for the write-ahead log.
    QCOMPARE(int(f.read(20).at(18)), 1);
    f.close();
    const CatalogueFileInspection seen = InspectCatalogueFile(target, {QStringLiteral("Descrittori")});
    QCOMPARE(seen.problem, QString());
    // The two rows that were still in the log reached the copy.
    QCOMPARE(seen.rows.value(QStringLiteral("Descrittori")), 2);
    // Looking wrote nothing beside it.
    QCOMPARE(filesIn(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("copia.mdb")});
    // The catalogue goes on working.
    addDescriptors(c.db, {QStringLiteral("Dopo")});
    QCOMPARE(descriptors(c.db), 3);
}

void TestCatalogueCopy::failedCopyLeavesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("why");
    QTest::newRow("disk full") << "full" << int(Reason::DiskFull) << "non c'è spazio sufficiente sul disco";
    QTest::newRow("folder is a file") << "folder" << int(Reason::CannotWrite) << "non si può scrivere";
    QTest::newRow("copy already there") << "exists" << int(Reason::AlreadyExists) << "il file esiste già";
    // A card being edited holds a write transaction: refused at once, not after the engine's waiting.
    QTest::newRow("unsaved changes") << "unsaved" << int(Reason::Failed) << "modifiche non ancora salvate";
}

void TestCatalogueCopy::failedCopyLeavesNothing()
{
    QFETCH(QString, fault);
    QFETCH(int, reason);
    QFETCH(QString, why);
    TempCatalogue c;
    // 3000 rows make a catalogue larger than the 40000-byte limit of the full-disk row.
    fillDescriptors(c.db, 3000);
    const QString folder = c.dir.filePath(QStringLiteral("backup"));
    QString target = QDir(folder).filePath(QStringLiteral("copia.mdb"));
    QVERIFY(QDir().mkpath(folder));
    if (fault == QLatin1String("folder"))
        target = c.path() + QStringLiteral("/copia.mdb");  // "inside" the catalogue file
    if (fault == QLatin1String("exists"))
        writeFile(target, "copia di ieri");
    const QStringList before = filesIn(folder);
    // Taken for every row and compared after the failure, so the target must be left exactly as it
    // was.
    const QByteArray existing = fileHash(target);
    if (fault == QLatin1String("unsaved")) {
        // An open write transaction with an uncommitted row, as while a card is being edited.
        c.db.BeginTrans();
        addDescriptors(c.db, {QStringLiteral("in corso")});
    }
    QElapsedTimer clock;
    clock.start();

    try {
        // The optional applies the limit only inside the try; its destructor restores the limit
        // before the checks below write anything.
        std::optional<FullDisk> full;
        if (fault == QLatin1String("full"))
            full.emplace(40000);
        c.db.copyTo(target);
        // Reached only if copyTo threw nothing.
        QFAIL("the copy was reported made");
    } catch (const CatalogueCopyError &e) {
        QVERIFY2(int(e.reason()) == reason, qPrintable(e.message()));
        QVERIFY2(e.message().contains(why), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(target)), qPrintable(e.message()));
    }
    // Under two seconds: the copy is refused without waiting out a busy timeout.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // Rolls back the transaction of the unsaved row, so its row is dropped and the count below
    // holds.
    if (c.db.inTransaction())
        c.db.RollbackTrans();
    QCOMPARE(filesIn(folder), before);
    QCOMPARE(fileHash(target), existing);
    addDescriptors(c.db, {QStringLiteral("ancora")});
    // 3000 + 1 = 3001: the catalogue still takes writes after the failure.
    QCOMPARE(descriptors(c.db), 3001);
}

void TestCatalogueCopy::replaceWithPutsTheCopyBack()
{
    TempCatalogue c;
    addDescriptors(c.db, {QStringLiteral("Storia"), QStringLiteral("Città")});
    const QString copy = c.dir.filePath(QStringLiteral("copia.mdb"));
    c.db.copyTo(copy);
    addDescriptors(c.db, {QStringLiteral("dopo il backup")});
    const QString foreign = c.dir.filePath(QStringLiteral("appunti.mdb"));
    writeFile(foreign, "non è un catalogo");

    // A file that is not a catalogue is refused before anything is written.
    QVERIFY_THROWS_EXCEPTION(CatalogueCopyError, c.db.replaceWith(foreign));
    QCOMPARE(descriptors(c.db), 3);

    const QByteArray copyBefore = fileHash(copy);
    // Restores the two rows of the copy; the row added after the copy is gone.
    c.db.replaceWith(copy);
    QCOMPARE(column(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY IdDescrittore")),
             (QStringList{QStringLiteral("Storia"), QStringLiteral("Città")}));
    QCOMPARE(fileHash(copy), copyBefore);
    // Opened again, it is a catalogue like any other, still keeping its log.
    const QString path = c.path();
    c.db.close();
    // Reopened as an existing file only, so a missing catalogue is not created afresh.
    c.db.open(path, CatalogueConnection::OpenMode::ExistingOnly);
    addDescriptors(c.db, {QStringLiteral("dopo il ripristino")});
    // 2 restored + 1 new = 3.
    QCOMPARE(descriptors(c.db), 3);
    QCOMPARE(c.db.queryValue(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(c.db.queryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestCatalogueCopy::inspection_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");  // the start of it; empty for a whole catalogue
    QTest::newRow("catalogue") << "good"
                               << "";
    QTest::newRow("text") << "text"
                          << "il file non è un catalogo di Lorvane";
    QTest::newRow("another program's database") << "foreign"
                                                << "il file non è un catalogo di Lorvane (mancano";
    QTest::newRow("damaged pages") << "damaged"
                                   << "il file è danneggiato";
}

void TestCatalogueCopy::inspection()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("esame.mdb"));
    if (kind == QLatin1String("text")) {
        writeFile(path, "Elenco dei libri da ordinare\n");
    } else if (kind == QLatin1String("foreign")) {
        OtherProgram other(path);
        other.run(QStringLiteral("CREATE TABLE Clienti (Nome TEXT)"));
    } else {
        {
            TempCatalogue c;
            fillDescriptors(c.db, 2000);
            c.db.copyTo(path);
        }
        if (kind == QLatin1String("damaged")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites 8192 bytes from byte 12288 with filler, leaving the start of the file
            // intact.
            f.seek(4096 * 3);
            f.write(QByteArray(4096 * 2, '\xAB'));
        }
    }
    const QByteArray before = fileHash(path);
    const CatalogueFileInspection seen = InspectCatalogueFile(path, {QStringLiteral("Descrittori")});
    // problem is a prefix of the expected message; an empty one expects no problem at all.
    QVERIFY2(problem.isEmpty() ? seen.problem.isEmpty() : seen.problem.startsWith(problem), qPrintable(seen.problem));
    if (problem.isEmpty())
        QCOMPARE(seen.rows.value(QStringLiteral("Descrittori")), 2000);
    // Inspection changes nothing: the hash and the folder listing are as before.
    QCOMPARE(fileHash(path), before);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("esame.mdb")});
}

QTEST_GUILESS_MAIN(TestCatalogueCopy)
#include "tst_cataloguecopy.moc"
