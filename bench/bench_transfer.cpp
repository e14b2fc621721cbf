// Import and export of whole files through the program's models, against
// YAZ reading and writing the same records (bench_marc.cpp): a record file
// imported under one node, and cards exported to ISO 2709 and MARCXML.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"
#include "MarcBenchData.h"

#include "exchange/CardExportModel.h"
#include "exchange/MarcImportModel.h"
#include "store/CatalogueConnection.h"
#include "store/StoreError.h"
#include "store/TextIndex.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kImportRecords = 100000;
constexpr int kExportCards = 10000;

// An empty catalogue with one node, "Importazioni", in a folder of its own.
struct EmptyCatalogue {
    QTemporaryDir dir;
    CatalogueConnection db;
    qint32 node = 0;
    EmptyCatalogue()
    {
        db.open(dir.filePath(QStringLiteral("lorvane.mdb")));
        db.execute(QStringLiteral("INSERT INTO Classificazione (Descrizione, IdGenitore) VALUES ('Importazioni', 0)"));
        node = qint32(db.queryValue(QStringLiteral("SELECT last_insert_rowid()")).toInt());
    }
};

// Imports file under the catalogue's node; false (with the reason in prompt) when it did not.
bool Import(EmptyCatalogue &c, AnswerYes &prompt, const QString &file, ImportReport *report = nullptr)
{
    MarcImportModel model(c.db, prompt, c.node, QStringLiteral("Mediateca\\Importazioni"));
    const bool done = model.read(file) && model.write();
    if (report)
        *report = model.report();
    return done;
}

// The 100,000-record ISO 2709 file imported under one node of an empty
// catalogue: read, mapped, checked for duplicates, written in one transaction
// with each card's record. Each iteration on a fresh catalogue.
void BM_MarcImport100k(benchmark::State &state)
{
    const QString file = MarcBenchFile(kImportRecords);
    ImportReport report;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = std::make_unique<EmptyCatalogue>();
        AnswerYes prompt;
        state.ResumeTiming();
        if (!Import(*catalogue, prompt, file, &report)) {
            state.SkipWithError(qPrintable(prompt.lastNotice));
            return;
        }
        state.PauseTiming();
        catalogue.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = report.importedCards();
    state.counters["refused"] = report.refused.size();
}
BENCHMARK(BM_MarcImport100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// SQLite alone writing what BM_MarcImport100k writes: the rows of a catalogue
// that import made (cards, term links, kept records, each card's text-index
// entry) copied by the engine into an empty catalogue of the same schema, in
// one transaction, committed as the program commits. No record is read and
// no statement is the program's: the least any import storing those rows
// can take, against which BM_MarcImport100k's own work shows.
void BM_RawCatalogueWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString imported = dir.filePath(QStringLiteral("imported.mdb"));
    {
        EmptyCatalogue c;
        AnswerYes prompt;
        if (!Import(c, prompt, MarcBenchFile(kImportRecords))) {
            state.SkipWithError(qPrintable(prompt.lastNotice));
            return;
        }
        c.db.close();
        QFile::copy(c.dir.filePath(QStringLiteral("lorvane.mdb")), imported);
    }
    // The schema as the import left it, the text indexes' own tables aside
    // (each full-text table makes them); the plain tables copied row for row,
    // then each text index from its own texts, which the insert indexes again.
    QStringList schema;
    QStringList copies;
    {
        sqlite3 *source = nullptr;
        sqlite3_open_v2(QFile::encodeName(imported).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *list = nullptr;
        sqlite3_prepare_v2(source,
                           "SELECT name, sql, type='table' AND sql NOT LIKE 'CREATE VIRTUAL%' FROM sqlite_master m "
                           "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND NOT EXISTS "
                           "(SELECT 1 FROM sqlite_master v WHERE v.sql LIKE 'CREATE VIRTUAL%' "
                           "AND m.name LIKE v.name || '\\_%' ESCAPE '\\')",
                           -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW) {
            schema << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 1)));
            if (sqlite3_column_int(list, 2))
                copies << QStringLiteral("INSERT INTO main.%1 SELECT * FROM source.%1")
                              .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 0))));
        }
        sqlite3_finalize(list);
        sqlite3_close(source);
    }
    for (const TextIndexedTable &t : TextIndexedTables())
        copies << QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM source.%1")
                      .arg(TextIndexName(t.table), t.columns.join(QStringLiteral(", ")));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(QStringLiteral("copy.mdb"));
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        try {
            RunRawStatements(db, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                                "PRAGMA cache_size=-32768; ATTACH '%1' AS source; %2")
                                     .arg(imported, schema.join(QStringLiteral("; "))));
            state.ResumeTiming();
            RunRawStatements(db, QStringLiteral("BEGIN"));
            for (const QString &copy : std::as_const(copies))
                RunRawStatements(db, copy);
            RunRawStatements(db, QStringLiteral("COMMIT"));
            state.PauseTiming();
        } catch (const StoreError &e) {
            sqlite3_close(db);
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["tables"] = copies.size();
}
BENCHMARK(BM_RawCatalogueWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// A catalogue of 10,000 cards imported from the benchmark records, each with
// its kept record, made once.
EmptyCatalogue &ExportCatalogue()
{
    static EmptyCatalogue *c = [] {
        auto *made = new EmptyCatalogue;
        AnswerYes prompt;
        Import(*made, prompt, MarcBenchFile(kExportCards));
        return made;
    }();
    return *c;
}

// Those 10,000 cards exported, each over its kept record, to ISO 2709
// (marcxml:0) or a MARCXML collection (marcxml:1) in MARC 21.
void BM_MarcExport10k(benchmark::State &state)
{
    EmptyCatalogue &c = ExportCatalogue();
    const QVector<CardRef> cards = CardExportModel::SubtreeCards(c.db, c.node);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export"));
    AnswerYes prompt;
    CardExportModel model(c.db, prompt, cards);
    model.setOptions({state.range(0) == 1 ? ExportFileFormat::MarcXml : ExportFileFormat::Iso2709, MarcFormat::Marc21,
                      QLatin1Char(';')});
    for (auto _ : state) {
        if (!model.exportTo(path)) {
            state.SkipWithError(qPrintable(prompt.lastNotice));
            return;
        }
    }
    state.counters["cards"] = cards.size();
    state.counters["bytes"] = QFile(path).size();
}
BENCHMARK(BM_MarcExport10k)->ArgName("marcxml")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
