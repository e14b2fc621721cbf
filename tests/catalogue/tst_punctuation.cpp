#include "TempCatalogue.h"

#include "catalogue/Punctuation.h"
#include "store/Recordset.h"

#include <QTest>

// Cards described by their column values (a column not given reads as null)
// and the exact texts their punctuation must give.
class TestPunctuation : public QObject {
    Q_OBJECT
private slots:
    void cards_data();
    void cards();
    void chaptersAndArticles_data();
    void chaptersAndArticles();
    void onlyTheCardsOwnDescriptorsAreListed();
    void joinedResultReadsTheCardsOwnColumns();
    void nullReadsAsEmpty();
};

namespace {

const QString NL = QStringLiteral("\r\n");

using Values = QMap<QString, QVariant>;

PunctuatedCard punctuate(const QString &table, const Values &values, const QStringList &descriptors,
                         QString *askedQuery = nullptr)
{
    const PunctuationKind *kind = PunctuationFor(table);
    if (!kind)
        return {};
    return Punctuate(
        *kind, [&values](const QString &column) { return values.value(column); }, false,
        [&](const QString &sql) {
            if (askedQuery)
                *askedQuery = sql;
            return descriptors;
        });
}

Values book(const Values &extra = {})
{
    Values v{{"IdLibro", qlonglong(7)}, {"TitoloStampa", "Il  nome della rosa"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        v.insert(it.key(), it.value());
    return v;
}

}  // namespace

void TestPunctuation::cards_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QStringList>("descriptors");
    QTest::addColumn<QString>("body");

    const QString T = QStringLiteral("Il  nome della rosa");
    const QString record = NL + NL + QStringLiteral("Numero di record: 7");

    // Books.
    QTest::newRow("book, title only") << "Libri" << book() << QStringList() << T + ". , ." + record;
    QTest::newRow("book, every part")
        << "Libri"
        << book({{"TitoloParallelo", "The name of the rose"},
                 {"ComplementoTitolo", "romanzo"},
                 {"Resp", "Umberto Eco"},
                 {"Edizione", "2. ed"},
                 {"LuogoPub", "Milano"},
                 {"Editore", "Bompiani"},
                 {"AnnoPub", "1980"},
                 {"Descrizione", "503 p"},
                 {"Serie", "Letteraria"},
                 {"Isbn", "88-452-0001"},
                 {"Note", "Prima edizione"},
                 {"Coautore", "A. Uno"},
                 {"Curatore", "B. Due"},
                 {"Commentatore", "C. Tre"},
                 {"Traduttore", "D. Quattro"},
                 {"Soggetto", "Romanzo storico"}})
        << QStringList{"Medioevo", "Abbazie"}
        << T
               + " = The name of the rose : romanzo / Umberto Eco. - 2. ed. - Milano: Bompiani, 1980. - 503 p. - "
                 "(Letteraria)"
               + NL + NL + "88-452-0001" + NL + NL + "Prima edizione" + NL + NL
               + "Int. Sec. : A. Uno, B. Due, C. Tre, D. Quattro" + NL + NL + "Romanzo storico" + NL
               + "Descr: Medioevo, Abbazie" + record;
    QTest::newRow("book, ISBN and no notes")
        << "Libri" << book({{"Isbn", "88-1"}}) << QStringList() << T + ". , ." + NL + NL + "88-1" + NL + NL + record;
    QTest::newRow("book, notes and no ISBN") << "Libri" << book({{"Note", "Copia danneggiata"}}) << QStringList()
                                             << T + ". , ." + NL + NL + "Copia danneggiata" + record;
    QTest::newRow("book, translator only") << "Libri" << book({{"Traduttore", "D. Quattro"}}) << QStringList()
                                           << T + ". , ." + NL + NL + "Int. Sec. : D. Quattro" + record;
    QTest::newRow("book, editor and translator")
        << "Libri" << book({{"Curatore", "B. Due"}, {"Traduttore", "D. Quattro"}}) << QStringList()
        << T + ". , ." + NL + NL + "Int. Sec. : B. Due, D. Quattro" + record;
    QTest::newRow("book, subject and no descriptors") << "Libri" << book({{"Soggetto", "Romanzo"}}) << QStringList()
                                                      << T + ". , ." + NL + NL + "Romanzo" + NL + record;
    QTest::newRow("book, descriptors and no subject")
        << "Libri" << book() << QStringList{"Medioevo"} << T + ". , ." + NL + NL + "Descr: Medioevo" + record;
    QTest::newRow("book, edition and place without publisher")
        << "Libri" << book({{"Edizione", "2. ed"}, {"LuogoPub", "Milano"}}) << QStringList()
        << T + ". - 2. ed. - Milano: , ." + record;
    QTest::newRow("book, responsibility and year") << "Libri" << book({{"Resp", "U. Eco"}, {"AnnoPub", "1980"}})
                                                   << QStringList() << T + " / U. Eco. , 1980." + record;
    QTest::newRow("book, physical description and series")
        << "Libri" << book({{"Descrizione", "2 v"}, {"Serie", "Oscar"}}) << QStringList()
        << T + ". , . - 2 v. - (Oscar)" + record;
    QTest::newRow("book, empty texts count as missing")
        << "Libri" << book({{"TitoloParallelo", ""}, {"Resp", ""}, {"Serie", ""}, {"Isbn", ""}, {"Soggetto", ""}})
        << QStringList() << T + ". , ." + record;

    // Journals.
    const QString R = QStringLiteral("La  rivista");
    const auto journal = [&R](const Values &extra) {
        Values v{{"IdRivista", qlonglong(7)}, {"TitoloStampa", R}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        return v;
    };
    QTest::newRow("journal, title only: holdings paragraph of two line breaks")
        << "Riviste" << journal({}) << QStringList() << R + ".." + NL + NL + NL + NL + record;
    QTest::newRow("journal, every part") << "Riviste"
                                         << journal({{"Resp", "Società storica"},
                                                     {"Numerazione", "A. 1, n. 1"},
                                                     {"LuogoPub", "Roma"},
                                                     {"Note", "Mensile"},
                                                     {"Consistenza", "1990-2000"},
                                                     {"Issn", "1234-5678"},
                                                     {"Soggetto", "Storia"}})
                                         << QStringList{"Periodici"}
                                         << R + " / Società storica. - A. 1, n. 1. - Roma:." + NL + NL + "Mensile" + NL
                                                + NL + "1990-2000" + NL + NL + "1234-5678" + NL + NL + "Storia" + NL
                                                + "Descr: Periodici" + record;
    QTest::newRow("journal, place only ends with colon and period")
        << "Riviste" << journal({{"LuogoPub", "Roma"}}) << QStringList()
        << R + ". - Roma:." + NL + NL + NL + NL + record;
    QTest::newRow("journal, ISSN without holdings") << "Riviste" << journal({{"Issn", "1234-5678"}}) << QStringList()
                                                    << R + ".." + NL + NL + NL + NL + "1234-5678" + record;

    // Non-book materials.
    const QString C = QStringLiteral("Il  concerto");
    const auto nbm = [&C](const Values &extra) {
        Values v{{"IdNbm", qlonglong(7)}, {"TitoloStampa", C}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        return v;
    };
    QTest::newRow("non-book, no material type: empty brackets")
        << "Nbm" << nbm({}) << QStringList() << C + " [] . , ." + record;
    QTest::newRow("non-book, every part")
        << "Nbm"
        << nbm({{"TipoMateriale", "CD"},
                {"CompTitolo", "dal vivo"},
                {"Resp", "Orchestra"},
                {"Edizione", "Rimasterizzata"},
                {"LuogoPub", "Londra"},
                {"Editore", "Decca"},
                {"AnnoPub", "1999"},
                {"DescrMateriale", "2 CD"},
                {"Serie", "Classica"},
                {"Note", "Libretto allegato"},
                {"Soggetto", "Musica"}})
        << QStringList{"Sinfonie", "Registrazioni"}
        << C + " [CD]  : dal vivo / Orchestra. - Rimasterizzata. - Londra: Decca, 1999. - 2 CD. - (Classica)" + NL + NL
               + "Libretto allegato" + NL + NL + "Musica" + NL + "Descr: Sinfonie, Registrazioni" + record;
    QTest::newRow("non-book, material type and year") << "Nbm" << nbm({{"TipoMateriale", "DVD"}, {"AnnoPub", "2004"}})
                                                      << QStringList() << C + " [DVD] . , 2004." + record;

    // Grey literature.
    const QString G = QStringLiteral("La  tesi");
    const auto grey = [&G](const Values &extra) {
        Values v{{"IdLettGrigia", qlonglong(7)}, {"TitoloStampa", G}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            v.insert(it.key(), it.value());
        return v;
    };
    QTest::newRow("grey, no responsibility: no period after the title area")
        << "LettGrigia" << grey({{"TipoDoc", "Tesi"}}) << QStringList() << G + " - Tesi. " + record;
    QTest::newRow("grey, every part")
        << "LettGrigia"
        << grey({{"TitoloPar", "The thesis"},
                 {"CompTitolo", "uno studio"},
                 {"Resp", "Mario Rossi"},
                 {"Edizione", "1. ed"},
                 {"TipoDoc", "Tesi di laurea"},
                 {"LuogoPub", "Padova"},
                 {"Editore", "Università"},
                 {"AnnoPub", "2001"},
                 {"Note", "Relatore: G. Bianchi"},
                 {"Soggetto", "Filologia"}})
        << QStringList{"Dante"}
        << G + " = The thesis : uno studio / Mario Rossi. - 1. ed. - Tesi di laurea. - Padova: Università, 2001" + NL
               + NL + "Relatore: G. Bianchi" + NL + NL + "Filologia" + NL + "Descr: Dante" + record;
    QTest::newRow("grey, place without publisher")
        << "LettGrigia" << grey({{"TipoDoc", "Rapporto"}, {"LuogoPub", "Padova"}, {"AnnoPub", "2001"}}) << QStringList()
        << G + " - Rapporto. - Padova: 2001" + record;
    QTest::newRow("grey, publisher without place") << "LettGrigia" << grey({{"Resp", "M. Rossi"}, {"Editore", "CNR"}})
                                                   << QStringList() << G + " / M. Rossi. - . CNR, " + record;
}

void TestPunctuation::cards()
{
    QFETCH(QString, table);
    QFETCH(Values, values);
    QFETCH(QStringList, descriptors);
    QFETCH(QString, body);

    values.insert(QStringLiteral("Cdd"), QStringLiteral("853.914"));
    values.insert(QStringLiteral("Collocazione"), QStringLiteral("NAR ECO 1"));
    QString asked;
    const PunctuatedCard card = punctuate(table, values, descriptors, &asked);
    QCOMPARE(card.CardBody, body);
    QCOMPARE(card.CardClass, QStringLiteral("853.914"));
    QCOMPARE(card.CardShelfMark, QStringLiteral("NAR ECO 1"));

    const QString idColumn = PunctuationFor(table)->idColumn;
    QCOMPARE(asked, QStringLiteral("SELECT Descrizione FROM Descrittori,%1_Descrittori WHERE "
                                   "Descrittori.IdDescrittore=%1_Descrittori.IdDescrittore AND %1_Descrittori.%2=7")
                        .arg(table, idColumn));
}

void TestPunctuation::chaptersAndArticles_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("body");

    QTest::newRow("chapter, every line") << "Capitoli"
                                         << Values{{"Autore", "A"},          {"Enti", "E"},     {"Intestazione", "I"},
                                                   {"TitoloParallelo", "P"}, {"Soggetti", "S"}, {"Note", "N"},
                                                   {"Abstract", "X"}}
                                         << "A" + NL + "E" + NL + "I" + NL + "P" + NL + "S" + NL + "N";
    QTest::newRow("chapter, empty: still six lines") << "Capitoli" << Values{} << NL + NL + NL + NL + NL;
    QTest::newRow("chapter, heading only")
        << "Capitoli" << Values{{"Intestazione", "Cap. 1"}} << NL + NL + "Cap. 1" + NL + NL + NL;
    QTest::newRow("article, every line") << "Articoli"
                                         << Values{{"Autore", "A"},       {"Consistenza", "C"}, {"DataPub", "D"},
                                                   {"Intestazione", "I"}, {"Titolo", "T"},      {"Soggetti", "S"},
                                                   {"Note", "N"}}
                                         << "A" + NL + "C" + NL + "D" + NL + "I" + NL + "T" + NL + "S" + NL + "N";
    QTest::newRow("article, empty: still seven lines") << "Articoli" << Values{} << NL + NL + NL + NL + NL + NL;
}

void TestPunctuation::chaptersAndArticles()
{
    QFETCH(QString, table);
    QFETCH(Values, values);
    QFETCH(QString, body);

    values.insert(QStringLiteral("Collocazione"), QStringLiteral("not a chapter column"));
    bool queried = false;
    const PunctuatedCard card = Punctuate(
        *PunctuationFor(table), [&values](const QString &column) { return values.value(column); }, false,
        [&queried](const QString &) {
            queried = true;
            return QStringList();
        });
    QCOMPARE(card.CardBody, body);
    QCOMPARE(card.CardShelfMark, QString());
    QCOMPARE(card.CardClass, QString());
    QVERIFY(!queried);
}

namespace {

// A catalogue with two books, each with descriptors of its own, and two shared ones.
struct BookCatalogue {
    TempCatalogue catalogue;
    qint64 eco = 0;
    qint64 other = 0;

    BookCatalogue()
    {
        eco
            = catalogue.insert(QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo, TitoloRIC, TitoloStampa, "
                                              "Resp, Descrizione, Editore, AnnoPub, Cdd, Collocazione) VALUES "
                                              "(1, 'Il *nome', 'nome', 'Il  nome', 'U. Eco', '503 p', 'Bompiani', "
                                              "'1980', '853', 'NAR 1')"));
        other = catalogue.insert(
            QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo, TitoloRIC, TitoloStampa) VALUES "
                           "(1, 'Altro', 'Altro', 'Altro')"));
        const qint64 storia = term(QStringLiteral("Storia medievale"));
        const qint64 abbazie = term(QStringLiteral("Abbazie"));
        const qint64 arte = term(QStringLiteral("Arte"));
        link(eco, storia);
        link(eco, abbazie);
        link(other, arte);
    }
    qint64 term(const QString &text)
    {
        return catalogue.insert(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"), {text});
    }
    void link(qint64 bookId, qint64 termId)
    {
        catalogue.db.execute(QStringLiteral("INSERT INTO Libri_Descrittori (IdLibro, IDDescrittore) VALUES (?1, ?2)"),
                             {bookId, termId});
    }
    PunctuatedCard first(const QString &sql, bool joined)
    {
        auto rs = OpenRecordset(catalogue.db, sql);
        return Punctuate(*PunctuationFor(QStringLiteral("Libri")), *rs, joined, catalogue.db);
    }
};

}  // namespace

void TestPunctuation::onlyTheCardsOwnDescriptorsAreListed()
{
    BookCatalogue c;
    const PunctuatedCard card = c.first(QStringLiteral("SELECT * FROM Libri WHERE IdLibro=%1").arg(c.eco), false);
    QCOMPARE(card.CardBody, QStringLiteral("Il  nome / U. Eco. Bompiani, 1980. - 503 p.") + NL + NL
                                + "Descr: Storia medievale, Abbazie" + NL + NL
                                + "Numero di record: " + QString::number(c.eco));
    QCOMPARE(card.CardClass, QStringLiteral("853"));
    QCOMPARE(card.CardShelfMark, QStringLiteral("NAR 1"));
}

void TestPunctuation::joinedResultReadsTheCardsOwnColumns()
{
    // The descriptor search lists the vocabulary's Descrizione and the link
    // table's IdLibro beside the book's own; the card must read the book's.
    BookCatalogue c;
    const QString plain = c.first(QStringLiteral("SELECT * FROM Libri WHERE IdLibro=%1").arg(c.eco), false).CardBody;
    const QStringList joins = {
        QStringLiteral(
            "SELECT * FROM Libri,Libri_Descrittori,Descrittori WHERE ( Libri_Descrittori.IdLibro=Libri.IdLibro "
            "AND Libri_Descrittori.IdDescrittore=Descrittori.IdDescrittore AND Descrittori.Descrizione "
            "LIKE '%abbazie%' )"),
        QStringLiteral(
            "SELECT * FROM Libri_Descrittori,Descrittori,Libri WHERE ( Libri_Descrittori.IdLibro=Libri.IdLibro "
            "AND Libri_Descrittori.IdDescrittore=Descrittori.IdDescrittore AND Descrittori.Descrizione "
            "LIKE '%abbazie%' )"),
    };
    for (const QString &sql : joins)
        QCOMPARE(c.first(sql, true).CardBody, plain);
}

void TestPunctuation::nullReadsAsEmpty()
{
    // Another program may have left nulls where the editors write empty texts.
    BookCatalogue c;
    QStringList columns = {QStringLiteral("IdLibro"), QStringLiteral("TitoloStampa")};
    for (const char *name : {"TitoloParallelo", "ComplementoTitolo", "Resp", "Edizione", "LuogoPub", "Editore",
                             "AnnoPub", "Descrizione", "Serie", "Isbn", "Note", "Coautore", "Curatore", "Commentatore",
                             "Traduttore", "Soggetto", "Cdd", "Collocazione"})
        columns << QStringLiteral("NULL AS ") + QLatin1String(name);
    const PunctuatedCard card = c.first(
        QStringLiteral("SELECT %1 FROM Libri WHERE IdLibro=%2").arg(columns.join(QStringLiteral(", "))).arg(c.other),
        false);
    QCOMPARE(card.CardBody, QStringLiteral("Altro. , .") + NL + NL + "Descr: Arte" + NL + NL
                                + "Numero di record: " + QString::number(c.other));
    QCOMPARE(card.CardClass, QString());
    QCOMPARE(card.CardShelfMark, QString());
}

QTEST_GUILESS_MAIN(TestPunctuation)
#include "tst_punctuation.moc"
