#include "../ExchangeFixture.h"
#include "exchange/ImportDuplicatesList.h"
#include "exchange/MarcImportModel.h"
#include "exchange/widgets/ImportaRecord.h"
#include "store/sqlite/SqliteEngine.h"

#include <QAbstractItemModelTester>
#include "NamedChild.h"

#include <sqlite3.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

const QString Fixture = QStringLiteral("../fixtures/import-marc21.xml");

}  // namespace

// The import dialog bound to its model.
class TestImportaRecord : public QObject {
    Q_OBJECT
private slots:
    void controlsAndStates();
    void readImportAndSaveReport();
    void duplicatesChosenInTheList();
    void annullaStopsTheReading();
    void annullaTakenUntilTheLastStep();
};

void TestImportaRecord::controlsAndStates()
{
    ExchangeFixture f;
    MarcImportModel model(f.db(), f.prompt, f.storia, QStringLiteral("Mediateca\\Storia"));
    ImportaRecord w(model);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Importa record"));
    QCOMPARE(named<QLabel>(&w, "lblClassificazione")->text(), QStringLiteral("Mediateca\\Storia"));
    const QStringList formats{"Riconosci dal file", "MARC 21", "UNIMARC"};
    QComboBox *cmbFormato = named<QComboBox>(&w, "cmbFormato");
    for (int i = 0; i < formats.size(); ++i)
        QCOMPARE(cmbFormato->itemText(i), formats.at(i));
    QCOMPARE(named<QPushButton>(&w, "cmdSfoglia")->text(), QStringLiteral("Sfoglia…"));
    QCOMPARE(named<QPushButton>(&w, "cmdAnnulla")->text(), QStringLiteral("Annulla"));
    QCOMPARE(named<QPushButton>(&w, "cmdSalva")->text(), QStringLiteral("&Salva…"));
    // Every box has its caption as buddy, for screen readers and the keyboard.
    for (const char *name : {"txtFile", "cmbFormato", "lstDoppioni", "txtResoconto"}) {
        QWidget *box = named(&w, name);
        bool hasBuddy = false;
        for (QLabel *l : w.findChildren<QLabel *>())
            hasBuddy = hasBuddy || l->buddy() == box;
        QVERIFY2(hasBuddy, name);
    }
    // Nothing to read yet: only the file's controls and Chiudi.
    QVERIFY(!named<QPushButton>(&w, "cmdLeggi")->isEnabled());
    QVERIFY(!named<QPushButton>(&w, "cmdImporta")->isEnabled());
    QVERIFY(!named<QPushButton>(&w, "cmdAnnulla")->isEnabled());
    QVERIFY(!named<QPushButton>(&w, "cmdSalva")->isEnabled());
    QVERIFY(named<QPushButton>(&w, "cmdChiudi")->isEnabled());
    named<QLineEdit>(&w, "txtFile")->setText(QStringLiteral("catalogo.mrc"));
    QVERIFY(named<QPushButton>(&w, "cmdLeggi")->isEnabled());
    QVERIFY(named<QPushButton>(&w, "cmdLeggi")->isDefault());
}

void TestImportaRecord::readImportAndSaveReport()
{
    ExchangeFixture f;
    MarcImportModel model(f.db(), f.prompt, f.storia, QStringLiteral("Mediateca\\Storia"));
    ImportaRecord w(model);
    w.show();
    named<QLineEdit>(&w, "txtFile")->setText(QFINDTESTDATA(Fixture));
    named<QComboBox>(&w, "cmbFormato")->setCurrentIndex(1);
    QTest::mouseClick(named<QPushButton>(&w, "cmdLeggi"), Qt::LeftButton);
    QCOMPARE(model.state(), MarcImportModel::State::Read);
    QCOMPARE(model.formatChoice(), ImportFormatChoice::Marc21);
    QCOMPARE(named<QLabel>(&w, "lblStato")->text(), model.statusText());
    QVERIFY(named<QPushButton>(&w, "cmdImporta")->isEnabled());
    QVERIFY(named<QPushButton>(&w, "cmdImporta")->isDefault());
    QCOMPARE(named<QTreeView>(&w, "lstDoppioni")->model()->rowCount(), 0);
    QVERIFY(!named<QPushButton>(&w, "cmdImportaTutti")->isEnabled());
    QCOMPARE(named<QProgressBar>(&w, "prgImport")->value(), named<QProgressBar>(&w, "prgImport")->maximum());

    // What the dialog shows while the import commits: its last step, which
    // can no longer be cancelled.
    struct AtCommit {
        ImportaRecord *w;
        QString status;
        bool annulla = true;
    } atCommit{&w};
    sqlite3_commit_hook(
        SqliteHandle(f.db()),
        [](void *seen) {
            auto *a = static_cast<AtCommit *>(seen);
            a->status = named<QLabel>(a->w, "lblStato")->text();
            a->annulla = named<QPushButton>(a->w, "cmdAnnulla")->isEnabled();
            return 0;
        },
        &atCommit);
    QTest::mouseClick(named<QPushButton>(&w, "cmdImporta"), Qt::LeftButton);
    sqlite3_commit_hook(SqliteHandle(f.db()), nullptr, nullptr);
    QCOMPARE(
        atCommit.status,
        QStringLiteral("Aggiornamento degli indici e salvataggio di %1 schede…").arg(model.report().importedCards()));
    QVERIFY(!atCommit.annulla);
    QCOMPARE(model.state(), MarcImportModel::State::Imported);
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(named<QPlainTextEdit>(&w, "txtResoconto")->toPlainText(), model.report().lines().join(QLatin1Char('\n')));
    QCOMPARE(named<QProgressBar>(&w, "prgImport")->value(), named<QProgressBar>(&w, "prgImport")->maximum());
    QVERIFY(!named<QPushButton>(&w, "cmdImporta")->isEnabled());

    const QString saved = f.path(QStringLiteral("resoconto.txt"));
    w.reportFileChooser = [&] { return saved; };
    QVERIFY(named<QPushButton>(&w, "cmdSalva")->isEnabled());
    QTest::mouseClick(named<QPushButton>(&w, "cmdSalva"), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(saved));
    QVERIFY(f.prompt.scriptDone());
}

void TestImportaRecord::duplicatesChosenInTheList()
{
    ExchangeFixture f;
    {
        MarcImportModel first(f.db(), f.prompt, f.storia, QStringLiteral("Mediateca\\Storia"));
        QVERIFY(first.read(QFINDTESTDATA(Fixture)));
        QVERIFY(first.write());
    }
    MarcImportModel model(f.db(), f.prompt, f.storia, QStringLiteral("Mediateca\\Storia"));
    ImportaRecord w(model);
    w.show();
    QTreeView *list = named<QTreeView>(&w, "lstDoppioni");
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    named<QLineEdit>(&w, "txtFile")->setText(QFINDTESTDATA(Fixture));
    QTest::mouseClick(named<QPushButton>(&w, "cmdLeggi"), Qt::LeftButton);
    QAbstractItemModel *m = list->model();
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Importa comunque"));
    QCOMPARE(m->index(0, ImportDuplicatesList::TitleColumn).data().toString(), QStringLiteral("Le *città d'acqua"));
    QCOMPARE(m->index(0, ImportDuplicatesList::ReasonColumn).data().toString(),
             QStringLiteral("stesso ISBN 9788804472797"));
    QVERIFY(m->index(0, ImportDuplicatesList::OfColumn).data().toString().endsWith(QStringLiteral(" nel catalogo")));
    for (int r = 0; r < 4; ++r)
        QCOMPARE(m->index(r, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    QTest::mouseClick(named<QPushButton>(&w, "cmdImportaTutti"), Qt::LeftButton);
    for (int r = 0; r < 4; ++r)
        QCOMPARE(m->index(r, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::mouseClick(named<QPushButton>(&w, "cmdSaltaTutti"), Qt::LeftButton);
    // The journal alone, ticked in the list.
    QVERIFY(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QTest::mouseClick(named<QPushButton>(&w, "cmdImporta"), Qt::LeftButton);
    QCOMPARE(f.count(QStringLiteral("Riviste")), 2);
    QCOMPARE(f.count(QStringLiteral("Libri")), 1);
    QCOMPARE(model.report().duplicatesSkipped, 3);
}

// "Annulla" is taken while the file is being read: the window lets events
// through during the reading, and the model stops.
void TestImportaRecord::annullaStopsTheReading()
{
    ExchangeFixture f;
    // A file long enough to take a while: the fixture's records many times over.
    const QString big = f.path(QStringLiteral("grande.mrc"));
    {
        MarcFileReader reader(QFINDTESTDATA(Fixture));
        QVERIFY(reader.open());
        QVector<MarcRecord> records;
        MarcFileItem item;
        while (reader.next(item))
            records << item.record;
        MarcFileWriter writer(big, MarcSyntax::Iso2709);
        QVERIFY(writer.open());
        for (int i = 0; i < 1500; ++i)
            for (const MarcRecord &r : std::as_const(records))
                writer.write(r);
        QVERIFY(writer.commit());
    }
    MarcImportModel model(f.db(), f.prompt, f.storia, QStringLiteral("Mediateca\\Storia"));
    ImportaRecord w(model);
    w.show();
    named<QLineEdit>(&w, "txtFile")->setText(big);
    bool annullaWasEnabled = false;
    QTimer::singleShot(0, &w, [&] {
        QPushButton *annulla = named<QPushButton>(&w, "cmdAnnulla");
        annullaWasEnabled = annulla->isEnabled() && !named<QPushButton>(&w, "cmdChiudi")->isEnabled();
        QTest::mouseClick(annulla, Qt::LeftButton);
    });
    QTest::mouseClick(named<QPushButton>(&w, "cmdLeggi"), Qt::LeftButton);
    QVERIFY(annullaWasEnabled);
    QCOMPARE(model.state(), MarcImportModel::State::Cancelled);
    QVERIFY(model.report().recordsRead < 12000);
    QCOMPARE(named<QLabel>(&w, "lblStato")->text(), MarcImportModel::ImportCancelled);
    QVERIFY(w.isVisible());
    QCOMPARE(f.count(QStringLiteral("Libri")), 0);
    QVERIFY(named<QPushButton>(&w, "cmdChiudi")->isEnabled());
}

// A click on "Annulla" made while the last card is written reaches the
// dialog only when it next lets events through, at the last step: it still
// cancels, and the catalogue keeps none of the file.
void TestImportaRecord::annullaTakenUntilTheLastStep()
{
    ExchangeFixture f;
    MarcImportModel model(f.db(), f.prompt, f.storia, QStringLiteral("Mediateca\\Storia"));
    ImportaRecord w(model);
    w.show();
    named<QLineEdit>(&w, "txtFile")->setText(QFINDTESTDATA(Fixture));
    QTest::mouseClick(named<QPushButton>(&w, "cmdLeggi"), Qt::LeftButton);
    QCOMPARE(model.state(), MarcImportModel::State::Read);
    // The click, queued by the catalogue as it stores the last card's record.
    sqlite3_create_function(
        SqliteHandle(f.db()), "clicca_annulla", 0, SQLITE_UTF8, named<QPushButton>(&w, "cmdAnnulla"),
        [](sqlite3_context *context, int, sqlite3_value **) {
            auto *annulla = static_cast<QPushButton *>(sqlite3_user_data(context));
            QTimer::singleShot(0, annulla, [annulla] { annulla->click(); });
        },
        nullptr, nullptr);
    f.db().execute(QStringLiteral("CREATE TEMP TRIGGER clic AFTER INSERT ON RecordOrigine "
                                  "WHEN (SELECT count(*) FROM RecordOrigine) = %1 BEGIN SELECT clicca_annulla(); END")
                       .arg(model.staged().size()));
    QTest::mouseClick(named<QPushButton>(&w, "cmdImporta"), Qt::LeftButton);
    QCOMPARE(model.state(), MarcImportModel::State::Cancelled);
    QCOMPARE(f.count(QStringLiteral("RecordOrigine")), 0);
    QCOMPARE(f.count(QStringLiteral("Libri")), 0);
}

QTEST_MAIN(TestImportaRecord)
#include "tst_importarecord.moc"
