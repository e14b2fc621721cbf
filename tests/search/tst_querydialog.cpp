/*
 * Tests QueryDialogModel, the per-card-type query dialog. The cases cover the fixed row layout
 * from QueryMember, and how OK turns ticked rows and combos into SearchState fields and then
 * starts one search. They also check that each refusal leaves the state untouched, how the
 * record-number row disables the others, Annulla, and how BcercaModel keeps or discards a dialog.
 * The Dialog helper wires a fresh state and scripted prompt to a model and counts the searches OK
 * starts. The last case checks that typed text reaches the catalogue as literal text.
 */
#include "SearchFixture.h"
#include "search/QueryDialogModel.h"

#include <QtTest>

namespace {

// One dialog over a fresh state, counting the searches its OK starts.
struct Dialog {
    ScriptedPrompt prompt;
    SearchState state;
    int searches = 0;
    // Members are built in declaration order, so prompt and state exist before m, which is given
    // references to both.
    QueryDialogModel m;

    // Each search the dialog starts raises searches by one, so a refused OK leaves it at 0.
    explicit Dialog(int kind) : m(QueryMember(kind), state, prompt, [this] { ++searches; }) {}

    // Sets all four fields of a row. The defaults give an "AND" connective with no NOT.
    void tick(int row, const QString &text, const QString &connective = QStringLiteral("AND"), bool negated = false)
    {
        m.setTicked(row, true);
        m.setText(row, text);
        m.setConnective(row, connective);
        m.setNegated(row, negated);
    }
};

// A double quote, used to build the expected descriptions.
const QString Q = QStringLiteral("\"");

}  // namespace

class TestQueryDialog : public QObject {
    Q_OBJECT
private slots:
    void captionsAndRows();
    void writesQueryState_data();
    void writesQueryState();
    void refusals_data();
    void refusals();
    void recordNumberGreysOtherRows();
    void annullaClearsRowsKeepsCombos();
    void settingsKeptUntilClosedByTitleBar();
    void literalsReachTheEngineAsText_data();
    void literalsReachTheEngineAsText();
};

void TestQueryDialog::captionsAndRows()
{
    // The record-number row differs by kind: 13 for books, 9 for journals, 11 for grey literature.
    // The grey thesaurus row has no connective.
    const QueryDialogMember &grey = QueryMember(4);
    QCOMPARE(grey.caption, QStringLiteral("Parametri di ricerca per la scheda Letteratura Grigia"));
    QCOMPARE(grey.rowCaption(grey.descriptorRow()), QStringLiteral("Descrittore"));
    QCOMPARE(grey.recordNumberRow(), 11);
    QCOMPARE(QueryMember(1).recordNumberRow(), 13);
    QCOMPARE(QueryMember(2).recordNumberRow(), 9);
    QCOMPARE(QueryMember(3).rowCaption(4), QStringLiteral("Editore/Prod."));
    QVERIFY(!grey.hasConnective(grey.thesaurusRow()));

    Dialog books(1);
    // The responsibility combo changes the column of row 1, and the trailing comment notes the
    // order "Autore" is affected too.
    books.m.setRespText("Curatore");
    QCOMPARE(books.m.QueryColumn(1), QStringLiteral("Curatore"));  // the row and the order "Autore"
    QCOMPARE(books.m.QueryColumn(0), QStringLiteral("TitoloRic"));
    QCOMPARE(books.m.QueryColumn(11), QStringLiteral("IdLibro"));
    // A row index past the layout gives TitoloRIC, spelled differently from row 0's TitoloRic.
    QCOMPARE(books.m.QueryColumn(40), QStringLiteral("TitoloRIC"));
}

void TestQueryDialog::writesQueryState_data()
{
    QTest::addColumn<int>("kind");
    // Each step: "row|text|connective|not" ticks a row, "off=row" unticks it; "resp=..", "tipo=..",
    // "order=.." set the combos.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("descriptorOp");
    QTest::addColumn<QString>("thesaurusOp");

    // Row 1's NOT yields "AND NOT", and "Autore persona" makes its column AutorePers. The
    // descriptor row goes into the description but not into where, and its connective becomes
    // descriptorOp. Books describe the order with "ORDER BY"; the other kinds use "ORDINA PER".
    QTest::newRow("the worked example") << 1
                                        << QStringList{"0|pinocchio|AND|", "1|collodi|AND|not", "resp=Autore persona",
                                                       "11|fiabe|AND|"}
                                        << "TitoloRic LIKE '%pinocchio%' AND NOT AutorePers LIKE '%collodi%'"
                                        << "Titolo=" + Q + "pinocchio" + Q + " AND NOT Autore=" + Q + "collodi" + Q
                                               + " AND Descrittore=" + Q + "fiabe" + Q + " ORDER BY Titolo"
                                        << " ORDER BY TitoloRic"
                                        << "AND "
                                        << "";
    // The last ticked row's connective is dropped, and so is row 3's once "off=3" unticks it.
    // Connectives keep their typed case.
    QTest::newRow("connective of the last row unused, of an unticked row too")
        << 2 << QStringList{"0|a|or|", "2|1234|OR|", "3|x|Or|", "off=3"} << "TitoloRIC LIKE '%a%' or Issn LIKE '%1234%'"
        << "Titolo=" + Q + "a" + Q + " or ISSN=" + Q + "1234" + Q + " ORDINA PER Titolo"
        << " ORDER BY TitoloRIC"
        << ""
        << "";
    // The shelf mark is trimmed and compared with '=' rather than LIKE.
    QTest::newRow("shelf mark compared whole") << 2 << QStringList{"4| B 12 |AND|"} << "Collocazione='B 12'"
                                               << "Collocazione=" + Q + "B 12" + Q + " ORDINA PER Titolo"
                                               << " ORDER BY TitoloRIC"
                                               << ""
                                               << "";
    // Blanks trim to empty, giving LIKE '%%', which matches any value.
    QTest::newRow("blanks search everything") << 3 << QStringList{"5|   |AND|"} << "Serie LIKE '%%'"
                                              << "Serie=" + Q + Q + " ORDINA PER Titolo"
                                              << " ORDER BY TitoloRIC"
                                              << ""
                                              << "";
    // With no plain row before it, the descriptor gets an empty operator.
    QTest::newRow("descriptor alone") << 3 << QStringList{"9| musica |OR|"} << ""
                                      << "Descrittore=" + Q + "musica" + Q + " ORDINA PER Titolo"
                                      << " ORDER BY TitoloRIC"
                                      << ""
                                      << "";
    QTest::newRow("thesaurus alone, negated") << 3 << QStringList{"10|jazz|AND|not"} << ""
                                              << "NOT Thesaurus=" + Q + "jazz" + Q + " ORDINA PER Titolo"
                                              << " ORDER BY TitoloRIC"
                                              << ""
                                              << "NOT ";
    // The thesaurus operator takes the descriptor row's connective plus the thesaurus row's own
    // NOT: "OR" and not give "OR NOT ".
    QTest::newRow("thesaurus joined by the descriptor row's connective")
        << 1 << QStringList{"0|roma|OR|", "11|storia|OR|not", "12|europa|AND|not"} << "TitoloRic LIKE '%roma%'"
        << "Titolo=" + Q + "roma" + Q + " OR NOT Descrittore=" + Q + "storia" + Q + " OR NOT Thesaurus=" + Q + "europa"
               + Q + " ORDER BY Titolo"
        << " ORDER BY TitoloRic"
        << "OR NOT "
        << "OR NOT ";
    // With no descriptor ticked, the thesaurus operator takes the last plain row's connective,
    // "or".
    QTest::newRow("thesaurus joined by the last plain row")
        << 4 << QStringList{"1|rossi|or|", "10|x|AND|"} << "Resp LIKE '%rossi%'"
        << "Autore = " + Q + "rossi" + Q + " or Thesaurus=" + Q + "x" + Q + " ORDINA PER Titolo"
        << " ORDER BY TitoloRIC"
        << ""
        << "or ";
    // The document type row's typed text is replaced by the combo's value.
    QTest::newRow("document type from its combo")
        << 4 << QStringList{"3|ignored|AND|", "tipo=K. Atti di congresso o altri tipi di riunioni"}
        << "TipoDoc LIKE '%K. Atti di congresso o altri tipi di riunioni%'"
        << "Tipo di documento = " + Q + "K. Atti di congresso o altri tipi di riunioni" + Q + " ORDINA PER Titolo"
        << " ORDER BY TitoloRIC"
        << ""
        << "";
    QTest::newRow("Curatore for the row and the order")
        << 1 << QStringList{"1|verdi|AND|", "resp=Curatore", "order=Autore"} << "Curatore LIKE '%verdi%'"
        << "Autore=" + Q + "verdi" + Q + " ORDER BY Autore"
        << " ORDER BY Curatore"
        << ""
        << "";
    // A typed prefix resolves to the first order entry, named in full in the description.
    QTest::newRow("typed order: the first entry, named")
        << 2 << QStringList{"0|x|AND|", "order=Titol"} << "TitoloRIC LIKE '%x%'"
        << "Titolo=" + Q + "x" + Q + " ORDINA PER Titolo"
        << " ORDER BY TitoloRIC"
        << ""
        << "";
    // A ticked record number yields only IdLibro=42, trimmed. The descriptor row ticked earlier is
    // left out, and the flags checked below stay false.
    QTest::newRow("record number, descriptor ticked before")
        << 1 << QStringList{"11|storia|AND|", "13| 42 |AND|", "order=Numero di record"} << "IdLibro=42"
        << "Numero di record=" + Q + "42" + Q + " ORDER BY Numero di record"
        << " ORDER BY IdLibro"
        << ""
        << "";
}

void TestQueryDialog::writesQueryState()
{
    QFETCH(int, kind);
    QFETCH(QStringList, steps);
    QFETCH(QString, where);
    QFETCH(QString, description);
    QFETCH(QString, orderBy);
    QFETCH(QString, descriptorOp);
    QFETCH(QString, thesaurusOp);
    Dialog d(kind);
    for (const QString &step : steps) {
        if (step.startsWith("resp="))
            d.m.setRespText(step.mid(5));
        else if (step.startsWith("tipo="))
            d.m.setTipoDocText(step.mid(5));
        else if (step.startsWith("order="))
            d.m.setOrderText(step.mid(6));
        else if (step.startsWith("off="))
            d.m.setTicked(step.mid(4).toInt(), false);
        else {
            const QStringList p = step.split('|');
            d.tick(p[0].toInt(), p[1], p[2], p[3] == "not");
        }
    }
    QVERIFY(d.m.OK());
    QCOMPARE(d.searches, 1);
    QCOMPARE(d.state.QueryWhere, where);
    QCOMPARE(d.state.QueryDescription, description);
    QCOMPARE(d.state.QueryOrderBy, orderBy);
    QCOMPARE(d.state.QueryDescriptorOperator, descriptorOp);
    QCOMPARE(d.state.QueryThesaurusOperator, thesaurusOp);
    const QueryDialogMember &member = QueryMember(kind);
    // Both index flags are expected false whenever the record-number row is ticked.
    const bool record = d.m.row(member.recordNumberRow()).ticked;
    QCOMPARE(d.state.QueryUsesDescriptor, !record && d.m.row(member.descriptorRow()).ticked);
    QCOMPARE(d.state.QueryUsesThesaurus, !record && d.m.row(member.thesaurusRow()).ticked);
    if (d.state.QueryUsesDescriptor)
        QCOMPARE(d.state.QueryDescriptorText, d.m.row(member.descriptorRow()).text.trimmed());
}

void TestQueryDialog::refusals_data()
{
    QTest::addColumn<int>("kind");
    // A fourth field of "x" ticks the row; any other value leaves it unticked after tick.
    QTest::addColumn<QStringList>("steps");  // "row|text|connective|ticked"
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing ticked, texts filled")
        << 1 << QStringList{"0|a|AND|", "11|b|AND|"} << "Nessun parametro selezionato!";
    // A ticked row with empty text refuses the whole query, even though row 0 is complete.
    QTest::newRow("ticked, empty") << 1 << QStringList{"0|a|AND|x", "3||AND|x"} << "Alcuni campi sono incompleti!";
    QTest::newRow("record number empty") << 2 << QStringList{"9||AND|x"} << "Alcuni campi sono incompleti!";
    // Text typed in the grey document type row does not count; the empty combo gives "vuoti".
    QTest::newRow("grey: no document type") << 4 << QStringList{"3|typed|AND|x"} << "Alcuni campi sono vuoti!";
    // Connectives are checked on every row, ticked or not, and each bad row's caption is listed
    // followed by '\r'. Grey literature words the message differently.
    QTest::newRow("wrong connectives, ticked or not")
        << 1 << QStringList{"0|a|AND|x", "2||XOR|", "11|b|ANDD|x"}
        << "I valori booleani di questi campi sono errati: \rEdizione\rDescrittore\r";
    QTest::newRow("grey: wrong connective") << 4 << QStringList{"5|a|E|x"} << "I valori booleani : \rNote\r";
    // The record number must be a whole number, so "12 OR 1=1" is refused rather than passed on.
    QTest::newRow("record number not a whole number")
        << 1 << QStringList{"13|12 OR 1=1|AND|x"} << "Numero di record non valido";
    QTest::newRow("record number of blanks") << 3 << QStringList{"11|  |AND|x"} << "Numero di record non valido";
}

void TestQueryDialog::refusals()
{
    QFETCH(int, kind);
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    Dialog d(kind);
    for (const QString &step : steps) {
        const QStringList p = step.split('|');
        d.tick(p[0].toInt(), p[1], p[2]);
        d.m.setTicked(p[0].toInt(), p[3] == "x");
    }
    // A value planted beforehand shows that a refused OK writes nothing to the state.
    d.state.QueryWhere = "before";
    d.prompt.expectNotice(message, Titles::App, UserPrompt::Icon::None);
    QVERIFY(!d.m.OK());
    QVERIFY(d.prompt.scriptDone());
    QCOMPARE(d.searches, 0);
    QCOMPARE(d.state.QueryWhere, QStringLiteral("before"));
    // Everything stays as typed (the document type row holds the combo's text).
    for (const QString &step : steps)
        if (step.section('|', 0, 0).toInt() != d.m.member().tipoDocRow)
            QCOMPARE(d.m.row(step.section('|', 0, 0).toInt()).text, step.section('|', 1, 1));
}

// For books and grey literature, ticking the record-number row disables each row before it and the
// extra combo while keeping their values. Unticking it, or Annulla, enables them again.
void TestQueryDialog::recordNumberGreysOtherRows()
{
    for (int kind : {1, 4}) {
        Dialog d(kind);
        const QueryDialogMember &m = d.m.member();
        d.tick(0, "titolo");
        d.m.setTicked(m.recordNumberRow(), true);
        for (int i = 0; i < m.recordNumberRow(); ++i)
            QVERIFY(!d.m.rowEnabled(i));
        QVERIFY(d.m.rowEnabled(m.recordNumberRow()));
        QVERIFY(!d.m.extraComboEnabled());
        QCOMPARE(d.m.row(0).text, QStringLiteral("titolo"));  // values kept
        QVERIFY(d.m.row(0).ticked);

        d.m.setTicked(m.recordNumberRow(), false);
        QVERIFY(d.m.rowEnabled(0));
        QVERIFY(d.m.extraComboEnabled());
        d.m.setTicked(m.recordNumberRow(), true);
        d.m.Annulla();
        QVERIFY(d.m.rowEnabled(0));
        QVERIFY(d.m.extraComboEnabled());
    }
}

// Annulla resets the text, tick, NOT and connective of each row, the last to "AND", but keeps the
// document type and order combos.
void TestQueryDialog::annullaClearsRowsKeepsCombos()
{
    Dialog d(4);
    d.tick(0, "x", "OR", true);
    d.tick(9, "y", "zz");
    d.m.setTipoDocText("Z. Bibliografia");
    d.m.setOrderText("Note");
    d.m.setTicked(3, true);
    d.m.setText(3, "hidden");
    d.m.Annulla();
    for (int i = 0; i < d.m.member().rowCount(); ++i) {
        QVERIFY(!d.m.row(i).ticked);
        QVERIFY(!d.m.row(i).negated);
        QVERIFY(d.m.row(i).text.isEmpty());
        QCOMPARE(d.m.row(i).connective, QStringLiteral("AND"));
    }
    QCOMPARE(d.m.tipoDocText(), QStringLiteral("Z. Bibliografia"));
    QCOMPARE(d.m.orderText(), QStringLiteral("Note"));
}

// After OK, the next Cerca returns the same object with its rows and order kept. dialogClosed(1)
// discards it, so Cerca then builds a fresh dialog with the default order "Titolo".
void TestQueryDialog::settingsKeptUntilClosedByTitleBar()
{
    SearchFixture f;
    f.open();
    QueryDialogModel *d = f.model.Cerca();
    QVERIFY(d);
    d->setTicked(0, true);
    d->setText(0, "storia");
    d->setOrderText("Collocazione");
    QVERIFY(d->OK());
    QCOMPARE(f.presenter.shown.size(), 1);
    QCOMPARE(f.presenter.shown.first().ids, (QVector<qint32>{1, 3, 2}));  // A1, B2, Note

    // Shown again by the next "Cerca": the same rows, texts and order.
    QCOMPARE(f.model.Cerca(), d);
    QCOMPARE(d->row(0).text, QStringLiteral("storia"));
    QCOMPARE(d->orderText(), QStringLiteral("Collocazione"));

    f.model.dialogClosed(1);
    QueryDialogModel *fresh = f.model.Cerca();
    QVERIFY(!fresh->row(0).ticked);
    QVERIFY(fresh->row(0).text.isEmpty());
    QCOMPARE(fresh->orderText(), QStringLiteral("Titolo"));

    f.model.Unload();
    QCOMPARE(f.model.dialog(1), nullptr);
}

// Texts typed in the dialog, run against the small catalogue.
void TestQueryDialog::literalsReachTheEngineAsText_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<qint32>>("ids");
    QTest::newRow("shelf mark that names a column") << 8 << "Note" << QVector<qint32>{2};
    QTest::newRow("shelf mark in double quotes") << 8 << "\"Note\"" << QVector<qint32>{};
    QTest::newRow("title with a quote") << 0 << "dell'arte" << QVector<qint32>{3};
    QTest::newRow("title with a double quote") << 0 << "d\"Italia" << QVector<qint32>{};
    QTest::newRow("user wildcard _") << 0 << "stor_a d" << QVector<qint32>{1, 3};
    QTest::newRow("user wildcard %") << 0 << "storia%arte" << QVector<qint32>{3};
    QTest::newRow("text that closes the literal") << 1 << "x' OR 1=1 OR Resp LIKE '" << QVector<qint32>{};
}

void TestQueryDialog::literalsReachTheEngineAsText()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QVector<qint32>, ids);
    SearchFixture f;
    f.open();
    QueryDialogModel *d = f.model.Cerca();
    d->setTicked(row, true);
    d->setText(row, text);
    // Ordering by record number makes the expected ids come sorted by IdLibro.
    d->setOrderText("Numero di record");
    // An empty expectation means the search finds nothing, so its notice is scripted first.
    if (ids.isEmpty())
        f.prompt.expectNotice("Nessun elemento trovato!", Titles::App, UserPrompt::Icon::None);
    QVERIFY(d->OK());
    QVERIFY(f.prompt.scriptDone());
    QCOMPARE(f.presenter.shown.isEmpty() ? QVector<qint32>{} : f.presenter.shown.first().ids, ids);
}

QTEST_GUILESS_MAIN(TestQueryDialog)
#include "tst_querydialog.moc"
