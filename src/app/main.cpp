#include "app/CatalogueSession.h"
#include "app/LorvaneApplication.h"
#include "app/MainAssembly.h"
#include "shell/CatalogueLocation.h"
#include "shell/Startup.h"
#include "shell/widgets/FileDialogCatalogueChooser.h"
#include "shell/widgets/MessageBoxPrompt.h"
#include "shell/widgets/Xbanner.h"
#include "shell/widgets/Xprincipale.h"

#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <cstdio>
#include <cstring>

namespace {

// Answered before any window system is reached: a package check runs it without a display.
bool printVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("lorvane %s\n", LORVANE_VERSION);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (printVersion(argc, argv))
        return 0;
    // Settings (window places, last catalogues, server lists) go to the user's settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Lorvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Lorvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LORVANE_VERSION));
    LorvaneApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("lorvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/Libri.png")));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator qtItalian;
    if (LoadQtItalian(qtItalian))
        QApplication::installTranslator(&qtItalian);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lorvane: il catalogo della biblioteca."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("catalogo"), QStringLiteral("Il catalogo da aprire (un file .mdb)."),
                                 QStringLiteral("[catalogo]"));
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("Apre il catalogo condiviso tenuto da un server PostgreSQL, dati i parametri di connessione "
                       "(\"host=... port=... dbname=... user=...\" oppure postgresql://...). La password, se il server "
                       "la chiede, viene chiesta all'avvio."),
        QStringLiteral("connessione"));
    parser.addOption(server);
    parser.process(app);
    if (parser.isSet(server) && !parser.positionalArguments().isEmpty()) {
        std::fputs("lorvane: indicare un catalogo oppure --server, non entrambi.\n", stderr);
        return 2;
    }

    const QString programFolder = QCoreApplication::applicationDirPath();
    QString path;
    auto mode = CatalogueConnection::OpenMode::ExistingOnly;
    if (!parser.positionalArguments().isEmpty()) {
        // Named on the command line: relative to where the user started the program.
        path = QDir::current().absoluteFilePath(parser.positionalArguments().constFirst());
    } else {
        const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        path = DefaultCataloguePath(programFolder, dataFolder);
        mode = CatalogueConnection::OpenMode::CreateIfMissing;
        QDir().mkpath(QFileInfo(path).absolutePath());
    }

    MessageBoxPrompt prompt;
    app.setPrompt(&prompt);
    FileDialogCatalogueChooser chooser;
    QSettings settings;
    CatalogueSession session(prompt, chooser, settings, programFolder);
    QObject::connect(&session, &CatalogueSession::windowsShown,
                     [&chooser](MainAssembly *windows) { chooser.setParentWindow(&windows->principale()); });
    const bool started = parser.isSet(server) ? session.startShared(parser.value(server)) : session.start(path, mode);
    if (!started)
        return 1;

    auto *splash = new Xbanner(SplashSoundPath(programFolder));
    QObject::connect(splash, &Xbanner::mainWindowDue, &session, &CatalogueSession::showWindows);
    splash->show();
    return QApplication::exec();
}
