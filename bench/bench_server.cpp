// Twenty workstations sharing one server catalogue for a minute: each edits
// cards through a recordset on the book table (some cards are everybody's, to
// meet each other's saves) and searches titles. Every save the program
// confirmed must be in the catalogue at the end unless a later confirmed save
// replaced it; a refused save is a conflict the user is told about; anything
// else is a failure.
#include "CatalogueGenerator.h"
#include "ServerCatalogue.h"

#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkstations = 20;
constexpr int kHotCards = 10;  // ids 1..10: one edit in three goes to one of them
constexpr int kThinkMs = 20;   // at most, between reading a card and saving it

// A confirmed save: the value it found (the version it replaced) and the one it wrote.
struct Save {
    QString found;
    QString written;
};

struct Tally {
    std::mutex mutex;
    QHash<qint32, std::vector<Save>> saves;  // confirmed, per card
    std::vector<double> saveMs;
    std::vector<double> searchMs;
    qint64 conflicts = 0;
    qint64 failures = 0;
    QStringList failureMessages;

    void fail(const QString &message)
    {
        std::lock_guard lock(mutex);
        ++failures;
        if (failureMessages.size() < 5)
            failureMessages << message;
    }
};

void workstation(CatalogueConnection &db, int number, int cards, std::chrono::steady_clock::time_point end,
                 Tally &tally)
{
    static const QStringList words = {"memoria", "storia", "lingua", "montagna", "scuola"};
    std::mt19937 rng{std::uint32_t(number)};
    auto below = [&](int n) { return int(rng() % std::uint32_t(n)); };
    for (int edit = 1; std::chrono::steady_clock::now() < end; ++edit) {
        try {
            if (below(5) == 0) {
                QElapsedTimer timer;
                timer.start();
                auto rs = OpenRecordset(db, QStringLiteral("SELECT * FROM Libri WHERE TitoloRIC LIKE '%%1%' ORDER BY "
                                                           "TitoloRIC")
                                                .arg(words.at(below(int(words.size())))));
                benchmark::DoNotOptimize(rs->RecordCount());
                std::lock_guard lock(tally.mutex);
                tally.searchMs.push_back(double(timer.nsecsElapsed()) / 1e6);
                continue;
            }
            const qint32 id = below(3) == 0 ? 1 + below(kHotCards) : 1 + below(cards);
            auto rs = OpenRecordset(db, QStringLiteral("SELECT * FROM Libri WHERE IdLibro=%1").arg(id));
            const QString found = rs->field(QStringLiteral("Note")).toString();
            std::this_thread::sleep_for(std::chrono::milliseconds(below(kThinkMs + 1)));
            const QString written = QStringLiteral("postazione %1, modifica %2").arg(number).arg(edit);
            rs->setField(QStringLiteral("Note"), written);
            QElapsedTimer timer;
            timer.start();
            rs->Update();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            std::lock_guard lock(tally.mutex);
            tally.saves[id].push_back({found, written});
            tally.saveMs.push_back(ms);
        } catch (const RecordChangedError &) {
            std::lock_guard lock(tally.mutex);
            ++tally.conflicts;
        } catch (const StoreError &e) {
            tally.fail(e.message());
        } catch (const std::exception &e) {
            tally.fail(QString::fromUtf8(e.what()));
        }
    }
}

// The confirmed saves of one card, in commit order, are a chain: each found the
// value the one before wrote, starting from the value before the test, and the
// last one's value is in the catalogue. Returns the confirmed saves that are not
// (two that found the same value, one of them overwritten unseen), plus one when
// the catalogue holds another value than the chain's end.
int lostSaves(const std::vector<Save> &saves, const QString &before, const QString &after)
{
    QHash<QString, const Save *> next;
    int lost = 0;
    for (const Save &s : saves) {
        if (next.contains(s.found))
            ++lost;
        next.insert(s.found, &s);
    }
    QString value = before;
    while (const Save *s = next.value(value))
        value = s->written;
    return lost + (value == after ? 0 : 1);
}

QHash<qint32, QString> notesOfBooks(CatalogueConnection &db)
{
    QHash<qint32, QString> notes;
    for (auto rs = OpenRecordset(db, QStringLiteral("SELECT IdLibro, Note FROM Libri")); !rs->isEOF(); rs->MoveNext())
        notes.insert(rs->field(0).toInt(), rs->field(1).toString());
    return notes;
}

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto at = values.begin() + std::ptrdiff_t(double(values.size() - 1) * 0.95);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// $LORVANE_BENCH_LOAD_SECONDS shortens (or lengthens) the minute, for a quick run.
void BM_ServerLoad(benchmark::State &state)
{
    const CatalogueParams params = CatalogueParams::full();
    const QString conninfo = ServerCatalogueCopy(params);
    if (conninfo.isEmpty()) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("LORVANE_BENCH_LOAD_SECONDS", &ok);
    if (!ok || seconds <= 0)
        seconds = 60;
    Tally tally;
    // The checker's connection is closed during the test: it would not read the others' notices.
    CatalogueConnection checker;
    QHash<qint32, QString> before;
    std::vector<std::unique_ptr<CatalogueConnection>> stations;
    try {
        checker.openServer(conninfo);
        before = notesOfBooks(checker);
        checker.close();
        for (int i = 0; i < kWorkstations; ++i) {
            stations.push_back(std::make_unique<CatalogueConnection>());
            stations.back()->openServer(conninfo);
        }
    } catch (const StoreError &e) {
        state.SkipWithError(qPrintable(e.message()));
        return;
    }
    for (auto _ : state) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::vector<std::thread> threads;
        for (int i = 0; i < kWorkstations; ++i)
            threads.emplace_back(workstation, std::ref(*stations[std::size_t(i)]), i + 1, params.cardsPerKind, end,
                                 std::ref(tally));
        for (std::thread &t : threads)
            t.join();
    }
    QHash<qint32, QString> after;
    try {
        checker.openServer(conninfo);
        after = notesOfBooks(checker);
    } catch (const StoreError &e) {
        state.SkipWithError(qPrintable(e.message()));
        return;
    }
    int lost = 0;
    for (auto it = tally.saves.cbegin(); it != tally.saves.cend(); ++it)
        lost += lostSaves(it.value(), before.value(it.key()), after.value(it.key()));
    for (const QString &m : std::as_const(tally.failureMessages))
        std::fprintf(stderr, "lorvane-bench: failure: %s\n", qPrintable(m));
    state.counters["workstations"] = kWorkstations;
    state.counters["saves"] = double(tally.saveMs.size());
    state.counters["conflicts"] = double(tally.conflicts);
    state.counters["failures"] = double(tally.failures);
    state.counters["lost"] = lost;
    state.counters["searches"] = double(tally.searchMs.size());
    state.counters["p95SaveMs"] = percentile95(tally.saveMs);
    state.counters["p95SearchMs"] = percentile95(tally.searchMs);
    if (tally.failures > 0 || lost > 0)
        std::fprintf(stderr, "lorvane-bench: BM_ServerLoad: %d confirmed saves lost, %lld failures\n", lost,
                     static_cast<long long>(tally.failures));
}
BENCHMARK(BM_ServerLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
