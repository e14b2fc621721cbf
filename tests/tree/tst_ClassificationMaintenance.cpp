/*
 * Tests the insertion, renaming and deletion of classifications. Each test builds a catalogue with
 * plain statements, loads the tree model over it, drives ClassificationMaintenance or the tree's
 * setData, and then checks both the stored rows and the tree. Every message the code may show must
 * be scripted on the prompt beforehand and in order, so an unscripted notice or question fails the
 * test. A model tester watches the tree throughout. The deletion tests file cards of every kind,
 * with their links, under a three-level branch, and count what is left table by table.
 */
#include "ScriptedPrompt.h"
#include "TreeFixtures.h"
#include "catalogue/CardKind.h"
#include "interaction/VarGlobal.h"
#include "tree/BinsdescrizioneModel.h"
#include "tree/ClassificationMaintenance.h"
#include "tree/ClassificationTreeModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace TreeFixtures;
using M = ClassificationMaintenance;

namespace {

// A catalogue, the shared state and the tree over it.
struct Fixture {
    // Members are built in order: vars and the tree share the catalogue's connection, and the
    // maintenance works through both. The tester is declared last, so it checks the tree on every
    // change and is destroyed before the tree.
    TempCatalogue c;
    ScriptedPrompt prompt;
    VarGlobal vars{c.db, prompt};
    ClassificationTreeModel tree{c.db};
    ClassificationMaintenance maintenance{vars, tree};
    QAbstractItemModelTester tester{&tree, QAbstractItemModelTester::FailureReportingMode::QtTest};

    void load() { tree.LoadClassificationTree(); }
    // Classification nodes are found by the key ICL followed by the id, e.g. ICL12. An id no
    // longer in the tree gives an invalid index.
    QModelIndex node(qint32 id) const { return tree.indexOfKey("ICL" + QString::number(id)); }
    QString stored(qint32 id)
    {
        return OpenRecordset(
                   c.db, QStringLiteral("SELECT Descrizione FROM Classificazione WHERE IdClassificazione=%1").arg(id))
            ->text(0);
    }
};

}  // namespace

class TestClassificationMaintenance : public QObject {
    Q_OBJECT
private slots:
    void insertRefusesName_data();
    void insertRefusesName();
    void insertStoresNameAsTyped_data();
    void insertStoresNameAsTyped();
    void insertUnderRootReadsBackZero();
    void insertUnderClassificationGoesLast();
    void insertOnlyUnderRootOrClassification();
    void dialogClosesOnlyByOkOrCancel();

    void renameAsksAndStoresAsTyped_data();
    void renameAsksAndStoresAsTyped();
    void renameRefusedOnRootAndLeaves();

    void insertOrRenameRefusedByTheCatalogue_data();
    void insertOrRenameRefusedByTheCatalogue();

    void deleteRemovesSubtreeAndItsCardsOnly();
    void deleteStopsOnEitherNo_data();
    void deleteStopsOnEitherNo();
    void deleteFailureLeavesEverything();
    void deleteLastClassificationDisablesDelete();
};

// --- insert -----------------------------------------------------------------------

void TestClassificationMaintenance::insertRefusesName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Each row gives a typed name and the one notice its refusal must show.
    QTest::newRow("empty") << "" << M::InvalidName;
    QTest::newRow("blanks") << "   " << M::InvalidName;
    // Storia moderna sits under Storia while the insert goes under Arte, so the check spans the
    // whole tree and ignores case.
    QTest::newRow("same name elsewhere, other case") << "STORIA MODERNA" << M::AlreadyPresent;
    // The capital À must match the lower-case à of Età antica, so the comparison folds case beyond
    // ASCII.
    QTest::newRow("accented capital") << "ETÀ ANTICA" << M::AlreadyPresent;
    // Blanks are trimmed before the comparison, so this matches Storia moderna.
    QTest::newRow("surrounding blanks") << "  Storia moderna " << M::AlreadyPresent;
}

void TestClassificationMaintenance::insertRefusesName()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    const qint32 storia = addClass(f.c, "Storia");
    addClass(f.c, "Storia moderna", storia);
    const qint32 arte = addClass(f.c, "Arte");
    addClass(f.c, "Età antica", arte);
    f.load();
    // Taken after loading, because the refusal must leave the tree's node count unchanged as well
    // as the table.
    const int before = f.tree.nodeCount();

    // The refusal notice must be scripted before the call; without it, check would record an
    // unexpected message.
    f.prompt.expectNotice(message, Titles::App, UserPrompt::Icon::None);
    // Names are unique over the whole tree, not only among siblings.
    QVERIFY(!f.maintenance.InsertClassification(f.node(arte), typed).isValid());
    QVERIFY(f.prompt.scriptDone());
    // Four rows, the two classifications and the two under them, so none was added.
    QCOMPARE(count(f.c, "Classificazione"), qint64(4));
    QCOMPARE(f.tree.nodeCount(), before);
}

void TestClassificationMaintenance::insertStoresNameAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Quotes and column names must be stored as plain text, not taken as part of the statement.
    QTest::newRow("apostrophe") << "L'arte del '900"
                                << "L'arte del '900";
    QTest::newRow("double quotes") << "Il \"Novecento\""
                                   << "Il \"Novecento\"";
    QTest::newRow("column name") << "Descrizione"
                                 << "Descrizione";
    QTest::newRow("other column name") << "IdGenitore"
                                       << "IdGenitore";
    // Ordinary spaces around the name go: two before and two after leave Musica.
    QTest::newRow("trimmed") << "  Musica  "
                             << "Musica";
    // Only blanks are trimmed: a non-breaking space pasted from a web page is text.
    QTest::newRow("non-breaking space kept") << QStringLiteral(" Storia\u00A0") << QStringLiteral("Storia\u00A0");
    QTest::newRow("tab kept") << "\tStoria"
                              << "\tStoria";
}

void TestClassificationMaintenance::insertStoresNameAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f;
    addClass(f.c, "Storia");
    f.load();
    // Inserted under the root next to the existing Storia, so there is no name clash.
    const QModelIndex added = f.maintenance.InsertClassification(f.tree.rootIndex(), typed);
    QVERIFY(added.isValid());
    QCOMPARE(f.tree.text(added), stored);
    // Both the tree's text and the stored row must carry the trimmed name.
    QCOMPARE(f.stored(f.tree.classificationId(added)), stored);
    // The same text again is refused.
    f.prompt.expectNotice(M::AlreadyPresent, Titles::App, UserPrompt::Icon::None);
    QVERIFY(!f.maintenance.InsertClassification(f.tree.rootIndex(), typed).isValid());
    QVERIFY(f.prompt.scriptDone());
}

void TestClassificationMaintenance::insertUnderRootReadsBackZero()
{
    Fixture f;
    addClass(f.c, "Zoologia");
    f.load();
    const QModelIndex added = f.maintenance.InsertClassification(f.tree.rootIndex(), "Arte");
    const qint32 id = f.tree.classificationId(added);
    // The new node's key is ICL followed by the id the engine gave it.
    QCOMPARE(f.tree.key(added), "ICL" + QString::number(id));
    // A classification directly under the root is stored with IdGenitore 0.
    QCOMPARE(f.c.scalar(QStringLiteral("SELECT IdGenitore FROM Classificazione WHERE IdClassificazione=%1").arg(id)),
             qint64(0));
    // Last child of the root now, with its four leaves; in name order after a reload.
    QCOMPARE(childTexts(f.tree, f.tree.rootIndex()), QStringList({"Zoologia", "Arte"}));
    // A new classification gets the same four leaves as a loaded one.
    QCOMPARE(childTexts(f.tree, added), kLeafTexts);
    // Leaf keys end in the classification's id; row 3 is Lett. Grigia.
    QCOMPARE(f.tree.key(f.tree.index(3, 0, added)), "ILETTGRIGIA" + QString::number(id));
    // Reloading sorts the root's children by name, so Arte moves before Zoologia.
    f.load();
    QCOMPARE(childTexts(f.tree, f.tree.rootIndex()), QStringList({"Arte", "Zoologia"}));
}

void TestClassificationMaintenance::insertUnderClassificationGoesLast()
{
    Fixture f;
    const qint32 storia = addClass(f.c, "Storia");
    addClass(f.c, "Medioevo", storia);
    f.load();
    // Antichità sorts before Medioevo, yet it is appended after it.
    const QModelIndex added = f.maintenance.InsertClassification(f.node(storia), "Antichità");
    QVERIFY(added.isValid());
    const qint32 id = f.tree.classificationId(added);
    QCOMPARE(f.c.scalar(QStringLiteral("SELECT IdGenitore FROM Classificazione WHERE IdClassificazione=%1").arg(id)),
             qint64(storia));
    QCOMPARE(f.tree.parent(added), f.node(storia));
    // Under a classification, the four leaves come first and then the subclassifications.
    QCOMPARE(childTexts(f.tree, f.node(storia)), kLeafTexts + QStringList({"Medioevo", "Antichità"}));
}

void TestClassificationMaintenance::insertOnlyUnderRootOrClassification()
{
    Fixture f;
    const qint32 storia = addClass(f.c, "Storia");
    f.load();
    // A leaf's key is its kind's prefix followed by its classification's id, here IRIVISTE plus
    // Storia's id.
    const QModelIndex leaf = f.tree.indexOfKey("IRIVISTE" + QString::number(storia));
    QVERIFY(f.maintenance.canInsertUnder(f.tree.rootIndex()));
    QVERIFY(f.maintenance.canInsertUnder(f.node(storia)));
    QVERIFY(!f.maintenance.canInsertUnder(leaf));
    QVERIFY(!f.maintenance.canInsertUnder(QModelIndex()));
    // Refused without any notice, since the script is empty and any message would fail the test.
    QVERIFY(!f.maintenance.InsertClassification(leaf, "Nuova").isValid());
    QCOMPARE(count(f.c, "Classificazione"), qint64(1));
}

void TestClassificationMaintenance::dialogClosesOnlyByOkOrCancel()
{
    Fixture f;
    f.load();
    {
        // Scoped so each dialog and its spy are destroyed before the next dialog opens on the same
        // tree.
        BinsdescrizioneModel dialog(f.maintenance, f.tree.rootIndex());
        QSignalSpy closed(&dialog, &BinsdescrizioneModel::closeRequested);
        // Before OK or Cancel, the dialog refuses to close.
        QVERIFY(!dialog.closeAllowed());
        f.prompt.expectNotice(M::InvalidName, Titles::App, UserPrompt::Icon::None);
        // Blanks are refused with a notice, and the dialog stays open with no closeRequested
        // emitted.
        dialog.cmdok_Click("  ");
        QVERIFY(!dialog.closeAllowed());
        QCOMPARE(closed.count(), 0);
        // A valid name closes the dialog and emits closeRequested once; addedNode then points at
        // the new node.
        dialog.cmdok_Click("Arte");
        QVERIFY(dialog.closeAllowed());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(f.tree.text(dialog.addedNode()), QStringLiteral("Arte"));
    }
    {
        BinsdescrizioneModel dialog(f.maintenance, f.tree.rootIndex());
        QSignalSpy closed(&dialog, &BinsdescrizioneModel::closeRequested);
        // Cancel closes without inserting anything, leaving addedNode invalid.
        dialog.cmdannulla_Click();
        QVERIFY(dialog.closeAllowed());
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dialog.addedNode().isValid());
    }
    // Only Arte, from the first dialog, reached the table.
    QCOMPARE(count(f.c, "Classificazione"), qint64(1));
    QVERIFY(f.prompt.scriptDone());
}

// --- rename -----------------------------------------------------------------------

void TestClassificationMaintenance::renameAsksAndStoresAsTyped_data()
{
    QTest::addColumn<QString>("newText");
    QTest::addColumn<bool>("answer");
    // With No, the old text stays and setData returns false.
    QTest::newRow("no keeps the old text") << "Arte moderna" << false;
    QTest::newRow("plain") << "Arte moderna" << true;
    // Unlike insertion, renaming keeps the blanks around the text.
    QTest::newRow("surrounding blanks kept") << "  Arte  " << true;
    // Unlike insertion, renaming does not refuse a name held by another node.
    QTest::newRow("name of another node") << "Storia" << true;
    QTest::newRow("quotes") << "L'\"arte\"" << true;
    QTest::newRow("column name") << "Descrizione" << true;
    QTest::newRow("other column name") << "IdGenitore" << true;
}

void TestClassificationMaintenance::renameAsksAndStoresAsTyped()
{
    QFETCH(QString, newText);
    QFETCH(bool, answer);
    Fixture f;
    addClass(f.c, "Storia");
    const qint32 arte = addClass(f.c, "Arte");
    const qint32 other = addClass(f.c, "Musica");
    f.load();
    const QModelIndex node = f.node(arte);
    const int row = node.row();
    // The question quotes both names in square brackets, e.g. from [Arte] to [Arte moderna].
    f.prompt.expectQuestion("Confermare il cambio del nome di classificazione da [Arte] a [" + newText + "]?",
                            Titles::Info, UserPrompt::Icon::Information, answer);
    // The view's label edit ends in setData.
    QCOMPARE(f.tree.setData(node, newText), answer);
    QVERIFY(f.prompt.scriptDone());
    const QString expected = answer ? newText : QStringLiteral("Arte");
    QCOMPARE(f.stored(arte), expected);
    QCOMPARE(f.tree.text(node), expected);
    QCOMPARE(node.row(), row);  // keeps its place until the tree is rebuilt
    // Only the renamed row changes; a neighbour keeps its text.
    QCOMPARE(f.stored(other), QStringLiteral("Musica"));
}

void TestClassificationMaintenance::insertOrRenameRefusedByTheCatalogue_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message");
    // The notice joins the failure text and the engine's message with a carriage return.
    QTest::newRow("insert") << true << "BEFORE INSERT" << M::InsertFailed + "\rsola lettura";
    QTest::newRow("rename") << false << "BEFORE UPDATE" << M::RenameFailed + "\rsola lettura";
}

// A refusal of the catalogue is told; the tree stays as the file is, and the
// same action goes through once the refusal is gone.
void TestClassificationMaintenance::insertOrRenameRefusedByTheCatalogue()
{
    QFETCH(bool, insert);
    QFETCH(QString, trigger);
    QFETCH(QString, message);
    Fixture f;
    const qint32 arte = addClass(f.c, "Arte");
    f.load();
    const QModelIndex node = f.node(arte);
    // The trigger aborts the insert or the update with the message sola lettura, so the catalogue
    // refuses the write.
    f.c.db.execute("CREATE TRIGGER refuse " + trigger
                   + " ON Classificazione BEGIN SELECT RAISE(ABORT, 'sola lettura'); END");
    // Scripts the messages in the order they appear. A rename asks its question first and only
    // then meets the refusal, while an insert asks nothing.
    const auto act = [&](bool refused) {
        if (!insert)
            f.prompt.expectQuestion(M::RenameQuestion("Arte", "Musica"), Titles::Info, UserPrompt::Icon::Information,
                                    true);
        if (refused)
            f.prompt.expectNotice(message, Titles::App, UserPrompt::Icon::Critical);
        if (insert)
            return f.maintenance.InsertClassification(f.tree.rootIndex(), "Musica").isValid();
        return f.tree.setData(node, "Musica");
    };

    // The refused action changes neither the tree, nor the row count, nor the stored name.
    QVERIFY(!act(true));
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(childTexts(f.tree, f.tree.rootIndex()), QStringList{"Arte"});
    QCOMPARE(count(f.c, "Classificazione"), qint64(1));
    QCOMPARE(f.stored(arte), QStringLiteral("Arte"));

    // With the trigger dropped, the same action, scripted without the notice, succeeds.
    f.c.db.execute("DROP TRIGGER refuse");
    QVERIFY(act(false));
    QVERIFY(f.prompt.scriptDone());
    // An insert appends Musica after Arte, while a rename replaces Arte in place.
    QCOMPARE(childTexts(f.tree, f.tree.rootIndex()), insert ? QStringList({"Arte", "Musica"}) : QStringList{"Musica"});
}

void TestClassificationMaintenance::renameRefusedOnRootAndLeaves()
{
    Fixture f;
    const qint32 arte = addClass(f.c, "Arte");
    f.load();
    // ILIBRI followed by Arte's id is the Libri leaf under Arte.
    const QModelIndex leaf = f.tree.indexOfKey("ILIBRI" + QString::number(arte));
    // Only classification nodes are editable; the root and the leaves are not.
    QVERIFY(!(f.tree.flags(f.tree.rootIndex()) & Qt::ItemIsEditable));
    QVERIFY(!(f.tree.flags(leaf) & Qt::ItemIsEditable));
    QVERIFY(f.tree.flags(f.node(arte)) & Qt::ItemIsEditable);
    // No question is asked: the script is empty.
    QVERIFY(!f.tree.setData(f.tree.rootIndex(), "Biblioteca"));
    // Neither a leaf nor an unchanged name leads to a question.
    QVERIFY(!f.tree.setData(leaf, "Volumi"));
    QVERIFY(!f.tree.setData(f.node(arte), "Arte"));  // unchanged text
    QCOMPARE(f.tree.text(f.tree.rootIndex()), QStringLiteral("Mediateca"));
    QCOMPARE(f.tree.text(leaf), QStringLiteral("Libri"));
    // shown() is empty, so no message at all was raised, not even an unexpected one.
    QVERIFY(f.prompt.shown().empty());
}

// --- delete -----------------------------------------------------------------------

namespace {

// Every card kind under a node, with everything that can hang from it.
struct Filed {
    // The index is the card kind minus one. fileCards treats index 0 as the book and index 1 as
    // the journal when linking chapters and articles.
    std::array<qint64, 4> card{};  // by OpenCardKind - 1
    // A chapter hanging from the book and an article hanging from the journal.
    qint64 capitolo = 0, articolo = 0;
};

// For each card kind, files one card under node, linked to the shared descriptor and thesaurus. It
// then adds a chapter for the book and an article for the journal, each also linked to the
// descriptor.
Filed fileCards(TempCatalogue &c, qint32 node, qint64 descrittore, qint64 thesaurus)
{
    Filed f;
    for (const CardKindInfo &k : CardKinds()) {
        // The new id is both stored in its slot and used for the card's links.
        const qint64 id = f.card[k.kind - 1] = addCard(c, k.table, node);
        link(c, k.descriptorLinks, k.idColumn, id, "IDDescrittore", descrittore);
        link(c, k.thesaurusLinks, k.idColumn, id, "IDThesaurus", thesaurus);
    }
    f.capitolo = c.insert("INSERT INTO Capitoli (Intestazione) VALUES ('cap')");
    link(c, "Libri_Capitoli", "IdLibro", f.card[0], "IdCapitoli", f.capitolo);
    link(c, "Capitoli_DescrMinori", "IdCapitoli", f.capitolo, "IDDescrittore", descrittore);
    f.articolo = c.insert("INSERT INTO Articoli (Intestazione) VALUES ('art')");
    link(c, "Riviste_Articoli", "IdRivista", f.card[1], "IdArticoli", f.articolo);
    link(c, "Articoli_DescrMinori", "IdArticoli", f.articolo, "IDDescrittore", descrittore);
    return f;
}

// Rows that still refer to the cards of f, table by table.
QList<qint64> remaining(TempCatalogue &c, const Filed &f)
{
    // Counts the rows of table whose column equals id.
    const auto n = [&](const QString &table, const QString &column, qint64 id) {
        return count(c, table, QStringLiteral("%1=%2").arg(column).arg(id));
    };
    QList<qint64> out;
    for (const CardKindInfo &k : CardKinds()) {
        const qint64 id = f.card[k.kind - 1];
        out << n(k.table, k.idColumn, id) << n(k.descriptorLinks, k.idColumn, id)
            << n(k.thesaurusLinks, k.idColumn, id);
    }
    // Six more counts for the chapter, the article and their links, giving 4 kinds × 3 + 6 = 18
    // entries.
    out << n("Capitoli", "IdCapitoli", f.capitolo) << n("Libri_Capitoli", "IdLibro", f.card[0])
        << n("Capitoli_DescrMinori", "IdCapitoli", f.capitolo) << n("Articoli", "IdArticoli", f.articolo)
        << n("Riviste_Articoli", "IdRivista", f.card[1]) << n("Articoli_DescrMinori", "IdArticoli", f.articolo);
    return out;
}

// 18 entries of 1 mean a Filed set left whole; 18 zeros mean all of it is gone.
const QList<qint64> kAll(18, 1);
const QList<qint64> kNone(18, 0);

// Storia (with Medioevo under it, and Castelli under that) and Arte, each with
// cards of every kind; a pending chapter and a pending article.
struct DeleteFixture : Fixture {
    qint32 storia, medioevo, castelli, arte;
    Filed inStoria, inMedioevo, inCastelli, inArte;
    qint64 pendingCapitolo, pendingArticolo;

    DeleteFixture()
    {
        storia = addClass(c, "Storia");
        medioevo = addClass(c, "Medioevo", storia);
        castelli = addClass(c, "Castelli", medioevo);
        arte = addClass(c, "Arte");
        // One descriptor and one thesaurus entry are shared by every card, so a deletion must drop
        // the links but keep the vocabularies.
        const qint64 d = c.insert("INSERT INTO Descrittori (Descrizione) VALUES ('guerre')");
        const qint64 t = c.insert("INSERT INTO Thesaurus (Descrizione) VALUES ('conflitti')");
        inStoria = fileCards(c, storia, d, t);
        inMedioevo = fileCards(c, medioevo, d, t);
        inCastelli = fileCards(c, castelli, d, t);
        inArte = fileCards(c, arte, d, t);
        pendingCapitolo = c.insert("INSERT INTO Capitoli (Intestazione) VALUES ('in attesa')");
        // Owner -1 ties the chapter to no card filed here; the delete tests check that it
        // survives.
        link(c, "Libri_Capitoli", "IdLibro", -1, "IdCapitoli", pendingCapitolo);
        pendingArticolo = c.insert("INSERT INTO Articoli (Intestazione) VALUES ('in attesa')");
        link(c, "Riviste_Articoli", "IdRivista", -1, "IdArticoli", pendingArticolo);
        load();
    }
    // The second question is scripted only after a Yes to the first, matching what the code asks.
    void expectQuestions(const QString &text, bool first, bool second)
    {
        prompt.expectQuestion(M::DeleteQuestion(text), Titles::Info, UserPrompt::Icon::Exclamation, first);
        if (first)
            prompt.expectQuestion(M::SecondDeleteQuestion, Titles::Info, UserPrompt::Icon::Exclamation, second);
    }
    void checkUntouched()
    {
        QCOMPARE(remaining(c, inStoria), kAll);
        QCOMPARE(remaining(c, inMedioevo), kAll);
        QCOMPARE(remaining(c, inCastelli), kAll);
        QCOMPARE(remaining(c, inArte), kAll);
        // All four classifications remain, and Medioevo is still in the tree.
        QCOMPARE(count(c, "Classificazione"), qint64(4));
        QVERIFY(node(medioevo).isValid());
    }
};

}  // namespace

void TestClassificationMaintenance::deleteRemovesSubtreeAndItsCardsOnly()
{
    DeleteFixture f;
    // The question trims the name before quoting it, so the padded name reads [Medioevo].
    QCOMPARE(M::DeleteQuestion("  Medioevo "),
             QStringLiteral("Attenzione proseguendo con l'eliminazione della classificazione [Medioevo] verranno "
                            "eliminati permanentemente tutte le sottoclassificazioni e i libri/riviste associati a "
                            "tali classificazioni. Continuare ?"));
    f.expectQuestions("Medioevo", true, true);
    // Deleting Medioevo also takes Castelli under it, along with all their cards and links.
    QVERIFY(f.maintenance.DeleteClassification(f.node(f.medioevo)));
    QVERIFY(f.prompt.scriptDone());

    QCOMPARE(remaining(f.c, f.inMedioevo), kNone);
    QCOMPARE(remaining(f.c, f.inCastelli), kNone);
    QCOMPARE(remaining(f.c, f.inStoria), kAll);
    QCOMPARE(remaining(f.c, f.inArte), kAll);
    // Two rows remain, and the next check confirms by id that they are Storia and Arte.
    QCOMPARE(count(f.c, "Classificazione"), qint64(2));
    QCOMPARE(count(f.c, "Classificazione", QStringLiteral("IdClassificazione IN (%1,%2)").arg(f.storia).arg(f.arte)),
             qint64(2));
    // Pending links and the vocabularies stay.
    QCOMPARE(count(f.c, "Libri_Capitoli", "IdLibro=-1"), qint64(1));
    QCOMPARE(count(f.c, "Riviste_Articoli", "IdRivista=-1"), qint64(1));
    QCOMPARE(count(f.c, "Capitoli", QStringLiteral("IdCapitoli=%1").arg(f.pendingCapitolo)), qint64(1));
    QCOMPARE(count(f.c, "Articoli", QStringLiteral("IdArticoli=%1").arg(f.pendingArticolo)), qint64(1));
    // The descriptor and the thesaurus entry still exist, though every link to them from the
    // deleted branch went.
    QCOMPARE(count(f.c, "Descrittori"), qint64(1));
    QCOMPARE(count(f.c, "Thesaurus"), qint64(1));

    // The node and everything under it left the tree.
    QVERIFY(!f.node(f.medioevo).isValid());
    QVERIFY(!f.node(f.castelli).isValid());
    QVERIFY(!f.tree.indexOfKey("ILIBRI" + QString::number(f.castelli)).isValid());
    // Storia keeps only its four leaves after losing Medioevo.
    QCOMPARE(childTexts(f.tree, f.node(f.storia)), kLeafTexts);
    // Classifications remain, so Delete stays enabled.
    QVERIFY(f.vars.commands().deleteMenuEnabled());
}

void TestClassificationMaintenance::deleteStopsOnEitherNo_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    // A No to the warning means the second question is never asked.
    QTest::newRow("no to the warning") << false << false;
    QTest::newRow("no to are you sure") << true << false;
}

void TestClassificationMaintenance::deleteStopsOnEitherNo()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    DeleteFixture f;
    f.expectQuestions("Medioevo", first, second);
    // Either No returns false and changes nothing.
    QVERIFY(!f.maintenance.DeleteClassification(f.node(f.medioevo)));
    QVERIFY(f.prompt.scriptDone());
    f.checkUntouched();
}

void TestClassificationMaintenance::deleteFailureLeavesEverything()
{
    DeleteFixture f;
    // The books go after the journals and their articles: a refusal there must
    // bring the journals back as well.
    f.c.db.execute("CREATE TRIGGER no_books BEFORE DELETE ON Libri BEGIN SELECT RAISE(ABORT, 'libri protetti'); END");
    // Deleting Storia reaches Libri, where the trigger aborts.
    f.expectQuestions("Storia", true, true);
    // Expected after both questions, as the refusal comes only once the deletion has started.
    f.prompt.expectNotice("Impossibile eliminare la classificazione\rlibri protetti", Titles::App,
                          UserPrompt::Icon::Critical);
    QVERIFY(!f.maintenance.DeleteClassification(f.node(f.storia)));
    QVERIFY(f.prompt.scriptDone());
    // Everything deleted before the refusal, journals and articles included, is back, and no
    // transaction is left open.
    f.checkUntouched();
    QVERIFY(f.node(f.storia).isValid());
    QVERIFY(!f.c.db.inTransaction());

    // Once the refusal is gone the same deletion goes through.
    f.c.db.execute("DROP TRIGGER no_books");
    f.expectQuestions("Storia", true, true);
    // Storia's whole branch goes this time, while Arte stays untouched.
    QVERIFY(f.maintenance.DeleteClassification(f.node(f.storia)));
    QCOMPARE(remaining(f.c, f.inCastelli), kNone);
    QCOMPARE(remaining(f.c, f.inArte), kAll);
}

void TestClassificationMaintenance::deleteLastClassificationDisablesDelete()
{
    Fixture f;
    const qint32 a = addClass(f.c, "Arte");
    const qint32 b = addClass(f.c, "Bello", a);
    const qint32 s = addClass(f.c, "Storia");
    f.load();
    MainCommands &cmd = f.vars.commands();
    // The root and a leaf are refused at once; with nothing scripted, any question would fail the
    // test.
    QVERIFY(!f.maintenance.DeleteClassification(f.tree.rootIndex()));  // asks nothing
    // INBM followed by Arte's id is Arte's Non Book Material leaf.
    QVERIFY(!f.maintenance.DeleteClassification(f.tree.indexOfKey("INBM" + QString::number(a))));
    f.prompt.expectQuestion(M::DeleteQuestion("Storia"), Titles::Info, UserPrompt::Icon::Exclamation, true);
    f.prompt.expectQuestion(M::SecondDeleteQuestion, Titles::Info, UserPrompt::Icon::Exclamation, true);
    QVERIFY(f.maintenance.DeleteClassification(f.node(s)));
    // Arte is left, so deleting stays enabled in both the menu and the button.
    QVERIFY(cmd.deleteMenuEnabled());
    QVERIFY(cmd.buttonEnabled(MainCommands::EliminaClassificazione));
    f.prompt.expectQuestion(M::DeleteQuestion("Arte"), Titles::Info, UserPrompt::Icon::Exclamation, true);
    f.prompt.expectQuestion(M::SecondDeleteQuestion, Titles::Info, UserPrompt::Icon::Exclamation, true);
    QVERIFY(f.maintenance.DeleteClassification(f.node(a)));
    QVERIFY(!f.node(b).isValid());
    // Only the root remains, since Bello went with Arte.
    QCOMPARE(f.tree.nodeCount(), 1);
    // With no classification left, the menu entry and the button for deleting are disabled.
    QVERIFY(!cmd.deleteMenuEnabled());
    QVERIFY(!cmd.buttonEnabled(MainCommands::EliminaClassificazione));
    QCOMPARE(count(f.c, "Classificazione"), qint64(0));
    QVERIFY(f.prompt.scriptDone());
}

// Runs the test class as its own program; the moc include supplies the Q_OBJECT code for a class
// declared in this .cpp.
QTEST_MAIN(TestClassificationMaintenance)
#include "tst_ClassificationMaintenance.moc"
