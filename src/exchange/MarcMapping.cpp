#include "exchange/MarcMapping.h"

#include "exchange/MarcFixedFields.h"
#include "exchange/MarcMappingTable.h"
#include "exchange/MarcTitle.h"

#include <QSet>
#include <QVarLengthArray>
#include <array>
#include <bit>
#include <optional>

namespace {

// "TAG II [WW] [=relator]" of a table row.
struct FieldPattern {
    QString tag;
    QString read;     // two indicator patterns: '#' blank, '?' any
    QString write;    // two indicators
    QString relator;  // of this field alone (an alternative's)
};

FieldPattern parsePattern(const char *text)
{
    QStringList parts = QString::fromLatin1(text).split(QLatin1Char(' '));
    FieldPattern s;
    if (parts.last().startsWith(QLatin1Char('=')))
        s.relator = parts.takeLast().mid(1);
    s.tag = parts.value(0);
    s.read = parts.value(1, QStringLiteral("??"));
    s.write = parts.size() > 2 ? parts.at(2) : QString(s.read).replace(QLatin1Char('?'), QLatin1Char('#'));
    s.write.replace(QLatin1Char('#'), QLatin1Char(' '));
    return s;
}

bool indicatorMatches(QChar indicator, QChar pattern)
{
    if (pattern == QLatin1Char('?'))
        return true;
    if (pattern == QLatin1Char('#'))
        return indicator == QLatin1Char(' ') || indicator.isNull();
    return indicator == pattern;
}

// The rows of one field: the columns the card keeps in it, for one card kind.
struct Group {
    FieldPattern primary;
    std::optional<FieldPattern> alternative;
    QString relator;
    bool relatorOptional = false;
    MarcRepeat repeat = MarcRepeat::First;
    QVector<const MarcMappingRow *> rows;
};

QVector<Group> makeGroups(const MarcMappingTable &table, unsigned kind)
{
    QVector<Group> groups;
    for (const MarcMappingRow &row : table.rows) {
        if (!(row.kinds & kind))
            continue;
        const FieldPattern pattern = parsePattern(row.field);
        const QString relator = QString::fromLatin1(row.relator);
        auto same = [&](const Group &g) {
            return g.primary.tag == pattern.tag && g.primary.read == pattern.read && g.relator == relator
                   && g.repeat == MarcRepeat::First && row.repeat == MarcRepeat::First;
        };
        auto it = std::find_if(groups.begin(), groups.end(), same);
        if (it == groups.end()) {
            Group g;
            g.primary = pattern;
            if (row.alternative)
                g.alternative = parsePattern(row.alternative);
            g.relator = relator;
            g.relatorOptional = row.relatorOptional;
            g.repeat = row.repeat;
            groups.append(g);
            it = groups.end() - 1;
        }
        it->rows.append(&row);
    }
    return groups;
}

// The groups of every format and kind, made once: an import maps each of
// thousands of records through them, from any thread.
const QVector<Group> &groupsOf(MarcFormat format, unsigned kind)
{
    static const auto all = [] {
        std::array<std::array<QVector<Group>, 6>, 2> out;
        for (MarcFormat f : {MarcFormat::Marc21, MarcFormat::Unimarc})
            for (int bit = 0; bit < 6; ++bit)
                out[f == MarcFormat::Unimarc][bit] = makeGroups(MarcMappingTableFor(f), 1u << bit);
        return out;
    }();
    return all[format == MarcFormat::Unimarc][std::countr_zero(kind)];
}

// The relator codes a name field carries: $4 (a code or the address of one),
// and for MARC 21 also the relator terms of $e in English or Italian.
QStringList relatorsOf(MarcFormat format, const MarcField &field)
{
    QStringList out;
    for (QString code : field.subfieldsWithCode(QLatin1Char('4'))) {
        code = code.trimmed().toLower();
        out << code.section(QLatin1Char('/'), -1);
    }
    if (format == MarcFormat::Marc21) {
        static const QHash<QString, QString> terms = {
            {QStringLiteral("author"), QStringLiteral("aut")},
            {QStringLiteral("autore"), QStringLiteral("aut")},
            {QStringLiteral("joint author"), QStringLiteral("aut")},
            {QStringLiteral("coautore"), QStringLiteral("aut")},
            {QStringLiteral("editor"), QStringLiteral("edt")},
            {QStringLiteral("ed"), QStringLiteral("edt")},
            {QStringLiteral("curatore"), QStringLiteral("edt")},
            {QStringLiteral("translator"), QStringLiteral("trl")},
            {QStringLiteral("traduttore"), QStringLiteral("trl")},
            {QStringLiteral("tr"), QStringLiteral("trl")},
            {QStringLiteral("commentator"), QStringLiteral("cwt")},
            {QStringLiteral("writer of added commentary"), QStringLiteral("cwt")},
            {QStringLiteral("commentatore"), QStringLiteral("cwt")},
        };
        for (QString term : field.subfieldsWithCode(QLatin1Char('e'))) {
            term = term.trimmed().toLower();
            while (!term.isEmpty() && QStringLiteral(".,;:").contains(term.back()))
                term.chop(1);
            out << terms.value(term, term);
        }
    }
    return out;
}

bool matchesPattern(MarcFormat format, const MarcField &field, const FieldPattern &pattern, const Group &g)
{
    if (field.tag != pattern.tag || !indicatorMatches(field.ind1, pattern.read.at(0))
        || !indicatorMatches(field.ind2, pattern.read.at(1)))
        return false;
    if (!pattern.relator.isEmpty())
        return relatorsOf(format, field).contains(pattern.relator);
    if (g.relator.isEmpty())
        return true;
    const QStringList relators = relatorsOf(format, field);
    return relators.contains(g.relator) || (g.relatorOptional && relators.isEmpty());
}

// The positions of a record's fields with a tag. A record has a few dozen
// fields: walking them costs less than building a hash of them per record,
// and walking their tags as numbers less than comparing texts each time.
class TagIndex {
public:
    explicit TagIndex(const MarcRecord &record)
    {
        m_codes.reserve(record.fields.size());
        for (const MarcField &f : record.fields)
            m_codes.append(codeOf(f.tag));
    }
    QVarLengthArray<int, 8> of(const QString &tag) const
    {
        const quint64 code = codeOf(tag);
        QVarLengthArray<int, 8> out;
        if (code == kNoTag)
            return out;
        for (int i = 0; i < m_codes.size(); ++i)
            if (m_codes.at(i) == code)
                out.append(i);
        return out;
    }

private:
    // A tag of three UTF-16 units as one number, two tags one number only
    // when equal; a tag of any other length is no tag the mapping reads.
    static constexpr quint64 kNoTag = ~quint64(0);
    static quint64 codeOf(const QString &tag)
    {
        if (tag.size() != 3)
            return kNoTag;
        return quint64(tag.at(0).unicode()) << 32 | quint64(tag.at(1).unicode()) << 16 | tag.at(2).unicode();
    }
    QVarLengthArray<quint64, 64> m_codes;
};

// The record's fields a group reads: those of its field, else those of its
// alternative. A group of one field reads only the first.
QVector<int> candidates(MarcFormat format, const MarcRecord &record, const TagIndex &index, const Group &g)
{
    for (const FieldPattern *pattern : {&g.primary, g.alternative ? &*g.alternative : nullptr}) {
        if (!pattern)
            continue;
        QVector<int> found;
        for (int i : index.of(pattern->tag))
            if (matchesPattern(format, record.fields.at(i), *pattern, g))
                found << i;
        if (found.isEmpty())
            continue;
        if (g.repeat == MarcRepeat::First)
            found.resize(1);
        return found;
    }
    return {};
}

QString separatorOf(MarcRepeat repeat)
{
    return repeat == MarcRepeat::Lines ? QStringLiteral("\r\n") : QStringLiteral("; ");
}

// Whether the record's subfields carry ISBD punctuation (MARC 21 leader/18
// other than "punctuation omitted"). UNIMARC leaves it to the display.
bool punctuatedRecord(MarcFormat format, const MarcRecord &record)
{
    if (format == MarcFormat::Unimarc)
        return false;
    const QChar form = record.leader.size() > 18 ? record.leader.at(18) : QLatin1Char(' ');
    return form != QLatin1Char('c') && form != QLatin1Char('n');
}

QString readRow(MarcFormat format, const MarcField &field, const MarcMappingRow &row, bool punctuated)
{
    const QChar code = QLatin1Char(row.code);
    switch (row.rule) {
    case MarcRule::FilingTitle: {
        int nonFiling = 0;
        if (format == MarcFormat::Marc21 && field.ind2.isDigit())
            nonFiling = field.ind2.digitValue();
        return CleanSubfield(CardTitleFromRecord(field.subfield(code), nonFiling), punctuated, true);
    }
    case MarcRule::PersonalName: {
        QString name = CleanSubfield(field.subfield(code), punctuated, false);
        if (format == MarcFormat::Unimarc) {
            // Some catalogues keep the comma between surname and forename
            // in the subfields ("Eco," "Umberto" or "Eco" ", Umberto").
            QString forename = CleanSubfield(field.subfield(QLatin1Char('b')), false, false).trimmed();
            if (forename.startsWith(QLatin1Char(',')))
                forename = forename.mid(1).trimmed();
            if (!forename.isEmpty()) {
                if (name.endsWith(QLatin1Char(',')))
                    name.chop(1);
                name = name.trimmed() + QStringLiteral(", ") + forename;
            }
        }
        return name;
    }
    case MarcRule::Descriptor: {
        QStringList parts;
        const QString subdivisions = format == MarcFormat::Marc21 ? QStringLiteral("axyzv") : QStringLiteral("axyzj");
        for (const MarcSubfield &s : field.subfields)
            if (subdivisions.contains(s.code))
                parts << CleanSubfield(s.value, punctuated, false);
        return CleanSubfield(parts.join(QStringLiteral(" -- ")), punctuated, true);
    }
    case MarcRule::Stop:
        return CleanSubfield(field.subfield(code), punctuated, true);
    case MarcRule::Plain:
    case MarcRule::UniformTitle:
    case MarcRule::CorporateAuthor:
    case MarcRule::Term:
        break;
    }
    return CleanSubfield(field.subfield(code), punctuated, false);
}

// The terms one field of a term list gives.
QStringList termsOf(MarcFormat format, const MarcField &field, const MarcMappingRow &row, bool punctuated)
{
    if (row.rule != MarcRule::Term)
        return {readRow(format, field, row, punctuated)};
    QStringList out;
    for (const QString &term : field.subfieldsWithCode(QLatin1Char(row.code)))
        out << CleanSubfield(term, punctuated, true);
    return out;
}

// What a record gives the rows of one kind: columns and term lists.
struct Extracted {
    QMap<QString, QString> fields;
    QStringList descriptors;
    QStringList thesaurus;
};

void addTerm(QStringList &list, const QString &term)
{
    // The vocabularies ignore letter case: one link per term.
    const QString t = term.trimmed();
    if (t.isEmpty())
        return;
    for (const QString &have : list)
        if (have.compare(t, Qt::CaseInsensitive) == 0)
            return;
    list << t;
}

Extracted readGroups(MarcFormat format, const MarcRecord &record, unsigned kind)
{
    Extracted out;
    const bool punctuated = punctuatedRecord(format, record);
    const TagIndex index(record);
    for (const Group &g : groupsOf(format, kind)) {
        const QVector<int> found = candidates(format, record, index, g);
        if (found.isEmpty())
            continue;
        for (const MarcMappingRow *row : g.rows) {
            const QString column = QString::fromLatin1(row->column);
            if (row->repeat == MarcRepeat::List) {
                QStringList &list = column == QLatin1String(kThesaurusColumn) ? out.thesaurus : out.descriptors;
                for (int i : found)
                    for (const QString &term : termsOf(format, record.fields.at(i), *row, punctuated))
                        addTerm(list, term);
                continue;
            }
            QStringList values;
            for (int i : found) {
                const QString v = readRow(format, record.fields.at(i), *row, punctuated);
                if (!v.isEmpty())
                    values << v;
            }
            if (!values.isEmpty())
                out.fields.insert(column, values.join(separatorOf(row->repeat)));
        }
    }
    return out;
}

// The subfield codes a group writes: what it replaces in a field it takes
// over from the record the card came from.
QSet<QChar> ownedCodes(MarcFormat format, const Group &g)
{
    QSet<QChar> codes;
    for (const MarcMappingRow *row : g.rows) {
        codes.insert(QLatin1Char(row->code));
        if (row->rule == MarcRule::PersonalName && format == MarcFormat::Unimarc)
            codes.insert(QLatin1Char('b'));
        if (row->rule == MarcRule::Descriptor)
            for (QChar c : QStringLiteral("xyzvj"))
                codes.insert(c);
    }
    if (!g.relator.isEmpty() || (g.alternative && !g.alternative->relator.isEmpty())) {
        codes.insert(QLatin1Char('4'));
        if (format == MarcFormat::Marc21)
            codes.insert(QLatin1Char('e'));
    }
    return codes;
}

void writeRow(MarcFormat format, MarcField &field, const MarcMappingRow &row, const QString &value)
{
    const QChar code = QLatin1Char(row.code);
    switch (row.rule) {
    case MarcRule::FilingTitle: {
        const RecordTitle t = RecordTitleFromCard(value, format == MarcFormat::Unimarc);
        field.subfields.append({code, t.text});
        if (format == MarcFormat::Marc21)
            field.ind2 = QChar(u'0' + t.nonFiling);
        return;
    }
    case MarcRule::PersonalName: {
        const qsizetype comma = value.indexOf(QStringLiteral(", "));
        // Entered under the surname when the name has one before a comma.
        const QChar form = comma > 0 ? QLatin1Char('1') : QLatin1Char('0');
        if (format == MarcFormat::Marc21) {
            field.ind1 = form;
            field.subfields.append({code, value});
        } else {
            field.ind2 = form;
            if (comma > 0) {
                field.subfields.append({code, value.left(comma)});
                field.subfields.append({QLatin1Char('b'), value.mid(comma + 2)});
            } else {
                field.subfields.append({code, value});
            }
        }
        return;
    }
    default:
        field.subfields.append({code, value});
    }
}

MarcField newField(const FieldPattern &pattern)
{
    MarcField f;
    f.tag = pattern.tag;
    f.ind1 = pattern.write.at(0);
    f.ind2 = pattern.write.at(1);
    return f;
}

void appendRelator(MarcField &f, const Group &g, const FieldPattern &pattern)
{
    const QString relator = pattern.relator.isEmpty() ? g.relator : pattern.relator;
    if (!relator.isEmpty())
        f.subfields.append({QLatin1Char('4'), relator});
}

// The parts of a column written one field each; the whole text when a part
// would be empty (an empty field could not bring the text back).
QStringList splitParts(const QString &value, MarcRepeat repeat)
{
    if (repeat != MarcRepeat::Split)
        return {value};
    const QStringList parts = value.split(separatorOf(repeat));
    for (const QString &p : parts)
        if (p.isEmpty())
            return {value};
    return parts;
}

void insertField(MarcRecord &record, const MarcField &field)
{
    record.addField(field.tag) = field;
}

// Whether a field of the record reads as the card's columns have it now.
bool unchanged(MarcFormat format, const MarcField &field, const Group &g, const QMap<QString, QString> &columns,
               bool punctuated)
{
    for (const MarcMappingRow *row : g.rows)
        if (readRow(format, field, *row, punctuated) != columns.value(QString::fromLatin1(row->column)))
            return false;
    return true;
}

// What the writing of one kind's fields works from: the record as it was
// (the fields the table reads taken out of it) and the record being made.
struct Writing {
    MarcFormat format;
    const MarcRecord &before;
    bool punctuated;
    MarcRecord &record;

    QString read(int field, const MarcMappingRow &row) const
    {
        return readRow(format, before.fields.at(field), row, punctuated);
    }
    void keep(int field) { insertField(record, before.fields.at(field)); }
};

// A term list: a field of the record whose terms the card still has stays as
// it was (subdivisions, source, authority number); the other terms are new.
void writeTerms(Writing &w, const Group &g, const QVector<int> &oldFields, QStringList remaining)
{
    const MarcMappingRow &row = *g.rows.first();
    for (int i : oldFields) {
        const QStringList terms = termsOf(w.format, w.before.fields.at(i), row, w.punctuated);
        const bool allKept = !terms.isEmpty() && std::all_of(terms.begin(), terms.end(), [&](const QString &t) {
            return remaining.contains(t, Qt::CaseInsensitive);
        });
        if (!allKept)
            continue;
        w.keep(i);
        for (const QString &t : terms)
            remaining.removeIf([&](const QString &r) { return r.compare(t, Qt::CaseInsensitive) == 0; });
    }
    for (const QString &term : remaining) {
        if (term.isEmpty())
            continue;
        MarcField f = newField(g.primary);
        f.subfields.append({QLatin1Char(row.code), term});
        insertField(w.record, f);
    }
}

// A column written over several fields (names, numbers, notes): a field the
// card still has stays as it was (dates, numbers, links).
void writeRepeated(Writing &w, const Group &g, const QVector<int> &oldFields, const QString &value)
{
    const MarcMappingRow &row = *g.rows.first();
    if (g.repeat == MarcRepeat::Lines && !oldFields.isEmpty()) {
        QStringList reads;
        for (int i : oldFields)
            reads << w.read(i, row);
        if (reads.join(separatorOf(g.repeat)) == value) {
            for (int i : oldFields)
                w.keep(i);
            return;
        }
    }
    QVector<int> unused = oldFields;
    for (const QString &part : splitParts(value, g.repeat)) {
        const auto same = std::find_if(unused.begin(), unused.end(), [&](int i) { return w.read(i, row) == part; });
        if (same != unused.end()) {
            w.keep(*same);
            unused.erase(same);
            continue;
        }
        MarcField f = newField(g.primary);
        writeRow(w.format, f, row, part);
        appendRelator(f, g, g.primary);
        insertField(w.record, f);
    }
}

// One field: unchanged, it stays as the record had it (punctuation and all);
// changed, it takes the place (tag, indicators left open, other subfields) of
// the one the record held, under the tag the main-entry rules give.
void writeOne(Writing &w, const Group &g, const MarcField *old, const FieldPattern &pattern,
              const QMap<QString, QString> &columns)
{
    if (old && old->tag == pattern.tag && unchanged(w.format, *old, g, columns, w.punctuated)) {
        insertField(w.record, *old);
        return;
    }
    MarcField f = newField(pattern);
    if (old && old->tag == pattern.tag) {
        if (pattern.read.at(0) == QLatin1Char('?'))
            f.ind1 = old->ind1;
        if (pattern.read.at(1) == QLatin1Char('?'))
            f.ind2 = old->ind2;
    }
    for (const MarcMappingRow *row : g.rows) {
        const QString value = columns.value(QString::fromLatin1(row->column));
        if (!value.isEmpty())
            writeRow(w.format, f, *row, value);
    }
    if (f.subfields.isEmpty())
        return;
    appendRelator(f, g, pattern);
    if (old) {
        const QSet<QChar> codes = ownedCodes(w.format, g);
        for (const MarcSubfield &sub : old->subfields)
            if (!codes.contains(sub.code))
                f.subfields.append(sub);
    }
    insertField(w.record, f);
}

// MARC 21: the title is an added entry when a main entry (1XX) heads the record.
void setTitleAddedEntry(MarcRecord &record)
{
    const bool mainEntry = record.firstField(QStringLiteral("100")) || record.firstField(QStringLiteral("110"))
                           || record.firstField(QStringLiteral("111")) || record.firstField(QStringLiteral("130"));
    for (MarcField &f : record.fields)
        if (f.tag == QLatin1String("245"))
            f.ind1 = mainEntry ? QLatin1Char('1') : QLatin1Char('0');
}

// Writes the columns and terms of one kind into record, replacing the fields
// the table reads (as they stood in record before) and keeping every other.
void writeGroups(MarcFormat format, unsigned kind, const Extracted &card, MarcRecord &record)
{
    const QVector<Group> &groups = groupsOf(format, kind);
    QSet<int> owned;
    QVector<QVector<int>> previous;
    const TagIndex index(record);
    for (const Group &g : groups) {
        previous << candidates(format, record, index, g);
        for (int i : previous.last())
            owned.insert(i);
    }
    const MarcRecord before = record;
    QVector<MarcField> kept;
    for (int i = 0; i < record.fields.size(); ++i)
        if (!owned.contains(i))
            kept << record.fields.at(i);
    record.fields = kept;
    Writing w{format, before, punctuatedRecord(format, before), record};

    // A record has one main entry: a personal author takes it before a
    // corporate one, and a uniform title goes with it (240) or is it (130).
    const bool personalMain = !card.fields.value(QStringLiteral("AutorePers")).isEmpty()
                              || !card.fields.value(QStringLiteral("Autore")).isEmpty();
    const bool hasMainEntry = personalMain || !card.fields.value(QStringLiteral("AutoreEnte")).isEmpty();
    for (int gi = 0; gi < groups.size(); ++gi) {
        const Group &g = groups.at(gi);
        const MarcMappingRow &first = *g.rows.first();
        const QString column = QString::fromLatin1(first.column);
        const QVector<int> &oldFields = previous.at(gi);
        if (g.repeat == MarcRepeat::List) {
            writeTerms(w, g, oldFields, column == QLatin1String(kThesaurusColumn) ? card.thesaurus : card.descriptors);
            continue;
        }
        if (g.repeat != MarcRepeat::First) {
            const QString value = card.fields.value(column);
            if (!value.isEmpty())
                writeRepeated(w, g, oldFields, value);
            continue;
        }
        const MarcField *old = oldFields.isEmpty() ? nullptr : &before.fields.at(oldFields.first());
        // Pointed to, not copied: the groups are shared by every thread that maps.
        const FieldPattern *pattern = &g.primary;
        if (old && g.alternative && old->tag == g.alternative->tag)
            pattern = &*g.alternative;
        if (first.rule == MarcRule::UniformTitle && g.alternative)
            pattern = hasMainEntry ? &g.primary : &*g.alternative;
        if (first.rule == MarcRule::CorporateAuthor && g.alternative)
            pattern = personalMain ? &*g.alternative : &g.primary;
        writeOne(w, g, old, *pattern, card.fields);
    }
    if (format == MarcFormat::Marc21)
        setTitleAddedEntry(record);
}

unsigned kindBit(int kind)
{
    return 1u << (qBound(1, kind, 4) - 1);
}

unsigned partBit(int hostKind)
{
    return hostKind == 2 ? KArticle : KChapter;
}

void setControlNumber(MarcRecord &record, const QString &controlNumber)
{
    if (controlNumber.isEmpty())
        return;
    record.removeFields(QStringLiteral("001"));
    record.addControlField(QStringLiteral("001"), controlNumber);
}

// The readers' list of the card's chapters or articles in the host record.
void writeContentsNote(MarcFormat format, const CardData &card, MarcRecord &record)
{
    QStringList entries;
    for (const SubRecordData &sub : card.subRecords) {
        QString entry = sub.fields.value(QStringLiteral("Intestazione"));
        if (entry.isEmpty())
            entry = sub.fields.value(card.kind == 2 ? QStringLiteral("Titolo") : QStringLiteral("TitoloParallelo"));
        if (!entry.isEmpty())
            entries << entry;
    }
    if (entries.isEmpty())
        return;
    if (format == MarcFormat::Marc21) {
        record.removeFields(QStringLiteral("505"));
        record.addField(QStringLiteral("505"), QLatin1Char('0'))
            .subfields.append({QLatin1Char('a'), entries.join(QStringLiteral(" -- "))});
    } else {
        record.removeFields(QStringLiteral("327"));
        MarcField &f = record.addField(QStringLiteral("327"), QLatin1Char('1'));
        for (const QString &e : entries)
            f.subfields.append({QLatin1Char('a'), e});
    }
}

}  // namespace

int CardKindOfRecord(MarcFormat format, const MarcRecord &record)
{
    return KindFromFixedFields(format, record);
}

CardData CardFromRecord(MarcFormat format, const MarcRecord &record)
{
    CardData card;
    card.kind = CardKindOfRecord(format, record);
    const Extracted e = readGroups(format, record, kindBit(card.kind));
    card.fields = e.fields;
    card.descriptors = e.descriptors;
    card.thesaurus = e.thesaurus;
    FillTypeFromFixedFields(format, record, card);
    return card;
}

MarcRecord RecordFromCard(MarcFormat format, const CardData &card, const QString &controlNumber, const MarcRecord *base)
{
    MarcRecord record = base ? *base : MarcRecord{};
    const Extracted e{card.fields, card.descriptors, card.thesaurus};
    writeGroups(format, kindBit(card.kind), e, record);
    setControlNumber(record, controlNumber);
    WriteFixedFields(format, card, record);
    writeContentsNote(format, card, record);
    return record;
}

MarcRecord RecordFromSubRecord(MarcFormat format, int hostKind, const SubRecordData &sub, const QString &controlNumber,
                               const QString &hostControlNumber)
{
    MarcRecord record;
    record.leader = ComponentLeader(format, hostKind);
    const Extracted e{sub.fields, sub.minorDescriptors, {}};
    writeGroups(format, partBit(hostKind), e, record);
    setControlNumber(record, controlNumber);
    if (!hostControlNumber.isEmpty()) {
        if (format == MarcFormat::Marc21) {
            record.addField(QStringLiteral("773"), QLatin1Char('0'))
                .subfields.append({QLatin1Char('w'), hostControlNumber});
        } else {
            // The host as a whole: the book holding a chapter is the piece
            // (463), the journal holding an article the set (461).
            const QString tag = hostKind == 2 ? QStringLiteral("461") : QStringLiteral("463");
            record.addField(tag, QLatin1Char(' '), QLatin1Char('1'))
                .subfields.append({QLatin1Char('1'), QStringLiteral("001") + hostControlNumber});
        }
    }
    return record;
}

SubRecordData SubRecordFromRecord(MarcFormat format, int hostKind, const MarcRecord &record)
{
    const Extracted e = readGroups(format, record, partBit(hostKind));
    SubRecordData sub;
    sub.fields = e.fields;
    sub.minorDescriptors = e.descriptors;
    return sub;
}

QString HostControlNumber(MarcFormat format, const MarcRecord &record)
{
    if (format == MarcFormat::Marc21) {
        const MarcField *f = record.firstField(QStringLiteral("773"));
        return f ? f->subfield(QLatin1Char('w')).trimmed() : QString();
    }
    for (const QString &tag : {QStringLiteral("463"), QStringLiteral("461")}) {
        const MarcField *f = record.firstField(tag);
        if (!f)
            continue;
        for (const QString &embedded : f->subfieldsWithCode(QLatin1Char('1')))
            if (embedded.startsWith(QLatin1String("001")))
                return embedded.mid(3).trimmed();
        const QString id = f->subfield(QLatin1Char('0')).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return {};
}

MarcFormat GuessFormat(const MarcRecord &record)
{
    const bool marc21Title = record.firstField(QStringLiteral("245"));
    const bool unimarcTitle = record.firstField(QStringLiteral("200"));
    if (marc21Title != unimarcTitle)
        return marc21Title ? MarcFormat::Marc21 : MarcFormat::Unimarc;
    // UNIMARC's leader ends "450 " (no implementation-defined length), MARC 21's "4500".
    return record.leader.mid(20, 4) == QLatin1String("450 ") ? MarcFormat::Unimarc : MarcFormat::Marc21;
}

QString SourceFormatName(MarcFormat format)
{
    return format == MarcFormat::Unimarc ? QStringLiteral("UNIMARC") : QStringLiteral("MARC21");
}

std::optional<MarcFormat> SourceFormatFromName(const QString &name)
{
    for (MarcFormat format : {MarcFormat::Marc21, MarcFormat::Unimarc})
        if (name.compare(SourceFormatName(format), Qt::CaseInsensitive) == 0)
            return format;
    return std::nullopt;
}
