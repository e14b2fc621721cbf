#include "exchange/CardExportModel.h"

#include "catalogue/CardKind.h"
#include "catalogue/ClassificationFilter.h"
#include "catalogue/SourceRecord.h"
#include "exchange/CardRecords.h"
#include "exchange/CsvExport.h"
#include "exchange/MarcCodec.h"
#include "exchange/MarcFile.h"
#include "exchange/MarcMapping.h"
#include "interaction/UserPrompt.h"
#include "store/CatalogueConnection.h"
#include "store/Query.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <array>
#include <optional>

namespace {

// Codes of the kinds in control numbers: a record tells its kind to a reader.
const std::array<QString, 4> KindCodes
    = {QStringLiteral("LIB"), QStringLiteral("RIV"), QStringLiteral("NBM"), QStringLiteral("LGR")};

// A failure that ends the export, with its reason for the user.
struct ExportFailure {
    QString reason;
};

// Paths of the classification nodes ("Mediateca\Storia\Antica"), read once.
class ClassificationPaths {
public:
    explicit ClassificationPaths(CatalogueConnection &connection)
    {
        Query q(connection, QStringLiteral("SELECT IdClassificazione, IdGenitore, Descrizione FROM Classificazione"));
        while (q.next())
            m_nodes.insert(qint32(q.integer(0)), {qint32(q.integer(1)), q.text(2)});
    }
    QString path(qint32 id) const
    {
        QStringList parts;
        // A damaged table with a cycle must not loop for ever.
        for (int depth = 0; depth <= m_nodes.size(); ++depth) {
            const auto it = m_nodes.constFind(id);
            if (it == m_nodes.constEnd())
                break;
            parts.prepend(it->text);
            id = it->parent;
        }
        parts.prepend(QStringLiteral("Mediateca"));
        return parts.join(QLatin1Char('\\'));
    }

private:
    struct Node {
        qint32 parent;
        QString text;
    };
    QHash<qint32, Node> m_nodes;
};

// A card as a failure names it: "Libri n. 12".
QString CardName(const CardRef &ref)
{
    return QStringLiteral("scheda %1 n. %2").arg(CardKindOf(ref.kind).table).arg(ref.id);
}

}  // namespace

CardExportModel::CardExportModel(CatalogueConnection &connection, UserPrompt &prompt, QVector<CardRef> cards,
                                 QObject *parent)
    : QObject(parent), m_connection(connection), m_prompt(prompt), m_cards(std::move(cards))
{
}

QVector<CardRef> CardExportModel::SubtreeCards(CatalogueConnection &connection, qint32 classificationId)
{
    const QString filter = ClassificationSubtreeFilter(connection, QString(), classificationId, QString());
    QVector<CardRef> cards;
    for (const CardKindInfo &k : CardKinds()) {
        Query q(connection, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(k.idColumn, k.table, filter));
        while (q.next())
            cards << CardRef{k.kind, qint32(q.integer(0))};
    }
    return cards;
}

QString CardExportModel::ControlNumber(int kind, qint32 id)
{
    return QStringLiteral("LRV-%1-%2").arg(KindCodes.at(kind - 1)).arg(id);
}

QString CardExportModel::SubRecordControlNumber(int kind, qint32 id, int n)
{
    return ControlNumber(kind, id) + QStringLiteral("-%1").arg(n);
}

QString CardExportModel::Suffix(ExportFileFormat format)
{
    switch (format) {
    case ExportFileFormat::MarcXml:
        return QStringLiteral("xml");
    case ExportFileFormat::Iso2709:
        return QStringLiteral("mrc");
    case ExportFileFormat::Csv:
        break;
    }
    return QStringLiteral("csv");
}

QString CardExportModel::ReplaceQuestion(const QString &path)
{
    return QStringLiteral("Il file %1 esiste già.\rSostituirlo con le schede esportate?")
        .arg(QDir::toNativeSeparators(path));
}

QString CardExportModel::FailedMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Esportazione non riuscita: il file %1 non è stato scritto.\r%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString CardExportModel::DoneMessage(int cards, const QString &path)
{
    return QStringLiteral("Schede esportate: %1 nel file %2.").arg(cards).arg(QDir::toNativeSeparators(path));
}

bool CardExportModel::tell(int done)
{
    if (m_progress)
        m_progress(done, int(m_cards.size()));
    return !m_cancel;
}

bool CardExportModel::exportTo(const QString &path)
{
    m_cancel = false;
    if (QFileInfo::exists(path) && !m_prompt.question(ReplaceQuestion(path), Title, UserPrompt::Icon::Question))
        return false;
    // Both writers write aside and put the file in place only when told it is
    // complete: until then the old file, if any, stays as it was, and a failed
    // or cancelled export leaves nothing behind.
    QString reason;
    try {
        if (m_options.file == ExportFileFormat::Csv)
            writeCsv(path);
        else
            writeRecords(path);
    } catch (const ExportFailure &e) {
        reason = e.reason;
    } catch (const StoreError &e) {
        reason = e.message();
    } catch (const MarcError &e) {
        reason = e.reason();
    }
    if (m_cancel)
        return false;
    if (!reason.isEmpty()) {
        m_prompt.notice(FailedMessage(path, reason), Title, UserPrompt::Icon::Critical);
        return false;
    }
    m_prompt.notice(DoneMessage(int(m_cards.size()), path), Title, UserPrompt::Icon::Information);
    return true;
}

void CardExportModel::writeRecords(const QString &path)
{
    const MarcFormat format = m_options.marc;
    MarcFileWriter writer(path,
                          m_options.file == ExportFileFormat::MarcXml ? MarcSyntax::MarcXml : MarcSyntax::Iso2709);
    if (!writer.open())
        throw ExportFailure{writer.errorString()};
    int done = 0;
    // Cards are read a few hundred at a time, table by table: a statement
    // per table for them all costs a fraction of a few statements per card.
    constexpr qsizetype batch = 256;
    std::array<QHash<qint32, CardData>, 4> cards;
    std::array<QHash<qint32, SourceRecord>, 4> kept;
    for (qsizetype at = 0; at < m_cards.size(); ++at) {
        const CardRef &ref = m_cards.at(at);
        if (at % batch == 0) {
            std::array<QVector<qint32>, 4> ids;
            for (qsizetype i = at; i < m_cards.size() && i < at + batch; ++i)
                if (m_cards.at(i).kind >= 1 && m_cards.at(i).kind <= 4)
                    ids[m_cards.at(i).kind - 1] << m_cards.at(i).id;
            for (int k = 0; k < 4; ++k) {
                cards[k] = ReadCardsData(m_connection, k + 1, ids[k]);
                kept[k] = SourceRecordsOf(m_connection, k + 1, ids[k]);
            }
        }
        const bool known = ref.kind >= 1 && ref.kind <= 4 && cards[ref.kind - 1].contains(ref.id);
        // A card that is gone (or of no kind) fails here as it always did.
        const CardData card = known ? cards[ref.kind - 1].value(ref.id) : ReadCardData(m_connection, ref.kind, ref.id);
        try {
            // The record the card came from is the base only in its own
            // format: a UNIMARC record's tags mean other things in MARC 21.
            std::optional<MarcRecord> base;
            if (const auto source = kept[ref.kind - 1].constFind(ref.id);
                source != kept[ref.kind - 1].constEnd() && source->format == SourceFormatName(format))
                base = ReadMarcXml(source->marcXml);
            const QString number = ControlNumber(ref.kind, ref.id);
            writer.write(RecordFromCard(format, card, number, base ? &*base : nullptr));
            for (int n = 0; n < card.subRecords.size(); ++n)
                writer.write(RecordFromSubRecord(format, ref.kind, card.subRecords.at(n),
                                                 SubRecordControlNumber(ref.kind, ref.id, n + 1), number));
        } catch (const MarcError &e) {
            throw ExportFailure{CardName(ref) + QStringLiteral(": ") + e.reason()};
        }
        if (!tell(++done))
            return;
    }
    if (!writer.commit())
        throw ExportFailure{writer.errorString()};
}

void CardExportModel::writeCsv(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportFailure{file.errorString()};
    const auto write = [&file](const QByteArray &bytes) {
        if (file.write(bytes) != bytes.size())
            throw ExportFailure{file.errorString()};
    };
    const QChar separator = m_options.separator;
    const ClassificationPaths paths(m_connection);
    write(CsvPreamble() + CsvLine(CsvHeader(), separator));
    int done = 0;
    for (const CardRef &ref : std::as_const(m_cards)) {
        const CardKindInfo &k = CardKindOf(ref.kind);
        const QVariant node = m_connection.queryValue(
            QStringLiteral("SELECT IdClassificazione FROM %1 WHERE %2=?1").arg(k.table, k.idColumn), {ref.id});
        const CardData card = ReadCardData(m_connection, ref.kind, ref.id);
        write(CsvLine(CsvCardFields(card, ref.id, paths.path(qint32(node.toLongLong()))), separator));
        if (!tell(++done))
            return;  // not committed: the file is not put in place
    }
    if (!file.commit())
        throw ExportFailure{file.errorString()};
}
