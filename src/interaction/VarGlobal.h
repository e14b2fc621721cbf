#pragma once

#include "interaction/MainCommands.h"
#include "interaction/SearchState.h"
#include "store/CatalogueConnection.h"

#include <QObject>
#include <QString>

class CatalogueConnection;
class UserPrompt;

// The state the windows share. One object, owned by the application and handed
// to the models that need it, so that every test builds its own.
class VarGlobal : public QObject {
    Q_OBJECT
public:
    VarGlobal(CatalogueConnection &connection, UserPrompt &prompt, QObject *parent = nullptr)
        : QObject(parent), CatalogueConnection_(connection), prompt_(prompt)
    {
        commands_.setReadOnly(!connection.canWrite());
    }

    CatalogueConnection &connection() const { return CatalogueConnection_; }
    UserPrompt &prompt() const { return prompt_; }
    MainCommands &commands() { return commands_; }

    QString DatabasePath;
    // Id (as text) of the classification the editors and searches work on; "-1" = whole catalogue.
    QString CurrentClassificationId = QStringLiteral("-1");
    QString CurrentClassificationName;
    // 0 none, 1 BLibri, 2 BRiviste, 3 BNbm, 4 BLettGrigia.
    int OpenCardKind = 0;
    bool SearchWindowOpen = false;
    bool FindDialogOpen = false;
    // Query state and current result of the search windows.
    SearchState search;

    void EnableMainCommands(bool enabled) { commands_.EnableMainCommands(enabled); }

    // The tree pane's status label `lblhelp`. Lines are separated by a bare CR.
    QString statusLabel() const { return statusLabel_; }
    void setStatusLabel(const QString &text)
    {
        if (statusLabel_ == text)
            return;
        statusLabel_ = text;
        emit statusLabelChanged(text);
    }

signals:
    void statusLabelChanged(const QString &text);

private:
    CatalogueConnection &CatalogueConnection_;
    UserPrompt &prompt_;
    MainCommands commands_;
    QString statusLabel_;
};
