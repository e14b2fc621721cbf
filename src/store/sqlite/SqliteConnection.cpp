#include "store/CatalogueConnection.h"

#include "store/Schema.h"
#include "store/SqlLiteral.h"
#include "store/StoreError.h"
#include "store/TextCollation.h"
#include "store/TextIndex.h"
#include "store/sqlite/CatalogueSeal.h"
#include "store/sqlite/SqliteEngine.h"
#include "store/sqlite/SqliteTextFunctions.h"
#include "store/sqlite/SqliteTextIndex.h"
#include "store/sqlite/Statement.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <utility>

namespace {

QString refusal(const QString &path, const QString &why)
{
    return QStringLiteral("Impossibile aprire il catalogo \"%1\": %2.").arg(QDir::toNativeSeparators(path), why);
}

}  // namespace

void CatalogueConnection::openFile(const QString &path, OpenMode mode)
{
    m_path = path;
    const QFileInfo info(path);
    const bool exists = info.exists();
    if (!exists && mode == OpenMode::ExistingOnly)
        throw CatalogueOpenError(CatalogueOpenError::Reason::Missing,
                                 refusal(path, QStringLiteral("il file non esiste")));
    if (exists && mode == OpenMode::CreateNew)
        throw CatalogueOpenError(CatalogueOpenError::Reason::AlreadyExists,
                                 QStringLiteral("Impossibile creare il catalogo \"%1\": il file esiste già.")
                                     .arg(QDir::toNativeSeparators(path)));

    if (exists) {
        if (!info.isFile())
            throw CatalogueOpenError(CatalogueOpenError::Reason::NotADatabase,
                                     refusal(path, QStringLiteral("non è un file")));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw CatalogueOpenError(CatalogueOpenError::Reason::ReadOnly,
                                     refusal(path, QStringLiteral("il file non si può leggere")));
        const QByteArray header = f.read(16);
        if (header != QByteArray("SQLite format 3\0", 16))
            throw CatalogueOpenError(CatalogueOpenError::Reason::NotADatabase,
                                     refusal(path, QStringLiteral("il file non è un catalogo di Lorvane")));
        // The permission bits count even for an administrator, who could write anyway:
        // a catalogue someone marked read-only is not to be changed behind their back.
        const bool writable = info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
        if (!writable || !QFileInfo(info.absolutePath()).isWritable())
            throw CatalogueOpenError(CatalogueOpenError::Reason::ReadOnly,
                                     refusal(path, QStringLiteral("il file o la sua cartella sono in sola lettura")));
    }
    lockAgainstOtherPrograms();
    // Checked before the engine opens the file (which starts a log beside
    // it), and broken at once: from here on the file may change.
    const bool asLeft = exists && SealHolds(m_lockFd, path);
    BreakSeal(m_lockFd);

    // One thread uses the connection: the engine need not lock around every call.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    try {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file().db, flags, nullptr) != SQLITE_OK)
            throw CatalogueOpenError(
                exists ? CatalogueOpenError::Reason::Damaged : CatalogueOpenError::Reason::CannotCreate,
                refusal(path, QString::fromUtf8(sqlite3_errmsg(file().db))));
        configure();
        if (exists) {
            // Until the file is known to be a catalogue nothing may be written to
            // it, not even the log another program left beside it.
            sqlite3_db_config(file().db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            checkExistingCatalogue(!asLeft);
            sqlite3_db_config(file().db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            try {
                // A file exactly as this program closed it has nothing stale.
                if (!asLeft)
                    bringSortKeysUpToDate();
            } catch (const CatalogueBusyError &) {
                throw CatalogueOpenError(CatalogueOpenError::Reason::InUse,
                                         QStringLiteral("Il catalogo \"%1\" è in uso da un altro programma: "
                                                        "attendere che lo rilasci e riprovare.")
                                             .arg(QDir::toNativeSeparators(path)));
            }
        } else {
            Transaction t(*this);
            for (const QString &statement : CatalogueSchemaStatements())
                execute(statement);
            for (const TextIndexedTable &indexed : TextIndexedTables())
                for (const QString &statement : TextIndexCreateStatements(indexed))
                    execute(statement);
            t.commit();
        }
        keepSortKeysAndIdsInStep();
        // A write-ahead log: a commit costs one disk flush instead of three and
        // readers never wait for the writer. FULL flushes the log at every
        // commit, so a save the user was told about survives a power cut.
        // The log is folded back into the file when it closes.
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
        m_sealOnClose = true;
    } catch (...) {
        // A refused file is left as it was found, with nothing new beside it.
        if (m_createdLockFile)
            QFile::remove(m_path + QStringLiteral(".lock"));
        closeHandle();
        if (!exists)
            QFile::remove(path);
        throw;
    }
}

void CatalogueConnection::lockAgainstOtherPrograms()
{
    // The system drops the lock with the process, however it ends: a program
    // that died leaves nothing to clean up by hand. The file itself stays, so
    // that two programs starting together cannot lock two different files.
    const QByteArray lockPath = QFile::encodeName(m_path + QStringLiteral(".lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
    m_createdLockFile = m_lockFd < 0;
    if (m_createdLockFile)
        m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_lockFd < 0)
        throw CatalogueOpenError(
            CatalogueOpenError::Reason::ReadOnly,
            refusal(m_path, QStringLiteral("impossibile creare il file di blocco accanto al catalogo")));
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
        throw CatalogueOpenError(
            CatalogueOpenError::Reason::OpenElsewhere,
            QStringLiteral("Il catalogo \"%1\" è già aperto in un altro Lorvane. Chiudere l'altro Lorvane e riprovare.")
                .arg(QDir::toNativeSeparators(m_path)));
    }
}

void CatalogueConnection::closeHandle()
{
    m_engine->close();
    // Only a file this program opened whole and closed cleanly is sealed: one
    // refused at open, or still open (a recordset holding it), has no seal.
    if (m_sealOnClose)
        WriteSeal(m_lockFd, m_path);
    m_sealOnClose = false;
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void CatalogueConnection::configure()
{
    // A stray double-quoted "literal" must fail, not silently name a column.
    sqlite3_db_config(file().db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(file().db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_extended_result_codes(file().db, 1);
    file().installBusyHandler();
    // A transaction rolled back by the engine itself (a trigger's RAISE(ROLLBACK),
    // a refused commit) puts old values back: recordsets must not serve new ones.
    sqlite3_rollback_hook(
        file().db, [](void *engine) { ++static_cast<SqliteEngine *>(engine)->unseenChanges; }, &file());
    sqlite3_exec(file().db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    file().collation = RegisterTextFunctions(file().db);
}

void CatalogueConnection::checkExistingCatalogue(bool readEveryPage)
{
    auto damaged = [this](const QString &why) {
        return CatalogueOpenError(CatalogueOpenError::Reason::Damaged,
                                  refusal(m_path, QStringLiteral("il file è danneggiato (%1)").arg(why)));
    };
    if (sqlite3_db_readonly(file().db, "main") == 1)
        throw CatalogueOpenError(CatalogueOpenError::Reason::ReadOnly,
                                 refusal(m_path, QStringLiteral("il file è in sola lettura")));
    QSet<QString> tables;
    try {
        if (readEveryPage) {
            Statement check(file(), QStringLiteral("PRAGMA quick_check"));
            if (check.step() && check.text(0) != QLatin1String("ok"))
                throw damaged(check.text(0));
        }
        Statement list(file(), QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='table'"));
        while (list.step())
            tables.insert(list.text(0));
    } catch (const CatalogueOpenError &) {
        throw;
    } catch (const StoreError &e) {
        throw damaged(e.message());
    }
    const QStringList missing = MissingCatalogueParts(file(), tables);
    if (!missing.isEmpty())
        throw CatalogueOpenError(
            CatalogueOpenError::Reason::MissingTables,
            refusal(m_path,
                    QStringLiteral("il file non è un catalogo di Lorvane (mancano %1)").arg(missing.join(", "))));
}

QStringList MissingCatalogueParts(SqliteEngine &engine, const QSet<QString> &tables)
{
    QStringList missing;
    for (const SchemaTable &t : CatalogueSchema()) {
        if (!tables.contains(t.name.toLower())) {
            // An older catalogue: the table is added once the file is known to be one.
            if (!t.addedLater)
                missing << t.name;
            continue;
        }
        QSet<QString> columns;
        Statement info(engine, QStringLiteral("PRAGMA table_info(%1)").arg(t.name));
        while (info.step())
            columns.insert(info.text(1).toLower());
        QStringList wanted = t.integerColumns + t.textColumns;
        if (!t.idColumn.isEmpty())
            wanted << t.idColumn;
        for (const QString &c : wanted)
            if (!columns.contains(c.toLower()))
                missing << t.name + QLatin1Char('.') + c;
    }
    return missing;
}

void CatalogueConnection::bringSortKeysUpToDate()
{
    // Brings an existing catalogue up to the program's schema: the tables a
    // later version added and the sort keys. What needs writing is found
    // first: a catalogue already in step opens
    // without taking the write lock, even while another program holds it.
    QStringList statements;
    QSet<QString> tables;
    {
        Statement list(file(), QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='table'"));
        while (list.step())
            tables.insert(list.text(0));
    }
    {
        // An index on a NOCASE column (an earlier version's, or another tool's)
        // would be ordered one way by SQLite's programs and another by this one.
        Statement indexes(file(),
                          QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
        while (indexes.step()) {
            const QString name = indexes.text(0);
            Statement info(file(), QStringLiteral("SELECT count(*) FROM pragma_index_xinfo(?1) "
                                                  "WHERE key=1 AND upper(coll)='NOCASE'"));
            info.bind(1, name);
            if (info.step() && sqlite3_column_int(info.get(), 0) > 0)
                statements
                    << QStringLiteral("DROP INDEX \"%1\"").arg(QString(name).replace('"', QStringLiteral("\"\"")));
        }
    }
    for (const SchemaTable &t : CatalogueSchema()) {
        if (!tables.contains(t.name.toLower())) {
            // Only a table a later version added can be missing here (see
            // checkExistingCatalogue): an older catalogue gets it empty.
            statements << TableStatements(t);
            continue;
        }
        for (const QString &column : t.keyedColumns) {
            const QString key = SortKeyColumn(column);
            Statement has(file(),
                          QStringLiteral("SELECT count(*) FROM pragma_table_info(?1) WHERE lower(name)=lower(?2)"));
            has.bind(1, t.name);
            has.bind(2, key);
            if (has.step() && sqlite3_column_int(has.get(), 0) == 0) {
                statements << SortKeyColumnStatements(t.name, column);
                statements << QStringLiteral("UPDATE %1 SET %2=lorvane_sortkey(%3)").arg(t.name, key, column);
                continue;
            }
            // Keys go stale when another program wrote the text, or when the
            // collator's rules changed with a new ICU: both show as a key that
            // differs from the one made now. Only then is anything written.
            const QString stale = QStringLiteral("%1 IS NOT lorvane_sortkey(%2)").arg(key, column);
            Statement any(file(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(t.name, stale));
            if (any.step() && sqlite3_column_int(any.get(), 0) != 0)
                statements
                    << QStringLiteral("UPDATE %1 SET %2=lorvane_sortkey(%3) WHERE %4").arg(t.name, key, column, stale);
        }
    }
    // The trigram indexes, like the sort keys, miss what other programs wrote.
    for (const TextIndexedTable &indexed : TextIndexedTables()) {
        if (tables.contains(TextIndexName(indexed.table).toLower()))
            statements << TextIndexRepairStatements(file(), indexed);
        else
            statements << TextIndexCreateStatements(indexed);
    }
    if (statements.isEmpty())
        return;
    Transaction t(*this);
    for (const QString &statement : statements)
        execute(statement);
    t.commit();
}

namespace {

// The trigger giving a row's sort key for column, when a row is added
// (INSERT) or its text changes (UPDATE OF column).
QString sortKeyTrigger(const QString &table, const QString &column, const QString &event)
{
    return QStringLiteral(
               "CREATE TEMP TRIGGER IF NOT EXISTS %1_%2_%3 AFTER %4 ON main.%1 BEGIN "
               "UPDATE %1 SET %2=lorvane_sortkey(NEW.%5) WHERE rowid=NEW.rowid; END")
        .arg(table, SortKeyColumn(column), event.section(' ', 0, 0), event, column);
}

}  // namespace

void CatalogueConnection::keepSortKeysAndIdsInStep()
{
    // Triggers of this connection only (TEMP): the file holds nothing that
    // needs the program's functions, so every SQLite tool can still write it.
    for (const SchemaTable &t : CatalogueSchema()) {
        for (const QString &column : t.keyedColumns)
            for (const QString &event : {QStringLiteral("INSERT"), QStringLiteral("UPDATE OF ") + column})
                execute(sortKeyTrigger(t.name, column, event));
        if (const TextIndexedTable *indexed = TextIndexedTableNamed(t.name))
            for (const QString &statement : TextIndexTriggerStatements(*indexed))
                execute(statement);
        if (!t.idColumn.isEmpty())
            execute(QStringLiteral("CREATE TEMP TRIGGER %1_limite AFTER INSERT ON main.%1 WHEN NEW.rowid > %2 "
                                   "BEGIN SELECT RAISE(ABORT, %3); END")
                        .arg(t.name)
                        .arg(MaxRecordId)
                        .arg(SqlText(IdLimitMessage(t.name))));
    }
}

void CatalogueConnection::beginBulkInsert()
{
    if (isShared() || !m_bulkInsertAfter.isEmpty())
        return;
    // Row by row, a card's key is a second write of its row and its index
    // entry a statement of its own; afterwards, one pass per table makes them
    // all. The triggers are this connection's: dropping them inside the
    // transaction is undone with it.
    for (const TextIndexedTable &t : TextIndexedTables()) {
        m_bulkInsertAfter.insert(
            t.table,
            queryValue(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(t.idColumn, t.table)).toLongLong());
        for (const QString &column : SchemaTableNamed(t.table).keyedColumns)
            execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1_%2_INSERT").arg(t.table, SortKeyColumn(column)));
        execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1_testo_INSERT").arg(t.table));
    }
}

void CatalogueConnection::endBulkInsert(bool rowsKept)
{
    if (m_bulkInsertAfter.isEmpty())
        return;
    const QHash<QString, qint64> after = std::exchange(m_bulkInsertAfter, {});
    for (const TextIndexedTable &t : TextIndexedTables()) {
        const qint64 lastId = after.value(t.table);
        const QStringList keyed = SchemaTableNamed(t.table).keyedColumns;
        if (rowsKept) {
            for (const QString &column : keyed)
                execute(QStringLiteral("UPDATE %1 SET %2=lorvane_sortkey(%3) WHERE %4 > %5")
                            .arg(t.table, SortKeyColumn(column), column, t.idColumn)
                            .arg(lastId));
            execute(TextIndexFillAfter(t, lastId));
        }
        for (const QString &column : keyed)
            execute(sortKeyTrigger(t.table, column, QStringLiteral("INSERT")));
        execute(TextIndexInsertTrigger(t));
    }
}

SqliteEngine &CatalogueConnection::file() const
{
    return static_cast<SqliteEngine &>(*m_engine);
}
