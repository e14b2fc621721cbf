/*
 * Tests of what a book editor does with the rows around a book, each on a fresh CardFixture seeded
 * through direct inserts and checked with row counts afterwards. Chapters linked to book -1 are
 * pending ones: saving a new book must move them to it, Cancel must delete them, and opening an
 * editor must drop those left behind. The last test puts a recording sub-record list in place of
 * the real one to see when the editor fills and clears it.
 */
#include "CardFixture.h"

#include <QTest>

// What a book owns beyond its row: chapters through Libri_Capitoli, their
// minor descriptors, its indexing links; and the pending (-1) chapter links.
class TestBookSubRecords : public QObject {
    Q_OBJECT
private slots:
    void deleteCascadeRemovesExactlyTheBook();
    void pendingChaptersFollowTheNewBook();
    void cancelDiscardsPendingChapters();
    void staleLinksAreCleanedWhenTheEditorOpens();
    void subRecordListIsFilledAndCleared();
};

void TestBookSubRecords::deleteCascadeRemovesExactlyTheBook()
{
    CardFixture f;
    const qint32 doomed = f.book(f.storia, QStringLiteral("Da eliminare"));
    const qint32 kept = f.book(f.storia, QStringLiteral("Da tenere"));
    const qint32 guerra = f.term("Descrittori", "Guerra");
    const qint32 pace = f.term("Descrittori", "Pace");
    const qint32 medioevo = f.term("Thesaurus", "Medioevo");
    // Both books share Guerra and Medioevo, so the deletion has to go by book id and not by term.
    for (qint32 book : {doomed, kept}) {
        f.link("Libri_Descrittori", "IdLibro", book, "IDDescrittore", guerra);
        f.link("Libri_Thesaurus", "IdLibro", book, "IDThesaurus", medioevo);
    }
    // Pace is linked to the doomed book only, yet must stay in Descrittori, which the count of 2
    // below checks.
    f.link("Libri_Descrittori", "IdLibro", doomed, "IDDescrittore", pace);
    const qint32 cap1 = f.chapter(doomed, QStringLiteral("Uno"), guerra);
    const qint32 cap2 = f.chapter(doomed, QStringLiteral("Due"), pace);
    // keptCap carries Guerra, so after the deletion Capitoli_DescrMinori must hold exactly this
    // one row.
    const qint32 keptCap = f.chapter(kept, QStringLiteral("Tre"), guerra);

    auto editor = f.open();
    // The doomed book was inserted first and the editor is expected to show it on opening.
    QCOMPARE(editor->idText(), QString::number(doomed));
    // The delete question is answered yes.
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    editor->Next();  // commits the deletion
    QVERIFY(f.prompt.scriptDone());
    // The deletion must leave no transaction open.
    QVERIFY(!f.catalogue.db.inTransaction());

    QCOMPARE(f.count(QStringLiteral("Libri WHERE IdLibro=%1").arg(doomed)), 0);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli IN (%1,%2)").arg(cap1).arg(cap2)), 0);
    QCOMPARE(f.count(QStringLiteral("Capitoli_DescrMinori WHERE IdCapitoli IN (%1,%2)").arg(cap1).arg(cap2)), 0);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1").arg(doomed)), 0);
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(doomed)), 0);
    QCOMPARE(f.count(QStringLiteral("Libri_Thesaurus WHERE IdLibro=%1").arg(doomed)), 0);

    // Everything of the other book, and the vocabularies, stay.
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(keptCap)), 1);
    QCOMPARE(f.count(QStringLiteral("Capitoli_DescrMinori")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1").arg(kept)), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(kept)), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Thesaurus WHERE IdLibro=%1").arg(kept)), 1);
    QCOMPARE(f.count(QStringLiteral("Descrittori")), 2);
    QCOMPARE(f.count(QStringLiteral("Thesaurus")), 1);
}

void TestBookSubRecords::pendingChaptersFollowTheNewBook()
{
    CardFixture f;
    const qint32 other = f.book(f.storia, QStringLiteral("Altro"));
    const qint32 otherCap = f.chapter(other, QStringLiteral("Suo"));
    auto editor = f.open();
    editor->New();
    // What the chapter dialog leaves behind on a new card.
    const qint32 cap1 = f.chapter(-1, QStringLiteral("Uno"));
    const qint32 cap2 = f.chapter(-1, QStringLiteral("Due"));
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));

    editor->Next();
    // Next saves the new card without showing any prompt.
    QVERIFY(f.prompt.shown().empty());
    // The new book is the last inserted, so its id is taken as the largest.
    const qint32 id = qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    QCOMPARE(editor->curid, id);
    QCOMPARE(
        f.count(
            QStringLiteral("Libri_Capitoli WHERE IdLibro=%1 AND IdCapitoli IN (%2,%3)").arg(id).arg(cap1).arg(cap2)),
        2);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 0);
    // The other book's own chapter link stays untouched by the move.
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1 AND IdCapitoli=%2").arg(other).arg(otherCap)), 1);
    QCOMPARE(editor->session().state(), CardEditSession::State::Idle);
}

void TestBookSubRecords::cancelDiscardsPendingChapters()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 kept = f.chapter(a, QStringLiteral("Suo"));
    auto editor = f.open();
    editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    // The pending chapter is added after the title, so Cancel discards a card with both.
    f.chapter(-1, QStringLiteral("Uno"));
    editor->Cancel();
    QCOMPARE(editor->session().state(), CardEditSession::State::Idle);
    QVERIFY(editor->Browsing);
    QCOMPARE(editor->idText(), QString::number(a));
    // A count of 1 shows the pending chapter row itself is deleted, not only its link.
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 1);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(kept)), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 0);
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
}

void TestBookSubRecords::staleLinksAreCleanedWhenTheEditorOpens()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 kept = f.chapter(a, QStringLiteral("Suo"));
    // Left by a run that ended while a new book had chapters.
    const qint32 stale = f.chapter(-1, QStringLiteral("Rimasto"));

    auto editor = f.open();
    // Opening alone removes the stale -1 link and its chapter row, and must commit that cleanup.
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=-1")), 0);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(stale)), 0);
    QCOMPARE(f.count(QStringLiteral("Capitoli WHERE IdCapitoli=%1").arg(kept)), 1);
    QVERIFY(!f.catalogue.db.inTransaction());

    // The next new book gets its own chapter and nothing else.
    editor->New();
    const qint32 own = f.chapter(-1, QStringLiteral("Proprio"));
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Nuovo"));
    editor->Next();
    const qint32 id = qint32(f.catalogue.scalar("SELECT max(IdLibro) FROM Libri"));
    // Exactly one link, and its chapter is own: nothing stale attaches to the new book.
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1").arg(id)), 1);
    QCOMPARE(f.catalogue.scalar(QStringLiteral("SELECT IdCapitoli FROM Libri_Capitoli WHERE IdLibro=%1").arg(id)), own);
}

namespace {

// Records each call as text, "fill " plus the card id or "clear", in the order made.
struct RecordingList : SubRecordList {
    QStringList calls;
    void FillSubRecordList(const QString &cardId) override { calls << QStringLiteral("fill ") + cardId; }
    void ClearSubRecordList() override { calls << QStringLiteral("clear"); }
};

}  // namespace

void TestBookSubRecords::subRecordListIsFilledAndCleared()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    const qint32 b = f.book(f.storia, QStringLiteral("Secondo"));
    // Built directly rather than through open(), so the list is attached before Open, which fills
    // it for the first card.
    BookEditorModel editor(f.vars);
    RecordingList list;
    editor.setSubRecordList(&list);
    QVERIFY(editor.Open());
    QCOMPARE(list.calls, QStringList({QStringLiteral("fill %1").arg(a)}));
    list.calls.clear();
    // Moving to b fills again with no clear before it.
    editor.Next();
    QCOMPARE(list.calls, QStringList({QStringLiteral("fill %1").arg(b)}));
    list.calls.clear();
    // New only clears the list.
    editor.New();
    QCOMPARE(list.calls, QStringList({"clear"}));
}

QTEST_GUILESS_MAIN(TestBookSubRecords)
#include "tst_booksubrecords.moc"
