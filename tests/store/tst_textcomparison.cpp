/*
 * Tests how the catalogue store handles text: values built with SqlText must stay literal,
 * comparison ignores case but keeps accents, ordering follows Italian rules, and
 * TextCollation::like must agree with a regular-expression matcher. The file-based tests write
 * through a CatalogueConnection inside a scoped block, so the connection closes before an
 * OtherProgram opens the same file with plain SQLite. That lets them check that integrity_check
 * stays "ok" and that the other program's writes succeed. They also check the stored sort keys in
 * DescrizioneChiave: keys written or left stale elsewhere must be remade on the next open, and a
 * catalogue without that column must be upgraded. Each of these tests starts with SKIP_ON_SERVER,
 * because it works on a local file.
 */
#include "StoreTestSupport.h"

#include "store/Schema.h"
#include "store/SqlLiteral.h"
#include "store/TextCollation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

// Qt Test runs each slot in turn; a slot with a _data partner runs once per row that partner adds,
// and reads the row's values with QFETCH.
class TestTextComparison : public QObject {
    Q_OBJECT
private slots:
    void literalsStayLiterals_data();
    void literalsStayLiterals();
    void textComparisonIgnoresCaseAcrossUnicode_data();
    void textComparisonIgnoresCaseAcrossUnicode();
    void orderIsItalian();
    void likeAgreesWithAPlainMatcher();
    void fileStaysTrustedByOtherPrograms();
    void rowsOfOtherProgramsAreFoundAndOrderedLikeOurs();
    void catalogueOfTheEarlierVersionIsBroughtUpToDate();
    void anyChangeSinceTheLastCloseIsChecked_data();
    void anyChangeSinceTheLastCloseIsChecked();
};

void TestTextComparison::literalsStayLiterals_data()
{
    QTest::addColumn<QString>("text");
    // Each row holds text that would change the statement if it were pasted in unquoted: quotes, a
    // LIKE wildcard, bare column names, or text that would close the literal and start another
    // statement.
    QTest::newRow("apostrophe") << QStringLiteral("L'arte dell'uomo");
    QTest::newRow("double quote") << QStringLiteral("Il \"Gattopardo\"");
    QTest::newRow("both quotes") << QStringLiteral("l'\"x\"'");
    QTest::newRow("percent") << QStringLiteral("100% italiano");
    QTest::newRow("column name Note") << QStringLiteral("Note");
    QTest::newRow("column name Descrizione") << QStringLiteral("Descrizione");
    QTest::newRow("sql fragment") << QStringLiteral("x' OR '1'='1");
    QTest::newRow("statement end") << QStringLiteral("a'); DELETE FROM Descrittori; --");
}

void TestTextComparison::literalsStayLiterals()
{
    QFETCH(QString, text);
    TempCatalogue c;
    // One unrelated row is added first, so the later count and WHERE lookup show that exactly one
    // row matching the text was added and nothing was removed.
    addDescriptors(c.db, {QStringLiteral("altro")});
    c.db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (%1)").arg(SqlText(text)));
    // A count of 2 shows the "statement end" row deleted nothing, and every row inserted exactly
    // one value.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM Descrittori")), 2);
    const QStringList found
        = column(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori WHERE Descrizione=%1").arg(SqlText(text)));
    QCOMPARE(found, QStringList{text});
    // The same literal is also checked through OpenRecordset, so both query paths must find
    // exactly that one row.
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Descrittori WHERE Descrizione=%1").arg(SqlText(text)));
    QCOMPARE(rs->RecordCount(), 1);
    QCOMPARE(rs->text(QStringLiteral("Descrizione")), text);
}

void TestTextComparison::textComparisonIgnoresCaseAcrossUnicode_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("expected");
    // Rows are matched against the four texts added in the test below. Case is ignored, so 'ETÀ'
    // finds "Età", but accents count, so 'Eta' finds nothing.
    QTest::newRow("= accented capitals") << "SELECT count(*) FROM Descrittori WHERE Descrizione='ETÀ'" << 1;
    QTest::newRow("= keeps accents") << "SELECT count(*) FROM Descrittori WHERE Descrizione='Eta'" << 0;
    // The È here matches only the è in "perché è così", because the é in "perché" and the plain E
    // in "Età" carry a different accent or none.
    QTest::newRow("LIKE accented") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE '%È%'" << 1;
    QTest::newRow("LIKE ascii") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE 'CITT_'" << 1;
    QTest::newRow("LIKE no match") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE '%z%'" << 0;
    // Only the third row's middle character is stored as a multi-byte UTF-8 sequence, so a count
    // of 1 shows _ takes that whole character.
    QTest::newRow("LIKE _ is one character") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE 'a_b'" << 1;
    // Under ESCAPE '!', the pattern asks for a literal %, which none of the four texts contains.
    QTest::newRow("LIKE escape") << "SELECT count(*) FROM Descrittori WHERE Descrizione LIKE '%!%%' ESCAPE '!'" << 0;
}

void TestTextComparison::textComparisonIgnoresCaseAcrossUnicode()
{
    QFETCH(QString, sql);
    QFETCH(int, expected);
    TempCatalogue c;
    // The byte sequence is placed between a and b, so "a_b" can only match it if LIKE treats those
    // bytes as a single character.
    addDescriptors(c.db, {QStringLiteral("Età"), QStringLiteral("perché è così"), QStringLiteral("Città"),
                          QString::fromUtf8("a\xF0\x9F\x93\x9A"
                                            "b")});
    QCOMPARE(c.scalar(sql), expected);
}

void TestTextComparison::orderIsItalian()
{
    TempCatalogue c;
    // The expected order compares letters first and looks at accents and case only after that. So
    // "àncora" comes before "andare" (c before d), and "Èlite" falls between "elica" and
    // "emblema".
    addDescriptors(c.db, {"zucca", "Èlite", "elica", "Abete", "àncora", "andare", "Zaino", "emblema"});
    const QStringList ordered
        = column(c.db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione"));
    QCOMPARE(ordered, (QStringList{"Abete", "àncora", "andare", "elica", "Èlite", "emblema", "Zaino", "zucca"}));
}

void TestTextComparison::likeAgreesWithAPlainMatcher()
{
    // Random patterns over a small alphabet against random texts, checked
    // against a regular expression made from the same pattern.
    QRandomGenerator random(20261212);
    // Patterns draw from all five characters, while texts use only the first three. So % and _ in
    // a text never appear as literal characters, only as wildcards in patterns.
    const QString alphabet = QStringLiteral("abà%_");
    for (int round = 0; round < 4000; ++round) {
        QString pattern, text;
        for (int i = random.bounded(9); i > 0; --i)
            pattern += alphabet.at(random.bounded(alphabet.size()));
        for (int i = random.bounded(12); i > 0; --i)
            text += alphabet.at(random.bounded(3));
        // About one text in four is upper-cased, which also turns à into À, to check that matching
        // ignores case beyond ASCII.
        if (random.bounded(4) == 0)
            text = text.toUpper();
        QString regex;
        // For example, the pattern "a%_" becomes "a.*." after translation, and that regex matches
        // both "ab" and "AbÀ".
        for (const QChar ch : pattern)
            regex += ch == '%'   ? QStringLiteral(".*")
                     : ch == '_' ? QStringLiteral(".")
                                 : QRegularExpression::escape(ch);
        // The pattern is anchored because LIKE matches the whole text. DotMatchesEverything lets %
        // and _ stand for any character.
        const QRegularExpression expected(
            QRegularExpression::anchoredPattern(regex),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // The failure message shows the pattern and text, so a failing random case can be
        // reproduced.
        QVERIFY2(TextCollation::like(pattern, text) == expected.match(text).hasMatch(),
                 qPrintable(pattern + QStringLiteral(" / ") + text));
    }
    // The escape character makes the next one plain, % and _ included.
    QVERIFY(TextCollation::like(QStringLiteral("100!%"), QStringLiteral("100%"), QLatin1Char('!')));
    // The escaped % only matches a literal %, so "1000" fails at its last character.
    QVERIFY(!TextCollation::like(QStringLiteral("100!%"), QStringLiteral("1000"), QLatin1Char('!')));
    QVERIFY(TextCollation::like(QStringLiteral("a!_%"), QStringLiteral("a_bc"), QLatin1Char('!')));
    QVERIFY(!TextCollation::like(QStringLiteral("a!_%"), QStringLiteral("abc"), QLatin1Char('!')));
    // Seven % against a long title: answered (at once; the benchmark measures it).
    QVERIFY(!TextCollation::like(QStringLiteral("%a%a%a%a%a%a%z"), QString(60, QLatin1Char('a'))));
}

void TestTextComparison::fileStaysTrustedByOtherPrograms()
{
    SKIP_ON_SERVER();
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
        // The accented text goes into Classificazione twice, once through the recordset and once
        // through a plain UPDATE, so both write paths have to leave keys the other program can
        // check.
        db.execute(QStringLiteral("UPDATE Classificazione SET Descrizione='ÀRea bis' WHERE Descrizione='arte'"));
        db.execute(
            QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES ('Ὀδύσσεια'), ('ΟΔΎΣΣΕΙΑ b'), ('Ärger')"));
    }
    // OtherProgram opens the file with a bare sqlite3_open and registers no functions or
    // collations of its own.
    OtherProgram other(path);
    QCOMPARE(other.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // Nothing in the file asks for a collation or function the other program lacks.
    QCOMPARE(other.run(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('nuovo');"
                                      "UPDATE Classificazione SET Descrizione='Zèta' WHERE Descrizione='Zeta';"
                                      "SELECT count(*) FROM Descrittori")),
             QString::number(kAccented.size() + 1));
    QCOMPARE(other.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void TestTextComparison::rowsOfOtherProgramsAreFoundAndOrderedLikeOurs()
{
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    {
        CatalogueConnection db;
        db.open(path);
        addDescriptors(db, {"vecchio nome", "eroi"});
    }
    {
        OtherProgram other(path);
        // These rows come in without keys of our making. The next open by our program has to give
        // them keys before the lookups below can find them.
        for (const char *t : {"ÉTAT", "Èra", "eco", "Zeta", "àbaco", "Ábside", "b"})
            other.run(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('%1')").arg(QString::fromUtf8(t)));
        other.run(QStringLiteral("UPDATE Descrittori SET Descrizione='Nome nuovo' WHERE Descrizione='vecchio nome'"));
        // A collator of another ICU version made other keys: they must be made anew.
        other.run(QStringLiteral("UPDATE Descrittori SET DescrizioneChiave=x'01' WHERE Descrizione='eroi'"));
    }
    CatalogueConnection db;
    db.open(path);
    const QString keyed = QStringLiteral("SELECT count(*) FROM Descrittori WHERE ") + KeyedEquals("Descrizione");
    // These lookups ignore case but not accents: "état" finds "ÉTAT", while "etat" and "Era" below
    // find nothing.
    for (const char *t : {"état", "ÀBACO", "NOME NUOVO", "Eroi", "ÈRA"})
        QVERIFY2(db.queryValue(keyed, {QString::fromUtf8(t)}).toInt() == 1, t);
    for (const char *t : {"vecchio nome", "etat", "Era"})
        QVERIFY2(db.queryValue(keyed, {QString::fromUtf8(t)}).toInt() == 0, t);
    const QStringList byKey
        = column(db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY DescrizioneChiave"));
    const QStringList byName = column(db, QStringLiteral("SELECT Descrizione FROM Descrittori ORDER BY Descrizione"));
    QCOMPARE(byKey, (QStringList{"àbaco", "Ábside", "b", "eco", "Èra", "eroi", "ÉTAT", "Nome nuovo", "Zeta"}));
    // Ordering by the text itself has to give the same result as ordering by the remade keys.
    QCOMPARE(byName, byKey);
    QCOMPARE(OpenRecordset(db, QStringLiteral("PRAGMA integrity_check"))->text(0), QStringLiteral("ok"));
}

void TestTextComparison::catalogueOfTheEarlierVersionIsBroughtUpToDate()
{
    SKIP_ON_SERVER();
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
        // This rebuilds the older layout: the key column and its index are dropped, and a plain
        // index on Descrizione is added, with rows written while no key column exists.
        other.run(
            QStringLiteral("DROP INDEX Descrittori_DescrizioneChiave;"
                           "ALTER TABLE Descrittori DROP COLUMN DescrizioneChiave;"
                           "CREATE INDEX Descrittori_Descrizione ON Descrittori (Descrizione);"
                           "INSERT INTO Descrittori (Descrizione) VALUES ('Èrcole'), ('eroi'), ('Zeta');"));
    }
    {
        CatalogueConnection db;
        db.open(path);
        // The first open has to add the keys back, so the keyed lookup finds "Èrcole" when given
        // "ÈRCOLE".
        QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM Descrittori WHERE ") + KeyedEquals("Descrizione"),
                               {QStringLiteral("ÈRCOLE")})
                     .toInt(),
                 1);
        addDescriptors(db, {"Àrea", "école"});
    }
    OtherProgram other(path);
    // Once the catalogue is upgraded, the old index on Descrizione is gone, so it can no longer
    // clash with the order the other program expects.
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='Descrittori_Descrizione'")),
             QStringLiteral("0"));
    QCOMPARE(other.run(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void TestTextComparison::anyChangeSinceTheLastCloseIsChecked_data()
{
    QTest::addColumn<QString>("change");  // what happens to the file between the close and the next open
    QTest::addColumn<bool>("checked");    // whether the next open compares the keys with the text
    QTest::newRow("another program writes the moment the file is closed") << "write" << true;
    QTest::newRow("the program ended without closing the file") << "crash" << true;
    QTest::newRow("another copy of the catalogue put in its place") << "copy" << true;
    // The file's size and time are what tell: the same bytes changed by a tool
    // that then puts the old time back go unseen, which shows the open reads no rows.
    QTest::newRow("a key changed, the file's time put back") << "hidden" << false;
}

// A file exactly as this program closed it opens without reading every row;
// anything else makes the open look at every sort key again.
void TestTextComparison::anyChangeSinceTheLastCloseIsChecked()
{
    SKIP_ON_SERVER();
    QFETCH(QString, change);
    QFETCH(bool, checked);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    const QString copy = dir.filePath(QStringLiteral("copia.mdb"));
    // lorvane_sortkey exists only on our connection. IS NOT compares NULL as a value, so a missing
    // key also counts as stale.
    auto staleKeys = [](CatalogueConnection &db) {
        return db
            .queryValue(QStringLiteral("SELECT count(*) FROM Descrittori WHERE DescrizioneChiave IS NOT "
                                       "lorvane_sortkey(Descrizione)"))
            .toInt();
    };
    {
        CatalogueConnection db;
        db.open(path);
        addDescriptors(db, {"eroi", "Zeta"});
    }
    if (change == QLatin1String("copy")) {
        QVERIFY(QFile::copy(path, copy));
        // Only the copy gets broken keys, and the copy replaces the original after the stat below.
        // The result is a different file sitting where the closed one was.
        OtherProgram(copy).run(QStringLiteral("UPDATE Descrittori SET DescrizioneChiave=x'01'"));
    }
    {
        CatalogueConnection db;
        db.open(path);
        // This file was closed normally and nothing changed it in between, so it opens with every
        // key correct.
        QCOMPARE(staleKeys(db), 0);
        if (change == QLatin1String("crash")) {
            // The keys go stale while the file is open; the process never closes it.
            db.execute(QStringLiteral("DROP TRIGGER temp.Descrittori_DescrizioneChiave_UPDATE"));
            db.execute(QStringLiteral("UPDATE Descrittori SET Descrizione='Eroi nuovi' WHERE Descrizione='eroi'"));
            QCOMPARE(staleKeys(db), 1);
            db.close();
            // Without the close, the lock file stays as the open left it: empty.
            QVERIFY(QFile::resize(path + QStringLiteral(".lock"), 0));
        }
    }
    // The file's access and modification times are recorded before any change, so the "hidden"
    // case can restore them afterwards.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    if (change == QLatin1String("write") || change == QLatin1String("hidden"))
        OtherProgram(path).run(
            QStringLiteral("UPDATE Descrittori SET DescrizioneChiave=x'01' WHERE Descrizione='eroi'"));
    if (change == QLatin1String("copy")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(copy, path));
    }
    if (change == QLatin1String("hidden")) {
        // utimensat takes the access time first and the modification time second. Restoring both
        // makes the changed file look as it did when it was closed.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    CatalogueConnection db;
    db.open(path);
    // In the checked cases, a count of 0 means the open remade the keys. In the "hidden" case, the
    // bad key survives, which shows the open trusted the file's size and time and read no rows.
    QCOMPARE(staleKeys(db), checked ? 0 : 1);
}

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestTextComparison)
#include "tst_textcomparison.moc"
