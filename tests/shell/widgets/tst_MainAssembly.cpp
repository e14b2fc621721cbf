#include "ScriptedPrompt.h"
#include "TempCatalogue.h"
#include "cards/CardEditorModel.h"
#include "cards/widgets/CardEditorWindow.h"
#include "shell/VarGlobal.h"
#include "shell/widgets/MainAssembly.h"
#include "shell/widgets/Xprincipale.h"
#include "tree/ClassificationTreeModel.h"
#include "tree/XtreeModel.h"

#include <QtTest>

namespace {

const QString kSaveQuestion = QStringLiteral("Sono state apportate modifiche alla scheda\r\nSalvare le modifiche?");

// The windows over a catalogue holding classification 12 with one book.
struct Windows {
    TempCatalogue catalogue;
    ScriptedPrompt prompt;
    VarGlobal g{catalogue.db, prompt};
    qint64 book = 0;
    std::unique_ptr<MainAssembly> windows;

    Windows()
    {
        catalogue.db.execute(QStringLiteral(
            "INSERT INTO Classificazione (IdClassificazione, Descrizione, IdGenitore) VALUES (12, 'Storia', 0)"));
        book = catalogue.insert(
            QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo, TitoloRIC, TitoloStampa, Editore) "
                           "VALUES (12, 'Primo', 'Primo', 'Primo', 'Laterza')"));
        windows = std::make_unique<MainAssembly>(g, catalogue.dir.path());
        windows->principale().resize(1200, 800);
        windows->principale().show();
    }
    void doubleClick(const QString &key)
    {
        XtreeModel &pane = windows->treeModel();
        pane.selectNode(pane.tree().indexOfKey(key));
        pane.DoubleClick();
    }
};

}  // namespace

class TestMainAssembly : public QObject {
    Q_OBJECT
private slots:
    void leafOpensOneEditorAndLocksTheCommands();
    void closingTheMainWindowRunsTheEditorsExit();
    void mainWindowStaysWhenTheCardCannotBeLeft();
};

void TestMainAssembly::leafOpensOneEditorAndLocksTheCommands()
{
    Windows w;
    w.doubleClick(QStringLiteral("ILIBRI12"));
    CardEditorWindow *editor = w.windows->cardEditor();
    QVERIFY(editor);
    QCOMPARE(w.g.OpenCardKind, 1);
    QCOMPARE(w.g.CurrentClassificationId, QStringLiteral("12"));
    QVERIFY(!w.g.commands().treeEnabled());
    QVERIFY(!w.g.commands().buttonEnabled(MainCommands::Esci));
    QCOMPARE(editor->model().fieldText(QStringLiteral("Titolo")), QStringLiteral("Primo"));
    // The tree is off, but a request that still arrives opens nothing more.
    w.windows->openCardEditor(1);
    QCOMPARE(w.windows->cardEditor(), editor);
    // Leaves of kinds whose editors do not exist yet open nothing and fail nothing.
    QVERIFY(editor->model().Exit());
    QTRY_VERIFY(!w.windows->cardEditor());
    QVERIFY(w.g.commands().treeEnabled());
    w.doubleClick(QStringLiteral("IRIVISTE12"));
    QVERIFY(!w.windows->cardEditor());
    QVERIFY(w.prompt.shown().empty());
}

void TestMainAssembly::closingTheMainWindowRunsTheEditorsExit()
{
    Windows w;
    w.doubleClick(QStringLiteral("ILIBRI12"));
    QVERIFY(w.windows->cardEditor());
    w.windows->cardEditor()->model().setFieldText(QStringLiteral("Editore"), QStringLiteral("Einaudi"));
    w.prompt.expectQuestion(kSaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    QVERIFY(w.windows->principale().close());
    QVERIFY(w.prompt.scriptDone());
    // Saved and committed, then the connection closed with the window.
    QVERIFY(!w.catalogue.db.isOpen());
    CatalogueConnection again;
    again.open(w.catalogue.path());
    QCOMPARE(again.queryValue(QStringLiteral("SELECT Editore FROM Libri WHERE IdLibro=?1"), {w.book}).toString(),
             QStringLiteral("Einaudi"));
}

void TestMainAssembly::mainWindowStaysWhenTheCardCannotBeLeft()
{
    Windows w;
    w.doubleClick(QStringLiteral("ILIBRI12"));
    CardEditorModel &editor = w.windows->cardEditor()->model();
    editor.New();
    editor.setFieldText(QStringLiteral("Abstract"), QStringLiteral("Solo un abstract"));
    w.prompt.expectNotice(QStringLiteral("Attenzione. I seguenti campi sono obbligatori: \rTitolo"), Titles::Info,
                          UserPrompt::Icon::Exclamation);
    QVERIFY(!w.windows->principale().close());
    QVERIFY(w.prompt.scriptDone());
    QVERIFY(w.windows->principale().isVisible());
    QVERIFY(w.windows->cardEditor());
    QVERIFY(w.catalogue.db.isOpen());
    QCOMPARE(editor.fieldText(QStringLiteral("Abstract")), QStringLiteral("Solo un abstract"));
}

QTEST_MAIN(TestMainAssembly)
#include "tst_MainAssembly.moc"
