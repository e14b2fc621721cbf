#include "store/Recordset.h"

#include "store/CatalogueConnection.h"
#include "store/PackedRows.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace {

enum class Mode { Empty, Keyset, Snapshot };

QString normalised(const QString &sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    return s;
}

const QRegularExpression &bareTableName()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

const QRegularExpression &singleTableSelect()
{
    static const QRegularExpression re(
        QStringLiteral("^SELECT\\s+(.+?)\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*((?:WHERE|ORDER\\s+BY)\\b.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression &statementWithoutRows()
{
    static const QRegularExpression re(QStringLiteral("^(UPDATE|DELETE|INSERT)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

[[noreturn]] void noCurrentRow()
{
    throw StoreError(QStringLiteral("BOF o EOF: nessun record corrente"));
}

}  // namespace

struct Recordset::Impl {
    CatalogueConnection &connection;
    StoreEngine &engine;
    Mode mode = Mode::Empty;
    bool open = true;

    QString table;      // updatable recordsets
    QString idColumn;   // autonumber id of the table, if any
    QString keyColumn;  // the id, or the engine's own row key
    QString keysSql;
    QString rowSql;
    QString pageSql;        // the columns, key and version of rows, up to the condition that picks them
    QString firstPageSql;   // on a server: the same of the set's first rows
    bool sortKeys = false;  // no order asked: the rows come in the order of their keys
    // Where other workstations write: the version of each row read ahead, of
    // the row read through its key, and of the current row as it was when the
    // recordset moved to it, which a write must still find.
    QString versionExpr;
    std::vector<QString> versions;
    mutable QString cachedVersion;
    mutable QString baseVersion;
    mutable bool baseTaken = false;
    std::unique_ptr<EngineCursor> rowStmt;
    std::vector<qint64> keys;

    // Values read a page of rows at a time around the current row, so that
    // opening a set of a quarter of a million cards reads only their keys.
    // They serve reads while the connection's generation says nothing has
    // changed since; after that the pages are read again.
    static constexpr int kPageRows = 256;
    enum : int { ReadThroughKey = -1, NotRead = -2 };
    struct Prefetch {
        PackedRows values;
        std::vector<int> rowOfKey;  // the key's row in values, or ReadThroughKey, or NotRead
        qint64 generation = -1;
        void clear() { *this = Prefetch(); }
    } ahead;
    // Values of the current row converted so far when it is served from ahead.
    mutable int convertedRow = -1;
    mutable std::vector<int> convertedFor;  // per column: the ahead row its cached value belongs to

    // A read-only result (a join, an aggregate) is read whole when it opens,
    // in the same compact form as the rows read ahead; a row becomes values
    // only when it is visited.
    QString snapshotSql;
    PackedRows rows;
    mutable int snapshotRow = -1;
    mutable std::vector<QVariant> snapshotValues;

    QStringList names;
    QStringList originTables;
    QStringList originColumns;
    std::vector<QVariant> defaults;  // per result column, for new rows
    int idField = -1;                // position of the id column in the result

    int pos = -1;
    bool currentDeleted = false;

    mutable std::vector<QVariant> cache;
    mutable bool cached = false;
    mutable qint64 cachedGeneration = -1;

    bool adding = false;
    bool editing = false;
    std::vector<QVariant> edit;
    std::vector<bool> dirty;

    Impl(CatalogueConnection &c) : connection(c), engine(c.engine()) {}

    int size() const { return mode == Mode::Keyset ? int(keys.size()) : rows.rowCount(); }

    // The result's columns, from a statement that ran (an engine may know
    // them only then); columns beyond count are the store's own.
    void readColumns(const EngineCursor &s, int count)
    {
        names.clear();
        originTables.clear();
        originColumns.clear();
        for (int i = 0; i < count; ++i) {
            names << s.columnName(i);
            originTables << s.originTable(i);
            originColumns << s.originColumn(i);
        }
    }

    void loadKeys()
    {
        keys.clear();
        ahead.clear();
        convertedRow = -1;
        versions.clear();
        engine.noticeOtherCommits();  // commits before this read must not spoil it
        // A server answers the keys and the first page in one request: the
        // first rows of the set, asked for with the keys.
        if (!firstPageSql.isEmpty())
            connection.readAhead(firstPageSql);
        {
            const std::unique_ptr<EngineCursor> s = engine.prepare(keysSql);
            const int key = s->columnCount() - 1;
            while (s->step())
                keys.push_back(s->integer(key));
        }
        if (sortKeys)
            std::sort(keys.begin(), keys.end());
        ahead.rowOfKey.assign(keys.size(), NotRead);
        ahead.generation = connection.generation();
        pos = keys.empty() ? -1 : 0;
        if (!firstPageSql.isEmpty()) {
            QHash<qint64, int> positionOfKey;
            for (int p = 0; p < std::min(int(keys.size()), kPageRows); ++p)
                positionOfKey.insert(keys[p], p);
            readRows(firstPageSql, positionOfKey);
        } else if (names.isEmpty()) {
            if (keys.empty())
                readPage({});
            else
                readPageAround(0);
        }
        invalidate();
    }

    // Reads the values of the rows at positions (in ahead), and the result's
    // columns the first time. A row no longer there is left to be read
    // through its key, which reports it deleted.
    void readPage(const std::vector<int> &positions)
    {
        QStringList list;
        QHash<qint64, int> positionOfKey;
        for (int p : positions) {
            list << QString::number(keys[p]);
            positionOfKey.insert(keys[p], p);
            ahead.rowOfKey[p] = ReadThroughKey;
        }
        readRows(
            pageSql
                + (list.isEmpty() ? QStringLiteral("1=0")
                                  : QStringLiteral("%1.%2 IN (%3)").arg(table, keyColumn, list.join(QLatin1Char(',')))),
            positionOfKey);
    }

    // The rows sql gives that stand at the positions of their keys.
    void readRows(const QString &sql, const QHash<qint64, int> &positionOfKey)
    {
        const std::unique_ptr<EngineCursor> s = engine.prepare(sql);
        // The key (then the version) comes last, so that the columns asked for keep their places.
        const int n = s->columnCount() - 1 - (versionExpr.isEmpty() ? 0 : 1);
        if (ahead.values.columns() != n)
            ahead.values = PackedRows(n);
        while (s->step()) {
            if (names.isEmpty())
                readColumns(*s, n);
            const auto p = positionOfKey.constFind(s->integer(n));
            if (p == positionOfKey.constEnd())
                continue;
            ahead.rowOfKey[*p] = ahead.values.rowCount();
            versions.push_back(versionExpr.isEmpty() ? QString() : s->text(n + 1));
            s->appendRow(ahead.values);
        }
        if (names.isEmpty())
            readColumns(*s, n);
    }

    // The page of rows around position p not read yet: walking either way
    // reads a page every so many rows.
    void readPageAround(int p)
    {
        const int from = std::max(0, p - kPageRows / 2);
        const int to = std::min(int(keys.size()), from + kPageRows);
        std::vector<int> positions;
        for (int i = from; i < to; ++i)
            if (ahead.rowOfKey[i] == NotRead)
                positions.push_back(i);
        readPage(positions);
    }

    // Row index in ahead for the current row, -1 when it must be read through
    // its key. After a change since the pages were read, they are read again.
    int aheadRow() const
    {
        if (pos >= int(ahead.rowOfKey.size()))
            return ReadThroughKey;
        auto &self = const_cast<Impl &>(*this);
        if (ahead.generation != connection.generation()) {
            self.ahead.values = PackedRows(ahead.values.columns());
            self.ahead.rowOfKey.assign(keys.size(), NotRead);
            self.versions.clear();
            self.ahead.generation = connection.generation();
            convertedRow = -1;
        }
        if (ahead.rowOfKey[pos] == NotRead)
            self.readPageAround(pos);
        return ahead.rowOfKey[pos];
    }

    // The text of a field of the current row straight from the rows read with
    // the result, when it is stored as text there: a walk that reads every
    // field as text makes no value it throws away. False otherwise.
    bool storedText(int col, QString &out) const
    {
        if (adding || editing || !atRow())
            return false;
        if (mode == Mode::Snapshot)
            return rows.text(pos, col, out);
        if (cached && cachedGeneration == connection.generation())
            return false;
        const int r = aheadRow();
        return r >= 0 && ahead.values.text(r, col, out);
    }

    // The value of one field of the current row, converted on first use.
    const QVariant &value(int col) const
    {
        if (cached && cachedGeneration != connection.generation())
            cached = false;
        if (!adding && !editing && !cached && atRow()) {
            const int r = aheadRow();
            if (r >= 0) {
                if (convertedRow == -1) {
                    cache.resize(ahead.values.columns());
                    convertedFor.assign(ahead.values.columns(), -1);
                }
                convertedRow = r;
                if (convertedFor[col] != r) {
                    cache[col] = ahead.values.value(r, col);
                    convertedFor[col] = r;
                }
                takeBase(r < int(versions.size()) ? versions[r] : QString());
                return cache[col];
            }
        }
        return current()[col];
    }

    // Our own write to one row: the rows read ahead stay good, that one is re-read
    // through its key. Unless the statement changed other rows too (a trigger did):
    // then nothing read ahead is trusted any more. The statement must change its
    // row: one that is gone (deleted by another statement) is an error, as a
    // cursor with optimistic locking reports it.
    template <typename Write>
    void ownWrite(Write write, bool versionChecked = false)
    {
        const bool wasCurrent = ahead.generation == connection.generation();
        const qint64 before = engine.totalChanges();
        write();
        const qint64 changed = engine.totalChanges() - before;
        if (engine.changes() != 1 && versionChecked && rowStillThere())
            throw RecordChangedError();
        if (engine.changes() != 1)
            throw StoreError(QStringLiteral("Il record è stato eliminato o modificato da un altro utente"));
        if (wasCurrent && changed == 1)
            ahead.generation = connection.generation();
    }

    void loadSnapshot()
    {
        rows = PackedRows();
        snapshotRow = -1;
        const std::unique_ptr<EngineCursor> s = engine.prepare(snapshotSql);
        bool first = true;
        while (s->step()) {
            if (first)
                readColumns(*s, s->columnCount());
            if (first)
                rows = PackedRows(s->columnCount());
            first = false;
            s->appendRow(rows);
        }
        if (first) {
            readColumns(*s, s->columnCount());
            rows = PackedRows(s->columnCount());
        }
        pos = rows.rowCount() == 0 ? -1 : 0;
        invalidate();
    }

    // Called at every positioning: a row read ahead or cached before another
    // program committed is read again through its key (and found gone if it
    // was deleted). Once per move, not per field, as it asks the engine.
    // The first read after a move fixes the version a write must find.
    void takeBase(const QString &version) const
    {
        if (!baseTaken && !adding && !editing) {
            baseVersion = version;
            baseTaken = true;
        }
    }

    void invalidate()
    {
        baseTaken = false;
        cached = false;
        currentDeleted = false;
        if (mode == Mode::Keyset)
            engine.noticeOtherCommits();
    }

    bool atRow() const { return adding || (pos >= 0 && pos < size() && !currentDeleted); }

    const std::vector<QVariant> &current() const
    {
        if (adding || editing)
            return edit;
        if (!atRow())
            noCurrentRow();
        if (mode == Mode::Snapshot) {
            if (snapshotRow != pos) {
                snapshotValues.resize(rows.columns());
                for (int i = 0; i < rows.columns(); ++i)
                    snapshotValues[i] = rows.value(pos, i);
                snapshotRow = pos;
            }
            return snapshotValues;
        }
        // A row read through its key stays good only while nothing changed.
        if (cached && cachedGeneration != connection.generation())
            cached = false;
        if (!cached && aheadRow() >= 0) {
            for (int i = 0; i < ahead.values.columns(); ++i)
                value(i);
            return cache;
        }
        if (!cached) {
            convertedRow = -1;
            auto &self = const_cast<Impl &>(*this);
            if (!self.rowStmt)
                self.rowStmt = engine.prepare(rowSql);
            EngineCursor &s = *self.rowStmt;
            s.reset();
            s.bind(1, QVariant(qlonglong(keys[pos])));
            if (!s.step()) {
                s.reset();
                throw StoreError(QStringLiteral("Il record è stato eliminato"));
            }
            const int n = int(names.size());
            cache.resize(n);
            for (int i = 0; i < n; ++i)
                cache[i] = s.value(i);
            cachedVersion = versionExpr.isEmpty() ? QString() : s.text(n);
            s.reset();
            cached = true;
            cachedGeneration = connection.generation();
        }
        if (cached)
            takeBase(cachedVersion);
        return cache;
    }

    int indexOf(const QString &name) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const QString t = name.left(dot);
            const QString c = name.mid(dot + 1);
            for (int i = 0; i < names.size(); ++i)
                if (originTables[i].compare(t, Qt::CaseInsensitive) == 0
                    && (originColumns[i].compare(c, Qt::CaseInsensitive) == 0
                        || names[i].compare(c, Qt::CaseInsensitive) == 0))
                    return i;
            if (mode == Mode::Keyset && t.compare(table, Qt::CaseInsensitive) == 0)
                return indexOf(c);
        }
        return -1;
    }

    int requireIndex(const QString &name) const
    {
        const int i = indexOf(name);
        if (i < 0)
            throw StoreError(QStringLiteral("Elemento non trovato nell'insieme: %1").arg(name));
        return i;
    }

    void requireUpdatable() const
    {
        if (mode != Mode::Keyset)
            throw StoreError(QStringLiteral("Il recordset non è aggiornabile"));
    }

    qint64 reserveId() const { return engine.reserveId(table, idColumn); }

    bool rowStillThere() const
    {
        const std::unique_ptr<EngineCursor> s
            = engine.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?1").arg(table, keyColumn));
        s->bind(1, QVariant(qlonglong(keys[pos])));
        return s->step();
    }

    // Columns of the result that are columns of the table, so can be written.
    bool writable(int i) const { return !originColumns[i].isEmpty(); }

    void update()
    {
        if (!adding && !editing)
            return;
        if (adding) {
            QStringList cols, marks;
            QVariantList values;
            for (int i = 0; i < names.size(); ++i) {
                if (!writable(i) || (edit[i].isNull() && !dirty[i]))
                    continue;
                cols << originColumns[i];
                values << edit[i];
                marks << QStringLiteral("?%1").arg(values.size());
            }
            const QString sql
                = cols.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(','));
            ownWrite([&] { connection.execute(sql, values); });
            keys.push_back(idField >= 0 ? edit[idField].toLongLong() : engine.lastInsertId());
            engine.noteWrittenRow(table, keys.back());
            ahead.rowOfKey.push_back(ReadThroughKey);
            pos = int(keys.size()) - 1;
        } else {
            QStringList sets;
            QVariantList values;
            for (int i = 0; i < names.size(); ++i) {
                if (!dirty[i])
                    continue;
                values << edit[i];
                sets << QStringLiteral("%1=?%2").arg(originColumns[i]).arg(values.size());
            }
            if (!sets.isEmpty()) {
                const QString where = keyCondition(values);
                ownWrite(
                    [&] {
                        connection.execute(
                            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(','), where), values);
                    },
                    versionChecked());
                engine.noteWrittenRow(table, keys[pos]);
                if (pos < int(ahead.rowOfKey.size()))
                    ahead.rowOfKey[pos] = ReadThroughKey;
            }
        }
        adding = false;
        editing = false;
        invalidate();
    }

    // Where other workstations write, a row is written only as it was read:
    // its version must be the one the first read after the move found. A
    // row the open transaction wrote itself is exempt (its version is the
    // transaction's own, and the transaction's first write of it checked).
    bool versionChecked() const { return !versionExpr.isEmpty() && baseTaken && !engine.wroteRow(table, keys[pos]); }

    // The current row, by its key (bound as the next value), and its version where checked.
    QString keyCondition(QVariantList &values) const
    {
        values << QVariant(qlonglong(keys[pos]));
        QString where = QStringLiteral("%1=?%2").arg(keyColumn).arg(values.size());
        if (versionChecked()) {
            values << baseVersion;
            where += QStringLiteral(" AND %1.%2=?%3").arg(table, versionExpr).arg(values.size());
        }
        return where;
    }

    void beforeMove()
    {
        if (adding || editing)
            update();
    }
};

Recordset::Recordset(CatalogueConnection &connection, const QString &sql) : d(std::make_unique<Impl>(connection))
{
    if (!connection.isOpen())
        throw StoreError(QStringLiteral("catalogo non aperto"));
    QString s = normalised(sql);
    if (statementWithoutRows().match(s).hasMatch()) {
        connection.execute(s);
        d->mode = Mode::Empty;
        return;
    }
    if (bareTableName().match(s).hasMatch())
        s = QStringLiteral("SELECT * FROM ") + s;

    const QRegularExpressionMatch m = singleTableSelect().match(s);
    const QString cols = m.hasMatch() ? m.captured(1).trimmed() : QString();
    const bool simple = m.hasMatch() && !cols.contains(QLatin1Char('('))
                        && !cols.startsWith(QLatin1String("DISTINCT"), Qt::CaseInsensitive);
    const EngineTableInfo info = simple ? d->engine.tableInfo(m.captured(2)) : EngineTableInfo();
    const QString keyColumn = info.idColumn.isEmpty() ? d->engine.rowKeyColumn() : info.idColumn;
    if (simple && !keyColumn.isEmpty()) {
        d->mode = Mode::Keyset;
        d->table = m.captured(2);
        d->idColumn = info.idColumn;
        d->keyColumn = keyColumn;
        const QString rest = m.captured(3);
        d->versionExpr = d->engine.rowVersion();
        const QString version
            = d->versionExpr.isEmpty() ? QString() : QStringLiteral(", %1.%2").arg(d->table, d->versionExpr);
        // Only the keys are read at open: the engine may take them from an
        // index alone, in an order of its own. A set read without an order
        // comes in the order of its keys, which also keeps its rows where
        // they were whatever is written.
        // An order by a column's place ("ORDER BY 1") keeps the columns asked
        // for in front of the key.
        static const QRegularExpression ordered(QStringLiteral("\\b(ORDER\\s+BY|LIMIT|OFFSET)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression byPlace(QStringLiteral("\\bORDER\\s+BY\\s+[0-9]"),
                                                QRegularExpression::CaseInsensitiveOption);
        d->keysSql
            = QStringLiteral("SELECT %1%2.%3 FROM %2 %4")
                  .arg(rest.contains(byPlace) ? cols + QStringLiteral(", ") : QString(), d->table, keyColumn, rest);
        d->sortKeys = !rest.contains(ordered);
        static const QRegularExpression limited(QStringLiteral("\\b(LIMIT|OFFSET)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (connection.isShared() && !rest.contains(limited))
            // (rest may hold "%1" in a LIKE pattern: nothing is substituted after it.)
            d->firstPageSql
                = QStringLiteral("SELECT %1, %2.%3%4 FROM %2 %5%6 LIMIT ")
                      .arg(cols, d->table, keyColumn, version, rest,
                           d->sortKeys ? QStringLiteral(" ORDER BY %1.%2").arg(d->table, keyColumn) : QString())
                  + QString::number(Impl::kPageRows);
        d->pageSql = QStringLiteral("SELECT %1, %2.%3%4 FROM %2 WHERE ").arg(cols, d->table, keyColumn, version);
        d->rowSql = QStringLiteral("SELECT %1%4 FROM %2 WHERE %2.%3=?1").arg(cols, d->table, keyColumn, version);
        d->loadKeys();
        d->defaults.resize(d->names.size());
        for (int i = 0; i < d->names.size(); ++i) {
            d->defaults[i] = info.defaults.value(d->originColumns[i].toLower());
            if (!d->idColumn.isEmpty() && d->originColumns[i].compare(d->idColumn, Qt::CaseInsensitive) == 0)
                d->idField = i;
        }
    } else {
        d->mode = Mode::Snapshot;
        d->snapshotSql = s;
        d->loadSnapshot();
    }
}

Recordset::~Recordset() = default;

int Recordset::RecordCount() const
{
    return d->size();
}

bool Recordset::BOF() const
{
    if (d->adding)
        return false;
    return d->size() == 0 || d->pos < 0;
}

bool Recordset::isEOF() const
{
    if (d->adding)
        return false;
    return d->size() == 0 || d->pos >= d->size();
}

void Recordset::MoveFirst()
{
    d->beforeMove();
    d->pos = d->size() == 0 ? -1 : 0;
    d->invalidate();
}

void Recordset::MoveLast()
{
    d->beforeMove();
    d->pos = d->size() - 1;
    d->invalidate();
}

void Recordset::MoveNext()
{
    d->beforeMove();
    if (d->currentDeleted) {
        // The deleted row's key is gone; the row after it now stands at pos.
        d->invalidate();
        return;
    }
    if (isEOF())
        throw StoreError(QStringLiteral("EOF: impossibile spostarsi oltre l'ultimo record"));
    ++d->pos;
    d->invalidate();
}

void Recordset::MovePrevious()
{
    d->beforeMove();
    if (!d->currentDeleted && BOF())
        throw StoreError(QStringLiteral("BOF: impossibile spostarsi prima del primo record"));
    d->pos = std::max(-1, d->pos - 1);
    d->invalidate();
}

void Recordset::Move(int rows)
{
    d->beforeMove();
    int target = d->pos + rows;
    if (d->currentDeleted && rows > 0)
        target -= 1;
    if (d->size() == 0)
        target = -1;
    d->pos = std::clamp(target, -1, d->size());
    d->invalidate();
}

int Recordset::AbsolutePosition() const
{
    if (d->adding)
        return -1;
    if (BOF())
        return -2;
    if (isEOF())
        return -3;
    return d->pos + 1;
}

bool Recordset::Find(const QString &criterion)
{
    const int eq = criterion.indexOf(QLatin1Char('='));
    if (eq <= 0)
        throw StoreError(QStringLiteral("Criterio di ricerca non valido: %1").arg(criterion));
    const QString column = criterion.left(eq).trimmed();
    QString value = criterion.mid(eq + 1).trimmed();
    if (value.size() >= 2 && (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('#')))
        && value.endsWith(value.at(0)))
        value = value.mid(1, value.size() - 2);
    const int col = d->requireIndex(column);
    d->beforeMove();
    bool numeric = false;
    const qlonglong number = value.toLongLong(&numeric);

    int start = d->currentDeleted ? d->pos : d->pos + 1;
    start = std::max(start, 0);
    for (int i = start; i < d->size(); ++i) {
        bool match;
        if (d->mode == Mode::Keyset && col == d->idField) {
            match = numeric && d->keys[i] == number;
        } else {
            d->pos = i;
            d->invalidate();
            QVariant v;
            try {
                v = d->current()[col];
            } catch (const StoreError &) {
                continue;  // a row deleted meanwhile matches nothing
            }
            if (numeric && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double))
                match = v.toLongLong() == number;
            else
                match = !v.isNull() && v.toString().compare(value, Qt::CaseInsensitive) == 0;
        }
        if (match) {
            d->pos = i;
            d->invalidate();
            return true;
        }
    }
    d->pos = d->size();
    d->invalidate();
    return false;
}

void Recordset::Requery()
{
    d->adding = false;
    d->editing = false;
    if (d->mode == Mode::Keyset)
        d->loadKeys();
    else if (d->mode == Mode::Snapshot)
        d->loadSnapshot();
}

void Recordset::Close()
{
    d->adding = false;
    d->editing = false;
    d->keys.clear();
    d->ahead.clear();
    d->rows = PackedRows();
    d->pos = -1;
    d->open = false;
    d->rowStmt.reset();
}

void Recordset::AddNew()
{
    d->requireUpdatable();
    d->beforeMove();
    d->edit = d->defaults;
    d->dirty.assign(d->names.size(), false);
    if (d->idField >= 0)
        d->edit[d->idField] = QVariant(qlonglong(d->reserveId()));
    d->adding = true;
}

void Recordset::Update()
{
    d->requireUpdatable();
    d->update();
}

void Recordset::CancelUpdate()
{
    d->adding = false;
    d->editing = false;
    d->invalidate();
}

void Recordset::Delete()
{
    d->requireUpdatable();
    if (d->adding) {
        CancelUpdate();
        return;
    }
    if (!d->atRow())
        noCurrentRow();
    d->editing = false;
    // A row another workstation changed since it was shown is not deleted
    // unseen: its librarian was told the save landed.
    QVariantList values;
    const QString where = d->keyCondition(values);
    d->ownWrite([&] { d->connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(d->table, where), values); },
                d->versionChecked());
    d->keys.erase(d->keys.begin() + d->pos);
    if (d->pos < int(d->ahead.rowOfKey.size()))
        d->ahead.rowOfKey.erase(d->ahead.rowOfKey.begin() + d->pos);
    d->cached = false;
    d->currentDeleted = true;
}

bool Recordset::isUpdatable() const
{
    return d->mode == Mode::Keyset;
}
int Recordset::fieldCount() const
{
    return int(d->names.size());
}
QString Recordset::fieldName(int index) const
{
    return d->names.value(index);
}

QVariant Recordset::field(const QString &name) const
{
    return d->value(d->requireIndex(name));
}

QVariant Recordset::field(int index) const
{
    if (index < 0 || index >= int(d->names.size()))
        throw StoreError(QStringLiteral("Elemento non trovato nell'insieme: %1").arg(index));
    return d->value(index);
}

namespace {
QString asText(const QVariant &v)
{
    if (v.isNull())
        throw StoreError(QStringLiteral("Uso non valido di Null"));
    return v.toString();
}
}  // namespace

QString Recordset::text(const QString &name) const
{
    return text(d->requireIndex(name));
}
QString Recordset::text(int index) const
{
    if (index < 0 || index >= int(d->names.size()))
        throw StoreError(QStringLiteral("Elemento non trovato nell'insieme: %1").arg(index));
    QString stored;
    if (d->storedText(index, stored))
        return stored;
    return asText(d->value(index));
}

qint32 Recordset::integer(const QString &name) const
{
    const QVariant v = field(name);
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        throw StoreError(QStringLiteral("Valore non numerico in %1").arg(name));
    return qint32(n);
}

void Recordset::setField(const QString &name, const QVariant &value)
{
    setField(d->requireIndex(name), value);
}

void Recordset::setField(int index, const QVariant &value)
{
    d->requireUpdatable();
    if (index < 0 || index >= d->names.size())
        throw StoreError(QStringLiteral("Elemento non trovato nell'insieme: %1").arg(index));
    if (!d->writable(index))
        throw StoreError(QStringLiteral("Il campo %1 non è aggiornabile").arg(d->names[index]));
    if (!d->adding && !d->editing) {
        d->edit = d->current();
        d->dirty.assign(d->names.size(), false);
        d->editing = true;
    }
    d->edit[index] = value;
    d->dirty[index] = true;
}

std::unique_ptr<Recordset> OpenRecordset(CatalogueConnection &connection, const QString &sql)
{
    return std::make_unique<Recordset>(connection, sql);
}

void FillListFromQuery(CatalogueConnection &connection, const QString &sql, const QString &column, QStringList &list)
{
    // Read-only and walked once: stepping the statement gives the same rows in
    // the same order as a recordset, without a look-up per row.
    QString s = normalised(sql);
    if (bareTableName().match(s).hasMatch())
        s = QStringLiteral("SELECT * FROM ") + s;
    Query query(connection, s);
    int col = -1;
    for (int i = 0; i < query.columnCount(); ++i)
        if (query.columnName(i).compare(column, Qt::CaseInsensitive) == 0) {
            col = i;
            break;
        }
    for (;;) {
        try {
            if (!query.next())
                break;
        } catch (const StoreError &) {
            break;
        }
        if (col >= 0 && !query.isNull(col))
            list << query.text(col);
    }
}
