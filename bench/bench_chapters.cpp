// Chapters on the 100,000-card catalogue (150,000 chapters): storing a new
// chapter of a stored book through its dialog, and filling the chapter list of
// a book that has 200 chapters.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"

#include "cards/BookEditorModel.h"
#include "cards/Indexing.h"
#include "cards/SubRecordDialogModel.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

// A private copy of the catalogue whose first book has 200 chapters, opened on
// the classification node of that book.
struct ChapterCatalogue {
    QTemporaryDir dir;
    CatalogueConnection db;
    AnswerYes prompt;
    VarGlobal vars{db, prompt};
    qint32 book = 1;
    ChapterCatalogue()
    {
        db.open(CopyCatalogue(CachedCatalogue(CatalogueParams::full()), dir.path()));
        const int has = db.queryValue(QStringLiteral("SELECT count(*) FROM Libri_Capitoli WHERE IdLibro=1")).toInt();
        {
            Transaction more(db);
            for (int i = has; i < 200; ++i) {
                db.execute(QStringLiteral("INSERT INTO Capitoli (Autore, Intestazione) VALUES (?1, ?2)"),
                           {QStringLiteral("Autore %1").arg(i), QStringLiteral("Capitolo aggiunto %1").arg(i)});
                db.execute(
                    QStringLiteral("INSERT INTO Libri_Capitoli (IdLibro, IdCapitoli) "
                                   "VALUES (1, last_insert_rowid())"));
            }
            more.commit();
        }
        vars.CurrentClassificationId
            = db.queryValue(QStringLiteral("SELECT IdClassificazione FROM Libri WHERE IdLibro=1")).toString();
        vars.CurrentClassificationName = QStringLiteral("Nodo del primo libro");
    }
};

// One copy for both benchmarks; the list is measured before the insertions add to it.
ChapterCatalogue &chapterCatalogue()
{
    static ChapterCatalogue c;
    return c;
}

// Types a heading, an abstract and one minor descriptor, then Memorizza.
struct FillChapter : SubRecordDialogHost {
    int serial = 0;
    bool stored = true;
    void runDialog(SubRecordDialogModel &dialog) override
    {
        ++serial;
        dialog.setFieldText(QStringLiteral("Intestazione"), QStringLiteral("Capitolo nuovo %1").arg(serial));
        dialog.setFieldText(QStringLiteral("Autore"), QStringLiteral("Autore nuovo"));
        dialog.setFieldText(QStringLiteral("Abstract"), QString(400, QLatin1Char('x')));
        const QStringList &entries = dialog.descriptors().pickerEntries();
        dialog.descriptors().setPickerText(entries.at(serial * 7919 % entries.size()));
        dialog.descriptors().Aggiungi();
        stored = dialog.Memorizza() && stored;
    }
};

// The chapter list of a book with 200 chapters filled from the catalogue, as
// showing the book does.
void BM_ChapterListOpen(benchmark::State &state)
{
    ChapterCatalogue &c = chapterCatalogue();
    BookEditorModel editor(c.vars);
    if (!editor.Open() || !editor.ShowCardWithId(c.book)) {
        state.SkipWithError(qPrintable(QStringLiteral("cannot open: ") + c.prompt.lastNotice));
        return;
    }
    SubRecordListModel &list = editor.listcapitoli();
    for (auto _ : state)
        list.FillSubRecordList(editor.idText());
    state.counters["chapters"] = list.rowCount();
    if (list.rowCount() < 200)
        state.SkipWithError("the book has fewer than 200 chapters");
}
BENCHMARK(BM_ChapterListOpen)->Unit(benchmark::kMillisecond);

// "Inserisci Capitolo" on the shown, stored book: the dialog opens with its
// descriptor picker, the chapter, its link and its minor descriptor are stored;
// from the second on, each insertion first commits the one before.
void BM_ChapterInsert(benchmark::State &state)
{
    ChapterCatalogue &c = chapterCatalogue();
    BookEditorModel editor(c.vars);
    FillChapter dialogs;
    editor.listcapitoli().setDialogHost(&dialogs);
    if (!editor.Open() || !editor.ShowCardWithId(c.book)) {
        state.SkipWithError(qPrintable(QStringLiteral("cannot open: ") + c.prompt.lastNotice));
        return;
    }
    for (auto _ : state)
        editor.listcapitoli().Inserisci();
    if (!dialogs.stored || !c.prompt.lastNotice.isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("insert failed: ") + c.prompt.lastNotice));
    editor.Exit();
    state.counters["chapters"] = editor.listcapitoli().rowCount();
}
BENCHMARK(BM_ChapterInsert)->Unit(benchmark::kMillisecond);

}  // namespace
