// The book editor's model on the 100,000-card catalogue: opening it on the top
// node (25,000 books in the subtree, 20,000 descriptors in the picker), moving
// from card to card, and saving a changed book with its indexing links. The Pg
// variants do the same on the catalogue a server holds and count the requests
// each action sends (the counter roundTrips, per action).
#include "AnswerYes.h"
#include "CatalogueGenerator.h"
#include "ServerCatalogue.h"

#include "cards/BookEditorModel.h"
#include "cards/Indexing.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Answers Yes and remembers the last notice, so that a failure can be reported.
// The editor's shared state on the top node, "Catalogo generale".
struct OpenCatalogue {
    CatalogueConnection db;
    AnswerYes prompt;
    VarGlobal vars{db, prompt};
    // A file's path, or with server a server catalogue's connection string.
    explicit OpenCatalogue(const QString &where, bool server = false)
    {
        if (server)
            db.openServer(where);
        else
            db.open(where);
        vars.CurrentClassificationId = QStringLiteral("1");
        vars.CurrentClassificationName = QStringLiteral("Catalogo generale");
    }
};

// The catalogue of a benchmark: the cached file, or the server's (private
// copies when it changes them); empty, the benchmark skipped, when there is none.
QString catalogueFor(benchmark::State &state, bool server, bool changed,
                     const CatalogueParams &full = CatalogueParams::full())
{
    if (!server)
        return CachedCatalogue(full);
    const QString conninfo = changed ? ServerCatalogueCopy(full) : ServerCatalogue(full);
    if (conninfo.isEmpty())
        state.SkipWithError("no PostgreSQL server");
    return conninfo;
}

void bookEditorOpen(benchmark::State &state, bool server, const CatalogueParams &params = CatalogueParams::full())
{
    const QString where = catalogueFor(state, server, false, params);
    if (where.isEmpty())
        return;
    OpenCatalogue c(where, server);
    int books = 0;
    int descriptors = 0;
    qint64 requests = 0;
    for (auto _ : state) {
        BookEditorModel editor(c.vars);
        const qint64 before = c.db.roundTrips();
        {
            RequestTrace trace(c.db, "open");
            if (!editor.Open()) {
                state.SkipWithError(qPrintable(c.prompt.lastNotice));
                break;
            }
        }
        requests += c.db.roundTrips() - before;
        books = editor.RecordCount();
        descriptors = int(editor.descriptors().pickerEntries().size());
    }
    state.counters["books"] = books;
    state.counters["descriptors"] = descriptors;
    if (server)
        state.counters["roundTrips"] = double(requests) / double(state.iterations());
}
void BM_BookEditorOpen(benchmark::State &state)
{
    bookEditorOpen(state, false);
}
void BM_BookEditorOpenPg(benchmark::State &state)
{
    bookEditorOpen(state, true);
}
// The same on the catalogue ten times larger (250,000 books in the top node's subtree).
void BM_BookEditorOpen1M(benchmark::State &state)
{
    bookEditorOpen(state, false, CatalogueParams::million());
}
BENCHMARK(BM_BookEditorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookEditorOpen1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookEditorOpenPg)->Unit(benchmark::kMillisecond);

// One move an iteration, in turn First, Next and Last; each leaves an unchanged
// card, shows the next one with its descriptors and thesaurus terms.
void BM_BookEditorMove(benchmark::State &state)
{
    OpenCatalogue c(CachedCatalogue(CatalogueParams::full()));
    BookEditorModel editor(c.vars);
    if (!editor.Open()) {
        state.SkipWithError(qPrintable(c.prompt.lastNotice));
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        switch (turn++ % 3) {
        case 0:
            editor.First();
            break;
        case 1:
            editor.Next();
            break;
        default:
            editor.Last();
            break;
        }
    }
    if (editor.descriptors().terms().isEmpty() || !c.prompt.lastNotice.isEmpty())
        state.SkipWithError("the card shown has no descriptors");
}
BENCHMARK(BM_BookEditorMove)->Unit(benchmark::kMillisecond);

// Next, one card an iteration from the first on, on the server's catalogue;
// back to the first (not counted) at the last card.
void BM_BookEditorNextPg(benchmark::State &state)
{
    const QString where = catalogueFor(state, true, false);
    if (where.isEmpty())
        return;
    OpenCatalogue c(where, true);
    BookEditorModel editor(c.vars);
    if (!editor.Open()) {
        state.SkipWithError(qPrintable(c.prompt.lastNotice));
        return;
    }
    qint64 requests = 0;
    for (auto _ : state) {
        if (editor.AbsolutePosition() == editor.RecordCount()) {
            state.PauseTiming();
            editor.First();
            state.ResumeTiming();
        }
        const qint64 before = c.db.roundTrips();
        {
            RequestTrace trace(c.db, "next");
            editor.Next();
        }
        requests += c.db.roundTrips() - before;
    }
    if (editor.descriptors().terms().isEmpty() || !c.prompt.lastNotice.isEmpty())
        state.SkipWithError("the card shown has no descriptors");
    state.counters["roundTrips"] = double(requests) / double(state.iterations());
}
BENCHMARK(BM_BookEditorNextPg)->Unit(benchmark::kMillisecond);

// Adds picker entries to a term list until it holds count terms.
void fillTerms(TermIndex &index, int count, int &cursor)
{
    const QStringList &entries = index.pickerEntries();
    while (index.terms().size() < count) {
        index.setPickerText(entries.at(cursor++ * 7919 % entries.size()));
        index.Aggiungi();
    }
}

// The save cycle on a changed book holding ten descriptors and five thesaurus
// terms: the question (Yes), the row, the links, the commit. Each iteration
// saves another book on a private copy of the catalogue.
void bookSave(benchmark::State &state, bool server)
{
    QTemporaryDir dir;
    const QString where = catalogueFor(state, server, true);
    if (where.isEmpty())
        return;
    OpenCatalogue c(server ? where : CopyCatalogue(where, dir.path()), server);
    BookEditorModel editor(c.vars);
    if (!editor.Open()) {
        state.SkipWithError(qPrintable(c.prompt.lastNotice));
        return;
    }
    int cursor = 1;
    int saved = 0;
    qint64 requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.Next();
        fillTerms(editor.descriptors(), 10, cursor);
        fillTerms(editor.thesaurus(), 5, cursor);
        editor.setFieldText(QStringLiteral("Note"), QStringLiteral("Nota %1").arg(cursor));
        state.ResumeTiming();

        const qint64 before = c.db.roundTrips();
        {
            RequestTrace trace(c.db, "save");
            if (editor.SaveCardIfNeeded() != CardEditorModel::Leave::MayLeave || editor.session().TransactionOpen()) {
                state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + c.prompt.lastNotice));
                break;
            }
        }
        requests += c.db.roundTrips() - before;
        ++saved;
    }
    state.counters["saved"] = saved;
    if (server)
        state.counters["roundTrips"] = double(requests) / double(std::max(1, saved));
}
void BM_BookSave(benchmark::State &state)
{
    bookSave(state, false);
}
void BM_BookSavePg(benchmark::State &state)
{
    bookSave(state, true);
}
BENCHMARK(BM_BookSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookSavePg)->Unit(benchmark::kMillisecond);

}  // namespace
