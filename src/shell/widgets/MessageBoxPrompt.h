/*
 * Declares the message-box form of UserPrompt; ask is where notice and question open their box.
 */
#pragma once

#include "interaction/UserPrompt.h"

#include <QMessageBox>

// The models' notices and questions as message boxes over the active window.
class MessageBoxPrompt : public UserPrompt {
public:
    void notice(const QString &text, const QString &title, Icon icon) override;
    bool question(const QString &text, const QString &title, Icon icon) override;
    int choice(const QString &text, const QString &title, Icon icon, const QStringList &answers) override;

    // Maps UserPrompt's icons to QMessageBox's, NoIcon for None.
    static QMessageBox::Icon boxIcon(Icon icon);

private:
    static QMessageBox::StandardButton ask(const QString &text, const QString &title, Icon icon,
                                           QMessageBox::StandardButtons buttons);
};
