#pragma once

#include "cards/CardMember.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CatalogueConnection;
class Recordset;
class ShelfMarkOpener;
class StoreError;
class TermIndex;
class VarGlobal;

// Where a member with sub-records shows them (the chapter list of a book, the
// article list of a journal). The cycle calls it whenever it shows or clears a card.
class SubRecordList {
public:
    virtual ~SubRecordList() = default;
    // cardId: the trimmed record-number text of the card shown; empty for none.
    virtual void FillSubRecordList(const QString &cardId) = 0;
    virtual void ClearSubRecordList() = 0;
};

// The editing cycle shared by the four card editors: one card at a time out of
// the cards of a classification subtree, with insertion, change, deletion,
// Cancel of the latest deletion or sub-record change, and Exit. The member
// description supplies what differs from kind to kind.
//
// The editor holds at most one transaction on the shared connection; the
// sub-record dialogs read and set the flags below, so they are public.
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
    void First();
    void Previous();
    void New();
    void Delete();
    bool Exit();
    void Cancel();
    void Next();
    void Last();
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
    bool IsCardEmpty() const;
    // false, after the warning, when a mandatory field is missing.
    bool CheckMandatoryFields();
    void WriteCard();
    // False, after telling the user, when the card row itself could not be deleted.
    bool DeleteCardCascade(qint32 id);
    void FillSubRecordList();
    void DiscardPendingSubRecords();
    void setSubRecordList(SubRecordList *list) { m_subRecordList = list; }

    // Begin the editor's transaction unless one is open; false (the user told) when refused.
    bool beginTransaction();
    // Commit the editor's transaction. When the engine refuses, the user is
    // told, everything since the last commit is rolled back and false is returned.
    bool commitTransaction();
    void rollbackTransaction();

    // The shelf-mark double-click: the text, unchanged, handed to the opener.
    // False when the box is empty or there is no opener.
    bool OpenShelfMark();
    void setShelfMarkOpener(ShelfMarkOpener *opener) { m_shelfMarkOpener = opener; }

    bool NewCardMode = false;
    bool Browsing = false;
    bool DeletionPending = false;
    bool TransactionOpen = false;
    bool SubInsertStarted = false;
    bool SubRecordsPending = false;
    bool SubRecordDeleted = false;
    qint32 DeletedCardId = 0;
    // The card that sub-records attach to; WriteCard sets it to the row just written.
    qint32 curid = -1;
    // For the sub-record dialog: 0 to insert a sub-record, 1 to edit the one in cursubid.
    int curop = 0;
    QString cursubid;

    // Tells the user what failed and the engine's reason.
    void report(const QString &what, const StoreError &error) const;

signals:
    // Fields, record number, Delete button or tab changed: the view repaints.
    void refreshed();
    // The closing steps have run.
    void closed();

private:
    enum class Move { First, Previous, Next, Last };
    void navigate(Move move);
    void clearSubRecordFlags();
    bool commitPendingDeletion();
    bool moveToCard(qint32 id);
    bool atCard() const;
    qint32 cardIdOfRow() const;
    void writeStatus(const QString &currentLine);
    void writeNewCardStatus();
    void refreshDeleteButton();
    void closingSteps();
    void discardPlaceholderSubRecords();
    // The pending links onto the card in curid. The save cycle goes on whatever
    // happens here; storing a new card on its own does not.
    void repointPendingSubRecords(bool ignoreErrors = true);
    void recoverFromRefusedCommit(const StoreError &error);
    template <typename Body>
    void guarded(Body body);

    VarGlobal &m_vars;
    const CardMember &m_member;
    std::unique_ptr<Recordset> m_cards;
    QStringList m_fields;
    QString m_idText;
    TermIndex *m_descriptors;
    TermIndex *m_thesaurus;
    SubRecordList *m_subRecordList = nullptr;
    ShelfMarkOpener *m_shelfMarkOpener = nullptr;
    bool m_open = false;
    bool m_deleteEnabled = false;
    int m_currentTab = 1;
};
