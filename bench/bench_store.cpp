// The program's recordset against the engine itself, on the same statement and file.
#include "CatalogueGenerator.h"
#include "RawStep.h"

#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kWalk = QStringLiteral("SELECT * FROM Libri");

void BM_RecordsetWalk(benchmark::State &state)
{
    CatalogueConnection db;
    db.open(CachedCatalogue(CatalogueParams::full()));
    qint64 chars = 0;
    int rows = 0;
    for (auto _ : state) {
        auto rs = OpenRecordset(db, kWalk);
        const int fields = rs->fieldCount();
        rows = 0;
        for (; !rs->isEOF(); rs->MoveNext()) {
            for (int i = 0; i < fields; ++i)
                chars += rs->text(i).size();
            ++rows;
        }
    }
    benchmark::DoNotOptimize(chars);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RecordsetWalk)->Unit(benchmark::kMillisecond);

void BM_RawWalk(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(CachedCatalogue(CatalogueParams::full()).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::size_t bytes = 0;
    int rows = 0;
    const QByteArray sql = kWalk.toUtf8();
    for (auto _ : state)
        rows = StepEveryColumn(db, sql, bytes);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawWalk)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Opening the catalogue as the program does at start: the file checks, the
// sort keys compared with the collator's, the connection's own triggers.
void catalogueOpen(benchmark::State &state, const CatalogueParams &params)
{
    const QString path = CachedCatalogue(params);
    {
        CatalogueConnection first;  // brings an older file up to date once, outside the timing
        first.open(path);
    }
    for (auto _ : state) {
        CatalogueConnection db;
        db.open(path);
        benchmark::DoNotOptimize(db.isOpen());
    }
}
void BM_CatalogueOpen(benchmark::State &state)
{
    catalogueOpen(state, CatalogueParams::full());
}
void BM_CatalogueOpen1M(benchmark::State &state)
{
    catalogueOpen(state, CatalogueParams::million());
}
BENCHMARK(BM_CatalogueOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueOpen1M)->Unit(benchmark::kMillisecond);

// "Backup del catalogo" on the full catalogue, as the program makes it (and at
// the day's first exit): the engine's online copy, the copy's own integrity
// check, the rename; against copying the file's bytes, which is all a copy
// made by hand with the program closed costs.
void BM_CatalogueBackup(benchmark::State &state)
{
    const QString path = CachedCatalogue(CatalogueParams::full());
    CatalogueConnection db;
    db.open(path);
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString target = dir.filePath(QStringLiteral("copia%1.mdb").arg(n++));
        db.copyTo(target);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_CatalogueBackup)->Unit(benchmark::kMillisecond);

void BM_RawFileCopy(benchmark::State &state)
{
    const QString path = CachedCatalogue(CatalogueParams::full());
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString target = dir.filePath(QStringLiteral("copia%1.mdb").arg(n++));
        QFile::copy(path, target);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawFileCopy)->Unit(benchmark::kMillisecond);

qint64 countLike(benchmark::State &state, const QString &pattern)
{
    CatalogueConnection db;
    db.open(CachedCatalogue(CatalogueParams::full()));
    const QString sql = QStringLiteral("SELECT count(*) FROM Libri WHERE TitoloRIC LIKE ?1");
    qint64 hits = 0;
    for (auto _ : state)
        hits = db.queryValue(sql, {pattern}).toLongLong();
    state.counters["hits"] = double(hits);
    return hits;
}

void BM_LikeSimple(benchmark::State &state)
{
    countLike(state, QStringLiteral("%storia%"));
}
BENCHMARK(BM_LikeSimple)->Unit(benchmark::kMillisecond);

// Ten pieces, the first nine found in every title in many ways and the last in
// none: a backtracking matcher tries every split of the title before giving up.
void BM_LikeManyWildcards(benchmark::State &state)
{
    countLike(state, QStringLiteral("%_%_%_%_%_%_%_%_%_%qz%"));
}
BENCHMARK(BM_LikeManyWildcards)->Unit(benchmark::kMillisecond);

}  // namespace
