#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// One data field of a card: the column it fills, its caption, the name of its
// text box, the longest text the box takes when typing, and its tab (from 1).
struct CardField {
    QString column;
    QString caption;
    QString control;
    int maxLength;
    int tab;
};

// Sub-records hanging off a card through a link table whose card column holds
// -1 while the card is not stored yet (the chapters of a book, the articles of
// a journal).
struct SubRecordDescription {
    QString table;       // "Capitoli"
    QString idColumn;    // "IdCapitoli"
    QString linkTable;   // "Libri_Capitoli"
    QString minorLinks;  // "Capitoli_DescrMinori"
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
// cycle: its table, texts and fields. Everything else is the cycle's.
struct CardMember {
    int kind = 0;                // OpenCardKind value
    QString window;              // "BLibri"
    QString table;               // "Libri"
    QString idColumn;            // "IDLibro", as the re-pointing statement spells it
    QString linkOwnerColumn;     // "IdLibro", the card's column in its link tables
    QString descriptorLinks;     // "Libri_Descrittori"
    QString thesaurusLinks;      // "Libri_Thesaurus"
    QString titleColumn;         // the one mandatory field, missing-field name "Titolo"
    QString headerCaption;       // "Scheda Libri"
    QRgb headerColor = 0;        // colour of the header band and the tab frames
    QStringList tabs;            // captions, in order
    QString countLine;           // "Numero di libri presenti: "
    QString currentLine;         // "Libro corrente: "
    QString openingCurrentLine;  // the current line written when the editor opens
    QString newCardLine;         // "Inserimento nuovo libro"
    QString deleteQuestion;
    std::array<QString, CardActionCount> tooltips;
    QVector<CardField> fields;  // the data fields, in the order the cycle walks them
    std::optional<SubRecordDescription> subRecords;

    // Position of the field filling column (any letter case), -1 when none.
    int fieldIndex(const QString &column) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int controlIndex(const QString &control) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].control == control)
                return i;
        return -1;
    }
    int titleField() const { return fieldIndex(titleColumn); }
    QString tooltip(CardAction action) const { return tooltips.at(int(action)); }
};
