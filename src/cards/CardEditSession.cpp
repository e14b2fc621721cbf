/*
 * Keeps the card editor's transaction on the shared connection and what it holds as one State
 * value, which the editor, its sub-record list and the sub-record dialog all read and change.
 * begin, commit and rollback wrap the connection's own transaction. step runs each write inside a
 * savepoint. The sub-record and card deletions go through step and then record what is pending.
 * commit, cancel and cardLeft move the state back toward Idle or InsertsCommitted.
 */
#include "cards/CardEditSession.h"

#include "cards/CardMember.h"
#include "cards/SubRecordKind.h"
#include "catalogue/CardCascade.h"
#include "interaction/StoreNotice.h"
#include "interaction/UserPrompt.h"
#include "store/CatalogueConnection.h"
#include "store/SavepointStep.h"
#include "store/StoreError.h"

CardEditSession::CardEditSession(CatalogueConnection &connection, UserPrompt &prompt, const CardMember &member)
    : m_connection(connection), m_prompt(prompt), m_member(member)
{
}

CardEditSession::~CardEditSession()
{
    // Destroyed without Exit: nothing is saved, and the shared connection must
    // not stay inside a transaction nobody will end.
    rollback();
}

bool CardEditSession::TransactionOpen() const
{
    return m_connection.inTransaction();
}

bool CardEditSession::holdsInsertions() const
{
    return m_state == State::SubRecordInserted || m_state == State::SubRecordDeletedAfterInsert
           || m_state == State::InsertsCommitted;
}

bool CardEditSession::SubRecordDeleted() const
{
    return m_state == State::SubRecordDeleted || m_state == State::SubRecordDeletedAfterInsert;
}

bool CardEditSession::begin()
{
    // begin never nests: an already open transaction counts as success and keeps whatever it
    // holds.
    if (m_connection.inTransaction())
        return true;
    try {
        // Held while the librarian reads and types: on a server it must not
        // make other workstations wait meanwhile.
        m_connection.BeginTrans(CatalogueConnection::TransactionSpan::UserPauses);
    } catch (const StoreError &e) {
        NoticeStoreError(m_prompt, QStringLiteral("Impossibile avviare la modifica del catalogo."), e);
        return false;
    }
    return true;
}

bool CardEditSession::commit()
{
    if (m_connection.inTransaction()) {
        try {
            m_connection.CommitTrans();
        } catch (const StoreError &e) {
            NoticeStoreError(m_prompt,
                             QStringLiteral("Il catalogo non ha accettato le modifiche: non sono state salvate."), e);
            // Read before rollback resets the state to Idle, or a lost card deletion could not be
            // reported.
            const qint32 lost = m_state == State::CardDeleted ? m_deletedCardId : 0;
            rollback();
            if (m_refusedCommit)
                m_refusedCommit(lost);
            return false;
        }
    }
    // Committed insertions still decide where a book's next one goes.
    m_state = holdsInsertions() ? State::InsertsCommitted : State::Idle;
    return true;
}

void CardEditSession::rollback()
{
    // The state is reset even when no transaction is open, so rollback also clears
    // InsertsCommitted.
    m_state = State::Idle;
    endTransaction();
}

void CardEditSession::endTransaction()
{
    if (!m_connection.inTransaction())
        return;
    try {
        // A refused rollback is swallowed: the destructor and the error paths that call this must
        // not throw.
        m_connection.RollbackTrans();
    } catch (const StoreError &) {
    }
}

bool CardEditSession::holdsWork() const
{
    // InsertsCommitted counts as no work because it is already committed and only steers later
    // insertions.
    return m_state != State::Idle && m_state != State::InsertsCommitted;
}

void CardEditSession::cardLeft()
{
    // With a transaction still open, its work stays recorded until a commit or cancel ends it.
    if (!m_connection.inTransaction())
        m_state = State::Idle;
}

void CardEditSession::step(const QString &name, const std::function<void()> &body)
{
    try {
        SavepointStep step(m_connection, name);
        body();
        step.commit();
    } catch (const StoreError &) {
        // The state has not changed yet, so this asks whether the transaction held work before
        // this step; if it did not, the whole transaction goes, lock included.
        if (!holdsWork())
            endTransaction();
        throw;
    }
}

bool CardEditSession::prepareSubRecordChange(bool shareTransaction)
{
    // For example, with shareTransaction true and a pending card deletion, the deletion is
    // committed first; with false, any open transaction is committed.
    if (m_connection.inTransaction() && (!shareTransaction || m_state == State::CardDeleted))
        return commit();
    return true;
}

bool CardEditSession::beginSubRecordInsert(bool storedCard)
{
    // A new card's sub-records, an insertion already held or committed, and an open transaction
    // all need no new begin.
    if (!storedCard || holdsInsertions() || m_connection.inTransaction())
        return true;
    if (!begin())
        return false;
    m_state = State::SubRecordInserted;
    return true;
}

void CardEditSession::deleteSubRecord(qint32 id)
{
    if (!m_member.subRecords)
        return;
    step(QStringLiteral("sub_record_delete"),
         [this, id] { DeleteSubRecord(m_connection, *m_member.subRecords, id, CascadeErrors::Stop); });
    // Reached only when the step did not throw, so a failed deletion leaves the state as it was.
    m_state = holdsInsertions() ? State::SubRecordDeletedAfterInsert : State::SubRecordDeleted;
}

void CardEditSession::deleteCard(qint32 id, const std::function<void()> &body)
{
    m_deletedCardId = id;
    step(QStringLiteral("card_cascade"), body);
    m_state = State::CardDeleted;
}

void CardEditSession::repointPendingSubRecords(qint32 cardId, bool ignoreErrors)
{
    if (!m_member.subRecords)
        return;
    // With both columns named C and link table L, this gives "UPDATE L SET C = ?1 WHERE C=?2",
    // moving rows from the pending id to cardId.
    const QString sql
        = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %2=?2").arg(m_member.subRecords->linkTable, m_member.idColumn);
    if (!ignoreErrors) {
        m_connection.execute(sql, {cardId, m_connection.pendingCardId()});
        return;
    }
    // The commit follows at once: a server gets both in one request. Inside
    // its transaction a refusal there undoes the save, and the commit says so.
    try {
        m_connection.executeWithNext(sql, {cardId, m_connection.pendingCardId()});
    } catch (const StoreError &) {
    }
}

void CardEditSession::discardPendingSubRecords()
{
    if (m_member.subRecords)
        DiscardPendingLinks(m_connection, *m_member.subRecords, m_member.idColumn);
}

qint32 CardEditSession::cancel()
{
    // Taken before rollback, which clears the CardDeleted state it tests.
    const qint32 revoked = m_state == State::CardDeleted && m_connection.inTransaction() ? m_deletedCardId : 0;
    // Whatever the transaction holds goes: a card deletion, sub-record
    // insertions and deletions, or anything a failed step left behind.
    rollback();
    discardPendingSubRecords();
    return revoked;
}
