/*
 * Exercises the descriptor and thesaurus lists of the card editor through TermIndex, scripting
 * prompts on f.prompt and reading the link tables back. add and remove drive a list as a user
 * would, through the picker text or the selected row. linkedTerms joins a link table to its
 * vocabulary and returns the texts in link order. Each test opens the editor with f.open, edits,
 * and calls Next so the card is saved. It then checks the stored links and that no transaction is
 * left open.
 */
#include "CardFixture.h"

#include "cards/Indexing.h"

#include <QTest>
#include <memory>

// What a card's save leaves in its link tables, on the file and on a server
// alike: exactly the terms of its two lists, each once, in the order they
// were added; and nothing at all when the catalogue refuses the save after
// the links were written.
class TestCardLinks : public QObject {
    Q_OBJECT
private slots:
    void savedLinksAreExactlyTheLists_data();
    void savedLinksAreExactlyTheLists();
    void refusedCommitLeavesNothing();
    void refusedLinkIsToldAndTheOthersStay();
};

namespace {

// Exact text of the question expected when a descriptor typed into the picker is not in the
// vocabulary; answered Yes, the term is created and linked.
const QString AskDescriptor = QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?");

void add(TermIndex &index, const QString &text)
{
    // Typing into the picker and then calling Aggiungi mirrors a user filling the picker and
    // pressing add.
    index.setPickerText(text);
    index.Aggiungi();
}

void remove(TermIndex &index, const QString &text)
{
    // Selects the row holding the text. indexOf gives -1 when the term is not listed, so callers
    // pass only terms the list shows.
    index.setSelectedTerm(int(index.terms().indexOf(text)));
    index.Rimuovi();
}

}  // namespace

// The vocabulary texts linked to a card, in the order the links were made.
static QStringList linkedTerms(CardFixture &f, const QString &vocabulary, qint32 card)
{
    // Only two vocabularies are handled: any name other than Thesaurus is read as the descriptors,
    // with IDDescrittore and Libri_Descrittori.
    const bool thesaurus = vocabulary == QLatin1String("Thesaurus");
    const QString id = thesaurus ? QStringLiteral("IDThesaurus") : QStringLiteral("IDDescrittore");
    const QString links = thesaurus ? QStringLiteral("Libri_Thesaurus") : QStringLiteral("Libri_Descrittori");
    QStringList out;
    // The vocabulary name fills %2 as the joined table v. The id column has the same name in the
    // link and vocabulary tables, so one %3 serves both sides. ORDER BY l.Id gives the order in
    // which links were made.
    FillListFromQuery(f.catalogue.db,
                      QStringLiteral("SELECT v.Descrizione FROM %1 l, %2 v WHERE l.%3 = v.%3 AND l.IdLibro = %4 "
                                     "ORDER BY l.Id")
                          .arg(links, vocabulary, id)
                          .arg(card),
                      QStringLiteral("Descrizione"), out);
    return out;
}

void TestCardLinks::savedLinksAreExactlyTheLists_data()
{
    QTest::addColumn<bool>("newCard");
    // Runs once on the first stored card and once on a card made with New, so both the update path
    // and the insert path of the save write links.
    QTest::newRow("stored card: links removed, kept, added") << false;
    QTest::newRow("new card: every link added") << true;
}

// Removed terms lose their link (one removed and added again keeps one), a
// term typed in another letter case links the vocabulary's own, a term new
// to the vocabulary is made and linked, and nothing is linked twice.
void TestCardLinks::savedLinksAreExactlyTheLists()
{
    QFETCH(bool, newCard);
    CardFixture f;
    const QString d = QStringLiteral("Descrittori");
    const QString t = QStringLiteral("Thesaurus");
    const qint32 guerra = f.term(d, QStringLiteral("Guerra"));
    const qint32 pace = f.term(d, QStringLiteral("Pace"));
    f.term(d, QStringLiteral("Peste"));
    f.term(d, QStringLiteral("Età"));
    const qint32 roma = f.term(t, QStringLiteral("Roma"));
    f.term(t, QStringLiteral("Atene"));
    const qint32 primo = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 secondo = f.book(f.storia, QStringLiteral("Secondo"));
    // Both books start with the same links (Guerra, Pace, Roma), so any write or deletion on the
    // wrong card would show in secondo's lists checked at the end.
    for (const qint32 book : {primo, secondo}) {
        f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), book, QStringLiteral("IDDescrittore"),
               guerra);
        f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), book, QStringLiteral("IDDescrittore"),
               pace);
        f.link(QStringLiteral("Libri_Thesaurus"), QStringLiteral("IdLibro"), book, QStringLiteral("IDThesaurus"), roma);
    }

    auto editor = f.open();
    QVERIFY(editor);
    TermIndex &descriptors = editor->descriptors();
    TermIndex &thesaurus = editor->thesaurus();
    if (newCard) {
        editor->New();
        editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
        add(descriptors, QStringLiteral("Guerra"));
        add(thesaurus, QStringLiteral("Roma"));
    } else {
        QCOMPARE(descriptors.terms(), (QStringList{QStringLiteral("Guerra"), QStringLiteral("Pace")}));
        // Removing both stored descriptors and then adding Guerra back must end with exactly one
        // Guerra link, not zero or two.
        remove(descriptors, QStringLiteral("Pace"));
        remove(descriptors, QStringLiteral("Guerra"));
        add(descriptors, QStringLiteral("Guerra"));
    }
    add(descriptors, QStringLiteral("Peste"));
    // Typed in upper case: the expected result links the stored 'Età' without asking, since only
    // the next add has a question scripted.
    add(descriptors, QStringLiteral("ETÀ"));
    // Only 'Nuovo termine' is new to the vocabulary. The Yes answer makes it the fifth Descrittori
    // row (Guerra, Pace, Peste, Età, Nuovo termine), as the final count checks.
    f.prompt.expectQuestion(AskDescriptor, Titles::Info, UserPrompt::Icon::Question, true);
    add(descriptors, QStringLiteral("Nuovo termine"));
    add(thesaurus, QStringLiteral("Atene"));
    // Only the changed stored card asks before saving; the new card is stored without the
    // question.
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    // Moving on triggers the save; scriptDone then confirms every scripted prompt was used.
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());

    // The new card has the highest id, since it was made after primo and secondo.
    const qint32 card = newCard ? qint32(f.catalogue.scalar(QStringLiteral("SELECT max(IdLibro) FROM Libri"))) : primo;
    QCOMPARE(linkedTerms(f, d, card), (QStringList{QStringLiteral("Guerra"), QStringLiteral("Peste"),
                                                   QStringLiteral("Età"), QStringLiteral("Nuovo termine")}));
    QCOMPARE(linkedTerms(f, t, card), (QStringList{QStringLiteral("Roma"), QStringLiteral("Atene")}));
    // The other card's links are its own.
    QCOMPARE(linkedTerms(f, d, secondo), (QStringList{QStringLiteral("Guerra"), QStringLiteral("Pace")}));
    QCOMPARE(linkedTerms(f, t, secondo), QStringList{QStringLiteral("Roma")});
    QCOMPARE(f.count(QStringLiteral("Descrittori")), 5);
}

// The commit refused after the row and its links were written: the card and
// its links are as they were, and the editor is outside any transaction.
void TestCardLinks::refusedCommitLeavesNothing()
{
    CardFixture f;
    const QString d = QStringLiteral("Descrittori");
    const qint32 guerra = f.term(d, QStringLiteral("Guerra"));
    f.term(d, QStringLiteral("Peste"));
    f.term(QStringLiteral("Thesaurus"), QStringLiteral("Atene"));
    const qint32 primo = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), primo, QStringLiteral("IDDescrittore"),
           guerra);
    QString reason;
    std::unique_ptr<CommitRefusal> refusal;
    // Shared catalogues get a plpgsql trigger that raises 'salvataggio rifiutato' for each updated
    // Libri row. The file gets a CommitRefusal instead, and the expected reason text is
    // 'constraint failed'.
    if (f.catalogue.db.isShared()) {
        // Checked at the commit, after every statement of the save.
        f.catalogue.db.execute(
            QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN RAISE EXCEPTION 'salvataggio rifiutato'; END$$"));
        f.catalogue.db.execute(
            QStringLiteral("CREATE CONSTRAINT TRIGGER rifiuta AFTER UPDATE ON Libri DEFERRABLE INITIALLY DEFERRED "
                           "FOR EACH ROW EXECUTE FUNCTION rifiuta()"));
        reason = QStringLiteral("salvataggio rifiutato");
    } else {
        refusal = std::make_unique<CommitRefusal>(f.catalogue.db);
        reason = QStringLiteral("constraint failed");
    }

    auto editor = f.open();
    QVERIFY(editor);
    remove(editor->descriptors(), QStringLiteral("Guerra"));
    add(editor->descriptors(), QStringLiteral("Peste"));
    add(editor->thesaurus(), QStringLiteral("Atene"));
    editor->setFieldText(QStringLiteral("Note"), QStringLiteral("nota nuova"));
    // hold is called only after the edits, just before the save that must fail.
    if (refusal)
        refusal->hold();
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    // The notice joins the fixed message and the backend's reason with a carriage return.
    f.prompt.expectNotice(
        QStringLiteral("Il catalogo non ha accettato le modifiche: non sono state salvate.\r") + reason, Titles::App,
        UserPrompt::Icon::Critical);
    editor->Next();
    // Ends the file's refusal before the checks; on the shared path refusal is null and reset does
    // nothing.
    refusal.reset();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    // Everything is as before the edit: Guerra is still linked though it was removed, there is no
    // Atene, and Note is empty. So the links and the row were rolled back together.
    QCOMPARE(linkedTerms(f, d, primo), QStringList{QStringLiteral("Guerra")});
    QCOMPARE(linkedTerms(f, QStringLiteral("Thesaurus"), primo), QStringList());
    QCOMPARE(f.text(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(primo)), QString());
}

// One link refused by the catalogue: the save goes on, the other links of
// both lists are written, and the user is told which term was not linked.
void TestCardLinks::refusedLinkIsToldAndTheOthersStay()
{
    CardFixture f;
    const QString d = QStringLiteral("Descrittori");
    const qint32 guerra = f.term(d, QStringLiteral("Guerra"));
    const qint32 peste = f.term(d, QStringLiteral("Peste"));
    f.term(d, QStringLiteral("Pace"));
    f.term(QStringLiteral("Thesaurus"), QStringLiteral("Atene"));
    const qint32 primo = f.book(f.storia, QStringLiteral("Primo"));
    f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), primo, QStringLiteral("IDDescrittore"),
           guerra);
    // Both backends get a BEFORE INSERT trigger on Libri_Descrittori that fails only for Peste's
    // id. A single link insert is refused while every other statement of the save runs.
    if (f.catalogue.db.isShared()) {
        f.catalogue.db.execute(
            QStringLiteral("CREATE FUNCTION pieno() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN RAISE EXCEPTION 'disco pieno'; END$$"));
        f.catalogue.db.execute(QStringLiteral("CREATE TRIGGER pieno BEFORE INSERT ON Libri_Descrittori FOR EACH ROW "
                                              "WHEN (NEW.IDDescrittore = %1) EXECUTE FUNCTION pieno()")
                                   .arg(peste));
    } else {
        f.catalogue.db.execute(QStringLiteral("CREATE TRIGGER pieno BEFORE INSERT ON Libri_Descrittori WHEN "
                                              "NEW.IDDescrittore = %1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
                                   .arg(peste));
    }

    auto editor = f.open();
    QVERIFY(editor);
    // Peste is added first, so the test also shows that its failure does not stop Pace and Atene
    // after it.
    add(editor->descriptors(), QStringLiteral("Peste"));
    add(editor->descriptors(), QStringLiteral("Pace"));
    add(editor->thesaurus(), QStringLiteral("Atene"));
    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    // The notice lists the unlinked terms after a carriage return; here that is only Peste.
    f.prompt.expectNotice(QStringLiteral("Alcuni termini non sono stati collegati alla scheda:\rPeste"), Titles::App,
                          UserPrompt::Icon::Exclamation);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    // Guerra was linked before the edit; Pace and Atene were added despite Peste's failure.
    QCOMPARE(linkedTerms(f, d, primo), (QStringList{QStringLiteral("Guerra"), QStringLiteral("Pace")}));
    QCOMPARE(linkedTerms(f, QStringLiteral("Thesaurus"), primo), QStringList{QStringLiteral("Atene")});
}

QTEST_GUILESS_MAIN(TestCardLinks)
#include "tst_cardlinks.moc"
