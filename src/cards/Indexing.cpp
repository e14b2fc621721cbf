#include "cards/Indexing.h"

#include "cards/CardEditorModel.h"
#include "cards/FilingMark.h"
#include "interaction/StoreNotice.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/SavepointStep.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/TextCollation.h"
#include "store/Values.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace {

struct VocabularyText {
    QString table;
    QString idColumn;
    QString invalid;
    QString duplicate;
    QString selectFirst;
    QString missing;
};

const VocabularyText &textsOf(TermIndex::Vocabulary v)
{
    static const VocabularyText descriptors{"Descrittori",
                                            "IDDescrittore",
                                            "Descrittore non valido",
                                            "Descrittore già inserito",
                                            "E' necessario selezionare il descrittore che si vuole eliminare.",
                                            "Il descrittore inserito non è presente. Inserirlo ?"};
    static const VocabularyText thesaurus{"Thesaurus",
                                          "IDThesaurus",
                                          "Thesaurus non valido",
                                          "Thesaurus già inserito",
                                          "E' necessario selezionare il thesaurus che si vuole eliminare.",
                                          "Il thesaurus inserito non è presente. Inserirlo ?"};
    return v == TermIndex::Vocabulary::Descriptors ? descriptors : thesaurus;
}

// Link table and owner column names come from the program, never from the
// user; refusing anything but a plain name keeps it that way.
QString checkedName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw StoreError(QStringLiteral("Nome non valido: %1").arg(name));
    return name;
}

qint32 findTermId(CatalogueConnection &connection, const VocabularyText &v, const QString &text)
{
    const QVariant id = connection.queryValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                  .arg(v.idColumn, v.table, KeyedEquals(QStringLiteral("Descrizione"))),
                                              {TrimBlanks(text)});
    return id.isValid() ? qint32(id.toLongLong()) : 0;
}

QStringList saveLinks(CatalogueConnection &connection, TermIndex::Vocabulary vocabulary, const QString &linkTable,
                      const QStringList &terms, const QString &ownerColumn, qint32 ownerId, const QStringList &removed)
{
    const VocabularyText &v = textsOf(vocabulary);
    const TermLinks links(vocabulary, linkTable, ownerColumn);
    // A server ends the whole transaction at a refused statement, the file
    // only that statement: there each term is a step of its own.
    auto termStep = [&connection](const auto &body) {
        std::unique_ptr<SavepointStep> step;
        if (connection.isShared())
            step = std::make_unique<SavepointStep>(connection, QStringLiteral("term_link"));
        body();
        if (step)
            step->commit();
    };
    // Removals first, so that a term removed and added again ends up linked.
    for (const QString &entry : removed) {
        try {
            termStep([&] {
                const qint32 id = findTermId(connection, v, entry);
                if (id != 0)
                    links.unlinkOne(connection, id, ownerId);
            });
        } catch (const StoreError &) {
        }
    }
    // A link the catalogue refuses does not stop the others; the caller tells the user which.
    QStringList unlinked;
    for (const QString &entry : terms) {
        try {
            termStep([&] {
                // A term without a vocabulary row gets no link: no link may point to nothing.
                const qint32 id = findTermId(connection, v, entry);
                if (id != 0)
                    links.link(connection, id, ownerId);
            });
        } catch (const StoreError &) {
            unlinked << entry;
        }
    }
    return unlinked;
}

// The vocabulary id of the text bound to ?param, Null when there is none;
// the lowest when the vocabulary holds the term twice, as findTermId's index gives it.
QString termIdOf(const VocabularyText &v, int param)
{
    return QStringLiteral("(SELECT min(%1) FROM %2 WHERE %3)")
        .arg(v.idColumn, v.table, KeyedEquals(QStringLiteral("Descrizione"), param));
}

// The ids of the texts bound to ?1 ... ?count, as a list of expressions.
QStringList termIdsOf(const VocabularyText &v, int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids << termIdOf(v, i);
    return ids;
}

// One link of each removed term to the owner goes, as unlinkOne does term by term.
// The owner's id goes last, bound as well: the text is then the same for
// every card with as many terms, and the server plans it once.
BoundStatement withOwner(const QString &sql, const QStringList &texts, qint32 ownerId)
{
    QVariantList values;
    for (const QString &t : texts)
        values << TrimBlanks(t);
    values << ownerId;
    return {sql, values};
}

// One link of each removed term to the owner goes, as unlinkOne does term by term.
BoundStatement removalStatement(const VocabularyText &v, const QString &linkTable, const QString &ownerColumn,
                                qint32 ownerId, const QStringList &removed)
{
    const int owner = int(removed.size()) + 1;
    return withOwner(QStringLiteral("DELETE FROM %1 WHERE Id IN (SELECT min(Id) FROM %1 WHERE %2=?%3 AND +%4 IN "
                                    "(%5) GROUP BY %4)")
                         .arg(checkedName(linkTable), checkedName(ownerColumn))
                         .arg(owner)
                         .arg(v.idColumn, termIdsOf(v, int(removed.size())).join(QStringLiteral(", "))),
                     removed, ownerId);
}

// Each term the vocabulary holds and the owner is not linked to yet gets its
// link, once, in the order of the list (an export lists the links in the
// order they were made).
BoundStatement additionStatement(const VocabularyText &v, const QString &linkTable, const QString &ownerColumn,
                                 qint32 ownerId, const QStringList &terms)
{
    QStringList rows;
    for (int i = 1; i <= terms.size(); ++i)
        rows << QStringLiteral("SELECT %1 AS n, %2 AS id").arg(i).arg(termIdOf(v, i));
    const int owner = int(terms.size()) + 1;
    return withOwner(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT s.id, CAST(?%4 AS integer) FROM (SELECT id, "
                                    "min(n) AS n FROM (%5) u WHERE id IS NOT NULL GROUP BY id) s WHERE NOT EXISTS "
                                    "(SELECT 1 FROM %1 WHERE +%2=s.id AND %3=?%4) ORDER BY s.n")
                         .arg(checkedName(linkTable), v.idColumn, checkedName(ownerColumn))
                         .arg(owner)
                         .arg(rows.join(QStringLiteral(" UNION ALL "))),
                     terms, ownerId);
}

// The removals and additions of every list sent together as one step.
// False, the step undone whole, when the catalogue refused one of them.
bool writeLinksTogether(CatalogueConnection &connection, const std::vector<TermListLinks> &lists,
                        const QString &ownerColumn, qint32 ownerId)
{
    std::vector<BoundStatement> statements;
    for (const TermListLinks &l : lists) {
        const VocabularyText &v = textsOf(l.list.vocabulary());
        // Removals first, so that a term removed and added again ends up linked.
        if (!l.list.removed().isEmpty())
            statements.push_back(removalStatement(v, l.linkTable, ownerColumn, ownerId, l.list.removed()));
        if (!l.list.terms().isEmpty())
            statements.push_back(additionStatement(v, l.linkTable, ownerColumn, ownerId, l.list.terms()));
    }
    if (statements.empty())
        return true;
    try {
        SavepointStep step(connection, QStringLiteral("term_links"));
        connection.executeTogether(statements);
        step.commit();
    } catch (const StoreError &) {
        return false;
    }
    return true;
}

const TextCollation &collation()
{
    static const TextCollation c;
    return c;
}

}  // namespace

TermIndex::TermIndex(VarGlobal &vars, Vocabulary vocabulary, QObject *parent)
    : QObject(parent), m_vars(vars), m_vocabulary(vocabulary)
{
}

QString TermIndex::pickerQuery() const
{
    // The indexed sort key gives the Italian order of the text without sorting
    // the whole vocabulary each time a card or a chapter opens.
    return QStringLiteral("SELECT Descrizione FROM %1 ORDER BY %2;")
        .arg(textsOf(m_vocabulary).table, SortKeyColumn(QStringLiteral("Descrizione")));
}

void TermIndex::readPickerAhead()
{
    m_vars.connection().readAhead(pickerQuery());
}

void TermIndex::loadPicker()
{
    m_picker.clear();
    FillListFromQuery(m_vars.connection(), pickerQuery(), QStringLiteral("Descrizione"), m_picker);
    m_pickerText = m_picker.isEmpty() ? QString() : m_picker.first();
    emit pickerChanged();
}

void TermIndex::setPickerText(const QString &text)
{
    m_pickerText = text;
}

void TermIndex::addPickerEntry(const QString &text)
{
    if (m_vocabulary == Vocabulary::Descriptors) {
        const auto at
            = std::lower_bound(m_picker.begin(), m_picker.end(), text,
                               [](const QString &a, const QString &b) { return collation().compare(a, b) < 0; });
        m_picker.insert(at, text);
    } else {
        m_picker.append(text);
    }
    emit pickerChanged();
}

void TermIndex::setSelectedTerm(int row)
{
    m_selected = (row >= 0 && row < m_terms.size()) ? row : -1;
}

QString TermIndex::termsQuery(const QString &linkTable, const QString &ownerColumn, const QString &ownerId) const
{
    bool ok = false;
    const qint32 id = ownerId.trimmed().toInt(&ok);
    if (!ok)
        return {};
    const VocabularyText &v = textsOf(m_vocabulary);
    return QStringLiteral("SELECT Descrizione FROM %1,%2 WHERE %3=%4 AND %2.%5=%1.%5 ORDER BY Descrizione;")
        .arg(v.table, checkedName(linkTable), checkedName(ownerColumn))
        .arg(id)
        .arg(v.idColumn);
}

void TermIndex::readTermsAhead(const QString &linkTable, const QString &ownerColumn, const QString &ownerId)
{
    const QString sql = termsQuery(linkTable, ownerColumn, ownerId);
    if (!sql.isEmpty())
        m_vars.connection().readAhead(sql);
}

void TermIndex::loadTerms(const QString &linkTable, const QString &ownerColumn, const QString &ownerId)
{
    clearTerms();
    try {
        const QString sql = termsQuery(linkTable, ownerColumn, ownerId);
        if (!sql.isEmpty())
            FillListFromQuery(m_vars.connection(), sql, QStringLiteral("Descrizione"), m_terms);
    } catch (const StoreError &) {
        m_terms.clear();
    }
    m_loaded = m_terms;
    m_loaded.sort();
    emit termsChanged();
}

void TermIndex::clearTerms()
{
    m_terms.clear();
    m_loaded.clear();
    m_selected = -1;
    emit termsChanged();
}

bool TermIndex::termsChangedSinceLoad() const
{
    if (m_terms.size() != m_loaded.size())
        return true;
    QStringList now = m_terms;
    now.sort();
    return now != m_loaded;
}

bool TermIndex::editable() const
{
    return m_vars.connection().canWrite();
}

bool TermIndex::refusedHere() const
{
    if (editable())
        return false;
    m_vars.prompt().notice(CardEditorModel::ReadOnlyText, Titles::App, UserPrompt::Icon::Information);
    return true;
}

void TermIndex::Aggiungi()
{
    if (refusedHere())
        return;
    const VocabularyText &v = textsOf(m_vocabulary);
    UserPrompt &prompt = m_vars.prompt();
    // A text of blanks would reach the vocabulary as an empty term.
    if (TrimBlanks(m_pickerText).isEmpty()) {
        prompt.notice(v.invalid, Titles::App, UserPrompt::Icon::None);
        return;
    }
    if (m_terms.contains(m_pickerText)) {
        prompt.notice(v.duplicate, Titles::App, UserPrompt::Icon::None);
        return;
    }
    m_terms.append(m_pickerText);
    emit termsChanged();
    bool inVocabulary = false;
    try {
        const VocabularyEntry entry = ensureInVocabulary();
        if (entry == VocabularyEntry::Created && m_ownerPicker)
            m_ownerPicker->addPickerEntry(TrimBlanks(m_pickerText));
        inVocabulary = entry != VocabularyEntry::Declined;
    } catch (const StoreError &e) {
        NoticeStoreError(prompt, QStringLiteral("Impossibile inserire il termine nel vocabolario."), e);
    }
    // A term the vocabulary does not hold could never be linked: shown in
    // the list it would look saved, and vanish at the save.
    if (!inVocabulary) {
        m_terms.removeLast();
        emit termsChanged();
    }
}

void TermIndex::Rimuovi()
{
    if (refusedHere())
        return;
    if (m_selected < 0 || m_selected >= m_terms.size()) {
        m_vars.prompt().notice(textsOf(m_vocabulary).selectFirst, Titles::Info, UserPrompt::Icon::Exclamation);
        return;
    }
    m_removed.append(m_terms.takeAt(m_selected));
    m_selected = -1;
    emit termsChanged();
}

QStringList TermIndex::saveLinks(const QString &linkTable, const QString &ownerColumn, qint32 ownerId)
{
    return ::saveLinks(m_vars.connection(), m_vocabulary, linkTable, m_terms, ownerColumn, ownerId, m_removed);
}

TermIndex::VocabularyEntry TermIndex::ensureInVocabulary()
{
    const VocabularyText &v = textsOf(m_vocabulary);
    const QString text = TrimBlanks(m_pickerText);
    CatalogueConnection &connection = m_vars.connection();
    if (findTermId(connection, v, text) != 0)
        return VocabularyEntry::Found;
    if (!m_vars.prompt().question(v.missing, Titles::Info, UserPrompt::Icon::Question))
        return VocabularyEntry::Declined;
    {
        // A step of its own: on a shared catalogue another librarian may add
        // the same term at the same moment; the second finds the first's.
        SavepointStep step(connection, QStringLiteral("new_term"));
        connection.serializeOn(v.table + QLatin1Char(':') + text.toCaseFolded());
        if (findTermId(connection, v, text) == 0) {
            auto rs = OpenRecordset(connection, QStringLiteral("SELECT * FROM %1 WHERE %2=0").arg(v.table, v.idColumn));
            rs->AddNew();
            rs->setField(QStringLiteral("Descrizione"), text);
            rs->Update();
        }
        step.commit();
    }
    addPickerEntry(text);
    return VocabularyEntry::Created;
}

qint32 FindDescriptorId(CatalogueConnection &connection, const QString &text)
{
    return findTermId(connection, textsOf(TermIndex::Vocabulary::Descriptors), text);
}

qint32 FindThesaurusId(CatalogueConnection &connection, const QString &text)
{
    return findTermId(connection, textsOf(TermIndex::Vocabulary::Thesaurus), text);
}

QStringList SaveDescriptorLinks(CatalogueConnection &connection, const QString &linkTable, const QStringList &terms,
                                const QString &ownerColumn, qint32 ownerId, const QStringList &removed)
{
    return saveLinks(connection, TermIndex::Vocabulary::Descriptors, linkTable, terms, ownerColumn, ownerId, removed);
}

QStringList SaveThesaurusLinks(CatalogueConnection &connection, const QString &linkTable, const QStringList &terms,
                               const QString &ownerColumn, qint32 ownerId, const QStringList &removed)
{
    return saveLinks(connection, TermIndex::Vocabulary::Thesaurus, linkTable, terms, ownerColumn, ownerId, removed);
}

QStringList SaveTermLinksTogether(CatalogueConnection &connection, const std::vector<TermListLinks> &lists,
                                  const QString &ownerColumn, qint32 ownerId)
{
    // Only a server pays a request per statement: the file runs the
    // statements of one term at a time, which it does faster than the few
    // statements for many terms.
    if (connection.isShared() && writeLinksTogether(connection, lists, ownerColumn, ownerId))
        return {};
    QStringList unlinked;
    for (const TermListLinks &l : lists)
        unlinked += saveLinks(connection, l.list.vocabulary(), l.linkTable, l.list.terms(), ownerColumn, ownerId,
                              l.list.removed());
    return unlinked;
}

TermLinks::TermLinks(TermIndex::Vocabulary vocabulary, const QString &linkTable, const QString &ownerColumn)
{
    const VocabularyText &v = textsOf(vocabulary);
    const QString table = checkedName(linkTable);
    const QString owner = checkedName(ownerColumn);
    // Looked up by the owner's index: a card has a few links, while a common
    // term has thousands (the "+" keeps the engine off the term's index).
    const QString match = QStringLiteral(" WHERE +%1=?1 AND %2=?2").arg(v.idColumn, owner);
    m_exists = QStringLiteral("SELECT 1 FROM %1%2").arg(table, match);
    m_add = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)").arg(table, v.idColumn, owner);
    m_removeOne = QStringLiteral("DELETE FROM %1 WHERE Id=(SELECT Id FROM %1%2 LIMIT 1)").arg(table, match);
}

void TermLinks::link(CatalogueConnection &connection, qint32 termId, qint32 ownerId) const
{
    if (!connection.queryValue(m_exists, {termId, ownerId}).isValid())
        connection.execute(m_add, {termId, ownerId});
}

void TermLinks::linkNewOwner(CatalogueConnection &connection, qint32 termId, qint32 ownerId) const
{
    connection.execute(m_add, {termId, ownerId});
}

void TermLinks::unlinkOne(CatalogueConnection &connection, qint32 termId, qint32 ownerId) const
{
    connection.execute(m_removeOne, {termId, ownerId});
}
