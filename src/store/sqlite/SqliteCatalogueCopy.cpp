// Copies of a whole catalogue made and put back by the engine's own online
// copy: a backup taken while the program works, a backup restored.
#include "store/CatalogueConnection.h"
#include "store/CatalogueFile.h"
#include "store/StoreError.h"
#include "store/sqlite/SqliteEngine.h"
#include "store/sqlite/Statement.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

using Reason = CatalogueCopyError::Reason;

QString copyRefusal(const QString &target, const QString &why)
{
    return QStringLiteral("Impossibile copiare il catalogo in \"%1\": %2.").arg(QDir::toNativeSeparators(target), why);
}

QString restoreRefusal(const QString &source, const QString &why)
{
    return QStringLiteral("Impossibile ripristinare il catalogo da \"%1\": %2.")
        .arg(QDir::toNativeSeparators(source), why);
}

// What the engine's code means for the user writing a copy.
const QString kNoRoom = QStringLiteral("non c'è spazio sufficiente sul disco");
// A server catalogue is saved by the server's own tools, where its administrator keeps it.
const QString kSharedCatalogue
    = QStringLiteral("il catalogo condiviso è sul server: se ne fa il backup con gli strumenti del server");

// The disk took no more: full, over the user's quota, or over the largest file it accepts.
bool noRoom(int rc, sqlite3 *db)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return true;
    const int error = db ? sqlite3_system_errno(db) : 0;
    return (rc & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT || error == EFBIG);
}

CatalogueCopyError writeError(const QString &target, int rc, sqlite3 *db)
{
    if (noRoom(rc, db))
        return {Reason::DiskFull, copyRefusal(target, kNoRoom)};
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return {Reason::CannotWrite,
                copyRefusal(target, QStringLiteral("la cartella \"%1\" non si può scrivere")
                                        .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath())))};
    default:
        return {Reason::Failed, copyRefusal(target, db ? QString::fromUtf8(sqlite3_errmsg(db))
                                                       : QString::fromUtf8(sqlite3_errstr(rc)))};
    }
}

// A second handle on a file, closed however the work on it ends.
struct Handle {
    SqliteEngine engine;
    ~Handle()
    {
        if (engine.db)
            sqlite3_close_v2(engine.db);
    }
    int open(const QString &path, int flags)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &engine.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    }
};

// The engine's full check: empty when sound, else its first complaints.
QString integrityProblem(SqliteEngine &engine)
{
    Statement check(engine, QStringLiteral("PRAGMA integrity_check(5)"));
    QStringList problems;
    while (check.step())
        if (check.text(0) != QLatin1String("ok"))
            problems << check.text(0);
    return problems.join(QStringLiteral("; "));
}

// Copies every page of from into to; returns the engine's last code (SQLITE_DONE when complete).
int copyPages(sqlite3 *to, sqlite3 *from)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_extended_errcode(to);
    int rc = SQLITE_OK;
    // Another program writing the source makes the engine start again; a few
    // waits are enough for a program that writes a card at a time.
    for (int waits = 0; rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waits < 250);) {
        rc = sqlite3_backup_step(backup, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            ++waits;
            sqlite3_sleep(20);
        }
    }
    const int finish = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE && finish != SQLITE_OK ? finish : rc;
}

}  // namespace

void CatalogueConnection::copyTo(const QString &target)
{
    if (isShared())
        throw CatalogueCopyError(Reason::Failed, copyRefusal(target, kSharedCatalogue));
    const QFileInfo info(target);
    if (info.exists())
        throw CatalogueCopyError(Reason::AlreadyExists, copyRefusal(target, QStringLiteral("il file esiste già")));
    // A hidden name until checked: a copy cut short never looks like a backup.
    const QString partial = info.dir().filePath(QStringLiteral(".%1.parziale").arg(info.fileName()));
    const auto removePartial = [&partial] {
        for (const char *side : {"", "-journal", "-wal", "-shm"})
            QFile::remove(partial + QLatin1String(side));
    };
    // Changes not yet committed would make the engine wait for this very connection.
    if (sqlite3_txn_state(file().db, "main") == SQLITE_TXN_WRITE)
        throw CatalogueCopyError(Reason::Failed,
                                 copyRefusal(target, QStringLiteral("ci sono modifiche non ancora salvate")));
    removePartial();
    try {
        Handle copy;
        int rc = copy.open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (rc != SQLITE_OK)
            throw writeError(target, rc, nullptr);
        rc = copyPages(copy.engine.db, file().db);
        if (rc != SQLITE_DONE)
            throw writeError(target, rc, copy.engine.db);
        // The copy stands alone: no log to carry beside it.
        rc = sqlite3_exec(copy.engine.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw writeError(target, rc, copy.engine.db);
        const QString problem = integrityProblem(copy.engine);
        if (!problem.isEmpty())
            throw CatalogueCopyError(Reason::Damaged,
                                     copyRefusal(target, QStringLiteral("la copia non è integra (%1)").arg(problem)));
        rc = sqlite3_close(copy.engine.db);
        copy.engine.db = nullptr;
        if (rc != SQLITE_OK)
            throw writeError(target, rc, nullptr);
        if (!QFile::rename(partial, target))
            throw CatalogueCopyError(Reason::CannotWrite,
                                     copyRefusal(target, QStringLiteral("impossibile dare il nome alla copia")));
    } catch (const CatalogueCopyError &) {
        removePartial();
        throw;
    } catch (const StoreError &e) {
        removePartial();
        throw CatalogueCopyError(Reason::Failed, copyRefusal(target, e.message()));
    }
}

void CatalogueConnection::replaceWith(const QString &source)
{
    if (isShared())
        throw CatalogueCopyError(Reason::Failed, restoreRefusal(source, kSharedCatalogue));
    const CatalogueFileInspection inspection = InspectCatalogueFile(source);
    if (!inspection.problem.isEmpty())
        throw CatalogueCopyError(Reason::NotACatalogue, restoreRefusal(source, inspection.problem));
    Handle from;
    int rc = from.open(source, SQLITE_OPEN_READONLY);
    if (rc == SQLITE_OK)
        rc = copyPages(file().db, from.engine.db);
    // The engine copies in one write transaction of its own: a failure leaves the catalogue as it was.
    if (rc != SQLITE_DONE)
        throw CatalogueCopyError(Reason::Failed,
                                 restoreRefusal(source, noRoom(rc, file().db) ? kNoRoom : file().errorMessage()));
    file().statements.clear();
    file().forgetDataVersion();
    ++file().unseenChanges;
    // What came in was written by whatever wrote source: the next open must
    // check it and bring its keys and indexes up to this program.
    m_sealOnClose = false;
}

CatalogueFileInspection InspectCatalogueFile(const QString &path, const QStringList &countTables)
{
    CatalogueFileInspection result;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.problem = QStringLiteral("il file non si può leggere");
        return result;
    }
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
        result.problem = QStringLiteral("il file non è un catalogo di Lorvane");
        return result;
    }
    f.close();
    Handle file;
    if (file.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK) {
        result.problem = QStringLiteral("il file è danneggiato (%1)").arg(file.engine.errorMessage());
        return result;
    }
    try {
        const QString problem = integrityProblem(file.engine);
        if (!problem.isEmpty()) {
            result.problem = QStringLiteral("il file è danneggiato (%1)").arg(problem);
            return result;
        }
        QSet<QString> tables;
        Statement list(file.engine, QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='table'"));
        while (list.step())
            tables.insert(list.text(0));
        const QStringList missing = MissingCatalogueParts(file.engine, tables);
        if (!missing.isEmpty()) {
            result.problem = QStringLiteral("il file non è un catalogo di Lorvane (mancano %1)")
                                 .arg(missing.join(QStringLiteral(", ")));
            return result;
        }
        for (const QString &table : countTables) {
            // Names come from the program's own card kind table, never from the file.
            Statement count(file.engine, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
            result.rows.insert(table, count.step() ? sqlite3_column_int64(count.get(), 0) : 0);
        }
    } catch (const StoreError &e) {
        result.problem = QStringLiteral("il file è danneggiato (%1)").arg(e.message());
    }
    return result;
}
