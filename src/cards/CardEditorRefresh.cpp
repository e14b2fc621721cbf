// What the card editor does about other workstations: F5 and the notice of
// their commits. Kept apart from the editing cycle, which it only calls.
#include "cards/CardEditorModel.h"

#include "cards/Indexing.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <QTimer>

namespace {

// Often enough to be told soon; the check reads only what the server has already sent.
constexpr int kWatchMilliseconds = 1000;

}  // namespace

const QString CardEditorModel::OthersChangedText
    = QStringLiteral("Il catalogo è stato modificato da un'altra postazione: F5 per aggiornare");
const QString CardEditorModel::CardGoneText = QStringLiteral(
    "La scheda su cui si trovava è stata eliminata da un'altra postazione.\r"
    "Viene mostrata la scheda più vicina.");

bool CardEditorModel::CheckOtherWorkstations()
{
    if (!m_open || m_othersChanged)
        return m_othersChanged;
    // Read from a counter that only grows: a card set that takes the same
    // notices as it moves cannot hide them from the editor.
    const qint64 heard = connection().otherWorkstationCommits();
    if (heard == m_otherCommitsShown)
        return false;
    m_othersChanged = true;
    emit refreshed();
    return true;
}

void CardEditorModel::startWatchingOtherWorkstations()
{
    // A file has one program at a time: nobody else commits.
    if (!m_open || !connection().isShared())
        return;
    m_otherCommitsShown = connection().otherWorkstationCommits();
    auto *watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this, watch] {
        if (!m_open)
            watch->stop();
        else
            CheckOtherWorkstations();
    });
    watch->start(kWatchMilliseconds);
}

void CardEditorModel::Refresh()
{
    if (!m_open)
        return;
    guarded([this] {
        // A blank new card stays as it is; a typed one is stored, as leaving it would.
        const bool blankNewCard = NewCardMode && IsCardEmpty();
        // A card the librarian has not touched is not theirs to save: another
        // workstation's version of it is no change of theirs to ask about, and
        // one it deleted is no card of theirs to empty.
        const bool untouched = Browsing && m_fields == m_shownFields && !m_descriptors->termsChangedSinceLoad()
                               && !m_thesaurus->termsChangedSinceLoad();
        // The card as shown, whatever became of its row.
        const QString shownId = m_idText.trimmed();
        qint32 held = Browsing && !shownId.isEmpty() ? shownId.toInt() : -1;
        const int position = AbsolutePosition();
        if (untouched) {
            // What the transaction holds (a deletion, a chapter) is committed as when leaving.
            if (!m_session.commit())
                return;
            m_session.cardLeft();
        } else if (CheckLeaveCard() == Leave::Stay) {
            return;
        }
        if (NewCardMode && !blankNewCard)
            held = curid;  // the new card just stored
        m_cards->Requery();
        // Whatever was noticed before the card set was read is in it now.
        m_othersChanged = false;
        m_otherCommitsShown = connection().otherWorkstationCommits();
        // Terms other workstations made are offered too.
        m_descriptors->loadPicker();
        m_thesaurus->loadPicker();
        const int count = RecordCount();
        if (count == 0) {
            NewCardMode = true;
            Browsing = false;
            ClearCard();
            UpdateStatusLabel();
        } else if (blankNewCard) {
            writeNewCardStatus();
        } else {
            const bool found = held >= 0 && moveToCard(held);
            if (!found) {
                // The card at the same place in the set, or the last when the set got shorter.
                m_cards->MoveFirst();
                m_cards->Move(qBound(1, position, count) - 1);
            }
            showStoredCard();
            UpdateStatusLabel();
            if (!found && held >= 0)
                prompt().notice(CardGoneText, Titles::App, UserPrompt::Icon::Information);
        }
        refreshDeleteButton();
    });
}
