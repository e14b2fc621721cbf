/*
 * Checks the book card window BLibri built on a fixture's vars: the name, caption, typing limit
 * and tab of each field control, the frame and toolbar, and how typing, toolbar actions, term
 * buttons and a shelf-mark double-click reach the model behind window.model() and window.book()
 * and from there the Libri table. Each test constructs the window, calls open() before anything
 * that needs a card, and scripts each expected prompt on f.prompt before the action that raises
 * it. The last two tests go through openBookEditor instead and check that opening and closing set
 * OpenCardKind and the tree commands, and that a close is refused while the card lacks its title.
 */
#include "../CardFixture.h"

#include "CardWidgets.h"
#include "TextWithoutKeys.h"
#include "cards/Indexing.h"
#include "cards/widgets/BLibri.h"
#include "cards/widgets/CardEditorHost.h"
#include "cards/widgets/CardTextBoxes.h"
#include "cards/widgets/SubRecordListView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QUrl>

// Receives what the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in arrival order; the shelf-mark test expects none before a mark
    // is typed and exactly one after.
    QList<QUrl> urls;
public slots:
    // Registered with QDesktopServices::setUrlHandler for the file scheme under this slot's name,
    // so a file URL opened through QDesktopServices lands here instead of on the desktop.
    void open(const QUrl &url) { urls << url; }
};

class TestBLibri : public QObject {
    Q_OBJECT
private slots:
    void fieldsByControlName_data();
    void fieldsByControlName();
    void windowFrame();
    void toolbarPositions();
    void tabSwitch();
    void typingReachesTheModelAndButtonsCallIt();
    void textWithoutKeystrokesIsStored_data();
    void textWithoutKeystrokesIsStored();
    void typingStopsAtTheLimit();
    void longerStoredTextIsShownWhole();
    void termPickerButtons();
    void shelfMarkDoubleClickOpensTheText();
    void entryPointAndCloseGuard();
    void closingTheWindowRunsTheExitSteps();
};

void TestBLibri::fieldsByControlName_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tab");
    // Each row is control name, caption and tab number as text; the typing limit is not listed but
    // derived in the loop.
    const char *rows[][3] = {
        {"txtAutorePers", "Autore persona", "1"},
        {"txtAutoreEnte", "Autore ente", "1"},
        {"txtTitoloUniforme", "Titolo uniforme", "1"},
        {"txtCoautore", "Coautore", "1"},
        {"txtCuratore", "Curatore", "1"},
        {"txtCommentatore", "Commentatore", "1"},
        {"txtTraduttore", "Traduttore", "1"},
        {"txtAutoreEnte2", "Autore ente", "1"},
        {"txtTitoloUniforme2", "Titolo uniforme", "1"},
        {"txtTitolo", "Titolo", "2"},
        {"txtComplementoTitolo", "Sottotitolo", "2"},
        {"txtTitoloParallelo", "Titolo originale", "2"},
        {"txtResp", "Autore", "2"},
        {"txtEdizione", "Edizione", "2"},
        {"txtLuogoPub", "Luogo di Pubblicazione", "2"},
        {"txtAnnoPub", "Anno di Pubblicazione", "2"},
        {"txtEditore", "Editore", "2"},
        {"txtDescrizione", "Descrizione Fisica", "2"},
        {"txtSerie", "Serie/Collezione", "2"},
        {"txtAnnoEdizione", "Anno Edizione Originale", "2"},
        {"txtIsbn", "ISBN", "2"},
        {"txtNote", "Note", "2"},
        {"txtCollocazione", "Collocazione", "2"},
        {"txtSoggetto", "Soggetto", "3"},
        {"txtCdd", "CDD/CDU", "3"},
        {"txtAbstract", "Abstract", "3"},
    };
    for (const auto &r : rows) {
        const QString control = QString::fromLatin1(r[0]);
        // Every control takes 250 characters except txtAnnoPub with 50 and txtAbstract with 1000;
        // txtNote, for one, gets 250.
        const int limit = control == "txtAnnoPub" ? 50 : control == "txtAbstract" ? 1000 : 250;
        QTest::newRow(r[0]) << control << QString::fromUtf8(r[1]) << limit << QString::fromLatin1(r[2]).toInt();
    }
}

void TestBLibri::fieldsByControlName()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(int, limit);
    QFETCH(int, tab);
    CardFixture f;
    BLibri window(f.vars);
    // Each lookup goes by object name; limitOf reads the combo's line edit, a line edit or the
    // maxLength property, and the caption comes from the label whose buddy the box is, so a
    // caption shared by two controls, as for txtAutoreEnte and txtAutoreEnte2, is still matched to
    // the right one.
    QWidget *box = child(&window, control);
    QVERIFY(box);
    QCOMPARE(limitOf(box), limit);
    QLabel *label = buddyOf(&window, box);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    // The tab is checked by ancestry: the box must sit somewhere inside the frame FrameTab1 to
    // FrameTab3 named by the row.
    QVERIFY(child(&window, QStringLiteral("FrameTab%1").arg(tab))->isAncestorOf(box));
}

void TestBLibri::windowFrame()
{
    CardFixture f;
    BLibri window(f.vars);
    QCOMPARE(window.objectName(), QStringLiteral("BLibri"));
    QCOMPARE(window.size(), QSize(584, 472));
    auto *header = child<QLabel>(&window, QStringLiteral("lblHeader"));
    QCOMPARE(header->text(), QStringLiteral("Scheda Libri"));
    QCOMPARE(header->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
    QVERIFY(header->font().bold());
    QCOMPARE(header->font().pointSizeF(), 14.25);
    QTabWidget *tabs = window.TabStrip1();
    QCOMPARE(tabs->objectName(), QStringLiteral("TabStrip1"));
    QCOMPARE(tabs->count(), 4);
    const QStringList captions{"Intestazione", "Descrizione", "Indicizzazione", "Capitoli"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tabs->tabText(i), captions.at(i));
    auto *id = child<QLineEdit>(&window, QStringLiteral("txtId"));
    QVERIFY(id->isReadOnly());
    QCOMPARE(buddyOf(&window, id)->text(), QStringLiteral("Numero di record"));
    // The chapter list belongs to the fourth tab, Capitoli.
    QVERIFY(child(&window, QStringLiteral("FrameTab4"))->isAncestorOf(window.listcapitoli()));
    QCOMPARE(window.listcapitoli()->objectName(), QStringLiteral("listcapitoli"));
    QCOMPARE(child(&window, QStringLiteral("txtSoggetto"))->toolTip(),
             QStringLiteral("Es: 1.Antropologia culturale 2. Riti"));
    // Both term pickers, their lists and their add and remove buttons must all lie inside the
    // Indicizzazione tab's frame.
    for (const char *name : {"cmbDescr", "listDescr", "cmdaggdscmagg", "cmdrimdscmagg", "cmbThesaurus", "listThesaurus",
                             "cmdAggThesaurus", "cmdRimThesaurus"})
        QVERIFY2(child(&window, QStringLiteral("FrameTab3"))->isAncestorOf(child(&window, QString::fromLatin1(name))),
                 name);
    QCOMPARE(child<QPushButton>(&window, QStringLiteral("cmdaggdscmagg"))->text(), QStringLiteral("Aggiungi"));
    QCOMPARE(child<QPushButton>(&window, QStringLiteral("cmdRimThesaurus"))->text(), QStringLiteral("Rimuovi"));
}

void TestBLibri::toolbarPositions()
{
    CardFixture f;
    BLibri window(f.vars);
    QToolBar *bar = window.Toolbar1();
    QCOMPARE(bar->objectName(), QStringLiteral("Toolbar1"));
    // Fifteen actions alternate: odd positions 1 to 15 are the eight buttons and even ones are
    // separators; position / 2 maps 1 to tip 0 and 15 to tip 7, "Ultimo Libro".
    QCOMPARE(bar->actions().size(), 15);
    const QStringList tips{"Primo Libro", "Libro Precedente", "Inserisci Nuovo Libro", "Elimina Libro Corrente",
                           "Esci",        "Annulla",          "Libro Succesivo",       "Ultimo Libro"};
    for (int position = 1; position <= 15; ++position) {
        QAction *action = window.toolbarAction(position);
        if (position % 2 == 0) {
            QVERIFY(action->isSeparator());
            continue;
        }
        QVERIFY(!action->isSeparator());
        const QString tip = tips.at(position / 2);
        QCOMPARE(action->toolTip(), tip);
        QVERIFY(!action->icon().pixmap(QSize(24, 24)).isNull());
        // Each button's accessible name must equal its tooltip, read from the widget the bar made
        // for the action.
        QCOMPARE(bar->widgetForAction(action)->accessibleName(), tip);
    }
}

void TestBLibri::tabSwitch()
{
    CardFixture f;
    BLibri window(f.vars);
    QVERIFY(window.open());
    window.show();
    // The window is shown and exposed first because isVisible is false for every widget of a
    // hidden window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.model().CurrentTab(), 1);
    QVERIFY(child(&window, QStringLiteral("FrameTab1"))->isVisible());
    window.TabStrip1()->tabBar()->setCurrentIndex(2);
    // CurrentTab counts from 1 while the tab bar counts from 0: bar index 2 gives tab 3, and
    // setCurrentTab(2) below gives bar index 1.
    QCOMPARE(window.model().CurrentTab(), 3);
    QVERIFY(child(&window, QStringLiteral("FrameTab3"))->isVisible());
    for (int other : {1, 2, 4})
        QVERIFY(!child(&window, QStringLiteral("FrameTab%1").arg(other))->isVisible());
    window.model().setCurrentTab(2);
    QCOMPARE(window.TabStrip1()->currentIndex(), 1);
    QVERIFY(child(&window, QStringLiteral("FrameTab2"))->isVisible());
}

void TestBLibri::typingReachesTheModelAndButtonsCallIt()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    BLibri window(f.vars);
    QVERIFY(window.open());
    auto *title = child<QLineEdit>(&window, QStringLiteral("txtTitolo"));
    auto *id = child<QLineEdit>(&window, QStringLiteral("txtId"));
    QCOMPARE(title->text(), QStringLiteral("Primo"));
    QCOMPARE(id->text(), QString::number(a));

    title->selectAll();
    // selectAll first, so the typed text replaces "Primo"; the model's field follows keystroke by
    // keystroke without any save.
    QTest::keyClicks(title, QStringLiteral("Il *primo"));
    QCOMPARE(window.book().fieldText(QStringLiteral("Titolo")), QStringLiteral("Il *primo"));
    auto *note = child<CardTextArea>(&window, QStringLiteral("txtNote"));
    QTest::keyClicks(note, QStringLiteral("uno"));
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, QStringLiteral("due"));
    // The Return key in the text area reaches the field as CR LF.
    QCOMPARE(window.book().fieldText(QStringLiteral("Note")), QStringLiteral("uno\r\ndue"));
    QVERIFY(window.model().CardChanged());

    // The changed card makes Next ask SaveQuestion; the scripted yes writes a's note to Libri
    // before b is shown with its empty note.
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    window.toolbarAction(CardAction::Next)->trigger();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(id->text(), QString::number(b));
    QCOMPARE(title->text(), QStringLiteral("Secondo"));
    QCOMPARE(note->toPlainText(), QString());
    QCOMPARE(f.text(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("uno\r\ndue"));

    window.toolbarAction(CardAction::New)->trigger();
    QCOMPARE(title->text(), QString());
    QCOMPARE(id->text(), QString());
    // A new card has no id and nothing to delete, so Delete is disabled until Cancel returns to b,
    // the card shown before New.
    QVERIFY(!window.toolbarAction(CardAction::Delete)->isEnabled());
    window.toolbarAction(CardAction::Cancel)->trigger();
    QCOMPARE(id->text(), QString::number(b));
    QVERIFY(window.toolbarAction(CardAction::Delete)->isEnabled());
    QVERIFY(window.model().ShowCardWithId(a));
    // Reloading a shows the title typed at the start, so the save at Next wrote the title as well
    // as the note.
    QCOMPARE(title->text(), QStringLiteral("Il *primo"));
}

void TestBLibri::textWithoutKeystrokesIsStored_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    QTest::addColumn<TextWithoutKeys>("way");
    // Two ways for each of two line controls and the Note text area, six rows in all.
    for (const auto &[control, column] :
         {std::pair{"txtTitolo", "Titolo"}, std::pair{"txtEditore", "Editore"}, std::pair{"txtNote", "Note"}}) {
        QTest::addRow("%s, accessible text", control) << control << column << TextWithoutKeys::Accessible;
        QTest::addRow("%s, set by a program", control) << control << column << TextWithoutKeys::SetText;
    }
}

// Text that dictation or a screen-reader tool puts in a box is the card's, and is saved.
void TestBLibri::textWithoutKeystrokesIsStored()
{
    QFETCH(QString, control);
    QFETCH(QString, column);
    QFETCH(TextWithoutKeys, way);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    BLibri window(f.vars);
    QVERIFY(window.open());
    // The text arrives without key events; the model field and the changed flag must still follow,
    // and the save at Next must write it to row a.
    QVERIFY(putTextWithoutKeys(window.fieldBox(control), QStringLiteral("New York University Press"), way));
    QCOMPARE(window.book().fieldText(column), QStringLiteral("New York University Press"));
    QVERIFY(window.model().CardChanged());
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    window.toolbarAction(CardAction::Next)->trigger();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.text(QStringLiteral("SELECT %1 FROM Libri WHERE IdLibro=%2").arg(column).arg(a)),
             QStringLiteral("New York University Press"));
}

void TestBLibri::typingStopsAtTheLimit()
{
    CardFixture f;
    BLibri window(f.vars);
    QVERIFY(window.open());
    auto *year = child<QLineEdit>(&window, QStringLiteral("txtAnnoPub"));
    // Sixty nines are typed and only fifty reach the field; the rest are refused at the box.
    QTest::keyClicks(year, QString(60, QLatin1Char('9')));
    QCOMPARE(window.book().fieldText(QStringLiteral("AnnoPub")), QString(50, QLatin1Char('9')));

    auto *abstract = child<CardTextArea>(&window, QStringLiteral("txtAbstract"));
    // 998 letters plus the two characters of the line break fill the 1000, so "bcd" is refused.
    QTest::keyClicks(abstract, QString(998, QLatin1Char('a')));
    QTest::keyClick(abstract, Qt::Key_Return);  // a line break counts as CR LF: the limit is reached
    QTest::keyClicks(abstract, QStringLiteral("bcd"));
    QCOMPARE(window.book().fieldText(QStringLiteral("Abstract")), QString(998, QLatin1Char('a')) + "\r\n");
    // Text inserted by the program is held to the same 1000 characters: the field stays full, not
    // longer.
    abstract->insertPlainText(QStringLiteral("incollato"));
    QCOMPARE(window.book().fieldText(QStringLiteral("Abstract")).size(), 1000);
}

void TestBLibri::longerStoredTextIsShownWhole()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const QString longYear(80, QLatin1Char('1'));
    const QString longAbstract(1200, QLatin1Char('x'));
    // The over-long values are written straight to the table, past the 50 and 1000 the boxes allow
    // when typing.
    f.catalogue.db.execute(QStringLiteral("UPDATE Libri SET AnnoPub=?1, Abstract=?2 WHERE IdLibro=?3"),
                           {longYear, longAbstract, a});
    BLibri window(f.vars);
    QVERIFY(window.open());
    QCOMPARE(child<QLineEdit>(&window, QStringLiteral("txtAnnoPub"))->text(), longYear);
    QCOMPARE(child<CardTextArea>(&window, QStringLiteral("txtAbstract"))->cardText(), longAbstract);
    // The texts are shown whole, and showing them does not mark the card changed, so the limits
    // bind typing only.
    QVERIFY(!window.model().CardChanged());
}

void TestBLibri::termPickerButtons()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    // a starts linked to Guerra; Arte and Medioevo are in the vocabularies only.
    f.link("Libri_Descrittori", "IdLibro", a, "IDDescrittore", f.term("Descrittori", "Guerra"));
    f.term("Descrittori", "Arte");
    f.term("Thesaurus", "Medioevo");
    BLibri window(f.vars);
    QVERIFY(window.open());
    auto *picker = child<QComboBox>(&window, QStringLiteral("cmbDescr"));
    auto *list = child<QListView>(&window, QStringLiteral("listDescr"));
    // The picker lists the whole vocabulary, both Guerra and Arte, while the list holds the card's
    // one link.
    QCOMPARE(picker->count(), 2);
    QCOMPARE(picker->currentText(), QStringLiteral("Arte"));
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(child<QComboBox>(&window, QStringLiteral("cmbThesaurus"))->currentText(), QStringLiteral("Medioevo"));

    picker->setCurrentIndex(0);
    // Index 0 holds Arte, as the result shows: Add appends it after the already linked Guerra.
    child<QPushButton>(&window, QStringLiteral("cmdaggdscmagg"))->click();
    QCOMPARE(window.book().descriptors().terms(), QStringList({"Guerra", "Arte"}));
    QCOMPARE(list->model()->rowCount(), 2);

    // A text not in the vocabulary makes Add ask; the yes adds it to the vocabulary, so the picker
    // grows to 3, and to the card's terms, as the later terms() shows.
    picker->setEditText(QStringLiteral("Nuovo termine"));
    f.prompt.expectQuestion(QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?"), Titles::Info,
                            UserPrompt::Icon::Question, true);
    child<QPushButton>(&window, QStringLiteral("cmdaggdscmagg"))->click();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(picker->count(), 3);
    QCOMPARE(picker->currentText(), QStringLiteral("Nuovo termine"));

    f.prompt.expectNotice(QStringLiteral("E' necessario selezionare il descrittore che si vuole eliminare."),
                          Titles::Info, UserPrompt::Icon::Exclamation);
    // With no list row selected, Remove only shows the notice.
    child<QPushButton>(&window, QStringLiteral("cmdrimdscmagg"))->click();
    QVERIFY(f.prompt.scriptDone());
    list->setCurrentIndex(list->model()->index(0, 0));
    child<QPushButton>(&window, QStringLiteral("cmdrimdscmagg"))->click();
    QCOMPARE(window.book().descriptors().terms(), QStringList({"Arte", "Nuovo termine"}));
    // The removed term is kept in removed() while the list shows the two that remain.
    QCOMPARE(window.book().descriptors().removed(), QStringList({"Guerra"}));
    QCOMPARE(list->model()->rowCount(), 2);
}

void TestBLibri::shelfMarkDoubleClickOpensTheText()
{
    CardFixture f;
    BLibri window(f.vars);
    QVERIFY(window.open());
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    auto *shelf = child<QLineEdit>(&window, QStringLiteral("txtCollocazione"));
    // An empty shelf mark opens nothing.
    QTest::mouseDClick(shelf, Qt::LeftButton);
    QVERIFY(catcher.urls.isEmpty());

    // Spaces, a semicolon and a tilde stay inside the path: the one URL sent is the local-file URL
    // of the exact typed text, and it turns back into that same text.
    const QString mark = QStringLiteral("/archivio/Sala 2/scaffale; rm -rf ~");
    QTest::keyClicks(shelf, mark);
    QTest::mouseDClick(shelf, Qt::LeftButton);
    // Unset right after the last double-click, before the checks, so the catcher is registered
    // only while the window is driven.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.front(), QUrl::fromLocalFile(mark));
    QCOMPARE(catcher.urls.front().toLocalFile(), mark);
}

void TestBLibri::entryPointAndCloseGuard()
{
    CardFixture f;
    // The third argument lands in Resp, as the later SELECT Resp shows.
    f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    QPointer<BLibri> editor = openBookEditor(f.vars);
    QVERIFY(editor);
    // The entry point records kind 1 as open and disables the tree commands while the window
    // lives.
    QCOMPARE(f.vars.OpenCardKind, 1);
    QVERIFY(!f.vars.commands().treeEnabled());
    QSignalSpy closed(editor.data(), &CardEditorWindow::editorClosed);

    auto *title = child<QLineEdit>(editor, QStringLiteral("txtTitolo"));
    title->selectAll();
    QTest::keyClick(title, Qt::Key_Delete);
    f.prompt.expectNotice(TitleMissing, Titles::Info, UserPrompt::Icon::Exclamation);
    // A card emptied of its title cannot be left: requestClose shows TitleMissing, returns false,
    // and the window stays with no editorClosed signal.
    QVERIFY(!editor->requestClose());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor);
    QCOMPARE(closed.count(), 0);

    QTest::keyClicks(title, QStringLiteral("Primo"));
    // With the title back, closing succeeds, emits editorClosed once, clears OpenCardKind and
    // re-enables the tree.
    QVERIFY(editor->requestClose());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(f.vars.OpenCardKind, 0);
    QVERIFY(f.vars.commands().treeEnabled());
    // The window is deleted later, not at once, so QTRY_VERIFY waits for the QPointer to turn
    // null.
    QTRY_VERIFY(!editor);

    // Renaming the table makes opening fail: the notice joins a fixed text and the database error
    // with \r, no window is returned, and OpenCardKind stays 0.
    f.catalogue.db.execute(QStringLiteral("ALTER TABLE Libri RENAME TO Altro"));
    f.prompt.expectNotice(QStringLiteral("Impossibile aprire le schede del catalogo.\rno such table: Libri"),
                          Titles::App, UserPrompt::Icon::Critical);
    QVERIFY(!openBookEditor(f.vars));
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.vars.OpenCardKind, 0);
}

void TestBLibri::closingTheWindowRunsTheExitSteps()
{
    CardFixture f;
    f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    QPointer<BLibri> editor = openBookEditor(f.vars);
    editor->show();
    auto *resp = child<QLineEdit>(editor, QStringLiteral("txtResp"));
    QTest::keyClicks(resp, QStringLiteral(" e altri"));

    // The question is asked; No drops the edit and the window goes.
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, false);
    // Closing the window asks the save question; the scripted no drops " e altri", so Resp still
    // reads Rossi after the window is gone.
    QVERIFY(editor->close());
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.vars.OpenCardKind, 0);
    QTRY_VERIFY(!editor);
    QCOMPARE(f.text(QStringLiteral("SELECT Resp FROM Libri")), QStringLiteral("Rossi"));

    // A new card without its title keeps the window open.
    editor = openBookEditor(f.vars);
    editor->show();
    editor->toolbarAction(CardAction::New)->trigger();
    QTest::keyClicks(child<QLineEdit>(editor, QStringLiteral("txtResp")), QStringLiteral("Bianchi"));
    f.prompt.expectNotice(TitleMissing, Titles::Info, UserPrompt::Icon::Exclamation);
    // A new card with only Resp filled cannot be saved, so the close is refused and both the
    // window and OpenCardKind stay.
    QVERIFY(!editor->close());
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->isVisible());
    QCOMPARE(f.vars.OpenCardKind, 1);
    QTest::keyClicks(child<QLineEdit>(editor, QStringLiteral("txtTitolo")), QStringLiteral("Nuovo"));
    // Once a title is typed, Exit saves the new card and closes; the count checks that both typed
    // fields reached the same row.
    editor->toolbarAction(CardAction::Exit)->trigger();
    QTRY_VERIFY(!editor);
    QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='Nuovo' AND Resp='Bianchi'")), 1);
}

QTEST_MAIN(TestBLibri)
#include "tst_blibri.moc"
