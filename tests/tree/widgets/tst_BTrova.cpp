/*
 * Exercises the non-modal find-card dialog BTrova against a temporary catalogue, with a
 * ScriptedPrompt answering its messages in a queued order. Each test builds a Fixture whose
 * VarGlobal holds the shared state that the dialog and the main commands both read and write. The
 * tests check the controls, and check that each refusal from the find model leaves the dialog open
 * with its input. They also check that Esci and Escape destroy the dialog and turn the main
 * commands back on, and that its Trova button follows the editor state.
 */
#include "ScriptedPrompt.h"
#include "TempCatalogue.h"

#include "interaction/VarGlobal.h"
#include "tree/FindCardModel.h"
#include "tree/XtreeModel.h"
#include "tree/widgets/BTrova.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Declines every showCard request, so a search can never open an editor window during these tests.
struct NoEditors : CardEditorAccess {
    bool showCard(int, qint32) override { return false; }
};

// Members are built in declaration order, so the catalogue and prompt exist before VarGlobal takes
// them, and vars exists before the pane model; Load reads the tree before any dialog is created.
struct Fixture {
    TempCatalogue c;
    ScriptedPrompt prompt;
    VarGlobal vars{c.db, prompt};
    XtreeModel pane{vars};
    NoEditors editors;
    Fixture() { pane.Load(); }
};

}  // namespace

// The find-card dialog's controls and how it goes.
class TestBTrova : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void messagesKeepTheDialog();
    void esciAndEscapeUnload_data();
    void esciAndEscapeUnload();
    void trovaIsOffUnderAnEditor();
};

void TestBTrova::controls()
{
    Fixture f;
    BTrova dialog(f.vars, f.pane, f.editors);
    QCOMPARE(dialog.objectName(), QStringLiteral("BTrova"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Trova scheda"));
    QVERIFY(!dialog.isModal());
    QStringList texts;
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("Trova la scheda specificando il numero di record.")));
    QCOMPARE(dialog.cmbTipoScheda()->objectName(), QStringLiteral("cmbTipoScheda"));
    // The type combo offers four kinds and starts on Libri.
    QCOMPARE(dialog.cmbTipoScheda()->count(), 4);
    QCOMPARE(dialog.cmbTipoScheda()->currentText(), QStringLiteral("Libri"));
    QCOMPARE(dialog.txtId()->objectName(), QStringLiteral("txtId"));
    QCOMPARE(dialog.txtId()->text(), QString());
    QCOMPARE(dialog.btnTrova()->text(), QStringLiteral("Trova"));
    QCOMPARE(dialog.btnEsci()->text(), QStringLiteral("Esci"));
    // Trova is the default button and is enabled while no editor state is set.
    QVERIFY(dialog.btnTrova()->isDefault());
    QVERIFY(dialog.btnTrova()->isEnabled());
}

void TestBTrova::messagesKeepTheDialog()
{
    Fixture f;
    // Created on the heap because closing it deletes it; the QPointer turns null once that
    // happens, which the last line waits for.
    auto *dialog = new BTrova(f.vars, f.pane, f.editors);
    QPointer<BTrova> alive = dialog;
    dialog->show();
    // Each expected notice is queued before the click that raises it, and the prompt checks them
    // in order: empty number, non-numeric text, a kind not in the list, then a well-formed search
    // with no matching card.
    f.prompt.expectNotice(FindCardModel::MissingNumber, Titles::App, UserPrompt::Icon::None);
    dialog->btnTrova()->click();
    QTest::keyClicks(dialog->txtId(), QStringLiteral("12 OR 1=1"));
    f.prompt.expectNotice(FindCardModel::InvalidNumber, Titles::App, UserPrompt::Icon::None);
    dialog->btnTrova()->click();
    dialog->txtId()->setText(QStringLiteral("5"));
    // A valid number with combo text that matches none of its items gives MissingType.
    dialog->cmbTipoScheda()->setEditText(QStringLiteral("Dischi"));
    f.prompt.expectNotice(FindCardModel::MissingType, Titles::App, UserPrompt::Icon::None);
    dialog->btnTrova()->click();
    // Picking a listed kind lets the search run, and no card number 5 of that kind exists in the
    // fixture catalogue, so the result is NotFound.
    dialog->cmbTipoScheda()->setCurrentIndex(3);
    f.prompt.expectNotice(FindCardModel::NotFound, Titles::App, UserPrompt::Icon::None);
    dialog->btnTrova()->click();
    QVERIFY(f.prompt.scriptDone());
    // None of the four refusals closes the dialog or clears the number field.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->txtId()->text(), QStringLiteral("5"));
    dialog->close();
    // Polls the event loop until the dialog has been deleted.
    QTRY_VERIFY(!alive);
}

void TestBTrova::esciAndEscapeUnload_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esci") << false;
    QTest::newRow("Escape") << true;
}

void TestBTrova::esciAndEscapeUnload()
{
    QFETCH(bool, escape);
    Fixture f;
    QPointer<BTrova> dialog = new BTrova(f.vars, f.pane, f.editors);
    dialog->show();
    // Showing the dialog marks it open in the shared state and turns off the main TrovaScheda
    // command.
    QVERIFY(f.vars.FindDialogOpen);
    QVERIFY(!f.vars.commands().buttonEnabled(MainCommands::TrovaScheda));
    if (escape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->btnEsci()->click();
    // Both ways of leaving delete the dialog, clear FindDialogOpen and turn TrovaScheda and
    // RicercaCatalogo back on.
    QTRY_VERIFY(!dialog);
    QVERIFY(!f.vars.FindDialogOpen);
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::TrovaScheda));
    QVERIFY(f.vars.commands().buttonEnabled(MainCommands::RicercaCatalogo));
}

void TestBTrova::trovaIsOffUnderAnEditor()
{
    Fixture f;
    // The dialog is never shown here, so its button reacts to the shared state alone.
    BTrova dialog(f.vars, f.pane, f.editors);
    // What an editor's opening and closing steps do to the shared state.
    f.vars.EnableMainCommands(false);
    f.vars.OpenCardKind = 1;
    QVERIFY(!dialog.btnTrova()->isEnabled());
    f.vars.EnableMainCommands(true);
    f.vars.OpenCardKind = 0;
    QVERIFY(dialog.btnTrova()->isEnabled());
    // The dialog's own button comes back, but the main TrovaScheda command stays off after
    // EnableMainCommands(true) while this dialog exists.
    QVERIFY(!f.vars.commands().buttonEnabled(MainCommands::TrovaScheda));
}

QTEST_MAIN(TestBTrova)
#include "tst_BTrova.moc"
