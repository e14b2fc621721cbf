// The book editor's model on the 100,000-card catalogue: opening it on the top
// node (25,000 books in the subtree, 20,000 descriptors in the picker), moving
// from card to card, and saving a changed book with its indexing links.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"

#include "cards/BookEditorModel.h"
#include "cards/Indexing.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

// Answers Yes and remembers the last notice, so that a failure can be reported.
// The editor's shared state on the top node, "Catalogo generale".
struct OpenCatalogue {
    CatalogueConnection db;
    AnswerYes prompt;
    VarGlobal vars{db, prompt};
    explicit OpenCatalogue(const QString &path)
    {
        db.open(path);
        vars.CurrentClassificationId = QStringLiteral("1");
        vars.CurrentClassificationName = QStringLiteral("Catalogo generale");
    }
};

void BM_BookEditorOpen(benchmark::State &state)
{
    OpenCatalogue c(CachedCatalogue(CatalogueParams::full()));
    int books = 0;
    int descriptors = 0;
    for (auto _ : state) {
        BookEditorModel editor(c.vars);
        if (!editor.Open()) {
            state.SkipWithError(qPrintable(c.prompt.lastNotice));
            break;
        }
        books = editor.RecordCount();
        descriptors = int(editor.descriptors().pickerEntries().size());
    }
    state.counters["books"] = books;
    state.counters["descriptors"] = descriptors;
}
BENCHMARK(BM_BookEditorOpen)->Unit(benchmark::kMillisecond);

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
void BM_BookSave(benchmark::State &state)
{
    QTemporaryDir dir;
    OpenCatalogue c(CopyCatalogue(CachedCatalogue(CatalogueParams::full()), dir.path()));
    BookEditorModel editor(c.vars);
    if (!editor.Open()) {
        state.SkipWithError(qPrintable(c.prompt.lastNotice));
        return;
    }
    int cursor = 1;
    int saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.Next();
        fillTerms(editor.descriptors(), 10, cursor);
        fillTerms(editor.thesaurus(), 5, cursor);
        editor.setFieldText(QStringLiteral("Note"), QStringLiteral("Nota %1").arg(cursor));
        state.ResumeTiming();

        if (editor.SaveCardIfNeeded() != CardEditorModel::Leave::MayLeave || editor.session().TransactionOpen()) {
            state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + c.prompt.lastNotice));
            break;
        }
        ++saved;
    }
    state.counters["saved"] = saved;
}
BENCHMARK(BM_BookSave)->Unit(benchmark::kMillisecond);

}  // namespace
