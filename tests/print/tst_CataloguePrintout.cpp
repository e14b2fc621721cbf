#include "PrintFixture.h"
#include "print/CataloguePrintout.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QtTest>

namespace {

const QString NL = QStringLiteral("\r\n");

PunctuatedCard card(const QString &cls, const QString &shelf, const QString &body)
{
    return PunctuatedCard{cls, shelf, body};
}

// Five books as the punctuation gives them.
QVector<PunctuatedCard> fiveBooks()
{
    QVector<PunctuatedCard> cards;
    for (int i = 1; i <= 5; ++i)
        cards << card(QStringLiteral("945.%1").arg(i), QStringLiteral("SCAFF-%1").arg(i),
                      QStringLiteral("Libro numero %1 / Autore %1. Roma: Editore, 200%1.").arg(i) + NL + NL
                          + QStringLiteral("Numero di record: %1").arg(i));
    return cards;
}

// Whether the text holds the last line of each of the five books, in their order.
bool allFiveInOrder(const QString &text)
{
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("Numero di record: %1").arg(i);
    QString missing;
    if (InOrder(text, lines, &missing))
        return true;
    qWarning("missing: %s", qPrintable(missing));
    return false;
}

}  // namespace

class tst_CataloguePrintout : public QObject {
    Q_OBJECT

    struct Fixture : PrintoutFixture {
        PdfViewer viewer{cat.db, out.filePath(QStringLiteral("catalogo.pdf"))};
        CataloguePrintout printout{g, found, viewer};
        QString text() { return PdfText(viewer.pdfPath); }
    };

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    // Two cards checked out of five: two rows in result order, the header counts two.
    void checkedCardsPrintInResultOrder()
    {
        Fixture f;
        const QVector<PunctuatedCard> books = fiveBooks();
        QVERIFY(f.printout.printCards({books[3], books[1]}));

        QCOMPARE(f.viewer.shown, 1);
        QCOMPARE(f.viewer.tmpRows.size(), 2);
        // riga0 shelf mark, riga1 two line breaks and the body, riga2 not written, riga5 class.
        QCOMPARE(f.viewer.tmpRows[0], (QStringList{QStringLiteral("SCAFF-4"), NL + NL + books[3].CardBody, QString(),
                                                   QStringLiteral("945.4")}));
        QCOMPARE(f.viewer.tmpRows[1][3], QStringLiteral("945.2"));
        QCOMPARE(f.tmpRows(), 0);

        QString missing;
        const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(InOrder(f.text(),
                         {today, QStringLiteral("Lorvane - risultati ricerca"),
                          QStringLiteral("Ricerca in Libri : Titolo contiene storia"), QStringLiteral("N° schede: 2"),
                          QStringLiteral("945.4"), QStringLiteral("SCAFF-4"),
                          QStringLiteral("Libro numero 4 / Autore 4. Roma: Editore, 2004."),
                          QStringLiteral("Numero di record: 4"), QStringLiteral("945.2"), QStringLiteral("SCAFF-2"),
                          QStringLiteral("Numero di record: 2"), QStringLiteral("Lorvane - risultati ricerca"),
                          QStringLiteral("1/1")},
                         &missing),
                 qPrintable(missing));
        QVERIFY(!f.text().contains(QStringLiteral("945.1")));
    }

    // Title and information line of each kind of printout.
    void titles_data()
    {
        QTest::addColumn<bool>("chapters");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("resultTable");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("info");

        // The print frame's combo names the kind even when the search frame's shows another.
        QTest::newRow("search result") << false << false << "Libri"
                                       << "Lorvane - risultati ricerca"
                                       << "Ricerca in Libri : Titolo contiene storia\rN° schede: 3\r";
        QTest::newRow("whole catalogue") << false << true << "Riviste"
                                         << "Lorvane - Catalogo Riviste"
                                         << "Classificazione : Mediateca\\Storia ORDINA PER Titolo\rN° schede: 3\r";
        QTest::newRow("chapters after a search")
            << true << false << "Libri"
            << "Lorvane - risultati ricerca"
            << "Ricerca in Libri / capitoli : Titolo contiene storia\rN° capitoli: 3\r";
        QTest::newRow("articles of the whole catalogue")
            << true << true << "Riviste"
            << "Lorvane - Catalogo Riviste / Articoli"
            << "Classificazione : Mediateca\\Storia ORDINA PER Titolo\rN° Articoli: 3\r";
    }
    void titles()
    {
        QFETCH(bool, chapters);
        QFETCH(bool, whole);
        QFETCH(QString, resultTable);
        QFETCH(QString, title);
        QFETCH(QString, info);
        Fixture f;
        f.found.WholeCatalogueResult = whole;
        f.found.ResultTable = resultTable;
        f.g.search.PrintCardName = resultTable;
        f.found.CatalogueInfo = QStringLiteral("Mediateca\\Storia ORDINA PER Titolo");
        const QVector<PunctuatedCard> items = fiveBooks().mid(0, 3);
        QVERIFY(chapters ? f.printout.printSubRecords(items) : f.printout.printCards(items));
        QCOMPARE(f.viewer.title, title);
        QCOMPARE(f.viewer.info, info);
        // The header shows each CR as a line break.
        QString missing;
        QVERIFY2(InOrder(f.text(), QStringList{title} + info.split(QLatin1Char('\r'), Qt::SkipEmptyParts), &missing),
                 qPrintable(missing));
        QCOMPARE(f.tmpRows(), 0);
    }

    // A chapter row: no class, no shelf mark, the body without blank lines before it.
    void chapterRows()
    {
        Fixture f;
        const PunctuatedCard chapter{
            QStringLiteral("class left over"), QString(),
            QStringLiteral("Rossi") + NL + NL + QStringLiteral("Capitolo primo") + NL + NL + NL};
        QVERIFY(f.printout.printSubRecords({chapter}));
        QCOMPARE(f.viewer.tmpRows.size(), 1);
        QCOMPARE(f.viewer.tmpRows[0], (QStringList{QString(), chapter.CardBody, QString(), QString()}));
        QVERIFY(!f.text().contains(QStringLiteral("class left over")));
    }

    // Nothing checked: the user is told, no preview opens, the caller keeps its window.
    void nothingChecked_data()
    {
        QTest::addColumn<bool>("chapters");
        QTest::newRow("results window") << false;
        QTest::newRow("chapters window") << true;
    }
    void nothingChecked()
    {
        QFETCH(bool, chapters);
        Fixture f;
        f.prompt.expectNotice(QStringLiteral("Nessuna scheda selezionata per la stampa."), Titles::App,
                              UserPrompt::Icon::Information);
        QVERIFY(!(chapters ? f.printout.printSubRecords({}) : f.printout.printCards({})));
        QCOMPARE(f.viewer.shown, 0);
        QVERIFY(f.prompt.scriptDone());
    }

    // Rows left behind by an interrupted printout never reach the next one, nor
    // do rows another tool left in the file's tmp table, which printing leaves
    // alone; the rows are written with one commit.
    void leftoverRowsAndOneCommit()
    {
        SKIP_ON_SERVER();
        Fixture f;
        f.cat.db.execute(
            QStringLiteral("INSERT INTO main.tmp (riga0, riga1, riga5) VALUES ('NELFILE', 'nel file', 'X')"));
        QVERIFY(f.printout.printCards(fiveBooks().mid(0, 1)));
        // Unqualified, as an interrupted printout would have written it.
        f.cat.db.execute(QStringLiteral("INSERT INTO tmp (riga0, riga1, riga5) VALUES ('VECCHIO', 'vecchio', 'X')"));
        CommitCounter counter(f.cat.db);
        int commitsBeforePreview = -1;
        f.viewer.during = [&](DRptCatalogo &) { commitsBeforePreview = counter.commits; };
        QVERIFY(f.printout.printCards(fiveBooks()));
        QCOMPARE(commitsBeforePreview, 1);
        QCOMPARE(f.viewer.tmpRows.size(), 5);
        QVERIFY(!f.text().contains(QStringLiteral("VECCHIO")));
        QVERIFY(!f.text().contains(QStringLiteral("NELFILE")));
        QCOMPARE(f.tmpRows(), 0);
        QCOMPARE(f.cat.scalar(QStringLiteral("SELECT count(*) FROM main.tmp WHERE riga0 = 'NELFILE'")), 1);
        QCOMPARE(f.cat.scalar(QStringLiteral("SELECT count(*) FROM main.tmp")), 1);
    }

    // Another program writing to the catalogue does not hold up a printout,
    // and the file's tmp table is left as it was: printing writes only to a
    // table private to the connection.
    void printsWhileAnotherProgramWrites()
    {
        SKIP_ON_SERVER();
        Fixture f;
        f.cat.db.execute(
            QStringLiteral("INSERT INTO main.tmp (riga0, riga1, riga5) VALUES ('NELFILE', 'nel file', 'X')"));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(f.cat.path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        auto run = [other](const char *sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
        QCOMPARE(run("BEGIN IMMEDIATE"), SQLITE_OK);
        QCOMPARE(run("INSERT INTO tmp (riga0, riga1, riga5) VALUES ('ALTRO', 'altro', 'Y')"), SQLITE_OK);

        QElapsedTimer clock;
        clock.start();
        qint64 untilPreview = -1;
        f.viewer.during = [&](DRptCatalogo &) { untilPreview = clock.elapsed(); };
        const bool printed = f.printout.printCards(fiveBooks());
        QCOMPARE(run("COMMIT"), SQLITE_OK);
        sqlite3_close(other);

        QVERIFY(printed);
        QVERIFY(f.prompt.shown().empty());
        // Far below the wait for a busy file that the connection is configured with.
        QVERIFY2(untilPreview >= 0 && untilPreview < f.cat.db.busyTimeout() / 4,
                 qPrintable(QString::number(untilPreview)));
        QCOMPARE(f.viewer.tmpRows.size(), 5);
        QVERIFY(allFiveInOrder(f.text()));
        QCOMPARE(f.cat.scalar(QStringLiteral("SELECT count(*) FROM main.tmp")), 2);
        QCOMPARE(f.cat.scalar(QStringLiteral("SELECT count(*) FROM main.tmp WHERE riga0 IN ('NELFILE', 'ALTRO')")), 2);
    }

    // The rows are read back in the order written, whatever order the engine
    // would choose without being asked.
    void rowsReadBackInWrittenOrder()
    {
        SKIP_ON_SERVER();
        Fixture f;
        f.cat.db.execute(QStringLiteral("PRAGMA reverse_unordered_selects=ON"));
        QVERIFY(f.printout.printCards(fiveBooks()));
        QVERIFY(allFiveInOrder(f.text()));
    }

    // A print row the engine refuses: its reason is shown, no preview opens,
    // and none of the rows stays behind.
    void refusedPrintRows()
    {
        SKIP_ON_SERVER();
        Fixture f;
        QVERIFY(f.printout.printCards(fiveBooks().mid(0, 1)));
        // On the table the print rows go to.
        f.cat.db.execute(
            QStringLiteral("CREATE TEMP TRIGGER rifiuta BEFORE INSERT ON tmp WHEN NEW.riga5 = '945.3' "
                           "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
        const int shownBefore = f.viewer.shown;
        f.prompt.expectNotice(QStringLiteral("riga rifiutata"), Titles::App, UserPrompt::Icon::Critical);
        QVERIFY(!f.printout.printCards(fiveBooks()));
        QCOMPARE(f.viewer.shown, shownBefore);
        QCOMPARE(f.tmpRows(), 0);
        QVERIFY(f.prompt.scriptDone());
        QVERIFY(!f.cat.db.inTransaction());
        QVERIFY(sqlite3_get_autocommit(SqliteHandle(f.cat.db)));
    }

    // tmp is emptied even when the preview fails.
    void tmpEmptiedWhenThePreviewFails()
    {
        Fixture f;
        f.viewer.during = [](DRptCatalogo &) { throw ReportError(ReportError::CannotPrint, QStringLiteral("guasto")); };
        QVERIFY_THROWS_EXCEPTION(ReportError, f.printout.printCards(fiveBooks()));
        QCOMPARE(f.tmpRows(), 0);
    }

    // A missing printer gets the program's message instead of the report's own;
    // any other error keeps the report's message.
    void reportErrors_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("reportShowsItsOwn");
        QTest::newRow("no printer") << int(ReportError::NoPrinter) << false;
        QTest::newRow("printer refused") << int(ReportError::CannotPrint) << true;
        QTest::newRow("export file") << int(ReportError::CannotExport) << true;
    }
    void reportErrors()
    {
        QFETCH(int, number);
        QFETCH(bool, reportShowsItsOwn);
        Fixture f;
        if (!reportShowsItsOwn)
            f.prompt.expectNotice(QStringLiteral("Si è verificato un errore durante la stampa. Controllare che sia "
                                                 "installata una stampante."),
                                  Titles::App, UserPrompt::Icon::Exclamation);
        bool shownByReport = false;
        f.viewer.during = [&](DRptCatalogo &report) {
            shownByReport = report.raiseError(ReportError(number, QStringLiteral("messaggio del report")));
        };
        QVERIFY(f.printout.printCards(fiveBooks().mid(0, 1)));
        QCOMPARE(shownByReport, reportShowsItsOwn);
        QVERIFY(f.prompt.scriptDone());
    }

    // Many cards: every band whole on one page, page X of Y in every footer.
    void pagesAndFooters()
    {
        Fixture f;
        QVector<PunctuatedCard> cards;
        for (int i = 1; i <= 40; ++i)
            cards << card(QStringLiteral("C%1").arg(i), QStringLiteral("S%1").arg(i),
                          QStringLiteral("Inizio%1 ").arg(i) + QStringLiteral("testo lungo ").repeated(i * 3)
                              + QStringLiteral(" Fine%1.").arg(i));
        QVERIFY(f.printout.printCards(cards));
        const int pages = f.viewer.pages;
        QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
        QHash<QString, int> pageOf;
        for (int p = 1; p <= pages; ++p) {
            const QString text = PdfText(f.viewer.pdfPath, p, p);
            QVERIFY2(text.contains(QStringLiteral("%1/%2").arg(p).arg(pages)), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Lorvane - risultati ricerca")));
            for (int i = 1; i <= 40; ++i) {
                for (const QString &mark : {QStringLiteral("C%1 S%1\n").arg(i), QStringLiteral("Inizio%1 ").arg(i),
                                            QStringLiteral("Fine%1.").arg(i)}) {
                    if (text.contains(mark)) {
                        QVERIFY2(!pageOf.contains(mark), qPrintable(mark));
                        pageOf[mark] = p;
                    }
                }
            }
        }
        for (int i = 1; i <= 40; ++i) {
            const int p = pageOf.value(QStringLiteral("Inizio%1 ").arg(i));
            QVERIFY2(p > 0, qPrintable(QString::number(i)));
            QCOMPARE(pageOf.value(QStringLiteral("Fine%1.").arg(i)), p);
            QCOMPARE(pageOf.value(QStringLiteral("C%1 S%1\n").arg(i)), p);
            if (i > 1)
                QVERIFY(p >= pageOf.value(QStringLiteral("Inizio%1 ").arg(i - 1)));
        }
    }

    // A body longer than a page is cut between two lines, and no line is lost or repeated.
    void bandTallerThanAPage()
    {
        Fixture f;
        QString body;
        for (int i = 1; i <= 150; ++i)
            body += QStringLiteral("Riga%1").arg(i, 3, 10, QLatin1Char('0')) + NL;
        QVERIFY(f.printout.printCards({card(QStringLiteral("A"), QStringLiteral("B"), body),
                                       card(QStringLiteral("DOPO"), QString(), QStringLiteral("ultima"))}));
        QVERIFY(f.viewer.pages >= 2);
        const QVector<PdfWord> words = PdfWords(f.viewer.pdfPath);
        int expected = 1;
        const PdfWord *previous = nullptr;
        for (const PdfWord &w : words) {
            if (!w.text.startsWith(QLatin1String("Riga")))
                continue;
            QCOMPARE(w.text, QStringLiteral("Riga%1").arg(expected, 3, 10, QLatin1Char('0')));
            // Within a page each line lies below the one before; a new page starts below the header.
            if (previous && previous->page == w.page)
                QVERIFY(w.top >= previous->bottom - 0.5);
            previous = &w;
            ++expected;
        }
        QCOMPARE(expected, 151);
        // The lines stay above the footer's rule on every page.
        for (const PdfWord &w : words)
            if (w.text.startsWith(QLatin1String("Riga")))
                QVERIFY2(w.bottom < 841.89 - 72 - 52.5 + 1, qPrintable(w.text));
    }

    // On any paper the printout either ends with every card on a sane number
    // of pages, or, when a page cannot hold the page header, the footer and one
    // line, the user is told so and no preview opens.
    void paperSizes_data()
    {
        QTest::addColumn<QPageLayout>("paper");
        QTest::addColumn<int>("mostPages");  // 0: the paper is refused
        auto layout = [](const QPageSize &size, QPageLayout::Orientation orientation) {
            return QPageLayout(size, orientation, QMarginsF());
        };
        // Five cards of about 2,400 twips each; A7 leaves about 1,900 a page, so every card is cut over two.
        QTest::newRow("A4") << layout(QPageSize(QPageSize::A4), QPageLayout::Portrait) << 2;
        QTest::newRow("A5") << layout(QPageSize(QPageSize::A5), QPageLayout::Portrait) << 3;
        QTest::newRow("A6") << layout(QPageSize(QPageSize::A6), QPageLayout::Portrait) << 6;
        QTest::newRow("A7") << layout(QPageSize(QPageSize::A7), QPageLayout::Portrait) << 12;
        QTest::newRow("A8 landscape") << layout(QPageSize(QPageSize::A8), QPageLayout::Landscape) << 0;
        QTest::newRow("label 62x29 mm") << layout(QPageSize(QSizeF(62, 29), QPageSize::Millimeter),
                                                  QPageLayout::Portrait)
                                        << 0;
    }
    void paperSizes()
    {
        QFETCH(QPageLayout, paper);
        QFETCH(int, mostPages);
        const bool fits = mostPages > 0;
        Fixture f;
        f.viewer.layout = paper;
        if (!fits)
            f.prompt.expectNotice(QStringLiteral("La pagina è troppo piccola per stampare il catalogo: intestazione, "
                                                 "piè di pagina e una riga non vi entrano. Scegliere un foglio più "
                                                 "grande."),
                                  Titles::App, UserPrompt::Icon::Exclamation);
        bool printed = false;
        {
            Watchdog watchdog(20, "printout on small paper");
            printed = f.printout.printCards(fiveBooks());
        }
        QCOMPARE(printed, fits);
        QVERIFY(f.prompt.scriptDone());
        QCOMPARE(f.tmpRows(), 0);
        if (!fits) {
            QCOMPARE(f.viewer.shown, 0);
            return;
        }
        QCOMPARE(f.viewer.shown, 1);
        QVERIFY2(f.viewer.pages >= 1 && f.viewer.pages <= mostPages, qPrintable(QString::number(f.viewer.pages)));
        QVERIFY(allFiveInOrder(f.text()));
    }

    // What the user typed is printed as typed, percent signs and all; only the
    // footer's page number writes page numbers.
    void typedTextKeepsPercentSigns_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("typed");
        QTest::newRow("search, page count") << false << R"(Note="30%P sconto")";
        QTest::newRow("search, page number and count") << false << R"(Titolo="%p%P" AND Note="100%")";
        QTest::newRow("whole catalogue, node name") << true << R"(Mediateca\Saldi 50%p ORDINA PER Titolo)";
    }
    void typedTextKeepsPercentSigns()
    {
        QFETCH(bool, whole);
        QFETCH(QString, typed);
        Fixture f;
        f.found.WholeCatalogueResult = whole;
        (whole ? f.found.CatalogueInfo : f.found.QueryDescription) = typed;
        const QString body = QStringLiteral("Sconto del 20%P sul prezzo %p");
        QVERIFY(f.printout.printCards({card(QStringLiteral("945"), QStringLiteral("S1"), body)}));
        QString missing;
        QVERIFY2(InOrder(f.text(), {typed, QStringLiteral("N° schede: 1"), body, QStringLiteral("1/1")}, &missing),
                 qPrintable(missing + QLatin1Char('\n') + f.text()));
    }

    // Long texts grow their boxes and push down what lies below them.
    void textsGrow()
    {
        Fixture f;
        QStringList lines;
        for (int i = 1; i <= 8; ++i)
            lines << QStringLiteral("Condizione%1 contiene qualcosa").arg(i);
        f.found.QueryDescription = lines.join(QLatin1Char('\r'));
        const QString longClass = QStringLiteral("Classe ").repeated(40) + QStringLiteral("FineClasse");
        QVERIFY(f.printout.printCards({card(longClass, QStringLiteral("SCAFF"), QStringLiteral("CorpoUno")),
                                       card(QStringLiteral("SecondaClasse"), QString(), QStringLiteral("CorpoDue"))}));
        const QVector<PdfWord> words = PdfWords(f.viewer.pdfPath);
        auto find = [&](const QString &text) -> PdfWord {
            for (const PdfWord &w : words)
                if (w.text == text)
                    return w;
            return PdfWord{0, 0, 0, 0, 0, QString()};
        };
        // The header grew with its eight lines: the first band starts below the last.
        const PdfWord lastCondition = find(QStringLiteral("Condizione8"));
        const PdfWord count = find(QStringLiteral("schede:"));
        QVERIFY(lastCondition.page == 1 && count.top > lastCondition.bottom);
        // The class wrapped over several lines: the body moved below it.
        const PdfWord classEnd = find(QStringLiteral("FineClasse"));
        const PdfWord body = find(QStringLiteral("CorpoUno"));
        QVERIFY(classEnd.page == 1 && body.page == 1);
        QVERIFY2(body.top > classEnd.bottom, qPrintable(QStringLiteral("%1 %2").arg(body.top).arg(classEnd.bottom)));
        QVERIFY(count.bottom < find(QStringLiteral("Classe")).top);
        // The shelf mark stays at the right edge of the report.
        const PdfWord shelf = find(QStringLiteral("SCAFF"));
        QVERIFY2(qAbs(shelf.right - (850 + 9645) / 20.0) < 2, qPrintable(QString::number(shelf.right)));
        QVERIFY(find(QStringLiteral("SecondaClasse")).top > body.bottom);
    }
};

QTEST_MAIN(tst_CataloguePrintout)
#include "tst_CataloguePrintout.moc"
