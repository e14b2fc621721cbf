#include "../tree/TreeFixtures.h"
#include "catalogue/ClassificationFilter.h"

#include <QSet>
#include <QtTest>

using namespace TreeFixtures;

class TestClassificationFilter : public QObject {
    Q_OBJECT
private slots:
    void smallSubtrees_data();
    void smallSubtrees();
    void largeSubtreeSelectsExactlyItsCards_data();
    void largeSubtreeSelectsExactlyItsCards();
};

// Node 5 with children 7 and 9, where 7 has child 12; node 20 elsewhere.
static void exampleTree(TempCatalogue &c)
{
    addClass(c, "Cinque", 0, 5);
    addClass(c, "Sette", 5, 7);
    addClass(c, "Nove", 5, 9);
    addClass(c, "Dodici", 7, 12);
    addClass(c, "Venti", 0, 20);
}

void TestClassificationFilter::smallSubtrees_data()
{
    QTest::addColumn<QString>("textSoFar");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("example") << "" << 5 << ""
                             << "IdClassificazione=5 OR IdClassificazione=7 OR IdClassificazione=12 OR "
                                "IdClassificazione=9";
    QTest::newRow("prefix") << "" << 5 << "Riviste."
                            << "Riviste.IdClassificazione=5 OR Riviste.IdClassificazione=7 OR "
                               "Riviste.IdClassificazione=12 OR Riviste.IdClassificazione=9";
    QTest::newRow("inner node") << "" << 7 << "LIBRI."
                                << "LIBRI.IdClassificazione=7 OR LIBRI.IdClassificazione=12";
    QTest::newRow("leaf node") << "" << 12 << ""
                               << "IdClassificazione=12";
    QTest::newRow("text so far") << "IdClassificazione=20" << 7 << ""
                                 << "IdClassificazione=20 OR IdClassificazione=7 OR IdClassificazione=12";
}

void TestClassificationFilter::smallSubtrees()
{
    QFETCH(QString, textSoFar);
    QFETCH(int, id);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);
    TempCatalogue c;
    exampleTree(c);
    QCOMPARE(ClassificationSubtreeFilter(c.db, textSoFar, id, prefix), expected);
}

void TestClassificationFilter::largeSubtreeSelectsExactlyItsCards_data()
{
    QTest::addColumn<int>("breadth");  // children of the subtree's top node
    QTest::addColumn<int>("depth");    // a chain hanging under its first child
    QTest::newRow("or chain at its limit") << 200 << 199;
    QTest::newRow("just over the limit") << 200 << 200;
    QTest::newRow("wide, over a thousand") << 1200 << 0;
    QTest::newRow("deep, over a thousand") << 1 << 1500;
}

void TestClassificationFilter::largeSubtreeSelectsExactlyItsCards()
{
    QFETCH(int, breadth);
    QFETCH(int, depth);
    TempCatalogue c;
    c.db.BeginTrans();
    const qint32 top = addClass(c, "Sopra");
    const qint32 other = addClass(c, "Altrove");
    addClass(c, "Altrove sotto", other);
    QSet<qint32> nodes{top};
    QVector<qint32> children;
    for (int i = 0; i < breadth; ++i)
        children << addClass(c, QStringLiteral("Figlio %1").arg(i), top);
    nodes.unite(QSet<qint32>(children.begin(), children.end()));
    qint32 parent = children.first();
    for (int i = 0; i < depth; ++i)
        nodes.insert(parent = addClass(c, QStringLiteral("Livello %1").arg(i), parent));

    // One book on every other node of the subtree, and books outside it.
    QSet<qint32> inside;
    int n = 0;
    for (qint32 node : std::as_const(nodes))
        if (n++ % 2 == 0)
            inside.insert(addCard(c, "Libri", node));
    addCard(c, "Libri", other);
    addCard(c, "Libri", other + 1);
    addCard(c, "Libri", -1);
    c.db.CommitTrans();

    const QString filter = ClassificationSubtreeFilter(c.db, QString(), top, QString());
    auto rs = OpenRecordset(c.db, QStringLiteral("SELECT * FROM Libri WHERE ") + filter);
    QSet<qint32> selected;
    for (; !rs->isEOF(); rs->MoveNext())
        selected.insert(rs->integer("IdLibro"));
    QCOMPARE(selected, inside);

    // The same with a table prefix, inside a join as the cascades write it.
    const QString prefixed = ClassificationSubtreeFilter(c.db, QString(), top, QStringLiteral("LIBRI."));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LIBRI,Classificazione WHERE (") + prefixed
                      + QStringLiteral(") AND LIBRI.IdClassificazione=Classificazione.IdClassificazione")),
             qint64(inside.size()));
}

QTEST_MAIN(TestClassificationFilter)
#include "tst_ClassificationFilter.moc"
