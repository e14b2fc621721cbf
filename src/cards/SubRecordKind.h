#pragma once

#include "cards/CardMember.h"

#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

class CatalogueConnection;

// What one kind of sub-record (the chapters of a book, the articles of a
// journal) supplies to the one sub-record design: the list on its card, the
// context menu, the modal dialog and the rules of the card's transaction.
struct SubRecordKind {
    SubRecordDescription tables;  // Capitoli, IdCapitoli, Libri_Capitoli, Capitoli_DescrMinori
    QString cardColumn;           // the card's column in the link table: "IdLibro"
    QString headingColumn;        // "Intestazione", the text the list shows

    // The list on the card.
    QString listControl;  // "listcapitoli"
    QString listHeader;   // "Capitoli", the report view's column
    int largeIcon = 0;    // pictures of the large and small picture lists
    int smallIcon = 0;
    QString insertCommand;  // "Inserisci Capitolo"
    QString insertMenu;     // "minscap"
    QString deleteCommand;  // "Elimina Capitolo"
    QString deleteMenu;
    QString deleteQuestion;  // "Eliminare il capitolo [", then the text, then "] ?"

    // On a stored card, every insertion and deletion joins the transaction the
    // first one began (journals); otherwise each commits the one before (books).
    bool shareTransaction = false;

    // The dialog.
    QString window;   // "BCapitoli"
    QString caption;  // "Inserimento Capitolo", in both modes
    QSize sizeTwips;
    QRgb frameColor = 0;        // 0: the window's own colour
    QVector<CardField> fields;  // in the order the dialog shows them, all on one frame
    QStringList writeOrder;     // columns in the order Memorizza writes them
    QString picker, list, removedList, addButton, removeButton;
    // The first picker entry is selected again each time the dialog becomes active.
    bool reselectFirstOnActivate = false;

    int fieldIndex(const QString &column) const { return FieldIndex(fields, column); }
};

const SubRecordKind &ChapterKind();
const SubRecordKind &ArticleKind();

// Deletes the sub-records whose link still carries the placeholder card id -1,
// with their links. Errors are ignored: what cannot go now goes next time.
void DiscardPendingLinks(CatalogueConnection &connection, const SubRecordDescription &tables,
                         const QString &cardColumn);

// Placeholder links left by a run that ended without the save cycle, of both
// kinds, with their sub-records, in one transaction. Runs before any editor can
// re-point placeholder links to a card of its own.
void DiscardLeftoverPendingLinks(CatalogueConnection &connection);
// Announces the look-ups of the clean-up above (on a server they then travel
// with the request before it; usually they find nothing).
void ReadLeftoverPendingLinksAhead(CatalogueConnection &connection);
