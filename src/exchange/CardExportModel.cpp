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
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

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

namespace {

// The cards of one stretch of the list, read table by table: a statement per
// table for a few hundred cards costs a fraction of a few statements per card.
struct ExportBatch {
    qsizetype from = 0;
    qsizetype to = 0;
    std::array<QHash<qint32, CardData>, 4> cards;
    std::array<QHash<qint32, SourceRecord>, 4> kept;

    const CardData *card(const CardRef &ref) const
    {
        if (ref.kind < 1 || ref.kind > 4)
            return nullptr;
        const auto it = cards[ref.kind - 1].constFind(ref.id);
        return it == cards[ref.kind - 1].constEnd() ? nullptr : &*it;
    }
    const SourceRecord *source(const CardRef &ref) const
    {
        const auto it = kept[ref.kind - 1].constFind(ref.id);
        return it == kept[ref.kind - 1].constEnd() ? nullptr : &*it;
    }
};

ExportBatch ReadExportBatch(CatalogueConnection &connection, const QVector<CardRef> &refs, qsizetype from)
{
    constexpr qsizetype size = 256;
    ExportBatch b;
    b.from = std::min(from, refs.size());
    b.to = std::min(from + size, refs.size());
    std::array<QVector<qint32>, 4> ids;
    for (qsizetype i = b.from; i < b.to; ++i)
        if (refs.at(i).kind >= 1 && refs.at(i).kind <= 4)
            ids[refs.at(i).kind - 1] << refs.at(i).id;
    for (int k = 0; k < 4; ++k) {
        b.cards[k] = ReadCardsData(connection, k + 1, ids[k]);
        b.kept[k] = SourceRecordsOf(connection, k + 1, ids[k]);
    }
    return b;
}

// What one card adds to the file: its record and those of its chapters or
// articles, encoded; or what refused them. Touches nothing but its arguments
// and the mapping's tables, so it runs on any thread.
struct MadeCard {
    QByteArray bytes;
    int records = 0;
    std::exception_ptr failure;
};

MadeCard MakeCard(MarcFormat format, MarcSyntax syntax, const CardRef &ref, const CardData &card,
                  const SourceRecord *source)
{
    MadeCard made;
    try {
        // The record the card came from is the base only in its own
        // format: a UNIMARC record's tags mean other things in MARC 21.
        std::optional<MarcRecord> base;
        if (source && source->format == SourceFormatName(format))
            base = ReadMarcXml(source->marcXml);
        const QString number = CardExportModel::ControlNumber(ref.kind, ref.id);
        made.bytes = MarcFileWriter::Encoded(syntax, RecordFromCard(format, card, number, base ? &*base : nullptr));
        for (int n = 0; n < card.subRecords.size(); ++n)
            made.bytes += MarcFileWriter::Encoded(
                syntax, RecordFromSubRecord(format, ref.kind, card.subRecords.at(n),
                                            CardExportModel::SubRecordControlNumber(ref.kind, ref.id, n + 1), number));
        made.records = 1 + int(card.subRecords.size());
    } catch (...) {
        made.failure = std::current_exception();
    }
    return made;
}

}  // namespace

void CardExportModel::writeRecords(const QString &path)
{
    const MarcFormat format = m_options.marc;
    const MarcSyntax syntax = m_options.file == ExportFileFormat::MarcXml ? MarcSyntax::MarcXml : MarcSyntax::Iso2709;
    MarcFileWriter writer(path, syntax);
    if (!writer.open())
        throw ExportFailure{writer.errorString()};
    // Making a card's records takes about twice as long as reading the card.
    // While a second thread makes the records of one stretch of the list,
    // this thread, which alone may use the connection, reads the next
    // stretch, then helps make the rest. The file gets the records in the
    // list's order, and the first card that fails, in that order, ends the
    // export as it would one card at a time.
    int done = 0;
    for (ExportBatch current = ReadExportBatch(m_connection, m_cards, 0); current.from < current.to;) {
        QVector<MadeCard> made(current.to - current.from);
        // Each thread fills the places it takes, through a pointer taken here:
        // the vector itself is not touched while both run.
        MadeCard *const places = made.data();
        std::atomic<qsizetype> next = 0;
        const auto makeSome = [&] {
            for (qsizetype i; (i = next.fetch_add(1)) < made.size();) {
                const CardRef &ref = m_cards.at(current.from + i);
                if (const CardData *card = current.card(ref))
                    places[i] = MakeCard(format, syntax, ref, *card, current.source(ref));
            }
        };
        ExportBatch following;
        std::exception_ptr readFailure;
        {
            std::jthread helper;
            try {
                helper = std::jthread(makeSome);
            } catch (const std::system_error &) {
                // No second thread to be had: this one makes them all.
            }
            try {
                following = ReadExportBatch(m_connection, m_cards, current.to);
            } catch (...) {
                readFailure = std::current_exception();
            }
            makeSome();
        }
        for (qsizetype i = 0; i < made.size(); ++i) {
            const CardRef &ref = m_cards.at(current.from + i);
            // A card that is gone (or of no kind) fails here as it always did.
            if (!current.card(ref))
                made[i] = MakeCard(format, syntax, ref, ReadCardData(m_connection, ref.kind, ref.id), nullptr);
            if (made.at(i).failure) {
                try {
                    std::rethrow_exception(made.at(i).failure);
                } catch (const MarcError &e) {
                    throw ExportFailure{CardName(ref) + QStringLiteral(": ") + e.reason()};
                }
            }
            writer.writeEncoded(made.at(i).bytes, made.at(i).records);
            if (!tell(++done))
                return;
        }
        if (readFailure)
            std::rethrow_exception(readFailure);
        current = std::move(following);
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
