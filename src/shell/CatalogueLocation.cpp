#include "shell/CatalogueLocation.h"

#include "shell/ServerConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kRecentKey = QStringLiteral("cataloghi/recenti");

QString installedDataFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("../share/lorvane"));
}

// A file as an absolute path; a server catalogue as its connection string, without password.
QString entryOf(const QString &catalogue)
{
    if (IsServerConnection(catalogue))
        return WithoutPassword(catalogue);
    return QDir::cleanPath(QFileInfo(catalogue).absoluteFilePath());
}

}  // namespace

QString ProgramDataFile(const QString &programFolder, const QString &name)
{
    const QString beside = QDir(programFolder).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(QDir(installedDataFolder(programFolder)).filePath(name));
    return QFileInfo::exists(installed) ? installed : beside;
}

bool IsInstalledProgram(const QString &programFolder)
{
    // The help text tells the two layouts apart: a build or a copied folder
    // has it beside the program, an installation under share/lorvane.
    const QString help = QStringLiteral("lorvane.hlp");
    return !QFileInfo::exists(QDir(programFolder).filePath(help))
           && QFileInfo::exists(QDir(installedDataFolder(programFolder)).filePath(help));
}

QString DefaultCataloguePath(const QString &programFolder, const QString &userDataFolder)
{
    // An administrator can write into the system's bin folder too: being
    // installed, not the permission, decides that the catalogue lives elsewhere.
    const bool programOwnFolder = !IsInstalledProgram(programFolder) && QFileInfo(programFolder).isWritable();
    return QDir(programOwnFolder ? programFolder : userDataFolder).filePath(QStringLiteral("lorvane.mdb"));
}

RecentCatalogues::RecentCatalogues(QSettings &settings) : m_settings(settings)
{
}

QStringList RecentCatalogues::paths() const
{
    return m_settings.value(kRecentKey).toStringList();
}

void RecentCatalogues::add(const QString &path)
{
    const QString full = entryOf(path);
    QStringList list = paths();
    list.removeAll(full);
    list.prepend(full);
    store(list.mid(0, Kept));
}

void RecentCatalogues::remove(const QString &path)
{
    QStringList list = paths();
    list.removeAll(entryOf(path));
    store(list);
}

void RecentCatalogues::store(const QStringList &paths)
{
    m_settings.setValue(kRecentKey, paths);
    m_settings.sync();
}
