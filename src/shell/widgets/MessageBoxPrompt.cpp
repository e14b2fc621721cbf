/*
 * Shows UserPrompt's notices, yes/no questions and multiple choices as plain-text QMessageBox
 * dialogs parented to the active window; notice and question both go through ask, while choice
 * builds its own buttons.
 */
#include "shell/widgets/MessageBoxPrompt.h"

#include "interaction/ScreenText.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>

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
    // Icon::None, and any value outside the enum, show no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton MessageBoxPrompt::ask(const QString &text, const QString &title, Icon icon,
                                                  QMessageBox::StandardButtons buttons)
{
    QMessageBox box(boxIcon(icon), title, ScreenLineBreaks(text), buttons, QApplication::activeWindow());
    // Plain text, so a name holding "<" or "&" is shown as written and not read as markup.
    box.setTextFormat(Qt::PlainText);
    // A message during long work (a copy of the catalogue) waits for the user:
    // the hourglass goes while it is up and comes back after.
    int busy = 0;
    QCursor cursor;
    // Pops every override cursor, counting them: after three pushes busy ends at 3 and cursor
    // holds the last one popped, which the loop below pushes back three times.
    for (; QGuiApplication::overrideCursor(); ++busy) {
        cursor = *QGuiApplication::overrideCursor();
        QGuiApplication::restoreOverrideCursor();
    }
    const auto answer = QMessageBox::StandardButton(box.exec());
    for (int i = 0; i < busy; ++i)
        QGuiApplication::setOverrideCursor(cursor);
    return answer;
}

void MessageBoxPrompt::notice(const QString &text, const QString &title, Icon icon)
{
    ask(text, title, icon, QMessageBox::Ok);
}

bool MessageBoxPrompt::question(const QString &text, const QString &title, Icon icon)
{
    return ask(text, title, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int MessageBoxPrompt::choice(const QString &text, const QString &title, Icon icon, const QStringList &answers)
{
    QMessageBox box(boxIcon(icon), title, ScreenLineBreaks(text), QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    for (const QString &answer : answers)
        buttons << box.addButton(answer, QMessageBox::ActionRole);
    // Escape closes the box with nothing chosen.
    QPushButton *none = box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(none);
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    box.exec();
    // Only the answers' buttons are in the list, so Cancel or Escape gives -1; the first answer
    // clicked gives 0.
    return int(buttons.indexOf(box.clickedButton()));
}
