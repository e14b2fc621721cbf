/*
 * Lists the backups of a BackupListModel in a read-only table with whole-row single selection, and
 * gives back through chosenRow the row picked. Ripristina follows the selection: it is enabled
 * only for a row whose problemAt text is empty.
 */
#include "shell/widgets/XRipristino.h"

#include "shell/CatalogueBackups.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

XRipristino::XRipristino(BackupListModel &backups, QWidget *parent) : QDialog(parent), m_list(new QTableView(this))
{
    setObjectName(QStringLiteral("XRipristino"));
    setWindowTitle(QStringLiteral("Ripristina da backup"));
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("Scegliere il backup che sostituirà il catalogo aperto.\n"
                                              "Prima del ripristino il catalogo attuale viene salvato fra i backup."),
                               this);
    layout->addWidget(caption);

    m_list->setObjectName(QStringLiteral("lstBackup"));
    // The view uses the model without owning it; the caller's model must outlive the dialog.
    m_list->setModel(&backups);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *restore = buttons->addButton(QStringLiteral("Ripristina"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("cmdRipristina"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click on a row accepts the dialog.
    connect(m_list, &QTableView::doubleClicked, this, &QDialog::accept);

    // A damaged copy is listed, so the user sees it, but cannot be chosen.
    auto follow = [this, restore, &backups] {
        const int row = chosenRow();
        restore->setEnabled(row >= 0 && backups.problemAt(row).isEmpty());
    };
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    // The first row is selected at once when there is one; with no rows nothing is chosen and
    // Ripristina stays disabled.
    if (backups.rowCount() > 0)
        m_list->selectRow(0);
    // Run once in case no selection change fires, as with an empty list.
    follow();
    // Wide enough for every column at its content width plus 40 pixels, never under 560; height
    // 420.
    resize(std::max(560, m_list->horizontalHeader()->length() + 40), 420);
}

int XRipristino::chosenRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // Single selection leaves at most one row; none gives -1.
    return rows.isEmpty() ? -1 : rows.first().row();
}
