#pragma once

#include "catalogue/CardKind.h"

#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <initializer_list>
#include <optional>

// The kind of box a field is shown in.
enum class CardControl {
    Line,      // one line of text
    TextArea,  // several lines, line breaks stored as CR LF
    DropDown,  // an editable drop-down: one of its entries, or any typed text
};

// A field's limit when typing; NoTypingLimit takes any length.
inline constexpr int NoTypingLimit = 0;

// One data field of a card: the column it fills, its caption, the name of its
// box and the kind of box, the longest text the box takes when typing, and its
// tab (from 1). A drop-down lists its entries, sorted or in the given order;
// it starts with no entry shown, and a typed text is stored as it is, never
// added to the list.
struct CardField {
    QString column;
    QString caption;
    QString control;
    int maxLength = NoTypingLimit;
    int tab = 1;
    CardControl kind = CardControl::Line;
    QStringList entries;
    bool sortedEntries = false;
    // Shown as stored, blanks and all (the journal's description fields), so
    // that a stored value with blanks around it counts as a change.
    bool trimmedWhenShown = true;

    // The drop-down's list as the user sees it.
    QStringList listedEntries() const;
};

// Position of the field filling column (any letter case), -1 when none.
inline int FieldIndex(const QVector<CardField> &fields, const QString &column)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// One line of a member's table of plain fields (no drop-down entries).
struct CardFieldRow {
    const char *column;
    const char *caption;
    int maxLength;
    int tab;
    CardControl kind = CardControl::Line;
};

// The eight actions of an editor's toolbar, in the order of its buttons.
enum class CardAction { First, Previous, New, Delete, Exit, Cancel, Next, Last };
inline constexpr int CardActionCount = 8;
// The toolbar has 15 positions: the actions at the odd ones, separators between.
inline constexpr int ToolbarPosition(CardAction action)
{
    return 2 * int(action) + 1;
}

// What one member of the card-editor family supplies to the shared editing
// cycle: its table, texts, window and fields. Everything else is the cycle's.
struct CardMember {
    int kind = 0;                // OpenCardKind value
    QString window;              // "BLibri"
    QString table;               // "Libri"
    QString idColumn;            // "IdLibro", from the card kind table
    QString linkOwnerColumn;     // "IdLibro", the card's column in its link tables
    QString descriptorLinks;     // "Libri_Descrittori"
    QString thesaurusLinks;      // "Libri_Thesaurus"
    QString titleColumn;         // the one mandatory field, missing-field name "Titolo"
    QString headerCaption;       // "Scheda Libri"
    QRgb headerColor = 0;        // colour of the header band and the tab frames
    QSize windowTwips;           // the window's size in twips
    QStringList tabs;            // captions, in order
    QString countLine;           // "Numero di libri presenti: "
    QString currentLine;         // "Libro corrente: "
    QString openingCurrentLine;  // the current line written when the editor opens
    QString newCardLine;         // "Inserimento nuovo libro"
    QString deleteQuestion;
    std::array<QString, CardActionCount> tooltips;
    QVector<CardField> fields;  // the data fields, in the order the cycle walks them
    std::optional<SubRecordDescription> subRecords;
    QString idControl = QStringLiteral("txtId");  // the record-number box

    // A member of the kind (OpenCardKind value) with the kind table's facts:
    // table, link tables, owner column and sub-records.
    static CardMember ofKind(int kind, const QString &window, const QString &idColumn);
    // Appends the next field; its box is "txt" or, for a drop-down, "cmb" followed by the column.
    void addField(const QString &column, const QString &caption, int maxLength, int tab,
                  CardControl control = CardControl::Line, const QStringList &entries = {}, bool sorted = false);
    // Appends the fields of a table, in its order.
    void addFields(std::initializer_list<CardFieldRow> rows);

    // Position of the field filling column (any letter case), -1 when none.
    int fieldIndex(const QString &column) const { return FieldIndex(fields, column); }
    int controlIndex(const QString &control) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].control == control)
                return i;
        return -1;
    }
    int titleField() const { return fieldIndex(titleColumn); }
    QString tooltip(CardAction action) const { return tooltips.at(int(action)); }
    const CardKindInfo &cardKind() const { return CardKindOf(kind); }
};
