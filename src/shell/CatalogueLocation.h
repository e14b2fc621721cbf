#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// Where the program finds its own files and which catalogue it opens when the
// user names none.

// A file the program ships (help text, splash sound): beside the program, as
// in a build or a copied program folder, else where an installation puts it
// (share/lorvane beside the bin folder). The path beside the program when
// neither exists, so that a message names the place it was looked for first.
QString ProgramDataFile(const QString &programFolder, const QString &name);

// True for a program installed with its shared files under ../share/lorvane:
// its folder belongs to the system, not to one catalogue.
bool IsInstalledProgram(const QString &programFolder);

// lorvane.mdb beside the program when that folder is the program's own and
// can be written; otherwise lorvane.mdb in userDataFolder (the user's data
// folder for the program, which the caller creates before opening).
QString DefaultCataloguePath(const QString &programFolder, const QString &userDataFolder);

// The catalogues last opened, most recent first, kept in the user's settings:
// files by their absolute path, server catalogues by their connection string
// (never with a password in it).
class RecentCatalogues {
public:
    static constexpr int Kept = 5;

    explicit RecentCatalogues(QSettings &settings);
    QStringList paths() const;
    // Puts path first, once, dropping the oldest beyond Kept.
    void add(const QString &path);
    void remove(const QString &path);

private:
    void store(const QStringList &paths);
    QSettings &m_settings;
};
