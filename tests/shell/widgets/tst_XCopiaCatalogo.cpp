/*
 * Drives the XCopiaCatalogo dialog through the TransferProgress callback it hands out. Reports of
 * copied rows show the dialog modally and update lblStato and prgCopia. After Annulla or Esc, the
 * next report returns false, the dialog says it was cancelled, and cmdAnnulla is turned off.
 */
#include "shell/widgets/XCopiaCatalogo.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

class TestXCopiaCatalogo : public QObject {
    Q_OBJECT
private slots:
    void showsTheRowsAndStopsAtAnnulla_data();
    void showsTheRowsAndStopsAtAnnulla();
};

void TestXCopiaCatalogo::showsTheRowsAndStopsAtAnnulla_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Annulla") << false;
    QTest::newRow("Esc") << true;
}

void TestXCopiaCatalogo::showsTheRowsAndStopsAtAnnulla()
{
    QFETCH(bool, byEscape);
    XCopiaCatalogo dialog(QStringLiteral("copia.mdb"));
    const TransferProgress progress = dialog.progress();
    auto *state = dialog.findChild<QLabel *>(QStringLiteral("lblStato"));
    auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("prgCopia"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cmdAnnulla"));
    QVERIFY(state && bar && cancel);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblDestinazione"))->text(),
             QStringLiteral("Copia del catalogo in \"copia.mdb\""));

    // The first report, 0 of 400, shows the dialog; a true return means the copy goes on.
    QVERIFY(progress(0, 400));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isModal());
    // Lets events run so the dialog is painted and takes input before the next report.
    QTest::qWait(60);
    QVERIFY(progress(100, 400));
    QCOMPARE(state->text(), QStringLiteral("Righe copiate: 100 di 400"));
    // 100 of 400 rows is a quarter of the bar, whatever maximum the bar uses.
    QCOMPARE(bar->value(), bar->maximum() / 4);

    if (byEscape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(cancel, Qt::LeftButton);
    // After the cancel, a report returns false, which tells the copier to stop.
    QVERIFY(!progress(200, 400));
    QVERIFY(dialog.cancelled());
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(state->text(), QStringLiteral("Annullamento della copia…"));
}

QTEST_MAIN(TestXCopiaCatalogo)
#include "tst_XCopiaCatalogo.moc"
