#include "OtherProgram.h"
#include "SubRecordFixture.h"

#include "cards/CardEditSession.h"
#include "store/StoreError.h"
#include "store/postgres/PgEngine.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

// On a shared catalogue the card editor's pending work (a card or chapter
// deleted, chapters added: what Cancel revokes) lives in the program while
// the librarian reads and types, never as a server transaction that would
// make the other workstations wait. It is made again, whole, when next used.
class TestEditPause : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_SERVER(); }
    void insertMadeAgainKeepsItsId_data();
    void insertMadeAgainKeepsItsId();
    void pendingWorkMakesNoWorkstationWait_data();
    void pendingWorkMakesNoWorkstationWait();
    void chapterAddedThenEditedAcrossPauses();
    void workChangedMeanwhileIsLostWhole();
    void serverCutWhilePausedLosesNothing();
    void eventLoopWaitingPausesByItself();
    void writesSentTogetherAreMadeAgainToo();
};

void TestEditPause::insertMadeAgainKeepsItsId_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("withId");
    QTest::newRow("columns") << "INSERT INTO Capitoli (Intestazione,Note) VALUES ($1,$2) RETURNING IdCapitoli"
                             << "INSERT INTO Capitoli (IdCapitoli, Intestazione,Note) VALUES ($3, $1,$2) RETURNING "
                                "IdCapitoli";
    QTest::newRow("default values") << "INSERT INTO Capitoli DEFAULT VALUES RETURNING IdCapitoli"
                                    << "INSERT INTO Capitoli (IdCapitoli) VALUES ($3) RETURNING IdCapitoli";
    QTest::newRow("a text with brackets") << "INSERT INTO Capitoli (Intestazione) VALUES ('(a) VALUES (b)')"
                                          << "INSERT INTO Capitoli (IdCapitoli, Intestazione) VALUES ($3, '(a) "
                                             "VALUES (b)')";
    QTest::newRow("a form it does not know, as it is") << "INSERT INTO Capitoli SELECT * FROM Capitoli"
                                                       << "INSERT INTO Capitoli SELECT * FROM Capitoli";
}

void TestEditPause::insertMadeAgainKeepsItsId()
{
    QFETCH(QString, sql);
    QFETCH(QString, withId);
    QCOMPARE(QString::fromUtf8(PgInsertWithId(sql.toUtf8(), QStringLiteral("IdCapitoli"), 3)), withId);
}

namespace {

// The other workstation waits at most this long for a lock before its
// statement fails: an editor holding a transaction would make it fail.
const QString Impatient = QStringLiteral("SET lock_timeout = '1s'");

}  // namespace

void TestEditPause::pendingWorkMakesNoWorkstationWait_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<bool>("commit");
    for (const char *work : {"card deleted", "chapter deleted", "chapter added"})
        for (bool commit : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(work, commit ? "saved" : "cancelled")))
                << work << commit;
}

void TestEditPause::pendingWorkMakesNoWorkstationWait()
{
    QFETCH(QString, work);
    QFETCH(bool, commit);
    SubRecordFixture f;
    const qint32 book = f.book(f.storia, QStringLiteral("Libro"));
    const qint32 chapter = f.chapter(book, QStringLiteral("Capitolo"));
    CatalogueConnection &db = f.catalogue.db;
    OtherProgram other(f.catalogue);
    QCOMPARE(other.run(Impatient), QString());

    CardEditSession session(db, f.prompt, BookMember());
    QVERIFY(session.begin());
    if (work == QLatin1String("card deleted")) {
        session.deleteCard(book, [&] {
            db.execute(QStringLiteral("DELETE FROM Libri_Capitoli WHERE IdLibro=?1"), {book});
            db.execute(QStringLiteral("DELETE FROM Libri WHERE IdLibro=?1"), {book});
        });
    } else if (work == QLatin1String("chapter deleted")) {
        session.deleteSubRecord(chapter);
    } else {
        session.step(QStringLiteral("sub_record"), [&] {
            db.execute(QStringLiteral("INSERT INTO Capitoli (Intestazione) VALUES ('Nuovo')"));
            db.execute(QStringLiteral("INSERT INTO Libri_Capitoli (IdLibro, IdCapitoli) VALUES (?1, ?2)"),
                       {book, db.lastInsertId()});
        });
    }
    db.pauseTransaction();
    QVERIFY(db.inTransaction());

    // The other workstation writes the very rows the pending work holds, at
    // once, and sees none of that work.
    QCOMPARE(other.run(QStringLiteral("UPDATE Libri SET Note='altrove' WHERE IdLibro=%1 RETURNING 'ok'").arg(book)),
             QStringLiteral("ok"));
    QCOMPARE(
        other.run(QStringLiteral("UPDATE Capitoli SET Note='altrove' WHERE IdCapitoli=%1 RETURNING 'ok'").arg(chapter)),
        QStringLiteral("ok"));
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Libri_Capitoli")), QStringLiteral("1"));
    // The editor's own connection sees its work.
    const qint64 links = work == QLatin1String("chapter added") ? 2 : 0;
    QCOMPARE(f.count(QStringLiteral("Libri_Capitoli")), links);

    if (commit)
        QVERIFY(session.commit());
    else
        session.cancel();
    QVERIFY(f.prompt.shown().empty());
    QVERIFY(!db.inTransaction());
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Libri_Capitoli")), QString::number(commit ? links : 1));
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Libri")),
             QString::number(commit && work == QLatin1String("card deleted") ? 0 : 1));
}

// A chapter added, then edited in its dialog, with pauses between: the edit
// finds the chapter it added (same id, its own version), and Save lands both.
void TestEditPause::chapterAddedThenEditedAcrossPauses()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    OtherProgram other(f.catalogue);
    auto editor = f.openBooks();
    SubRecordListModel &list = editor->listcapitoli();
    f.dialogs.store(QStringLiteral("Uno"));
    list.Inserisci();
    QVERIFY(f.dialogs.done());
    f.catalogue.db.pauseTransaction();
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Capitoli")), QStringLiteral("0"));

    f.dialogs.step([&](SubRecordDialogModel &d) {
        QCOMPARE(d.fieldText(QStringLiteral("Intestazione")), QStringLiteral("Uno"));
        f.catalogue.db.pauseTransaction();  // the librarian types
        d.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("Uno bis"));
        QVERIFY(d.Memorizza());
    });
    list.Modifica(0);
    QVERIFY(f.dialogs.done());
    QVERIFY(f.prompt.shown().empty());
    f.catalogue.db.pauseTransaction();
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Capitoli")), QStringLiteral("0"));

    editor->Next();
    QVERIFY(f.prompt.shown().empty());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(other.run(QStringLiteral("SELECT string_agg(c.Intestazione, ',') FROM Capitoli c JOIN Libri_Capitoli l "
                                      "ON l.IdCapitoli = c.IdCapitoli WHERE l.IdLibro=%1")
                           .arg(a)),
             QStringLiteral("Uno bis"));
}

// The editor deletes a card; while the librarian pauses, another workstation
// saves that card. Its save stands: the deletion is refused, whole, and the
// editor shows the catalogue as it now is.
void TestEditPause::workChangedMeanwhileIsLostWhole()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.chapter(a, QStringLiteral("Suo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    OtherProgram other(f.catalogue);
    auto editor = f.openBooks();
    f.prompt.expectQuestion(DeleteQuestion, Titles::Info, UserPrompt::Icon::Information, true);
    editor->Delete();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(editor->session().DeletionPending());
    f.catalogue.db.pauseTransaction();
    QCOMPARE(other.run(QStringLiteral("UPDATE Libri SET Resp='Verdi' WHERE IdLibro=%1 RETURNING 'ok'").arg(a)),
             QStringLiteral("ok"));

    f.prompt.expectNotice(QStringLiteral("Il catalogo non ha accettato le modifiche: non sono state salvate.\r"
                                         "Un'altra postazione ha modificato nel frattempo le stesse schede: le "
                                         "modifiche in corso non sono state salvate"),
                          Titles::App, UserPrompt::Icon::Critical);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(other.run(QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("Verdi"));
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Libri_Capitoli")), QStringLiteral("1"));
    // The connection goes on working.
    QCOMPARE(f.count(QStringLiteral("Libri")), 2);
}

// The server drops the connection while the librarian pauses: the work
// waits in the program and lands on the new connection.
void TestEditPause::serverCutWhilePausedLosesNothing()
{
    SubRecordFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    OtherProgram other(f.catalogue);
    auto editor = f.openBooks();
    f.dialogs.store(QStringLiteral("Uno"));
    editor->listcapitoli().Inserisci();
    f.catalogue.db.pauseTransaction();
    const QString pid = QString::number(PQbackendPID(dynamic_cast<PgEngine &>(f.catalogue.db.engine()).conn));
    QCOMPARE(other.run(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), QStringLiteral("t"));

    QVERIFY(editor->session().commit());
    QVERIFY(f.prompt.shown().empty());
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Libri_Capitoli WHERE IdLibro=%1").arg(a)),
             QStringLiteral("1"));
}

// Nobody calls pauseTransaction in the program: the connection hears the
// event loop about to wait for the user.
void TestEditPause::eventLoopWaitingPausesByItself()
{
    SubRecordFixture f;
    const qint32 book = f.book(f.storia, QStringLiteral("Libro"));
    const qint32 chapter = f.chapter(book, QStringLiteral("Capitolo"));
    CardEditSession session(f.catalogue.db, f.prompt, BookMember());
    QVERIFY(session.begin());
    session.deleteSubRecord(chapter);
    // Back to the event loop, which waits for the librarian.
    QEventLoop waiting;
    QTimer::singleShot(50, &waiting, &QEventLoop::quit);
    waiting.exec();
    OtherProgram other(f.catalogue);
    QCOMPARE(other.run(Impatient), QString());
    QCOMPARE(
        other.run(QStringLiteral("UPDATE Capitoli SET Note='altrove' WHERE IdCapitoli=%1 RETURNING 'ok'").arg(chapter)),
        QStringLiteral("ok"));
    QVERIFY(session.commit());
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Capitoli")), QStringLiteral("0"));
}

// Writes that travel together, or wait for the next request, join the
// journal as any other: a pause between them loses none.
void TestEditPause::writesSentTogetherAreMadeAgainToo()
{
    SubRecordFixture f;
    const qint32 book = f.book(f.storia, QStringLiteral("Libro"));
    const qint32 first = f.chapter(-1, QStringLiteral("Uno"));
    const qint32 second = f.chapter(-1, QStringLiteral("Due"));
    CatalogueConnection &db = f.catalogue.db;
    OtherProgram other(f.catalogue);
    const QString link = QStringLiteral("UPDATE Libri_Capitoli SET IdLibro=?1 WHERE IdCapitoli=?2");
    db.BeginTrans(CatalogueConnection::TransactionSpan::UserPauses);
    db.executeTogether({{link, {book, first}}, {link, {book, second}}});
    db.pauseTransaction();
    db.executeWithNext(QStringLiteral("DELETE FROM Capitoli_DescrMinori WHERE IdCapitoli=?1"), {first});
    db.pauseTransaction();
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Libri_Capitoli WHERE IdLibro=%1").arg(book)),
             QStringLiteral("0"));
    db.executeTogether({{QStringLiteral("UPDATE Capitoli SET Note='letto' WHERE IdCapitoli=?1"), {second}}});
    db.pauseTransaction();
    db.CommitTrans();
    QCOMPARE(other.run(QStringLiteral("SELECT count(*) FROM Libri_Capitoli WHERE IdLibro=%1").arg(book)),
             QStringLiteral("2"));
    QCOMPARE(other.run(QStringLiteral("SELECT Note FROM Capitoli WHERE IdCapitoli=%1").arg(second)),
             QStringLiteral("letto"));
}

QTEST_MAIN(TestEditPause)
#include "tst_editpause.moc"
