// Statements that travel together: libpq's pipeline mode sends several
// statements before reading any answer, so that they cost one network round
// trip instead of one each. What the program does stays the same: the same
// statements in the same order, each with its own answer, and a refusal
// reported by the request that carried it.
#include "store/postgres/PgCursor.h"
#include "store/postgres/PgEngine.h"

#include "store/StoreError.h"

#include <utility>

namespace {

bool answered(const PGresult *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A query, or a transaction's beginning, commit or savepoint, changes no row;
// anything else may (a rollback undoes rows written), and what was read
// ahead may then be stale.
bool leavesRowsAlone(const QByteArray &sql)
{
    const QByteArray s = sql.trimmed().left(9).toUpper();
    for (const char *verb : {"SELECT", "WITH", "BEGIN", "COMMIT", "SAVEPOINT", "RELEASE"})
        if (s.startsWith(verb))
            return true;
    return false;
}

bool onlyControlsSinceBegin(const std::vector<bool> &controls, bool beginsWithBegin)
{
    if (!beginsWithBegin)
        return false;
    for (bool control : controls)
        if (!control)
            return false;
    return true;
}

QByteArray answerKey(const QByteArray &sql, const std::vector<QByteArray> &params, const std::vector<bool> &nulls)
{
    QByteArray key = sql.trimmed();
    while (key.endsWith(';'))
        key = key.chopped(1).trimmed();
    for (std::size_t i = 0; i < params.size(); ++i) {
        key += '\0';
        key += nulls[i] ? "N" : "V";
        key += params[i];
    }
    return key;
}

}  // namespace

PgEngine::Pipelined PgEngine::pipelined(const BoundStatement &statement)
{
    PgCursor cursor(*this, statement.sql, false);
    for (int i = 0; i < statement.params.size(); ++i)
        cursor.bind(i + 1, statement.params.at(i));
    return {cursor.m_sql, cursor.m_params, cursor.m_nulls, {}, false};
}

bool PgEngine::transactionNeverLeft() const
{
    std::vector<bool> controls;
    for (const Pipelined &p : m_held)
        controls.push_back(p.control);
    return onlyControlsSinceBegin(controls, !m_held.empty() && m_held.front().sql == "BEGIN");
}

bool PgEngine::holdControl(const QString &sql)
{
    if (!conn)
        return false;
    const QByteArray s = sql.toUtf8();
    if ((s == "COMMIT" || s == "ROLLBACK") && transactionNeverLeft()) {
        // Nothing of the transaction reached the server: it ends unheard of.
        m_held.clear();
        return true;
    }
    if (s != "BEGIN" && !s.startsWith("SAVEPOINT ") && !s.startsWith("RELEASE "))
        return false;
    m_held.push_back({s, {}, {}, {}, true});
    return true;
}

PgEngine::Pipelined PgEngine::keptPipelined(const BoundStatement &statement)
{
    Pipelined p = pipelined(statement);
    if (statement.params.isEmpty())
        return p;
    // A write run again and again (a save's links) is planned once, as a kept statement.
    const PgCursor &kept = static_cast<const PgCursor &>(cached(statement.sql));
    if (!isPrepared(kept.m_name))
        holdPrepare(kept.m_name, kept.m_sql);
    p.preparedName = kept.m_name;
    return p;
}

bool PgEngine::holdWrite(const BoundStatement &statement)
{
    if (!conn)
        return false;
    for (PGresult *r : std::as_const(m_answers))
        PQclear(r);
    m_answers.clear();
    m_held.push_back(keptPipelined(statement));
    return true;
}

void PgEngine::holdPrepare(const QByteArray &name, const QByteArray &sql)
{
    for (const Pipelined &p : m_held)
        if (p.prepare && p.preparedName == name)
            return;
    m_held.push_back({sql, {}, {}, name, false, true});
}

void PgEngine::notePrepared(const std::vector<Pipelined> &statements, const std::vector<PGresult *> &results)
{
    for (std::size_t i = 0; i < statements.size() && i < results.size(); ++i)
        if (statements[i].prepare && answered(results[i]))
            m_prepared.insert(statements[i].preparedName, m_connectionNumber);
}

bool PgEngine::executeTogether(const std::vector<BoundStatement> &statements)
{
    if (!conn || statements.empty())
        return false;
    for (std::size_t i = 0; i + 1 < statements.size(); ++i)
        holdWrite(statements[i]);
    const Pipelined last = keptPipelined(statements.back());
    PQclear(run(last.sql, last.params, last.nulls, last.preparedName));
    return true;
}

void PgEngine::readAhead(const BoundStatement &statement)
{
    if (!conn)
        return;
    QString sql = statement.sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    m_readAhead.push_back(pipelined({sql, statement.params}));
}

bool PgEngine::transactionHeld() const
{
    for (const Pipelined &p : m_held)
        if (p.control && p.sql == "BEGIN")
            return true;
    return false;
}

void PgEngine::forgetHeld()
{
    m_prepared.clear();
    m_held.clear();
    m_readAhead.clear();
    for (PGresult *r : std::as_const(m_answers))
        PQclear(r);
    m_answers.clear();
}

PGresult *PgEngine::takeAnswer(const QByteArray &sql, const std::vector<QByteArray> &params,
                               const std::vector<bool> &nulls)
{
    if (m_answers.isEmpty())
        return nullptr;
    const auto it = m_answers.find(answerKey(sql, params, nulls));
    if (it == m_answers.end()) {
        if (!leavesRowsAlone(sql)) {
            for (PGresult *r : std::as_const(m_answers))
                PQclear(r);
            m_answers.clear();
        }
        return nullptr;
    }
    PGresult *result = it.value();
    m_answers.erase(it);
    // A refusal read ahead is the query's own: reported now, as if just sent.
    if (!answered(result))
        refuse(result);
    return result;
}

PGresult *PgEngine::runWithHeld(const QByteArray &sql, const std::vector<QByteArray> &params,
                                const std::vector<bool> &nulls, const QByteArray &preparedName)
{
    std::vector<Pipelined> held = std::exchange(m_held, {});
    std::vector<Pipelined> ahead = std::exchange(m_readAhead, {});
    ensureConnected();  // its own statements find nothing held

    std::vector<Pipelined> all = std::move(held);
    const std::size_t main = all.size();
    all.push_back({sql, params, nulls, preparedName, false});
    const QByteArray mainKey = answerKey(sql, params, nulls);
    for (Pipelined &p : ahead)
        if (answerKey(p.sql, p.params, p.nulls) != mainKey)  // the statement's own answer serves it
            all.push_back(std::move(p));
    std::vector<PGresult *> results = sendTogether(all);
    const auto clearAll = [&results] {
        for (PGresult *&r : results) {
            PQclear(r);
            r = nullptr;
        }
    };

    if (PQstatus(conn) != CONNECTION_OK && all.front().fromJournal && !m_retrying) {
        // The server dropped the connection while the transaction was paused:
        // nothing of it was there. It is sent again, whole, on a new
        // connection, where nothing is prepared yet: each statement by its text.
        clearAll();
        for (std::size_t i = 0; i < main; ++i) {
            if (all[i].fromJournal || all[i].prepare)
                continue;
            all[i].preparedName.clear();
            m_held.push_back(std::move(all[i]));
        }
        for (std::size_t i = main + 1; i < all.size(); ++i)
            m_readAhead.push_back(std::move(all[i]));
        m_paused = true;
        m_retrying = true;
        struct Done {
            bool &flag;
            ~Done() { flag = false; }
        } done{m_retrying};
        return run(sql, params, nulls, {});
    }
    notePrepared(all, results);
    if (PQstatus(conn) == CONNECTION_OK)
        m_inTransaction = PQtransactionStatus(conn) != PQTRANS_IDLE;

    // The transaction made again must do what it did: otherwise its work
    // ends here, whole.
    for (std::size_t i = 0; i < main; ++i) {
        if (!all[i].fromJournal)
            continue;
        const QString disagreement = replayDisagreement(all[i], results[i]);
        if (!disagreement.isEmpty()) {
            clearAll();
            abandon(disagreement);
        }
    }

    for (std::size_t i = main + 1; i < all.size(); ++i) {
        if (!results[i])
            continue;  // asked again when run
        const QByteArray key = answerKey(all[i].sql, all[i].params, all[i].nulls);
        if (PGresult *older = m_answers.take(key))
            PQclear(older);
        m_answers.insert(key, results[i]);
    }
    bool refused = false;
    PGresult *refusal = nullptr;
    for (std::size_t i = 0; i < main; ++i) {
        if (all[i].fromJournal) {
            PQclear(results[i]);
        } else if (answered(results[i])) {
            noteCommand(results[i]);
            if (!all[i].prepare)
                afterAnswer(all[i].sql, all[i].params, all[i].nulls, results[i]);
            PQclear(results[i]);
        } else if (!refused) {
            refused = true;
            refusal = results[i];
        } else {
            PQclear(results[i]);
        }
    }
    PGresult *answer = results[main];
    if (refused) {
        PQclear(answer);
        afterAnswer(sql, params, nulls, nullptr);
        refuse(refusal);
    }
    if (!answered(answer)) {
        afterAnswer(sql, params, nulls, nullptr);
        refuse(answer);
    }
    noteCommand(answer);
    afterAnswer(sql, params, nulls, answer);
    return answer;
}

std::vector<PGresult *> PgEngine::sendTogether(const std::vector<Pipelined> &statements)
{
    std::vector<PGresult *> results(statements.size(), nullptr);
    if (statements.empty() || PQenterPipelineMode(conn) != 1)
        return results;
    // A sync after each statement: outside a transaction each one is
    // committed alone, and a refusal stops nothing after it, as when they
    // are sent one by one.
    std::size_t sent = 0;
    for (const Pipelined &s : statements) {
        std::vector<const char *> values(s.params.size());
        std::vector<int> lengths(s.params.size());
        for (std::size_t i = 0; i < s.params.size(); ++i) {
            values[i] = s.nulls[i] ? nullptr : s.params[i].constData();
            lengths[i] = int(s.params[i].size());
        }
        const int count = int(s.params.size());
        int queued = 0;
        if (s.prepare)
            queued = PQsendPrepare(conn, s.preparedName.constData(), s.sql.constData(), 0, nullptr);
        else if (s.preparedName.isEmpty())
            queued
                = PQsendQueryParams(conn, s.sql.constData(), count, nullptr, values.data(), lengths.data(), nullptr, 0);
        else
            queued = PQsendQueryPrepared(conn, s.preparedName.constData(), count, values.data(), lengths.data(),
                                         nullptr, 0);
        if (queued != 1 || PQpipelineSync(conn) != 1)
            break;
        ++sent;
    }
    ++requests;
    for (std::size_t i = 0; i < sent; ++i) {
        // The statement's answer, the end of it (a null), then its sync.
        int nullsInARow = 0;
        for (;;) {
            PGresult *r = PQgetResult(conn);
            if (!r) {
                if (++nullsInARow > 1 || PQstatus(conn) != CONNECTION_OK)
                    break;
                continue;
            }
            nullsInARow = 0;
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (!results[i])
                results[i] = r;
            else
                PQclear(r);
        }
    }
    PQexitPipelineMode(conn);
    return results;
}
