#include "SessionDesk.h"
#include "TestServer.h"
#include "interaction/MainCommands.h"
#include "interaction/VarGlobal.h"
#include "shell/CatalogueBackups.h"
#include "shell/ServerConnection.h"
#include "shell/widgets/About.h"
#include "store/StoreError.h"
#include "tree/XtreeModel.h"

#include <libpq-fe.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// The test server's socket folder, port and user, as the user would type them.
ServerPlace testServerPlace(const QString &database, const QString &user = QStringLiteral("postgres"))
{
    ServerPlace place;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(TestServerConninfo().toUtf8().constData(), &error);
    for (PQconninfoOption *o = options; o && o->keyword; ++o) {
        if (o->val && QByteArray(o->keyword) == "host")
            place.host = QString::fromUtf8(o->val);
        if (o->val && QByteArray(o->keyword) == "port")
            place.port = QString::fromUtf8(o->val);
    }
    PQconninfoFree(options);
    PQfreemem(error);
    place.database = database;
    place.user = user;
    return place;
}

// What the store says when it refuses connectionString (and password).
QString refusalOf(const QString &connectionString, const QString &password = {})
{
    try {
        CatalogueConnection probe;
        probe.openServer(connectionString, password);
    } catch (const CatalogueOpenError &e) {
        return e.message();
    }
    return {};
}

// What the librarian is told of a database name the server does not know.
QString unknownDatabase(const ServerPlace &place)
{
    return QStringLiteral(
               "Impossibile aprire il catalogo condiviso \"%1\": sul server non c'è un database di nome "
               "\"%2\". Controllare il nome del database.")
        .arg(ServerConnectionLabel(ServerConnectionString(place)), place.database);
}

// The first value a query on the maintenance database returns.
QString serverValue(const QString &sql)
{
    const QByteArray info = (TestServerConninfo() + QStringLiteral(" dbname=postgres")).toUtf8();
    PGconn *conn = PQconnectdb(info.constData());
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const QString value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                              ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                              : QStringLiteral("(failed: %1)").arg(QString::fromUtf8(PQerrorMessage(conn)));
    PQclear(r);
    PQfinish(conn);
    return value;
}

// A role that logs in with a password, owning the database (so that it can give it the catalogue's schema).
struct PasswordRole {
    QString name = QStringLiteral("lorvane_lettore_%1").arg(QCoreApplication::applicationPid());
    QString password = QStringLiteral("l'archivio \\ segreto");
    PasswordRole() { ServerAdmin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'l''archivio \\ segreto'").arg(name)); }
    ~PasswordRole() { ServerAdmin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name)); }
};

// The fixture's server trusts every local connection. For one role on one
// database it asks a password instead: a rule put first in its access file,
// taken away again at the end.
struct PasswordRule {
    QString file = serverValue(QStringLiteral("SHOW hba_file"));
    QByteArray before;
    bool ready = false;

    PasswordRule(const QString &database, const QString &role)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite)) {
            QTest::qFail(qPrintable(QStringLiteral("cannot change the server's access file ") + file), __FILE__,
                         __LINE__);
            return;
        }
        before = f.readAll();
        f.seek(0);
        f.resize(0);
        f.write(QStringLiteral("local %1 %2 scram-sha-256\n").arg(database, role).toUtf8() + before);
        f.close();
        reload();
        // The server takes the new rule a moment after the signal.
        const QByteArray info
            = (TestServerConninfo() + QStringLiteral(" dbname=%1 user=%2").arg(database, role)).toUtf8();
        for (int i = 0; i < 100 && !ready; ++i) {
            PGconn *conn = PQconnectdb(info.constData());
            ready = PQstatus(conn) != CONNECTION_OK && PQconnectionNeedsPassword(conn);
            PQfinish(conn);
            if (!ready)
                QTest::qWait(50);
        }
    }
    ~PasswordRule()
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(before);
        f.close();
        reload();
    }
    static void reload()
    {
        QCOMPARE(serverValue(QStringLiteral("SELECT pg_reload_conf()")), QStringLiteral("t"));
        QCOMPARE(serverValue(QStringLiteral("SELECT count(*) FROM pg_hba_file_rules WHERE error IS NOT NULL")),
                 QStringLiteral("0"));
    }
};

// A server catalogue holding classification 12, named label.
void fillServerCatalogue(const QString &conninfo, const QString &label)
{
    CatalogueConnection db;
    db.openServer(conninfo);
    db.execute(QStringLiteral("INSERT INTO Classificazione (IdClassificazione, Descrizione, IdGenitore) "
                              "VALUES (12, ?1, 0)"),
               {label});
}

QAction *menuCommand(Desk &d, const char *name)
{
    return d.session.windows()->principale().findChild<QAction *>(QString::fromLatin1(name));
}

}  // namespace

class TestSharedCatalogue : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setQuitOnLastWindowClosed(true); }
    void openedFromTheMenu();
    void refusedServerKeepsTheOpenCatalogue();
    void passwordAskedWhenTheServerWantsOne();
    void refusalsToldInItalian_data();
    void refusalsToldInItalian();
    void refusedAtStartTheUserChoosesAnother_data();
    void refusedAtStartTheUserChoosesAnother();
    void copiedOntoAServerAndBackIntoAFile();
    void readingRoomOpensWithEditingOff();
};

void TestSharedCatalogue::openedFromTheMenu()
{
    ServerDatabase server;
    fillServerCatalogue(server.conninfo(), QStringLiteral("Condivisa"));
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    d.startWithWindows(a);
    QSignalSpy shown(&d.session, &CatalogueSession::windowsShown);
    const ServerPlace place = testServerPlace(server.name);

    // Right below "Apri catalogo…".
    const QList<QAction *> menu = d.session.windows()->principale().catalogueMenu()->actions();
    QCOMPARE(menu.at(menu.indexOf(menuCommand(d, "mapricatalogo")) + 1), menuCommand(d, "mapricondiviso"));
    QCOMPARE(menuCommand(d, "mapricondiviso")->text(), QStringLiteral("Apri catalogo &condiviso…"));
    d.chooser.places.push_back(place);
    menuCommand(d, "mapricondiviso")->trigger();
    QTRY_COMPARE(shown.size(), 1);

    // The first time the dialog offers the usual port and nothing else.
    QCOMPARE(d.chooser.offered.size(), 1);
    QCOMPARE(d.chooser.offered.first().host, QString());
    QCOMPARE(d.chooser.offered.first().port, QStringLiteral("5432"));
    CatalogueConnection &connection = d.session.vars()->connection();
    QVERIFY(connection.isShared());
    QVERIFY2(connection.path().endsWith(QStringLiteral(":%1/%2").arg(place.port, server.name)),
             qPrintable(connection.path()));
    Xprincipale &main = d.session.windows()->principale();
    QCOMPARE(main.windowTitle(), QStringLiteral("Lorvane - %1").arg(connection.path()));
    QVERIFY(d.session.vars()->commands().buttonEnabled(MainCommands::NuovaClassificazione));
    QCOMPARE(d.session.windows()->treeModel().tree().indexOfKey(QStringLiteral("ICL12")).data().toString(),
             QStringLiteral("Condivisa"));
    QCOMPARE(d.classification(), QStringLiteral("Condivisa"));
    // The server's own tools back it up: neither command here, and no copy when the windows go.
    QVERIFY(!menuCommand(d, "mbackup")->isEnabled());
    QVERIFY(!menuCommand(d, "mripristina")->isEnabled());
    QVERIFY(menuCommand(d, "mapricatalogo")->isEnabled());
    // The About box tells where the catalogue is and how the connection travels (a socket: not encrypted).
    QString aboutPlace, aboutTransport;
    QTimer::singleShot(0, &main, [&] {
        auto *box = main.findChild<About *>();
        QVERIFY(box);
        aboutPlace = box->findChild<QLabel *>(QStringLiteral("lblCatalogo"))->text();
        aboutTransport = box->findChild<QLabel *>(QStringLiteral("lblConnessione"))->text();
        box->accept();
    });
    main.showAbout();
    QCOMPARE(aboutPlace, QStringLiteral("Catalogo condiviso: %1").arg(connection.path()));
    QCOMPARE(aboutTransport, QStringLiteral("Connessione: non cifrata"));
    d.session.backupNow();
    QVERIFY(!d.session.restore());
    // The file catalogue is free again.
    CatalogueConnection other;
    other.open(a, CatalogueConnection::OpenMode::ExistingOnly);
    other.close();

    // Remembered: the place for the dialog, the catalogue in the recent list (named by its place).
    const QString connectionString = ServerConnectionString(place);
    QCOMPARE(d.recent(), (QStringList{connectionString, a}));
    QCOMPARE(d.menuTexts().first(),
             QStringLiteral("&1 %1@%2:%3/%4").arg(place.user, place.host, place.port, server.name));
    d.settings.beginGroup(QStringLiteral("CatalogoCondiviso"));
    QCOMPARE(d.settings.value(QStringLiteral("server")).toString(), place.host);
    QCOMPARE(d.settings.value(QStringLiteral("database")).toString(), server.name);
    d.settings.endGroup();

    // Back to the file and to the server again through the recent list.
    menuCommand(d, "mrecente2")->trigger();
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(d.session.path(), a);
    QVERIFY(menuCommand(d, "mbackup")->isEnabled());
    menuCommand(d, "mrecente2")->trigger();
    QTRY_COMPARE(shown.size(), 3);
    QVERIFY(d.session.vars()->connection().isShared());
    QCOMPARE(d.classification(), QStringLiteral("Condivisa"));
    // Opening it again while it is open only says so.
    MainAssembly *windows = d.session.windows();
    d.prompt.expectNotice(QStringLiteral("Il catalogo \"%1\" è già aperto.").arg(d.session.vars()->connection().path()),
                          Titles::App, UserPrompt::Icon::Information);
    QVERIFY(!d.session.switchToShared(connectionString));
    QVERIFY(d.prompt.scriptDone());
    QCOMPARE(d.session.windows(), windows);

    // Leaving it makes no backup (a failed one would be reported), anywhere.
    d.session.windows()->principale().close();
    QCOMPARE(d.prompt.shown().size(), size_t(1));
    // (The file catalogue's own copy of the day was made when it was left.)
    QCOMPARE(QDir(d.files.path()).entryList({QStringLiteral("*@*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(ListBackups(a).size(), 1);
    QVERIFY(QDir(d.program.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestSharedCatalogue::refusedServerKeepsTheOpenCatalogue()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    d.startWithWindows(a);
    MainAssembly *windows = d.session.windows();
    const ServerPlace typo = testServerPlace(QStringLiteral("lorvane_nessuno"));
    // The server's words are English; the librarian reads what to correct.
    QVERIFY2(refusalOf(ServerConnectionString(typo)).contains(QLatin1String("\"lorvane_nessuno\" does not exist")),
             qPrintable(refusalOf(ServerConnectionString(typo))));

    d.chooser.places.push_back(typo);
    d.prompt.expectNotice(unknownDatabase(typo), Titles::App, UserPrompt::Icon::Critical);
    d.session.openShared();
    QTRY_VERIFY(d.prompt.scriptDone());
    QCOMPARE(d.session.windows(), windows);
    QCOMPARE(d.session.path(), a);
    QCOMPARE(d.classification(), QStringLiteral("Storia"));
    QCOMPARE(QDir::current().canonicalPath(), QDir(d.files.path()).canonicalPath());
    QCOMPARE(d.recent(), QStringList{a});
    // The typing is kept, to be corrected next time; a cancelled dialog opens nothing.
    d.chooser.places.push_back(std::nullopt);
    d.session.openShared();
    QCOMPARE(d.chooser.offered.last().database, QStringLiteral("lorvane_nessuno"));
    QCOMPARE(d.chooser.offered.last().host, typo.host);
    QCoreApplication::processEvents();
    QCOMPARE(d.session.windows(), windows);
    QVERIFY(d.prompt.scriptDone());
}

void TestSharedCatalogue::passwordAskedWhenTheServerWantsOne()
{
    PasswordRole role;
    ServerDatabase server;
    ServerAdmin(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(server.name, role.name));
    QTemporaryDir empty;
    // No password file of the machine answers for the user.
    qputenv("PGPASSFILE", empty.filePath(QStringLiteral("nessuna")).toUtf8());
    PasswordRule rule(server.name, role.name);
    QVERIFY(rule.ready);

    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    d.startWithWindows(a);
    MainAssembly *windows = d.session.windows();
    const ServerPlace place = testServerPlace(server.name, role.name);
    const QString connectionString = ServerConnectionString(place);
    const QString label = QStringLiteral("%1@%2:%3/%4").arg(role.name, place.host, place.port, server.name);

    // Cancelled: nothing said, nothing changed.
    d.chooser.passwords = {QString()};
    QVERIFY(!d.session.switchToShared(connectionString));
    QCOMPARE(d.chooser.passwordPlaces, QStringList{label});
    QCOMPARE(d.session.windows(), windows);
    // A wrong one: the server's English refusal becomes Italian, naming the
    // user, and the password is asked again; Cancel then leaves all as it was.
    QVERIFY2(refusalOf(connectionString, QStringLiteral("sbagliata"))
                 .contains(QLatin1String("password authentication failed")),
             qPrintable(refusalOf(connectionString, QStringLiteral("sbagliata"))));
    const QString wrong
        = QStringLiteral("Password errata per l'utente \"%1\" del catalogo condiviso \"%2\".").arg(role.name, label);
    d.chooser.passwords = {QStringLiteral("sbagliata"), QString()};
    QVERIFY(!d.session.switchToShared(connectionString));
    QCOMPARE(d.chooser.passwordAgain, (QStringList{QString(), QString(), wrong}));
    QVERIFY(d.prompt.shown().empty());
    QCOMPARE(d.session.windows(), windows);
    QCOMPARE(d.session.path(), a);
    // Wrong, then right: it opens.
    d.chooser.passwords = {QStringLiteral("sbagliata"), role.password};
    QVERIFY(d.session.switchToShared(connectionString));
    QVERIFY(d.session.vars()->connection().isShared());
    QCOMPARE(d.session.vars()->connection().path().section(QLatin1Char('@'), 0, 0), role.name);
    QCOMPARE(d.chooser.passwordAgain.mid(3), (QStringList{QString(), wrong}));
    QCOMPARE(d.chooser.passwordPlaces, QStringList(5, label));
    QVERIFY(d.chooser.passwords.empty());

    // The --server start asks it too, and again after a wrong one.
    Desk next;
    next.chooser.passwords = {QStringLiteral("sbagliata"), role.password};
    QVERIFY(next.session.startShared(connectionString));
    QVERIFY(next.session.vars()->connection().isShared());
    QCOMPARE(next.chooser.passwordAgain, (QStringList{QString(), wrong}));
    // Cancel after a wrong one at start: the refusal, and the choice of another catalogue, as after any refusal.
    Desk cancelled;
    cancelled.chooser.passwords = {QStringLiteral("sbagliata"), QString()};
    cancelled.chooser.answers = {CatalogueChooser::AfterRefusal::Quit};
    QVERIFY(!cancelled.session.startShared(connectionString));
    QCOMPARE(cancelled.chooser.refusals, QStringList{wrong});

    // The password is written nowhere in the settings.
    d.settings.sync();
    next.settings.sync();
    for (const QSettings *settings : {&d.settings, &next.settings}) {
        QFile f(settings->fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        QVERIFY(written.contains(server.name.toUtf8()));
        QVERIFY2(!written.contains("segreto"), written.constData());
    }
    qunsetenv("PGPASSFILE");
}

void TestSharedCatalogue::refusalsToldInItalian_data()
{
    QTest::addColumn<QString>("database");  // empty: a database of the test's own
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("foreignTables");  // the database holds another program's table
    QTest::addColumn<bool>("noServer");       // the server's name leads nowhere
    QTest::addColumn<QString>("why");         // {database} and {user}: the names typed
    QTest::newRow("no such database")
        << "lorvane_nessuno"
        << "postgres" << false << false
        << "sul server non c'è un database di nome \"{database}\". Controllare il nome del "
           "database.";
    QTest::newRow("no such user")
        << ""
        << "lorvane_nessuno" << false << false
        << "sul server non c'è un utente di nome \"{user}\". Controllare il nome dell'utente.";
    QTest::newRow("another program's tables")
        << ""
        << "postgres" << true << false << "il database contiene le tabelle di un altro programma.";
    QTest::newRow("no server there") << ""
                                     << "postgres" << false << true
                                     << "il server non risponde. Controllare il nome del server e la porta, e che "
                                        "il server sia in funzione.";
}

// A server that will not open the catalogue is told in Italian, with what
// to correct; the open catalogue stays and nothing is written on the server.
void TestSharedCatalogue::refusalsToldInItalian()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(bool, foreignTables);
    QFETCH(bool, noServer);
    QFETCH(QString, why);
    ServerDatabase server;
    PGconn *admin = PQconnectdb(server.conninfo().toUtf8().constData());
    if (foreignTables)
        PQclear(PQexec(admin, "CREATE TABLE prestiti (id int)"));
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    d.startWithWindows(a);
    MainAssembly *windows = d.session.windows();
    ServerPlace place = testServerPlace(database.isEmpty() ? server.name : database, user);
    QTemporaryDir nowhere;
    if (noServer)
        place.host = nowhere.path();
    const QString connectionString = ServerConnectionString(place);
    // The store names a server it reached by where it is; the others by what was typed.
    const QString named = foreignTables
                              ? QStringLiteral("%1@socket %2:%3/%4").arg(user, place.host, place.port, place.database)
                              : ServerConnectionLabel(connectionString);
    const QString told = QStringLiteral("Impossibile aprire il catalogo condiviso \"%1\": %2")
                             .arg(named, why.replace(QStringLiteral("{database}"), place.database)
                                             .replace(QStringLiteral("{user}"), place.user));

    d.prompt.expectNotice(told, Titles::App, UserPrompt::Icon::Critical);
    QVERIFY(!d.session.switchToShared(connectionString));
    QVERIFY(d.prompt.scriptDone());
    QCOMPARE(d.session.windows(), windows);
    QCOMPARE(d.session.path(), a);
    QCOMPARE(d.recent(), QStringList{a});
    if (foreignTables) {
        // The other program's database is as it was: no schema of the catalogue beside its table.
        PGresult *r = PQexec(admin,
                             "SELECT string_agg(n.nspname || '.' || c.relname, ',') FROM pg_class c JOIN "
                             "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname NOT LIKE 'pg\\_%' "
                             "AND n.nspname <> 'information_schema'");
        QCOMPARE(QString::fromUtf8(PQgetvalue(r, 0, 0)), QStringLiteral("public.prestiti"));
        PQclear(r);
        PGresult *schema = PQexec(admin, "SELECT count(*) FROM pg_namespace WHERE nspname = 'lorvane'");
        QCOMPARE(QByteArray(PQgetvalue(schema, 0, 0)), QByteArray("0"));
        PQclear(schema);
    }
    PQfinish(admin);
}

void TestSharedCatalogue::refusedAtStartTheUserChoosesAnother_data()
{
    QTest::addColumn<bool>("shared");  // the user then names a shared catalogue rather than a file
    QTest::newRow("a file") << false;
    QTest::newRow("a shared catalogue") << true;
}

void TestSharedCatalogue::refusedAtStartTheUserChoosesAnother()
{
    QFETCH(bool, shared);
    ServerDatabase server;
    fillServerCatalogue(server.conninfo(), QStringLiteral("Condivisa"));
    Desk d;
    const QString good = d.catalogue(QStringLiteral("buono.mdb"), QStringLiteral("Storia"));
    // --server with a mistyped database.
    const QString typo = ServerConnectionString(testServerPlace(QStringLiteral("lorvane_nessuno")));
    QVERIFY(QDir::setCurrent(d.files.path()));
    if (shared) {
        d.chooser.answers = {CatalogueChooser::AfterRefusal::OpenShared};
        d.chooser.places = {testServerPlace(server.name)};
    } else {
        d.chooser.answers = {CatalogueChooser::AfterRefusal::OpenAnother};
        d.chooser.files = {good};
    }

    QVERIFY(d.session.startShared(typo));

    QCOMPARE(d.chooser.refusals, QStringList{unknownDatabase(testServerPlace(QStringLiteral("lorvane_nessuno")))});
    QVERIFY(d.chooser.files.empty() && d.chooser.places.empty());
    QCOMPARE(d.session.vars()->connection().isShared(), shared);
    QCOMPARE(d.classification(), shared ? QStringLiteral("Condivisa") : QStringLiteral("Storia"));
    if (shared) {
        QCOMPARE(d.recent(), QStringList{ServerConnectionString(testServerPlace(server.name))});
    } else {
        // The file dialog starts where the program was started.
        QCOMPARE(d.chooser.dialogs, QStringList{QStringLiteral("open ") + QDir::currentPath()});
        QCOMPARE(d.recent(), QStringList{good});
    }
}

void TestSharedCatalogue::copiedOntoAServerAndBackIntoAFile()
{
    ServerDatabase server;
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    d.startWithWindows(a);
    const ServerPlace place = testServerPlace(server.name);
    const QString where = QStringLiteral("%1@socket %2:%3/%4").arg(place.user, place.host, place.port, server.name);
    const QString counts = QStringLiteral("Classificazione: 1 riga\rLibri: 1 riga\rTotale: 2 righe");

    // The open file onto the server: it stays open, the windows with it.
    MainAssembly *windows = d.session.windows();
    QCOMPARE(menuCommand(d, "mcopiaserver")->text(), QStringLiteral("Copia il catalogo su un &server…"));
    d.chooser.places.push_back(place);
    d.prompt.expectNotice(QStringLiteral("Catalogo copiato in \"%1\" e verificato.\r%2").arg(where, counts),
                          Titles::App, UserPrompt::Icon::Information);
    menuCommand(d, "mcopiaserver")->trigger();
    QTRY_VERIFY(d.prompt.scriptDone());
    QCOMPARE(d.session.windows(), windows);
    QCOMPARE(d.session.path(), a);

    // Again onto the same database: refused, as it is no longer empty.
    d.chooser.places.push_back(place);
    d.prompt.expectNotice(QStringLiteral("Copia del catalogo in \"%1\" non riuscita:\rIl catalogo di destinazione "
                                         "non è vuoto (la tabella Classificazione contiene già dei dati): la copia "
                                         "si fa soltanto in un catalogo nuovo.")
                              .arg(where),
                          Titles::App, UserPrompt::Icon::Critical);
    QVERIFY(!d.session.copyToServer());
    QVERIFY(d.prompt.scriptDone());

    // The server's catalogue into a new file: not onto another server.
    QVERIFY(d.session.switchToShared(ServerConnectionString(place)));
    QCOMPARE(d.classification(), QStringLiteral("Storia"));
    QVERIFY(!menuCommand(d, "mcopiaserver")->isEnabled());
    QVERIFY(menuCommand(d, "mcopiafile")->isEnabled());
    const QString copy = d.file(QStringLiteral("ritorno.mdb"));
    d.chooser.files.push_back(copy);
    d.prompt.expectNotice(
        QStringLiteral("Catalogo copiato in \"%1\" e verificato.\r%2").arg(QDir::toNativeSeparators(copy), counts),
        Titles::App, UserPrompt::Icon::Information);
    menuCommand(d, "mcopiafile")->trigger();
    QTRY_VERIFY(d.prompt.scriptDone());
    QVERIFY(d.session.vars()->connection().isShared());
    CatalogueConnection back;
    back.open(copy, CatalogueConnection::OpenMode::ExistingOnly);
    QCOMPARE(back.queryValue(QStringLiteral("SELECT Descrizione FROM Classificazione WHERE IdClassificazione=12")),
             QVariant(QStringLiteral("Storia")));
}

QTEST_MAIN(TestSharedCatalogue)
// A login the server lets read only, opened from the menu: the commands that
// change the classification are off in the window over it.
void TestSharedCatalogue::readingRoomOpensWithEditingOff()
{
    ServerDatabase server;
    fillServerCatalogue(server.conninfo(), QStringLiteral("Sala"));
    ServerAdmin(
        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'sala_lettura') "
                       "THEN CREATE ROLE sala_lettura LOGIN; END IF; END $$"));
    PGconn *admin = PQconnectdb(server.conninfo().toUtf8().constData());
    for (const char *grant : {"GRANT USAGE ON SCHEMA lorvane TO sala_lettura",
                              "GRANT SELECT ON ALL TABLES IN SCHEMA lorvane TO sala_lettura"}) {
        PGresult *r = PQexec(admin, grant);
        QCOMPARE(PQresultStatus(r), PGRES_COMMAND_OK);
        PQclear(r);
    }
    PQfinish(admin);

    Desk d;
    d.startWithWindows(d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia")));
    QVERIFY(d.session.vars()->commands().buttonEnabled(MainCommands::NuovaClassificazione));
    QSignalSpy shown(&d.session, &CatalogueSession::windowsShown);
    d.chooser.places.push_back(testServerPlace(server.name, QStringLiteral("sala_lettura")));
    menuCommand(d, "mapricondiviso")->trigger();
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY(d.session.vars()->connection().isShared());
    QVERIFY(d.session.vars()->commands().readOnly());
    QVERIFY(!d.session.vars()->commands().buttonEnabled(MainCommands::NuovaClassificazione));
    QVERIFY(!d.session.vars()->commands().buttonEnabled(MainCommands::EliminaClassificazione));
    QVERIFY(d.session.vars()->commands().buttonEnabled(MainCommands::RicercaCatalogo));
}

#include "tst_SharedCatalogue.moc"
