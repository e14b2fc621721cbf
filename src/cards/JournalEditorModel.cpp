/*
 * Describes the journal card editor as a CardMember: the record kind and its id column, captions,
 * status texts, tooltips, the three tabs and the eleven fields with their typing limits and tabs.
 * The whole description is built once and handed out as one shared constant. The id column is
 * taken from CardKindOf(2), so it matches the kind number passed to ofKind.
 */
#include "cards/JournalEditorModel.h"

namespace {

CardMember makeJournalMember()
{
    CardMember m = CardMember::ofKind(2, QStringLiteral("BRiviste"), CardKindOf(2).idColumn);
    m.titleColumn = QStringLiteral("Titolo");
    m.headerCaption = QStringLiteral("Scheda Riviste");
    m.headerColor = qRgb(0xFF, 0xE0, 0xC0);
    m.windowTwips = QSize(8760, 7080);
    m.tabs = {QStringLiteral("Descrizione"), QStringLiteral("Indicizzazione"), QStringLiteral("Articoli")};
    m.countLine = QStringLiteral("Numero di riviste presenti: ");
    m.currentLine = QStringLiteral("Rivista corrente: ");
    // Only the status written at opening says "Riviste".
    m.openingCurrentLine = QStringLiteral("Riviste corrente: ");
    m.newCardLine = QStringLiteral("Inserimento nuova rivista");
    m.deleteQuestion = QStringLiteral("Eliminare la rivista con tutti gli articoli ad essa associati ?");
    m.tooltips = {QStringLiteral("Prima Rivista"),
                  QStringLiteral("Rivista Precedente"),
                  QStringLiteral("Inserisci Nuova Rivista"),
                  QStringLiteral("Elimina Rivista Corrente"),
                  QStringLiteral("Esci"),
                  QStringLiteral("Annulla"),
                  QStringLiteral("Rivista Succesiva"),
                  QStringLiteral("Ultima Rivista")};
    m.idControl = QStringLiteral("txtid");
    // The order the cycle walks. The eight description fields are shown as
    // stored, blanks and all; subject, class and abstract trimmed.
    m.addFields({
        {"Titolo", "Titolo", 250, 1},
        {"LuogoPub", "Luogo di pubblicazione", 50, 1},
        {"Numerazione", "Numerazione", 50, 1},
        {"Resp", "Autore", 250, 1},
        {"Consistenza", "Consistenza", 250, 1, CardControl::TextArea},
        {"Collocazione", "Collocazione", 250, 1},
        {"Issn", "ISSN", 250, 1},
        {"Note", "Note", 250, 1, CardControl::TextArea},
        {"Soggetto", "Soggetto", 250, 2},
        {"Cdd", "CDD/CDU", 250, 2},
        {"Abstract", "Abstract", 1000, 2, CardControl::TextArea},
    });
    // Trimming follows the tab number, not a list of columns. Any field on tab 1 is shown
    // untouched and every other field is trimmed, so a field added to the list takes the rule of
    // its tab.
    for (CardField &f : m.fields)
        f.trimmedWhenShown = f.tab != 1;
    return m;
}

}  // namespace

const CardMember &JournalMember()
{
    // A function-local static is built on the first call only, and C++ makes that build happen
    // once even with concurrent callers. Every JournalEditorModel then shares this one member for
    // the rest of the program.
    static const CardMember member = makeJournalMember();
    return member;
}
