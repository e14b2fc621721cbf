/*
 * Qt Test suite for catalogue backups. It covers the keep rule in BackupsToRemove, which copies
 * ListBackups counts as a catalogue's own, making copies on demand and at exit, preparing a
 * restore, and the BackupListModel shown to the user. Every time is passed in explicitly, built
 * from a fixed reference day, so the results do not depend on the system clock. ScriptedPrompt
 * fails on notices it was not told to expect, and tests that must stay silent finish by checking
 * that nothing was shown.
 */
#include "ScriptedPrompt.h"
#include "TempCatalogue.h"
#include "TestFiles.h"
#include "shell/CatalogueBackups.h"
#include "store/CatalogueFile.h"
#include "store/StoreError.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Fixed reference day standing in for today in every time passed to the code under test.
const QDate kToday(2026, 12, 13);

// Defaults to 18:30, which is why the copy names in these tests end in 1830.
QDateTime at(const QDate &day, int hour = 18, int minute = 30)
{
    return QDateTime(day, QTime(hour, minute));
}

QStringList backupFiles(const QString &catalogue)
{
    // Hidden files are included, so a partial dot-file left behind would show. Names are sorted,
    // so comparisons do not depend on directory order.
    return QDir(BackupFolder(catalogue)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TestCatalogueBackups : public QObject {
    Q_OBJECT
private slots:
    void keepingRule_data();
    void keepingRule();
    void listedCopiesAreTheCatalogueOwn();
    void copiesAreNamedAndKeptByTheRule();
    void exitMakesTheDaysFirstCopy();
    void failedCopyAtExitIsTold();
    void restoreNeedsASoundBackupAndKeepsTheCurrentOne();
    void restoreKeepsTheChosenCopyWhateverTheRule();
    void cataloguesOfOneFolderKeepTheirOwnCopies();
    void listShowsCardsOfEachKind();
};

// Copies are given as days before today, newest first; the result is the days whose copies stay.
void TestCatalogueBackups::keepingRule_data()
{
    // Each entry is one copy given as days before today. A repeated number means several copies on
    // that day.
    QTest::addColumn<QList<int>>("daysAgo");  // one copy each; a day repeated for several that day
    QTest::addColumn<QList<int>>("kept");
    const auto range = [](int from, int count) {
        QList<int> days;
        for (int d = from; d < from + count; ++d)
            days << d;
        return days;
    };
    // Twenty daily copies: only the 14 newest days stay.
    QTest::newRow("twenty days in a row") << range(0, 20) << range(0, 14);
    // Three copies today, two yesterday: all of today, the newest of yesterday.
    QTest::newRow("several a day") << QList<int>{0, 0, 0, 1, 1} << QList<int>{0, 0, 0, 1};
    // A copy a week for half a year: the last 14, then the newest of each older month.
    QList<int> weekly;
    // Twenty-six weekly copies: the 14 newest stay (days 0 to 91), then only the newest copy of
    // each of three older months (days 105, 140 and 168).
    for (int w = 0; w < 26; ++w)
        weekly << 7 * w;
    // Weeks 0-13 reach back to 13 September; then the newest of August (30th), July (26th), June (28th).
    QTest::newRow("weekly for half a year")
        << weekly << QList<int>{0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 105, 140, 168};
    // Used rarely: its last copies stay however old, monthly ones beyond a year go.
    QList<int> monthly;
    for (int m = 0; m < 24; ++m)
        monthly << int(kToday.addMonths(-m).daysTo(kToday));
    QTest::newRow("two years of monthly copies") << monthly << monthly.mid(0, 14);
    // A catalogue untouched for over a year still keeps its 14 newest copies.
    QTest::newRow("untouched for over a year") << range(400, 20) << range(400, 14);
    // Beyond the last 14, a month more than a year back keeps no copy.
    QTest::newRow("a month over a year back") << (range(400, 14) << 450) << range(400, 14);
}

void TestCatalogueBackups::keepingRule()
{
    QFETCH(QList<int>, daysAgo);
    QFETCH(QList<int>, kept);
    QList<BackupCopy> copies;
    for (int i = 0; i < daysAgo.size(); ++i)
        copies.append({QStringLiteral("copia%1").arg(i), at(kToday.addDays(-daysAgo.at(i)), 20 - i % 10), 1});
    // The rule is applied against the fixed day passed in, and it returns the paths to delete.
    const QStringList removed = BackupsToRemove(copies, kToday);
    QList<int> left;
    for (int i = 0; i < copies.size(); ++i)
        if (!removed.contains(copies.at(i).path))
            left << daysAgo.at(i);
    QCOMPARE(left, kept);
}

void TestCatalogueBackups::listedCopiesAreTheCatalogueOwn()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("lorvane.mdb"));
    QVERIFY(QDir().mkpath(BackupFolder(catalogue)));
    for (const char *name : {"lorvane-2026-12-13-0910.mdb", "lorvane-2026-12-13-0910-2.mdb",
                             "lorvane-2026-12-12-1800.mdb", "archivio-2026-12-13-1000.mdb", "lorvane-copia.mdb",
                             ".lorvane-2026-12-13-1100.mdb.parziale", "lorvane-2026-13-40-9999.mdb"}) {
        // Only names with this catalogue's base, a valid stamp and the .mdb extension count. The
        // other catalogue, the stampless copy, the hidden partial file and the impossible stamp
        // are all skipped.
        writeFile(QDir(BackupFolder(catalogue)).filePath(QString::fromLatin1(name)));
    }
    QStringList listed;
    for (const BackupCopy &c : ListBackups(catalogue))
        listed << QFileInfo(c.path).fileName();
    // Newest first: for the same minute, the "-2" copy comes before the plain one. taken is read
    // back from the stamp in the name.
    QCOMPARE(listed, (QStringList{QStringLiteral("lorvane-2026-12-13-0910-2.mdb"),
                                  QStringLiteral("lorvane-2026-12-13-0910.mdb"),
                                  QStringLiteral("lorvane-2026-12-12-1800.mdb")}));
    QCOMPARE(ListBackups(catalogue).first().taken, QDateTime(QDate(2026, 12, 13), QTime(9, 10)));
}

void TestCatalogueBackups::copiesAreNamedAndKeptByTheRule()
{
    TempCatalogue c;
    ScriptedPrompt prompt;
    CatalogueBackups backups(c.db, prompt);
    // Three weeks of one copy a day, two in the last minute.
    for (int d = 20; d >= 0; --d)
        backups.makeCopy(at(kToday.addDays(-d)));
    // A second copy in the same minute gets a "-2" suffix instead of overwriting the first.
    const QString again = backups.makeCopy(at(kToday));
    QCOMPARE(QFileInfo(again).fileName(), QStringLiteral("lorvane-2026-12-13-1830-2.mdb"));
    const QStringList files = backupFiles(c.path());
    // After 21 daily copies plus a repeat today, the rule leaves 15 files: the copy 13 days back
    // stays and the one 14 days back goes.
    QCOMPARE(files.size(), 15);  // 14 days, today twice
    QVERIFY(files.contains(QStringLiteral("lorvane-2026-11-30-1830.mdb")));
    QVERIFY(!files.contains(QStringLiteral("lorvane-2026-11-29-1830.mdb")));
    QVERIFY(prompt.shown().empty());
}

void TestCatalogueBackups::exitMakesTheDaysFirstCopy()
{
    TempCatalogue c;
    ScriptedPrompt prompt;
    CatalogueBackups backups(c.db, prompt);
    // A copy dated ahead by a clock that was wrong once does not count as today's.
    const QString ahead = backups.makeCopy(at(QDate(2030, 1, 1)));
    backups.backupAtExit(at(kToday, 12, 0));
    // A later exit on the same day makes no second copy, while the next day's exit makes a new
    // one.
    backups.backupAtExit(at(kToday, 17, 45));
    QVERIFY(QFile::remove(ahead));
    QCOMPARE(backupFiles(c.path()), QStringList{QStringLiteral("lorvane-2026-12-13-1200.mdb")});
    backups.backupAtExit(at(kToday.addDays(1), 8, 5));
    QCOMPARE(backupFiles(c.path()), (QStringList{QStringLiteral("lorvane-2026-12-13-1200.mdb"),
                                                 QStringLiteral("lorvane-2026-12-14-0805.mdb")}));
    QVERIFY(prompt.shown().empty());
}

void TestCatalogueBackups::failedCopyAtExitIsTold()
{
    TempCatalogue c;
    // Where the folder should be, a file: nothing can be written there.
    QFile blocker(BackupFolder(c.path()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedPrompt prompt;
    // The notice joins its two sentences with a carriage return and names the folder with native
    // separators.
    prompt.expectNotice(QStringLiteral("Il backup automatico del catalogo non è riuscito.\rImpossibile copiare il "
                                       "catalogo in \"%1\": la cartella non si può creare.")
                            .arg(QDir::toNativeSeparators(BackupFolder(c.path()))),
                        Titles::App, UserPrompt::Icon::Exclamation);
    CatalogueBackups(c.db, prompt).backupAtExit(at(kToday));
    QVERIFY(prompt.scriptDone());
    // The blocking file is left in place, not replaced by a folder.
    QVERIFY(QFileInfo(BackupFolder(c.path())).isFile());
}

void TestCatalogueBackups::restoreNeedsASoundBackupAndKeepsTheCurrentOne()
{
    TempCatalogue c;
    ScriptedPrompt prompt;
    CatalogueBackups backups(c.db, prompt);
    const QString sound = backups.makeCopy(at(kToday.addDays(-1)));
    const QString damaged = QDir(BackupFolder(c.path())).filePath(QStringLiteral("lorvane-2026-12-10-1000.mdb"));
    QVERIFY(QFile::copy(sound, damaged));
    // Cutting the copy to 3000 bytes makes InspectCatalogueFile report a problem, and the expected
    // notice quotes that problem text.
    truncateFile(damaged, 3000);
    const QStringList before = backupFiles(c.path());

    prompt.expectNotice(QStringLiteral("Il backup \"%1\" non si può ripristinare: %2.")
                            .arg(QDir::toNativeSeparators(damaged), InspectCatalogueFile(damaged).problem),
                        Titles::App, UserPrompt::Icon::Critical);
    // A non-empty return means the restore was refused. No safety copy of the current catalogue is
    // made in that case.
    QVERIFY(!backups.prepareRestore(damaged, at(kToday)).isEmpty());
    QVERIFY(prompt.scriptDone());
    QCOMPARE(backupFiles(c.path()), before);  // nothing kept for a restore that will not happen

    // An empty return means the restore may go ahead, and the current catalogue has been copied
    // first under the restore time.
    QCOMPARE(backups.prepareRestore(sound, at(kToday)), QString());
    QCOMPARE(backupFiles(c.path()).size(), before.size() + 1);
    QVERIFY(backupFiles(c.path()).contains(QStringLiteral("lorvane-2026-12-13-1830.mdb")));
}

void TestCatalogueBackups::restoreKeepsTheChosenCopyWhateverTheRule()
{
    TempCatalogue c;
    ScriptedPrompt prompt;
    CatalogueBackups backups(c.db, prompt);
    // Fourteen evenings of copies; the first thing this morning is a restore of the oldest.
    QString oldest;
    // Copies from 14 days back to yesterday; the first one made is the oldest.
    for (int d = 14; d >= 1; --d) {
        const QString copy = backups.makeCopy(at(kToday.addDays(-d)));
        if (oldest.isEmpty())
            oldest = copy;
    }
    // The safety copy made for the restore would push the oldest copy past the 14 newest days, yet
    // the copy being restored is kept: 15 files remain.
    QCOMPARE(backups.prepareRestore(oldest, at(kToday, 8, 0)), QString());
    QVERIFY(QFile::exists(oldest));
    QCOMPARE(backupFiles(c.path()).size(), 15);
    QVERIFY(prompt.shown().empty());
}

void TestCatalogueBackups::cataloguesOfOneFolderKeepTheirOwnCopies()
{
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    // Names a dialog may give: no .mdb, a dot, a per cent sign.
    const QStringList names{QStringLiteral("Fondo%1.2025"), QStringLiteral("Fondo%1.2026"),
                            QStringLiteral("Fondo%1.mdb")};
    for (const QString &name : names) {
        CatalogueConnection db;
        db.open(dir.filePath(name));
        CatalogueBackups backups(db, prompt);
        backups.makeCopy(at(kToday));
        backups.makeCopy(at(kToday));
    }
    // All three catalogues share one backup folder, so listing it for any one of them shows all
    // six copies.
    QCOMPARE(backupFiles(dir.filePath(names.first())),
             (QStringList{"Fondo%1-2026-12-13-1830-2.mdb", "Fondo%1-2026-12-13-1830.mdb",
                          "Fondo%1.2025-2026-12-13-1830-2.mdb", "Fondo%1.2025-2026-12-13-1830.mdb",
                          "Fondo%1.2026-2026-12-13-1830-2.mdb", "Fondo%1.2026-2026-12-13-1830.mdb"}));
    // ListBackups still separates them: "Fondo%1-" does not match copies of "Fondo%1.2025", whose
    // names continue with a dot.
    for (const QString &name : names) {
        const QList<BackupCopy> copies = ListBackups(dir.filePath(name));
        QCOMPARE(copies.size(), 2);
        for (const BackupCopy &copy : copies)
            QVERIFY2(QFileInfo(copy.path).fileName().startsWith(
                         QFileInfo(name).suffix() == "mdb" ? QStringLiteral("Fondo%1-") : name + QLatin1Char('-')),
                     qPrintable(copy.path));
    }
    QVERIFY(prompt.shown().empty());
}

void TestCatalogueBackups::listShowsCardsOfEachKind()
{
    TempCatalogue c;
    // One classification holding three books and one journal, so the model's count columns have
    // known values.
    c.db.execute(
        QStringLiteral("INSERT INTO Classificazione (IdClassificazione, Descrizione, IdGenitore) "
                       "VALUES (1, 'Storia', 0)"));
    for (int i = 0; i < 3; ++i)
        c.db.execute(
            QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo, TitoloRIC) VALUES (1, 'Libro', 'Libro')"));
    c.db.execute(
        QStringLiteral("INSERT INTO Riviste (IdClassificazione, Titolo, TitoloRIC) VALUES (1, 'Rivista', 'Rivista')"));
    ScriptedPrompt prompt;
    CatalogueBackups backups(c.db, prompt);
    backups.makeCopy(at(kToday.addDays(-1), 9, 5));
    // The newer copy is made and then truncated, so the list has one damaged copy and one sound
    // one.
    const QString damaged = backups.makeCopy(at(kToday, 10, 0));
    truncateFile(damaged, 3000);

    BackupListModel list(c.path());
    // The tester checks the model's structural consistency and reports violations as test
    // failures.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list.rowCount(), 2);
    // Columns 2 onward carry per-table card counts, with the table names as headers.
    QCOMPARE(list.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Libri"));
    QCOMPARE(list.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Riviste"));
    // Newest first: the damaged copy is listed, marked, and cannot be chosen.
    QCOMPARE(list.index(0, 0).data().toString(), QStringLiteral("13/12/2026 10:00"));
    // A damaged copy shows "danneggiato" in place of its counts and has a problem text, which is
    // what keeps it from being chosen.
    QCOMPARE(list.index(0, 2).data().toString(), QStringLiteral("danneggiato"));
    QVERIFY(!list.problemAt(0).isEmpty());
    QCOMPARE(list.index(1, 0).data().toString(), QStringLiteral("12/12/2026 09:05"));
    // The sound copy counts 3 books, 1 journal and 0 in column 4.
    QCOMPARE(list.index(1, 2).data().toString(), QStringLiteral("3"));
    QCOMPARE(list.index(1, 3).data().toString(), QStringLiteral("1"));
    QCOMPARE(list.index(1, 4).data().toString(), QStringLiteral("0"));
    QVERIFY(list.problemAt(1).isEmpty());
    // Model rows follow ListBackups order, newest first.
    QCOMPARE(list.pathAt(1), ListBackups(c.path()).at(1).path);
    QVERIFY(prompt.shown().empty());
}

// No widgets are involved, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestCatalogueBackups)
#include "tst_CatalogueBackups.moc"
