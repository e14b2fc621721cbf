#include "TestFiles.h"
#include "shell/CatalogueLocation.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A prefix with bin/ and share/lorvane/: name is put in either, or both.
struct Prefix {
    QTemporaryDir dir;
    QString bin = dir.filePath(QStringLiteral("bin"));

    explicit Prefix(const QString &layout, const QString &name)
    {
        QDir().mkpath(bin);
        if (layout == QLatin1String("beside") || layout == QLatin1String("both") || layout == QLatin1String("readonly"))
            writeFile(bin + QLatin1Char('/') + name);
        if (layout == QLatin1String("installed") || layout == QLatin1String("both"))
            writeFile(dir.filePath(QStringLiteral("share/lorvane/") + name));
    }
};

}  // namespace

class TestCatalogueLocation : public QObject {
    Q_OBJECT
private slots:
    void defaultCatalogue_data();
    void defaultCatalogue();
    void programDataFiles_data();
    void programDataFiles();
    void recentCatalogues();
};

void TestCatalogueLocation::defaultCatalogue_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("besideTheProgram");
    QTest::newRow("build or copied folder") << "beside" << true;
    QTest::newRow("installed") << "installed" << false;
    QTest::newRow("read-only program folder") << "readonly" << false;
    // Shipped files in both places: the program's own copy beside it wins.
    QTest::newRow("copied folder inside a prefix") << "both" << true;
}

void TestCatalogueLocation::defaultCatalogue()
{
    QFETCH(QString, layout);
    QFETCH(bool, besideTheProgram);
    Prefix prefix(layout, QStringLiteral("lorvane.hlp"));
    const QString &bin = prefix.bin;
    if (layout == QLatin1String("readonly"))
        QVERIFY(QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString data = prefix.dir.filePath(QStringLiteral("home/.local/share/Lorvane/Lorvane"));

    const QString chosen = DefaultCataloguePath(bin, data);
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The superuser writes into a read-only folder too, and so keeps the catalogue there.
    if (layout == QLatin1String("readonly") && geteuid() == 0)
        besideTheProgram = true;
    QCOMPARE(chosen, QDir(besideTheProgram ? bin : data).filePath(QStringLiteral("lorvane.mdb")));
    QCOMPARE(IsInstalledProgram(bin), layout == QLatin1String("installed"));
}

void TestCatalogueLocation::programDataFiles_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("expected");  // relative to the prefix
    QTest::newRow("beside the program") << "beside"
                                        << "bin/Setup0.wav";
    QTest::newRow("installed") << "installed"
                               << "share/lorvane/Setup0.wav";
    QTest::newRow("both: the program's own copy") << "both"
                                                  << "bin/Setup0.wav";
    // Nowhere: the message that follows names the first place looked at.
    QTest::newRow("missing") << "none"
                             << "bin/Setup0.wav";
}

void TestCatalogueLocation::programDataFiles()
{
    QFETCH(QString, layout);
    QFETCH(QString, expected);
    Prefix prefix(layout, QStringLiteral("Setup0.wav"));
    QCOMPARE(ProgramDataFile(prefix.bin, QStringLiteral("Setup0.wav")), prefix.dir.filePath(expected));
}

void TestCatalogueLocation::recentCatalogues()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("lorvane.conf")), QSettings::IniFormat);
    RecentCatalogues recent(settings);
    QVERIFY(recent.paths().isEmpty());
    const auto at = [&dir](int i) { return dir.filePath(QStringLiteral("cat%1.mdb").arg(i)); };
    for (int i = 1; i <= 7; ++i)
        recent.add(at(i));
    // Most recent first, the oldest beyond five dropped.
    QCOMPARE(recent.paths(), (QStringList{at(7), at(6), at(5), at(4), at(3)}));
    // Opening one again moves it to the top, once, however it was spelled.
    recent.add(dir.filePath(QStringLiteral("sub/../cat4.mdb")));
    QCOMPARE(recent.paths(), (QStringList{at(4), at(7), at(6), at(5), at(3)}));
    recent.remove(at(6));
    QCOMPARE(recent.paths(), (QStringList{at(4), at(7), at(5), at(3)}));
    // Kept in the user's settings, across sessions.
    QSettings reread(dir.filePath(QStringLiteral("lorvane.conf")), QSettings::IniFormat);
    QCOMPARE(RecentCatalogues(reread).paths(), recent.paths());
}

QTEST_GUILESS_MAIN(TestCatalogueLocation)
#include "tst_CatalogueLocation.moc"
