#pragma once

#include "shell/CatalogueChooser.h"

#include <QPointer>
#include <QWidget>

// The catalogue chooser on screen: a message box offering another catalogue,
// the system's file dialogs, the shared catalogue's dialog and its password.
class FileDialogCatalogueChooser : public CatalogueChooser {
public:
    // The window the dialogs stand over (none at start, the main window later).
    void setParentWindow(QWidget *parent) { m_parent = parent; }

    AfterRefusal afterRefusal(const QString &refusal) override;
    QString existingCatalogue(const QString &folder) override;
    QString newCatalogue(const QString &folder) override;
    bool sharedCatalogue(ServerPlace &place) override;
    QString serverPassword(const QString &place, const QString &again) override;
    int backupToRestore(BackupListModel &backups) override;

private:
    QPointer<QWidget> m_parent;
};
