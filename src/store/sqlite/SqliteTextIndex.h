#pragma once

#include <QStringList>
#include <QtGlobal>

class SqliteEngine;
struct TextIndexedTable;

// The trigram index of a card table in a file: an ordinary full-text table of
// the engine (so that any SQLite program reads, checks and copies the file),
// holding the folded texts under the card's id. The program's own triggers
// keep it (TextIndexTriggerStatements); rows other programs wrote are put in
// step when the file is opened (TextIndexRepairStatements).

// CREATE VIRTUAL TABLE, then the index filled from the table's rows.
QStringList TextIndexCreateStatements(const TextIndexedTable &t);
// Statements that bring an existing index in step with its table: none when
// it already is, so that a catalogue in step opens without writing.
QStringList TextIndexRepairStatements(SqliteEngine &engine, const TextIndexedTable &t);
// This connection's triggers keeping the index with every write of the table.
QStringList TextIndexTriggerStatements(const TextIndexedTable &t);
// The one of them that indexes each row added (set aside while many are).
QString TextIndexInsertTrigger(const TextIndexedTable &t);
// The index given the rows whose ids come after lastId, in one statement.
QString TextIndexFillAfter(const TextIndexedTable &t, qint64 lastId);
