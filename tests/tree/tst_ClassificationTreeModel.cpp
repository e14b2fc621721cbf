/*
 * Checks how the classification tree model is built from a temporary catalogue and how it changes
 * afterwards. Each test fills a TempCatalogue with addClass, builds the model over its database
 * and calls LoadClassificationTree. It then reads keys, texts, picture numbers, row order, paths
 * and node counts back through the model's accessors. A key is a prefix followed by a
 * classification id, such as "ICL" for the classification itself and "ILIBRI" or "INBM" for its
 * card-type leaves. Per the data table, rows 0 to 3 under a classification are the four leaves and
 * its subclassifications follow. Where a QAbstractItemModelTester is attached before loading, any
 * inconsistent model signal during load, reload, add or remove fails the test.
 */
#include "TreeFixtures.h"
#include "catalogue/CardKind.h"
#include "tree/ClassificationTreeModel.h"

#include <QAbstractItemModelTester>
#include <QPainter>
#include <QtTest>

using namespace TreeFixtures;
using NodeKind = ClassificationTreeModel::NodeKind;

class TestClassificationTreeModel : public QObject {
    Q_OBJECT
private slots:
    void emptyCatalogueGivesRootAlone();
    void leavesFirstThenChildrenByName();
    void nodeKeysTextsAndPictures_data();
    void nodeKeysTextsAndPictures();
    void pathsUseBackslash();
    void idsBeyondSixteenBits();
    void reloadReplacesTree();
    void addAndRemoveKeepModelConsistent();
    void picturesFollowSelection();
    void deepChainBuilds();
};

void TestClassificationTreeModel::emptyCatalogueGivesRootAlone()
{
    // The catalogue holds no classification, so only the fixed root can appear.
    TempCatalogue c;
    ClassificationTreeModel m(c.db);
    // The tester is created before the load so it also watches the reset that loading performs.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.LoadClassificationTree();
    // With no parent, rowCount counts top-level rows, and the root is the only one.
    QCOMPARE(m.rowCount(), 1);
    const QModelIndex root = m.rootIndex();
    QCOMPARE(m.key(root), QStringLiteral("IB"));
    QCOMPARE(m.text(root), QStringLiteral("Mediateca"));
    QCOMPARE(m.picture(root), 1);
    QCOMPARE(m.selectedPicture(root), 1);
    QCOMPARE(m.kind(root), NodeKind::Root);
    QCOMPARE(m.rowCount(root), 0);
    // nodeCount includes the root, so an empty tree counts 1.
    QCOMPARE(m.nodeCount(), 1);
}

void TestClassificationTreeModel::leavesFirstThenChildrenByName()
{
    TempCatalogue c;
    // addClass returns the new classification's id; with no parent argument the class is top
    // level.
    const qint32 storia = addClass(c, "Storia");
    // Inserted out of order, in mixed case and with accents: the tree sorts
    // ignoring case with accented letters beside their base letters.
    addClass(c, "zoologia", storia);
    addClass(c, "Èrbe", storia);
    addClass(c, "archeologia", storia);
    addClass(c, "Eco", storia);
    addClass(c, "Fiumi", storia);
    const qint32 arte = addClass(c, "Arte");
    addClass(c, "Pittura", arte);

    ClassificationTreeModel m(c.db);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.LoadClassificationTree();

    const QModelIndex root = m.rootIndex();
    // Top-level classifications are ordered by name: "Arte" comes before "Storia" although it was
    // inserted later.
    QCOMPARE(childTexts(m, root), QStringList({"Arte", "Storia"}));
    const QModelIndex storiaNode = m.indexOfKey("ICL" + QString::number(storia));
    // "Eco" sorts before "Èrbe" because È compares with E, which leaves "c" against "r" to decide.
    QCOMPARE(childTexts(m, storiaNode), kLeafTexts + QStringList({"archeologia", "Eco", "Èrbe", "Fiumi", "zoologia"}));
    // Depth first: the grandchild sits under its own parent with its leaves.
    const QModelIndex arteNode = m.indexOfKey("ICL" + QString::number(arte));
    QCOMPARE(childTexts(m, arteNode), kLeafTexts + QStringList({"Pittura"}));
    // Row 4 is the first row after the four leaves, here "Pittura", which has only leaves of its
    // own.
    QCOMPARE(childTexts(m, m.index(4, 0, arteNode)), kLeafTexts);
    // There are 8 classifications, each counting as itself plus 4 leaves (5 nodes), and then the
    // root: 1 + 40 = 41.
    QCOMPARE(m.nodeCount(), 1 + 8 * 5);
}

void TestClassificationTreeModel::nodeKeysTextsAndPictures_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("keyPrefix");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("cardKind");
    // Columns are the row under the parent, the key prefix, the text, the picture and
    // selected-picture numbers, and the card kind. Kind 0 marks the classification row.
    QTest::newRow("books") << 0 << "ILIBRI"
                           << "Libri" << 4 << 5 << 1;
    QTest::newRow("journals") << 1 << "IRIVISTE"
                              << "Riviste" << 6 << 7 << 2;
    QTest::newRow("non-book") << 2 << "INBM"
                              << "Non Book Material (CD,DVD,VHS,...)" << 12 << 13 << 3;
    QTest::newRow("grey") << 3 << "ILETTGRIGIA"
                          << "Lett. Grigia" << 10 << 11 << 4;
    QTest::newRow("classification") << 4 << "ICL"
                                    << "Sotto" << 2 << 3 << 0;
}

void TestClassificationTreeModel::nodeKeysTextsAndPictures()
{
    QFETCH(int, row);
    QFETCH(QString, keyPrefix);
    QFETCH(QString, text);
    QFETCH(int, picture);
    QFETCH(int, selected);
    QFETCH(int, cardKind);

    TempCatalogue c;
    // The stored name is padded with blanks so the test can check that the shown text is trimmed.
    const qint32 top = addClass(c, "  Sopra  ");
    const qint32 sub = addClass(c, "Sotto", top);
    ClassificationTreeModel m(c.db);
    m.LoadClassificationTree();

    const QModelIndex topNode = m.index(0, 0, m.rootIndex());
    QCOMPARE(m.text(topNode), QStringLiteral("Sopra"));  // stored blanks do not show
    const QModelIndex n = m.index(row, 0, topNode);
    // A leaf's key carries the id of the classification it hangs under (top). Row 4 is the
    // subclassification itself, so its key carries sub.
    const qint32 ownId = cardKind ? top : sub;
    QCOMPARE(m.key(n), keyPrefix + QString::number(ownId));
    QCOMPARE(m.text(n), text);
    QCOMPARE(m.picture(n), picture);
    QCOMPARE(m.selectedPicture(n), selected);
    QCOMPARE(m.cardKind(n), cardKind);
    QCOMPARE(m.kind(n), cardKind ? NodeKind::CardType : NodeKind::Classification);
    // A leaf belongs to the classification it hangs under.
    QCOMPARE(m.classificationId(n), ownId);
    // indexOfKey must return the same index for every key the model produces.
    QCOMPARE(m.indexOfKey(m.key(n)), n);
    // Only card-type leaves declare that they can never have children. A classification row can
    // gain children.
    QCOMPARE(bool(m.flags(n) & Qt::ItemNeverHasChildren), cardKind != 0);
}

void TestClassificationTreeModel::pathsUseBackslash()
{
    TempCatalogue c;
    const qint32 a = addClass(c, "Scienze");
    const qint32 b = addClass(c, "Fisica", a);
    ClassificationTreeModel m(c.db);
    m.LoadClassificationTree();
    QCOMPARE(m.path(m.rootIndex()), QStringLiteral("Mediateca"));
    // A path joins node texts from the root down with backslashes.
    QCOMPARE(m.path(m.indexOfKey("ICL" + QString::number(b))), QStringLiteral("Mediateca\\Scienze\\Fisica"));
    // PathRole exposes the same path through data(), here for a leaf one level below "Fisica".
    QCOMPARE(m.data(m.indexOfKey("IRIVISTE" + QString::number(b)), ClassificationTreeModel::PathRole).toString(),
             QStringLiteral("Mediateca\\Scienze\\Fisica\\Riviste"));
}

void TestClassificationTreeModel::idsBeyondSixteenBits()
{
    TempCatalogue c;
    // The fourth addClass argument fixes the id. 70000 is above 65535, and 2000000000 is close to
    // the qint32 maximum of 2147483647, so neither fits in 16 bits.
    const qint32 big = addClass(c, "Grande", 0, 70000);
    const qint32 bigger = addClass(c, "Ancora", big, 2000000000);
    ClassificationTreeModel m(c.db);
    m.LoadClassificationTree();
    const QModelIndex n = m.indexOfKey(QStringLiteral("ICL2000000000"));
    QVERIFY(n.isValid());
    QCOMPARE(m.classificationId(n), bigger);
    // The parent must be found again through its own large-id key.
    QCOMPARE(m.parent(n), m.indexOfKey(QStringLiteral("ICL70000")));
    QCOMPARE(m.classificationId(m.indexOfKey(QStringLiteral("ILETTGRIGIA2000000000"))), 2000000000);
}

void TestClassificationTreeModel::reloadReplacesTree()
{
    TempCatalogue c;
    addClass(c, "Uno");
    ClassificationTreeModel m(c.db);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.LoadClassificationTree();
    // This class is added after the first load, so only the reload below can show it.
    const qint32 due = addClass(c, "Due");
    m.LoadClassificationTree();
    QCOMPARE(childTexts(m, m.rootIndex()), QStringList({"Due", "Uno"}));
    QVERIFY(m.indexOfKey("ILIBRI" + QString::number(due)).isValid());
    // Two classifications at 5 nodes each, plus the root, give 11. The tree from the first load
    // left nothing behind.
    QCOMPARE(m.nodeCount(), 11);
}

void TestClassificationTreeModel::addAndRemoveKeepModelConsistent()
{
    TempCatalogue c;
    const qint32 a = addClass(c, "Zeta");
    const qint32 b = addClass(c, "Beta", a);
    ClassificationTreeModel m(c.db);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.LoadClassificationTree();

    // A node added later goes last, whatever its name.
    const QModelIndex added = m.AddClassificationNode("ICL" + QString::number(a), 99, "Alfa");
    // The new node's leaves come from a separate call that takes the node's key and the
    // classification id.
    m.AddCardTypeNodes(m.key(added), 99);
    const QModelIndex zeta = m.indexOfKey("ICL" + QString::number(a));
    QCOMPARE(childTexts(m, zeta), kLeafTexts + QStringList({"Beta", "Alfa"}));
    QCOMPARE(childTexts(m, added), kLeafTexts);

    // The rename must show in paths built afterwards, including paths of the node's leaves.
    m.SetNodeText(added, "Alfa nuova");
    QCOMPARE(m.path(m.indexOfKey("ILIBRI99")), QStringLiteral("Mediateca\\Zeta\\Alfa nuova\\Libri"));

    // Removing a middle node renumbers its siblings and forgets the whole subtree.
    m.RemoveNode(m.indexOfKey("ICL" + QString::number(b)));
    QCOMPARE(childTexts(m, zeta), kLeafTexts + QStringList({"Alfa nuova"}));
    QVERIFY(!m.indexOfKey("ILIBRI" + QString::number(b)).isValid());
    // "Alfa nuova" moves up from row 5 to row 4 once "Beta" is removed.
    QCOMPARE(m.indexOfKey("ICL99").row(), 4);
    // The nodes are the root, "Zeta" (5) and "Alfa nuova" (5), giving 11. The 5 nodes of "Beta"
    // are gone.
    QCOMPARE(m.nodeCount(), 11);

    m.RemoveNode(m.rootIndex());  // the root stays
    QCOMPARE(m.rowCount(), 1);
}

void TestClassificationTreeModel::picturesFollowSelection()
{
    TempCatalogue c;
    addClass(c, "Uno");
    ClassificationTreeModel m(c.db);
    m.LoadClassificationTree();
    // Until an image list is set, no node has a decoration.
    QVERIFY(!m.data(m.rootIndex(), Qt::DecorationRole).isValid());

    // Picture n is a solid colour whose red channel is n * 10.
    QVector<QPixmap> pictures;
    // Picture numbers start at 1, so picture n is stored at list index n - 1.
    for (int n = 1; n <= ClassificationTreeModel::ImageCount; ++n) {
        QPixmap p(16, 16);
        p.fill(QColor(n * 10, 0, 0));
        pictures << p;
    }
    m.setImageList(pictures);
    const auto red = [&](const QModelIndex &i, QIcon::Mode mode) {
        const QIcon icon = m.data(i, Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(QSize(16, 16), mode).toImage().pixelColor(8, 8).red();
    };
    const QModelIndex cl = m.index(0, 0, m.rootIndex());
    // A classification uses picture 2 (red 20), and picture 3 (red 30) when selected.
    QCOMPARE(red(cl, QIcon::Normal), 20);
    QCOMPARE(red(cl, QIcon::Selected), 30);
    const QModelIndex nbm = m.index(2, 0, cl);
    // The non-book leaf uses pictures 12 and 13, which read as red 120 and 130.
    QCOMPARE(red(nbm, QIcon::Normal), 120);
    QCOMPARE(red(nbm, QIcon::Selected), 130);
    // The root's selected picture is also 1, so it reads as red 10.
    QCOMPARE(red(m.rootIndex(), QIcon::Selected), 10);
}

void TestClassificationTreeModel::deepChainBuilds()
{
    // Nesting far deeper than any real classification must still load.
    TempCatalogue c;
    // One transaction wraps the 3000 inserts.
    c.db.BeginTrans();
    qint32 parent = 0;
    // Each class is made the child of the one before it, which builds a single chain 3000 levels
    // deep.
    for (int i = 0; i < 3000; ++i)
        parent = addClass(c, QStringLiteral("Livello %1").arg(i), parent);
    c.db.CommitTrans();
    ClassificationTreeModel m(c.db);
    m.LoadClassificationTree();
    // 3000 classifications at 5 nodes each, plus the root, give 15001.
    QCOMPARE(m.nodeCount(), 1 + 3000 * 5);
    const QModelIndex deepest = m.indexOfKey("ICL" + QString::number(parent));
    // The deepest path ends with the last two levels of the chain, numbered 2998 and 2999.
    QVERIFY(m.path(deepest).endsWith(QStringLiteral("Livello 2998\\Livello 2999")));
}

QTEST_MAIN(TestClassificationTreeModel)
#include "tst_ClassificationTreeModel.moc"
