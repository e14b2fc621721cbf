#include "exchange/MarcImportModel.h"

#include "catalogue/SourceRecord.h"
#include "exchange/CardRecords.h"
#include "exchange/MarcCodec.h"
#include "exchange/MarcFile.h"
#include "exchange/MarcMapping.h"
#include "interaction/UserPrompt.h"
#include "store/CatalogueConnection.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

// Progress and "Annulla" run on the user-interface thread: the view's progress
// handler lets the event loop run between records (a few times a second), so
// the dialog repaints and takes the click, and the model looks at the cancel
// flag before every record. A worker thread would gain nothing here: the
// second pass must write through the one catalogue connection, which belongs
// to that thread, and the first pass hands the second a staging set and the
// duplicates the user chooses on, so a worker would only add the handing over
// of both and a second place where cancel and failures end. The dialog is
// modal, so nothing else of the program can act while the events run.

namespace {

QString FormatName(MarcFormat format)
{
    return format == MarcFormat::Unimarc ? QStringLiteral("UNIMARC") : QStringLiteral("MARC 21");
}

}  // namespace

MarcImportModel::MarcImportModel(CatalogueConnection &connection, UserPrompt &prompt, qint32 classificationId,
                                 const QString &classificationPath, QObject *parent)
    : QObject(parent), m_connection(connection), m_prompt(prompt), m_classificationId(classificationId)
{
    m_report.classificationPath = classificationPath;
}

QString MarcImportModel::CannotReadMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossibile leggere il file %1.\r%2").arg(QDir::toNativeSeparators(path), reason);
}

QString MarcImportModel::NoRecordsMessage(const QString &path)
{
    return QStringLiteral("Il file %1 non contiene record MARC da importare.").arg(QDir::toNativeSeparators(path));
}

QString MarcImportModel::CannotSaveReportMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossibile salvare il resoconto nel file %1.\r%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void MarcImportModel::setState(State state, const QString &status)
{
    m_state = state;
    m_status = status;
    emit stateChanged();
}

void MarcImportModel::tell(const ImportProgress &progress)
{
    if (m_progress)
        m_progress(progress);
}

bool MarcImportModel::read(const QString &path)
{
    m_cancel = false;
    m_staged.clear();
    m_parts.clear();
    m_duplicates.clear();
    const QString classificationPath = m_report.classificationPath;
    m_report = ImportReport();
    m_report.classificationPath = classificationPath;
    m_report.fileName = QDir::toNativeSeparators(path);
    m_formatKnown = m_choice != ImportFormatChoice::Automatic;
    m_format = m_choice == ImportFormatChoice::Unimarc ? MarcFormat::Unimarc : MarcFormat::Marc21;

    MarcFileReader reader(path);
    if (!reader.open()) {
        m_report.outcome = CannotReadMessage(path, reader.errorString()).replace(QLatin1Char('\r'), QLatin1Char(' '));
        setState(State::Failed, m_report.outcome);
        m_prompt.notice(CannotReadMessage(path, reader.errorString()), Title, UserPrompt::Icon::Critical);
        return false;
    }
    ImportProgress progress;
    progress.totalBytes = reader.totalBytes();
    MarcFileItem item;
    while (!m_cancel && reader.next(item)) {
        ++m_report.recordsRead;
        if (!item.ok()) {
            m_report.refused << RefusedRecord{item.ordinal, item.offset, item.reason};
        } else {
            try {
                stage(item.ordinal, item.offset, item.record);
            } catch (const MarcError &e) {
                m_report.refused << RefusedRecord{item.ordinal, item.offset, e.reason()};
            }
        }
        progress.records = m_report.recordsRead;
        progress.bytes = reader.bytesRead();
        tell(progress);
    }
    if (m_cancel) {
        m_staged.clear();
        m_parts.clear();
        m_report.outcome = ImportCancelled;
        setState(State::Cancelled, ImportCancelled);
        return false;
    }
    if (m_report.recordsRead == 0) {
        m_report.outcome = NoRecordsMessage(path);
        setState(State::Failed, m_report.outcome);
        m_prompt.notice(NoRecordsMessage(path), Title, UserPrompt::Icon::Exclamation);
        return false;
    }
    m_report.formatText = FormatName(m_format)
                          + (m_choice == ImportFormatChoice::Automatic ? QStringLiteral(" (riconosciuto dal file)")
                                                                       : QStringLiteral(" (scelto)"));
    attachComponentParts();
    try {
        findDuplicates();
    } catch (const StoreError &e) {
        m_staged.clear();
        m_report.outcome = ImportFailed;
        setState(State::Failed, ImportFailed);
        m_prompt.notice(ImportFailed + QLatin1Char('\r') + e.message(), Title, UserPrompt::Icon::Critical);
        return false;
    }
    setState(State::Read, QStringLiteral("Record letti: %1; schede da importare: %2; doppioni: %3.")
                              .arg(m_report.recordsRead)
                              .arg(m_staged.size())
                              .arg(m_duplicates.size()));
    return true;
}

void MarcImportModel::stage(int position, qint64 offset, const MarcRecord &record)
{
    if (!m_formatKnown) {
        // One file holds one format: the first record read decides for all.
        m_format = GuessFormat(record);
        m_formatKnown = true;
    }
    const QString host = HostControlNumber(m_format, record);
    if (!host.isEmpty()) {
        m_parts << ComponentPart{position, offset, host, record};
        return;
    }
    StagedCard s;
    s.position = position;
    s.card = CardFromRecord(m_format, record);
    s.sourceXml = WriteMarcXml(record);
    s.controlNumber = record.controlValue(QStringLiteral("001")).trimmed();
    m_staged << std::move(s);
}

void MarcImportModel::attachComponentParts()
{
    // Parts are attached after the whole file is read, so that a part may come
    // before its host; they keep the order of the file.
    QHash<QString, int> hosts;
    for (int i = 0; i < m_staged.size(); ++i)
        if (!m_staged[i].controlNumber.isEmpty() && !hosts.contains(m_staged[i].controlNumber))
            hosts.insert(m_staged[i].controlNumber, i);
    for (const ComponentPart &p : std::as_const(m_parts)) {
        const auto at = hosts.constFind(p.hostNumber);
        if (at == hosts.constEnd()) {
            m_report.refused << RefusedRecord{
                p.position, p.offset,
                QStringLiteral("parte componente di un record che non è nel file (numero di controllo %1)")
                    .arg(p.hostNumber)};
            continue;
        }
        StagedCard &host = m_staged[*at];
        if (host.card.kind != 1 && host.card.kind != 2) {
            m_report.refused << RefusedRecord{
                p.position, p.offset,
                QStringLiteral("parte componente di un record che non è un libro né una rivista (numero di "
                               "controllo %1)")
                    .arg(p.hostNumber)};
            continue;
        }
        try {
            host.card.subRecords << SubRecordFromRecord(m_format, host.card.kind, p.record);
        } catch (const MarcError &e) {
            m_report.refused << RefusedRecord{p.position, p.offset, e.reason()};
        }
    }
    m_parts.clear();
    std::sort(m_report.refused.begin(), m_report.refused.end(),
              [](const RefusedRecord &a, const RefusedRecord &b) { return a.position < b.position; });
}

void MarcImportModel::findDuplicates()
{
    DuplicateIndex index;
    index.addCatalogue(m_connection);
    // Cards of the file are compared with the catalogue first, then with the
    // file's earlier cards: a record repeated in the file is one duplicate.
    DuplicateIndex file;
    for (int i = 0; i < m_staged.size(); ++i) {
        StagedCard &s = m_staged[i];
        const DuplicateKeys keys = DuplicateKeysOf(s.card);
        if (keys.isEmpty())
            continue;
        const DuplicateOf *of = index.find(keys);
        if (!of)
            of = file.find(keys);
        if (of) {
            s.duplicate = true;
            s.duplicateOf = *of;
            m_duplicates << i;
        } else {
            file.add(keys, {s.card.kind, 0, s.position, {}, {}});
        }
    }
}

void MarcImportModel::setImportAnyway(int stagedIndex, bool importAnyway)
{
    if (stagedIndex >= 0 && stagedIndex < m_staged.size() && m_staged[stagedIndex].duplicate)
        m_staged[stagedIndex].importAnyway = importAnyway;
}

void MarcImportModel::setAllImportAnyway(bool importAnyway)
{
    for (int i : std::as_const(m_duplicates))
        m_staged[i].importAnyway = importAnyway;
}

bool MarcImportModel::write()
{
    if (m_state != State::Read)
        return false;
    m_cancel = false;
    m_report.imported = {};
    m_report.subRecords = 0;
    m_report.duplicatesSkipped = 0;
    m_report.duplicatesImported = 0;
    try {
        writeStaged();
    } catch (const StoreError &e) {
        // The transaction rolled back while the error unwound.
        m_report.imported = {};
        m_report.subRecords = 0;
        m_report.outcome = ImportFailed + QLatin1Char(' ') + e.message();
        setState(State::Failed, ImportFailed);
        m_prompt.notice(ImportFailed + QLatin1Char('\r') + e.message(), Title, UserPrompt::Icon::Critical);
        return false;
    }
    if (m_cancel) {
        m_report.imported = {};
        m_report.subRecords = 0;
        m_report.outcome = ImportCancelled;
        setState(State::Cancelled, ImportCancelled);
        return false;
    }
    m_report.outcome = QStringLiteral("Importazione completata.");
    setState(State::Imported, QStringLiteral("Schede importate: %1.").arg(m_report.importedCards()));
    return true;
}

void MarcImportModel::writeStaged()
{
    int toWrite = 0;
    for (const StagedCard &s : std::as_const(m_staged))
        if (!s.duplicate || s.importAnyway)
            ++toWrite;
    ImportProgress progress;
    progress.writing = true;
    progress.total = toWrite;
    const SourceRecord source{SourceFormatName(m_format), {}};

    // The whole file is one transaction: nothing is kept unless every card is.
    Transaction transaction(m_connection);
    BulkInsert bulk(m_connection);
    KnownTermIds terms;
    for (const StagedCard &s : std::as_const(m_staged)) {
        if (m_cancel)
            return;  // the transaction rolls back as it goes
        if (s.duplicate && !s.importAnyway) {
            ++m_report.duplicatesSkipped;
            continue;
        }
        if (s.duplicate)
            ++m_report.duplicatesImported;
        const qint32 id = InsertCardData(m_connection, m_classificationId, s.card, &terms);
        KeepSourceRecord(m_connection, s.card.kind, id, {source.format, s.sourceXml});
        ++m_report.imported[s.card.kind - 1];
        m_report.subRecords += int(s.card.subRecords.size());
        ++progress.records;
        tell(progress);
    }
    // Said before the last look at "Annulla", so a click made while the bar
    // stood full still rolls everything back.
    progress.finishing = true;
    tell(progress);
    if (m_cancel)
        return;
    bulk.finish();
    transaction.commit();
}

bool MarcImportModel::saveReport(const QString &path)
{
    QSaveFile file(path);
    QByteArray text = m_report.lines().join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        m_prompt.notice(CannotSaveReportMessage(path, file.errorString()), Title, UserPrompt::Icon::Critical);
        return false;
    }
    return true;
}
