#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

// Finding a card window's controls and reading them as the user sees them.

template <typename T = QWidget>
T *child(QWidget *w, const QString &name)
{
    return w->findChild<T *>(name);
}

// The caption whose buddy the box is.
inline QLabel *buddyOf(QWidget *window, QWidget *box)
{
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == box)
            return label;
    return nullptr;
}

// The longest text the box takes when typing.
inline int limitOf(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit()->maxLength();
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->maxLength();
    return box->property("maxLength").toInt();
}

inline QStringList itemsOf(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}
