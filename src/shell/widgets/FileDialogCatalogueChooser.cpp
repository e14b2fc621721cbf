/*
 * Puts the catalogue choices on screen: a critical message box that turns a refused catalogue into
 * one of four next steps, the system's open and save dialogs filtered to .mdb files, the
 * XCondiviso dialog for a shared catalogue, a masked password prompt and the XRipristino backup
 * list. Every dialog stands over m_parent, which may be null before the main window exists.
 */
#include "shell/widgets/FileDialogCatalogueChooser.h"

#include "interaction/ScreenText.h"
#include "interaction/UserPrompt.h"
#include "shell/widgets/XCondiviso.h"
#include "shell/widgets/XRipristino.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Two filter entries split by ";;"; the first one is the filter the dialogs start with.
const QString kFilter = QStringLiteral("Cataloghi di Lorvane (*.mdb);;Tutti i file (*)");

}  // namespace

CatalogueChooser::AfterRefusal FileDialogCatalogueChooser::afterRefusal(const QString &refusal)
{
    QMessageBox box(QMessageBox::Critical, Titles::App,
                    ScreenLineBreaks(refusal) + QStringLiteral("\n\nAprire un altro catalogo?"), QMessageBox::NoButton,
                    m_parent);
    QPushButton *open = box.addButton(QStringLiteral("Apri catalogo…"), QMessageBox::AcceptRole);
    QPushButton *shared = box.addButton(QStringLiteral("Apri catalogo condiviso…"), QMessageBox::ActionRole);
    QPushButton *create = box.addButton(QStringLiteral("Nuovo catalogo…"), QMessageBox::ActionRole);
    QPushButton *quit = box.addButton(QStringLiteral("Esci"), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.setEscapeButton(quit);
    // Escape and the window's close box click the escape button, and any way out that names no
    // other button falls through to Quit.
    box.exec();
    if (box.clickedButton() == open)
        return AfterRefusal::OpenAnother;
    if (box.clickedButton() == shared)
        return AfterRefusal::OpenShared;
    if (box.clickedButton() == create)
        return AfterRefusal::CreateNew;
    return AfterRefusal::Quit;
}

QString FileDialogCatalogueChooser::existingCatalogue(const QString &folder)
{
    return QFileDialog::getOpenFileName(m_parent, QStringLiteral("Apri catalogo"), folder, kFilter);
}

QString FileDialogCatalogueChooser::newCatalogue(const QString &folder)
{
    // An existing file is refused by the store rather than overwritten: no question to ask here.
    QString path = QFileDialog::getSaveFileName(m_parent, QStringLiteral("Nuovo catalogo"), folder, kFilter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    // An empty path is a cancelled dialog and stays empty; a name without a suffix gets one, so
    // "archivio" becomes "archivio.mdb" while "archivio.old" is kept as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mdb");
    return path;
}

bool FileDialogCatalogueChooser::sharedCatalogue(ServerPlace &place)
{
    XCondiviso dialog(place, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // place is written only on acceptance; a cancel leaves the caller's values as they were.
    place = dialog.place();
    return true;
}

QString FileDialogCatalogueChooser::serverPassword(const QString &place, const QString &again)
{
    bool ok = false;
    const QString why = again.isEmpty()
                            ? QStringLiteral("Il server del catalogo condiviso chiede la password.\n%1").arg(place)
                            : again + QStringLiteral("\nScrivere di nuovo la password.");
    const QString password
        = QInputDialog::getText(m_parent, QStringLiteral("Catalogo condiviso"), why + QStringLiteral("\n\nPassword:"),
                                QLineEdit::Password, QString(), &ok);
    // A cancel and an empty password accepted both come back as an empty string.
    return ok ? password : QString();
}

int FileDialogCatalogueChooser::backupToRestore(BackupListModel &backups)
{
    XRipristino dialog(backups, m_parent);
    // -1 when the dialog is cancelled or when it is accepted with no row selected.
    return dialog.exec() == QDialog::Accepted ? dialog.chosenRow() : -1;
}
