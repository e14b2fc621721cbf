#include "cards/widgets/CardTextBoxes.h"

#include <QTextBlock>
#include <algorithm>

CardLineEdit::CardLineEdit(int limit, QWidget *parent) : QLineEdit(parent), m_limit(limit)
{
    setMaxLength(limit);
}

void CardLineEdit::setCardText(const QString &text)
{
    if (text == this->text())
        return;
    setMaxLength(std::max(m_limit, int(text.size())));
    setText(text);
    setCursorPosition(0);
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Length of the text as stored, a line break counting as CR LF.
int storedLength(const QString &screenText)
{
    return int(screenText.size() + screenText.count(QLatin1Char('\n')));
}

}  // namespace

CardTextArea::CardTextArea(int limit, QWidget *parent) : QPlainTextEdit(parent), m_limit(limit)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_setting)
            return;
        enforceLimit();
        emit cardTextEdited(cardText());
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
    int over = storedLength(screen) - limit;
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
