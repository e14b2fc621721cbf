#pragma once

#include "cards/CardMember.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

// What the card window asks of the box of any field, whatever its kind: show
// the card's text, and report the user's changes as the text to store. The
// window binds every field through this and nothing else.
//
// A box's limit stops typing and pasting, as a field's longest input; a longer
// text put there by the program (a row written by other means) is still shown
// whole, so showing a card never changes it.
class CardFieldBox {
public:
    virtual ~CardFieldBox() = default;
    virtual QWidget *widget() = 0;
    virtual QString cardText() const = 0;
    virtual void setCardText(const QString &text) = 0;
    // A locked box shows the card and lets its text be selected and copied,
    // but takes no typing, pasting or choice from its list.
    virtual void setLocked(bool locked) = 0;
    void onEdited(std::function<void(const QString &)> handler) { m_edited = std::move(handler); }

protected:
    void edited(const QString &text) const
    {
        if (m_edited)
            m_edited(text);
    }

private:
    std::function<void(const QString &)> m_edited;
};

// The box the member describes for the field, not yet in a layout.
CardFieldBox *createCardFieldBox(const CardField &field);

class CardLineEdit : public QLineEdit, public CardFieldBox {
    Q_OBJECT
public:
    CardLineEdit(int limit, QWidget *parent = nullptr);
    int typingLimit() const { return m_limit; }
    QWidget *widget() override { return this; }
    QString cardText() const override { return text(); }
    void setCardText(const QString &text) override;
    void setLocked(bool locked) override;

private:
    int m_limit;
    bool m_setting = false;
};

// A multi-line box. Card texts break lines with CR LF, and the limit counts
// them so; on screen a line break is one.
class CardTextArea : public QPlainTextEdit, public CardFieldBox {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength)
public:
    CardTextArea(int limit, QWidget *parent = nullptr);
    int maxLength() const { return m_limit; }
    QWidget *widget() override { return this; }
    QString cardText() const override;
    void setCardText(const QString &text) override;
    void setLocked(bool locked) override;

private:
    void enforceLimit();

    int m_limit;
    int m_shownLength = 0;
    bool m_setting = false;
};

// An editable drop-down. An empty card shows no entry (a filled combo would
// otherwise select its first entry by itself and store it unasked); a text
// that is no entry is shown as typed and never added to the list.
class CardDropDown : public QComboBox, public CardFieldBox {
    Q_OBJECT
public:
    CardDropDown(const QStringList &entries, int limit, QWidget *parent = nullptr);
    QWidget *widget() override { return this; }
    QString cardText() const override { return currentText(); }
    void setCardText(const QString &text) override;
    void setLocked(bool locked) override;
    bool isLocked() const { return m_locked; }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_limit;
    bool m_setting = false;
    bool m_locked = false;
};
