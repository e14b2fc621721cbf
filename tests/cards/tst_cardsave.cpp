#include "CardFixture.h"

#include <QTest>

// The save cycle and Cancel of the card editor, and what a refusal of the
// catalogue leaves behind.
class TestCardSave : public QObject {
    Q_OBJECT
private slots:
    void failedSaveHoldsNothing_data();
    void failedSaveHoldsNothing();
};

void TestCardSave::failedSaveHoldsNothing_data()
{
    QTest::addColumn<bool>("newCard");
    QTest::newRow("new card") << true;
    QTest::newRow("changed card") << false;
}

// A save the catalogue refuses part way leaves no lock: another program can
// write at once, the typed text is still on screen, and once the refusal is
// gone the same save succeeds.
void TestCardSave::failedSaveHoldsNothing()
{
    QFETCH(bool, newCard);
    CardFixture f;
    const qint32 a = f.book(f.storia, QStringLiteral("Primo"));
    f.book(f.storia, QStringLiteral("Secondo"));
    for (const char *when : {"INSERT", "UPDATE"})
        f.catalogue.db.execute(QStringLiteral("CREATE TRIGGER rifiuta_%1 BEFORE %1 ON Libri WHEN NEW.Titolo='Vietato' "
                                              "BEGIN SELECT RAISE(ABORT, 'titolo rifiutato'); END")
                                   .arg(QLatin1String(when)));
    auto editor = f.open();
    if (newCard)
        editor->New();
    editor->setFieldText(QStringLiteral("Titolo"), QStringLiteral("Vietato"));
    editor->setFieldText(QStringLiteral("Resp"), QStringLiteral("Bianchi"));
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    f.prompt.expectNotice(QStringLiteral("Impossibile salvare la scheda.\rtitolo rifiutato"), Titles::App,
                          UserPrompt::Icon::Critical);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(editor->session().state(), CardEditSession::State::Idle);

    // Another program finds the file free at once (it does not wait at all).
    OtherProgram other(f.catalogue.path());
    QVERIFY(other.holdWriteLock());
    QVERIFY(other.writeAndLetGo(f.arte));

    QCOMPARE(editor->NewCardMode, newCard);
    QCOMPARE(editor->fieldText(QStringLiteral("Titolo")), QStringLiteral("Vietato"));
    QCOMPARE(editor->fieldText(QStringLiteral("Resp")), QStringLiteral("Bianchi"));
    QCOMPARE(editor->AbsolutePosition(), 1);

    // The refusal gone, the same card is saved by the same action.
    for (const char *when : {"INSERT", "UPDATE"})
        f.catalogue.db.execute(QStringLiteral("DROP TRIGGER rifiuta_%1").arg(QLatin1String(when)));
    if (!newCard)
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
    editor->Next();
    QVERIFY(f.prompt.scriptDone());
    QVERIFY(!f.catalogue.db.inTransaction());
    QCOMPARE(f.count(QStringLiteral("Libri WHERE Titolo='Vietato' AND Resp='Bianchi'")), 1);
    QCOMPARE(f.count(QStringLiteral("Libri")), newCard ? 4 : 3);
    if (!newCard)
        QCOMPARE(f.text(QStringLiteral("SELECT Titolo FROM Libri WHERE IdLibro=%1").arg(a)), QStringLiteral("Vietato"));
}

QTEST_GUILESS_MAIN(TestCardSave)
#include "tst_cardsave.moc"
