/*
 * Tests of TermIndex, the editor of a card's descriptor or thesaurus list with its picker, and of
 * the free functions that write or look up link rows. Each test builds a Fixture with a fresh
 * temporary catalogue and a ScriptedPrompt that checks every message the code shows. Expected
 * notices and questions, with the answer to give, are queued before the call that shows them, and
 * scriptDone confirms they were all consumed. The helpers insert vocabulary rows, link rows, and
 * read back one owner's linked descriptions so the link writers can be checked on the database
 * itself.
 */
#include "ScriptedPrompt.h"
#include "TempCatalogue.h"
#include "cards/Indexing.h"
#include "interaction/VarGlobal.h"

#include <QtTest>

namespace {

// The questions asked when a typed term is not in its vocabulary; the tests answer yes so that the
// row gets created.
const QString kAskDescr = QStringLiteral("Il descrittore inserito non è presente. Inserirlo ?");
const QString kAskThes = QStringLiteral("Il thesaurus inserito non è presente. Inserirlo ?");

// Members are built in declaration order, so c and prompt exist before vars is constructed from
// c.db and prompt.
struct Fixture {
    TempCatalogue c;
    ScriptedPrompt prompt;
    VarGlobal vars{c.db, prompt};

    // The returned value is used as the descriptor id when passed to link.
    qint64 descriptor(const QString &text)
    {
        return c.insert(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"), {text});
    }
    void link(qint64 book, qint64 descr)
    {
        c.db.execute(QStringLiteral("INSERT INTO Libri_Descrittori (IdLibro, IDDescrittore) VALUES (?1, ?2)"),
                     {book, descr});
    }
    // The ORDER BY leaves the sort to the database, so expected lists here follow its collation,
    // not the picker's Italian order.
    QStringList linked(qint64 book)
    {
        QStringList out;
        FillListFromQuery(
            c.db,
            QStringLiteral("SELECT Descrizione FROM Descrittori,Libri_Descrittori WHERE IdLibro=%1 AND "
                           "Libri_Descrittori.IdDescrittore=Descrittori.IdDescrittore ORDER BY Descrizione;")
                .arg(book),
            QStringLiteral("Descrizione"), out);
        return out;
    }
};

}  // namespace

class TestIndexing : public QObject {
    Q_OBJECT
private slots:
    void addRefusesEmptyAndDuplicates_data();
    void addRefusesEmptyAndDuplicates();
    void pickerListsTermsInItalianOrder();
    void addCreatesTermOnYes();
    void termWithoutRowIsNeverLinked();
    void refusedCreationIsReportedAndTermLeavesTheList();
    void thesaurusTermGoesToEndOfPicker();
    void minorDescriptorReachesBothPickers();
    void removeNeedsSelection();
    void linkWriterRemovesThenAdds();
    void emptyListsWriteNothing();
    void loadTermsInOrderAndApostrophes();
};

void TestIndexing::addRefusesEmptyAndDuplicates_data()
{
    QTest::addColumn<int>("vocabulary");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The enum goes through the table as an int and is cast back when the TermIndex is built.
    const int d = int(TermIndex::Vocabulary::Descriptors);
    const int t = int(TermIndex::Vocabulary::Thesaurus);
    QTest::newRow("empty descriptor") << d << ""
                                      << "Descrittore non valido";
    QTest::newRow("blank descriptor") << d << "   "
                                      << "Descrittore non valido";
    QTest::newRow("empty thesaurus") << t << ""
                                     << "Thesaurus non valido";
    QTest::newRow("blank thesaurus") << t << " "
                                     << "Thesaurus non valido";
    QTest::newRow("same descriptor") << d << "Storia"
                                     << "Descrittore già inserito";
    QTest::newRow("same thesaurus") << t << "Storia"
                                    << "Thesaurus già inserito";
}

void TestIndexing::addRefusesEmptyAndDuplicates()
{
    QFETCH(int, vocabulary);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    // Storia is seeded in both vocabularies so that the first Aggiungi finds it and asks nothing,
    // whichever vocabulary the row uses.
    f.c.db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('Storia')"));
    f.c.db.execute(QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES ('Storia')"));
    TermIndex index(f.vars, TermIndex::Vocabulary(vocabulary));
    index.setPickerText(QStringLiteral("Storia"));
    index.Aggiungi();
    QCOMPARE(index.terms(), QStringList{QStringLiteral("Storia")});

    index.setPickerText(typed);
    // The notice is queued before the second Aggiungi; a refused term leaves the list at its
    // single entry.
    f.prompt.expectNotice(message, Titles::App, UserPrompt::Icon::None);
    index.Aggiungi();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(index.terms(), QStringList{QStringLiteral("Storia")});
}

void TestIndexing::pickerListsTermsInItalianOrder()
{
    Fixture f;
    // Accents and letter case do not split the letters: école, Èrcole and Eroi all sort among the
    // e words by their following letters.
    for (const char *t : {"zoologia", "Èrcole", "arte", "Eroi", "école"})
        f.descriptor(QString::fromUtf8(t));
    TermIndex index(f.vars, TermIndex::Vocabulary::Descriptors);
    index.loadPicker();
    QCOMPARE(index.pickerEntries(), (QStringList{"arte", "école", "Èrcole", "Eroi", "zoologia"}));
}

void TestIndexing::addCreatesTermOnYes()
{
    Fixture f;
    for (const char *t : {"Arte", "Musica", "Zoologia"})
        f.descriptor(QString::fromUtf8(t));
    TermIndex index(f.vars, TermIndex::Vocabulary::Descriptors);
    index.loadPicker();
    // After loadPicker the picker text is its first entry.
    QCOMPARE(index.pickerText(), QStringLiteral("Arte"));

    // Another letter case, or a leading blank, is another entry of the list;
    // both are the same stored term.
    index.setPickerText(QStringLiteral("musica"));
    index.Aggiungi();
    index.setPickerText(QStringLiteral(" Musica"));
    index.Aggiungi();
    QCOMPARE(index.terms(), (QStringList{"musica", " Musica"}));

    index.setPickerText(QStringLiteral("  L'età dell'oro "));
    // The untrimmed text is not in the vocabulary, so a question is asked; the list keeps it as
    // typed, while the vocabulary row is stored trimmed.
    f.prompt.expectQuestion(kAskDescr, Titles::Info, UserPrompt::Icon::Question, true);
    index.Aggiungi();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(index.terms().last(), QStringLiteral("  L'età dell'oro "));
    // The lookup ignores letter case, accented letters included, and apostrophes need no escaping.
    QVERIFY(FindDescriptorId(f.c.db, QStringLiteral("L'ETÀ DELL'ORO")) > 0);
    // The trimmed text takes its sorted place in the picker.
    QCOMPARE(index.pickerEntries(), (QStringList{"Arte", "L'età dell'oro", "Musica", "Zoologia"}));

    // "musica" and " Musica" both resolve to the one Musica row, so owner 7 gets a single link to
    // it.
    index.saveLinks(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), 7);
    QCOMPARE(f.linked(7), (QStringList{"L'età dell'oro", "Musica"}));
}

void TestIndexing::termWithoutRowIsNeverLinked()
{
    Fixture f;
    f.descriptor(QStringLiteral("Storia"));
    // A term whose vocabulary row went meanwhile (another program deleted it) is skipped.
    const QStringList unlinked = SaveDescriptorLinks(f.c.db, QStringLiteral("Libri_Descrittori"),
                                                     {"Inesistente", "Storia"}, QStringLiteral("IdLibro"), 3, {});
    // The returned list stays empty even though a term was skipped, and no row with id 0 is
    // written.
    QVERIFY(unlinked.isEmpty());
    QCOMPARE(FindDescriptorId(f.c.db, QStringLiteral("Inesistente")), 0);
    QCOMPARE(f.linked(3), QStringList{QStringLiteral("Storia")});
    QCOMPARE(f.c.scalar(QStringLiteral("SELECT count(*) FROM Libri_Descrittori")), 1);
    QCOMPARE(f.c.scalar(QStringLiteral("SELECT count(*) FROM Libri_Descrittori WHERE IDDescrittore=0")), 0);
}

void TestIndexing::refusedCreationIsReportedAndTermLeavesTheList()
{
    Fixture f;
    // The trigger aborts every insert into Descrittori, so a yes to the creation question fails
    // inside the database.
    f.c.db.execute(
        QStringLiteral("CREATE TRIGGER blocca BEFORE INSERT ON Descrittori "
                       "BEGIN SELECT RAISE(ABORT, 'vocabolario bloccato'); END"));
    TermIndex index(f.vars, TermIndex::Vocabulary::Descriptors);
    index.setPickerText(QStringLiteral("Nuovo"));
    f.prompt.expectQuestion(kAskDescr, Titles::Info, UserPrompt::Icon::Question, true);
    // The database error text is appended after a fixed message, separated by "\r".
    f.prompt.expectNotice(QStringLiteral("Impossibile inserire il termine nel vocabolario.\rvocabolario bloccato"),
                          Titles::App, UserPrompt::Icon::Critical);
    index.Aggiungi();
    QVERIFY(f.prompt.scriptDone());
    // Without a vocabulary row it could never be linked: listed, it would look saved.
    QVERIFY(index.terms().isEmpty());
    QVERIFY(!index.pickerEntries().contains(QStringLiteral("Nuovo")));
}

void TestIndexing::thesaurusTermGoesToEndOfPicker()
{
    Fixture f;
    f.c.db.execute(QStringLiteral("INSERT INTO Thesaurus (Descrizione) VALUES ('Zeta'), ('Alfa')"));
    TermIndex index(f.vars, TermIndex::Vocabulary::Thesaurus);
    index.loadPicker();
    QCOMPARE(index.pickerEntries(), (QStringList{"Alfa", "Zeta"}));
    index.setPickerText(QStringLiteral("Beta"));
    f.prompt.expectQuestion(kAskThes, Titles::Info, UserPrompt::Icon::Question, true);
    index.Aggiungi();
    // Unlike the descriptor picker, a new thesaurus term is appended after the loaded, sorted
    // entries.
    QCOMPARE(index.pickerEntries(), (QStringList{"Alfa", "Zeta", "Beta"}));
    // The lookup ignores case, so "beta" finds the stored "Beta".
    QVERIFY(FindThesaurusId(f.c.db, QStringLiteral("beta")) > 0);
}

void TestIndexing::minorDescriptorReachesBothPickers()
{
    Fixture f;
    f.descriptor(QStringLiteral("Musica"));
    TermIndex card(f.vars, TermIndex::Vocabulary::Descriptors);
    card.loadPicker();
    TermIndex chapter(f.vars, TermIndex::Vocabulary::Descriptors);
    chapter.loadPicker();
    // With an owner picker set, a term created in chapter is also put into card's picker, sorted
    // there too.
    chapter.setOwnerPicker(&card);
    chapter.setPickerText(QStringLiteral("Canto popolare"));
    f.prompt.expectQuestion(kAskDescr, Titles::Info, UserPrompt::Icon::Question, true);
    chapter.Aggiungi();
    QCOMPARE(chapter.pickerEntries(), (QStringList{"Canto popolare", "Musica"}));
    QCOMPARE(card.pickerEntries(), (QStringList{"Canto popolare", "Musica"}));
}

void TestIndexing::removeNeedsSelection()
{
    Fixture f;
    f.descriptor(QStringLiteral("Storia"));
    f.descriptor(QStringLiteral("Arte"));
    TermIndex index(f.vars, TermIndex::Vocabulary::Thesaurus);
    // Each notice names its own vocabulary: thesaurus here, descrittore below.
    f.prompt.expectNotice(QStringLiteral("E' necessario selezionare il thesaurus che si vuole eliminare."),
                          Titles::Info, UserPrompt::Icon::Exclamation);
    index.Rimuovi();

    TermIndex descr(f.vars, TermIndex::Vocabulary::Descriptors);
    // Both terms are already in Descrittori, so these adds ask nothing.
    descr.setPickerText(QStringLiteral("Storia"));
    descr.Aggiungi();
    descr.setPickerText(QStringLiteral("Arte"));
    descr.Aggiungi();
    descr.setSelectedTerm(0);
    // Removing the term at index 0 moves Storia out of terms() and into removed(), which saveLinks
    // can then unlink.
    descr.Rimuovi();
    QCOMPARE(descr.terms(), QStringList{QStringLiteral("Arte")});
    QCOMPARE(descr.removed(), QStringList{QStringLiteral("Storia")});
    f.prompt.expectNotice(QStringLiteral("E' necessario selezionare il descrittore che si vuole eliminare."),
                          Titles::Info, UserPrompt::Icon::Exclamation);
    // After a removal no term stays selected, so a second Rimuovi gets the notice.
    descr.Rimuovi();
    QVERIFY(f.prompt.scriptDone());
}

void TestIndexing::linkWriterRemovesThenAdds()
{
    Fixture f;
    const qint64 storia = f.descriptor(QStringLiteral("Storia"));
    const qint64 arte = f.descriptor(QStringLiteral("Arte"));
    const qint64 musica = f.descriptor(QStringLiteral("Musica"));
    f.descriptor(QStringLiteral("Teatro"));
    f.link(1, storia);
    f.link(1, arte);
    f.link(1, musica);
    f.link(2, arte);  // another owner's link

    // Storia removed and added again: linked. Arte removed: gone. Musica in
    // neither list: untouched. Teatro added; a removal never linked is ignored.
    SaveDescriptorLinks(f.c.db, QStringLiteral("Libri_Descrittori"), {"Storia", "Teatro"}, QStringLiteral("IdLibro"), 1,
                        {"Storia", "Arte", "Teatro", "Mai esistito"});
    QCOMPARE(f.linked(1), (QStringList{"Musica", "Storia", "Teatro"}));
    QCOMPARE(f.linked(2), QStringList{QStringLiteral("Arte")});
    // Three rows for owner 1: Musica untouched, and Storia and Teatro written by this call.
    QCOMPARE(f.c.scalar(QStringLiteral("SELECT count(*) FROM Libri_Descrittori WHERE IdLibro=1")), 3);

    // An entry already linked is not linked twice.
    SaveDescriptorLinks(f.c.db, QStringLiteral("Libri_Descrittori"), {"storia", "Storia "}, QStringLiteral("IdLibro"),
                        1, {});
    // "storia" and "Storia " both resolve to Storia, which is already linked, so the count stays
    // at three.
    QCOMPARE(f.c.scalar(QStringLiteral("SELECT count(*) FROM Libri_Descrittori WHERE IdLibro=1")), 3);
}

void TestIndexing::emptyListsWriteNothing()
{
    Fixture f;
    f.link(5, f.descriptor(QStringLiteral("Storia")));
    // The generation, not only the row contents, must stay unchanged, so empty lists may not reach
    // the database with any write.
    const qint64 before = f.c.db.generation();
    SaveDescriptorLinks(f.c.db, QStringLiteral("Libri_Descrittori"), {}, QStringLiteral("IdLibro"), 5, {});
    SaveThesaurusLinks(f.c.db, QStringLiteral("Libri_Thesaurus"), {}, QStringLiteral("IdLibro"), 5, {});
    QCOMPARE(f.c.db.generation(), before);
    QCOMPARE(f.linked(5), QStringList{QStringLiteral("Storia")});
}

void TestIndexing::loadTermsInOrderAndApostrophes()
{
    Fixture f;
    f.link(4, f.descriptor(QStringLiteral("zoologia")));
    f.link(4, f.descriptor(QStringLiteral("L'arte")));
    f.link(4, f.descriptor(QStringLiteral("Èra glaciale")));
    f.link(9, f.descriptor(QStringLiteral("Altro libro")));
    TermIndex index(f.vars, TermIndex::Vocabulary::Descriptors);
    // The owner id is passed as text with blanks; only owner 4's terms load, in Italian order and
    // with the apostrophe intact.
    index.loadTerms(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), QStringLiteral(" 4 "));
    QCOMPARE(index.terms(), (QStringList{"Èra glaciale", "L'arte", "zoologia"}));
    // An empty owner id loads nothing.
    index.loadTerms(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), QString());
    QVERIFY(index.terms().isEmpty());
    // The lookup ignores outer blanks and letter case.
    QVERIFY(FindDescriptorId(f.c.db, QStringLiteral(" l'ARTE ")) > 0);
}

QTEST_GUILESS_MAIN(TestIndexing)
#include "tst_indexing.moc"
