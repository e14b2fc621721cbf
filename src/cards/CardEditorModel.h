#pragma once

#include "cards/CardEditSession.h"
#include "cards/CardMember.h"
#include "catalogue/SourceRecord.h"
#include "interaction/ErrorBoundary.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CatalogueConnection;
class Recordset;
class ShelfMarkOpener;
class StoreError;
class TermIndex;
class UserPrompt;
class VarGlobal;

// Where a member with sub-records shows them (the chapter list of a book, the
// article list of a journal). The cycle calls it whenever it shows or clears a card.
class SubRecordList {
public:
    virtual ~SubRecordList() = default;
    // cardId: the trimmed record-number text of the card shown; empty for none.
    virtual void FillSubRecordList(const QString &cardId) = 0;
    virtual void ClearSubRecordList() = 0;
    // The card with this id is about to be shown: its list's read may be announced.
    virtual void ReadSubRecordListAhead(const QString &cardId) { (void)cardId; }
};

// The editing cycle shared by the four card editors: one card at a time out of
// the cards of a classification subtree, with insertion, change, deletion,
// Cancel of the latest deletion or sub-record change, and Exit. The member
// description supplies what differs from kind to kind.
//
// The editor's transaction and what it holds are its session's, which the
// sub-record list and dialog share.
class CardEditorModel : public QObject {
    Q_OBJECT
public:
    enum class Leave { MayLeave, Stay };

    CardEditorModel(VarGlobal &vars, const CardMember &member, QObject *parent = nullptr);
    ~CardEditorModel() override;

    const CardMember &member() const { return m_member; }
    VarGlobal &vars() const { return m_vars; }
    CatalogueConnection &connection() const;

    // The opening steps. False when the card set could not be opened: the user
    // has been told why and the closing steps have run.
    bool Open();
    bool isOpen() const { return m_open; }

    // The texts of the data fields, in the member's order; the view binds them
    // to its text boxes by control name.
    const QStringList &fields() const { return m_fields; }
    QString fieldText(int index) const { return m_fields.value(index); }
    void setFieldText(int index, const QString &text);
    QString fieldText(const QString &column) const;
    void setFieldText(const QString &column, const QString &text);
    // The record-number box txtId.
    QString idText() const { return m_idText; }

    TermIndex &descriptors() const { return *m_descriptors; }
    TermIndex &thesaurus() const { return *m_thesaurus; }

    // The toolbar. Exit returns whether the editor has closed.
    void First() { navigate(CardAction::First); }
    void Previous() { navigate(CardAction::Previous); }
    void New();
    void Delete();
    bool Exit();
    void Cancel();
    void Next() { navigate(CardAction::Next); }
    void Last() { navigate(CardAction::Last); }
    void runAction(CardAction action);
    bool deleteEnabled() const { return m_deleteEnabled; }

    // Index of the visible tab, from 1.
    int CurrentTab() const { return m_currentTab; }
    void setCurrentTab(int tab);

    // Shows the card with this id; false when the card set is empty or the card is not in it.
    bool ShowCardWithId(qint32 id);
    // true when some field differs from the stored row, or a term list from
    // the terms stored with the card.
    bool CardChanged() const;
    // Appends a row to the card set and writes the fields into it.
    void newCard();
    // Stores the new card held, as it stands (no check, no question), which is
    // then a stored card: its id in the record-number box and in curid. False,
    // the user told why, when the catalogue refused it.
    bool StoreNewCard();
    // Id of the stored card held, read from its row; -1 when none is held.
    qint32 currentCardId() const;

    int RecordCount() const;
    // 1-based position of the current card, negative when there is none.
    int AbsolutePosition() const;

    // The steps of the cycle, public for the sub-record dialogs and the tests.
    void ShowCard();
    void ClearCard();
    void UpdateStatusLabel();
    Leave CheckLeaveCard();
    Leave SaveCardIfNeeded();
    // Another librarian saved the card since it was shown: the user keeps the
    // other's version, overwrites it, or copies their own text first.
    static const QString ConflictText;
    // Told on a workstation whose login may only read the catalogue.
    static const QString ReadOnlyText;
    bool refusedHere();
    // On a reading-room login the editor only shows the catalogue: the
    // commands that would change it are off (the views show them disabled and
    // lock the fields), and browsing, searching and printing stay.
    bool readOnly() const;
    bool commandEnabled(CardAction action) const;

    // F5: the card set read again, on the card the librarian stood on (or the
    // nearest one, with a notice, when another workstation deleted it); a
    // changed card is first saved or dropped as when leaving it.
    void Refresh();
    static const QString OthersChangedText;
    static const QString CardGoneText;
    // Whether another workstation committed since the card set was read:
    // the window then shows OthersChangedText until F5.
    bool othersChanged() const { return m_othersChanged; }
    // Takes in the notices of commits the server has already sent, without a
    // request; on a shared catalogue a timer does it while the editor is open.
    bool CheckOtherWorkstations();
    void startWatchingOtherWorkstations();
    static const QStringList ConflictAnswers;
    enum class Conflict { KeepTheirs, Overwrite, KeepTyping };
    Conflict resolveConflict();
    bool IsCardEmpty() const;
    // false, after the warning, when a mandatory field is missing.
    bool CheckMandatoryFields();
    // Writes the fields into the current row and then its term links. The
    // terms whose link could not be written are kept for one notice after
    // the commit; the row and the other links stay.
    void WriteCard();
    // False, after telling the user, when the card row itself could not be deleted.
    bool DeleteCardCascade(qint32 id);
    void FillSubRecordList();
    // The record the card on screen was filled from (copy cataloguing): the
    // next WriteCard keeps it with the card in the same transaction; it is
    // forgotten once the card is saved, left or cancelled.
    void setPendingSourceRecord(const SourceRecord &record) { m_pendingSource = record; }
    const std::optional<SourceRecord> &pendingSourceRecord() const { return m_pendingSource; }
    void setSubRecordList(SubRecordList *list) { m_subRecordList = list; }

    // The transaction and what it holds, shared with the sub-record list and dialog.
    CardEditSession &session() { return m_session; }
    const CardEditSession &session() const { return m_session; }

    // The shelf-mark double-click: the text, unchanged, handed to the opener.
    // False when the box is empty or there is no opener.
    bool OpenShelfMark();
    void setShelfMarkOpener(ShelfMarkOpener *opener) { m_shelfMarkOpener = opener; }

    bool NewCardMode = false;
    bool Browsing = false;
    // The card that sub-records attach to; WriteCard sets it to the row just written.
    qint32 curid = -1;

    // Tells the user what failed and the engine's reason.
    void report(const QString &what, const StoreError &error) const;
    UserPrompt &prompt() const;

    // Every user action the editor, its sub-record list or dialog carries out
    // runs through here: a refusal of the catalogue becomes the Italian notice
    // and never reaches the event loop. False when the body was stopped by an error.
    template <typename Body>
    bool guarded(Body &&body)
    {
        const bool done = GuardUserAction(prompt(), QStringLiteral("Errore del catalogo."), std::forward<Body>(body));
        emit refreshed();
        return done;
    }

signals:
    // Fields, record number, Delete button or tab changed: the view repaints.
    void refreshed();
    // The closing steps have run.
    void closed();

private:
    void navigate(CardAction move);
    // Announces what ShowCard and FillSubRecordList will read for the current
    // row, so that a server answers it all with one request.
    void readShownCardAhead();
    // The card the set stands on, shown as stored with its sub-records; the
    // card left holds nothing pending any more.
    void showStoredCard();
    bool commitPendingDeletion();
    bool moveToCard(qint32 id);
    bool atCard() const;
    qint32 cardIdOfRow() const;
    void writeStatus(const QString &currentLine);
    void writeNewCardStatus();
    void refreshDeleteButton();
    void closingSteps();
    void recoverFromRefusedCommit(qint32 lostDeletion);
    // The notice of the terms WriteCard could not link, once, after the commit.
    void tellUnlinkedTerms();

    VarGlobal &m_vars;
    const CardMember &m_member;
    std::unique_ptr<Recordset> m_cards;
    QStringList m_fields;
    // The fields as ShowCard last filled them: what the librarian has not touched.
    QStringList m_shownFields;
    QString m_idText;
    TermIndex *m_descriptors;
    TermIndex *m_thesaurus;
    SubRecordList *m_subRecordList = nullptr;
    ShelfMarkOpener *m_shelfMarkOpener = nullptr;
    CardEditSession m_session;
    QStringList m_unlinkedTerms;
    std::optional<SourceRecord> m_pendingSource;
    bool m_open = false;
    bool m_othersChanged = false;
    qint64 m_otherCommitsShown = 0;  // other workstations' commits the card set had read
    bool m_deleteEnabled = false;
    int m_currentTab = 1;
};
