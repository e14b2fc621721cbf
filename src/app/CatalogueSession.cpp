/*
 * Holds the one open catalogue (its connection, its VarGlobal and the main windows built over
 * them) and moves between catalogues, file or server: at start, and on the main window's requests
 * to open, create, copy, back up or restore. Each opening fills a fresh Opened with a new
 * connection and VarGlobal, and only adopt makes them current, so a refused catalogue leaves the
 * open one as it was. Requests that would replace the window that sent them go through queued
 * calls. Those that close windows or copy first ask windowsMayGo, which follows the enabled state
 * of MainCommands::Esci. Windows are always dropped before the VarGlobal and connection they were
 * built over.
 */
#include "app/CatalogueSession.h"

#include "app/MainAssembly.h"
#include "interaction/MainCommands.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "shell/CatalogueBackups.h"
#include "shell/CatalogueChooser.h"
#include "shell/CatalogueLocation.h"
#include "shell/ServerConnection.h"
#include "shell/Startup.h"
#include "shell/widgets/XCopiaCatalogo.h"
#include "shell/widgets/Xprincipale.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <optional>

namespace {

// Saved geometry of the main window. It is left absent while the window is maximised, and
// showWindows then maximises the window again.
const QString kWindowPlaceKey = QStringLiteral("finestre/principale");

// The hourglass while the engine copies a catalogue.
struct WaitCursor {
    // Each instance sets one override cursor, and its destructor restores it. Copies are deleted
    // so that no restore runs twice.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// canonicalFilePath is empty for a missing file, so two different missing paths would compare
// equal. Those fall back to cleaned absolute paths, where "x/../cat.mdb" and "cat.mdb" in the same
// folder match.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace

// prompt, chooser and settings are held by reference and must outlive the session.
CatalogueSession::CatalogueSession(UserPrompt &prompt, CatalogueChooser &chooser, QSettings &settings,
                                   QString programFolder)
    : m_prompt(prompt), m_chooser(chooser), m_settings(settings), m_programFolder(std::move(programFolder))
{
}

CatalogueSession::~CatalogueSession()
{
    // The windows are built over the VarGlobal, so they go before it.
    m_windows.reset();
    m_g.reset();
}

QString CatalogueSession::path() const
{
    // Empty until a catalogue has been adopted.
    return m_g ? m_g->DatabasePath : QString();
}

QString CatalogueSession::open(const QString &path, CatalogueConnection::OpenMode mode, Opened &out)
{
    // The connection and VarGlobal are made even when the catalogue is refused, so callers can
    // still read out.g->DatabasePath after a refusal, as start does.
    out.connection = std::make_unique<CatalogueConnection>();
    out.g = std::make_unique<VarGlobal>(*out.connection, m_prompt);
    // The path is cleaned and made absolute, so the recent list keeps one entry per file however
    // the path was typed.
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString refusal = OpenCatalogueAt(*out.g, full, mode);
    if (refusal.isEmpty())
        RecentCatalogues(m_settings).add(full);
    return refusal;
}

QString CatalogueSession::openServer(const QString &connectionString, Opened &out, bool &cancelled)
{
    // As open, but for a server: the user may be asked for the password, and cancelled reports
    // whether that question was turned down.
    out.connection = std::make_unique<CatalogueConnection>();
    out.g = std::make_unique<VarGlobal>(*out.connection, m_prompt);
    const QString refusal
        = OpenSharedCatalogue(*out.g, connectionString, passwordQuestion(connectionString), &cancelled);
    if (refusal.isEmpty())
        RecentCatalogues(m_settings).add(connectionString);
    return refusal;
}

PasswordQuestion CatalogueSession::passwordQuestion(const QString &connectionString)
{
    // The callable keeps this, so it must not outlive the session. Each call asks the chooser
    // again, with the text passed in.
    return [this, place = ServerConnectionLabel(connectionString)](const QString &again) {
        return m_chooser.serverPassword(place, again);
    };
}

void CatalogueSession::adopt(Opened opened)
{
    // The old windows go first. Then the old VarGlobal is replaced before the old connection it
    // was built over.
    m_windows.reset();
    m_g = std::move(opened.g);
    m_connection = std::move(opened.connection);
    // A server catalogue has no folder: the last file catalogue's stays current.
    if (!m_connection->isShared())
        QDir::setCurrent(QFileInfo(m_g->DatabasePath).absolutePath());
}

bool CatalogueSession::start(const QString &path, CatalogueConnection::OpenMode mode)
{
    Opened opened;
    // A refused catalogue leads to the choices, starting in the refused file's folder.
    const QString refusal = open(path, mode, opened);
    if (refusal.isEmpty()) {
        adopt(std::move(opened));
        return true;
    }
    return startElsewhere(refusal, QFileInfo(opened.g->DatabasePath).absolutePath());
}

bool CatalogueSession::startShared(const QString &connectionString)
{
    Opened opened;
    bool cancelled = false;
    const QString refusal = openServer(connectionString, opened, cancelled);
    if (refusal.isEmpty()) {
        adopt(std::move(opened));
        return true;
    }
    // A server has no folder, so the choices start in the current one.
    return startElsewhere(refusal, QDir::currentPath());
}

bool CatalogueSession::startElsewhere(QString refusal, QString folder)
{
    // Ask until a catalogue opens or the user leaves: a cancelled dialog asks again.
    for (;;) {
        using Choice = CatalogueChooser::AfterRefusal;
        // Only Quit returns false. A dialog left empty or cancelled goes back to the choices with
        // the same refusal.
        const Choice choice = m_chooser.afterRefusal(refusal);
        if (choice == Choice::Quit)
            return false;
        Opened opened;
        if (choice == Choice::OpenShared) {
            ServerPlace place = LastServerPlace(m_settings);
            if (!m_chooser.sharedCatalogue(place))
                continue;
            RememberServerPlace(m_settings, place);
            bool cancelled = false;
            // cancelled is not looked at here: the loop goes on by the refusal alone.
            refusal = openServer(ServerConnectionString(place), opened, cancelled);
        } else {
            const bool create = choice == Choice::CreateNew;
            const QString next = create ? m_chooser.newCatalogue(folder) : m_chooser.existingCatalogue(folder);
            if (next.isEmpty())
                continue;
            refusal = open(
                next, create ? CatalogueConnection::OpenMode::CreateNew : CatalogueConnection::OpenMode::ExistingOnly,
                opened);
            // The next file dialog starts in the folder of the file just tried, even after a
            // refusal.
            folder = QFileInfo(opened.g->DatabasePath).absolutePath();
        }
        if (refusal.isEmpty()) {
            adopt(std::move(opened));
            return true;
        }
    }
}

void CatalogueSession::showWindows()
{
    // Needs an adopted catalogue, because the windows are built over m_g.
    m_windows = std::make_unique<MainAssembly>(*m_g, m_programFolder);
    Xprincipale &main = m_windows->principale();
    main.setRecentCatalogues(RecentCatalogues(m_settings).paths());
    connect(&main, &Xprincipale::openCatalogueRequested, this, &CatalogueSession::openAnother);
    connect(&main, &Xprincipale::newCatalogueRequested, this, &CatalogueSession::createNew);
    connect(&main, &Xprincipale::openSharedCatalogueRequested, this, &CatalogueSession::openShared);
    connect(&main, &Xprincipale::recentCatalogueRequested, this, [this](const QString &recent) {
        // The switch replaces the window whose menu asked: it waits until the menu's handler is done.
        QMetaObject::invokeMethod(
            this,
            [this, recent] {
                if (IsServerConnection(recent))
                    switchToShared(recent);
                else
                    switchTo(recent, CatalogueConnection::OpenMode::ExistingOnly);
            },
            Qt::QueuedConnection);
    });
    connect(&main, &Xprincipale::backupRequested, this, &CatalogueSession::backupNow);
    connect(&main, &Xprincipale::restoreRequested, this,
            [this] { QMetaObject::invokeMethod(this, &CatalogueSession::restore, Qt::QueuedConnection); });
    // The copies run from a queued call: the menu that asked is closed by then.
    connect(&main, &Xprincipale::copyToServerRequested, this,
            [this] { QMetaObject::invokeMethod(this, &CatalogueSession::copyToServer, Qt::QueuedConnection); });
    connect(&main, &Xprincipale::copyToFileRequested, this,
            [this] { QMetaObject::invokeMethod(this, &CatalogueSession::copyToFile, Qt::QueuedConnection); });
    connect(&main, &Xprincipale::unloading, this, [this] {
        saveWindowPlace();
        // Leaving a catalogue, at the program's exit or for another one: the day's copy.
        WaitCursor wait;
        CatalogueBackups(*m_connection, m_prompt).backupAtExit(m_clock());
    });
    const QByteArray place = m_settings.value(kWindowPlaceKey).toByteArray();
    // With no saved place, or one that restoreGeometry rejects, the window opens maximised.
    if (place.isEmpty() || !main.restoreGeometry(place))
        main.showMaximized();
    else
        main.show();
    // Listeners get the new assembly each time the windows are rebuilt, including after a switch
    // or a restore.
    emit windowsShown(m_windows.get());
}

void CatalogueSession::backupNow()
{
    // Server catalogues get no backup from here.
    if (!m_windows || m_connection->isShared() || !windowsMayGo())
        return;
    // The message boxes drop the hourglass while they are up.
    WaitCursor wait;
    try {
        // makeCopy returns the copy's path on success; failures arrive as StoreError.
        const QString copy = CatalogueBackups(*m_connection, m_prompt).makeCopy(m_clock());
        m_prompt.notice(QStringLiteral("Backup del catalogo completato:\r%1").arg(QDir::toNativeSeparators(copy)),
                        Titles::App, UserPrompt::Icon::Information);
    } catch (const StoreError &e) {
        m_prompt.notice(e.message(), Titles::App, UserPrompt::Icon::Critical);
    }
}

bool CatalogueSession::runCopy(const QString &where,
                               const std::function<TransferReport(const TransferProgress &)> &copy)
{
    // The progress window sits over the main window when there is one; otherwise it stands alone.
    XCopiaCatalogo progress(where, m_windows ? &m_windows->principale() : nullptr);
    try {
        // copy runs synchronously, fed the window's progress. The window is hidden before each
        // message is shown.
        const TransferReport report = copy(progress.progress());
        progress.hide();
        m_prompt.notice(QStringLiteral("Catalogo copiato in \"%1\" e verificato.\r%2").arg(where, report.summary()),
                        Titles::App, UserPrompt::Icon::Information);
        return true;
    } catch (const TransferCancelled &e) {
        // A cancelled copy is reported as information, not as a failure, and runCopy still returns
        // false.
        progress.hide();
        m_prompt.notice(e.message(), Titles::App, UserPrompt::Icon::Information);
    } catch (const StoreError &e) {
        progress.hide();
        m_prompt.notice(QStringLiteral("Copia del catalogo in \"%1\" non riuscita:\r%2").arg(where, e.message()),
                        Titles::App, UserPrompt::Icon::Critical);
    }
    return false;
}

bool CatalogueSession::copyToServer()
{
    if (!m_windows || m_connection->isShared() || !windowsMayGo())
        return false;
    ServerPlace place = LastServerPlace(m_settings);
    if (!m_chooser.sharedCatalogue(place))
        return false;
    RememberServerPlace(m_settings, place);
    const QString connectionString = ServerConnectionString(place);
    CatalogueConnection target;
    bool cancelled = false;
    // The target gets a connection of its own. A cancelled password ends quietly, and any other
    // refusal is shown.
    const QString refusal = OpenServerAsking(target, connectionString, passwordQuestion(connectionString), &cancelled);
    if (cancelled)
        return false;
    if (!refusal.isEmpty()) {
        m_prompt.notice(refusal, Titles::App, UserPrompt::Icon::Critical);
        return false;
    }
    // target is captured by reference, which works because runCopy calls the copy before
    // returning, while target still lives.
    return runCopy(target.path(), [this, &target](const TransferProgress &progress) {
        return TransferCatalogue(*m_connection, target, progress);
    });
}

bool CatalogueSession::copyToFile()
{
    // There is no isShared check here, so a server catalogue may be copied into a file.
    if (!m_windows || !windowsMayGo())
        return false;
    const QString chosen = m_chooser.newCatalogue(chooserFolder());
    if (chosen.isEmpty())
        return false;
    // The target is passed cleaned, with forward slashes, and shown to the user with native
    // separators.
    const QString target = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    return runCopy(QDir::toNativeSeparators(target), [this, &target](const TransferProgress &progress) {
        return TransferCatalogueToFile(*m_connection, target, progress);
    });
}

// With no windows there is nothing to close, so the answer is yes.
bool CatalogueSession::windowsMayGo() const
{
    // Like Exit, never while a card editor is open (the menu is disabled then too):
    // its card is in a transaction of its own, neither saved nor to be copied.
    return !m_windows || m_g->commands().buttonEnabled(MainCommands::Esci);
}

bool CatalogueSession::restore()
{
    if (!m_windows || m_connection->isShared() || !windowsMayGo())
        return false;
    // The catalogue's path is kept, because the windows and connection are replaced before the
    // catalogue is opened again.
    const QString catalogue = path();
    QString backup;
    QDateTime taken;
    {
        std::optional<WaitCursor> checking(std::in_place);  // every copy is checked whole
        BackupListModel list(catalogue);
        // The hourglass ends before the chooser dialog appears.
        checking.reset();
        if (list.rowCount() == 0) {
            m_prompt.notice(
                QStringLiteral("Non ci sono backup del catalogo \"%1\" nella cartella \"%2\".")
                    .arg(QDir::toNativeSeparators(catalogue), QDir::toNativeSeparators(BackupFolder(catalogue))),
                Titles::App, UserPrompt::Icon::Information);
            return false;
        }
        // A negative row means the user chose no copy.
        const int row = m_chooser.backupToRestore(list);
        if (row < 0)
            return false;
        backup = list.pathAt(row);
        taken = list.takenAt(row);
    }
    if (!m_prompt.question(QStringLiteral("Il catalogo aperto sarà sostituito dal backup del %1.\r"
                                          "Il catalogo attuale resterà fra i backup.\rContinuare?")
                               .arg(BackupMoment(taken)),
                           Titles::App, UserPrompt::Icon::Question))
        return false;
    {
        WaitCursor wait;
        // A non-empty result ends the restore here, with no message of its own.
        if (!CatalogueBackups(*m_connection, m_prompt).prepareRestore(backup, m_clock()).isEmpty())
            return false;
    }
    // The main window may refuse to close, and the restore then stops.
    if (!closeWindows())
        return false;
    // The windows are gone and the file is free of them: its content is replaced
    // through a connection of its own, then opened again as any catalogue is.
    QString failure;
    {
        WaitCursor wait;
        Opened reopened;
        // reopened is destroyed at the end of the block, freeing the file before start opens it.
        failure = open(catalogue, CatalogueConnection::OpenMode::ExistingOnly, reopened);
        if (failure.isEmpty()) {
            try {
                reopened.connection->replaceWith(backup);
            } catch (const StoreError &e) {
                failure = e.message();
            }
        }
    }
    if (!failure.isEmpty())
        m_prompt.notice(failure, Titles::App, UserPrompt::Icon::Critical);
    // The windows are gone: if the catalogue will not open again (another
    // program took it meanwhile), the user chooses another as at start.
    if (!start(catalogue, CatalogueConnection::OpenMode::ExistingOnly)) {
        // The user quit at the choices, leaving no catalogue and no windows, so the program ends.
        QCoreApplication::quit();
        return false;
    }
    showWindows();
    // The failure was already shown above; only a success gets the second message.
    if (!failure.isEmpty())
        return false;
    m_prompt.notice(QStringLiteral("Catalogo ripristinato dal backup del %1.").arg(BackupMoment(taken)), Titles::App,
                    UserPrompt::Icon::Information);
    return true;
}

bool CatalogueSession::closeWindows()
{
    if (!m_windows)
        return true;
    // The last window goes before the next one comes: the program must not end meanwhile.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    // close can be refused by the window's own close handling; the windows then stay and false is
    // returned.
    const bool closed = m_windows->principale().close();
    // The flag is put back whether or not the window closed.
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    if (closed)
        m_windows.reset();
    return closed;
}

void CatalogueSession::saveWindowPlace()
{
    if (!m_windows)
        return;
    // A maximised window comes back maximised, over the screen it is on then, not
    // at the frame a window manager (or none) gave it this time.
    const Xprincipale &main = m_windows->principale();
    if (main.isMaximized() || main.isFullScreen())
        m_settings.remove(kWindowPlaceKey);
    else
        m_settings.setValue(kWindowPlaceKey, main.saveGeometry());
}

// Where the file dialogs start: the open file catalogue's folder, or the current folder for a
// server.
QString CatalogueSession::chooserFolder() const
{
    if (m_connection && m_connection->isShared())
        return QDir::currentPath();  // the last file catalogue's folder
    return QFileInfo(path()).absolutePath();
}

void CatalogueSession::openAnother()
{
    chooseAndSwitch(false);
}

void CatalogueSession::createNew()
{
    chooseAndSwitch(true);
}

// The dialog runs now, inside the menu's handler. The switch itself is queued, so that window is
// replaced only after the handler returns. An empty choice does nothing.
void CatalogueSession::chooseAndSwitch(bool createNew)
{
    const QString chosen
        = createNew ? m_chooser.newCatalogue(chooserFolder()) : m_chooser.existingCatalogue(chooserFolder());
    if (chosen.isEmpty())
        return;
    const auto mode
        = createNew ? CatalogueConnection::OpenMode::CreateNew : CatalogueConnection::OpenMode::ExistingOnly;
    QMetaObject::invokeMethod(
        this, [this, chosen, mode] { switchTo(chosen, mode); }, Qt::QueuedConnection);
}

bool CatalogueSession::switchTo(const QString &path, CatalogueConnection::OpenMode mode)
{
    // m_g is null before any catalogue is adopted, and then no file counts as open.
    if (m_g && sameFile(path, this->path())) {
        // The open catalogue holds the lock: opening it again would call it open elsewhere.
        m_prompt.notice(QStringLiteral("Il catalogo \"%1\" è già aperto.").arg(QDir::toNativeSeparators(this->path())),
                        Titles::App, UserPrompt::Icon::Information);
        return false;
    }
    if (!windowsMayGo())
        return false;
    Opened opened;
    // The new catalogue opens before the old windows close, so a refusal leaves the current one in
    // place.
    const QString refusal = open(path, mode, opened);
    if (!refusal.isEmpty()) {
        // Only a missing file opened as existing is dropped from the recent list; other refusals
        // keep their entry.
        if (mode == CatalogueConnection::OpenMode::ExistingOnly && !QFileInfo::exists(path))
            RecentCatalogues(m_settings).remove(path);
        // The menu is refreshed even when nothing was removed.
        if (m_windows)
            m_windows->principale().setRecentCatalogues(RecentCatalogues(m_settings).paths());
        m_prompt.notice(refusal, Titles::App, UserPrompt::Icon::Critical);
        return false;
    }
    if (!closeWindows()) {
        // The unadopted connection is dropped at return, and the current folder goes back to the
        // open catalogue's.
        QDir::setCurrent(QFileInfo(this->path()).absolutePath());
        return false;
    }
    adopt(std::move(opened));
    showWindows();
    return true;
}

void CatalogueSession::openShared()
{
    ServerPlace place = LastServerPlace(m_settings);
    if (!m_chooser.sharedCatalogue(place))
        return;
    // Remembered even when the server refuses: a mistyped name is corrected, not typed again.
    RememberServerPlace(m_settings, place);
    const QString connectionString = ServerConnectionString(place);
    QMetaObject::invokeMethod(
        this, [this, connectionString] { switchToShared(connectionString); }, Qt::QueuedConnection);
}

bool CatalogueSession::switchToShared(const QString &connectionString)
{
    if (!windowsMayGo())
        return false;
    Opened opened;
    bool cancelled = false;
    const QString refusal = openServer(connectionString, opened, cancelled);
    // A turned-down password ends quietly, with no message.
    if (cancelled)
        return false;
    if (!refusal.isEmpty()) {
        m_prompt.notice(refusal, Titles::App, UserPrompt::Icon::Critical);
        return false;
    }
    // Unlike in switchTo, a server catalogue is found to be the same one only after it is opened,
    // by comparing the new connection's path with the open one's.
    if (m_connection && m_connection->isShared() && opened.connection->path() == path()) {
        m_prompt.notice(QStringLiteral("Il catalogo \"%1\" è già aperto.").arg(path()), Titles::App,
                        UserPrompt::Icon::Information);
        return false;
    }
    // If the windows stay, opened is discarded at return and the current catalogue keeps going.
    if (!closeWindows())
        return false;
    adopt(std::move(opened));
    showWindows();
    return true;
}
