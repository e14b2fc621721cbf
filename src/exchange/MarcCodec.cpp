#include "exchange/MarcCodec.h"

#include "exchange/MarcXmlRecord.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// ISO 2709 separators (the record terminator ends every record).
constexpr char kRecordTerminator = '\x1D';
// An ISO 2709 record states its length in five digits.
constexpr qsizetype kIso2709MaxLength = 99999;

struct MarcHandleDeleter {
    void operator()(yaz_marc_t mt) const { yaz_marc_destroy(mt); }
};
using MarcHandle = std::unique_ptr<std::remove_pointer_t<yaz_marc_t>, MarcHandleDeleter>;

struct WrbufDeleter {
    void operator()(WRBUF w) const { wrbuf_destroy(w); }
};
using Wrbuf = std::unique_ptr<std::remove_pointer_t<WRBUF>, WrbufDeleter>;

struct IconvDeleter {
    void operator()(yaz_iconv_t cd) const { yaz_iconv_close(cd); }
};
using Iconv = std::unique_ptr<std::remove_pointer_t<yaz_iconv_t>, IconvDeleter>;

QByteArray Bytes(WRBUF w)
{
    return QByteArray(wrbuf_buf(w), static_cast<qsizetype>(wrbuf_len(w)));
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts lazily: the text must be taken for the check to happen.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool HasNonAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// YAZ reads a damaged record as far as it can and notes each fault as a
// comment in the record; the program refuses such a record rather than import
// a field cut at the wrong place. The Italian reason names the fault.
QString ReasonForYazNote(const QString &note)
{
    if (note.startsWith(QLatin1String("Base address at offset")))
        return QStringLiteral("guida del record non valida: l'indirizzo dei dati (posizioni 12-16) non è un numero");
    if (note.contains(QLatin1String("at offset 2")))
        return QStringLiteral(
            "guida del record non valida: la mappa delle voci della directory (posizioni 20-22) non è "
            "numerica");
    if (note.startsWith(QLatin1String("Base address not at end of directory")))
        return QStringLiteral(
            "lunghezza della directory errata: la directory non finisce dove la guida fa iniziare i "
            "dati");
    if (note.contains(QLatin1String("Missing FS char")))
        return QStringLiteral("directory non terminata: manca il separatore alla fine della directory");
    if (note.contains(QLatin1String("Bad value for data length")))
        return QStringLiteral("directory danneggiata: la lunghezza o la posizione di un campo non è numerica");
    if (note.contains(QLatin1String("Data out of bounds")))
        return QStringLiteral("directory danneggiata: un campo va oltre la fine del record");
    if (note.contains(QLatin1String("separator")) || note.contains(QLatin1String("Separator")))
        return QStringLiteral(
            "lunghezza di un campo errata nella directory: il separatore di campo non è dove la "
            "directory lo indica");
    if (note.startsWith(QLatin1String("Bad indicator")))
        return QStringLiteral("indicatori di un campo non validi");
    return QStringLiteral("record danneggiato");
}

struct XmlNodeDeleter {
    void operator()(xmlNode *node) const { xmlFreeNode(node); }
};
using XmlTree = std::unique_ptr<xmlNode, XmlNodeDeleter>;

QString Utf8(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

QString Text(const xmlNode *element)
{
    QString text;
    for (const xmlNode *n = element->children; n; n = n->next)
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
            text += Utf8(n->content);
    return text;
}

QString Attribute(const xmlNode *element, const char *name)
{
    for (const xmlAttr *a = element->properties; a; a = a->next)
        if (!std::strcmp(reinterpret_cast<const char *>(a->name), name))
            return a->children ? Utf8(a->children->content) : QString();
    return {};
}

QChar OneChar(const QString &text)
{
    return text.isEmpty() ? QLatin1Char(' ') : text.at(0);
}

bool Named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && !std::strcmp(reinterpret_cast<const char *>(node->name), name);
}

// What reading a record needs, kept for the next record of the same thread:
// making YAZ's record handle and MARC-8 decoder anew costs more than reading
// a record.
struct ReadState {
    MarcHandle mt{yaz_marc_create()};
    Iconv marc8{yaz_iconv_open("utf-8", "marc8")};
    QByteArray padded;
    Wrbuf lines{wrbuf_alloc()};
    ReadState()
    {
        // YAZ's line format separates subfields and ends fields with ISO
        // 2709's own separators, which no text of a field can hold.
        yaz_marc_subfield_str(mt.get(), "\x1F");
        yaz_marc_endline_str(mt.get(), "\x1E");
    }
};

ReadState &ThreadReadState()
{
    thread_local ReadState state;
    return state;
}

// The record YAZ has read, as the MARCXML tree YAZ makes of it (no text to
// parse in between), into a MarcRecord. A note YAZ left refuses the record.
MarcRecord RecordFromYazTree(const xmlNode *root)
{
    MarcRecord record;
    for (const xmlNode *n = root->children; n; n = n->next) {
        if (n->type == XML_COMMENT_NODE)
            throw MarcError(ReasonForYazNote(Utf8(n->content).trimmed()));
        MarcField field;
        if (Named(n, "leader")) {
            record.leader = Text(n);
            continue;
        } else if (Named(n, "controlfield")) {
            field.tag = Attribute(n, "tag");
            field.value = MarcNfc(Text(n));
        } else if (Named(n, "datafield")) {
            field.tag = Attribute(n, "tag");
            field.ind1 = OneChar(Attribute(n, "ind1"));
            field.ind2 = OneChar(Attribute(n, "ind2"));
            for (const xmlNode *sub = n->children; sub; sub = sub->next)
                if (Named(sub, "subfield"))
                    field.subfields.append({OneChar(Attribute(sub, "code")), MarcNfc(Text(sub))});
        } else {
            continue;
        }
        const QString fault = MarcFieldFault(field);
        if (!fault.isEmpty())
            throw MarcError(fault);
        record.fields.append(std::move(field));
    }
    return record;
}

bool AsciiTag(const char *p)
{
    for (int i = 0; i < 3; ++i) {
        const char c = p[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

bool PrintableAscii(const char *from, const char *to)
{
    for (const char *p = from; p < to; ++p)
        if (*p < 0x20 || *p > 0x7E)
            return false;
    return true;
}

// UTF-8 text holding no control character: what the MARCXML tree would carry
// unchanged.
std::optional<QString> PlainUtf8(const char *from, const char *to)
{
    for (const char *p = from; p < to; ++p)
        if (static_cast<unsigned char>(*p) < 0x20)
            return std::nullopt;
    return QString::fromUtf8(from, to - from);
}

// The record YAZ has read, walked in YAZ's line format (leader, then each
// field ended by 0x1E, its subfields led by 0x1F): the same record as the
// MARCXML tree of RecordFromYazTree gives, without making and freeing a tree
// of a few hundred nodes per record. A record YAZ left a note on, or holding
// anything the line format could leave unclear (a tag that is not three
// letters or digits, indicators that are not two printable characters, a
// control character in a text, a control field of two characters or fewer,
// which a data field without subfields would look like), is not walked:
// std::nullopt, and the tree reads it.
std::optional<MarcRecord> RecordFromYazLines(yaz_marc_t mt, WRBUF w)
{
    wrbuf_rewind(w);
    if (yaz_marc_write_line(mt, w) != 0)
        return std::nullopt;
    const char *p = wrbuf_buf(w);
    const char *const end = p + wrbuf_len(w);
    const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    // A note YAZ left is a line of its own in parentheses, wherever it falls:
    // neither a leader (its length first) nor a field (its tag first).
    if (!eol || eol - p != 24 || !PrintableAscii(p, eol)
        || !std::all_of(p, p + 5, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    MarcRecord record;
    record.leader = QString::fromLatin1(p, 24);
    p = eol + 1;
    while (p < end && *p != '\n') {
        const char *e = static_cast<const char *>(std::memchr(p, '\x1E', size_t(end - p)));
        if (!e || e - p < 4 || !AsciiTag(p) || p[3] != ' ')
            return std::nullopt;
        MarcField field;
        field.tag = QString::fromLatin1(p, 3);
        const char *body = p + 4;
        const char *sub = static_cast<const char *>(std::memchr(body, '\x1F', size_t(e - body)));
        if (!sub && p[0] == '0' && p[1] == '0') {
            if (e - body <= 2)
                return std::nullopt;
            const std::optional<QString> value = PlainUtf8(body, e);
            if (!value)
                return std::nullopt;
            field.value = MarcNfc(*value);
        } else {
            const char *indicatorsEnd = sub ? sub : e;
            if (indicatorsEnd - body != 2 || !PrintableAscii(body, indicatorsEnd))
                return std::nullopt;
            field.ind1 = QLatin1Char(body[0]);
            field.ind2 = QLatin1Char(body[1]);
            while (sub) {
                const char *from = sub + 1;
                const char *next = static_cast<const char *>(std::memchr(from, '\x1F', size_t(e - from)));
                const char *to = next ? next : e;
                if (to - from < 2 || from[1] != ' ' || !PrintableAscii(from, from + 1))
                    return std::nullopt;
                const std::optional<QString> value = PlainUtf8(from + 2, to);
                if (!value)
                    return std::nullopt;
                field.subfields.append({QLatin1Char(from[0]), MarcNfc(*value)});
                sub = next;
            }
        }
        const QString fault = MarcFieldFault(field);
        if (!fault.isEmpty())
            throw MarcError(fault);
        record.fields.append(std::move(field));
        p = e + 1;
    }
    if (end - p != 1 || *p != '\n')
        return std::nullopt;
    return record;
}

}  // namespace

MarcRecord ReadIso2709(const QByteArray &bytes)
{
    if (bytes.size() < 24)
        throw MarcError(QStringLiteral("record troncato: %1 byte, meno dei 24 della guida").arg(bytes.size()));
    ReadState &state = ThreadReadState();
    // YAZ may look a few bytes past a field whose directory entry is wrong;
    // a padded copy keeps those reads inside the buffer.
    state.padded.resize(bytes.size() + 8);
    std::memcpy(state.padded.data(), bytes.constData(), bytes.size());
    std::memset(state.padded.data() + bytes.size(), kRecordTerminator, 8);

    yaz_marc_t mt = state.mt.get();
    yaz_marc_iconv(mt, nullptr);
    const int length = yaz_marc_read_iso2709(mt, state.padded.constData(), static_cast<int>(bytes.size()));
    if (length <= 0) {
        // YAZ gives up on a record only for its length prefix (it keeps no
        // note then): not five digits, shorter than a leader, or longer than
        // the bytes there are.
        bool digits = false;
        const int stated = bytes.left(5).toInt(&digits);
        if (!digits || bytes.left(5).contains(' ') || bytes.left(5).contains('+') || bytes.left(5).contains('-'))
            throw MarcError(
                QStringLiteral("guida del record non valida: la lunghezza del record (posizioni 0-4) non è un "
                               "numero di cinque cifre"));
        if (stated < 25)
            throw MarcError(QStringLiteral("lunghezza del record errata: %1 byte, meno del minimo di 25").arg(stated));
        throw MarcError(
            QStringLiteral("record troncato: la guida dichiara %1 byte, ne restano %2").arg(stated).arg(bytes.size()));
    }
    if (length != bytes.size() || bytes.at(length - 1) != kRecordTerminator)
        throw MarcError(QStringLiteral("lunghezza del record errata: la guida dichiara %1 byte, il record ne ha %2")
                            .arg(length)
                            .arg(bytes.size()));

    // MARC 21 and UNIMARC both have two indicators and one-character
    // subfield codes (leader/10 and /11 '2'); YAZ would take other counts at
    // their word and read past a short field.
    if (bytes.at(10) != '2' || bytes.at(11) != '2')
        throw MarcError(
            QStringLiteral("guida del record non valida: il numero di indicatori (posizione 10) e la "
                           "lunghezza dei codici di sottocampo (posizione 11) devono essere 2"));
    // A subfield code is one printable ASCII character after its delimiter;
    // YAZ's MARC-8 decoder would take a byte above it for the start of a
    // longer character and read past the end of the field.
    for (qsizetype at = bytes.indexOf('\x1F'); at >= 0; at = bytes.indexOf('\x1F', at + 1)) {
        const char code = at + 1 < bytes.size() ? bytes.at(at + 1) : '\0';
        if (code <= 0x20 || code > 0x7E)
            throw MarcError(QStringLiteral("codice di sottocampo non valido al byte %1").arg(at + 1));
    }

    // Leader/09: 'a' is UTF-8, blank is MARC-8. A record left blank whose bytes
    // are all valid UTF-8 and carry no MARC-8 escape is UTF-8 mislabelled (as
    // many servers and UNIMARC files send it): decoding it as MARC-8 would
    // garble every accented letter.
    const char coding = bytes.at(9);
    const bool utf8Stated = coding == 'a';
    if (!utf8Stated && coding != ' ')
        throw MarcError(QStringLiteral("guida del record non valida: codifica dei caratteri '%1' (posizione 09) "
                                       "sconosciuta")
                            .arg(QLatin1Char(coding)));
    const bool validUtf8 = IsValidUtf8(bytes);
    if (utf8Stated && !validUtf8)
        throw MarcError(
            QStringLiteral("il record dichiara UTF-8 (posizione 09 della guida) ma contiene byte non validi"));
    const bool marc8 = !utf8Stated && (bytes.contains('\x1B') || (HasNonAscii(bytes) && !validUtf8));

    if (marc8) {
        yaz_iconv(state.marc8.get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial character sets
        yaz_marc_iconv(mt, state.marc8.get());
    }
    std::optional<MarcRecord> walked = RecordFromYazLines(mt, state.lines.get());
    if (!walked) {
        if (marc8)
            yaz_iconv(state.marc8.get(), nullptr, nullptr, nullptr, nullptr);
        xmlNode *root = nullptr;
        if (yaz_marc_write_xml(mt, &root, kMarcXmlNamespace, nullptr, nullptr) != 0 || !root)
            throw MarcError(QStringLiteral("record danneggiato"));
        const XmlTree tree(root);
        walked = RecordFromYazTree(root);
    }
    MarcRecord record = std::move(*walked);
    // The texts are Unicode now, whatever the record came in.
    if (record.leader.size() == 24)
        record.leader[9] = QLatin1Char('a');
    return record;
}

namespace {

void CheckField(const MarcField &field)
{
    const QString fault = MarcFieldFault(field);
    if (!fault.isEmpty())
        throw MarcError(fault);
}

QString Leader(const MarcRecord &record)
{
    // Lengths and addresses are computed by whoever writes the syntax; a
    // missing or short leader gets the positions of a plain record.
    QString leader = QStringLiteral("00000nam a2200000 i 4500");
    for (int i = 5; i < 24 && i < record.leader.size(); ++i)
        if (i != 9 && (i < 10 || i > 16) && i < 20)
            leader[i] = record.leader.at(i);
    for (QChar c : leader)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            throw MarcError(QStringLiteral("guida del record non valida: contiene caratteri diversi da ASCII"));
    return leader;
}

// Text in NFC. A carriage return goes out as a character reference: as a
// plain byte the XML parser on the other side would fold CR LF into LF, and
// card texts break their lines with CR LF.
void WriteText(QXmlStreamWriter &xml, const QString &text)
{
    const QString nfc = MarcNfc(text);
    qsizetype from = 0;
    for (qsizetype cr = nfc.indexOf(QLatin1Char('\r')); cr >= 0; cr = nfc.indexOf(QLatin1Char('\r'), from)) {
        xml.writeCharacters(nfc.mid(from, cr - from));
        xml.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    xml.writeCharacters(nfc.mid(from));
}

void WriteRecordElement(QXmlStreamWriter &xml, const MarcRecord &record)
{
    xml.writeStartElement(QStringLiteral("record"));
    xml.writeDefaultNamespace(QLatin1String(kMarcXmlNamespace));
    xml.writeTextElement(QStringLiteral("leader"), Leader(record));
    for (const MarcField &field : record.fields) {
        CheckField(field);
        if (field.isControl()) {
            xml.writeStartElement(QStringLiteral("controlfield"));
            xml.writeAttribute(QStringLiteral("tag"), field.tag);
            WriteText(xml, field.value);
            xml.writeEndElement();
            continue;
        }
        xml.writeStartElement(QStringLiteral("datafield"));
        xml.writeAttribute(QStringLiteral("tag"), field.tag);
        xml.writeAttribute(QStringLiteral("ind1"), QString(field.ind1));
        xml.writeAttribute(QStringLiteral("ind2"), QString(field.ind2));
        for (const MarcSubfield &s : field.subfields) {
            xml.writeStartElement(QStringLiteral("subfield"));
            xml.writeAttribute(QStringLiteral("code"), QString(s.code));
            WriteText(xml, s.value);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Whether QXmlStreamWriter would write the text as it stands, escapes aside:
// no character it refuses (U+FFFE, U+FFFF) and no surrogate out of its pair.
bool PlainText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0xD800)
            continue;
        if (c >= 0xFFFE)
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return false;
    }
    return true;
}

// The bytes QXmlStreamWriter gives a text or an attribute value (the
// attribute's blanks as character references), straight into out.
void AppendEscaped(QByteArray &out, QStringView text, bool attribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'<':
            out += "&lt;";
            continue;
        case u'>':
            out += "&gt;";
            continue;
        case u'&':
            out += "&amp;";
            continue;
        case u'"':
            out += "&quot;";
            continue;
        case u'\t':
            out += attribute ? "&#9;" : "\t";
            continue;
        case u'\n':
            out += attribute ? "&#10;" : "\n";
            continue;
        case u'\r':
            out += attribute ? "&#13;" : "\r";
            continue;
        default:
            break;
        }
        // UTF-8 by hand: PlainRecord let through no surrogate out of its pair.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c)) {
            const char32_t u = QChar::surrogateToUcs4(c, text[++i].unicode());
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

void AppendAttribute(QByteArray &out, const char *name, QStringView value)
{
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value, true);
    out += '"';
}

// A text of a field as WriteText has QXmlStreamWriter write it.
void AppendText(QByteArray &out, const QString &nfc)
{
    qsizetype from = 0;
    for (qsizetype cr = nfc.indexOf(QLatin1Char('\r')); cr >= 0; cr = nfc.indexOf(QLatin1Char('\r'), from)) {
        AppendEscaped(out, QStringView(nfc).sliced(from, cr - from), false);
        out += "&#13;";
        from = cr + 1;
    }
    AppendEscaped(out, QStringView(nfc).sliced(from), false);
}

bool PlainRecord(const MarcRecord &record)
{
    for (const MarcField &field : record.fields) {
        if (!PlainText(field.tag) || !PlainText(field.value))
            return false;
        for (const MarcSubfield &s : field.subfields)
            if (!PlainText(s.value))
                return false;
    }
    return true;
}

}  // namespace

QByteArray WriteMarcXml(const MarcRecord &record)
{
    if (!PlainRecord(record)) {
        // What the writer would leave out or garble is left to the writer.
        QByteArray out;
        QXmlStreamWriter xml(&out);
        WriteRecordElement(xml, record);
        return out;
    }
    // The same bytes as QXmlStreamWriter's, a record a few microseconds
    // rather than tens: the import keeps one per card. They are put together
    // in the thread's own buffer, which keeps its room from one record to the
    // next, and handed back in bytes of their exact size.
    thread_local QByteArray buffer;
    QByteArray &out = buffer;
    out.truncate(0);
    out += "<record xmlns=\"";
    out += kMarcXmlNamespace;
    out += "\"><leader>";
    AppendEscaped(out, Leader(record), false);
    out += "</leader>";
    for (const MarcField &field : record.fields) {
        CheckField(field);
        if (field.isControl()) {
            out += "<controlfield";
            AppendAttribute(out, "tag", field.tag);
            out += '>';
            AppendText(out, MarcNfc(field.value));
            out += "</controlfield>";
            continue;
        }
        out += "<datafield";
        AppendAttribute(out, "tag", field.tag);
        AppendAttribute(out, "ind1", QStringView(&field.ind1, 1));
        AppendAttribute(out, "ind2", QStringView(&field.ind2, 1));
        if (field.subfields.isEmpty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const MarcSubfield &s : field.subfields) {
            out += "<subfield";
            AppendAttribute(out, "code", QStringView(&s.code, 1));
            out += '>';
            AppendText(out, MarcNfc(s.value));
            out += "</subfield>";
        }
        out += "</datafield>";
    }
    out += "</record>";
    return QByteArray(out.constData(), out.size());
}

QByteArray WriteIso2709(const MarcRecord &record)
{
    MarcHandle mt(yaz_marc_create());
    {
        // YAZ takes a leader only from a record it reads: it reads one made of
        // the leader alone, then the fields are added one by one.
        const XmlTree root(xmlNewNode(nullptr, BAD_CAST "record"));
        xmlNs *ns = xmlNewNs(root.get(), BAD_CAST kMarcXmlNamespace, nullptr);
        xmlSetNs(root.get(), ns);
        xmlNewTextChild(root.get(), ns, BAD_CAST "leader", BAD_CAST Leader(record).toLatin1().constData());
        if (yaz_marc_read_xml(mt.get(), root.get()) != 0)
            throw MarcError(QStringLiteral("il record non si può scrivere in ISO 2709"));
    }
    for (const MarcField &field : record.fields) {
        CheckField(field);
        const QByteArray tag = field.tag.toLatin1();
        if (field.isControl()) {
            const QByteArray value = MarcNfc(field.value).toUtf8();
            yaz_marc_add_controlfield(mt.get(), tag.constData(), value.constData(), size_t(value.size()));
            continue;
        }
        const char indicators[2] = {char(field.ind1.unicode()), char(field.ind2.unicode())};
        yaz_marc_add_datafield(mt.get(), tag.constData(), indicators, 2);
        for (const MarcSubfield &s : field.subfields) {
            // A subfield is handed over as its code followed by its text.
            const QByteArray data = char(s.code.unicode()) + MarcNfc(s.value).toUtf8();
            yaz_marc_add_subfield(mt.get(), data.constData(), size_t(data.size()));
        }
    }
    yaz_marc_modify_leader(mt.get(), 9, "a");
    Wrbuf w(wrbuf_alloc());
    if (yaz_marc_write_iso2709(mt.get(), w.get()) != 0)
        throw MarcError(QStringLiteral("il record non si può scrivere in ISO 2709"));
    // Past the five digits of the length YAZ leaves fields out rather than
    // fail: count the directory's entries (12 bytes each) against the fields.
    const QByteArray bytes = Bytes(w.get());
    const qsizetype entries = (bytes.mid(12, 5).toInt() - 25) / 12;
    if (bytes.size() > kIso2709MaxLength || entries != record.fields.size())
        throw MarcError(QStringLiteral("record troppo lungo per ISO 2709: %1 byte, al massimo %2")
                            .arg(bytes.size() > kIso2709MaxLength ? bytes.size() : kIso2709MaxLength + 1)
                            .arg(kIso2709MaxLength));
    return bytes;
}

namespace {

// Reads back the MARCXML WriteMarcXml writes (a kept record) without an XML
// parser: exactly that shape, no blanks between elements, only the escapes
// and character references it writes, UTF-8 holding only characters XML
// allows. Anything else, and any record the XML reader would refuse with a
// place in the file (a leader not of 24 characters, a tag not of three, a
// code not of one), is std::nullopt: the XML reader reads it.
class OwnMarcXml {
public:
    explicit OwnMarcXml(QByteArrayView xml) : m_p(xml.data()), m_end(xml.data() + xml.size()) {}

    std::optional<MarcRecord> read()
    {
        MarcRecord record;
        QString reason;
        if (!take("<record xmlns=\"") || !take(kMarcXmlNamespace) || !take("\"><leader>") || !text('<', record.leader)
            || record.leader.size() != 24 || !take("</leader>"))
            return std::nullopt;
        while (!take("</record>")) {
            MarcField field;
            if (take("<controlfield tag=\"")) {
                if (!text('"', field.tag) || field.tag.size() != 3 || !take("\">") || !text('<', field.value)
                    || !take("</controlfield>"))
                    return std::nullopt;
                field.value = MarcNfc(field.value);
            } else if (take("<datafield tag=\"")) {
                QString ind1;
                QString ind2;
                if (!text('"', field.tag) || field.tag.size() != 3 || !take("\" ind1=\"") || !text('"', ind1)
                    || !take("\" ind2=\"") || !text('"', ind2) || !take("\""))
                    return std::nullopt;
                field.ind1 = ind1.isEmpty() ? QLatin1Char(' ') : ind1.at(0);
                field.ind2 = ind2.isEmpty() ? QLatin1Char(' ') : ind2.at(0);
                if (!take("/>")) {
                    if (!take(">"))
                        return std::nullopt;
                    while (!take("</datafield>")) {
                        QString code;
                        QString value;
                        if (!take("<subfield code=\"") || !text('"', code) || code.size() != 1 || !take("\">")
                            || !text('<', value) || !take("</subfield>"))
                            return std::nullopt;
                        field.subfields.append({code.at(0), MarcNfc(value)});
                    }
                }
            } else {
                return std::nullopt;
            }
            if (reason.isEmpty())
                reason = MarcFieldFault(field);
            record.fields.append(std::move(field));
        }
        if (m_p != m_end)
            return std::nullopt;
        if (!reason.isEmpty())
            throw MarcError(reason);
        return record;
    }

private:
    bool take(const char *literal)
    {
        const size_t n = std::strlen(literal);
        if (size_t(m_end - m_p) < n || std::memcmp(m_p, literal, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    // The text up to stop ('<' ends a text, '"' an attribute value).
    bool text(char stop, QString &out)
    {
        m_bytes.clear();
        while (m_p < m_end && *m_p != stop) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '&') {
                static constexpr std::pair<const char *, char> escapes[] = {
                    {"&lt;", '<'},   {"&gt;", '>'},  {"&amp;", '&'},  {"&quot;", '"'},
                    {"&#13;", '\r'}, {"&#9;", '\t'}, {"&#10;", '\n'},
                };
                bool known = false;
                for (const auto &[entity, character] : escapes) {
                    if (take(entity)) {
                        m_bytes += character;
                        known = true;
                        break;
                    }
                }
                if (!known)
                    return false;
                continue;
            }
            // Blanks other than spaces are normalised in attribute values,
            // a carriage return everywhere: left to the XML reader.
            if (c == '<' || c == '>' || c == '\r' || (c < 0x20 && (stop == '"' || (c != '\t' && c != '\n'))))
                return false;
            m_bytes += char(c);
            ++m_p;
        }
        if (m_p == m_end || !ValidXmlUtf8(m_bytes))
            return false;
        out = QString::fromUtf8(m_bytes);
        return true;
    }

    // UTF-8 of characters XML allows: no overlong form, surrogate, U+FFFE or U+FFFF.
    static bool ValidXmlUtf8(const QByteArray &bytes)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *end = p + bytes.size();
        while (p < end) {
            const unsigned char c = *p;
            if (c < 0x80) {
                ++p;
                continue;
            }
            const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            if (length == 0 || c > 0xF4 || end - p < length)
                return false;
            char32_t code = c & (0x7F >> length);
            for (int i = 1; i < length; ++i) {
                if ((p[i] & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (p[i] & 0x3F);
            }
            static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE
                || code == 0xFFFF)
                return false;
            p += length;
        }
        return true;
    }

    const char *m_p;
    const char *m_end;
    QByteArray m_bytes;
};

}  // namespace

MarcRecord ReadMarcXml(const QByteArray &xmlBytes)
{
    if (std::optional<MarcRecord> own = OwnMarcXml(xmlBytes).read())
        return std::move(*own);
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd() && !AtMarcRecordStart(xml))
        xml.readNext();
    if (xml.hasError())
        throw MarcError(MarcXmlErrorReason(xml));
    if (!AtMarcRecordStart(xml))
        throw MarcError(QStringLiteral("nessun elemento <record> nel MARCXML"));
    QString reason;
    MarcRecord record = ReadMarcXmlElement(xml, &reason);
    if (xml.hasError())
        throw MarcError(MarcXmlErrorReason(xml));
    if (!reason.isEmpty())
        throw MarcError(reason);
    // Whatever follows must still be well formed and hold no second record.
    while (!xml.atEnd()) {
        xml.readNext();
        if (AtMarcRecordStart(xml))
            throw MarcError(QStringLiteral("il MARCXML contiene più di un record"));
    }
    if (xml.hasError())
        throw MarcError(MarcXmlErrorReason(xml));
    return record;
}
