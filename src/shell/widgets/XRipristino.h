#pragma once

#include <QDialog>

class BackupListModel;
class QTableView;

// "Ripristina da backup…": the catalogue's backups, newest first, with their
// date, size and cards of each kind; the one chosen replaces the open catalogue.
class XRipristino : public QDialog {
    Q_OBJECT
public:
    explicit XRipristino(BackupListModel &backups, QWidget *parent = nullptr);
    // The row chosen, -1 when none is.
    int chosenRow() const;

private:
    QTableView *m_list;
};
