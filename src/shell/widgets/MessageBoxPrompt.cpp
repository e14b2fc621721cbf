#include "shell/widgets/MessageBoxPrompt.h"

#include "interaction/ScreenText.h"

#include <QApplication>

QMessageBox::Icon MessageBoxPrompt::boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton MessageBoxPrompt::ask(const QString &text, const QString &title, Icon icon,
                                                  QMessageBox::StandardButtons buttons)
{
    QMessageBox box(boxIcon(icon), title, ScreenLineBreaks(text), buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

void MessageBoxPrompt::notice(const QString &text, const QString &title, Icon icon)
{
    ask(text, title, icon, QMessageBox::Ok);
}

bool MessageBoxPrompt::question(const QString &text, const QString &title, Icon icon)
{
    return ask(text, title, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
