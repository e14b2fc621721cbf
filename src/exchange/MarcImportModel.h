#pragma once

#include "exchange/CardData.h"
#include "exchange/DuplicateCheck.h"
#include "exchange/ImportReport.h"
#include "exchange/MarcRecord.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>

class CatalogueConnection;
class UserPrompt;

// How the records of a file are read: as the file says (a MARC 21 or UNIMARC
// record is told by its fields), or as the user says.
enum class ImportFormatChoice { Automatic, Marc21, Unimarc };

// A card read from the file and waiting to be written: what it will be, the
// record it came from (kept with it), and whether it repeats another card.
struct StagedCard {
    int position = 0;  // the record's number in the file, from 1
    CardData card;
    QByteArray sourceXml;  // the whole record as MARCXML
    QString controlNumber;
    bool duplicate = false;
    DuplicateOf duplicateOf;
    bool importAnyway = false;  // the user's choice for a duplicate
};

// Where the import stands, told to the view after every record.
struct ImportProgress {
    bool writing = false;  // false while the file is read, true while cards are written
    // Every card written: the catalogue's indexes are being brought up to
    // date and the whole is being saved, a few seconds for a large file.
    bool finishing = false;
    int records = 0;   // records read, or cards written
    int total = 0;     // cards to write (writing only)
    qint64 bytes = 0;  // bytes of the file read so far
    qint64 totalBytes = 0;
};

// Import of a file of MARC records under one classification node, in two passes.
// read() takes the whole file into a staging set (component parts under their
// host, damaged records set aside with their reason) and finds the cards that
// repeat one of the catalogue or an earlier one of the file; the user then
// chooses for each duplicate; write() stores the staged cards in one
// transaction, each with its source record. Cancelling or any refusal of the
// catalogue during write() leaves the catalogue exactly as it was. The file is
// only read.
class MarcImportModel : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Read, Imported, Cancelled, Failed };

    MarcImportModel(CatalogueConnection &connection, UserPrompt &prompt, qint32 classificationId,
                    const QString &classificationPath, QObject *parent = nullptr);

    void setFormatChoice(ImportFormatChoice choice) { m_choice = choice; }
    ImportFormatChoice formatChoice() const { return m_choice; }

    // The first pass. False when the file cannot be read at all (the user is
    // told why) or the user cancelled; nothing is written either way.
    bool read(const QString &path);
    // The second pass, after read(). False when cancelled or refused; the catalogue is then as before.
    bool write();

    // Asks the running pass to stop before the next record; safe from any thread.
    void cancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel; }

    void setProgressHandler(std::function<void(const ImportProgress &)> handler) { m_progress = std::move(handler); }

    State state() const { return m_state; }
    // A line for the dialog's status label.
    QString statusText() const { return m_status; }

    const QVector<StagedCard> &staged() const { return m_staged; }
    // Indexes in staged() of the cards that repeat another, in file order.
    const QVector<int> &duplicates() const { return m_duplicates; }
    void setImportAnyway(int stagedIndex, bool importAnyway);
    void setAllImportAnyway(bool importAnyway);

    const ImportReport &report() const { return m_report; }
    // The report as text, saved in UTF-8; false (the user told) when it cannot be written.
    bool saveReport(const QString &path);

    // What the user is told.
    static inline const QString Title = QStringLiteral("Importa record");
    static QString CannotReadMessage(const QString &path, const QString &reason);
    static QString NoRecordsMessage(const QString &path);
    static inline const QString ImportFailed
        = QStringLiteral("Importazione non riuscita: il catalogo è rimasto com'era.");
    static inline const QString ImportCancelled
        = QStringLiteral("Importazione annullata: il catalogo è rimasto com'era.");
    static QString CannotSaveReportMessage(const QString &path, const QString &reason);

signals:
    void stateChanged();

private:
    void stage(int position, qint64 offset, const MarcRecord &record);
    void attachComponentParts();
    void findDuplicates();
    void writeStaged();
    void setState(State state, const QString &status);
    void tell(const ImportProgress &progress);

    struct ComponentPart {
        int position;
        qint64 offset;
        QString hostNumber;
        MarcRecord record;
    };

    CatalogueConnection &m_connection;
    UserPrompt &m_prompt;
    qint32 m_classificationId;
    ImportFormatChoice m_choice = ImportFormatChoice::Automatic;
    MarcFormat m_format = MarcFormat::Marc21;
    bool m_formatKnown = false;
    std::atomic_bool m_cancel = false;
    std::function<void(const ImportProgress &)> m_progress;
    State m_state = State::Ready;
    QString m_status;
    QVector<StagedCard> m_staged;
    QVector<ComponentPart> m_parts;
    QVector<int> m_duplicates;
    ImportReport m_report;
};
