#include "shell/Startup.h"

#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/StoreError.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QString OpenCatalogue(VarGlobal &g, const QString &programFolder)
{
    g.DatabasePath = DatabasePath(programFolder);
    // Shelf marks may name files relative to the program folder.
    QDir::setCurrent(programFolder);
    try {
        g.connection().open(g.DatabasePath);
    } catch (const CatalogueOpenError &e) {
        return e.message();
    } catch (const StoreError &e) {
        // The engine's own words, for a failure the store has no Italian text for.
        return QStringLiteral("Impossibile aprire il catalogo \"%1\": %2")
            .arg(QDir::toNativeSeparators(g.DatabasePath), e.message());
    }
    g.OpenCardKind = 0;
    return QString();
}

QString HelpFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("lorvane.hlp"));
}

QString SplashSoundPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Setup0.wav"));
}

bool LoadQtItalian(QTranslator &translator)
{
    return translator.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
