#include "CardFixture.h"

#include "cards/BookEditorModel.h"
#include "cards/Indexing.h"
#include "store/StoreError.h"

#include <libpq-fe.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// Two librarians on one shared catalogue save the same card: the second is
// told, nothing is overwritten behind anyone's back, and the choice made is
// what lands.
class TestCardConflict : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_SERVER(); }
    void secondSaveOfTheSameCardAsksWhatToKeep_data();
    void secondSaveOfTheSameCardAsksWhatToKeep();
    void readingRoomCannotChangeTheCatalogue();
    void sameNewTermFromTwoWorkstationsIsMadeOnce();
};

namespace {

// The other librarian: a workstation of its own on the same server catalogue.
QString otherSaves(const CardFixture &f, const QString &sql)
{
    PGconn *conn = PQconnectdb(
        (f.catalogue.server->conninfo() + QStringLiteral(" options='-c search_path=lorvane'")).toUtf8().constData());
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    const QString out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                            ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                            : QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(conn);
    return out;
}

}  // namespace

void TestCardConflict::secondSaveOfTheSameCardAsksWhatToKeep_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("stored");     // Resp in the catalogue afterwards
    QTest::addColumn<QString>("shown");      // Resp on screen afterwards
    QTest::addColumn<QString>("clipboard");  // what the clipboard holds afterwards, if anything
    QTest::newRow("keep the other's version") << 0 << "Verdi"
                                              << "Verdi"
                                              << "";
    QTest::newRow("overwrite with mine") << 1 << "Bianchi"
                                         << "Bianchi"
                                         << "";
    QTest::newRow("copy my text first") << 2 << "Verdi"
                                        << "Verdi"
                                        << "Titolo: Primo\nAutore: Bianchi";
    QTest::newRow("closed without choosing") << -1 << "Verdi"
                                             << "Bianchi"
                                             << "";
}

void TestCardConflict::secondSaveOfTheSameCardAsksWhatToKeep()
{
    QFETCH(int, chosen);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, clipboard);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    f.book(f.storia, QStringLiteral("Secondo"));
    QGuiApplication::clipboard()->clear();
    auto editor = f.open();
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    // Meanwhile the other librarian saves the same card.
    QCOMPARE(otherSaves(f, QStringLiteral("UPDATE Libri SET Resp='Verdi' WHERE IdLibro=%1 RETURNING 'ok'").arg(a)),
             QStringLiteral("ok"));

    f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    f.prompt.expectChoice(CardEditorModel::ConflictText, Titles::App, UserPrompt::Icon::Exclamation,
                          CardEditorModel::ConflictAnswers, chosen);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(otherSaves(f, QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), stored);
    // Whatever was chosen, the card stays on screen and no transaction is held.
    QCOMPARE(editor->AbsolutePosition(), chosen == 1 ? 2 : 1);
    if (chosen != 1)
        QCOMPARE(editor->fieldText(QStringLiteral("Resp")), shown);
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

// A login the server lets read only: the program keeps its editing commands
// off and tells why, and the server refuses a write whatever sends it.
void TestCardConflict::readingRoomCannotChangeTheCatalogue()
{
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"), QStringLiteral("Rossi"));
    ServerAdmin(
        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'sala_lettura') "
                       "THEN CREATE ROLE sala_lettura LOGIN; END IF; END $$"));
    otherSaves(f, QStringLiteral("GRANT USAGE ON SCHEMA lorvane TO sala_lettura"));
    otherSaves(f, QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA lorvane TO sala_lettura"));

    CatalogueConnection reader;
    reader.openServer(f.catalogue.server->conninfo() + QStringLiteral(" user=sala_lettura"));
    QVERIFY(!reader.canWrite());
    QVERIFY(f.catalogue.db.canWrite());
    ScriptedPrompt prompt;
    VarGlobal vars(reader, prompt);
    vars.CurrentClassificationId = QString::number(f.storia);
    QVERIFY(vars.commands().readOnly());
    vars.commands().EnableMainCommands(true);  // as after an editor closes
    QVERIFY(!vars.commands().buttonEnabled(MainCommands::NuovaClassificazione));
    QVERIFY(!vars.commands().buttonEnabled(MainCommands::EliminaClassificazione));
    QVERIFY(vars.commands().buttonEnabled(MainCommands::RicercaCatalogo));

    BookEditorModel editor(vars);
    QVERIFY(editor.Open());
    prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    editor.Delete();
    prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    editor.New();
    editor.setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    prompt.expectNotice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    QVERIFY(editor.Exit());
    QVERIFY(prompt.scriptDone());
    QCOMPARE(otherSaves(f, QStringLiteral("SELECT Resp FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("Rossi"));

    // The server's own refusal, whatever the program shows.
    try {
        reader.execute(QStringLiteral("UPDATE Libri SET Resp='Bianchi' WHERE IdLibro=?1"), {a});
        QFAIL("the server let a reading-room login write");
    } catch (const StoreError &e) {
        QVERIFY(e.message().startsWith(QStringLiteral("Questa postazione può solo consultare il catalogo")));
    }
}

// Two librarians add the same new descriptor at once: the second finds it
// made by the first (at the moment the user says yes) and links that one.
void TestCardConflict::sameNewTermFromTwoWorkstationsIsMadeOnce()
{
    CardFixture f;
    struct OtherAddsMeanwhile : UserPrompt {
        CardFixture *f = nullptr;
        int questions = 0;
        void notice(const QString &text, const QString &, Icon) override { QFAIL(qPrintable(text)); }
        bool question(const QString &, const QString &, Icon) override
        {
            ++questions;
            otherSaves(
                *f, QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES ('Vetro soffiato') RETURNING 'ok'"));
            return true;
        }
    } prompt;
    prompt.f = &f;
    VarGlobal vars(f.catalogue.db, prompt);
    TermIndex descriptors(vars, TermIndex::Vocabulary::Descriptors);
    descriptors.setPickerText(QStringLiteral("VETRO SOFFIATO"));
    QCOMPARE(descriptors.ensureInVocabulary(), TermIndex::VocabularyEntry::Created);
    QCOMPARE(prompt.questions, 1);
    QCOMPARE(otherSaves(f, QStringLiteral("SELECT count(*) FROM Descrittori WHERE Descrizione='vetro soffiato'")),
             QStringLiteral("1"));
    // The editor's connection goes on working.
    QVERIFY(FindDescriptorId(f.catalogue.db, QStringLiteral("Vetro soffiato")) != 0);
}

QTEST_MAIN(TestCardConflict)
#include "tst_cardconflict.moc"
