/*
 * Drives CardEditSession on its own against a fresh CardFixture catalogue, with no editor around
 * it. Each data row of transitions gives a journal flag and a list of operation codes; transitions
 * replays them on one book with one chapter. It then checks that the session's state, the
 * session's transaction flag and the connection's transaction flag match what the row expects.
 * cancelNamesTheRevokedDeletion checks the value cancel returns and what the tables hold
 * afterwards, including a chapter of a pending card.
 */
#include "CardFixture.h"

#include "cards/CardEditSession.h"
#include "store/StoreError.h"

#include <QTest>

// The card editor's session on its own: which operation leads from which
// state to which, and whether the write lock is held afterwards.
class TestCardEditSession : public QObject {
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
    void cancelNamesTheRevokedDeletion();
};

using State = CardEditSession::State;
// Registers State with Qt's metatype system, which QTest::addColumn<State> and QFETCH need before
// State can be a column type.
Q_DECLARE_METATYPE(CardEditSession::State)

void TestCardEditSession::transitions_data()
{
    // Operations on a stored card: "ins" inserts a sub-record, "del" deletes
    // one, "new" inserts one on a new card, "card" deletes the card, "refused"
    // is a card deletion the catalogue refuses; "commit", "cancel", "leave".
    QTest::addColumn<bool>("journal");
    // After the journal flag, operations are replayed in order; state is the expected final
    // session state, and locked says whether a transaction must still be open on both the session
    // and the connection.
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("locked");

    QTest::newRow("nothing") << false << QStringList{} << State::Idle << false;
    QTest::newRow("book: insertion") << false << QStringList{"ins"} << State::SubRecordInserted << true;
    // Without the journal flag, a second insertion ends the first one's transaction, so nothing is
    // held. With the flag (next row), both insertions stay in one open transaction.
    QTest::newRow("book: second insertion commits the first")
        << false << QStringList{"ins", "ins"} << State::InsertsCommitted << false;
    QTest::newRow("journal: insertions share one transaction")
        << true << QStringList{"ins", "ins"} << State::SubRecordInserted << true;
    QTest::newRow("deletion") << false << QStringList{"del"} << State::SubRecordDeleted << true;
    QTest::newRow("book: deletion after an insertion")
        << false << QStringList{"ins", "del"} << State::SubRecordDeletedAfterInsert << true;
    QTest::newRow("journal: deletion after an insertion")
        << true << QStringList{"ins", "del"} << State::SubRecordDeletedAfterInsert << true;
    QTest::newRow("book: insertion after a deletion")
        << false << QStringList{"del", "ins"} << State::SubRecordInserted << true;
    // With the journal flag, the insertion joins the open deletion's transaction, so the state
    // stays SubRecordDeleted instead of moving to SubRecordInserted as in the row above.
    QTest::newRow("journal: insertion joins a deletion")
        << true << QStringList{"del", "ins"} << State::SubRecordDeleted << true;
    QTest::newRow("book: insertions committed, then a deletion")
        << false << QStringList{"ins", "ins", "del"} << State::SubRecordDeletedAfterInsert << true;
    // The 'new' code passes false to beginSubRecordInsert; even done twice, this must leave the
    // session Idle with no transaction.
    QTest::newRow("new card's sub-records hold nothing") << false << QStringList{"new", "new"} << State::Idle << false;
    QTest::newRow("card deletion") << false << QStringList{"card"} << State::CardDeleted << true;
    QTest::newRow("card deletion after a sub-record change")
        << true << QStringList{"ins", "card"} << State::CardDeleted << true;
    // This is the reverse order of the row above: a sub-record insertion after a card deletion
    // turns CardDeleted into SubRecordInserted, still inside a transaction.
    QTest::newRow("journal: an insertion commits a card deletion")
        << true << QStringList{"card", "ins"} << State::SubRecordInserted << true;
    QTest::newRow("card deletion committed") << false << QStringList{"card", "commit"} << State::Idle << false;
    QTest::newRow("book: insertion committed")
        << false << QStringList{"ins", "commit"} << State::InsertsCommitted << false;
    QTest::newRow("insertion committed, card left")
        << false << QStringList{"ins", "commit", "leave"} << State::Idle << false;
    QTest::newRow("leaving keeps an open transaction's work")
        << true << QStringList{"ins", "leave"} << State::SubRecordInserted << true;
    // A refused deletion ends as if it never happened. With nothing before it the session is Idle;
    // after a deletion it keeps SubRecordDeleted; after committed insertions it keeps
    // InsertsCommitted.
    QTest::newRow("refused deletion holds nothing") << false << QStringList{"refused"} << State::Idle << false;
    QTest::newRow("refused deletion keeps earlier work")
        << false << QStringList{"del", "refused"} << State::SubRecordDeleted << true;
    QTest::newRow("refused deletion after committed insertions")
        << false << QStringList{"ins", "ins", "refused"} << State::InsertsCommitted << false;
    // Adds twelve rows: six sequences, each with and without the journal flag. Every one ends in
    // cancel and must come back to Idle with no transaction; names read e.g. 'journal: ins card,
    // cancel'.
    for (const QStringList &ops : {QStringList{"ins"}, QStringList{"del"}, QStringList{"ins", "ins"},
                                   QStringList{"card"}, QStringList{"ins", "card"}, QStringList{"refused"}})
        for (bool journal : {false, true})
            QTest::newRow(qPrintable((journal ? QStringLiteral("journal: ") : QStringLiteral("book: "))
                                     + ops.join(QLatin1Char(' ')) + QStringLiteral(", cancel")))
                << journal << (ops + QStringList{"cancel"}) << State::Idle << false;
}

void TestCardEditSession::transitions()
{
    QFETCH(bool, journal);
    QFETCH(QStringList, operations);
    QFETCH(State, state);
    QFETCH(bool, locked);
    // Each row gets a fresh fixture: one book under f.storia with one chapter. 'del' deletes the
    // chapter; 'card' and 'refused' target the book.
    CardFixture f;
    const qint32 book = f.book(f.storia, QStringLiteral("Libro"));
    const qint32 chapter = f.chapter(book, QStringLiteral("Capitolo"));
    CardEditSession session(f.catalogue.db, f.prompt, BookMember());
    for (const QString &op : operations) {
        if (op == QLatin1String("ins") || op == QLatin1String("new")) {
            QVERIFY(session.prepareSubRecordChange(journal));
            // The argument is true only for 'ins'; 'new' passes false, meaning an insertion on a
            // new card.
            QVERIFY(session.beginSubRecordInsert(op == QLatin1String("ins")));
        } else if (op == QLatin1String("del")) {
            QVERIFY(session.prepareSubRecordChange(journal));
            QVERIFY(session.begin());
            session.deleteSubRecord(chapter);
        } else if (op == QLatin1String("card")) {
            QVERIFY(session.begin());
            // The callback does the row deletion itself, inside the transaction that begin opened,
            // so a later cancel can undo it.
            session.deleteCard(book, [&] { f.catalogue.db.execute(QStringLiteral("DELETE FROM Libri")); });
        } else if (op == QLatin1String("refused")) {
            QVERIFY(session.begin());
            // The callback deletes every book and then throws. deleteCard must let the StoreError
            // out, and the count below proves the deletion was rolled back: the one book is still
            // there.
            QVERIFY_THROWS_EXCEPTION(StoreError, session.deleteCard(book, [&] {
                f.catalogue.db.execute(QStringLiteral("DELETE FROM Libri"));
                throw StoreError(QStringLiteral("scheda protetta"));
            }));
            QCOMPARE(f.count(QStringLiteral("Libri")), 1);
        } else if (op == QLatin1String("commit")) {
            QVERIFY(session.commit());
        } else if (op == QLatin1String("cancel")) {
            session.cancel();
        } else if (op == QLatin1String("leave")) {
            session.cardLeft();
        } else {
            QFAIL(qPrintable(op));
        }
    }
    QCOMPARE(session.state(), state);
    QCOMPARE(session.TransactionOpen(), locked);
    QCOMPARE(f.catalogue.db.inTransaction(), locked);
    // No sequence may show any prompt.
    QVERIFY(f.prompt.shown().empty());
}

void TestCardEditSession::cancelNamesTheRevokedDeletion()
{
    CardFixture f;
    const qint32 book = f.book(f.storia, QStringLiteral("Libro"));
    const qint32 chapter = f.chapter(book, QStringLiteral("Capitolo"));
    CardEditSession session(f.catalogue.db, f.prompt, BookMember());
    QVERIFY(session.begin());
    session.deleteSubRecord(chapter);
    session.deleteCard(book, [&] { f.catalogue.db.execute(QStringLiteral("DELETE FROM Libri")); });
    QVERIFY(session.DeletionPending());
    QCOMPARE(session.DeletedCardId(), book);
    // cancel returns the id of the card whose deletion it revokes. The three counts below show the
    // book, its chapter and their link all restored, even though deleteSubRecord had removed the
    // chapter.
    QCOMPARE(session.cancel(), book);
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli")), 1);
    // Nothing deleted: nothing to bring back.
    QCOMPARE(session.cancel(), 0);
    // A new card's pending sub-records go with Cancel, stored ones stay.
    const qint32 pending = f.catalogue.db.pendingCardId();
    f.chapter(pending, QStringLiteral("In attesa"));
    // cancel returns 0 again, since no card deletion is pending, yet the pending chapter goes.
    // Capitoli is back to 1, the stored chapter, and the pending card has no link left.
    QCOMPARE(session.cancel(), 0);
    QCOMPARE(f.count(QStringLiteral("Capitoli")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli WHERE IdLibro=%1").arg(pending)), 0);
}

QTEST_GUILESS_MAIN(TestCardEditSession)
#include "tst_cardeditsession.moc"
