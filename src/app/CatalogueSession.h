#pragma once

#include "store/CatalogueConnection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class CatalogueChooser;
class MainAssembly;
class QSettings;
class UserPrompt;
class VarGlobal;

// One open catalogue and the windows over it. Opening another catalogue
// (the menu "Catalogo", or a refused one at start) replaces both at once:
// the new file is opened and checked first, so a refused choice leaves the
// open catalogue and its windows as they were.
class CatalogueSession : public QObject {
    Q_OBJECT
public:
    CatalogueSession(UserPrompt &prompt, CatalogueChooser &chooser, QSettings &settings, QString programFolder);
    ~CatalogueSession() override;

    // At start: opens path; when it is refused, tells why and lets the user
    // name another catalogue, until one opens (true) or the user quits (false).
    bool start(const QString &path, CatalogueConnection::OpenMode mode);
    // The main window over the open catalogue, placed where the user left it last
    // (maximised the first time).
    void showWindows();

    // The menu "Catalogo".
    void openAnother();
    void createNew();
    // Opens the catalogue at path in place of the open one; false when it was
    // refused (the user is told why) or the open windows cannot be left.
    bool switchTo(const QString &path, CatalogueConnection::OpenMode mode);
    // "Backup del catalogo": a checked copy in the folder backup/ beside the catalogue.
    void backupNow();
    // "Ripristina da backup…": the backup the user chooses replaces the open
    // catalogue, which is first kept as a backup of its own.
    bool restore();
    // What "now" is for backups (tests set their own day).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    VarGlobal *vars() const { return m_g.get(); }
    MainAssembly *windows() const { return m_windows.get(); }
    QString path() const;

signals:
    // New windows stand over another catalogue (tests and the chooser's parent follow them).
    void windowsShown(MainAssembly *windows);

private:
    struct Opened {
        std::unique_ptr<CatalogueConnection> connection;
        std::unique_ptr<VarGlobal> g;
    };
    // The catalogue open, or the reason it was refused (empty on success).
    QString open(const QString &path, CatalogueConnection::OpenMode mode, Opened &out);
    void adopt(Opened opened);
    QString chooserFolder() const;
    void saveWindowPlace();
    bool closeWindows();
    bool windowsMayGo() const;
    void chooseAndSwitch(bool createNew);

    UserPrompt &m_prompt;
    CatalogueChooser &m_chooser;
    QSettings &m_settings;
    QString m_programFolder;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    // Declared in this order so that the windows go first, then the state, then the file.
    std::unique_ptr<CatalogueConnection> m_connection;
    std::unique_ptr<VarGlobal> m_g;
    std::unique_ptr<MainAssembly> m_windows;
};
