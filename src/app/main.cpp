#include "cards/widgets/CardEditorHost.h"
#include "cards/widgets/CardEditorWindow.h"
#include "shell/Startup.h"
#include "shell/UserPrompt.h"
#include "shell/VarGlobal.h"
#include "shell/widgets/MessageBoxPrompt.h"
#include "shell/widgets/Xbanner.h"
#include "shell/widgets/Xprincipale.h"
#include "store/CatalogueConnection.h"
#include "tree/XtreeModel.h"
#include "tree/widgets/Xtree.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPointer>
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

        auto *treeModel = new XtreeModel(g, principale.get());
        auto *tree = new Xtree(*treeModel);
        principale->setTreePane(tree);
        QObject::connect(principale.get(), &Xprincipale::newClassificationRequested, tree, &Xtree::newClassification);
        QObject::connect(principale.get(), &Xprincipale::deleteClassificationRequested, tree,
                         &Xtree::deleteClassification);

        // One card editor at a time, beside the tree; while it is open the main
        // window may close only when the card can be left.
        auto editor = std::make_shared<QPointer<CardEditorWindow>>();
        QObject::connect(tree, &Xtree::cardEditorRequested, principale.get(), [&, editor](int kind) {
            if (*editor)
                return;
            if (CardEditorWindow *w = openCardEditor(g, kind)) {
                *editor = w;
                principale->showCardWindow(w);
            }
        });
        principale->setCloseGuard([editor] { return !*editor || (*editor)->requestClose(); });
        // Still to come: findCardRequested -> BTrova (and unloading -> its close),
        // searchRequested -> Bcerca through showCardWindow().

        principale->showMaximized();
    });
    splash->show();
    return QApplication::exec();
}
