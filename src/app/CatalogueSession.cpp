#include "app/CatalogueSession.h"

#include "app/MainAssembly.h"
#include "interaction/MainCommands.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "shell/CatalogueChooser.h"
#include "shell/CatalogueLocation.h"
#include "shell/Startup.h"
#include "shell/widgets/Xprincipale.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kWindowPlaceKey = QStringLiteral("finestre/principale");

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace

CatalogueSession::CatalogueSession(UserPrompt &prompt, CatalogueChooser &chooser, QSettings &settings,
                                   QString programFolder)
    : m_prompt(prompt), m_chooser(chooser), m_settings(settings), m_programFolder(std::move(programFolder))
{
}

CatalogueSession::~CatalogueSession()
{
    m_windows.reset();
    m_g.reset();
}

QString CatalogueSession::path() const
{
    return m_g ? m_g->DatabasePath : QString();
}

QString CatalogueSession::open(const QString &path, CatalogueConnection::OpenMode mode, Opened &out)
{
    out.connection = std::make_unique<CatalogueConnection>();
    out.g = std::make_unique<VarGlobal>(*out.connection, m_prompt);
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString refusal = OpenCatalogueAt(*out.g, full, mode);
    if (refusal.isEmpty())
        RecentCatalogues(m_settings).add(full);
    return refusal;
}

void CatalogueSession::adopt(Opened opened)
{
    m_windows.reset();
    m_g = std::move(opened.g);
    m_connection = std::move(opened.connection);
}

bool CatalogueSession::start(const QString &path, CatalogueConnection::OpenMode mode)
{
    QString next = path;
    for (;;) {
        Opened opened;
        const QString refusal = open(next, mode, opened);
        if (refusal.isEmpty()) {
            adopt(std::move(opened));
            return true;
        }
        // Ask until a file is named or the user leaves: cancelling a file dialog asks again.
        for (next.clear(); next.isEmpty();) {
            switch (m_chooser.afterRefusal(refusal)) {
            case CatalogueChooser::AfterRefusal::OpenAnother:
                next = m_chooser.existingCatalogue(QFileInfo(opened.g->DatabasePath).absolutePath());
                mode = CatalogueConnection::OpenMode::ExistingOnly;
                break;
            case CatalogueChooser::AfterRefusal::CreateNew:
                next = m_chooser.newCatalogue(QFileInfo(opened.g->DatabasePath).absolutePath());
                mode = CatalogueConnection::OpenMode::CreateNew;
                break;
            case CatalogueChooser::AfterRefusal::Quit:
                return false;
            }
        }
    }
}

void CatalogueSession::showWindows()
{
    m_windows = std::make_unique<MainAssembly>(*m_g, m_programFolder);
    Xprincipale &main = m_windows->principale();
    main.setRecentCatalogues(RecentCatalogues(m_settings).paths());
    connect(&main, &Xprincipale::openCatalogueRequested, this, &CatalogueSession::openAnother);
    connect(&main, &Xprincipale::newCatalogueRequested, this, &CatalogueSession::createNew);
    connect(&main, &Xprincipale::recentCatalogueRequested, this, [this](const QString &recent) {
        // The switch replaces the window whose menu asked: it waits until the menu's handler is done.
        QMetaObject::invokeMethod(
            this, [this, recent] { switchTo(recent, CatalogueConnection::OpenMode::ExistingOnly); },
            Qt::QueuedConnection);
    });
    connect(&main, &Xprincipale::unloading, this, &CatalogueSession::saveWindowPlace);
    const QByteArray place = m_settings.value(kWindowPlaceKey).toByteArray();
    if (place.isEmpty() || !main.restoreGeometry(place))
        main.showMaximized();
    else
        main.show();
    emit windowsShown(m_windows.get());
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

QString CatalogueSession::chooserFolder() const
{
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
    if (m_g && sameFile(path, this->path())) {
        // The open catalogue holds the lock: opening it again would call it open elsewhere.
        m_prompt.notice(QStringLiteral("Il catalogo \"%1\" è già aperto.").arg(QDir::toNativeSeparators(this->path())),
                        Titles::App, UserPrompt::Icon::Information);
        return false;
    }
    // Like Exit, never while a card editor is open (the menu is disabled then too).
    if (m_windows && !m_g->commands().buttonEnabled(MainCommands::Esci))
        return false;
    Opened opened;
    const QString refusal = open(path, mode, opened);
    if (!refusal.isEmpty()) {
        if (mode == CatalogueConnection::OpenMode::ExistingOnly && !QFileInfo::exists(path))
            RecentCatalogues(m_settings).remove(path);
        if (m_windows)
            m_windows->principale().setRecentCatalogues(RecentCatalogues(m_settings).paths());
        m_prompt.notice(refusal, Titles::App, UserPrompt::Icon::Critical);
        return false;
    }
    if (m_windows) {
        // The last window goes before the next one comes: the program must not end meanwhile.
        const bool quitOnClose = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
        const bool closed = m_windows->principale().close();
        QApplication::setQuitOnLastWindowClosed(quitOnClose);
        if (!closed)
            return false;
    }
    adopt(std::move(opened));
    showWindows();
    return true;
}
