#include "store/CatalogueConnection.h"

#include "store/Schema.h"
#include "store/Statement.h"
#include "store/StoreError.h"
#include "store/TextCollation.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

struct StatementCache {
    QHash<QString, std::shared_ptr<Statement>> statements;
};

QString DatabasePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("lorvane.mdb"));
}

CatalogueConnection::CatalogueConnection() = default;

CatalogueConnection::~CatalogueConnection()
{
    close();
}

namespace {

QString refusal(const QString &path, const QString &why)
{
    return QStringLiteral("Impossibile aprire il catalogo \"%1\": %2.").arg(QDir::toNativeSeparators(path), why);
}

}  // namespace

void CatalogueConnection::open(const QString &path)
{
    close();
    m_path = path;
    const QFileInfo info(path);
    const bool exists = info.exists();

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

    // One thread uses the connection: the engine need not lock around every call.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw CatalogueOpenError(
            exists ? CatalogueOpenError::Reason::Damaged : CatalogueOpenError::Reason::CannotCreate,
            refusal(path, why));
    }
    try {
        m_collation = std::make_unique<TextCollation>();
        configure();
        if (exists) {
            // Until the file is known to be a catalogue nothing may be written to
            // it, not even the log another program left beside it.
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            checkExistingCatalogue();
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            // Indexes built by another tool used SQLite's own NOCASE; put them in our order.
            execute(QStringLiteral("REINDEX NOCASE"));
        } else {
            Transaction t(*this);
            for (const QString &statement : CatalogueSchemaStatements())
                execute(statement);
            t.commit();
        }
        // A write-ahead log makes a commit cost no disk flush: a card is saved in
        // well under a millisecond instead of waiting for the disk three times.
        // After a crash the file is still whole; at worst the last saves are lost
        // on a power cut. The log is folded back into the file when it closes.
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        m_collation.reset();
        if (!exists)
            QFile::remove(path);
        throw;
    }
}

void CatalogueConnection::configure()
{
    // A stray double-quoted "literal" must fail, not silently name a column.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    // A transaction rolled back by the engine itself (a trigger's RAISE(ROLLBACK),
    // a refused commit) puts old values back: recordsets must not serve new ones.
    sqlite3_rollback_hook(
        m_db, [](void *self) { ++static_cast<CatalogueConnection *>(self)->m_unseenChanges; }, this);
    sqlite3_exec(m_db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    m_collation->registerOn(m_db);
}

void CatalogueConnection::checkExistingCatalogue()
{
    auto damaged = [this](const QString &why) {
        return CatalogueOpenError(CatalogueOpenError::Reason::Damaged,
                                  refusal(m_path, QStringLiteral("il file è danneggiato (%1)").arg(why)));
    };
    if (sqlite3_db_readonly(m_db, "main") == 1)
        throw CatalogueOpenError(CatalogueOpenError::Reason::ReadOnly,
                                 refusal(m_path, QStringLiteral("il file è in sola lettura")));
    QSet<QString> tables;
    try {
        Statement check(m_db, QStringLiteral("PRAGMA quick_check"));
        if (check.step() && check.text(0) != QLatin1String("ok"))
            throw damaged(check.text(0));
        Statement list(m_db, QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='table'"));
        while (list.step())
            tables.insert(list.text(0));
    } catch (const CatalogueOpenError &) {
        throw;
    } catch (const StoreError &e) {
        throw damaged(e.message());
    }
    QStringList missing;
    for (const SchemaTable &t : CatalogueSchema()) {
        if (!tables.contains(t.name.toLower())) {
            missing << t.name;
            continue;
        }
        QSet<QString> columns;
        Statement info(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(t.name));
        while (info.step())
            columns.insert(info.text(1).toLower());
        QStringList wanted = t.integerColumns + t.textColumns;
        if (!t.idColumn.isEmpty())
            wanted << t.idColumn;
        for (const QString &c : wanted)
            if (!columns.contains(c.toLower()))
                missing << t.name + QLatin1Char('.') + c;
    }
    if (!missing.isEmpty())
        throw CatalogueOpenError(
            CatalogueOpenError::Reason::MissingTables,
            refusal(m_path,
                    QStringLiteral("il file non è un catalogo di Lorvane (mancano %1)").arg(missing.join(", "))));
}

void CatalogueConnection::close()
{
    if (!m_db)
        return;
    if (m_inTransaction) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
    }
    m_statements.reset();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_collation.reset();
}

void CatalogueConnection::fail(const QString &what) const
{
    throw StoreError(what.isEmpty() ? lastErrorMessage() : what + QStringLiteral(": ") + lastErrorMessage());
}

QString CatalogueConnection::lastErrorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("catalogo non aperto");
}

Statement &CatalogueConnection::cached(const QString &sql)
{
    if (!m_db)
        throw StoreError(QStringLiteral("catalogo non aperto"));
    if (!m_statements)
        m_statements = std::make_unique<StatementCache>();
    auto &cache = m_statements->statements;
    auto it = cache.find(sql);
    if (it == cache.end()) {
        if (cache.size() > 200)
            cache.clear();
        it = cache.insert(sql, std::make_shared<Statement>(m_db, sql));
    }
    Statement &s = **it;
    s.reset();
    sqlite3_clear_bindings(s.get());
    return s;
}

void CatalogueConnection::execute(const QString &sql, const QVariantList &params)
{
    // Any statement may change data in ways the change counter does not see
    // (a savepoint rolled back, a schema change): recordsets re-read after it.
    ++m_unseenChanges;
    Statement &s = cached(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i + 1, params.at(i));
    while (s.step()) {
    }
    s.reset();
}

QVariant CatalogueConnection::queryValue(const QString &sql, const QVariantList &params)
{
    Statement &s = cached(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i + 1, params.at(i));
    QVariant v;
    if (s.step())
        v = s.value(0);
    s.reset();
    return v;
}

void CatalogueConnection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

int CatalogueConnection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

void CatalogueConnection::BeginTrans()
{
    if (m_inTransaction)
        throw StoreError(QStringLiteral("transazione già aperta"));
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void CatalogueConnection::CommitTrans()
{
    if (!m_inTransaction)
        throw StoreError(QStringLiteral("nessuna transazione aperta"));
    try {
        execute(QStringLiteral("COMMIT"));
    } catch (const StoreError &) {
        // A refused commit may have ended the transaction already (rolled back).
        if (sqlite3_get_autocommit(m_db))
            m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
}

namespace {
QString savepointName(const QString &name)
{
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            throw StoreError(QStringLiteral("Nome non valido: %1").arg(name));
    return name;
}
}  // namespace

void CatalogueConnection::Savepoint(const QString &name)
{
    execute(QStringLiteral("SAVEPOINT ") + savepointName(name));
}

void CatalogueConnection::ReleaseSavepoint(const QString &name)
{
    execute(QStringLiteral("RELEASE ") + savepointName(name));
}

void CatalogueConnection::RollbackToSavepoint(const QString &name)
{
    ++m_unseenChanges;
    execute(QStringLiteral("ROLLBACK TO ") + savepointName(name));
}

qint64 CatalogueConnection::generation() const
{
    return m_db ? qint64(sqlite3_total_changes64(m_db)) + m_unseenChanges : 0;
}

void CatalogueConnection::RollbackTrans()
{
    if (!m_inTransaction)
        throw StoreError(QStringLiteral("nessuna transazione aperta"));
    m_inTransaction = false;
    ++m_unseenChanges;
    if (sqlite3_get_autocommit(m_db))
        return;  // the engine has rolled it back already
    execute(QStringLiteral("ROLLBACK"));
}
