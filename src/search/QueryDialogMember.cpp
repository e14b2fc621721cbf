/*
 * Builds the four fixed member descriptions of the query dialogs once and hands them out by card
 * kind, and maps the texts of cmbResp to responsibility columns. rowCaption names a row by its
 * place: the plain rows first, then the three fixed rows after them. QueryMember keeps its array
 * static, so each reference it returns lives as long as the program; QueryDialogModel holds such a
 * reference for its whole life.
 */
#include "search/QueryDialogMember.h"

#include <array>

QString QueryDialogMember::rowCaption(int row) const
{
    // Rows from descriptorRow() on are the three fixed rows. On Libri, with 11 plain rows, row 11
    // is the descriptor, row 12 the thesaurus, and any later row reads as the record number.
    if (row < descriptorRow())
        return plainRows.at(row).caption;
    if (row == descriptorRow())
        return QueryTexts::Descriptor;
    if (row == thesaurusRow())
        return QueryTexts::Thesaurus;
    return QueryTexts::RecordNumber;
}

namespace {

// Shared by three of the members; QLettGrigia sets its own two texts.
const QString kIncomplete = QStringLiteral("Alcuni campi sono incompleti!");
const QString kOperators = QStringLiteral("I valori booleani di questi campi sono errati: ");

QueryDialogMember makeBooks()
{
    QueryDialogMember m;
    m.kind = 1;
    m.window = QStringLiteral("QLibri");
    m.caption = QStringLiteral("Parametri di ricerca per la scheda Libri");
    m.plainRows = {{"Titolo", "TitoloRic"},
                   {"Autore", "Resp"},
                   {"Edizione", "Edizione"},
                   {"Editore", "Editore"},
                   {"Anno di pubblicazione", "AnnoPub"},
                   {"Serie", "Serie"},
                   {"ISBN", "Isbn"},
                   {"Note", "Note"},
                   {"Collocazione", "Collocazione", true},
                   {"Soggetto", "Soggetto"},
                   {"CDD/CDU", "Cdd"}};
    // Twelve entries for eleven rows: entry n orders by row n's column, and the last, at index 11,
    // orders by the card's id column through QueryColumn.
    m.orderEntries = {"Titolo", "Autore",       "Edizione", "Editore", "Anno di pubblicazione", "Serie", "ISBN",
                      "Note",   "Collocazione", "Soggetto", "CDD/CDU", "Numero di record"};
    // Only the description uses this word; the SQL order always starts with " ORDER BY ".
    m.orderWord = QStringLiteral(" ORDER BY ");
    m.equalsWord = QStringLiteral("=");
    m.incompleteMessage = kIncomplete;
    m.operatorsHeading = kOperators;
    // Row 1, Autore, searches the column that cmbResp chooses instead of Resp.
    m.respRow = 1;
    return m;
}

QueryDialogMember makeJournals()
{
    QueryDialogMember m;
    m.kind = 2;
    m.window = QStringLiteral("QRiviste");
    m.caption = QStringLiteral("Parametri di ricerca per la scheda Riviste");
    m.plainRows = {{"Titolo", "TitoloRIC"},
                   {"Autore", "Resp"},
                   {"ISSN", "Issn"},
                   {"Note", "Note"},
                   {"Collocazione", "Collocazione", true},
                   {"Soggetto", "Soggetto"},
                   {"CDD/CDU", "Cdd"}};
    m.orderEntries = {"Titolo", "Autore", "ISSN", "Note", "Collocazione", "Soggetto", "CDD/CDU", "Numero di record"};
    m.orderWord = QStringLiteral(" ORDINA PER ");
    m.equalsWord = QStringLiteral("=");
    m.incompleteMessage = kIncomplete;
    m.operatorsHeading = kOperators;
    return m;
}

QueryDialogMember makeNonBook()
{
    QueryDialogMember m;
    m.kind = 3;
    m.window = QStringLiteral("QNbm");
    m.caption = QStringLiteral("Parametri di ricerca per la scheda Non-books Materials");
    m.plainRows = {{"Titolo", "TitoloRIC"},
                   {"Autore/Regista", "Resp"},
                   {"Edizione", "Edizione"},
                   {"Anno di pubblicazione", "AnnoPub"},
                   {"Editore/Prod.", "Editore"},
                   {"Serie", "Serie"},
                   {"Collocazione", "Collocazione", true},
                   {"Soggetto", "Soggetto"},
                   {"Cdd/Cdu", "Cdd"}};
    m.orderEntries
        = {"Titolo",       "Autore/Regista", "Edizione", "Anno di pubblicazione", "Editore/Produttore", "Serie",
           "Collocazione", "Soggetto",       "Cdd/Cdu",  "Numero di record"};
    m.orderWord = QStringLiteral(" ORDINA PER ");
    m.equalsWord = QStringLiteral("=");
    m.incompleteMessage = kIncomplete;
    m.operatorsHeading = kOperators;
    return m;
}

QueryDialogMember makeGreyLiterature()
{
    QueryDialogMember m;
    m.kind = 4;
    m.window = QStringLiteral("QLettGrigia");
    m.caption = QStringLiteral("Parametri di ricerca per la scheda Letteratura Grigia");
    m.plainRows = {{"Titolo", "TitoloRIC"},
                   {"Autore", "Resp"},
                   {"Edizione", "Edizione"},
                   {"Tipo di documento", "TipoDoc"},
                   {"Anno di pubblicazione", "AnnoPub"},
                   {"Note", "Note"},
                   {"Collocazione", "Collocazione", true},
                   {"Soggetto", "Soggetto"},
                   {"CDD/CDU", "Cdd"}};
    m.orderEntries = {"Titolo", "Autore",       "Edizione", "Tipo di documento", "Anno di pubblicazione",
                      "Note",   "Collocazione", "Soggetto", "CDD/CDU",           "Numero di record"};
    m.orderWord = QStringLiteral(" ORDINA PER ");
    // The grey-literature dialog puts spaces around the equals sign and has its own two messages.
    m.equalsWord = QStringLiteral(" = ");
    m.incompleteMessage = QStringLiteral("Alcuni campi sono vuoti!");
    m.operatorsHeading = QStringLiteral("I valori booleani : ");
    // Row 3, Tipo di documento, takes its text from cmbTipoDoc when OK runs.
    m.tipoDocRow = 3;
    return m;
}

}  // namespace

const QueryDialogMember &QueryMember(int kind)
{
    // The array is built on the first call and kept; at() throws std::out_of_range for a kind
    // outside 1 to 4.
    static const std::array<QueryDialogMember, 4> members{makeBooks(), makeJournals(), makeNonBook(),
                                                          makeGreyLiterature()};
    return members.at(kind - 1);
}

QStringList RespEntries()
{
    return {"Autore", "Autore persona", "Autore ente", "Coautore", "Curatore", "Commentatore", "Traduttore"};
}

QString RespColumn(const QString &text)
{
    // columns runs parallel to RespEntries(), so "Autore persona" at index 1 gives "AutorePers". A
    // text not in the list, such as one the user typed, gives "Resp".
    static const QStringList columns
        = {"Resp", "AutorePers", "AutoreEnte", "Coautore", "Curatore", "Commentatore", "Traduttore"};
    const int i = RespEntries().indexOf(text);
    return i < 0 ? columns.first() : columns.at(i);
}
