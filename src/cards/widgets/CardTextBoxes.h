#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

// The text boxes of a card. Their limit stops typing and pasting, as a field's
// longest input; a longer text put there by the program (a row written by other
// means) is still shown whole, so showing a card never changes it.

class CardLineEdit : public QLineEdit {
    Q_OBJECT
public:
    CardLineEdit(int limit, QWidget *parent = nullptr);
    int typingLimit() const { return m_limit; }
    void setCardText(const QString &text);

private:
    int m_limit;
};

// A multi-line box. Card texts break lines with CR LF, and the limit counts
// them so; on screen a line break is one.
class CardTextArea : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength)
public:
    CardTextArea(int limit, QWidget *parent = nullptr);
    int maxLength() const { return m_limit; }
    QString cardText() const;
    void setCardText(const QString &text);

signals:
    // The user changed the text; it carries CR LF line breaks.
    void cardTextEdited(const QString &text);

private:
    void enforceLimit();

    int m_limit;
    int m_shownLength = 0;
    bool m_setting = false;
};
