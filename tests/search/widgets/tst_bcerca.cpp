/*
 * Tests the search window: its labels and boxes, how Return and clicks on its buttons open a
 * kind's query dialog or load the whole catalogue, how the dialog's OK, cancel and title-bar close
 * leave its settings, and how the dialog lays itself out. Window wraps a SearchFixture and a
 * Bcerca whose presenter factory returns a forwarder to the fixture's recording presenter, so
 * tests read f.presenter.shown to see what each search produced. Query dialogs that run modally
 * are driven through whenDialogShows, which queues the work to run once the dialog's own event
 * loop has started. Some tests instead build a QueryDialog directly on the model's dialog for a
 * kind and drive it without showing the search window.
 */
#include "../SearchFixture.h"
#include "TextWithoutKeys.h"
#include "search/widgets/Bcerca.h"
#include "search/widgets/QueryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The search window over the small catalogue; results recorded by one presenter.
struct Window {
    // Declared before w, so w is destroyed before the fixture it was built from.
    SearchFixture f;
    std::unique_ptr<Bcerca> w;

    Window()
    {
        // A plain pointer is captured by value, because the factory outlives this constructor and
        // is called again for every search.
        auto *recorder = &f.presenter;
        w = std::make_unique<Bcerca>(f.g, "Mediateca",
                                     [recorder](VarGlobal &, QWidget *) -> std::unique_ptr<ResultsPresenter> {
                                         // Each result gets its own window: here one that forwards to the recorder.
                                         struct Forward : ResultsPresenter {
                                             ResultsPresenter *to;
                                             explicit Forward(ResultsPresenter *r) : to(r) {}
                                             // Only showResults is forwarded. Every presenter that
                                             // the factory makes hands its result to the same
                                             // recorder, so shown lists all the searches in order.
                                             void showResults(SearchResult &r) override { to->showResults(r); }
                                         };
                                         return std::make_unique<Forward>(recorder);
                                     });
        w->show();
        // The tests send keys and clicks to the window, so they wait until it is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    template <typename T>
    T *child(const QString &name) const
    {
        // findChild searches all descendants by object name and gives null when none matches.
        return w->findChild<T *>(name);
    }
};

// Screenshots for the record when LORVANE_SCREENSHOTS names a folder.
void shoot(QWidget *widget, const QString &name)
{
    // When the variable is unset or empty, no file is written.
    const QString folder = qEnvironmentVariable("LORVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name + ".png"));
}

// Runs act once the modal dialog is up, then closes it by its title-bar box if still open.
void whenDialogShows(std::function<void(QueryDialog *)> act)
{
    // The caller's click blocks in the modal dialog's loop, so a zero-time timer fires inside that
    // loop, where activeModalWidget is the dialog. The title-bar close afterwards lets the
    // caller's click return.
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<QueryDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        act(d);
        if (d->isVisible())
            d->close();
    });
}

}  // namespace

class TestBcerca : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void enterOnCercaOpensTheDialog();
    void enterOnStampaLoadsTheCatalogue();
    void dialogOkSearchesAndHides();
    void dialogClosedByTitleBarComesBackFresh();
    void recordNumberGreysTheDialog();
    void printTypeBoxRefillsOrders();
    void closingUnloads();
    void textWithoutKeystrokesIsSearched_data();
    void textWithoutKeystrokesIsSearched();
    void dialogGrowsWithItsWindow_data();
    void dialogGrowsWithItsWindow();
    void screenshotsOfEachDialog();
};

void TestBcerca::controls()
{
    Window win;
    QCOMPARE(win.w->objectName(), QStringLiteral("Bcerca"));
    QCOMPARE(win.w->windowTitle(), QStringLiteral("Cerca"));
    QCOMPARE(win.child<QPushButton>("btnCerca")->text(), QStringLiteral("Cerca"));
    QCOMPARE(win.child<QPushButton>("btnCerca")->toolTip(), QStringLiteral("Avvia la ricerca"));
    QCOMPARE(win.child<QPushButton>("BtnStampa")->toolTip(), QStringLiteral("Stampa il catalogo"));
    QCOMPARE(win.child<QPushButton>("CloseBtn")->text(), QStringLiteral("Chiudi"));
    QCOMPARE(win.child<QLabel>("lblClass")->text(), QStringLiteral("Mediateca"));
    QCOMPARE(win.child<QLabel>("lblClassStampa")->text(), QStringLiteral("Mediateca"));
    // Four card kinds to search in; the 12 print orders belong to Libri, the default print kind.
    QCOMPARE(win.child<QComboBox>("cmbQueryScheda")->count(), 4);
    QCOMPARE(win.child<QComboBox>("cmbQuerySchedaStampa")->currentText(), QStringLiteral("Libri"));
    QCOMPARE(win.child<QComboBox>("cmbOrdinaStampa")->count(), 12);
    QCOMPARE(win.child<QComboBox>("cmbOrdinaStampa")->currentText(), QStringLiteral("Titolo"));
    QStringList frames;
    for (auto *g : win.w->findChildren<QGroupBox *>())
        frames << g->title();
    QCOMPARE(frames, (QStringList{" Cerca in ... ", " Stampa tutto il catalogo di ..."}));

    // A leaf clicked in the tree fixes both boxes.
    win.w->model().setScope("Mediateca\\Storia\\Lett. Grigia", false, "Lett. Grigia");
    QCOMPARE(win.child<QLabel>("lblClass")->text(), QStringLiteral("Mediateca\\Storia\\Lett. Grigia"));
    QVERIFY(!win.child<QComboBox>("cmbQueryScheda")->isEnabled());
    QCOMPARE(win.child<QComboBox>("cmbQueryScheda")->currentText(), QStringLiteral("Lett. Grigia"));
    QCOMPARE(win.child<QComboBox>("cmbOrdinaStampa")->itemText(4), QStringLiteral("Tipo di documento"));
}

void TestBcerca::enterOnCercaOpensTheDialog()
{
    Window win;
    // Typing a kind's name into the editable box is enough: Return on the focused Cerca opens that
    // kind's dialog, whose object name is QRiviste.
    win.child<QComboBox>("cmbQueryScheda")->setEditText("Riviste");
    QString opened;
    whenDialogShows([&opened](QueryDialog *d) { opened = d->objectName(); });
    auto *cerca = win.child<QPushButton>("btnCerca");
    cerca->setFocus();
    QTest::keyClick(cerca, Qt::Key_Return);
    QCOMPARE(opened, QStringLiteral("QRiviste"));
    QVERIFY(win.f.presenter.shown.isEmpty());  // nothing ran without the dialog's OK

    // A partial name matches no kind, so a notice is expected. The keypad Enter acts like Return.
    win.child<QComboBox>("cmbQueryScheda")->setEditText("Rivist");
    win.f.prompt.expectNotice("Specificare una scheda!", Titles::App, UserPrompt::Icon::None);
    QTest::keyClick(cerca, Qt::Key_Enter);
    QVERIFY(win.f.prompt.scriptDone());
}

void TestBcerca::enterOnStampaLoadsTheCatalogue()
{
    Window win;
    win.child<QComboBox>("cmbOrdinaStampa")->setCurrentText("Collocazione");
    auto *stampa = win.child<QPushButton>("BtnStampa");
    stampa->setFocus();
    QTest::keyClick(stampa, Qt::Key_Return);
    QCOMPARE(win.f.presenter.shown.size(), 1);
    // With Collocazione chosen, the books come in shelf-mark order 1, 3, 4, 2. The mouse click
    // below loads the catalogue again, giving a second result.
    QCOMPARE(win.f.presenter.shown.first().ids, (QVector<qint32>{1, 3, 4, 2}));
    QCOMPARE(win.f.presenter.shown.first().catalogueInfo, QStringLiteral("Mediateca ORDINA PER Collocazione"));
    QTest::mouseClick(stampa, Qt::LeftButton);
    QCOMPARE(win.f.presenter.shown.size(), 2);
}

void TestBcerca::dialogOkSearchesAndHides()
{
    Window win;
    bool hidden = false;
    whenDialogShows([&](QueryDialog *d) {
        // Row 0 searches the title and row 11 the descriptor. The connective set on row 0 joins it
        // to the next ticked row, which gives the OR in the description below.
        d->chkParametro(0)->click();
        QTest::keyClicks(d->txtParametro(0), "storia");
        d->cmbParametro(0)->setEditText("OR");
        d->chkParametro(11)->click();
        QTest::keyClicks(d->txtParametro(11), "arte");
        d->btnOk()->click();
        hidden = !d->isVisible();
    });
    win.child<QPushButton>("btnCerca")->click();
    QVERIFY(hidden);
    QCOMPARE(win.f.presenter.shown.size(), 1);
    QCOMPARE(win.f.presenter.shown.first().ids, (QVector<qint32>{1, 3, 2}));  // by title
    QCOMPARE(win.f.g.search.QueryDescription,
             QStringLiteral("Titolo=\"storia\" OR Descrittore=\"arte\" ORDER BY Titolo"));

    // Shown again with its settings.
    QString text;
    // After OK the dialog is only hidden, so it is shown again with the same row ticked and the
    // same text.
    whenDialogShows([&](QueryDialog *d) { text = d->txtParametro(0)->text(); });
    win.child<QPushButton>("btnCerca")->click();
    QCOMPARE(text, QStringLiteral("storia"));
}

void TestBcerca::dialogClosedByTitleBarComesBackFresh()
{
    Window win;
    // The first callback fills the row but leaves the dialog open, so whenDialogShows closes it by
    // its title bar.
    whenDialogShows([](QueryDialog *d) {
        d->chkParametro(0)->click();
        QTest::keyClicks(d->txtParametro(0), "storia");
    });
    win.child<QPushButton>("btnCerca")->click();
    // Starts with values that a fresh dialog never has, so the checks fail if the second callback
    // never ran.
    bool ticked = true;
    QString text = "x";
    whenDialogShows([&](QueryDialog *d) {
        ticked = d->chkParametro(0)->isChecked();
        text = d->txtParametro(0)->text();
    });
    win.child<QPushButton>("btnCerca")->click();
    QVERIFY(!ticked);
    QVERIFY(text.isEmpty());
}

void TestBcerca::recordNumberGreysTheDialog()
{
    // Kinds 1 and 4 each have one more combo box outside the rows: cmbResp for kind 1 and
    // cmbTipoDoc for kind 4. Ticking the record-number row greys every row above it and that box,
    // and cancelling unticks it and turns them all back on.
    for (int kind : {1, 4}) {
        SearchFixture f;
        f.open();
        QueryDialog d(*f.model.dialog(kind));
        const int record = QueryMember(kind).recordNumberRow();
        QComboBox *extra = kind == 1 ? d.cmbResp() : d.cmbTipoDoc();
        QVERIFY(extra);
        d.chkParametro(record)->click();
        for (int i = 0; i < record; ++i) {
            QVERIFY(!d.chkParametro(i)->isEnabled());
            QVERIFY(!d.chkNotParametro(i)->isEnabled());
            QVERIFY(!d.txtParametro(i)->isEnabled());
            // Some rows have no connective box, so cmbParametro can be null.
            if (d.cmbParametro(i))
                QVERIFY(!d.cmbParametro(i)->isEnabled());
        }
        QVERIFY(!extra->isEnabled());
        QVERIFY(d.txtParametro(record)->isEnabled());
        d.BtnAnnulla()->click();
        QVERIFY(!d.chkParametro(record)->isChecked());
        QVERIFY(d.chkParametro(0)->isEnabled());
        QVERIFY(extra->isEnabled());
    }
}

void TestBcerca::printTypeBoxRefillsOrders()
{
    Window win;
    auto *box = win.child<QComboBox>("cmbQuerySchedaStampa");
    box->setCurrentText("Riviste");
    // Riviste offers 8 orders and Libri 12, so the count shows that the order box was refilled.
    QCOMPARE(win.child<QComboBox>("cmbOrdinaStampa")->count(), 8);
    QCOMPARE(win.f.g.search.PrintCardName, QStringLiteral("Riviste"));
    win.f.prompt.expectNotice("Scheda non valida!", Titles::App, UserPrompt::Icon::None);
    // A key typed into the box's line edit leaves its text naming no kind: a notice is shown and
    // the order box is emptied.
    QTest::keyClick(box->lineEdit(), Qt::Key_E);
    QVERIFY(win.f.prompt.scriptDone());
    QCOMPARE(win.child<QComboBox>("cmbOrdinaStampa")->count(), 0);
}

void TestBcerca::closingUnloads()
{
    Window win;
    QVERIFY(win.f.g.SearchWindowOpen);
    win.child<QPushButton>("CloseBtn")->click();
    // Closing clears the open flag, turns the main window's search command back on, and drops the
    // kind's query dialog.
    QVERIFY(!win.f.g.SearchWindowOpen);
    QVERIFY(win.f.g.commands().buttonEnabled(MainCommands::RicercaCatalogo));
    QCOMPARE(win.w->model().dialog(1), nullptr);
}

void TestBcerca::textWithoutKeystrokesIsSearched_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<TextWithoutKeys>("way");
    for (int kind = 1; kind <= 4; ++kind) {
        // The row names come from each kind's dialog window name, so every kind is tested both
        // ways.
        const QByteArray dialog = QueryMember(kind).window.toLatin1();
        QTest::addRow("%s, accessible text", dialog.constData()) << kind << TextWithoutKeys::Accessible;
        QTest::addRow("%s, set by a program", dialog.constData()) << kind << TextWithoutKeys::SetText;
    }
}

// Dictation and screen-reader tools fill a box without keystrokes: the box's
// text is what OK checks and searches.
void TestBcerca::textWithoutKeystrokesIsSearched()
{
    QFETCH(int, kind);
    QFETCH(TextWithoutKeys, way);
    Window win;
    // The search box is set to the same kind as the dialog, so that OK searches that kind's cards.
    win.child<QComboBox>("cmbQueryScheda")->setEditText(CardKinds().at(kind - 1).displayName);
    QueryDialog d(*win.w->model().dialog(kind));
    d.chkParametro(0)->click();
    QVERIFY(putTextWithoutKeys(d.txtParametro(0), QStringLiteral("storia"), way));
    QCOMPARE(d.txtParametro(0)->text(), QStringLiteral("storia"));
    // Only the small catalogue's books hold "storia"; the other kinds find nothing, after the search ran.
    if (kind != 1)
        win.f.prompt.expectNotice(QStringLiteral("Nessun elemento trovato!"), Titles::App, UserPrompt::Icon::None);
    d.btnOk()->click();
    QVERIFY(win.f.prompt.scriptDone());
    QVERIFY2(win.f.g.search.QueryDescription.contains(QStringLiteral("\"storia\"")),
             qPrintable(win.f.g.search.QueryDescription));
    if (kind == 1) {
        QCOMPARE(win.f.presenter.shown.size(), 1);
        QCOMPARE(win.f.presenter.shown.first().ids, (QVector<qint32>{1, 3, 2}));
    }
}

void TestBcerca::dialogGrowsWithItsWindow_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 1; kind <= 4; ++kind)
        QTest::newRow(QueryMember(kind).window.toLatin1().constData()) << kind;
}

// A query dialog laid out at its least size gives a wider window's room to its text boxes.
void TestBcerca::dialogGrowsWithItsWindow()
{
    QFETCH(int, kind);
    SearchFixture f;
    f.open();
    QueryDialog d(*f.model.dialog(kind));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The least size is the baseline. The first text box must already be at least 320 px wide
    // there, and it must take at least 300 of the 400 extra pixels when the dialog grows.
    const QSize least = d.minimumSizeHint();
    d.resize(least);
    QCoreApplication::processEvents();
    const int before = d.txtParametro(0)->width();
    QVERIFY(before >= 320);
    d.resize(least + QSize(400, 200));
    QCoreApplication::processEvents();
    QVERIFY(d.txtParametro(0)->width() >= before + 300);
    QVERIFY(d.btnOk()->isVisible());
    // The OK button must stay inside the dialog's rectangle once it has grown.
    QVERIFY(d.rect().contains(d.btnOk()->geometry()));
    // A resize below the least size is held at that least size, in both width and height.
    d.resize(least - QSize(100, 100));
    QVERIFY(d.width() >= least.width() && d.height() >= least.height());
}

void TestBcerca::screenshotsOfEachDialog()
{
    Window win;
    win.w->model().setScope("Mediateca\\Storia\\Moderna", true, QString());
    shoot(win.w.get(), "Bcerca");
    for (int kind = 1; kind <= 4; ++kind) {
        QueryDialog d(*win.w->model().dialog(kind));
        // Each dialog gets row 0 ticked and text typed in, so its screenshot shows a filled row.
        // Its title must be the kind's caption.
        d.chkParametro(0)->click();
        QTest::keyClicks(d.txtParametro(0), "storia");
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QueryMember(kind).caption);
        QVERIFY(d.txtParametro(0)->isVisible());
        shoot(&d, QueryMember(kind).window);
    }
}

QTEST_MAIN(TestBcerca)
#include "tst_bcerca.moc"
