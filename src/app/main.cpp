#include "app/LorvaneApplication.h"
#include "app/MainAssembly.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "shell/Startup.h"
#include "shell/widgets/MessageBoxPrompt.h"
#include "shell/widgets/Xbanner.h"
#include "shell/widgets/Xprincipale.h"
#include "store/CatalogueConnection.h"

#include <QIcon>
#include <QLocale>
#include <QTranslator>
#include <memory>

int main(int argc, char *argv[])
{
    LorvaneApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/Libri.png")));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator qtItalian;
    if (LoadQtItalian(qtItalian))
        QApplication::installTranslator(&qtItalian);

    const QString programFolder = QCoreApplication::applicationDirPath();
    CatalogueConnection connection;
    MessageBoxPrompt prompt;
    VarGlobal g(connection, prompt);
    app.setPrompt(&prompt);

    const QString refusal = OpenCatalogue(g, programFolder);
    if (!refusal.isEmpty()) {
        prompt.notice(refusal, Titles::App, UserPrompt::Icon::Critical);
        return 1;
    }

    std::unique_ptr<MainAssembly> windows;
    auto *splash = new Xbanner(SplashSoundPath(programFolder));
    QObject::connect(splash, &Xbanner::mainWindowDue, [&] {
        windows = std::make_unique<MainAssembly>(g, programFolder);
        windows->principale().showMaximized();
    });
    splash->show();
    return QApplication::exec();
}
