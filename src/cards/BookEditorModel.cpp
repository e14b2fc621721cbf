#include "cards/BookEditorModel.h"

namespace {

CardMember makeBookMember()
{
    CardMember m = CardMember::ofKind(1, QStringLiteral("BLibri"), CardKindOf(1).idColumn);
    m.titleColumn = QStringLiteral("Titolo");
    m.headerCaption = QStringLiteral("Scheda Libri");
    m.headerColor = qRgb(0xC0, 0xFF, 0xC0);
    m.windowTwips = QSize(8760, 7080);
    m.tabs = {QStringLiteral("Intestazione"), QStringLiteral("Descrizione"), QStringLiteral("Indicizzazione"),
              QStringLiteral("Capitoli")};
    m.countLine = QStringLiteral("Numero di libri presenti: ");
    m.currentLine = QStringLiteral("Libro corrente: ");
    m.openingCurrentLine = m.currentLine;
    m.newCardLine = QStringLiteral("Inserimento nuovo libro");
    m.deleteQuestion = QStringLiteral("Eliminare il libro con tutti i capitoli ad esso associati ?");
    m.tooltips = {QStringLiteral("Primo Libro"),
                  QStringLiteral("Libro Precedente"),
                  QStringLiteral("Inserisci Nuovo Libro"),
                  QStringLiteral("Elimina Libro Corrente"),
                  QStringLiteral("Esci"),
                  QStringLiteral("Annulla"),
                  QStringLiteral("Libro Succesivo"),
                  QStringLiteral("Ultimo Libro")};
    // The order is the one the cycle walks: clearing, the empty test, the change test and the write.
    m.addFields({
        {"AutorePers", "Autore persona", 250, 1},
        {"AutoreEnte", "Autore ente", 250, 1},
        {"TitoloUniforme", "Titolo uniforme", 250, 1},
        {"Coautore", "Coautore", 250, 1},
        {"Curatore", "Curatore", 250, 1},
        {"Commentatore", "Commentatore", 250, 1},
        {"Traduttore", "Traduttore", 250, 1},
        {"AutoreEnte2", "Autore ente", 250, 1},
        {"TitoloUniforme2", "Titolo uniforme", 250, 1},
        {"Titolo", "Titolo", 250, 2},
        {"ComplementoTitolo", "Sottotitolo", 250, 2},
        {"TitoloParallelo", "Titolo originale", 250, 2},
        {"Resp", "Autore", 250, 2},
        {"Edizione", "Edizione", 250, 2},
        {"LuogoPub", "Luogo di Pubblicazione", 250, 2},
        {"AnnoPub", "Anno di Pubblicazione", 50, 2},
        {"Editore", "Editore", 250, 2},
        {"Descrizione", "Descrizione Fisica", 250, 2},
        {"Serie", "Serie/Collezione", 250, 2},
        {"AnnoEdizione", "Anno Edizione Originale", 250, 2},
        {"Isbn", "ISBN", 250, 2},
        {"Note", "Note", 250, 2, CardControl::TextArea},
        {"Collocazione", "Collocazione", 250, 2},
        {"Soggetto", "Soggetto", 250, 3},
        {"Cdd", "CDD/CDU", 250, 3},
        {"Abstract", "Abstract", 1000, 3, CardControl::TextArea},
    });
    return m;
}

}  // namespace

const CardMember &BookMember()
{
    static const CardMember member = makeBookMember();
    return member;
}
