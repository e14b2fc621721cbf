#pragma once

#include <QString>

class BackupListModel;
struct ServerPlace;

// How the user names another catalogue: after one was refused at start, or
// from the menu "Catalogo". The views answer with a message box, file
// dialogs and small dialogs of our own; tests answer from a script.
class CatalogueChooser {
public:
    enum class AfterRefusal { OpenAnother, OpenShared, CreateNew, Quit };

    virtual ~CatalogueChooser() = default;
    // The catalogue could not be opened (refusal says why): what now.
    virtual AfterRefusal afterRefusal(const QString &refusal) = 0;
    // An existing catalogue, starting in folder; empty when the user cancels.
    virtual QString existingCatalogue(const QString &folder) = 0;
    // Where a new catalogue goes, starting in folder; empty when the user cancels.
    virtual QString newCatalogue(const QString &folder) = 0;
    // "Apri catalogo condiviso…": the server catalogue's place, starting from
    // the one given (the last opened); false when the user cancels.
    virtual bool sharedCatalogue(ServerPlace &place) = 0;
    // The password the server asks for the catalogue named place; empty when
    // the user cancels. again says why it is asked again (the one given was
    // refused), empty the first time. The caller uses it for one opening and keeps it nowhere.
    virtual QString serverPassword(const QString &place, const QString &again) = 0;
    // The backup to put in place of the open catalogue: a row of backups; -1 when the user cancels.
    virtual int backupToRestore(BackupListModel &backups) = 0;
};
