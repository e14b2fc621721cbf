#include "SessionDesk.h"
#include "TestFiles.h"
#include "app/CatalogueSession.h"
#include "app/MainAssembly.h"
#include "cards/CardEditorModel.h"
#include "cards/widgets/CardEditorWindow.h"
#include "interaction/VarGlobal.h"
#include "shell/CatalogueBackups.h"
#include "shell/widgets/Xprincipale.h"
#include "store/CatalogueConnection.h"
#include "store/CatalogueFile.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "tree/XtreeModel.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The question before a restore of the copy taken at moment, answered yes or no.
void expectRestoreQuestion(ScriptedPrompt &prompt, const QString &moment, bool yes)
{
    prompt.expectQuestion(QStringLiteral("Il catalogo aperto sarà sostituito dal backup del %1.\r"
                                         "Il catalogo attuale resterà fra i backup.\rContinuare?")
                              .arg(moment),
                          Titles::App, UserPrompt::Icon::Question, yes);
}

}  // namespace

class TestCatalogueSession : public QObject {
    Q_OBJECT
private slots:
    void init() { QApplication::setQuitOnLastWindowClosed(true); }
    void refusedAtStartTheUserChoosesAnother_data();
    void refusedAtStartTheUserChoosesAnother();
    void switchingReplacesWindowsAndReleasesTheLock();
    void refusedChoiceKeepsTheOpenCatalogue();
    void sameCatalogueIsNotOpenedTwice();
    void noSwitchWhileACardEditorIsOpen();
    void windowComesBackWhereItWasLeft();
    void backupAndRestoreFromTheMenu();
    void restoreRefusedOrCancelledKeepsTheCatalogue();
};

void TestCatalogueSession::refusedAtStartTheUserChoosesAnother_data()
{
    using A = CatalogueChooser::AfterRefusal;
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("files");  // names in the catalogues' folder, "" = cancelled
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("opened");  // "" = the user quit
    QTest::newRow("another catalogue") << QList<int>{int(A::OpenAnother)} << QStringList{"buono.mdb"} << 1
                                       << "buono.mdb";
    QTest::newRow("dialog cancelled, asked again")
        << QList<int>{int(A::OpenAnother), int(A::OpenAnother)} << QStringList{"", "buono.mdb"} << 2 << "buono.mdb";
    QTest::newRow("a new catalogue") << QList<int>{int(A::CreateNew)} << QStringList{"nuovo.mdb"} << 1 << "nuovo.mdb";
    // A new catalogue over an existing file is refused too, and the choice comes back.
    QTest::newRow("new over an existing file, then quit")
        << QList<int>{int(A::CreateNew), int(A::Quit)} << QStringList{"buono.mdb"} << 2 << "";
    QTest::newRow("quit") << QList<int>{int(A::Quit)} << QStringList{} << 1 << "";
}

void TestCatalogueSession::refusedAtStartTheUserChoosesAnother()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, files);
    QFETCH(int, refusals);
    QFETCH(QString, opened);
    Desk d;
    const QString foreign = d.file(QStringLiteral("prestiti.mdb"));
    writeFile(foreign, "Elenco dei prestiti\r\nRossi, Mario\t12/03\r\n");
    const QByteArray foreignBefore = fileHash(foreign);
    const QString good = d.catalogue(QStringLiteral("buono.mdb"), QStringLiteral("Storia"));
    const QByteArray goodBefore = fileHash(good);
    for (int a : answers)
        d.chooser.answers.push_back(CatalogueChooser::AfterRefusal(a));
    for (const QString &f : files)
        d.chooser.files.push_back(f.isEmpty() ? QString() : d.file(f));

    const bool started = d.session.start(foreign, CatalogueConnection::OpenMode::ExistingOnly);

    QCOMPARE(started, !opened.isEmpty());
    QCOMPARE(d.chooser.refusals.size(), refusals);
    QVERIFY2(d.chooser.refusals.first().contains(QDir::toNativeSeparators(foreign)),
             qPrintable(d.chooser.refusals.first()));
    // The dialogs start in the folder of the catalogue that was refused.
    for (const QString &dialog : std::as_const(d.chooser.dialogs))
        QVERIFY2(dialog.endsWith(QDir(d.files.path()).absolutePath()), qPrintable(dialog));
    QVERIFY(d.chooser.answers.empty());
    QVERIFY(d.chooser.files.empty());
    QCOMPARE(fileHash(foreign), foreignBefore);
    QCOMPARE(fileHash(good), goodBefore);
    if (opened.isEmpty()) {
        QVERIFY(d.recent().isEmpty());
        return;
    }
    QCOMPARE(d.session.path(), d.file(opened));
    QVERIFY(d.session.vars()->connection().isOpen());
    QCOMPARE(d.classification(), opened == QLatin1String("buono.mdb") ? QStringLiteral("Storia") : QString());
    QCOMPARE(d.recent(), QStringList{d.file(opened)});
    QVERIFY(d.prompt.shown().empty());
}

void TestCatalogueSession::switchingReplacesWindowsAndReleasesTheLock()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    const QString b = d.catalogue(QStringLiteral("archivio & 2025.mdb"), QStringLiteral("Archivio"));
    d.startWithWindows(a);
    QCOMPARE(d.session.windows()->principale().windowTitle(),
             QStringLiteral("Lorvane - %1").arg(QDir::toNativeSeparators(a)));
    QSignalSpy shown(&d.session, &CatalogueSession::windowsShown);

    // From the menu: the dialog starts beside the open catalogue.
    d.chooser.files.push_back(b);
    d.session.windows()->principale().findChild<QAction *>(QStringLiteral("mapricatalogo"))->trigger();
    QTRY_COMPARE(shown.size(), 1);

    QCOMPARE(d.chooser.dialogs, QStringList{QStringLiteral("open ") + QDir(d.files.path()).absolutePath()});
    QCOMPARE(d.session.path(), b);
    QCOMPARE(d.classification(), QStringLiteral("Archivio"));
    Xprincipale &main = d.session.windows()->principale();
    QVERIFY(main.isVisible());
    QCOMPARE(main.windowTitle(), QStringLiteral("Lorvane - %1").arg(QDir::toNativeSeparators(b)));
    // The tree shows the new catalogue.
    QCOMPARE(d.session.windows()->treeModel().tree().indexOfKey(QStringLiteral("ICL12")).data().toString(),
             QStringLiteral("Archivio"));
    // Most recent first; a folder name's ampersand stays a letter, not an access key.
    QCOMPARE(d.recent(), (QStringList{b, a}));
    QCOMPARE(d.menuTexts(), (QStringList{QStringLiteral("&1 ") + QDir::toNativeSeparators(b).replace("&", "&&"),
                                         QStringLiteral("&2 ") + QDir::toNativeSeparators(a)}));
    // The first catalogue is free again: another program may open it now.
    CatalogueConnection other;
    other.open(a, CatalogueConnection::OpenMode::ExistingOnly);
    other.close();

    // Back through the recent list.
    main.findChild<QAction *>(QStringLiteral("mrecente2"))->trigger();
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(d.session.path(), a);
    QCOMPARE(d.classification(), QStringLiteral("Storia"));

    // Nothing was written into the program's folder; settings went to the user's.
    QVERIFY(QDir(d.program.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(d.prompt.shown().empty());
}

void TestCatalogueSession::refusedChoiceKeepsTheOpenCatalogue()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    const QString gone = d.catalogue(QStringLiteral("spostato.mdb"), QStringLiteral("Spostato"));
    // Elsewhere: a refused choice must not leave its folder current.
    QVERIFY(QDir(d.files.path()).mkpath(QStringLiteral("altrove")));
    const QString foreign = d.file(QStringLiteral("altrove/note.mdb"));
    writeFile(foreign, "appunti");
    const QString other = d.catalogue(QStringLiteral("altro.mdb"), QStringLiteral("Altro"));
    QVERIFY(d.session.start(gone, CatalogueConnection::OpenMode::ExistingOnly));
    QVERIFY(d.session.switchTo(a, CatalogueConnection::OpenMode::ExistingOnly));
    d.session.showWindows();
    QVERIFY(QFile::remove(gone));
    MainAssembly *windows = d.session.windows();
    QCOMPARE(d.recent(), (QStringList{a, gone}));

    // A file that is not a catalogue, a new catalogue over an existing file, one moved away:
    // the user is told what the store says of each, and the open catalogue stays.
    const struct {
        QString path;
        CatalogueConnection::OpenMode mode;
    } refused[] = {
        {foreign, CatalogueConnection::OpenMode::ExistingOnly},
        {other, CatalogueConnection::OpenMode::CreateNew},
        {gone, CatalogueConnection::OpenMode::ExistingOnly},
    };
    const QByteArray foreignBefore = fileHash(foreign);
    const QByteArray otherBefore = fileHash(other);
    for (const auto &r : refused) {
        QString reason;
        try {
            CatalogueConnection probe;
            probe.open(r.path, r.mode);
        } catch (const CatalogueOpenError &e) {
            reason = e.message();
        }
        QVERIFY(!reason.isEmpty());
        d.prompt.expectNotice(reason, Titles::App, UserPrompt::Icon::Critical);
        QVERIFY(!d.session.switchTo(r.path, r.mode));
        QVERIFY(d.prompt.scriptDone());
        QCOMPARE(d.session.windows(), windows);
        QCOMPARE(d.session.path(), a);
        QCOMPARE(d.classification(), QStringLiteral("Storia"));
        QCOMPARE(QDir::current().canonicalPath(), QDir(d.files.path()).canonicalPath());
    }
    QCOMPARE(fileHash(foreign), foreignBefore);
    QCOMPARE(fileHash(other), otherBefore);
    QVERIFY(!QFile::exists(gone));
    // The catalogue that is gone leaves the list; the others were never opened, so never joined it.
    QCOMPARE(d.recent(), QStringList{a});
    QCOMPARE(d.menuTexts(), QStringList{QStringLiteral("&1 ") + QDir::toNativeSeparators(a)});
}

void TestCatalogueSession::sameCatalogueIsNotOpenedTwice()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    d.startWithWindows(a);
    MainAssembly *windows = d.session.windows();
    // Spelled another way, still the same file: its own lock would call it open elsewhere.
    d.prompt.expectNotice(QStringLiteral("Il catalogo \"%1\" è già aperto.").arg(QDir::toNativeSeparators(a)),
                          Titles::App, UserPrompt::Icon::Information);
    QVERIFY(!d.session.switchTo(d.file(QStringLiteral("./sub/../corrente.mdb")),
                                CatalogueConnection::OpenMode::ExistingOnly));
    QVERIFY(d.prompt.scriptDone());
    QCOMPARE(d.session.windows(), windows);
    QVERIFY(d.session.vars()->connection().isOpen());
    QCOMPARE(d.classification(), QStringLiteral("Storia"));
}

void TestCatalogueSession::noSwitchWhileACardEditorIsOpen()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    const QString b = d.catalogue(QStringLiteral("altro.mdb"), QStringLiteral("Altro"));
    d.startWithWindows(a);
    Xprincipale &main = d.session.windows()->principale();
    auto *open = main.findChild<QAction *>(QStringLiteral("mapricatalogo"));
    auto *recent = main.findChild<QAction *>(QStringLiteral("mrecente1"));
    QVERIFY(open->isEnabled() && recent->isEnabled());

    XtreeModel &pane = d.session.windows()->treeModel();
    pane.selectNode(pane.tree().indexOfKey(QStringLiteral("ILIBRI12")));
    pane.DoubleClick();
    QVERIFY(d.session.windows()->cardEditor());
    // Like Exit: the menu's commands wait for the editor to close.
    QVERIFY(!open->isEnabled());
    QVERIFY(!recent->isEnabled());
    QVERIFY(!main.findChild<QAction *>(QStringLiteral("mnuovocatalogo"))->isEnabled());
    QVERIFY(!main.findChild<QAction *>(QStringLiteral("mapricondiviso"))->isEnabled());
    QVERIFY(!d.session.switchTo(b, CatalogueConnection::OpenMode::ExistingOnly));
    QCOMPARE(d.session.path(), a);

    QVERIFY(d.session.windows()->cardEditor()->model().Exit());
    QTRY_VERIFY(open->isEnabled());
    QVERIFY(recent->isEnabled());
    QVERIFY(d.prompt.shown().empty());
}

void TestCatalogueSession::windowComesBackWhereItWasLeft()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    const QString b = d.catalogue(QStringLiteral("altro.mdb"), QStringLiteral("Altro"));
    d.startWithWindows(a);
    // The first time the window fills the screen.
    QVERIFY(d.session.windows()->principale().isMaximized());
    d.session.windows()->principale().showNormal();
    d.session.windows()->principale().setGeometry(120, 90, 900, 640);
    const QRect placed = d.session.windows()->principale().geometry();

    // Switching keeps the place; so does the next start.
    QVERIFY(d.session.switchTo(b, CatalogueConnection::OpenMode::ExistingOnly));
    QCOMPARE(d.session.windows()->principale().geometry(), placed);
    QVERIFY(!d.session.windows()->principale().isMaximized());
    d.session.windows()->principale().close();

    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    CatalogueSession next(prompt, chooser, d.settings, d.program.path());
    QVERIFY(next.start(a, CatalogueConnection::OpenMode::ExistingOnly));
    next.showWindows();
    QCOMPARE(next.windows()->principale().geometry(), placed);
    // Left maximised, it opens maximised.
    next.windows()->principale().showMaximized();
    QVERIFY(next.switchTo(b, CatalogueConnection::OpenMode::ExistingOnly));
    QVERIFY(next.windows()->principale().isMaximized());
    // Without the frame it had: a window manager's frame, or none, is not carried over.
    QVERIFY(!d.settings.contains(QStringLiteral("finestre/principale")));
}

void TestCatalogueSession::backupAndRestoreFromTheMenu()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    int minute = 0;
    QDate day(2026, 12, 13);
    d.session.setClock([&] { return QDateTime(day, QTime(9, minute++)); });
    d.startWithWindows(a);
    const QString folder = QDir(d.files.path()).filePath(QStringLiteral("backup"));
    QSignalSpy shown(&d.session, &CatalogueSession::windowsShown);

    d.prompt.expectNotice(QStringLiteral("Backup del catalogo completato:\r%1")
                              .arg(QDir::toNativeSeparators(QDir(folder).filePath("corrente-2026-12-13-0900.mdb"))),
                          Titles::App, UserPrompt::Icon::Information);
    d.session.windows()->principale().findChild<QAction *>(QStringLiteral("mbackup"))->trigger();
    QVERIFY(d.prompt.scriptDone());
    d.session.vars()->connection().execute(QStringLiteral("UPDATE Classificazione SET Descrizione='Storia moderna'"));

    // The copy chosen replaces the catalogue, once the user says yes.
    d.chooser.backupRows.push_back(0);
    expectRestoreQuestion(d.prompt, QStringLiteral("13/12/2026 09:00"), true);
    d.prompt.expectNotice(
        QStringLiteral("Catalogo ripristinato dal backup del %1.").arg(QStringLiteral("13/12/2026 09:00")), Titles::App,
        UserPrompt::Icon::Information);
    d.session.windows()->principale().findChild<QAction *>(QStringLiteral("mripristina"))->trigger();
    QTRY_COMPARE(shown.size(), 1);
    QVERIFY(d.prompt.scriptDone());
    QCOMPARE(d.chooser.backupLists.last(), QStringList{QStringLiteral("13/12/2026 09:00")});
    QCOMPARE(d.session.path(), a);
    QCOMPARE(d.classification(), QStringLiteral("Storia"));
    QVERIFY(d.session.windows()->principale().isVisible());
    // Still this program's: another cannot open it meanwhile.
    CatalogueConnection other;
    QVERIFY_THROWS_EXCEPTION(CatalogueOpenError, other.open(a, CatalogueConnection::OpenMode::ExistingOnly));

    // The catalogue as it was is a backup of its own: the restore can be undone.
    d.chooser.backupRows.push_back(0);
    expectRestoreQuestion(d.prompt, QStringLiteral("13/12/2026 09:01"), true);
    d.prompt.expectNotice(
        QStringLiteral("Catalogo ripristinato dal backup del %1.").arg(QStringLiteral("13/12/2026 09:01")), Titles::App,
        UserPrompt::Icon::Information);
    QVERIFY(d.session.restore());
    QCOMPARE(d.chooser.backupLists.last(),
             (QStringList{QStringLiteral("13/12/2026 09:01"), QStringLiteral("13/12/2026 09:00")}));
    QCOMPARE(d.classification(), QStringLiteral("Storia moderna"));

    // The next day, leaving the catalogue makes that day's copy.
    day = day.addDays(1);
    QCOMPARE(ListBackups(a).size(), 3);
    d.session.windows()->principale().close();
    // Of yesterday's three copies the rule keeps the newest.
    const QList<BackupCopy> copies = ListBackups(a);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.first().taken.date(), day);
    QCOMPARE(copies.last().taken, QDateTime(day.addDays(-1), QTime(9, 3)));
    QVERIFY(QDir(d.program.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestCatalogueSession::restoreRefusedOrCancelledKeepsTheCatalogue()
{
    Desk d;
    const QString a = d.catalogue(QStringLiteral("corrente.mdb"), QStringLiteral("Storia"));
    d.startWithWindows(a);
    MainAssembly *windows = d.session.windows();

    d.prompt.expectNotice(QStringLiteral("Non ci sono backup del catalogo \"%1\" nella cartella \"%2\".")
                              .arg(QDir::toNativeSeparators(a), QDir::toNativeSeparators(BackupFolder(a))),
                          Titles::App, UserPrompt::Icon::Information);
    QVERIFY(!d.session.restore());

    // A copy the user ruined by hand, listed but refused; a list the user closes; a no to the question.
    QVERIFY(QDir().mkpath(BackupFolder(a)));
    const QString ruined = QDir(BackupFolder(a)).filePath(QStringLiteral("corrente-2026-12-01-1000.mdb"));
    writeFile(ruined, "non più un catalogo");
    expectRestoreQuestion(d.prompt, QStringLiteral("01/12/2026 10:00"), true);
    d.prompt.expectNotice(QStringLiteral("Il backup \"%1\" non si può ripristinare: %2.")
                              .arg(QDir::toNativeSeparators(ruined), InspectCatalogueFile(ruined).problem),
                          Titles::App, UserPrompt::Icon::Critical);
    d.chooser.backupRows = {0, -1, 0};
    QVERIFY(!d.session.restore());
    QVERIFY(!d.session.restore());
    expectRestoreQuestion(d.prompt, QStringLiteral("01/12/2026 10:00"), false);
    QVERIFY(!d.session.restore());
    QVERIFY(d.prompt.scriptDone());
    QCOMPARE(d.session.windows(), windows);
    QCOMPARE(d.classification(), QStringLiteral("Storia"));
    QCOMPARE(ListBackups(a).size(), 1);  // no copy kept for a restore that did not happen
}

QTEST_MAIN(TestCatalogueSession)
#include "tst_CatalogueSession.moc"
