#include "cards/CardEditorModel.h"

#include "cards/FilingMark.h"
#include "cards/Indexing.h"
#include "cards/ShelfMarkOpener.h"
#include "cards/SubRecordKind.h"
#include "catalogue/CardCascade.h"
#include "catalogue/ClassificationFilter.h"
#include "interaction/ErrorBoundary.h"
#include "interaction/StoreNotice.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/SavepointStep.h"
#include "store/StoreError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString kClassification = QStringLiteral("IdClassificazione");
const QString kTitoloRIC = QStringLiteral("TitoloRIC");
const QString kTitoloStampa = QStringLiteral("TitoloStampa");
const QString kShelfMark = QStringLiteral("Collocazione");
const QString kSaveQuestion = QStringLiteral("Sono state apportate modifiche alla scheda\r\nSalvare le modifiche?");
const QString kMandatory = QStringLiteral("Attenzione. I seguenti campi sono obbligatori: ");
const QString kMandatoryTitle = QStringLiteral("Titolo");

// Numbers on the status label carry one leading blank unless negative.
QString labelNumber(int n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

}  // namespace

CardEditorModel::CardEditorModel(VarGlobal &vars, const CardMember &member, QObject *parent)
    : QObject(parent),
      m_vars(vars),
      m_member(member),
      m_fields(member.fields.size()),
      m_descriptors(new TermIndex(vars, TermIndex::Vocabulary::Descriptors, this)),
      m_thesaurus(new TermIndex(vars, TermIndex::Vocabulary::Thesaurus, this)),
      m_session(vars.connection(), vars.prompt(), member)
{
    m_session.setRefusedCommitHandler([this](qint32 lostDeletion) { recoverFromRefusedCommit(lostDeletion); });
}

CardEditorModel::~CardEditorModel()
{
    if (m_open) {
        m_vars.EnableMainCommands(true);
        m_vars.setStatusLabel(QString());
        m_vars.OpenCardKind = 0;
    }
}

CatalogueConnection &CardEditorModel::connection() const
{
    return m_vars.connection();
}

const QString CardEditorModel::ConflictText = QStringLiteral(
    "La scheda è stata modificata da un altro utente dopo che è stata aperta qui.\r"
    "Quale versione tenere?");
const QStringList CardEditorModel::ConflictAnswers
    = {QStringLiteral("Tieni la versione dell'altro utente"), QStringLiteral("Sovrascrivi con la mia"),
       QStringLiteral("Copia il mio testo negli appunti")};

CardEditorModel::Conflict CardEditorModel::resolveConflict()
{
    const int chosen = prompt().choice(ConflictText, Titles::App, UserPrompt::Icon::Exclamation, ConflictAnswers);
    if (chosen == 1)
        return Conflict::Overwrite;
    if (chosen == 2) {
        // The typed card as text, a field a line, for the user to paste back
        // into the other's version or elsewhere.
        QStringList lines;
        for (int i = 0; i < m_fields.size(); ++i)
            if (!m_fields[i].trimmed().isEmpty())
                lines << m_member.fields[i].caption + QStringLiteral(": ") + m_fields[i];
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(lines.join(QLatin1Char('\n')));
    }
    if (chosen == 0 || chosen == 2) {
        // The other's version on screen, read again from the catalogue.
        guarded([this] { ShowCard(); });
        return Conflict::KeepTheirs;
    }
    return Conflict::KeepTyping;
}

void CardEditorModel::report(const QString &what, const StoreError &error) const
{
    NoticeStoreError(m_vars.prompt(), what, error);
}

UserPrompt &CardEditorModel::prompt() const
{
    return m_vars.prompt();
}

bool CardEditorModel::Open()
{
    m_vars.EnableMainCommands(false);
    m_vars.OpenCardKind = m_member.kind;
    // The clean-up's look-ups and the pickers travel with the first request.
    ReadLeftoverPendingLinksAhead(connection());
    m_descriptors->readPickerAhead();
    m_thesaurus->readPickerAhead();
    try {
        const QString filter
            = ClassificationSubtreeFilter(connection(), QString(), m_vars.CurrentClassificationId.toInt(), QString());
        m_cards = OpenRecordset(connection(),
                                QStringLiteral("SELECT * FROM ") + m_member.table + QStringLiteral(" WHERE ") + filter);
    } catch (const StoreError &e) {
        m_cards.reset();
        report(QStringLiteral("Impossibile aprire le schede del catalogo."), e);
        closingSteps();
        return false;
    }
    m_open = true;

    // Placeholder links still here come from a run that ended without the save
    // cycle; left alone they would be re-pointed to the next card stored.
    DiscardLeftoverPendingLinks(connection());

    guarded([this] {
        if (RecordCount() != 0) {
            readShownCardAhead();
            ShowCard();
            Browsing = true;
            NewCardMode = false;
        } else {
            Browsing = false;
            NewCardMode = true;
        }
        FillSubRecordList();
        m_descriptors->loadPicker();
        m_thesaurus->loadPicker();
        m_currentTab = 1;
        writeStatus(m_member.openingCurrentLine);
        refreshDeleteButton();
    });
    return true;
}

void CardEditorModel::setFieldText(int index, const QString &text)
{
    if (index >= 0 && index < m_fields.size())
        m_fields[index] = text;
}

QString CardEditorModel::fieldText(const QString &column) const
{
    return m_fields.value(m_member.fieldIndex(column));
}

void CardEditorModel::setFieldText(const QString &column, const QString &text)
{
    setFieldText(m_member.fieldIndex(column), text);
}

int CardEditorModel::RecordCount() const
{
    return m_cards ? m_cards->RecordCount() : 0;
}

int CardEditorModel::AbsolutePosition() const
{
    return m_cards ? m_cards->AbsolutePosition() : -1;
}

bool CardEditorModel::atCard() const
{
    return m_cards && m_cards->RecordCount() > 0 && !m_cards->BOF() && !m_cards->isEOF();
}

qint32 CardEditorModel::cardIdOfRow() const
{
    return m_cards->integer(m_member.linkOwnerColumn);
}

void CardEditorModel::setCurrentTab(int tab)
{
    if (tab == m_currentTab || tab < 1 || tab > m_member.tabs.size())
        return;
    m_currentTab = tab;
    emit refreshed();
}

// ---- showing and clearing ----

void CardEditorModel::ShowCard()
{
    m_pendingSource.reset();
    m_descriptors->clearTerms();
    m_thesaurus->clearTerms();
    for (int i = 0; i < m_fields.size(); ++i) {
        // A column that cannot be read (or holds Null) shows as empty; the others still show.
        try {
            const QVariant value = m_cards->field(m_member.fields[i].column);
            const QString text = value.isNull() ? QString() : value.toString();
            m_fields[i] = m_member.fields[i].trimmedWhenShown ? TrimBlanks(text) : text;
        } catch (const StoreError &) {
            m_fields[i].clear();
        }
    }
    try {
        m_idText = QString::number(cardIdOfRow());
    } catch (const StoreError &) {
        m_idText.clear();
    }
    const QString id = m_idText.trimmed();
    if (!id.isEmpty()) {
        try {
            m_descriptors->loadTerms(m_member.descriptorLinks, m_member.linkOwnerColumn, id);
            m_thesaurus->loadTerms(m_member.thesaurusLinks, m_member.linkOwnerColumn, id);
        } catch (const StoreError &) {
        }
    }
    m_shownFields = m_fields;
    emit refreshed();
}

void CardEditorModel::ClearCard()
{
    m_pendingSource.reset();
    for (QString &f : m_fields)
        f.clear();
    m_idText.clear();
    if (m_subRecordList)
        m_subRecordList->ClearSubRecordList();
    m_descriptors->clearTerms();
    m_thesaurus->clearTerms();
    emit refreshed();
}

void CardEditorModel::writeStatus(const QString &currentLine)
{
    const int count = RecordCount();
    QString text = m_vars.CurrentClassificationName + QLatin1Char('\r') + m_member.countLine + labelNumber(count);
    if (count > 0)
        text += QLatin1Char('\r') + currentLine + labelNumber(AbsolutePosition());
    m_vars.setStatusLabel(text);
}

void CardEditorModel::UpdateStatusLabel()
{
    writeStatus(m_member.currentLine);
}

void CardEditorModel::writeNewCardStatus()
{
    m_vars.setStatusLabel(m_vars.CurrentClassificationName + QLatin1Char('\r') + m_member.newCardLine);
}

void CardEditorModel::refreshDeleteButton()
{
    m_deleteEnabled = RecordCount() > 0;
}

// ---- the checks that guard every move away from the card ----

bool CardEditorModel::IsCardEmpty() const
{
    for (const QString &f : m_fields)
        if (!TrimBlanks(f).isEmpty())
            return false;
    return m_descriptors->terms().isEmpty() && m_thesaurus->terms().isEmpty();
}

bool CardEditorModel::CheckMandatoryFields()
{
    // A title of blanks is not missing: only an empty box is.
    if (!m_fields.value(m_member.titleField()).isEmpty())
        return true;
    m_vars.prompt().notice(kMandatory + QLatin1Char('\r') + kMandatoryTitle, Titles::Info,
                           UserPrompt::Icon::Exclamation);
    return false;
}

bool CardEditorModel::CardChanged() const
{
    if (!atCard())
        return false;
    // A term added or removed is the user's work as much as a typed field.
    if (m_descriptors->termsChangedSinceLoad() || m_thesaurus->termsChangedSinceLoad())
        return true;
    auto differs = [this](const QString &column, const QString &text) {
        const QVariant stored = m_cards->field(column);
        return stored.isNull() || stored.toString() != text;
    };
    try {
        const int title = m_member.titleField();
        for (int i = 0; i < m_fields.size(); ++i) {
            if (differs(m_member.fields[i].column, TrimBlanks(m_fields[i])))
                return true;
            if (i == title) {
                const DerivedTitles derived = DeriveTitles(m_fields[i]);
                if (differs(kTitoloRIC, derived.TitoloRIC) || differs(kTitoloStampa, derived.TitoloStampa))
                    return true;
            }
        }
    } catch (const StoreError &) {
        return true;  // a stored row that cannot be read cannot be equal
    }
    return false;
}

CardEditorModel::Leave CardEditorModel::CheckLeaveCard()
{
    if (m_session.DeletionPending() && !commitPendingDeletion())
        return Leave::Stay;
    if (NewCardMode || Browsing)
        return SaveCardIfNeeded();
    return Leave::MayLeave;
}

bool CardEditorModel::commitPendingDeletion()
{
    if (!m_session.commit())
        return false;
    if (RecordCount() == 0)
        m_cards->Requery();
    return true;
}

CardEditorModel::Leave CardEditorModel::SaveCardIfNeeded()
{
    if (IsCardEmpty()) {
        // Nothing is stored: a new card's pending sub-records go with it, and
        // sub-record work of a stored card waiting in the transaction is kept.
        m_session.discardPendingSubRecords();
        if (!m_session.commit())
            return Leave::Stay;
        m_session.cardLeft();
        return Leave::MayLeave;
    }
    if (!connection().canWrite()) {
        // What was typed on a reading-room workstation goes back to the card as stored.
        if (CardChanged()) {
            prompt().notice(ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
            ShowCard();
        }
        m_session.cardLeft();
        return Leave::MayLeave;
    }
    if (!CheckMandatoryFields())
        return Leave::Stay;
    // The question comes before the transaction: the write lock is taken only
    // for a card to write, and a file held by another program costs no answer.
    const bool write
        = NewCardMode
          || (CardChanged() && m_vars.prompt().question(kSaveQuestion, Titles::App, UserPrompt::Icon::None));
    if (!write && !m_session.TransactionOpen()) {
        m_session.cardLeft();
        refreshDeleteButton();
        return Leave::MayLeave;
    }
    for (;;) {
        // Refused (the file held elsewhere), the card stays on screen as typed, to be saved again.
        if (!m_session.begin())
            return Leave::Stay;
        try {
            // A refused write is undone, and leaves no lock behind.
            m_session.step(QStringLiteral("card_save"), [this, write] {
                if (NewCardMode)
                    newCard();
                else if (write)
                    WriteCard();
            });
        } catch (const RecordChangedError &) {
            m_unlinkedTerms.clear();
            if (resolveConflict() == Conflict::Overwrite)
                continue;  // written again, over the other's version
            return Leave::Stay;
        } catch (const StoreError &e) {
            // The card stays on screen as typed; the user may correct it, save again or Cancel.
            m_unlinkedTerms.clear();
            report(QStringLiteral("Impossibile salvare la scheda."), e);
            return Leave::Stay;
        }
        break;
    }
    // The save goes on whatever happens to the pending links.
    m_session.repointPendingSubRecords(curid, true);
    if (!m_session.commit()) {
        // Rolled back with the card: these terms belong to no save the user will see.
        m_unlinkedTerms.clear();
        return Leave::Stay;
    }
    m_session.cardLeft();
    m_pendingSource.reset();
    tellUnlinkedTerms();
    refreshDeleteButton();
    return Leave::MayLeave;
}

// ---- writing ----

void CardEditorModel::WriteCard()
{
    qint32 id = -1;
    try {
        // The id as the row holds it before the write (a new row's was taken
        // when it was added): read after it, it would cost a request.
        id = cardIdOfRow();
        if (m_cards->field(kClassification).toInt() == -1)
            m_cards->setField(kClassification, m_vars.CurrentClassificationId.trimmed().toInt());
        const int title = m_member.titleField();
        for (int i = 0; i < m_fields.size(); ++i) {
            m_cards->setField(m_member.fields[i].column, TrimBlanks(m_fields[i]));
            if (i == title) {
                const DerivedTitles derived = DeriveTitles(m_fields[i]);
                m_cards->setField(kTitoloRIC, derived.TitoloRIC);
                m_cards->setField(kTitoloStampa, derived.TitoloStampa);
            }
        }
        m_cards->Update();
    } catch (const StoreError &) {
        m_cards->CancelUpdate();
        throw;
    }
    // The row is stored; the links are written as far as they can be, and
    // the terms left without one are told once the save is committed.
    curid = id;
    m_unlinkedTerms = SaveTermLinksTogether(
        connection(), {{*m_descriptors, m_member.descriptorLinks}, {*m_thesaurus, m_member.thesaurusLinks}},
        m_member.linkOwnerColumn, id);
    // The record goes with the row it filled, or neither is stored.
    if (m_pendingSource)
        KeepSourceRecord(connection(), m_member.kind, id, *m_pendingSource);
}

void CardEditorModel::tellUnlinkedTerms()
{
    if (m_unlinkedTerms.isEmpty())
        return;
    const QString text = QStringLiteral("Alcuni termini non sono stati collegati alla scheda:\r")
                         + m_unlinkedTerms.join(QLatin1Char('\r'));
    m_unlinkedTerms.clear();
    m_vars.prompt().notice(text, Titles::App, UserPrompt::Icon::Exclamation);
}

void CardEditorModel::newCard()
{
    m_cards->AddNew();
    WriteCard();
}

bool CardEditorModel::StoreNewCard()
{
    bool stored = false;
    guarded([this, &stored] {
        // Once stored the card is shown as a stored one, which Cancel does not
        // take back: what the transaction holds so far (a sub-record deleted or
        // inserted on the new card) is committed first, so that stored means committed.
        if (!m_session.commit())
            return;
        // The row, its indexing links and the sub-records inserted so far land
        // together: left on their placeholder links, the sub-records of a card
        // already stored would go with the next Cancel, an emptied card or a crash.
        SavepointStep step(connection(), QStringLiteral("new_card"));
        try {
            newCard();
            m_session.repointPendingSubRecords(curid, false);
            step.commit();
        } catch (const StoreError &e) {
            m_unlinkedTerms.clear();
            report(QStringLiteral("Impossibile salvare la scheda."), e);
            // The row added to the card set is gone with the savepoint: the set is read again.
            try {
                m_cards->Requery();
            } catch (const StoreError &) {
            }
            return;
        }
        m_session.cardLeft();
        m_pendingSource.reset();
        tellUnlinkedTerms();
        NewCardMode = false;
        Browsing = true;
        // The terms as stored, so that leaving the card asks nothing when nothing changed.
        try {
            m_descriptors->loadTerms(m_member.descriptorLinks, m_member.linkOwnerColumn, QString::number(curid));
            m_thesaurus->loadTerms(m_member.thesaurusLinks, m_member.linkOwnerColumn, QString::number(curid));
        } catch (const StoreError &) {
        }
        // From the row just written, never from the box: an empty box would read as 0.
        m_idText = QString::number(curid);
        UpdateStatusLabel();
        refreshDeleteButton();
        stored = true;
    });
    return stored;
}

qint32 CardEditorModel::currentCardId() const
{
    if (NewCardMode || !atCard())
        return -1;
    try {
        return cardIdOfRow();
    } catch (const StoreError &) {
        return -1;
    }
}

// ---- a refused commit ----

void CardEditorModel::recoverFromRefusedCommit(qint32 lostDeletion)
{
    m_unlinkedTerms.clear();
    const bool deletion = lostDeletion != 0;
    // The rows of the card set are as they were at the last commit. A card that
    // was being deleted is back and is shown; otherwise the fields keep what the
    // user typed, so that the save can be tried again.
    try {
        const qint32 held = deletion ? lostDeletion : m_idText.trimmed().toInt();
        m_cards->Requery();
        if (deletion && moveToCard(held)) {
            ShowCard();
            Browsing = true;
            NewCardMode = false;
        } else if (Browsing && !moveToCard(held) && RecordCount() > 0) {
            m_cards->MoveFirst();
        }
        FillSubRecordList();
    } catch (const StoreError &) {
    }
    UpdateStatusLabel();
    refreshDeleteButton();
    emit refreshed();
}

// ---- sub-records ----

void CardEditorModel::FillSubRecordList()
{
    if (m_subRecordList)
        m_subRecordList->FillSubRecordList(m_idText.trimmed());
}

// ---- deleting ----

bool CardEditorModel::DeleteCardCascade(qint32 id)
{
    // The cascade is one step of the editor's transaction; if the card itself
    // cannot go, only the step is undone: earlier work of the transaction (a
    // chapter deleted just before, say) stays for Cancel or the next commit to decide.
    try {
        m_session.deleteCard(id, [this, id] {
            DeleteCardDependents(connection(), m_member.cardKind(), id, CascadeErrors::Ignore);
            m_cards->Delete();
        });
    } catch (const StoreError &e) {
        report(QStringLiteral("Impossibile eliminare la scheda."), e);
        ShowCard();
        FillSubRecordList();
        return false;
    }
    return true;
}

// ---- the toolbar ----

void CardEditorModel::readShownCardAhead()
{
    if (!atCard())
        return;
    try {
        const QString id = QString::number(cardIdOfRow());
        m_descriptors->readTermsAhead(m_member.descriptorLinks, m_member.linkOwnerColumn, id);
        m_thesaurus->readTermsAhead(m_member.thesaurusLinks, m_member.linkOwnerColumn, id);
        if (m_subRecordList)
            m_subRecordList->ReadSubRecordListAhead(id);
    } catch (const StoreError &) {
        // ShowCard meets the same refusal and shows what it can.
    }
}

bool CardEditorModel::moveToCard(qint32 id)
{
    if (RecordCount() == 0)
        return false;
    m_cards->MoveFirst();
    if (cardIdOfRow() == id)
        return true;
    return m_cards->Find(m_member.linkOwnerColumn + QLatin1Char('=') + QString::number(id));
}

void CardEditorModel::navigate(CardAction move)
{
    guarded([this, move] {
        if (CheckLeaveCard() == Leave::Stay)
            return;
        if (RecordCount() == 0) {
            NewCardMode = true;
            Browsing = false;
            ClearCard();
        } else {
            switch (move) {
            case CardAction::First:
                m_cards->MoveFirst();
                break;
            case CardAction::Last:
                m_cards->MoveLast();
                break;
            case CardAction::Previous:
                if (!m_cards->BOF())
                    m_cards->MovePrevious();
                if (m_cards->BOF())
                    m_cards->MoveFirst();
                break;
            default:  // Next
                if (!m_cards->isEOF())
                    m_cards->MoveNext();
                if (m_cards->isEOF())
                    m_cards->MoveLast();
                break;
            }
            readShownCardAhead();
            showStoredCard();
        }
        UpdateStatusLabel();
        refreshDeleteButton();
    });
}

void CardEditorModel::showStoredCard()
{
    ShowCard();
    Browsing = true;
    NewCardMode = false;
    FillSubRecordList();
    m_session.cardLeft();
}

const QString CardEditorModel::ReadOnlyText
    = QStringLiteral("Questa postazione può solo consultare il catalogo: le schede non si possono modificare.");

bool CardEditorModel::refusedHere()
{
    if (connection().canWrite())
        return false;
    prompt().notice(ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    return true;
}

void CardEditorModel::New()
{
    if (refusedHere())
        return;
    guarded([this] {
        if (CheckLeaveCard() == Leave::Stay)
            return;
        // The position in the card set stays: an empty new card left behind
        // returns to the card that was current.
        ClearCard();
        NewCardMode = true;
        Browsing = false;
        m_session.cardLeft();
        writeNewCardStatus();
        m_deleteEnabled = false;
    });
}

void CardEditorModel::Delete()
{
    if (refusedHere())
        return;
    guarded([this] {
        if (m_session.DeletionPending() && !commitPendingDeletion())
            return;
        if (Browsing && RecordCount() > 0
            && m_vars.prompt().question(m_member.deleteQuestion, Titles::Info, UserPrompt::Icon::Information)) {
            if (!m_session.begin())
                return;
            if (DeleteCardCascade(m_idText.trimmed().toInt())) {
                if (RecordCount() == 0) {
                    NewCardMode = true;
                    Browsing = false;
                    ClearCard();
                } else {
                    m_cards->MoveNext();
                    if (m_cards->isEOF())
                        m_cards->MoveLast();
                    ShowCard();
                    FillSubRecordList();
                    Browsing = true;
                    NewCardMode = false;
                }
            }
        }
        UpdateStatusLabel();
        refreshDeleteButton();
    });
}

void CardEditorModel::Cancel()
{
    guarded([this] {
        // What Cancel revokes is the session's to say.
        const qint32 revoked = m_session.cancel();
        m_pendingSource.reset();
        if (revoked != 0) {
            m_cards->Requery();
            moveToCard(revoked);
        }
        if (m_subRecordList)
            m_subRecordList->ClearSubRecordList();
        if (RecordCount() > 0) {
            if (!atCard())
                m_cards->MoveFirst();
            ShowCard();
            FillSubRecordList();
            NewCardMode = false;
            Browsing = true;
        } else {
            // The fields keep what they hold.
            NewCardMode = true;
            Browsing = false;
        }
        UpdateStatusLabel();
        refreshDeleteButton();
    });
}

bool CardEditorModel::Exit()
{
    if (!m_open)
        return true;
    bool done = false;
    guarded([this, &done] {
        if (CheckLeaveCard() == Leave::Stay)
            return;
        if (!m_session.commit())
            return;
        closingSteps();
        done = true;
    });
    return done;
}

void CardEditorModel::closingSteps()
{
    m_vars.EnableMainCommands(true);
    m_vars.setStatusLabel(QString());
    m_vars.OpenCardKind = 0;
    m_open = false;
    m_cards.reset();
    emit closed();
}

void CardEditorModel::runAction(CardAction action)
{
    switch (action) {
    case CardAction::New:
        New();
        break;
    case CardAction::Delete:
        Delete();
        break;
    case CardAction::Exit:
        Exit();
        break;
    case CardAction::Cancel:
        Cancel();
        break;
    default:
        navigate(action);
        break;
    }
}

bool CardEditorModel::ShowCardWithId(qint32 id)
{
    bool shown = false;
    guarded([this, id, &shown] {
        if (RecordCount() == 0)
            return;
        const int before = AbsolutePosition();
        if (!moveToCard(id)) {
            // Not a card of this subtree: stay where the editor was.
            if (before > 0) {
                m_cards->MoveFirst();
                m_cards->Move(before - 1);
            }
            return;
        }
        readShownCardAhead();
        ShowCard();
        FillSubRecordList();
        UpdateStatusLabel();
        shown = true;
    });
    return shown;
}

bool CardEditorModel::OpenShelfMark()
{
    const QString text = fieldText(kShelfMark);
    if (text.isEmpty() || !m_shelfMarkOpener)
        return false;
    return m_shelfMarkOpener->openShelfMark(text);
}

bool CardEditorModel::readOnly() const
{
    return !connection().canWrite();
}

bool CardEditorModel::commandEnabled(CardAction action) const
{
    switch (action) {
    case CardAction::New:
    case CardAction::Cancel:
        return !readOnly();
    case CardAction::Delete:
        return m_deleteEnabled && !readOnly();
    default:
        return true;
    }
}
