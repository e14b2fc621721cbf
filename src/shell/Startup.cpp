#include "shell/Startup.h"

#include "interaction/VarGlobal.h"
#include "shell/CatalogueLocation.h"
#include "shell/ServerConnection.h"
#include "shell/ServerRefusal.h"
#include "store/CatalogueConnection.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

QString OpenCatalogue(VarGlobal &g, const QString &programFolder)
{
    return OpenCatalogueAt(g, DatabasePath(programFolder), CatalogueConnection::OpenMode::CreateIfMissing);
}

QString OpenCatalogueAt(VarGlobal &g, const QString &path, CatalogueConnection::OpenMode mode)
{
    g.DatabasePath = path;
    try {
        g.connection().open(g.DatabasePath, mode);
    } catch (const CatalogueOpenError &e) {
        return e.message();
    } catch (const StoreError &e) {
        // The engine's own words, for a failure the store has no Italian text for.
        return QStringLiteral("Impossibile aprire il catalogo \"%1\": %2")
            .arg(QDir::toNativeSeparators(g.DatabasePath), e.message());
    }
    g.OpenCardKind = 0;
    // Shelf marks may name files relative to the catalogue's folder; a refused
    // catalogue leaves the open one's folder current.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    return QString();
}

QString OpenServerAsking(CatalogueConnection &connection, const QString &connectionString,
                         const PasswordQuestion &askPassword, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    const QString place = ServerConnectionLabel(connectionString);
    QString password;
    for (;;) {
        try {
            connection.openServer(connectionString, password);
            password.fill(QLatin1Char('\0'));
            return QString();
        } catch (const CatalogueOpenError &e) {
            // Used for this one opening: its characters do not stay behind in memory.
            password.fill(QLatin1Char('\0'));
            const ServerRefusal refusal = ExplainServerRefusal(place, e);
            const bool ask = refusal.kind == ServerRefusal::Kind::PasswordNeeded
                             || refusal.kind == ServerRefusal::Kind::WrongPassword;
            if (!ask || !askPassword)
                return refusal.text;
            password = askPassword(refusal.kind == ServerRefusal::Kind::WrongPassword ? refusal.text : QString());
            if (password.isEmpty()) {
                if (cancelled)
                    *cancelled = true;
                return refusal.text;
            }
        } catch (const StoreError &e) {
            password.fill(QLatin1Char('\0'));
            return QStringLiteral("Impossibile aprire il catalogo condiviso: %1").arg(e.message());
        }
    }
}

QString OpenSharedCatalogue(VarGlobal &g, const QString &connectionString, const PasswordQuestion &askPassword,
                            bool *cancelled)
{
    const QString refusal = OpenServerAsking(g.connection(), connectionString, askPassword, cancelled);
    if (!refusal.isEmpty())
        return refusal;
    g.DatabasePath = g.connection().path();
    g.OpenCardKind = 0;
    // Known only now: the login may be a reading room's.
    g.commands().setReadOnly(!g.connection().canWrite());
    return QString();
}

QString HelpFilePath(const QString &programFolder)
{
    return ProgramDataFile(programFolder, QStringLiteral("lorvane.hlp"));
}

QString SplashSoundPath(const QString &programFolder)
{
    return ProgramDataFile(programFolder, QStringLiteral("Setup0.wav"));
}

bool LoadQtItalian(QTranslator &translator)
{
    return translator.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
