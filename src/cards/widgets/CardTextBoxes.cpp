#include "cards/widgets/CardTextBoxes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

namespace {

// The typing limit of a box; a field without one takes any length.
int limitForTyping(int limit)
{
    return limit == NoTypingLimit ? std::numeric_limits<int>::max() : limit;
}

// A locked box lets the frame's colour through, as the record-number box
// does, so that a box that takes no typing does not look as if it did.
void showLocked(QWidget *box, bool locked)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, locked ? QColor(Qt::transparent) : QGuiApplication::palette().color(QPalette::Base));
    box->setPalette(p);
}

}  // namespace

CardFieldBox *createCardFieldBox(const CardField &field)
{
    CardFieldBox *box = nullptr;
    switch (field.kind) {
    case CardControl::Line:
        box = new CardLineEdit(field.maxLength);
        break;
    case CardControl::TextArea:
        box = new CardTextArea(field.maxLength);
        break;
    case CardControl::DropDown:
        box = new CardDropDown(field.listedEntries(), field.maxLength);
        break;
    }
    box->widget()->setObjectName(field.control);
    return box;
}

CardLineEdit::CardLineEdit(int limit, QWidget *parent) : QLineEdit(parent), m_limit(limitForTyping(limit))
{
    setMaxLength(m_limit);
    // Any change that is not the card being shown is the user's, keystrokes or
    // not (dictation and assistive tools set the text directly).
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_setting)
            edited(text);
    });
}

void CardLineEdit::setCardText(const QString &text)
{
    if (text == this->text())
        return;
    m_setting = true;
    setMaxLength(std::max(m_limit, int(text.size())));
    setText(text);
    setCursorPosition(0);
    m_setting = false;
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Length of the text as stored, a line break counting as CR LF.
int storedLength(const QString &screenText)
{
    return int(screenText.size() + screenText.count(QLatin1Char('\n')));
}

}  // namespace

CardTextArea::CardTextArea(int limit, QWidget *parent) : QPlainTextEdit(parent), m_limit(limitForTyping(limit))
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_setting)
            return;
        enforceLimit();
        edited(cardText());
    });
}

QString CardTextArea::cardText() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), CrLf);
    return text;
}

void CardTextArea::setCardText(const QString &text)
{
    if (text == cardText())
        return;
    QString screen = text;
    screen.replace(CrLf, QStringLiteral("\n"));
    screen.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_setting = true;
    setPlainText(screen);
    m_setting = false;
    m_shownLength = storedLength(screen);
}

void CardTextArea::enforceLimit()
{
    const int limit = std::max(m_limit, m_shownLength);
    const QString screen = toPlainText();
    qint64 over = qint64(storedLength(screen)) - limit;
    if (over <= 0)
        return;
    // What was just typed or pasted ends at the cursor: cut its tail.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    int start = end;
    while (over > 0 && start > 0) {
        --start;
        over -= screen.at(start) == QLatin1Char('\n') ? 2 : 1;
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_setting = true;
    cursor.removeSelectedText();
    m_setting = false;
    setTextCursor(cursor);
}

CardDropDown::CardDropDown(const QStringList &entries, int limit, QWidget *parent)
    : QComboBox(parent), m_limit(limitForTyping(limit))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The text typed is the text stored: no completion turns "Multi" into an entry.
    setCompleter(nullptr);
    addItems(entries);
    lineEdit()->setMaxLength(m_limit);
    setCurrentIndex(-1);
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (!m_setting)
            edited(text);
    });
}

void CardDropDown::setCardText(const QString &text)
{
    if (text == currentText() && (!text.isEmpty() || currentIndex() == -1))
        return;
    m_setting = true;
    lineEdit()->setMaxLength(std::max(m_limit, int(text.size())));
    const int entry = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(entry);
    if (entry < 0)
        setEditText(text);
    lineEdit()->setCursorPosition(0);
    m_setting = false;
}

void CardLineEdit::setLocked(bool locked)
{
    setReadOnly(locked);
    showLocked(this, locked);
}

void CardTextArea::setLocked(bool locked)
{
    setReadOnly(locked);
    showLocked(this, locked);
}

void CardDropDown::setLocked(bool locked)
{
    m_locked = locked;
    lineEdit()->setReadOnly(locked);
    showLocked(this, locked);
}

void CardDropDown::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

void CardDropDown::keyPressEvent(QKeyEvent *event)
{
    // The keys that would pick another entry of the list.
    const bool picks = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp
                       || event->key() == Qt::Key_PageDown || event->key() == Qt::Key_F4;
    if (m_locked && picks) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CardDropDown::wheelEvent(QWheelEvent *event)
{
    if (m_locked) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
