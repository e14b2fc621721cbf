#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class CatalogueConnection;
class UserPrompt;

// Dated copies of a catalogue, in the folder backup/ beside it:
// <name>-AAAA-MM-GG-hhmm.mdb (a second copy in the same minute gets -2, -3 ...).
// Each catalogue keeps its own: the name is the catalogue's own file name.
struct BackupCopy {
    QString path;
    QDateTime taken;
    qint64 bytes = 0;
};

QString BackupFolder(const QString &cataloguePath);
// The copies of the catalogue at cataloguePath, newest first.
QList<BackupCopy> ListBackups(const QString &cataloguePath);
// The copies the keeping rule lets go, of copies listed newest first: every
// copy of today, the newest of each of the last 14 days that have one, and the
// newest of each month for a year are kept; the newest copy always is.
QStringList BackupsToRemove(const QList<BackupCopy> &copies, const QDate &today);

// Backups of the open catalogue and what the user is told of them.
class CatalogueBackups {
public:
    CatalogueBackups(CatalogueConnection &connection, UserPrompt &prompt);

    // At the program's exit: the first exit of a day without a copy makes one
    // (none of a shared catalogue).
    void backupAtExit(const QDateTime &now);
    // Before a restore: the backup must be a whole catalogue, and the open one
    // is first kept as a copy of its own (so the restore can be undone). Empty
    // when the restore may go ahead; otherwise what the user was told.
    QString prepareRestore(const QString &backup, const QDateTime &now);

    // A checked copy of the open catalogue (CatalogueCopyError when it fails);
    // older copies then go by the keeping rule, all but spare. Returns the copy's path.
    QString makeCopy(const QDateTime &now, const QString &spare = {});

private:
    CatalogueConnection &m_connection;
    UserPrompt &m_prompt;
};

// The backups offered by "Ripristina da backup…": date, size and cards of each kind.
class BackupListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BackupListModel(const QString &cataloguePath, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString pathAt(int row) const { return m_rows.at(row).copy.path; }
    QDateTime takenAt(int row) const { return m_rows.at(row).copy.taken; }
    // Empty for a whole catalogue; why it cannot be restored otherwise.
    QString problemAt(int row) const { return m_rows.at(row).problem; }

private:
    struct Row {
        BackupCopy copy;
        QString problem;
        QList<qint64> cards;  // per card kind, in the kinds' order
    };
    QList<Row> m_rows;
};

// How a backup's moment is written for the user: 13/12/2026 15:30.
QString BackupMoment(const QDateTime &taken);
