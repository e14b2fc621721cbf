#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class CatalogueConnection;
class UserPrompt;
struct CardMember;

// The card editor's transaction and the work it holds, for the editor, its
// sub-record list and the sub-record dialog alike. The transaction itself is
// the connection's (one at a time); what it holds is one state value.
//
// Pending sub-records of a new card are not part of it: they are stored at
// once with the placeholder card id -1, outside any transaction, and only a
// new card can have them (leftovers of other runs go before an editor opens).
class CardEditSession {
public:
    enum class State {
        // Nothing held: the editor has no transaction open.
        Idle,
        // A sub-record inserted on the stored card began the transaction.
        SubRecordInserted,
        // A sub-record deleted inside the transaction, before any insertion on the card.
        SubRecordDeleted,
        // A sub-record deleted inside the transaction after an insertion on the card.
        SubRecordDeletedAfterInsert,
        // The card's first insertion is committed; on a book later insertions are
        // stored at once, outside any transaction, until the card is left.
        InsertsCommitted,
        // A card deleted inside the transaction, revocable by Cancel until committed.
        CardDeleted,
    };

    CardEditSession(CatalogueConnection &connection, UserPrompt &prompt, const CardMember &member);
    // Ends without a commit: what was not committed is rolled back.
    ~CardEditSession();
    CardEditSession(const CardEditSession &) = delete;
    CardEditSession &operator=(const CardEditSession &) = delete;

    State state() const { return m_state; }
    // The names the editor's flags had, read from the one state.
    bool TransactionOpen() const;
    bool DeletionPending() const { return m_state == State::CardDeleted; }
    bool SubRecordDeleted() const;
    // The card the latest deletion removed.
    qint32 DeletedCardId() const { return m_deletedCardId; }

    // Called after a refused commit has rolled everything back, with the card
    // whose deletion was lost with it (0 for none), so that the editor shows
    // the catalogue as it now is.
    void setRefusedCommitHandler(std::function<void(qint32 lostDeletion)> handler)
    {
        m_refusedCommit = std::move(handler);
    }

    // Begins the transaction unless open; false, the user told, when refused.
    bool begin();
    // Commits what the transaction holds. When the engine refuses, the user is
    // told, everything since the last commit is rolled back and false is returned.
    bool commit();
    // The card is left, saved or shown anew: nothing is pending any more.
    void cardLeft();

    // Runs body as one step of the open transaction: when it throws, the step
    // is undone, and a transaction that held nothing before is rolled back, so
    // that a refused write leaves no lock behind; then the error goes on.
    void step(const QString &name, const std::function<void()> &body);

    // Before a sub-record is inserted or deleted: work it must not join is
    // committed (on a book all of it, on a journal only a card deletion).
    // False when the commit was refused.
    bool prepareSubRecordChange(bool shareTransaction);
    // An insertion on the stored card: its first one begins the transaction.
    // A new card's sub-records are stored at once. False when refused.
    bool beginSubRecordInsert(bool storedCard);
    // Deletes a sub-record and its links as one step of the transaction (begun
    // by the caller). Throws StoreError with nothing deleted.
    void deleteSubRecord(qint32 id);
    // Deletes the card (body deletes its row and what goes with it) as one
    // step of the transaction (begun by the caller); the deletion is then pending.
    // Throws StoreError with nothing deleted.
    void deleteCard(qint32 id, const std::function<void()> &body);

    // The new card's pending sub-records follow it to the id it was stored under.
    void repointPendingSubRecords(qint32 cardId, bool ignoreErrors);
    // The new card's pending sub-records are dropped with it.
    void discardPendingSubRecords();

    // Cancel: everything the transaction holds is rolled back and a new card's
    // pending sub-records are dropped. Returns the id of the card whose
    // deletion was revoked, 0 when none was.
    qint32 cancel();

private:
    void rollback();
    // Rolls back the connection's transaction, the state kept.
    void endTransaction();
    bool holdsInsertions() const;
    // Something of the card's waits in the transaction for a commit or Cancel.
    bool holdsWork() const;

    CatalogueConnection &m_connection;
    UserPrompt &m_prompt;
    const CardMember &m_member;
    State m_state = State::Idle;
    qint32 m_deletedCardId = 0;
    std::function<void(qint32)> m_refusedCommit;
};
