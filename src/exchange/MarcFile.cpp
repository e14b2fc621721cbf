#include "exchange/MarcFile.h"

#include "exchange/MarcCodec.h"
#include "exchange/MarcXmlRecord.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <cstring>

namespace {

constexpr char kRecordTerminator = '\x1D';
constexpr qint64 kLeaderLength = 24;

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\0';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllDigits(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (!IsDigit(p[i]))
            return false;
    return true;
}

}  // namespace

struct MarcFileReader::Private {
    QString path;
    QFile file;
    QByteArray memory;  // the bytes of fromBytes(), or of a file that cannot be mapped
    const char *data = nullptr;
    qint64 size = 0;
    qint64 pos = 0;
    int ordinal = 0;
    bool finished = false;
    MarcSyntax syntax = MarcSyntax::Iso2709;
    QString error;
    QBuffer buffer;
    std::unique_ptr<QXmlStreamReader> xml;

    // The length of the record starting at `at` when its length prefix frames
    // it: five digits, at least a leader, inside the file and ending on the
    // record terminator. 0 otherwise.
    qint64 framedLength(qint64 at) const
    {
        if (size - at < 5 || !AllDigits(data + at, 5))
            return 0;
        const qint64 length = QByteArray::fromRawData(data + at, 5).toLongLong();
        if (length <= kLeaderLength || at + length > size || data[at + length - 1] != kRecordTerminator)
            return 0;
        return length;
    }

    // A record start good enough to pick up again after damage: framed, and a
    // leader whose indicator and subfield code counts and base address are
    // digits, so that digits inside a damaged directory are not taken for one.
    bool looksLikeRecord(qint64 at) const { return framedLength(at) > 0 && AllDigits(data + at + 10, 7); }

    // Where reading goes on after a damaged stretch starting at `from`: the
    // first record start before the next terminator, or just past that
    // terminator, or the end of the file.
    qint64 resync(qint64 from) const
    {
        const void *hit = std::memchr(data + from, kRecordTerminator, static_cast<size_t>(size - from));
        const qint64 terminator = hit ? static_cast<const char *>(hit) - data : size;
        for (qint64 at = from + 1; at <= terminator && at < size; ++at)
            if (IsDigit(data[at]) && looksLikeRecord(at))
                return at;
        return hit ? terminator + 1 : size;
    }

    QString damage(qint64 from, qint64 end) const
    {
        if (size - from < 5 || !AllDigits(data + from, 5))
            return QStringLiteral("%1 byte che non sono un record ISO 2709 (manca la lunghezza del record)")
                .arg(end - from);
        const qint64 length = QByteArray::fromRawData(data + from, 5).toLongLong();
        if (length <= kLeaderLength)
            return QStringLiteral("lunghezza del record non valida: %1 byte").arg(length);
        const bool terminated = end > from && data[end - 1] == kRecordTerminator;
        if (!terminated && end == size)
            return QStringLiteral("record troncato: la guida dichiara %1 byte, il file ne contiene solo %2")
                .arg(length)
                .arg(size - from);
        return QStringLiteral("lunghezza del record errata: la guida dichiara %1 byte, il record ne ha %2")
            .arg(length)
            .arg(end - from);
    }

    bool nextIso2709(MarcFileItem &item)
    {
        while (pos < size && IsBlank(data[pos]))
            ++pos;
        if (pos >= size) {
            finished = true;
            return false;
        }
        item.ordinal = ++ordinal;
        item.offset = pos;
        if (const qint64 length = framedLength(pos)) {
            const QByteArray bytes(data + pos, length);
            pos += length;
            try {
                item.record = ReadIso2709(bytes);
            } catch (const MarcError &e) {
                item.reason = e.reason();
            }
            return true;
        }
        const qint64 end = resync(pos);
        item.reason = damage(pos, end);
        pos = end;
        return true;
    }

    bool nextMarcXml(MarcFileItem &item)
    {
        while (!xml->atEnd()) {
            xml->readNext();
            if (xml->hasError())
                break;
            if (AtMarcRecordStart(*xml)) {
                item.ordinal = ++ordinal;
                item.offset = xml->characterOffset();
                item.record = ReadMarcXmlElement(*xml, &item.reason);
                if (xml->hasError()) {
                    item.reason = MarcXmlErrorReason(*xml);
                    finished = true;
                }
                return true;
            }
        }
        finished = true;
        if (!xml->hasError())
            return false;
        item.ordinal = ++ordinal;
        item.offset = xml->characterOffset();
        item.reason = MarcXmlErrorReason(*xml);
        return true;
    }

    void startMarcXml()
    {
        // XML is read from the device in blocks rather than from the mapping,
        // so that the parser never holds the whole file as text.
        QIODevice *device = &buffer;
        if (memory.isNull() && file.isOpen()) {
            file.unmap(reinterpret_cast<uchar *>(const_cast<char *>(data)));
            data = nullptr;
            file.seek(0);
            device = &file;
        } else {
            buffer.setData(memory);
            buffer.open(QIODevice::ReadOnly);
        }
        xml = std::make_unique<QXmlStreamReader>(device);
    }

    void detectSyntax()
    {
        qint64 at = 0;
        // A byte order mark may precede an XML declaration.
        if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
            at = 3;
        while (at < size && IsBlank(data[at]))
            ++at;
        syntax = at < size && data[at] == '<' ? MarcSyntax::MarcXml : MarcSyntax::Iso2709;
        if (syntax == MarcSyntax::MarcXml)
            startMarcXml();
    }
};

MarcFileReader::MarcFileReader() : d(std::make_unique<Private>())
{
}

MarcFileReader::MarcFileReader(const QString &path) : MarcFileReader()
{
    d->path = path;
}

std::unique_ptr<MarcFileReader> MarcFileReader::fromBytes(const QByteArray &bytes)
{
    std::unique_ptr<MarcFileReader> reader(new MarcFileReader());
    reader->d->memory = bytes.isNull() ? QByteArray("") : bytes;
    return reader;
}

MarcFileReader::~MarcFileReader() = default;

bool MarcFileReader::open()
{
    if (d->memory.isNull()) {
        d->file.setFileName(d->path);
        if (!d->file.open(QIODevice::ReadOnly)) {
            d->error = QStringLiteral("impossibile aprire il file \"%1\" in lettura").arg(d->path);
            return false;
        }
        d->size = d->file.size();
        if (d->size > 0) {
            d->data = reinterpret_cast<const char *>(d->file.map(0, d->size));
            if (!d->data) {
                // Not a mappable file (a pipe, a special device): read it whole.
                d->memory = d->file.readAll();
                d->file.close();
            }
        }
    }
    if (!d->memory.isNull()) {
        d->data = d->memory.constData();
        d->size = d->memory.size();
    }
    d->detectSyntax();
    return true;
}

QString MarcFileReader::errorString() const
{
    return d->error;
}

MarcSyntax MarcFileReader::syntax() const
{
    return d->syntax;
}

bool MarcFileReader::next(MarcFileItem &item)
{
    item = MarcFileItem();
    if (d->finished || (!d->data && !d->xml))
        return false;
    return d->syntax == MarcSyntax::MarcXml ? d->nextMarcXml(item) : d->nextIso2709(item);
}

qint64 MarcFileReader::bytesRead() const
{
    if (d->syntax == MarcSyntax::MarcXml && d->xml)
        return d->finished ? d->size : d->xml->device()->pos();
    return d->pos;
}

qint64 MarcFileReader::totalBytes() const
{
    return d->size;
}

struct MarcFileWriter::Private {
    QSaveFile file;
    MarcSyntax syntax;
    QString error;
    int written = 0;
    bool opened = false;
};

MarcFileWriter::MarcFileWriter(const QString &path, MarcSyntax syntax) : d(std::make_unique<Private>())
{
    d->file.setFileName(path);
    d->syntax = syntax;
}

MarcFileWriter::~MarcFileWriter() = default;

bool MarcFileWriter::open()
{
    if (!d->file.open(QIODevice::WriteOnly)) {
        d->error = QStringLiteral("impossibile creare il file \"%1\"").arg(d->file.fileName());
        return false;
    }
    d->opened = true;
    if (d->syntax == MarcSyntax::MarcXml)
        d->file.write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection xmlns=\"")
                      + kMarcXmlNamespace + QByteArrayLiteral("\">\n"));
    return true;
}

void MarcFileWriter::write(const MarcRecord &record)
{
    // Encoded whole before any byte is written, so that a record refused by
    // the codec leaves nothing of itself in the file.
    writeEncoded(Encoded(d->syntax, record), 1);
}

QByteArray MarcFileWriter::Encoded(MarcSyntax syntax, const MarcRecord &record)
{
    return syntax == MarcSyntax::MarcXml ? WriteMarcXml(record) + '\n' : WriteIso2709(record);
}

void MarcFileWriter::writeEncoded(const QByteArray &bytes, int records)
{
    if (!d->opened)
        throw MarcError(QStringLiteral("il file \"%1\" non è aperto").arg(d->file.fileName()));
    d->file.write(bytes);
    d->written += records;
}

bool MarcFileWriter::commit()
{
    if (!d->opened)
        return false;
    if (d->syntax == MarcSyntax::MarcXml)
        d->file.write(QByteArrayLiteral("</collection>\n"));
    d->opened = false;
    if (!d->file.commit()) {
        d->error = QStringLiteral("impossibile scrivere il file \"%1\": il file esistente non è stato modificato")
                       .arg(d->file.fileName());
        return false;
    }
    return true;
}

QString MarcFileWriter::errorString() const
{
    return d->error;
}

int MarcFileWriter::recordsWritten() const
{
    return d->written;
}
