#include "shell/ServerConnection.h"

#include <libpq-fe.h>
#include <QMap>
#include <QtTest>

namespace {

// The keywords libpq itself reads in a connection string, with their values;
// nothing when libpq refuses the string.
std::optional<QMap<QString, QString>> libpqReads(const QString &connectionString)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(connectionString.toUtf8().constData(), &error);
    if (!options) {
        PQfreemem(error);
        return std::nullopt;
    }
    QMap<QString, QString> read;
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            read.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    return read;
}

}  // namespace

class TestServerConnection : public QObject {
    Q_OBJECT
private slots:
    void typedValuesStayValues_data();
    void typedValuesStayValues();
    void quotedAsLibpqWants();
    void passwordLeftOut_data();
    void passwordLeftOut();
    void serverOrFile_data();
    void serverOrFile();
};

void TestServerConnection::typedValuesStayValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("quote") << "l'archivio";
    QTest::newRow("backslashes") << "C:\\dati\\";
    QTest::newRow("trailing backslash before the closing quote") << "x\\";
    QTest::newRow("spaces") << "biblioteca civica";
    QTest::newRow("a keyword of its own") << "x dbname=other";
    QTest::newRow("a quoted keyword of its own") << "' dbname='other";
    QTest::newRow("an escaped quote and a keyword") << "\\' password=rubata host='evil";
    QTest::newRow("an equals sign and tabs") << "a=b\tc\nd";
    QTest::newRow("accents") << "Età ETÀ";
}

void TestServerConnection::typedValuesStayValues()
{
    // Every field holds the hostile text: libpq must read back exactly the four
    // keywords, each with the text as typed, and nothing else.
    QFETCH(QString, typed);
    const ServerPlace place{typed, QStringLiteral("5433"), typed, typed};
    const auto read = libpqReads(ServerConnectionString(place));
    QVERIFY2(read, qPrintable(ServerConnectionString(place)));
    const QMap<QString, QString> expected{{QStringLiteral("host"), typed},
                                          {QStringLiteral("port"), QStringLiteral("5433")},
                                          {QStringLiteral("dbname"), typed},
                                          {QStringLiteral("user"), typed}};
    QCOMPARE(*read, expected);
}

void TestServerConnection::quotedAsLibpqWants()
{
    QCOMPARE(ServerConnectionString({QStringLiteral("it's"), QStringLiteral("5432"), QStringLiteral("a\\b c"), {}}),
             QStringLiteral("host='it\\'s' port='5432' dbname='a\\\\b c'"));
    // An empty field is left to libpq's default rather than given as ''.
    QCOMPARE(ServerConnectionString({QStringLiteral("db.local"), {}, QStringLiteral("catalogo"), {}}),
             QStringLiteral("host='db.local' dbname='catalogo'"));
    // The recent list keeps one form: the same catalogue typed with or without quotes is one entry.
    QCOMPARE(WithoutPassword(QStringLiteral("host=db.local  dbname = catalogo")),
             QStringLiteral("host='db.local' dbname='catalogo'"));
}

void TestServerConnection::passwordLeftOut_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("label");  // how the recent list names it
    QTest::newRow("keyword") << "host=db.local password=segreta dbname=cat user=ada"
                             << "ada@db.local/cat";
    QTest::newRow("quoted, with escapes") << "password='seg\\'reta x' host='/run/pg' port=5433 dbname='l\\'archivio'"
                                          << "/run/pg:5433/l'archivio";
    QTest::newRow("the TLS key's password") << "host=h sslpassword=segreta sslkey=/chiavi/ada.key dbname=d"
                                            << "h/d";
    QTest::newRow("twice") << "password=segreta host=h password=segreta2 dbname=d"
                           << "h/d";
    QTest::newRow("address") << "postgresql://ada:segreta@db.local:5433/cat?sslmode=require&password=segreta"
                             << "postgresql://ada@db.local:5433/cat?sslmode=require";
    QTest::newRow("address, percent-encoded keyword") << "postgres://db.local/cat?%70assword=segreta"
                                                      << "postgres://db.local/cat";
    QTest::newRow("no password") << "host=db.local dbname=cat"
                                 << "db.local/cat";
}

void TestServerConnection::passwordLeftOut()
{
    // What is left is still read by libpq as the same catalogue, without a secret.
    QFETCH(QString, given);
    QFETCH(QString, label);
    const QString kept = WithoutPassword(given);
    QVERIFY2(!kept.contains(QLatin1String("segreta")), qPrintable(kept));
    auto before = libpqReads(given);
    const auto after = libpqReads(kept);
    QVERIFY(before && after);
    before->remove(QStringLiteral("password"));
    before->remove(QStringLiteral("sslpassword"));
    QCOMPARE(*after, *before);
    QCOMPARE(ServerConnectionLabel(given), label);
}

void TestServerConnection::serverOrFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::newRow("keywords") << "host=db.local dbname=cat" << true;
    QTest::newRow("one keyword, spaced") << "  dbname = cat" << true;
    QTest::newRow("address") << "postgresql://db.local/cat" << true;
    QTest::newRow("file") << "/home/ada/cataloghi/lorvane.mdb" << false;
    QTest::newRow("file with an equals sign") << "/home/ada/a=b.mdb" << false;
    QTest::newRow("Windows file with an equals sign") << "C:/dati/a=b.mdb" << false;
    QTest::newRow("unclosed quote") << "host='db.local" << false;
}

void TestServerConnection::serverOrFile()
{
    QFETCH(QString, text);
    QFETCH(bool, server);
    QCOMPARE(IsServerConnection(text), server);
}

QTEST_MAIN(TestServerConnection)
#include "tst_ServerConnection.moc"
