/*
 * Tests of the journal editor opened through SubRecordFixture, whose scripted prompt and queued
 * dialog steps supply every answer. They cover the status line, field values shown as stored but
 * saved trimmed, when a new card counts as empty, and articles added to an unsaved journal. Such
 * articles are held under owner id -1 and then moved to the new id on save or dropped on cancel.
 * Further tests check the delete cascade, the public editor calls, and the article dialog's field
 * order and transaction. Prompt answers and dialog steps must be queued before the editor call
 * that uses them.
 */
#include "SubRecordFixture.h"

#include <QTest>

// The journal member of the card family: where it differs from the book, its
// cascade, and its articles on a new journal.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void statusLineAtOpeningAndAfter();
    void descriptionFieldsShownAsStored();
    void consistenzaAloneIsNotEmpty();
    void newJournalWithArticlesThenNext();
    void newJournalWithArticlesThenCancel();
    void deleteCascadeRemovesExactlyTheJournal();
    void publicOperations();
    void articleDialogFieldsAndWriteOrder();
};

void TestJournal::statusLineAtOpeningAndAfter()
{
    SubRecordFixture f;
    f.journal(f.storia, QStringLiteral("Prima"));
    f.journal(f.antica, QStringLiteral("Seconda"));
    f.journal(f.arte, QStringLiteral("Altrove"));
    auto editor = f.openJournals();
    QCOMPARE(f.vars.OpenCardKind, 2);
    // Lines are joined by "\r"; the count covers only the opened classification, so Altrove, filed
    // under arte, is left out.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di riviste presenti:  2\rRiviste corrente:  1"));
    editor->Next();
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rNumero di riviste presenti:  2\rRivista corrente:  2"));
    editor->New();
    // In insert mode the two count lines give way to a single insert line.
    QCOMPARE(f.vars.statusLabel(), QStringLiteral("Storia\rInserimento nuova rivista"));
}

void TestJournal::descriptionFieldsShownAsStored()
{
    SubRecordFixture f;
    const qint32 id = f.journal(f.storia, QStringLiteral("Rivista"), QStringLiteral(" Roma "));
    f.catalogue.db.execute(QStringLiteral("UPDATE Riviste SET Cdd=' 900 ' WHERE IdRivista=%1").arg(id));
    auto editor = f.openJournals();
    QCOMPARE(editor->fieldText(QStringLiteral("LuogoPub")), QStringLiteral(" Roma "));
    // Cdd is shown trimmed while LuogoPub keeps its stored blanks.
    QCOMPARE(editor->fieldText(QStringLiteral("Cdd")), QStringLiteral("900"));
    // Nothing typed, yet the stored blanks differ from the trimmed box.
    QVERIFY(editor->CardChanged());
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    // Answering yes saves both fields trimmed, so " Roma " is written back as "Roma".
    QCOMPARE(f.text(QStringLiteral("SELECT LuogoPub FROM Riviste WHERE IdRivista=%1").arg(id)), QStringLiteral("Roma"));
    QCOMPARE(f.text(QStringLiteral("SELECT Cdd FROM Riviste WHERE IdRivista=%1").arg(id)), QStringLiteral("900"));
}

void TestJournal::consistenzaAloneIsNotEmpty()
{
    SubRecordFixture f;
    auto editor = f.openJournals();
    // A classification with no journals opens the editor straight in new-card mode.
    QVERIFY(editor->NewCardMode);
    // Consistenza alone makes the card non-empty, so Next tries to save and stops at the missing
    // title, staying in new mode with nothing written.
    editor->setFieldText(QStringLiteral("Consistenza"), QStringLiteral("1990-"));
    f.prompt.expectNotice(TitleMissing, Titles::Info, UserPrompt::Icon::Exclamation);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->NewCardMode);
    QCOMPARE(f.count(QStringLiteral("Riviste")), 0);
}

void TestJournal::newJournalWithArticlesThenNext()
{
    SubRecordFixture f;
    f.journal(f.storia, QStringLiteral("Prima"));
    auto editor = f.openJournals();
    editor->New();
    // store queues the heading for the next dialog that Inserisci opens.
    f.dialogs.store(QStringLiteral("Uno"));
    editor->listarticoli().Inserisci();
    f.dialogs.store(QStringLiteral("Due"));
    editor->listarticoli().Inserisci();
    // Before the journal exists its articles are held under owner id -1.
    QCOMPARE(f.headingsOf(ArticleKind(), -1), QStringList({"Uno", "Due"}));
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuova"));
    editor->Next();
    const qint32 id = qint32(f.catalogue.scalar("SELECT IdRivista FROM Riviste WHERE Titolo='Nuova'"));
    // Next saves the new journal, curid takes its id, and the articles move to it, leaving none at
    // -1 and no open transaction.
    QCOMPARE(editor->curid, id);
    QCOMPARE(f.headingsOf(ArticleKind(), id), QStringList({"Uno", "Due"}));
    QCOMPARE(f.count(QStringLiteral("Riviste_Articoli WHERE IdRivista=-1")), 0);
    QVERIFY(!f.catalogue.db.inTransaction());
}

void TestJournal::newJournalWithArticlesThenCancel()
{
    SubRecordFixture f;
    f.journal(f.storia, QStringLiteral("Prima"));
    auto editor = f.openJournals();
    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuova"));
    f.dialogs.store(QStringLiteral("Uno"));
    editor->listarticoli().Inserisci();
    // Cancel drops the articles together with the unsaved journal; only the earlier Prima remains.
    editor->Cancel();
    QCOMPARE(f.count(QStringLiteral("Articoli")), 0);
    QCOMPARE(f.count(QStringLiteral("Riviste_Articoli")), 0);
    QCOMPARE(f.count(QStringLiteral("Riviste")), 1);
}

void TestJournal::deleteCascadeRemovesExactlyTheJournal()
{
    SubRecordFixture f;
    const qint32 doomed = f.journal(f.storia, QStringLiteral("Da eliminare"));
    const qint32 kept = f.journal(f.storia, QStringLiteral("Da tenere"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    const qint32 medioevo = f.term("Thesaurus", "Medioevo");
    // Both journals get identical links and articles, so every count below shows the delete is
    // limited by IdRivista.
    for (qint32 j : {doomed, kept}) {
        f.link("Riviste_Descrittori", "IdRivista", j, "IDDescrittore", guerra);
        f.link("Riviste_Thesaurus", "IdRivista", j, "IDThesaurus", medioevo);
        f.article(j, QStringLiteral("Articolo %1").arg(j), guerra);
    }
    auto editor = f.openJournals();
    // The editor opens on the first journal, the one to be deleted.
    QCOMPARE(editor->idText(), QString::number(doomed));
    // The question is queued before Delete.
    f.prompt.expectQuestion(QStringLiteral("Eliminare la rivista con tutti gli articoli ad essa associati ?"),
                            Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    for (const char *table : {"Riviste_Descrittori", "Riviste_Thesaurus", "Riviste_Articoli"}) {
        QCOMPARE(f.count(QStringLiteral("%1 WHERE IdRivista=%2").arg(QLatin1String(table)).arg(doomed)), 0);
        QCOMPARE(f.count(QStringLiteral("%1 WHERE IdRivista=%2").arg(QLatin1String(table)).arg(kept)), 1);
    }
    // The doomed journal's article and its minor-descriptor link go, while the Guerra descriptor
    // itself stays.
    QCOMPARE(f.count(QStringLiteral("Articoli")), 1);
    QCOMPARE(f.count(QStringLiteral("Articoli_DescrMinori")), 1);
    QCOMPARE(f.headingsOf(ArticleKind(), kept), QStringList({QStringLiteral("Articolo %1").arg(kept)}));
    QCOMPARE(f.count(QStringLiteral("Descrittori")), 1);
}

void TestJournal::publicOperations()
{
    SubRecordFixture f;
    f.journal(f.storia, QStringLiteral("Prima"));
    const qint32 second = f.journal(f.antica, QStringLiteral("Seconda"));
    f.article(second, QStringLiteral("Suo"));
    auto editor = f.openJournals();
    // ShowCardWithId returns true for a stored id and loads that journal's article list.
    QVERIFY(editor->ShowCardWithId(second));
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Seconda"));
    QCOMPARE(SubRecordFixture::texts(editor->listarticoli()), QStringList({"Suo"}));
    QCOMPARE(editor->listarticoli().data(editor->listarticoli().index(0), SubRecordListModel::LargeIconRole).toInt(),
             1);
    QCOMPARE(editor->listarticoli().data(editor->listarticoli().index(0), SubRecordListModel::SmallIconRole).toInt(),
             1);
    QCOMPARE(editor->listarticoli().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Articoli"));

    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Terza"));
    // newCard saves without moving on, and the new journal takes the editor's classification,
    // storia.
    editor->newCard();
    const qint32 third = qint32(f.catalogue.scalar("SELECT IdRivista FROM Riviste WHERE Titolo='Terza'"));
    QCOMPARE(editor->curid, third);
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdClassificazione FROM Riviste WHERE IdRivista=%1").arg(third)),
             f.storia);
}

void TestJournal::articleDialogFieldsAndWriteOrder()
{
    SubRecordFixture f;
    const qint32 j = f.journal(f.storia, QStringLiteral("Prima"));
    f.term("Descrittori", "Alfa");
    f.term("Descrittori", "Beta");
    auto editor = f.openJournals();
    QStringList columns;
    // The step runs when the dialog opens, filling each field with its own column name padded by
    // blanks.
    f.dialogs.step([&columns](SubRecordDialogModel &d) {
        QCOMPARE(d.kind().caption, QStringLiteral("Inserimento Articolo"));
        for (const CardField &field : d.kind().fields) {
            columns << field.column;
            d.setFieldText(field.column, QStringLiteral(" %1 ").arg(field.column));
        }
        // Each time the dialog becomes active its first descriptor is picked again.
        d.descriptors().setPickerText(QStringLiteral("Beta"));
        d.activated();
        QCOMPARE(d.descriptors().pickerText(), QStringLiteral("Alfa"));
        QVERIFY(d.Memorizza());
    });
    editor->listarticoli().Inserisci();
    // The order of kind().fields fixes the dialog's field order.
    QCOMPARE(columns, QStringList({"Autore", "Intestazione", "Titolo", "DataPub", "Consistenza", "Soggetti", "Abstract",
                                   "Note"}));
    const qint32 a = qint32(f.catalogue.scalar(QStringLiteral("SELECT IdArticoli FROM Riviste_Articoli")));
    for (const QString &column : columns)
        QCOMPARE(f.text(QStringLiteral("SELECT %1 FROM Articoli WHERE IdArticoli=%2").arg(column).arg(a)), column);
    // A row's key joins journal id and article id with "/", and its text is the Intestazione
    // field.
    QCOMPARE(editor->listarticoli().key(0), QStringLiteral("%1/%2").arg(j).arg(a));
    QCOMPARE(editor->listarticoli().text(0), QStringLiteral("Intestazione"));
    QVERIFY(editor->session().TransactionOpen());  // a stored journal's articles wait for its save
    // Exit closes the transaction and keeps the article under journal j.
    editor->Exit();
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.headingsOf(ArticleKind(), j), QStringList({"Intestazione"}));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
