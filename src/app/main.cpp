#include "shell/Startup.h"
#include "shell/UserPrompt.h"
#include "shell/VarGlobal.h"
#include "shell/widgets/MessageBoxPrompt.h"
#include "shell/widgets/Xbanner.h"
#include "shell/widgets/Xprincipale.h"
#include "store/CatalogueConnection.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTranslator>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/Libri.png")));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator qtItalian;
    if (LoadQtItalian(qtItalian))
        QApplication::installTranslator(&qtItalian);

    const QString programFolder = QCoreApplication::applicationDirPath();
    CatalogueConnection connection;
    MessageBoxPrompt prompt;
    VarGlobal g(connection, prompt);

    const QString refusal = OpenCatalogue(g, programFolder);
    if (!refusal.isEmpty()) {
        prompt.notice(refusal, Titles::App, UserPrompt::Icon::Critical);
        return 1;
    }

    std::unique_ptr<Xprincipale> principale;
    auto *splash = new Xbanner(SplashSoundPath(programFolder));
    QObject::connect(splash, &Xbanner::mainWindowDue, [&] {
        principale = std::make_unique<Xprincipale>(g, programFolder);

        // ---- Wired by the lead as the subsystems arrive ----
        // Tree pane: principale->setTreePane(<Xtree bound to its model>) before the window shows.
        // Toolbar: newClassificationRequested / deleteClassificationRequested -> classification
        //   maintenance; findCardRequested -> BTrova (and unloading -> its close);
        //   searchRequested -> Bcerca through principale->showCardWindow().
        // Card editors: principale->showCardWindow(editor); principale->setCloseGuard(<editor may close>).
        // ----

        principale->showMaximized();
    });
    splash->show();
    return QApplication::exec();
}
