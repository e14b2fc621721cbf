/*
 * Counts the connection's round trips for three book-editor actions on a server catalogue, built
 * with SubRecordFixture. The catalogue has twelve descriptors, six thesaurus terms, and three
 * books, each linked to two descriptors, one thesaurus term and one chapter. Each data row names
 * an action and the exact count expected. The test also checks that what the editor shows or
 * stores matches that data.
 */
#include "SubRecordFixture.h"

#include <QTest>

// On a shared catalogue every request is a network round trip: what the
// book editor's everyday actions cost, counted, with what they show and store.
class TestCardRequests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_SERVER(); }
    void everydayActionsCostFewRequests_data();
    void everydayActionsCostFewRequests();
};

void TestCardRequests::everydayActionsCostFewRequests_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("requests");
    // The subtree's walk, the card set, then the card shown with its terms,
    // chapters and the pickers (read ahead with the two before).
    QTest::newRow("opening the editor") << "open" << 3;
    // The next card's descriptors, thesaurus terms and chapters together.
    QTest::newRow("next card") << "next" << 1;
    // The row (with BEGIN and the step), the links of both lists, the commit.
    QTest::newRow("saving ten descriptors and five thesaurus terms") << "save" << 3;
}

void TestCardRequests::everydayActionsCostFewRequests()
{
    QFETCH(QString, action);
    QFETCH(int, requests);
    SubRecordFixture f;
    const QString d = QStringLiteral("Descrittori");
    const QString t = QStringLiteral("Thesaurus");
    QVector<qint32> descriptors;
    QVector<qint32> thesaurus;
    // The two-digit zero-padded format (Descrittore 00 to 11) is reused below when the save branch
    // retypes these names, so the picker text matches exactly.
    for (int i = 0; i < 12; ++i)
        descriptors << f.term(d, QStringLiteral("Descrittore %1").arg(i, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 6; ++i)
        thesaurus << f.term(t, QStringLiteral("Tesauro %1").arg(i));
    QVector<qint32> books;
    // Book b links descriptors 2b and 2b+1 and thesaurus term b; for example, book 1 gets
    // Descrittore 02, 03 and Tesauro 1. The third book is filed under f.antica, yet RecordCount
    // below still sees three cards.
    for (int b = 0; b < 3; ++b) {
        const qint32 book = f.book(b == 2 ? f.antica : f.storia, QStringLiteral("Libro %1").arg(b));
        books << book;
        for (int i = 0; i < 2; ++i)
            f.link(QStringLiteral("Libri_Descrittori"), QStringLiteral("IdLibro"), book,
                   QStringLiteral("IDDescrittore"), descriptors[b * 2 + i]);
        f.link(QStringLiteral("Libri_Thesaurus"), QStringLiteral("IdLibro"), book, QStringLiteral("IDThesaurus"),
               thesaurus[b]);
        f.chapter(book, QStringLiteral("Capitolo del libro %1").arg(b));
    }
    CatalogueConnection &db = f.catalogue.db;

    std::unique_ptr<BookEditorModel> editor;
    // For 'open' the count covers f.open itself; the other branches take a new starting point
    // right before their action.
    qint64 before = db.roundTrips();
    editor = f.open();
    QVERIFY(editor);
    if (action == QLatin1String("open")) {
        QCOMPARE(db.roundTrips() - before, requests);
    } else if (action == QLatin1String("next")) {
        before = db.roundTrips();
        editor->Next();
        QCOMPARE(db.roundTrips() - before, requests);
        QCOMPARE(editor->idText(), QString::number(books[1]));
    } else {
        // Adds descriptors 02 to 09 to the card's 00 and 01, ten in all, and thesaurus terms 1 to
        // 4 to its Tesauro 0, five in all. These match the counts checked after the save.
        for (int i = 2; i < 10; ++i) {
            editor->descriptors().setPickerText(QStringLiteral("Descrittore %1").arg(i, 2, 10, QLatin1Char('0')));
            editor->descriptors().Aggiungi();
        }
        for (int i = 1; i < 5; ++i) {
            editor->thesaurus().setPickerText(QStringLiteral("Tesauro %1").arg(i));
            editor->thesaurus().Aggiungi();
        }
        editor->setFieldText(QStringLiteral("Note"), QStringLiteral("nota"));
        f.prompt.expectQuestion(SaveQuestion, Titles::App, UserPrompt::Icon::None, true);
        before = db.roundTrips();
        // Saving without moving, with the question answered Yes, is expected to return MayLeave
        // and cost the row's count of round trips.
        QCOMPARE(editor->SaveCardIfNeeded(), CardEditorModel::Leave::MayLeave);
        QCOMPARE(db.roundTrips() - before, requests);
        QVERIFY(!db.inTransaction());
        QCOMPARE(f.count(QStringLiteral("Libri_Descrittori WHERE IdLibro=%1").arg(books[0])), 10);
        QCOMPARE(f.count(QStringLiteral("Libri_Thesaurus WHERE IdLibro=%1").arg(books[0])), 5);
        QCOMPARE(f.text(QStringLiteral("SELECT Note FROM Libri WHERE IdLibro=%1").arg(books[0])),
                 QStringLiteral("nota"));
        return;
    }
    // What was read together is what the card holds.
    const int shown = action == QLatin1String("open") ? 0 : 1;
    QCOMPARE(editor->descriptors().terms(),
             (QStringList{QStringLiteral("Descrittore %1").arg(shown * 2, 2, 10, QLatin1Char('0')),
                          QStringLiteral("Descrittore %1").arg(shown * 2 + 1, 2, 10, QLatin1Char('0'))}));
    QCOMPARE(editor->thesaurus().terms(), QStringList{QStringLiteral("Tesauro %1").arg(shown)});
    QCOMPARE(editor->listcapitoli().rowCount(), 1);
    QCOMPARE(editor->listcapitoli().text(0), QStringLiteral("Capitolo del libro %1").arg(shown));
    // The pickers hold the whole vocabularies, 12 and 6 entries, not just the terms linked to the
    // card.
    QCOMPARE(editor->descriptors().pickerEntries().size(), 12);
    QCOMPARE(editor->thesaurus().pickerEntries().size(), 6);
    QCOMPARE(editor->RecordCount(), 3);
    QVERIFY(f.prompt.scriptDone());
}

QTEST_GUILESS_MAIN(TestCardRequests)
#include "tst_cardrequests.moc"
