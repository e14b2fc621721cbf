/*
 * Tests the non-book (BNbm) and grey-literature (BLettGrigia) card windows, and also all four card
 * kinds opened through openCardEditor. Data rows pair each control's object name with its
 * buddy-label caption, its length limit and the FrameTab that holds it. Other tests check the
 * fixed size, the header colour, the toolbar tooltips in CardAction order, the type drop-downs
 * against the model, and the open/close bookkeeping in the shared vars. A further test checks how
 * boxes stretch when the window grows. Each test makes its own CardFixture, so no catalogue state
 * passes between tests.
 */
#include "../CardFixture.h"

#include "CardWidgets.h"
#include "cards/widgets/CardEditorHost.h"
#include "cards/widgets/CardTextBoxes.h"
#include "cards/widgets/SchedaCardWindows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <limits>

// The non-book and grey-literature windows: their boxes, drop-downs and frames.
class TestSchedaCardWindows : public QObject {
    Q_OBJECT
private slots:
    void fieldsByControlName_data();
    void fieldsByControlName();
    void windowFrame_data();
    void windowFrame();
    void typeDropDownFollowsTheCard();
    void documentTypesInTheirOrder();
    void leafDoubleClickOpensTheEditor_data();
    void leafDoubleClickOpensTheEditor();
    void editorGrowsWithTheWindow_data();
    void editorGrowsWithTheWindow();
};

namespace {

// Expected limit for boxes with no character cap; it is compared with what limitOf reports.
constexpr int AnyLength = std::numeric_limits<int>::max();

// Only kind 3 gives BNbm; any other value, such as 4 in the rows below, gives BLettGrigia.
std::unique_ptr<CardEditorWindow> window(CardFixture &f, int kind)
{
    if (kind == 3)
        return std::make_unique<BNbm>(f.vars);
    return std::make_unique<BLettGrigia>(f.vars);
}

}  // namespace

void TestSchedaCardWindows::fieldsByControlName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tab");
    // One expected control: its object name, its caption, its character limit, and the n of the
    // FrameTabn page that holds it.
    struct Row {
        const char *control;
        const char *caption;
        int limit;
        int tab;
    };
    const Row nbm[] = {
        {"txtTitolo", "Titolo", AnyLength, 1},
        {"cmbTipoMateriale", "Tipologia materiale", AnyLength, 1},
        {"txtCompTitolo", "Sottotitolo", AnyLength, 1},
        {"txtResp", "Autore/Regista", AnyLength, 1},
        {"txtEdizione", "Edizione", AnyLength, 1},
        {"txtLuogoPub", "Luogo di pubblicazione", AnyLength, 1},
        {"txtAnnoPub", "Anno di pubblicazione", 50, 1},
        {"txtEditore", "Editore/Produttore", AnyLength, 1},
        {"txtDescrMateriale", "Descrizione", AnyLength, 1},
        {"txtSerie", "Serie", AnyLength, 1},
        {"txtCollocazione", "Collocazione", AnyLength, 1},
        {"txtNote", "Note", AnyLength, 1},
        {"txtSoggetto", "Soggetto/Genere", 250, 2},
        {"txtCdd", "CDD/CDU", 250, 2},
        {"txtAbstract", "Abstract", 1000, 2},
    };
    const Row grey[] = {
        {"txtTitoloPrin", "Titolo", 250, 1},
        {"txtTitoloPar", "Titolo originale", 250, 1},
        {"txtCompTitolo", "Sottotitolo", 250, 1},
        {"txtResp", "Autore", 250, 1},
        {"txtEdizione", "Edizione", 250, 1},
        {"cmbTipoDoc", "Tipo di documento", AnyLength, 1},
        {"txtEditore", "Editore", 250, 1},
        {"txtLuogoPub", "Luogo di pubblicazione", 250, 1},
        {"txtAnnoPub", "Anno di pubblicazione", 50, 1},
        {"txtLingua", "Lingua", 250, 1},
        {"txtCollocazione", "Collocazione", 250, 1},
        {"txtNote", "Note", 250, 1},
        {"txtSoggetto", "Soggetto", 250, 2},
        {"txtCdd", "CDD/CDU", 250, 2},
        {"txtAbstract", "Abstract", 1000, 2},
    };
    // Rows are named by class and control, for example "BNbm txtAnnoPub"; the kind column, 3 or 4,
    // picks the window through window().
    for (const Row &r : nbm)
        QTest::addRow("BNbm %s", r.control) << 3 << r.control << QString::fromUtf8(r.caption) << r.limit << r.tab;
    for (const Row &r : grey)
        QTest::addRow("BLettGrigia %s", r.control)
            << 4 << r.control << QString::fromUtf8(r.caption) << r.limit << r.tab;
}

void TestSchedaCardWindows::fieldsByControlName()
{
    QFETCH(int, kind);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(int, limit);
    QFETCH(int, tab);
    CardFixture f;
    auto w = window(f, kind);
    // The box is found by object name anywhere below the window, so moving it to another page
    // still finds it, and the tab check then catches the move.
    QWidget *box = child(w.get(), control);
    QVERIFY(box);
    QCOMPARE(limitOf(box), limit);
    // buddyOf gives the label whose buddy is this box; that label's text is the caption under
    // test.
    QLabel *label = buddyOf(w.get(), box);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    // The tab column, 1 or 2, becomes FrameTab1 or FrameTab2, the page that must contain the box.
    QVERIFY(child(w.get(), QStringLiteral("FrameTab%1").arg(tab))->isAncestorOf(box));
}

void TestSchedaCardWindows::windowFrame_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("BNbm") << 3 << "BNbm"
                          << "Scheda Non-book Materials" << QColor(0xFF, 0xFF, 0xC0);
    QTest::newRow("BLettGrigia") << 4 << "BLettGrigia"
                                 << "Scheda Letteratura Grigia" << QColor(0xC0, 0xFF, 0xFF);
}

void TestSchedaCardWindows::windowFrame()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, header);
    QFETCH(QColor, colour);
    CardFixture f;
    auto w = window(f, kind);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->size(), QSize(586, 482));  // 8790 x 7230 twips
    auto *band = child<QLabel>(w.get(), QStringLiteral("lblHeader"));
    QCOMPARE(band->text(), header);
    // The header band and the id box share one colour per kind, read from the Window and Base
    // roles respectively.
    QCOMPARE(band->palette().color(QPalette::Window), colour);
    QCOMPARE(child(w.get(), QStringLiteral("txtId"))->palette().color(QPalette::Base), colour);
    QCOMPARE(w->TabStrip1()->count(), 2);
    QCOMPARE(w->TabStrip1()->tabText(0), QStringLiteral("Descrizione"));
    QCOMPARE(w->TabStrip1()->tabText(1), QStringLiteral("Indicizzazione"));
    const QStringList tips{"Prima scheda", "Scheda precedente", "Inserisci nuova scheda", "Elimina scheda corrente",
                           "Esci",         "Annulla",           "Scheda succesiva",       "Ultima scheda"};
    // tips[a] pairs with CardAction(a); ToolbarPosition maps each action to its slot, so the list
    // order does not depend on the toolbar layout.
    for (int a = 0; a < CardActionCount; ++a)
        QCOMPARE(w->toolbarAction(ToolbarPosition(CardAction(a)))->toolTip(), tips.at(a));
    // The descriptor and thesaurus pickers, lists and buttons must all sit on the second page; a
    // failure names the control.
    for (const char *control : {"cmbDescr", "listDescr", "cmdAggDescr", "cmdRimDescr", "cmbThesaurus", "listThesaurus",
                                "cmdAggThesaurus", "cmdRimThesaurus"})
        QVERIFY2(
            child(w.get(), QStringLiteral("FrameTab2"))->isAncestorOf(child(w.get(), QString::fromLatin1(control))),
            control);
    QCOMPARE(child(w.get(), QStringLiteral("txtSoggetto"))->toolTip(),
             QStringLiteral("Es: 1.Antropologia culturale 2. Riti"));
}

// The drop-down shows the card's text, entry or not, and nothing on a new card.
void TestSchedaCardWindows::typeDropDownFollowsTheCard()
{
    CardFixture f;
    // Two cards: "DVD", which is not one of the drop-down entries, and "Multimediale", which is
    // entry 1.
    for (const char *type : {"DVD", "Multimediale"})
        f.catalogue.insert(QStringLiteral("INSERT INTO Nbm (IdClassificazione, Titolo, TitoloRIC, TitoloStampa, "
                                          "TipoMateriale) VALUES (?1, 'T', 'T', 'T', ?2)"),
                           {f.storia, QString::fromLatin1(type)});
    BNbm w(f.vars);
    QVERIFY(w.open());
    auto *combo = child<QComboBox>(&w, QStringLiteral("cmbTipoMateriale"));
    QCOMPARE(itemsOf(combo), QStringList({"Audioregistrazione", "Multimediale", "Videoregistrazione"}));
    // The first card's "DVD" shows as the combo's text while no entry is selected, so the index is
    // -1.
    QCOMPARE(combo->currentText(), QStringLiteral("DVD"));
    QCOMPARE(combo->currentIndex(), -1);
    w.toolbarAction(CardAction::Next)->trigger();
    // Next moves to "Multimediale" and selects its entry at index 1.
    QCOMPARE(combo->currentIndex(), 1);
    w.toolbarAction(CardAction::New)->trigger();
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), QString());

    // Choosing entry 2 writes its text into the model's TipoMateriale field.
    combo->setCurrentIndex(2);
    QCOMPARE(w.model().fieldText(QStringLiteral("TipoMateriale")), QStringLiteral("Videoregistrazione"));
    QTest::keyClicks(child(&w, QStringLiteral("txtTitolo")), QStringLiteral("Nuovo"));
    // Moving on saves the new card with no prompt shown, and leaves exactly one row with this
    // title and type.
    w.toolbarAction(CardAction::Next)->trigger();
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(f.count(QStringLiteral("Nbm WHERE Titolo='Nuovo' AND TipoMateriale='Videoregistrazione'")), 1);
    // Saving a value that is already an entry leaves the list at three items.
    QCOMPARE(combo->count(), 3);
}

void TestSchedaCardWindows::documentTypesInTheirOrder()
{
    CardFixture f;
    BLettGrigia w(f.vars);
    QVERIFY(w.open());
    auto *combo = child<QComboBox>(&w, QStringLiteral("cmbTipoDoc"));
    // The entries keep the window's own order, not alphabetical: T comes before K.
    QCOMPARE(itemsOf(combo), QStringList({"T. Traduzione", "K. Atti di congresso o altri tipi di riunioni",
                                          "N. Dati numerici", "U. Tesi o dissertazione accademica",
                                          "V. Descrizione di un programma per elaboratori elettronici",
                                          "W. Descrizione e definizione di uno standard",
                                          "Y. Rapporto di avanzamento (report progress)", "Z. Bibliografia"}));
    // An empty catalogue opens on a new card: no type is chosen for the user.
    QCOMPARE(combo->currentIndex(), -1);
    // With no rows, the model starts on an empty card.
    QVERIFY(w.model().IsCardEmpty());
    // Index 3 is the fourth entry; its full text, code letter included, is what lands in TipoDoc.
    combo->setCurrentIndex(3);
    QCOMPARE(w.model().fieldText(QStringLiteral("TipoDoc")), QStringLiteral("U. Tesi o dissertazione accademica"));
}

void TestSchedaCardWindows::leafDoubleClickOpensTheEditor_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("Non Book Material") << 3 << "BNbm";
    QTest::newRow("Lett. Grigia") << 4 << "BLettGrigia";
}

void TestSchedaCardWindows::leafDoubleClickOpensTheEditor()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    CardFixture f;
    // QPointer becomes null once the editor is deleted, which the final check waits for.
    QPointer<CardEditorWindow> editor = openCardEditor(f.vars, kind);
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), name);
    // While an editor is open, vars.OpenCardKind holds its kind and the tree commands are
    // disabled.
    QCOMPARE(f.vars.OpenCardKind, kind);
    QVERIFY(!f.vars.commands().treeEnabled());
    // Closing resets OpenCardKind to 0; the deletion may come only after the event loop runs, so
    // QTRY_VERIFY waits for the pointer to clear.
    QVERIFY(editor->requestClose());
    QCOMPARE(f.vars.OpenCardKind, 0);
    QTRY_VERIFY(!editor);
}

void TestSchedaCardWindows::editorGrowsWithTheWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("designed");
    QTest::addColumn<QStringList>("growing");  // boxes that widen, then the ones that also grow in height
    QTest::addColumn<QStringList>("taller");
    // The designed size and the stretching boxes for each kind; every name in taller also appears
    // in growing.
    QTest::newRow("BLibri") << 1 << QSize(584, 472) << QStringList{"txtTitolo", "txtEditore", "txtNote", "listDescr"}
                            << QStringList{"txtNote", "listDescr"};
    QTest::newRow("BRiviste") << 2 << QSize(584, 472) << QStringList{"txtTitolo", "txtConsistenza", "ListDescr"}
                              << QStringList{"txtConsistenza", "ListDescr"};
    QTest::newRow("BNbm") << 3 << QSize(586, 482) << QStringList{"txtTitolo", "listDescr"} << QStringList{"listDescr"};
    QTest::newRow("BLettGrigia") << 4 << QSize(586, 482) << QStringList{"txtTitoloPrin", "listDescr"}
                                 << QStringList{"listDescr"};
}

// A card editor is never smaller than drawn; in a larger window (a maximised
// main window) its boxes and lists take the room instead of leaving it grey.
void TestSchedaCardWindows::editorGrowsWithTheWindow()
{
    QFETCH(int, kind);
    QFETCH(QSize, designed);
    QFETCH(QStringList, growing);
    QFETCH(QStringList, taller);
    CardFixture f;
    // The test owns the editor through unique_ptr, so it is destroyed when the test ends.
    std::unique_ptr<CardEditorWindow> w(openCardEditor(f.vars, kind));
    QVERIFY(w);
    // ExpandFlag in the horizontal policy lets a parent layout hand the editor extra width.
    QVERIFY(w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
    QVERIFY(w->minimumWidth() >= designed.width() && w->minimumHeight() >= designed.height());
    // Starting at the minimum records each control's least size.
    w->resize(w->minimumSize());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QHash<QString, QSize> least;
    // Controls are collected once, so the same widgets are measured at both sizes.
    const QList<QWidget *> controls = w->findChildren<QWidget *>();
    // Every tab, so that each box has been laid out at the least size.
    for (int tab = 0; tab < w->TabStrip1()->count(); ++tab) {
        w->TabStrip1()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QWidget *c : controls)
            if (c->isVisible() && !c->objectName().isEmpty() && !c->objectName().startsWith("qt_"))
                least.insert(c->objectName(), c->size());
    }
    // Far beyond the design size, as in a maximised main window.
    w->resize(1400, 900);
    QMap<QString, QSize> grown;
    for (int tab = 0; tab < w->TabStrip1()->count(); ++tab) {
        w->TabStrip1()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QWidget *c : controls)
            if (c->isVisible() && least.contains(c->objectName()))
                grown.insert(c->objectName(), c->size());
    }
    // Growing boxes must widen by more than 400 pixels; going from 586 to 1400 wide, the window
    // gains 814.
    for (const QString &name : growing)
        QVERIFY2(grown.value(name).width() > least.value(name).width() + 400, qPrintable(name));
    for (const QString &name : taller)
        QVERIFY2(grown.value(name).height() > least.value(name).height(), qPrintable(name));
    // No control may shrink when the window grows.
    for (auto it = grown.constBegin(); it != grown.constEnd(); ++it)
        QVERIFY2(it->width() >= least[it.key()].width() && it->height() >= least[it.key()].height(),
                 qPrintable(it.key()));
    // Half the designed size, for example 293 x 241 for BNbm, is below the minimum, so the window
    // stays at its minimum size.
    w->resize(designed / 2);
    QCOMPARE(w->size(), w->minimumSize());
}

QTEST_MAIN(TestSchedaCardWindows)
#include "tst_schedacardwindows.moc"
