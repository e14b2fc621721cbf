// The classification tree: building the whole tree, and deleting a large
// subtree with every card, chapter, article and link in it.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"

#include "catalogue/ClassificationFilter.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "tree/ClassificationMaintenance.h"
#include "tree/ClassificationTreeModel.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <memory>

namespace {

// Answers Yes to both questions of the deletion.
void BM_TreeBuild(benchmark::State &state)
{
    CatalogueConnection db;
    db.open(CachedCatalogue(CatalogueParams::full()));
    ClassificationTreeModel tree(db);
    for (auto _ : state)
        tree.LoadClassificationTree();
    state.counters["nodes"] = tree.nodeCount();
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond);

// About 10,000 cards (a quarter of each kind) in a subtree of about 1,500
// nodes: two children a node, 8,170 cards of each kind spread over 5,000
// nodes, six chapters a book and six articles a journal.
CatalogueParams DeleteParams()
{
    CatalogueParams p;
    p.classificationNodes = 5000;
    p.fanOut = 2;
    p.cardsPerKind = 8170;
    p.chapters = 6 * p.cardsPerKind;
    p.articles = 6 * p.cardsPerKind;
    return p;
}

// Cards of the four kinds matching a condition.
qint64 CardsWhere(CatalogueConnection &db, const QString &filter)
{
    qint64 cards = 0;
    for (const QString table : {"Libri", "Riviste", "Nbm", "LettGrigia"})
        cards += OpenRecordset(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, filter))
                     ->field(0)
                     .toLongLong();
    return cards;
}

void BM_DeleteSubtree(benchmark::State &state)
{
    const QString cached = CachedCatalogue(DeleteParams());
    QTemporaryDir dir;
    qint64 nodes = 0;
    qint64 cards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<CatalogueConnection>();
        db->open(CopyCatalogue(cached, dir.path()));
        AnswerYes prompt;
        VarGlobal vars(*db, prompt);
        ClassificationTreeModel tree(*db);
        ClassificationMaintenance maintenance(vars, tree);
        tree.LoadClassificationTree();
        const qint32 node = NodeWithSubtreeSize(*db, 1500);
        nodes = ClassificationSubtreeIds(*db, node).size();
        const qint64 before = CardsWhere(*db, QStringLiteral("1"));
        cards = CardsWhere(*db, ClassificationSubtreeFilter(*db, QString(), node, QString()));
        const QModelIndex target
            = tree.indexOfKey(ClassificationTreeModel::ClassificationKeyPrefix + QString::number(node));
        state.ResumeTiming();

        const bool deleted = maintenance.DeleteClassification(target);

        state.PauseTiming();
        if (!deleted || CardsWhere(*db, QStringLiteral("1")) != before - cards) {
            state.SkipWithError(qPrintable(QStringLiteral("deletion failed: ") + prompt.lastNotice));
            break;
        }
        db.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
    state.counters["cards"] = double(cards);
}
BENCHMARK(BM_DeleteSubtree)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
