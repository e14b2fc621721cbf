/*
 * Checks that XRipristino, shown over a BackupListModel, lists copies newest first and keeps
 * cmdRipristina disabled while a damaged copy is selected. Two copies are made and the later one
 * is cut short. Choosing the older one then enables the button, and clicking it accepts the
 * dialog.
 */
#include "ScriptedPrompt.h"
#include "TempCatalogue.h"
#include "TestFiles.h"
#include "shell/CatalogueBackups.h"
#include "shell/widgets/XRipristino.h"

#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class TestXRipristino : public QObject {
    Q_OBJECT
private slots:
    void damagedCopyCannotBeChosen();
};

void TestXRipristino::damagedCopyCannotBeChosen()
{
    TempCatalogue c;
    ScriptedPrompt prompt;
    CatalogueBackups backups(c.db, prompt);
    backups.makeCopy(QDateTime(QDate(2026, 12, 12), QTime(18, 0)));
    const QString damaged = backups.makeCopy(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    // Cutting the newer copy to 2000 bytes is what damages it.
    truncateFile(damaged, 2000);
    BackupListModel list(c.path());
    XRipristino dialog(list);
    auto *restore = dialog.findChild<QPushButton *>(QStringLiteral("cmdRipristina"));
    auto *view = dialog.findChild<QTableView *>(QStringLiteral("lstBackup"));
    QVERIFY(restore && view);
    // The newest is offered first; it is the damaged one.
    QCOMPARE(dialog.chosenRow(), 0);
    QVERIFY(!restore->isEnabled());
    // Row 1 is the older, intact copy.
    view->selectRow(1);
    QCOMPARE(dialog.chosenRow(), 1);
    QVERIFY(restore->isEnabled());
    restore->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestXRipristino)
#include "tst_XRipristino.moc"
