#include "../ResultsFixture.h"

#include "search/widgets/BRisQuery.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QTest>
#include <QTreeView>

// The results list as assistive tools see it: a tree of few children however
// long the result, and a table that still reaches every line.
class TestResultsListAccessible : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void childrenAreTheLinesInView_data();
    void childrenAreTheLinesInView();
};

namespace {

constexpr int Lines = 300;

struct ManyBooks : ResultsFixture {
    ManyBooks()
    {
        catalogue.db.execute(QStringLiteral("BEGIN"));
        for (int i = 1; i <= Lines; ++i)
            book(QStringLiteral("Titolo %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Autore %1").arg(i));
        catalogue.db.execute(QStringLiteral("COMMIT"));
        result(QStringLiteral("Libri"), QStringLiteral("SELECT * FROM Libri ORDER BY TitoloRIC"));
    }
};

// The text a line child carries: its columns' texts.
QString lineText(QTreeView *list, int row)
{
    QStringList cells;
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        const QString cell = list->model()->index(row, c).data().toString();
        if (!cell.isEmpty())
            cells << cell;
    }
    return cells.join(QStringLiteral(", "));
}

// The rows of the list's line children, in order; -1 for a child with no line's
// text, -2 for one whose index the list does not give back.
QList<int> childRows(QTreeView *list, QAccessibleInterface *iface)
{
    QList<int> rows;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child || child->role() != QAccessible::Row)
            continue;
        int row = -1;
        for (int r = 0; r < list->model()->rowCount() && row < 0; ++r)
            if (child->text(QAccessible::Name) == lineText(list, r))
                row = r;
        // A child that does not know its own place is no use to a tool walking the tree.
        rows << (iface->indexOfChild(child) == i ? row : -2);
    }
    return rows;
}

}  // namespace

void TestResultsListAccessible::childrenAreTheLinesInView_data()
{
    QTest::addColumn<int>("current");
    QTest::newRow("first line current") << 0;
    QTest::newRow("last line current") << Lines - 1;
    QTest::newRow("middle line current") << Lines / 2;
}

void TestResultsListAccessible::childrenAreTheLinesInView()
{
    QFETCH(int, current);
    ManyBooks f;
    BRisQuery w(f.vars, f.found);
    w.model().open();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTreeView *list = w.RisQueryListView();
    QCOMPARE(list->model()->rowCount(), Lines);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(current, 0));
    QApplication::processEvents();

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(iface);
    const int rowHeight = list->visualRect(list->model()->index(0, 0)).height();
    QVERIFY(rowHeight > 0);
    const int inView = list->viewport()->height() / rowHeight + 2;
    QVERIFY2(inView < Lines / 4, "the fixture must be longer than the view");

    // Header cells, then every line in view: no more, and each with its text.
    QVERIFY2(iface->childCount() <= list->model()->columnCount() + inView,
             qPrintable(QStringLiteral("%1 children").arg(iface->childCount())));
    const QList<int> rows = childRows(list, iface);
    QVERIFY(rows.size() >= inView - 3);
    for (int row : rows) {
        QVERIFY(row >= 0);
        QVERIFY(list->viewport()->rect().intersects(list->visualRect(list->model()->index(row, 0))));
    }
    // The current line is among them, and is the focus child.
    QVERIFY(rows.contains(current));
    QVERIFY(iface->focusChild());
    QCOMPARE(iface->focusChild()->text(QAccessible::Name), lineText(list, current));

    // As a table, the list still reaches every line.
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), Lines);
    QCOMPARE(table->columnCount(), list->model()->columnCount());
    QAccessibleInterface *lastCell = table->cellAt(Lines - 1, 0);
    QVERIFY(lastCell);
    QCOMPARE(lastCell->text(QAccessible::Name), list->model()->index(Lines - 1, 0).data().toString());
}

QTEST_MAIN(TestResultsListAccessible)
#include "tst_resultslistaccessible.moc"
