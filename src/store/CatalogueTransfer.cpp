// A whole catalogue moved between engines (a file onto a server, a server
// into a file) row by row, through the store's own statements, so that either
// engine can be on either side.
#include "store/CatalogueTransfer.h"

#include "store/CatalogueConnection.h"
#include "store/CatalogueFile.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/StoreEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

// Rows read from the source at a time: the server sends a whole result at once.
constexpr int kPageRows = 2000;
// One INSERT carries a few hundred rows: far fewer round trips to a server,
// and well below the bound values either engine takes in one statement.
constexpr int kBatchRows = 500;
constexpr int kBatchValues = 15000;

// The columns the program writes, id first; the sort keys are the store's own.
QStringList columnsOf(const SchemaTable &t)
{
    QStringList columns;
    if (!t.idColumn.isEmpty())
        columns << t.idColumn;
    return columns + t.integerColumns + t.textColumns;
}

int firstTextColumn(const SchemaTable &t)
{
    return (t.idColumn.isEmpty() ? 0 : 1) + int(t.integerColumns.size());
}

// Every row of a table, read the same way on both engines: by pages in id
// order when the table has an id, whole otherwise.
class TableReader {
public:
    TableReader(CatalogueConnection &connection, const SchemaTable &t)
        : m_connection(connection), m_table(t), m_columns(columnsOf(t).join(QStringLiteral(", ")))
    {
    }

    // Calls row(query) for each row; returns the rows read.
    template <typename RowFn>
    qint64 forEachRow(RowFn row)
    {
        qint64 rows = 0;
        if (m_table.idColumn.isEmpty()) {
            Query q(m_connection, QStringLiteral("SELECT %1 FROM %2").arg(m_columns, m_table.name));
            while (q.next()) {
                row(q);
                ++rows;
            }
            return rows;
        }
        const QString page = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ?1 ORDER BY %3 LIMIT %4")
                                 .arg(m_columns, m_table.name, m_table.idColumn)
                                 .arg(kPageRows);
        // The server compares with an integer column: the bound must fit in one.
        qint64 after = std::numeric_limits<qint32>::min();
        for (;;) {
            Query q(m_connection, page, {qlonglong(after)});
            int inPage = 0;
            while (q.next()) {
                after = q.integer(0);
                row(q);
                ++inPage;
            }
            rows += inPage;
            if (inPage < kPageRows)
                return rows;
        }
    }

private:
    CatalogueConnection &m_connection;
    const SchemaTable &m_table;
    QString m_columns;
};

// A table's content as a sum of its rows' hashes: the same on both engines
// whatever order the rows come in (the id is part of each row's hash).
class TableChecksum {
public:
    explicit TableChecksum(const SchemaTable &t) : m_columns(int(columnsOf(t).size())), m_firstText(firstTextColumn(t))
    {
    }

    void add(const Query &q)
    {
        m_row.clear();
        for (int c = 0; c < m_columns; ++c) {
            if (q.isNull(c)) {
                m_row += 'N';
            } else if (c < m_firstText) {
                m_row += 'I' + QByteArray::number(q.integer(c)) + ';';
            } else {
                const QByteArray text = q.text(c).toUtf8();
                m_row += 'T' + QByteArray::number(text.size()) + ':' + text;
            }
        }
        const QByteArray digest = QCryptographicHash::hash(m_row, QCryptographicHash::Sha256);
        m_sum += qFromBigEndian<quint64>(digest.constData());
    }

    QByteArray value() const { return QByteArray::number(m_sum, 16).rightJustified(16, '0'); }

private:
    int m_columns;
    int m_firstText;
    quint64 m_sum = 0;
    QByteArray m_row;
};

QString insertStatement(const SchemaTable &t, int rows)
{
    const QStringList columns = columnsOf(t);
    QStringList tuples;
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        QStringList marks;
        for (int c = 0; c < columns.size(); ++c)
            marks << QStringLiteral("?%1").arg(++n);
        tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(t.name, columns.join(QStringLiteral(", ")), tuples.join(QLatin1Char(',')));
}

QString rowsText(qint64 rows)
{
    return rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rows);
}

void refuseUnlessEmpty(CatalogueConnection &to)
{
    for (const SchemaTable &t : CatalogueSchema()) {
        Query any(to, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(t.name));
        if (any.next())
            throw StoreError(QStringLiteral("Il catalogo di destinazione non è vuoto (la tabella %1 contiene già dei "
                                            "dati): la copia si fa soltanto in un catalogo nuovo.")
                                 .arg(t.name));
    }
}

// Reads from in one snapshot: rows another workstation writes meanwhile are
// either all in the copy or none of them, links never without their cards.
// Nothing is written through it: rolled back at the end.
class Snapshot {
public:
    explicit Snapshot(CatalogueConnection &from) : m_from(from)
    {
        from.BeginTrans();
        try {
            if (from.isShared())
                from.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        } catch (...) {
            end();
            throw;
        }
    }
    ~Snapshot() { end(); }
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

private:
    void end()
    {
        try {
            if (m_from.inTransaction())
                m_from.RollbackTrans();
        } catch (...) {
        }
    }
    CatalogueConnection &m_from;
};

}  // namespace

qint64 TransferReport::rows() const
{
    qint64 n = 0;
    for (const TransferredTable &t : tables)
        n += t.rows;
    return n;
}

QString TransferReport::summary() const
{
    QStringList lines;
    for (const TransferredTable &t : tables)
        if (t.rows > 0)
            lines << QStringLiteral("%1: %2").arg(t.table, rowsText(t.rows));
    lines << QStringLiteral("Totale: %1").arg(rowsText(rows()));
    return lines.join(QLatin1Char('\r'));
}

TransferReport TransferCatalogue(CatalogueConnection &from, CatalogueConnection &to, const TransferProgress &progress)
{
    if (&from == &to)
        throw StoreError(QStringLiteral("Un catalogo non si copia su se stesso."));
    if (!from.isOpen() || !to.isOpen())
        throw StoreError(QStringLiteral("catalogo non aperto"));
    if (from.inTransaction())
        throw StoreError(
            QStringLiteral("Il catalogo ha modifiche non ancora salvate: salvarle o annullarle prima "
                           "di copiarlo."));
    if (to.inTransaction())
        throw StoreError(QStringLiteral("Il catalogo di destinazione ha una modifica in corso."));

    const Snapshot reading(from);
    Transaction writing(to);
    refuseUnlessEmpty(to);

    const std::vector<SchemaTable> &schema = CatalogueSchema();
    QHash<QString, qint64> sourceRows;
    QHash<QString, qint64> sourceIdCounter;
    qint64 total = 0;
    for (const SchemaTable &t : schema) {
        Query count(from, QStringLiteral("SELECT count(*) FROM %1").arg(t.name));
        const qint64 rows = count.next() ? count.integer(0) : 0;
        sourceRows.insert(t.name, rows);
        total += rows;
        if (!t.idColumn.isEmpty())
            sourceIdCounter.insert(t.name, from.engine().keepIdsPast(t.name, t.idColumn));
    }

    qint64 done = 0;
    const auto tell = [&] {
        if (progress && !progress(done, total))
            throw TransferCancelled();
    };
    tell();

    TransferReport report;
    for (const SchemaTable &t : schema) {
        const int columns = int(columnsOf(t).size());
        const int batchRows = std::max(1, std::min(kBatchRows, kBatchValues / columns));
        const QString fullBatch = insertStatement(t, batchRows);
        QVariantList values;
        values.reserve(batchRows * columns);
        int pending = 0;
        const auto flush = [&] {
            if (pending == 0)
                return;
            to.execute(pending == batchRows ? fullBatch : insertStatement(t, pending), values);
            done += pending;
            values.clear();
            pending = 0;
            tell();
        };
        TableChecksum checksum(t);
        const qint64 read = TableReader(from, t).forEachRow([&](const Query &q) {
            for (int c = 0; c < columns; ++c)
                values << q.value(c);
            checksum.add(q);
            if (++pending == batchRows)
                flush();
        });
        flush();
        report.tables << TransferredTable{t.name, read, checksum.value()};
    }

    // What the target now holds, read back as the source was.
    for (const TransferredTable &copied : report.tables) {
        const SchemaTable &t = SchemaTableNamed(copied.table);
        TableChecksum checksum(t);
        const qint64 rows = TableReader(to, t).forEachRow([&](const Query &q) { checksum.add(q); });
        if (rows != copied.rows || rows != sourceRows.value(t.name))
            throw StoreError(QStringLiteral("La copia non corrisponde all'originale: la tabella %1 ha %2 invece di %3.")
                                 .arg(t.name, rowsText(rows), rowsText(copied.rows)));
        if (checksum.value() != copied.checksum)
            throw StoreError(
                QStringLiteral("La copia non corrisponde all'originale: il contenuto della tabella %1 è diverso.")
                    .arg(t.name));
        tell();
    }

    // Last, as a server's counters are not rolled back with the transaction.
    for (const SchemaTable &t : schema) {
        if (t.idColumn.isEmpty())
            continue;
        const qint64 past = sourceIdCounter.value(t.name);
        if (to.engine().keepIdsPast(t.name, t.idColumn, past) < past)
            throw StoreError(
                QStringLiteral("Il catalogo di destinazione non ha potuto riservare i numeri della tabella %1.")
                    .arg(t.name));
    }
    writing.commit();
    return report;
}

TransferReport TransferCatalogueToFile(CatalogueConnection &from, const QString &target,
                                       const TransferProgress &progress)
{
    using Reason = CatalogueCopyError::Reason;
    const auto refusal = [&target](const QString &why) {
        return QStringLiteral("Impossibile copiare il catalogo in \"%1\": %2.")
            .arg(QDir::toNativeSeparators(target), why);
    };
    const QFileInfo info(target);
    if (info.exists())
        throw CatalogueCopyError(Reason::AlreadyExists, refusal(QStringLiteral("il file esiste già")));
    // A hidden name until complete and checked: a copy cut short never looks like a catalogue.
    const QString partial = info.dir().filePath(QStringLiteral(".%1.parziale").arg(info.fileName()));
    const auto removePartial = [&partial] {
        for (const char *side : {"", "-journal", "-wal", "-shm", ".lock"})
            QFile::remove(partial + QLatin1String(side));
    };
    removePartial();
    try {
        TransferReport report;
        {
            CatalogueConnection to;
            to.open(partial, CatalogueConnection::OpenMode::CreateNew);
            report = TransferCatalogue(from, to, progress);
            // The copy stands alone, with no log beside it to be renamed too.
            to.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
            to.close();
        }
        QFile::remove(partial + QStringLiteral(".lock"));
        const CatalogueFileInspection inspection = InspectCatalogueFile(partial);
        if (!inspection.problem.isEmpty())
            throw CatalogueCopyError(Reason::Damaged, refusal(inspection.problem));
        if (!QFile::rename(partial, target))
            throw CatalogueCopyError(Reason::CannotWrite,
                                     refusal(QStringLiteral("impossibile dare il nome alla copia")));
        return report;
    } catch (const TransferCancelled &) {
        removePartial();
        throw;
    } catch (const CatalogueCopyError &) {
        removePartial();
        throw;
    } catch (const StoreError &e) {
        removePartial();
        throw CatalogueCopyError(Reason::Failed, refusal(e.message()));
    }
}
