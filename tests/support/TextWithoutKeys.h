#pragma once

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>

// How a text reaches a box without a keystroke: as dictation and screen-reader
// tools put it there (the accessibility interface's editable text), or as a
// program sets it.
enum class TextWithoutKeys { Accessible, SetText };

// Puts text in place of the box's text; false when the box offers no editable text to assistive tools.
inline bool putTextWithoutKeys(QWidget *box, const QString &text, TextWithoutKeys way)
{
    if (way == TextWithoutKeys::SetText) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->setText(text);
        else if (auto *area = qobject_cast<QPlainTextEdit *>(box))
            area->setPlainText(text);
        else
            return false;
        return true;
    }
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    QAccessibleEditableTextInterface *editable = iface ? iface->editableTextInterface() : nullptr;
    QAccessibleTextInterface *current = iface ? iface->textInterface() : nullptr;
    if (!editable || !current)
        return false;
    editable->replaceText(0, current->characterCount(), text);
    return true;
}
