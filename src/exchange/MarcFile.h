#pragma once

#include "exchange/MarcRecord.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The two syntaxes of a record file.
enum class MarcSyntax { Iso2709, MarcXml };

// One item of a record file: a record, or the reason it was refused.
struct MarcFileItem {
    int ordinal = 0;    // position in the file, from 1 (refused stretches count too)
    qint64 offset = 0;  // where it starts: the byte in ISO 2709, the character after the start tag in MARCXML
    MarcRecord record;  // when reason is empty
    QString reason;     // Italian, empty when the record was read

    bool ok() const { return reason.isEmpty(); }
};

// Reads a record file one item at a time, never writing to it. The syntax is
// recognised from the first byte that is not blank ('<' for MARCXML). An ISO
// 2709 file is framed by each record's length; after a damaged record the
// reader picks up again at the next record that frames correctly, so the good
// records around a damaged one are still read. A MARCXML file is read record
// by record; a record that breaks the MARCXML structure is refused, XML that
// is not well formed ends the file with an item naming line and column.
// The file is mapped, not copied, so a large file costs no more memory than
// the record in hand.
class MarcFileReader {
public:
    explicit MarcFileReader(const QString &path);
    // Over bytes already in memory (a server's answer, a test's input).
    static std::unique_ptr<MarcFileReader> fromBytes(const QByteArray &bytes);
    ~MarcFileReader();
    MarcFileReader(const MarcFileReader &) = delete;
    MarcFileReader &operator=(const MarcFileReader &) = delete;

    // False when the file cannot be opened; errorString() says why.
    bool open();
    QString errorString() const;
    MarcSyntax syntax() const;

    // The next item; false at the end of the file.
    bool next(MarcFileItem &item);

    qint64 bytesRead() const;
    qint64 totalBytes() const;

private:
    MarcFileReader();
    struct Private;
    std::unique_ptr<Private> d;
};

// Writes records into a new file that replaces an existing one only when
// commit() succeeds: a failure or a writer destroyed without commit() leaves
// the old file untouched. ISO 2709 in UTF-8 (leader/09 'a'), or a MARCXML
// collection with its XML declaration.
class MarcFileWriter {
public:
    MarcFileWriter(const QString &path, MarcSyntax syntax);
    ~MarcFileWriter();
    MarcFileWriter(const MarcFileWriter &) = delete;
    MarcFileWriter &operator=(const MarcFileWriter &) = delete;

    // False when the file cannot be created; errorString() says why.
    bool open();
    // Throws MarcError for a record that cannot be written; nothing of it is
    // written then and the file stays usable for the next record.
    void write(const MarcRecord &record);
    // The bytes write() would add for a record, made without the writer so
    // that any thread can make them; throws MarcError as write() does.
    static QByteArray Encoded(MarcSyntax syntax, const MarcRecord &record);
    // Adds bytes Encoded() made, holding that many records.
    void writeEncoded(const QByteArray &bytes, int records);
    // Ends the file and puts it in place; false with errorString() on failure.
    bool commit();
    QString errorString() const;
    int recordsWritten() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
