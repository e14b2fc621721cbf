#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class CatalogueConnection;
class VarGlobal;

// One vocabulary of one owner's editor (a card, a chapter, an article):
// the term picker (every term of the vocabulary plus the text being typed),
// the owner's term list, and the hidden list of terms removed and not yet written.
// One implementation serves the six owners and both vocabularies.
class TermIndex : public QObject {
    Q_OBJECT
public:
    enum class Vocabulary { Descriptors, Thesaurus };

    TermIndex(VarGlobal &vars, Vocabulary vocabulary, QObject *parent = nullptr);

    Vocabulary vocabulary() const { return m_vocabulary; }

    // Picker: filled once when the editor opens; then shows its first entry.
    void loadPicker();
    const QStringList &pickerEntries() const { return m_picker; }
    QString pickerText() const { return m_pickerText; }
    void setPickerText(const QString &text);
    // A new term goes to its sorted place (descriptors) or to the end (thesaurus).
    void addPickerEntry(const QString &text);

    // Term list of the owner being shown; selection from 0, -1 for none.
    const QStringList &terms() const { return m_terms; }
    int selectedTerm() const { return m_selected; }
    void setSelectedTerm(int row);
    const QStringList &removed() const { return m_removed; }
    // True when the term list holds other terms than the owner's stored ones
    // (loaded last, or none after clearing), whatever their order.
    bool termsChangedSinceLoad() const;

    // The owner's terms, in Descrizione order, from its link table.
    void loadTerms(const QString &linkTable, const QString &ownerColumn, const QString &ownerId);
    // Announce the reads of loadTerms and loadPicker about to be made, so that
    // a server answers them with another request (see CatalogueConnection::readAhead).
    void readTermsAhead(const QString &linkTable, const QString &ownerColumn, const QString &ownerId);
    void readPickerAhead();
    void clearTerms();

    // The "Aggiungi" and "Rimuovi" buttons. A term the user declines to add
    // to the vocabulary does not join the list.
    void Aggiungi();
    void Rimuovi();
    // False on a reading-room login: the owner's terms are shown, the picker
    // and both buttons are off, and the two commands are refused.
    bool editable() const;

    // For the chapter and article dialogs: a descriptor created here is also
    // added to the owning card's picker.
    void setOwnerPicker(TermIndex *ownerPicker) { m_ownerPicker = ownerPicker; }

    // Removals first, then additions, for the owner with this id. Returns the
    // terms whose link the catalogue refused.
    QStringList saveLinks(const QString &linkTable, const QString &ownerColumn, qint32 ownerId);

    // The picker's trimmed text as a vocabulary term: looked up, and created
    // after the user's Yes (then added to the picker).
    enum class VocabularyEntry { Found, Created, Declined };
    VocabularyEntry ensureInVocabulary();

signals:
    void pickerChanged();
    void termsChanged();

private:
    bool refusedHere() const;
    QString pickerQuery() const;
    // Empty when ownerId is not a number.
    QString termsQuery(const QString &linkTable, const QString &ownerColumn, const QString &ownerId) const;

    VarGlobal &m_vars;
    Vocabulary m_vocabulary;
    QStringList m_picker;
    QString m_pickerText;
    QStringList m_terms;
    QStringList m_removed;
    QStringList m_loaded;  // sorted
    int m_selected = -1;
    TermIndex *m_ownerPicker = nullptr;
};

// Id of the term whose text equals the trimmed text (letter case ignored), 0 when none.
qint32 FindDescriptorId(CatalogueConnection &connection, const QString &text);
qint32 FindThesaurusId(CatalogueConnection &connection, const QString &text);

// Write one owner's links: removals first, then additions; nothing else is
// touched. A term with no vocabulary row gets no link. Returns the terms whose
// link the catalogue refused; the other links are written.
QStringList SaveDescriptorLinks(CatalogueConnection &connection, const QString &linkTable, const QStringList &terms,
                                const QString &ownerColumn, qint32 ownerId, const QStringList &removed);
QStringList SaveThesaurusLinks(CatalogueConnection &connection, const QString &linkTable, const QStringList &terms,
                               const QString &ownerColumn, qint32 ownerId, const QStringList &removed);

// One term list of an owner and the link table it is written to.
struct TermListLinks {
    const TermIndex &list;
    QString linkTable;
};

// Writes the links of several term lists of one owner (a card's descriptors
// and thesaurus terms) as SaveDescriptorLinks does for each list in turn.
// On a server, a statement per list for the removals and one for the
// additions are sent together: one request, whatever the number of terms.
// Should the catalogue refuse one of them, nothing of them stays and the
// links are written term by term, so that the refused terms can be named.
QStringList SaveTermLinksTogether(CatalogueConnection &connection, const std::vector<TermListLinks> &lists,
                                  const QString &ownerColumn, qint32 ownerId);

// The links of one vocabulary's terms to the owners of one link table, by the
// terms' vocabulary ids: the save above writes through it, and so does a writer
// that found the ids itself (an import).
class TermLinks {
public:
    TermLinks(TermIndex::Vocabulary vocabulary, const QString &linkTable, const QString &ownerColumn);
    // Links the term to the owner unless it is linked already; StoreError when the catalogue refuses.
    void link(CatalogueConnection &connection, qint32 termId, qint32 ownerId) const;
    // Links the term to an owner just added, with no look-up: the caller makes
    // all of that owner's links and asks for each term once.
    void linkNewOwner(CatalogueConnection &connection, qint32 termId, qint32 ownerId) const;
    // Removes one link of the term to the owner, if any.
    void unlinkOne(CatalogueConnection &connection, qint32 termId, qint32 ownerId) const;

private:
    QString m_exists;
    QString m_add;
    QString m_removeOne;
};
