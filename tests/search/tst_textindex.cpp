// A search run through the catalogue's indexes lists exactly what the search
// as shown lists (every card read and matched): the same cards, in the same
// order, whatever the texts and what is looked for.
#include "OtherProgram.h"
#include "TempCatalogue.h"
#include "TestServer.h"
#include "catalogue/CardKind.h"
#include "search/QueryDialogMember.h"
#include "search/SearchSql.h"
#include "store/CatalogueConnection.h"
#include "store/Query.h"
#include "store/SqlLiteral.h"
#include "store/TextIndex.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Words of many scripts and of the letters folding gets wrong most easily:
// sharp s and its capital, final sigma, dotted capital I, ligatures,
// apostrophes and quotes, the LIKE wildcards as plain text, and characters
// outside the Basic Multilingual Plane.
const QStringList kWords = {
    "Storia", "STORIA", "d'Italia", "dell’arte", "straße", "STRASSE", "ẞtraße", "Ὀδύσσεια", "ΟΔΎΣΣΕΙΑ",
    "Москва", "МОСКВА", "東京大学", "İstanbul",  "ıi",     "ﬁore",    "naïve",  "NAÏVE",    "\"Gattopardo\"",
    "100%",   "a_b",    "📚libri",   "𝔄𝔅",        "Éire",   "ÉIRE",    "eire",   "à",        "ǅ",
};

QString randomText(QRandomGenerator &random)
{
    QStringList words;
    for (int i = 1 + random.bounded(5); i > 0; --i)
        words << kWords.at(random.bounded(kWords.size()));
    return words.join(random.bounded(4) == 0 ? QString() : QStringLiteral(" "));
}

// What a librarian might type: a piece of a stored text (whole code points),
// its letters' case changed here and there, with wildcards of their own.
QString randomPattern(QRandomGenerator &random, const QStringList &texts)
{
    if (random.bounded(6) == 0)
        return kWords.at(random.bounded(kWords.size())).left(1 + random.bounded(4));
    const QList<uint> all = texts.at(random.bounded(texts.size())).toUcs4();
    const int from = random.bounded(qMax(1, int(all.size())));
    const int length = qMin(int(all.size()) - from, 1 + random.bounded(7));
    QString pattern;
    for (int i = from; i < from + length; ++i) {
        QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&all[i]), 1);
        const int roll = random.bounded(10);
        if (roll == 0)
            ch = ch.toUpper();
        else if (roll == 1)
            ch = ch.toLower();
        else if (roll == 2)
            ch = QStringLiteral("_");
        else if (roll == 3)
            ch += QStringLiteral("%");
        pattern += ch;
    }
    return pattern;
}

QVector<qint64> ids(CatalogueConnection &db, const QString &sql)
{
    QVector<qint64> out;
    Query q(db, sql);
    int id = -1;
    for (int i = 0; i < q.columnCount(); ++i)
        if (q.columnName(i).compare(QLatin1String("IdLibro"), Qt::CaseInsensitive) == 0) {
            id = i;
            break;
        }
    while (q.next())
        out << q.integer(id);
    return out;
}

// The rows of a search as (what it is ordered by, card): the title as the
// order compares it (letter case aside), or nothing when ordered by card.
using Rows = QVector<QPair<QString, qint64>>;
Rows orderedRows(CatalogueConnection &db, const QString &sql, bool byTitle)
{
    Rows out;
    Query q(db, sql);
    int id = -1, title = -1;
    for (int i = 0; i < q.columnCount(); ++i) {
        if (id < 0 && q.columnName(i).compare(QLatin1String("IdLibro"), Qt::CaseInsensitive) == 0)
            id = i;
        if (title < 0 && q.columnName(i).compare(QLatin1String("TitoloRIC"), Qt::CaseInsensitive) == 0)
            title = i;
    }
    // The server's collation also calls equal what differs only in
    // compatibility forms (a ligature), and orders those as it likes.
    const auto tie = [](const QString &title) {
        return TestsOnServer() ? title.normalized(QString::NormalizationForm_KC).toCaseFolded() : title.toCaseFolded();
    };
    while (q.next())
        out.append({byTitle ? tie(q.text(title)) : QString(), q.integer(id)});
    return out;
}

// The same rows in the same order, but for rows the order leaves tied: those
// the scan gives in whatever order the engine reached them, and the indexed
// search by record number.
QString sameUpToTies(Rows run, Rows shown)
{
    if (run.size() != shown.size())
        return QStringLiteral("%1 rows instead of %2").arg(run.size()).arg(shown.size());
    for (qsizetype i = 0; i < run.size(); ++i)
        if (run[i].first != shown[i].first)
            return QStringLiteral("row %1 out of order").arg(i);
    for (qsizetype i = 1; i < run.size(); ++i)
        if (run[i].first == run[i - 1].first && run[i].second < run[i - 1].second)
            return QStringLiteral("tied row %1 not by record number").arg(i);
    std::sort(run.begin(), run.end());
    std::sort(shown.begin(), shown.end());
    return run == shown ? QString() : QStringLiteral("other cards");
}

}  // namespace

class TestTextIndex : public QObject {
    Q_OBJECT
private slots:
    void indexedSearchListsWhatTheScanLists();
    void indexFollowsEveryWriteOfThisAndOtherPrograms();
    void everyColumnTheDialogsSearchIsIndexed();
};

void TestTextIndex::indexedSearchListsWhatTheScanLists()
{
    TempCatalogue c;
    QRandomGenerator random(20261214);
    const CardKindInfo &books = CardKindOf(1);
    QStringList texts;
    const QStringList columns{"TitoloRIC", "Resp", "Editore", "Note"};
    for (int id = 1; id <= 300; ++id) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) {
            values << randomText(random);
            texts << values.last();
        }
        c.db.execute(QStringLiteral("INSERT INTO Libri (IdLibro,IdClassificazione,TitoloRIC,Resp,Editore,Note) "
                                    "VALUES (?1,?2,?3,?4,?5,?6)"),
                     {id, 1 + id % 3, values[0], values[1], values[2], values[3]});
    }
    for (int term = 1; term <= 40; ++term) {
        c.db.execute(QStringLiteral("INSERT INTO Descrittori (IDDescrittore,Descrizione) VALUES (?1,?2)"),
                     {term, randomText(random)});
        c.db.execute(QStringLiteral("INSERT INTO Thesaurus (IDThesaurus,Descrizione) VALUES (?1,?2)"),
                     {term, randomText(random)});
    }
    for (int link = 0; link < 400; ++link) {
        c.db.execute(QStringLiteral("INSERT INTO Libri_Descrittori (IdLibro,IDDescrittore) VALUES (?1,?2)"),
                     {1 + random.bounded(300), 1 + random.bounded(40)});
        c.db.execute(QStringLiteral("INSERT INTO Libri_Thesaurus (IdLibro,IDThesaurus) VALUES (?1,?2)"),
                     {1 + random.bounded(300), 1 + random.bounded(40)});
    }

    // Titles the collator calls equal but the program's comparison does not
    // (a ligature or a digraph against its letters), stored against their
    // order: only the key's tie-break on the folded text orders them as a
    // scan does.
    int id = 301;
    for (const char *title : {"ﬁore", "ǅemal", "FIORE", "fiore", "Džemal", "Fiore"})
        c.db.execute(QStringLiteral("INSERT INTO Libri (IdLibro,IdClassificazione,TitoloRIC) VALUES (?1,1,?2)"),
                     {id++, QString::fromUtf8(title)});
    {
        SearchConditions s;
        s.where = QStringLiteral("TitoloRIC LIKE '%ore%'");
        s.orderBy = QStringLiteral(" ORDER BY TitoloRIC");
        const QString fault = sameUpToTies(orderedRows(c.db, SearchSqlToRun(books, QString(), s, c.db), true),
                                           orderedRows(c.db, SearchSql(books, QString(), s), true));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QString whole = WholeCatalogueSql(books, QString(), QStringLiteral("TitoloRIC"));
        QVERIFY2(
            sameUpToTies(orderedRows(c.db, WholeCatalogueSqlToRun(books, QString(), QStringLiteral("TitoloRIC")), true),
                         orderedRows(c.db, whole, true))
                .isEmpty(),
            qPrintable(whole));
    }

    int narrowed = 0;
    const int searches = 600;
    for (int n = 0; n < searches; ++n) {
        SearchConditions s;
        const QStringList connectives{"AND", "OR"};
        QString last;
        for (int i = 1 + random.bounded(3); i > 0; --i) {
            if (!s.where.isEmpty())
                s.where += QLatin1Char(' ') + (last = connectives.at(random.bounded(2))) + QLatin1Char(' ');
            if (random.bounded(5) == 0)
                s.where += QStringLiteral("NOT ");
            s.where += columns.at(random.bounded(columns.size())) + QStringLiteral(" LIKE ")
                       + SqlText(QLatin1Char('%') + randomPattern(random, texts) + QLatin1Char('%'));
        }
        if (random.bounded(5) == 0)
            s.where += QStringLiteral(" AND Collocazione=''");
        const QStringList operators{"AND ", "OR ", "AND NOT ", "OR NOT "};
        s.usesDescriptor = random.bounded(4) == 0;
        s.descriptorText = randomPattern(random, texts);
        s.descriptorOperator = operators.at(random.bounded(operators.size()));
        s.usesThesaurus = random.bounded(6) == 0;
        s.thesaurusText = randomPattern(random, texts);
        s.thesaurusOperator = operators.at(random.bounded(operators.size()));
        s.orderBy = random.bounded(2) ? QStringLiteral(" ORDER BY IdLibro") : QStringLiteral(" ORDER BY TitoloRIC");
        const QString scope
            = random.bounded(2) ? QString() : QStringLiteral("IdClassificazione=1 OR IdClassificazione=2");

        const QString shown = SearchSql(books, scope, s);
        const QString run = SearchSqlToRun(books, scope, s, c.db);
        const bool byTitle = s.orderBy.endsWith(QLatin1String("TitoloRIC"));
        const QString fault = sameUpToTies(orderedRows(c.db, run, byTitle), orderedRows(c.db, shown, byTitle));
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("\n") + shown + QStringLiteral("\n") + run));
        if (run.contains(QLatin1String(" MATCH ")))
            ++narrowed;
    }
    // The comparison means something only if the index was used for many.
    if (!TestsOnServer()) {
        QVERIFY2(narrowed >= searches / 5, qPrintable(QString::number(narrowed)));
        return;
    }
    // The server answers the catalogue's LIKE from its trigram index by
    // itself (here where reading every row would cost more).
    c.db.execute(QStringLiteral("SET enable_seqscan = off"));
    Query plan(c.db, QStringLiteral("EXPLAIN SELECT IdLibro FROM Libri WHERE TitoloRIC LIKE '%Storia%'"));
    QString text;
    while (plan.next())
        text += plan.text(0) + QLatin1Char('\n');
    QVERIFY2(text.contains(QLatin1String("libri_testo_titoloric")), qPrintable(text));
}

void TestTextIndex::indexFollowsEveryWriteOfThisAndOtherPrograms()
{
    SKIP_ON_SERVER();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    const CardKindInfo &books = CardKindOf(1);
    SearchConditions s;
    s.orderBy = QStringLiteral(" ORDER BY IdLibro");
    auto found = [&](CatalogueConnection &db, const QString &text) {
        s.where = QStringLiteral("TitoloRIC LIKE ") + SqlText(QLatin1Char('%') + text + QLatin1Char('%'));
        const QString run = SearchSqlToRun(books, QString(), s, db);
        if (!run.contains(QLatin1String(" MATCH ")))
            return QVector<qint64>{-1};
        return ids(db, run);
    };
    {
        CatalogueConnection db;
        db.open(path);
        for (const char *title : {"Il nome della rosa", "La rosa dei venti", "Il pendolo"})
            db.execute(QStringLiteral("INSERT INTO Libri (TitoloRIC) VALUES (?1)"), {QString::fromUtf8(title)});
        QCOMPARE(found(db, QStringLiteral("ROSA")), (QVector<qint64>{1, 2}));
        db.execute(QStringLiteral("UPDATE Libri SET TitoloRIC='Il pendolo di Foucault e la rosa' WHERE IdLibro=3"));
        db.execute(QStringLiteral("DELETE FROM Libri WHERE IdLibro=1"));
        QCOMPARE(found(db, QStringLiteral("rosa")), (QVector<qint64>{2, 3}));
        QCOMPARE(found(db, QStringLiteral("foucault")), (QVector<qint64>{3}));
    }
    {
        // Another program writes the cards, knowing nothing of the index.
        OtherProgram other(path);
        QVERIFY(
            other.exec("INSERT INTO Libri (IdLibro, TitoloRIC) VALUES (7, 'Rosalind Franklin');"
                       "UPDATE Libri SET TitoloRIC='Il vento' WHERE IdLibro=2;"
                       "DELETE FROM Libri WHERE IdLibro=3;"));
    }
    CatalogueConnection db;
    db.open(path);
    QCOMPARE(found(db, QStringLiteral("rosa")), (QVector<qint64>{7}));
    QCOMPARE(found(db, QStringLiteral("vento")), (QVector<qint64>{2}));
    QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM LibriTesto")).toInt(), 2);
    db.close();
    OtherProgram other(path);
    QVERIFY(other.exec("PRAGMA integrity_check; INSERT INTO LibriTesto(LibriTesto) VALUES ('integrity-check')"));
}

// A column a query dialog searches with LIKE but the index lacks would still
// give the right cards, read one by one: the two lists must not drift apart.
void TestTextIndex::everyColumnTheDialogsSearchIsIndexed()
{
    for (int kind = 1; kind <= 4; ++kind) {
        const QueryDialogMember &member = QueryMember(kind);
        const TextIndexedTable *indexed = TextIndexedTableNamed(CardKindOf(kind).table);
        QVERIFY(indexed);
        QStringList searched;
        for (int row = 0; row < member.plainRows.size(); ++row) {
            if (member.plainRows[row].exact)
                continue;
            if (row == member.respRow)
                for (const QString &entry : RespEntries())
                    searched << RespColumn(entry);
            else
                searched << member.plainRows[row].column;
        }
        for (const QString &column : searched)
            QVERIFY2(indexed->columns.contains(column, Qt::CaseInsensitive),
                     qPrintable(indexed->table + QLatin1Char('.') + column));
    }
}

QTEST_GUILESS_MAIN(TestTextIndex)
#include "tst_textindex.moc"
