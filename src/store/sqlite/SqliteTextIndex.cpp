/*
 * Builds the SQL for an FTS5 trigram index that mirrors a table's texts. Each index row has the
 * table row's id as rowid. Each index column holds lorvane_fold() of the table column of the same
 * name. The statements create and fill the index, repair it when it has drifted, and fill it for
 * rows past a given id. Temporary triggers keep it in step with inserts, updates and deletes on
 * the main table.
 */
#include "store/sqlite/SqliteTextIndex.h"

#include "store/TextIndex.h"
#include "store/sqlite/Statement.h"

namespace {

// With columns Titolo and Autore and row "NEW." this gives "lorvane_fold(NEW.Titolo),
// lorvane_fold(NEW.Autore)". An empty row gives the bare column names, for a SELECT on the table
// itself.
QString folded(const QStringList &columns, const QString &row)
{
    QStringList out;
    for (const QString &c : columns)
        out << QStringLiteral("lorvane_fold(%1%2)").arg(row, c);
    return out.join(QStringLiteral(", "));
}

// The rows whose folded texts differ from the index's (or that it lacks).
QString differs(const TextIndexedTable &t)
{
    // x is the index and c the table. IS NOT treats two NULLs as equal and NULL against text as
    // different.
    QStringList any;
    for (const QString &c : t.columns)
        any << QStringLiteral("x.%1 IS NOT lorvane_fold(c.%1)").arg(c);
    return any.join(QStringLiteral(" OR "));
}

// The index filled with the folded texts of the table's rows, those whose
// ids where picks (all without it).
QString fillStatement(const TextIndexedTable &t, const QString &where = {})
{
    // where is a subquery of ids and becomes " WHERE id IN (where)".
    return QStringLiteral("INSERT INTO %1(rowid, %2) SELECT %3, %4 FROM %5%6")
        .arg(TextIndexName(t.table), t.columns.join(QStringLiteral(", ")), t.idColumn, folded(t.columns, QString()),
             t.table, where.isEmpty() ? QString() : QStringLiteral(" WHERE %1 IN (%2)").arg(t.idColumn, where));
}

}  // namespace

QStringList TextIndexCreateStatements(const TextIndexedTable &t)
{
    // Texts are folded by the program, so the tokenizer must not fold again;
    // only which trigrams a row holds is kept (no positions), since every
    // candidate goes through like() anyway: a third of the size.
    const QString index = TextIndexName(t.table);
    return {QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize='trigram case_sensitive 1', detail=column)")
                .arg(index, t.columns.join(QStringLiteral(", "))),
            fillStatement(t)};
}

QStringList TextIndexRepairStatements(SqliteEngine &engine, const TextIndexedTable &t)
{
    const QString index = TextIndexName(t.table);
    // Rows present in both whose stored texts no longer match their folded columns.
    const QString stale = QStringLiteral("SELECT c.%1 FROM %2 c JOIN %3 x ON x.rowid=c.%1 WHERE %4")
                              .arg(t.idColumn, t.table, index, differs(t));
    const QString gone
        = QStringLiteral("SELECT rowid FROM %1 WHERE rowid NOT IN (SELECT %2 FROM %3)").arg(index, t.idColumn, t.table);
    const QString missing
        = QStringLiteral("SELECT %1 FROM %2 WHERE %1 NOT IN (SELECT rowid FROM %3)").arg(t.idColumn, t.table, index);
    // One check first, so a matching index gets no statements at all.
    Statement any(engine, QStringLiteral("SELECT EXISTS (%1) OR EXISTS (%2) OR EXISTS (%3)").arg(stale, gone, missing));
    if (!any.step() || sqlite3_column_int(any.get(), 0) == 0)
        return {};
    // The DELETE must run first. missing is evaluated when the fill runs, so rows just removed as
    // stale are then missing and are inserted again with fresh texts.
    return {QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2) OR rowid IN (%3)").arg(index, stale, gone),
            fillStatement(t, missing)};
}

QString TextIndexInsertTrigger(const TextIndexedTable &t)
{
    // TEMP triggers belong to this connection only. IF NOT EXISTS makes creating them again
    // harmless.
    return QStringLiteral(
               "CREATE TEMP TRIGGER IF NOT EXISTS %1_testo_INSERT AFTER INSERT ON main.%1 BEGIN "
               "INSERT INTO %2(rowid, %3) VALUES (NEW.%4, %5); END")
        .arg(t.table, TextIndexName(t.table), t.columns.join(QStringLiteral(", ")), t.idColumn,
             folded(t.columns, QStringLiteral("NEW.")));
}

QString TextIndexFillAfter(const TextIndexedTable &t, qint64 lastId)
{
    // Fills every row whose id exceeds lastId, for example 121 onward when lastId is 120.
    return fillStatement(t, QStringLiteral("SELECT %1 FROM %2 WHERE %1 > %3").arg(t.idColumn, t.table).arg(lastId));
}

QStringList TextIndexTriggerStatements(const TextIndexedTable &t)
{
    const QString index = TextIndexName(t.table);
    const QString columns = t.columns.join(QStringLiteral(", "));
    QStringList set;
    for (const QString &c : t.columns)
        set << QStringLiteral("%1=lorvane_fold(NEW.%1)").arg(c);
    return {
        TextIndexInsertTrigger(t),
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_testo_UPDATE AFTER UPDATE OF %2 ON main.%1 BEGIN "
                       "UPDATE %3 SET %4 WHERE rowid=NEW.%5; END")
            .arg(t.table, columns, index, set.join(QStringLiteral(", ")), t.idColumn),
        QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_testo_DELETE AFTER DELETE ON main.%1 BEGIN "
                       "DELETE FROM %2 WHERE rowid=OLD.%3; END")
            .arg(t.table, index, t.idColumn),
    };
}
