#pragma once

#include "store/CatalogueConnection.h"
#include "store/CatalogueTransfer.h"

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
// the new catalogue (a file, or one held by a server) is opened and checked
// first, so a refused choice leaves the open catalogue and its windows as they were.
class CatalogueSession : public QObject {
    Q_OBJECT
public:
    CatalogueSession(UserPrompt &prompt, CatalogueChooser &chooser, QSettings &settings, QString programFolder);
    ~CatalogueSession() override;

    // At start: opens path; when it is refused, tells why and lets the user
    // name another catalogue, until one opens (true) or the user quits (false).
    bool start(const QString &path, CatalogueConnection::OpenMode mode);
    // The same for a catalogue held by a server (the command line's --server):
    // the password is asked when the server wants one; when refused, the user
    // names another catalogue as above.
    bool startShared(const QString &connectionString);
    // The main window over the open catalogue, placed where the user left it last
    // (maximised the first time).
    void showWindows();

    // The menu "Catalogo".
    void openAnother();
    void createNew();
    // Opens the catalogue at path in place of the open one; false when it was
    // refused (the user is told why) or the open windows cannot be left.
    bool switchTo(const QString &path, CatalogueConnection::OpenMode mode);
    // "Apri catalogo condiviso…": the server, port, database and user asked
    // (the last ones offered again), then the catalogue opened as switchToShared does.
    void openShared();
    // Opens the server catalogue in place of the open one, asking the password
    // when the server wants one; false when it was refused (the user is told
    // the store's reason), the password was not given, or the windows cannot be left.
    bool switchToShared(const QString &connectionString);
    // "Backup del catalogo": a checked copy in the folder backup/ beside the
    // catalogue (not of a shared one, which its server's tools back up).
    void backupNow();
    // "Ripristina da backup…": the backup the user chooses replaces the open
    // catalogue, which is first kept as a backup of its own.
    bool restore();
    // "Copia il catalogo su un server…": the open file catalogue copied, ids
    // kept, into an empty server database the user names as for "Apri
    // catalogo condiviso…". "Copia il catalogo in un file…": the open
    // catalogue, file or server, copied into a new file the user names. Both
    // show their progress with "Annulla", leave the open catalogue open and
    // as it was, and end with the rows of each table or the reason of the
    // failure (the destination then holds no row). True when the copy was made.
    bool copyToServer();
    bool copyToFile();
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
    // The same for a server catalogue; cancelled tells that the user did not
    // give the password the server asked for.
    QString openServer(const QString &connectionString, Opened &out, bool &cancelled);
    // The chooser's password question for the server catalogue connectionString.
    std::function<QString(const QString &)> passwordQuestion(const QString &connectionString);
    // After a refusal at start (refusal says why): the user names a file (the
    // dialogs start in folder) or a shared catalogue, until one opens or the user quits.
    bool startElsewhere(QString refusal, QString folder);
    void adopt(Opened opened);
    QString chooserFolder() const;
    void saveWindowPlace();
    bool closeWindows();
    bool windowsMayGo() const;
    void chooseAndSwitch(bool createNew);
    // Runs copy with the progress dialog and tells the user how it ended.
    bool runCopy(const QString &where, const std::function<TransferReport(const TransferProgress &)> &copy);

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
