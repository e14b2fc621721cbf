#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "interaction/ScreenText.h"
#include "interaction/VarGlobal.h"
#include "shell/ShellLayout.h"
#include "shell/Startup.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void foreignFileIsRefusedAndLeftAlone_data();
    void foreignFileIsRefusedAndLeftAlone();
    void missingCatalogueIsCreated();
    void screenLineBreaks_data();
    void screenLineBreaks();
    void treePaneRect_data();
    void treePaneRect();
};

void TestShell::foreignFileIsRefusedAndLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("database of another program") << "sqlite";
}

void TestShell::foreignFileIsRefusedAndLeftAlone()
{
    QFETCH(QString, kind);
    KeepCurrentFolder keep;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    if (kind == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Elenco dei prestiti\r\nRossi, Mario\t12/03\r\n");
    } else {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE Prestiti (Nome TEXT); INSERT INTO Prestiti VALUES ('Rossi');", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray before = readAll(path);

    CatalogueConnection connection;
    ScriptedPrompt prompt;
    VarGlobal g(connection, prompt);
    const QString refusal = OpenCatalogue(g, dir.path());

    QVERIFY2(refusal.contains(QDir::toNativeSeparators(path)), qPrintable(refusal));
    QVERIFY2(refusal.contains(QStringLiteral("catalogo")), qPrintable(refusal));
    QVERIFY(!connection.isOpen());
    QCOMPARE(readAll(path), before);
    // No journal or other file was left beside it either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lorvane.mdb")});
    QVERIFY(prompt.shown().empty());
}

void TestShell::missingCatalogueIsCreated()
{
    KeepCurrentFolder keep;
    QTemporaryDir dir;
    CatalogueConnection connection;
    ScriptedPrompt prompt;
    VarGlobal g(connection, prompt);
    g.OpenCardKind = 3;

    QCOMPARE(OpenCatalogue(g, dir.path()), QString());

    QCOMPARE(g.DatabasePath, dir.filePath(QStringLiteral("lorvane.mdb")));
    QVERIFY(QFile::exists(g.DatabasePath));
    QVERIFY(connection.isOpen());
    QCOMPARE(connection.path(), g.DatabasePath);
    QCOMPARE(g.OpenCardKind, 0);
    QCOMPARE(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    auto rs = OpenRecordset(connection, QStringLiteral("SELECT * FROM Classificazione"));
    QCOMPARE(rs->RecordCount(), 0);
    QVERIFY(prompt.shown().empty());
}

void TestShell::screenLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("screen");
    QTest::newRow("bare CR") << "Mediateca:\rN° Libri:  4"
                             << "Mediateca:\nN° Libri:  4";
    QTest::newRow("CR LF") << "Sono state apportate modifiche alla scheda\r\nSalvare le modifiche?"
                           << "Sono state apportate modifiche alla scheda\nSalvare le modifiche?";
    QTest::newRow("empty line of CRs") << "a\r\rb"
                                       << "a\n\nb";
    QTest::newRow("empty line of CR LFs") << "a\r\n\r\nb"
                                          << "a\n\nb";
    QTest::newRow("LF stays") << "a\nb"
                              << "a\nb";
    QTest::newRow("trailing CR") << "fine\r"
                                 << "fine\n";
}

void TestShell::screenLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, screen);
    QCOMPARE(ScreenLineBreaks(text), screen);
}

void TestShell::treePaneRect_data()
{
    QTest::addColumn<QSize>("mainWindow");
    QTest::addColumn<int>("areaHeight");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<QRect>("pane");
    QTest::newRow("quarter, less 55") << QSize(800, 600) << 560 << 96.0 << QRect(0, 0, 200, 545);
    QTest::newRow("fraction dropped") << QSize(1003, 700) << 660 << 96.0 << QRect(0, 0, 250, 645);
    QTest::newRow("kept inside the area") << QSize(800, 600) << 500 << 96.0 << QRect(0, 0, 200, 500);
    QTest::newRow("window lower than the band") << QSize(120, 40) << 10 << 96.0 << QRect(0, 0, 30, 0);
    // 1.5 times the pixels to the inch: the band of 825 twips is 82 pixels high.
    QTest::newRow("144 DPI") << QSize(1200, 900) << 860 << 144.0 << QRect(0, 0, 300, 818);
    QTest::newRow("120 DPI, fraction dropped") << QSize(1003, 700) << 660 << 120.0 << QRect(0, 0, 250, 632);
}

void TestShell::treePaneRect()
{
    QFETCH(QSize, mainWindow);
    QFETCH(int, areaHeight);
    QFETCH(qreal, dpi);
    QFETCH(QRect, pane);
    QCOMPARE(TreePaneRect(mainWindow, areaHeight, dpi), pane);
}

QTEST_GUILESS_MAIN(TestShell)
#include "tst_Shell.moc"
