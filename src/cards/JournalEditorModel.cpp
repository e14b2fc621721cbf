#include "cards/JournalEditorModel.h"

#include "cards/SubRecordKind.h"
#include "shell/CardKind.h"

namespace {

CardMember makeJournalMember()
{
    const CardKindInfo &kind = CardKindOf(2);
    CardMember m;
    m.kind = kind.kind;
    m.window = QStringLiteral("BRiviste");
    m.table = kind.table;
    m.idColumn = QStringLiteral("IDRivista");
    m.linkOwnerColumn = kind.idColumn;
    m.descriptorLinks = kind.descriptorLinks;
    m.thesaurusLinks = kind.thesaurusLinks;
    m.titleColumn = QStringLiteral("Titolo");
    m.headerCaption = QStringLiteral("Scheda Riviste");
    m.headerColor = qRgb(0xFF, 0xE0, 0xC0);
    m.tabs = {QStringLiteral("Descrizione"), QStringLiteral("Indicizzazione"), QStringLiteral("Articoli")};
    m.countLine = QStringLiteral("Numero di riviste presenti: ");
    m.currentLine = QStringLiteral("Rivista corrente: ");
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
    struct Row {
        const char *column;
        const char *caption;
        int maxLength;
        int tab;
        bool trimmedWhenShown;
    };
    // The order the cycle walks; the eight description fields are shown as stored.
    static const Row rows[] = {
        {"Titolo", "Titolo", 250, 1, false},
        {"LuogoPub", "Luogo di pubblicazione", 50, 1, false},
        {"Numerazione", "Numerazione", 50, 1, false},
        {"Resp", "Autore", 250, 1, false},
        {"Consistenza", "Consistenza", 250, 1, false},
        {"Collocazione", "Collocazione", 250, 1, false},
        {"Issn", "ISSN", 250, 1, false},
        {"Note", "Note", 250, 1, false},
        {"Soggetto", "Soggetto", 250, 2, true},
        {"Cdd", "CDD/CDU", 250, 2, true},
        {"Abstract", "Abstract", 1000, 2, true},
    };
    for (const Row &r : rows) {
        const QString column = QString::fromUtf8(r.column);
        m.fields.append({column, QString::fromUtf8(r.caption), QStringLiteral("txt") + column, r.maxLength, r.tab,
                         r.trimmedWhenShown});
    }
    m.subRecords = ArticleKind().tables;
    m.idControl = QStringLiteral("txtid");
    return m;
}

}  // namespace

const CardMember &JournalMember()
{
    static const CardMember member = makeJournalMember();
    return member;
}
