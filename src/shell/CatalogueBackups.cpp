/*
 * Keeps dated copies of the open catalogue in a backup folder beside it and prunes them by a
 * keeping rule. ListBackups finds the copies by their file names and orders them newest first.
 * BackupsToRemove walks that order to pick the copies to drop, and makeCopy writes a new copy
 * before applying it. CatalogueBackups calls makeCopy at exit and before a restore, telling the
 * user through UserPrompt when something fails. BackupListModel lists the same copies for the
 * restore dialog, each inspected for damage and for its card counts per kind.
 */
#include "shell/CatalogueBackups.h"

#include "catalogue/CardKind.h"
#include "interaction/UserPrompt.h"
#include "store/CatalogueConnection.h"
#include "store/CatalogueFile.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// The most distinct days kept by the day rule and the most distinct months kept by the month rule.
constexpr int KeptDays = 14;
constexpr int KeptMonths = 12;

// lorvane.mdb gives lorvane-...; a catalogue named otherwise keeps its whole
// name, so that "Fondo.2025" and "Fondo.2026" beside each other keep apart.
QString baseName(const QString &cataloguePath)
{
    // A .mdb suffix in any letter case is dropped, so "lorvane.mdb" gives "lorvane". "Fondo.2025"
    // has the suffix "2025" and keeps its whole name.
    const QFileInfo info(cataloguePath);
    return info.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0 ? info.completeBaseName()
                                                                                 : info.fileName();
}

QRegularExpression copyName(const QString &cataloguePath)
{
    // The base name is escaped so that its dots match literally. Group 1 is the minute stamp and
    // group 2 the optional sequence, so <base>-<stamp>-3.mdb gives sequence 3; digits must follow
    // right after the base and its dash.
    return QRegularExpression(QStringLiteral("^%1-(\\d{4}-\\d{2}-\\d{2}-\\d{4})(?:-(\\d+))?\\.mdb$")
                                  .arg(QRegularExpression::escape(baseName(cataloguePath))));
}

QStringList cardTables()
{
    QStringList tables;
    for (const CardKindInfo &k : CardKinds())
        tables << k.table;
    return tables;
}

}  // namespace

QString BackupFolder(const QString &cataloguePath)
{
    // Always the folder named backup next to the catalogue file, resolved to an absolute path.
    return QFileInfo(cataloguePath).absoluteDir().filePath(QStringLiteral("backup"));
}

QString BackupMoment(const QDateTime &taken)
{
    return taken.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QList<BackupCopy> ListBackups(const QString &cataloguePath)
{
    const QRegularExpression pattern = copyName(cataloguePath);
    struct Found {
        BackupCopy copy;
        int sequence;
    };
    QList<Found> found;
    const QFileInfoList files = QDir(BackupFolder(cataloguePath)).entryInfoList(QDir::Files);
    for (const QFileInfo &f : files) {
        const QRegularExpressionMatch m = pattern.match(f.fileName());
        if (!m.hasMatch())
            continue;
        // A name that fits the pattern but is no real moment, such as month 13, gives an invalid
        // date and is skipped.
        const QDateTime taken = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd-HHmm"));
        if (!taken.isValid())
            continue;
        // A copy without a sequence is the first of its minute, so it counts as 1.
        found.append({{f.absoluteFilePath(), taken, f.size()}, m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        // Newest moment first; within one minute the highest sequence comes first, so -3 precedes
        // -2, which precedes the copy without a suffix.
        return a.copy.taken != b.copy.taken ? a.copy.taken > b.copy.taken : a.sequence > b.sequence;
    });
    QList<BackupCopy> copies;
    for (const Found &f : std::as_const(found))
        copies << f.copy;
    return copies;
}

QStringList BackupsToRemove(const QList<BackupCopy> &copies, const QDate &today)
{
    QSet<QDate> days;
    QSet<int> months;
    QStringList remove;
    for (int i = 0; i < copies.size(); ++i) {
        const QDate day = copies.at(i).taken.date();
        // year × 12 + month gives a distinct number for each calendar month.
        const int month = day.year() * 12 + day.month();
        // Newest first: the first copy met of a day or a month is its newest.
        bool keep = i == 0 || day == today;
        // A day's first copy takes one of the day places. Once they are full, older days keep
        // copies only by the month rule. Two copies of the same earlier day: the first fills its
        // day, and perhaps its month, and the second finds both taken and is removed.
        if (!days.contains(day) && days.size() < KeptDays) {
            days.insert(day);
            keep = true;
        }
        // Month places go only to copies less than a year before today, up to KeptMonths; a month
        // already held by a newer copy adds nothing.
        if (!months.contains(month) && day > today.addYears(-1) && months.size() < KeptMonths) {
            months.insert(month);
            keep = true;
        }
        if (!keep)
            remove << copies.at(i).path;
    }
    return remove;
}

CatalogueBackups::CatalogueBackups(CatalogueConnection &connection, UserPrompt &prompt)
    : m_connection(connection), m_prompt(prompt)
{
}

QString CatalogueBackups::makeCopy(const QDateTime &now, const QString &spare)
{
    const QString catalogue = m_connection.path();
    const QString folder = BackupFolder(catalogue);
    // The folder must exist and be a directory; otherwise CannotWrite is thrown before anything is
    // copied.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw CatalogueCopyError(
            CatalogueCopyError::Reason::CannotWrite,
            QStringLiteral("Impossibile copiare il catalogo in \"%1\": la cartella non si può creare.")
                .arg(QDir::toNativeSeparators(folder)));
    const QString stem
        = QStringLiteral("%1-%2").arg(baseName(catalogue), now.toString(QStringLiteral("yyyy-MM-dd-HHmm")));
    QString target = QDir(folder).filePath(stem + QStringLiteral(".mdb"));
    // A minute already used gets -2, -3 … until the name is free, which are the sequences
    // ListBackups reads.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(QStringLiteral("%1-%2.mdb").arg(stem, QString::number(n)));
    // If copyTo throws, the exception leaves before any old copy is removed. The spare is matched
    // as the same file through QFileInfo, not by its spelling.
    m_connection.copyTo(target);
    // Only after a copy that passed its check: the rule keeps the newest, so a sound copy always remains.
    for (const QString &old : BackupsToRemove(ListBackups(catalogue), now.date()))
        if (QFileInfo(old) != QFileInfo(spare))
            QFile::remove(old);
    return target;
}

void CatalogueBackups::backupAtExit(const QDateTime &now)
{
    // A shared catalogue is the server's to back up, with its own tools.
    if (m_connection.isShared())
        return;
    // Only a copy of this very day counts: one dated ahead by a wrong clock must not stop the next ones.
    const QList<BackupCopy> copies = ListBackups(m_connection.path());
    // Any copy dated today, from an earlier exit or a restore, makes this exit skip the copy.
    if (std::any_of(copies.begin(), copies.end(), [&now](const BackupCopy &c) { return c.taken.date() == now.date(); }))
        return;
    try {
        makeCopy(now);
    } catch (const StoreError &e) {
        m_prompt.notice(QStringLiteral("Il backup automatico del catalogo non è riuscito.\r%1").arg(e.message()),
                        Titles::App, UserPrompt::Icon::Exclamation);
    }
}

QString CatalogueBackups::prepareRestore(const QString &backup, const QDateTime &now)
{
    // A damaged backup stops the restore before the open catalogue is copied.
    QString problem = InspectCatalogueFile(backup).problem;
    if (!problem.isEmpty()) {
        problem = QStringLiteral("Il backup \"%1\" non si può ripristinare: %2.")
                      .arg(QDir::toNativeSeparators(backup), problem);
        m_prompt.notice(problem, Titles::App, UserPrompt::Icon::Critical);
        return problem;
    }
    try {
        // The rule must not take the very copy about to be put back.
        makeCopy(now, backup);
    } catch (const StoreError &e) {
        problem = QStringLiteral("Il catalogo attuale non è stato sostituito: non se ne è potuta fare una copia.\r%1")
                      .arg(e.message());
        m_prompt.notice(problem, Titles::App, UserPrompt::Icon::Critical);
    }
    // Empty only when the inspection found nothing and the copy succeeded.
    return problem;
}

BackupListModel::BackupListModel(const QString &cataloguePath, QObject *parent) : QAbstractTableModel(parent)
{
    const QStringList tables = cardTables();
    for (const BackupCopy &copy : ListBackups(cataloguePath)) {
        // Each copy is opened for inspection when the model is built, so the rows are fixed at
        // that moment.
        const CatalogueFileInspection inspection = InspectCatalogueFile(copy.path, tables);
        Row row{copy, inspection.problem, {}};
        for (const QString &table : tables)
            row.cards << inspection.rows.value(table);
        m_rows << row;
    }
}

int BackupListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BackupListModel::columnCount(const QModelIndex &parent) const
{
    // Date, size, then one column per card kind.
    return parent.isValid() ? 0 : 2 + int(CardKinds().size());
}

QVariant BackupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::ToolTipRole)
        return row.problem.isEmpty() ? QDir::toNativeSeparators(row.copy.path) : row.problem;
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return BackupMoment(row.copy.taken);
    if (index.column() == 1)
        return QLocale().formattedDataSize(row.copy.bytes, 1, QLocale::DataSizeTraditionalFormat);
    // A damaged copy shows "danneggiato" in the first card column and leaves the other card
    // columns blank.
    if (!row.problem.isEmpty())
        return index.column() == 2 ? QStringLiteral("danneggiato") : QVariant();
    return QLocale().toString(row.cards.at(index.column() - 2));
}

QVariant BackupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Data");
    if (section == 1)
        return QStringLiteral("Dimensione");
    // Sections past the last kind have no title.
    return section - 2 < int(CardKinds().size()) ? QVariant(CardKinds().at(section - 2).displayName) : QVariant();
}
