#include "exchange/MarcFixedFields.h"

#include "catalogue/CardKind.h"

#include <QRegularExpression>

namespace {

// Leaders of new records: UTF-8, and (MARC 21 leader/18 'c') ISBD
// punctuation left out of the subfields, so that a reader does not strip
// what is the card's own text.
const QString kMarc21Leader = QStringLiteral("00000nam a2200000 c 4500");
const QString kUnimarcLeader = QStringLiteral("00000nam  2200000   450 ");

enum class Material { Audio, Video, Multimedia };

QString materialName(Material m)
{
    switch (m) {
    case Material::Audio:
        return QStringLiteral("Audioregistrazione");
    case Material::Video:
        return QStringLiteral("Videoregistrazione");
    case Material::Multimedia:
        break;
    }
    return QStringLiteral("Multimediale");
}

Material materialOfText(const QString &type)
{
    if (type.startsWith(QLatin1String("audio"), Qt::CaseInsensitive))
        return Material::Audio;
    if (type.startsWith(QLatin1String("video"), Qt::CaseInsensitive))
        return Material::Video;
    return Material::Multimedia;
}

// Leader/06 of non-book material: sound recordings (i nonmusical, j musical),
// projected and video material (g), and the rest (two- and three-dimensional
// objects, computer files, kits and multimedia) together.
Material materialOfLeader(QChar type)
{
    if (type == QLatin1Char('i') || type == QLatin1Char('j'))
        return Material::Audio;
    if (type == QLatin1Char('g'))
        return Material::Video;
    return Material::Multimedia;
}

QChar leaderCodeOf(MarcFormat format, Material m)
{
    switch (m) {
    case Material::Audio:
        return QLatin1Char('i');
    case Material::Video:
        return QLatin1Char('g');
    case Material::Multimedia:
        break;
    }
    // MARC 21 "kit", UNIMARC "multimedia".
    return format == MarcFormat::Marc21 ? QLatin1Char('o') : QLatin1Char('m');
}

QString leaderOf(MarcFormat format)
{
    return format == MarcFormat::Marc21 ? kMarc21Leader : kUnimarcLeader;
}

QChar at(const QString &text, int position)
{
    return position < text.size() ? text.at(position) : QLatin1Char(' ');
}

// The coded contents of a book: MARC 21 008/24-27 and 008/29, UNIMARC
// 105 $a/4-7 and $a/8.
struct Contents {
    QString codes;
    bool conference = false;
    bool thesisNote = false;  // MARC 21 502, UNIMARC 328
};

Contents contentsOf(MarcFormat format, const MarcRecord &record)
{
    Contents c;
    if (format == MarcFormat::Marc21) {
        const QString fixed = record.controlValue(QStringLiteral("008"));
        c.codes = fixed.mid(24, 4);
        c.conference = at(fixed, 29) == QLatin1Char('1');
        c.thesisNote = record.firstField(QStringLiteral("502"));
    } else {
        const MarcField *f = record.firstField(QStringLiteral("105"));
        const QString coded = f ? f->subfield(QLatin1Char('a')) : QString();
        c.codes = coded.mid(4, 4);
        c.conference = at(coded, 8) == QLatin1Char('1');
        c.thesisNote = record.firstField(QStringLiteral("328"));
    }
    return c;
}

// Contents codes that make a record grey literature: theses and reports.
bool isGrey(MarcFormat format, const Contents &c)
{
    if (c.thesisNote)
        return true;
    const QString grey = format == MarcFormat::Marc21 ? QStringLiteral("mt") : QStringLiteral("mvp");
    for (QChar code : c.codes)
        if (grey.contains(code))
            return true;
    return false;
}

// Document type letter (the code that opens each entry of the card's list)
// and the contents codes that say it, per format; the first code of each is
// written. Theses are the format's thesis code, everything else a report.
struct DocumentCodes {
    QChar letter;
    const char *marc21;
    const char *unimarc;
};
const DocumentCodes kDocumentCodes[] = {
    {QLatin1Char('U'), "m", "mv"}, {QLatin1Char('Z'), "b", "a"}, {QLatin1Char('N'), "s", "io"},
    {QLatin1Char('W'), "u", "l"},  {QLatin1Char('Y'), "t", "p"},
};

QString documentTypeOf(QChar letter)
{
    for (const QString &type : GreyLiteratureDocumentTypes())
        if (type.startsWith(letter))
            return type;
    return {};
}

QString documentTypeFromContents(MarcFormat format, const Contents &c)
{
    if (c.thesisNote)
        return documentTypeOf(QLatin1Char('U'));
    auto has = [&](const DocumentCodes &d) {
        const QString codes = QString::fromLatin1(format == MarcFormat::Marc21 ? d.marc21 : d.unimarc);
        for (QChar code : c.codes)
            if (codes.contains(code))
                return true;
        return false;
    };
    if (has(kDocumentCodes[0]))
        return documentTypeOf(QLatin1Char('U'));
    if (c.conference)
        return documentTypeOf(QLatin1Char('K'));
    for (const DocumentCodes &d : kDocumentCodes)
        if (has(d))
            return documentTypeOf(d.letter);
    return {};
}

// The contents codes written for a grey literature card: the report code
// always (it makes the record grey literature), led by a closer one.
Contents contentsForDocumentType(MarcFormat format, const QString &type)
{
    const QChar letter = type.isEmpty() ? QChar() : type.at(0).toUpper();
    Contents c;
    c.conference = letter == QLatin1Char('K');
    for (const DocumentCodes &d : kDocumentCodes)
        if (d.letter == letter)
            c.codes = QChar::fromLatin1((format == MarcFormat::Marc21 ? d.marc21 : d.unimarc)[0]);
    const QChar report = format == MarcFormat::Marc21 ? QLatin1Char('t') : QLatin1Char('p');
    const QChar thesis = QLatin1Char('m');
    if (!c.codes.contains(thesis) && !c.codes.contains(report))
        c.codes += report;
    c.codes = c.codes.leftJustified(4, QLatin1Char(' '));
    return c;
}

QString yearOf(const CardData &card)
{
    // One per thread: an export makes records on two.
    thread_local const QRegularExpression year(QStringLiteral("\\d{4}"));
    return year.match(card.field(QStringLiteral("AnnoPub"))).captured(0);
}

QString marc21FixedData(const CardData &card, const Contents &c)
{
    const QString year = yearOf(card);
    const QString dates = year.isEmpty() ? QStringLiteral("nuuuu") : QStringLiteral("s") + year;
    return QStringLiteral("||||||") + dates + QStringLiteral("    xx       ") + c.codes + QLatin1Char(' ')
           + (c.conference ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("00 0 und d");
}

QString unimarcGeneralData(const CardData &card)
{
    const QString year = yearOf(card);
    const QString dates = year.isEmpty() ? QStringLiteral("u        ") : QStringLiteral("d") + year + "    ";
    return QStringLiteral("||||||||") + dates + QStringLiteral("|||y0itay50      ba");
}

QString unimarcCodedData(const Contents &c)
{
    return QStringLiteral("y   ") + c.codes + (c.conference ? QLatin1Char('1') : QLatin1Char('0'))
           + QStringLiteral("00y ");
}

void setLeaderCodes(QString &leader, QChar type, QChar level)
{
    leader[6] = type;
    leader[7] = level;
}

void writeContents(MarcFormat format, const CardData &card, MarcRecord &record)
{
    const Contents c = card.kind == 4 ? contentsForDocumentType(format, card.field(QStringLiteral("TipoDoc")))
                                      : Contents{QStringLiteral("    ")};
    if (format == MarcFormat::Marc21) {
        QString fixed = record.controlValue(QStringLiteral("008"));
        if (fixed.size() != 40) {
            fixed = marc21FixedData(card, c);
        } else if (card.kind == 4 && !isGrey(format, contentsOf(format, record))) {
            fixed.replace(24, 4, c.codes);
            fixed[29] = c.conference ? QLatin1Char('1') : QLatin1Char('0');
        }
        record.removeFields(QStringLiteral("008"));
        record.addControlField(QStringLiteral("008"), fixed);
        return;
    }
    if (!record.firstField(QStringLiteral("100")))
        record.addField(QStringLiteral("100")).subfields.append({QLatin1Char('a'), unimarcGeneralData(card)});
    if (card.kind == 4 && !isGrey(format, contentsOf(format, record))) {
        record.removeFields(QStringLiteral("105"));
        record.addField(QStringLiteral("105")).subfields.append({QLatin1Char('a'), unimarcCodedData(c)});
    }
}

}  // namespace

int KindFromFixedFields(MarcFormat format, const MarcRecord &record)
{
    const QChar type = record.typeOfRecord();
    const QChar level = record.bibliographicLevel();
    const QString nonBook = format == MarcFormat::Marc21 ? QStringLiteral("gijkmor") : QStringLiteral("gijklmr");
    if (nonBook.contains(type))
        return 3;
    if (format == MarcFormat::Marc21) {
        // Serials, integrating resources, and parts of a serial.
        if (QStringLiteral("sib").contains(level))
            return 2;
        if (level == QLatin1Char('a'))
            return 1;
    } else {
        if (level == QLatin1Char('s') || level == QLatin1Char('i'))
            return 2;
        if (level == QLatin1Char('a'))
            return record.firstField(QStringLiteral("461")) && !record.firstField(QStringLiteral("463")) ? 2 : 1;
    }
    return isGrey(format, contentsOf(format, record)) ? 4 : 1;
}

void FillTypeFromFixedFields(MarcFormat format, const MarcRecord &record, CardData &card)
{
    if (card.kind == 3 && card.field(QStringLiteral("TipoMateriale")).isEmpty())
        card.fields.insert(QStringLiteral("TipoMateriale"), materialName(materialOfLeader(record.typeOfRecord())));
    if (card.kind == 4 && card.field(QStringLiteral("TipoDoc")).isEmpty()) {
        const QString type = documentTypeFromContents(format, contentsOf(format, record));
        if (!type.isEmpty())
            card.fields.insert(QStringLiteral("TipoDoc"), type);
    }
}

void WriteFixedFields(MarcFormat format, const CardData &card, MarcRecord &record)
{
    QChar type = QLatin1Char('a');
    const QChar level = card.kind == 2 ? QLatin1Char('s') : QLatin1Char('m');
    const QString material = card.field(QStringLiteral("TipoMateriale"));
    if (card.kind == 3)
        type = leaderCodeOf(format, materialOfText(material));
    if (record.leader.size() != 24) {
        record.leader = leaderOf(format);
        setLeaderCodes(record.leader, type, level);
    } else {
        const int kindNow = KindFromFixedFields(format, record);
        const bool sameKind = kindNow == card.kind || (kindNow == 1 && card.kind == 4);
        const bool sameMaterial = card.kind != 3 || material.isEmpty()
                                  || materialOfLeader(record.typeOfRecord()) == materialOfText(material);
        if (!sameKind || !sameMaterial)
            setLeaderCodes(record.leader, type, level);
    }
    writeContents(format, card, record);
}

QString ComponentLeader(MarcFormat format, int hostKind)
{
    QString leader = leaderOf(format);
    // A component part: of a monograph ('a') or of a serial ('b'); UNIMARC
    // has one code for both (analytic).
    const QChar level = format == MarcFormat::Marc21 && hostKind == 2 ? QLatin1Char('b') : QLatin1Char('a');
    setLeaderCodes(leader, QLatin1Char('a'), level);
    return leader;
}
