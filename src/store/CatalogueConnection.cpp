/*
 * Runs the catalogue connection's statements, transactions and savepoints on a StoreEngine, which
 * is a SqliteEngine after construction and after open. Each statement uses the engine's cached
 * cursor for its text: values are bound to ?1, ?2 …, the cursor is stepped to the end, then reset
 * for reuse. Writing calls raise the engine's unseenChanges so that generation moves even when the
 * engine's own change count does not. m_inTransaction and m_savepointOpener hold the transaction
 * state; close rolls back any open transaction and clears both.
 */
#include "store/CatalogueConnection.h"

#include "store/Schema.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"
#include "store/sqlite/SqliteEngine.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QObject>

QString DatabasePath(const QString &programFolder)
{
    // QDir::filePath joins with a slash: folder "/opt/lv" gives "/opt/lv/lorvane.mdb".
    return QDir(programFolder).filePath(QStringLiteral("lorvane.mdb"));
}

CatalogueConnection::CatalogueConnection() : m_engine(std::make_unique<SqliteEngine>())
{
}

CatalogueConnection::~CatalogueConnection()
{
    close();
}

void CatalogueConnection::open(const QString &path, OpenMode mode)
{
    // The new engine copies the busy timeout and observer from the old one, so settings made
    // before open still hold after it.
    close();
    // Settings made before the engine is chosen hold for whichever it is.
    auto engine = std::make_unique<SqliteEngine>();
    engine->busyTimeout = m_engine->busyTimeout;
    engine->busyObserver = m_engine->busyObserver;
    m_engine = std::move(engine);
    // These are reset to the file values (writable, pending id -1) before openFile runs.
    m_canWrite = true;
    m_pendingCardId = -1;
    openFile(path, mode);
}

bool CatalogueConnection::isShared() const
{
    // Shared only while open on an engine that is not a SqliteEngine, so a closed connection is
    // never shared.
    return m_engine->isOpen() && !dynamic_cast<const SqliteEngine *>(m_engine.get());
}

void CatalogueConnection::close()
{
    // Does nothing when neither the engine nor the lock file descriptor is open, so calling close
    // again, including from the destructor, has no effect.
    if (!m_engine->isOpen() && m_lockFd < 0)
        return;
    if (m_engine->isOpen() && m_inTransaction) {
        try {
            // A failed rollback is ignored so that the handle is still closed.
            m_engine->cached(QStringLiteral("ROLLBACK")).step();
        } catch (const StoreError &) {
        }
    }
    m_inTransaction = false;
    m_savepointOpener.clear();
    closeHandle();
}

bool CatalogueConnection::isOpen() const
{
    return m_engine->isOpen();
}

void CatalogueConnection::execute(const QString &sql, const QVariantList &params)
{
    // Any statement may change data in ways the change counter does not see
    // (a savepoint rolled back, a schema change): recordsets re-read after it.
    ++m_engine->unseenChanges;
    EngineCursor &s = m_engine->cached(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i + 1, params.at(i));
    // Any rows are stepped through and discarded. The reset leaves the cached cursor ready for the
    // next call with the same text.
    while (s.step()) {
    }
    s.reset();
}

void CatalogueConnection::executeTogether(const std::vector<BoundStatement> &statements)
{
    ++m_engine->unseenChanges;
    // An empty list returns without running anything. When the engine does not take the batch,
    // each statement runs alone in order, and the first failure stops the rest.
    if (statements.empty() || m_engine->executeTogether(statements))
        return;
    for (const BoundStatement &s : statements)
        execute(s.sql, s.params);
}

void CatalogueConnection::executeWithNext(const QString &sql, const QVariantList &params)
{
    ++m_engine->unseenChanges;
    // holdWrite returning false means the engine keeps nothing back, so the statement runs at
    // once.
    if (!m_engine->holdWrite({sql, params}))
        execute(sql, params);
}

void CatalogueConnection::readAhead(const QString &sql, const QVariantList &params)
{
    if (m_engine->isOpen())
        m_engine->readAhead({sql, params});
}

void CatalogueConnection::control(const QString &sql)
{
    // Beginning, committing or marking a step changes no row: what recordsets
    // read ahead stays good (a remote catalogue would pay to read it again).
    if (m_engine->holdControl(sql))
        return;
    EngineCursor &s = m_engine->cached(sql);
    try {
        while (s.step()) {
        }
    } catch (const StoreError &) {
        // A refused control statement may have ended the transaction, so recordsets must treat
        // data as changed.
        ++m_engine->unseenChanges;
        throw;
    }
    s.reset();
}

QVariant CatalogueConnection::queryValue(const QString &sql, const QVariantList &params)
{
    EngineCursor &s = m_engine->cached(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i + 1, params.at(i));
    QVariant v;
    // When the query has no row, v stays an invalid QVariant.
    if (s.step())
        v = s.value(0);
    s.reset();
    return v;
}

void CatalogueConnection::createPrivateTable(const QString &table)
{
    execute(m_engine->createTableStatement(SchemaTableNamed(table), true));
}

void CatalogueConnection::serializeOn(const QString &key)
{
    m_engine->serialize(key);
}

qint64 CatalogueConnection::lastInsertId()
{
    return m_engine->lastInsertId();
}

qint64 CatalogueConnection::otherWorkstationCommits()
{
    m_engine->noticeOtherCommits();
    return m_engine->otherCommits;
}

qint64 CatalogueConnection::roundTrips() const
{
    return m_engine->roundTrips();
}

int CatalogueConnection::busyTimeout() const
{
    return m_engine->busyTimeout;
}

void CatalogueConnection::setBusyTimeout(int milliseconds)
{
    m_engine->busyTimeout = milliseconds;
}

void CatalogueConnection::setBusyWaitObserver(BusyWaitObserver *observer)
{
    m_engine->busyObserver = observer;
}

int CatalogueConnection::changes() const
{
    return m_engine->changes();
}

void CatalogueConnection::BeginTrans(TransactionSpan span)
{
    if (m_inTransaction)
        throw StoreError(QStringLiteral("transazione già aperta"));
    if (span == TransactionSpan::UserPauses && m_engine->beginPausable()) {
        m_inTransaction = true;
        // The event-loop hook is made only once and is kept afterwards. pauseTransaction returns
        // early whenever no transaction is open.
        if (!m_pauseWatch && QAbstractEventDispatcher::instance()) {
            m_pauseWatch = std::make_unique<QObject>();
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                             m_pauseWatch.get(), [this] { pauseTransaction(); });
        }
        return;
    }
    // The flag is set only after the begin succeeds, so a refused begin leaves no transaction
    // recorded.
    control(m_engine->beginStatement());
    m_inTransaction = true;
}

void CatalogueConnection::pauseTransaction()
{
    if (!m_inTransaction || !m_engine->isOpen())
        return;
    try {
        m_engine->pause();
    } catch (const StoreError &) {
        // The server is away: the work waits in the program all the same.
    }
}

void CatalogueConnection::CommitTrans()
{
    if (!m_inTransaction)
        throw StoreError(QStringLiteral("nessuna transazione aperta"));
    try {
        control(QStringLiteral("COMMIT"));
    } catch (const StoreError &) {
        // A refused commit may have ended the transaction already (rolled back).
        if (m_engine->outsideTransaction())
            m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
}

namespace {
QString savepointName(const QString &name)
{
    // The name goes into the SQL text, so only letters, digits and '_' are accepted: "step_1"
    // passes and "a b" throws.
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            throw StoreError(QStringLiteral("Nome non valido: %1").arg(name));
    return name;
}
}  // namespace

void CatalogueConnection::Savepoint(const QString &name)
{
    // A step outside any transaction is a transaction of its own, committed
    // when the step is.
    if (!m_inTransaction && m_savepointOpener.isEmpty() && !m_engine->savepointOpensTransaction()
        && m_engine->outsideTransaction()) {
        control(QStringLiteral("BEGIN"));
        m_savepointOpener = savepointName(name);
    }
    control(QStringLiteral("SAVEPOINT ") + savepointName(name));
}

void CatalogueConnection::ReleaseSavepoint(const QString &name)
{
    control(QStringLiteral("RELEASE ") + savepointName(name));
    if (!m_savepointOpener.isEmpty() && name == m_savepointOpener) {
        m_savepointOpener.clear();
        // Releasing the savepoint that opened the transaction also commits it.
        control(QStringLiteral("COMMIT"));
    }
}

void CatalogueConnection::RollbackToSavepoint(const QString &name)
{
    ++m_engine->unseenChanges;
    execute(QStringLiteral("ROLLBACK TO ") + savepointName(name));
}

qint64 CatalogueConnection::generation() const
{
    // Returns 0 when closed; for example, 10 total changes plus 3 unseen gives 13.
    return m_engine->isOpen() ? m_engine->totalChanges() + m_engine->unseenChanges : 0;
}

void CatalogueConnection::RollbackTrans()
{
    if (!m_inTransaction)
        throw StoreError(QStringLiteral("nessuna transazione aperta"));
    // The flag is cleared before the rollback, so the connection counts as outside a transaction
    // even if the rollback then fails.
    m_inTransaction = false;
    ++m_engine->unseenChanges;
    if (m_engine->outsideTransaction())
        return;  // the engine has rolled it back already
    if (m_engine->holdControl(QStringLiteral("ROLLBACK")))
        return;  // nothing of it had reached the server
    execute(QStringLiteral("ROLLBACK"));
}
