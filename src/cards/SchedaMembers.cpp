/*
 * Builds the CardMember descriptions of the non-book-materials and grey-literature editors.
 * schedaMember sets what both share: kind, window, id column, header, size, the two tabs, status
 * texts and tooltips. Each maker then names its title column, adds its descriptive fields on tab 1
 * and finishes with addIndexingFields, so the subject, class and abstract fields come after the
 * descriptive ones. NbmMember and LettGrigiaMember each build their member once and return the
 * same constant on every later call.
 */
#include "cards/SchedaMembers.h"

namespace {

// What the two "scheda" members share: texts, tabs, window size.
CardMember schedaMember(int kind, const QString &window, const QString &idColumn, const QString &header, QRgb colour)
{
    CardMember m = CardMember::ofKind(kind, window, idColumn);
    m.headerCaption = header;
    m.headerColor = colour;
    m.windowTwips = QSize(8790, 7230);
    m.tabs = {QStringLiteral("Descrizione"), QStringLiteral("Indicizzazione")};
    m.countLine = QStringLiteral("Numero di schede presenti: ");
    m.currentLine = QStringLiteral("Scheda corrente: ");
    // Unlike the journal member, the status written at opening uses the same text as every later
    // one.
    m.openingCurrentLine = m.currentLine;
    m.newCardLine = QStringLiteral("Inserimento nuova scheda");
    m.deleteQuestion = QStringLiteral("Eliminare la scheda corrente?");
    m.tooltips = {QStringLiteral("Prima scheda"),
                  QStringLiteral("Scheda precedente"),
                  QStringLiteral("Inserisci nuova scheda"),
                  QStringLiteral("Elimina scheda corrente"),
                  QStringLiteral("Esci"),
                  QStringLiteral("Annulla"),
                  QStringLiteral("Scheda succesiva"),
                  QStringLiteral("Ultima scheda")};
    return m;
}

// The indexing tab's three fields, the same on both.
void addIndexingFields(CardMember &m, const QString &subjectCaption)
{
    // Only the subject caption differs between the two members; the column names, limits and tab
    // are fixed here.
    m.addField(QStringLiteral("Soggetto"), subjectCaption, 250, 2);
    m.addField(QStringLiteral("Cdd"), QStringLiteral("CDD/CDU"), 250, 2);
    m.addField(QStringLiteral("Abstract"), QStringLiteral("Abstract"), 1000, 2, CardControl::TextArea);
}

CardMember makeNbmMember()
{
    // The id column comes from CardKindOf with the same kind number that is passed to
    // schedaMember, which keeps the two in step.
    CardMember m = schedaMember(3, QStringLiteral("BNbm"), CardKindOf(3).idColumn,
                                QStringLiteral("Scheda Non-book Materials"), qRgb(0xFF, 0xFF, 0xC0));
    m.titleColumn = QStringLiteral("Titolo");
    // Only the year is limited among the descriptive fields.
    const int none = NoTypingLimit;
    m.addField(QStringLiteral("Titolo"), QStringLiteral("Titolo"), none, 1);
    // The drop-down offers three fixed entries. Its trailing flag is true here and false for the
    // grey-literature document type.
    m.addField(
        QStringLiteral("TipoMateriale"), QStringLiteral("Tipologia materiale"), none, 1, CardControl::DropDown,
        {QStringLiteral("Audioregistrazione"), QStringLiteral("Multimediale"), QStringLiteral("Videoregistrazione")},
        true);
    m.addField(QStringLiteral("CompTitolo"), QStringLiteral("Sottotitolo"), none, 1);
    m.addField(QStringLiteral("Resp"), QStringLiteral("Autore/Regista"), none, 1);
    m.addField(QStringLiteral("Edizione"), QStringLiteral("Edizione"), none, 1);
    m.addField(QStringLiteral("LuogoPub"), QStringLiteral("Luogo di pubblicazione"), none, 1);
    m.addField(QStringLiteral("AnnoPub"), QStringLiteral("Anno di pubblicazione"), 50, 1);
    m.addField(QStringLiteral("Editore"), QStringLiteral("Editore/Produttore"), none, 1);
    m.addField(QStringLiteral("DescrMateriale"), QStringLiteral("Descrizione"), none, 1);
    m.addField(QStringLiteral("Serie"), QStringLiteral("Serie"), none, 1);
    m.addField(QStringLiteral("Collocazione"), QStringLiteral("Collocazione"), none, 1);
    m.addField(QStringLiteral("Note"), QStringLiteral("Note"), none, 1, CardControl::TextArea);
    // The Nbm subject caption also names the genre; LettGrigia passes plain Soggetto.
    addIndexingFields(m, QStringLiteral("Soggetto/Genere"));
    return m;
}

CardMember makeLettGrigiaMember()
{
    CardMember m = schedaMember(4, QStringLiteral("BLettGrigia"), CardKindOf(4).idColumn,
                                QStringLiteral("Scheda Letteratura Grigia"), qRgb(0xC0, 0xFF, 0xFF));
    // The title column points at TitoloPrin, the column whose field carries the caption Titolo.
    m.titleColumn = QStringLiteral("TitoloPrin");
    m.addField(QStringLiteral("TitoloPrin"), QStringLiteral("Titolo"), 250, 1);
    m.addField(QStringLiteral("TitoloPar"), QStringLiteral("Titolo originale"), 250, 1);
    m.addField(QStringLiteral("CompTitolo"), QStringLiteral("Sottotitolo"), 250, 1);
    m.addField(QStringLiteral("Resp"), QStringLiteral("Autore"), 250, 1);
    m.addField(QStringLiteral("Edizione"), QStringLiteral("Edizione"), 250, 1);
    // The code letter is part of the text stored.
    m.addField(QStringLiteral("TipoDoc"), QStringLiteral("Tipo di documento"), NoTypingLimit, 1, CardControl::DropDown,
               GreyLiteratureDocumentTypes(), false);
    m.addField(QStringLiteral("Editore"), QStringLiteral("Editore"), 250, 1);
    m.addField(QStringLiteral("LuogoPub"), QStringLiteral("Luogo di pubblicazione"), 250, 1);
    m.addField(QStringLiteral("AnnoPub"), QStringLiteral("Anno di pubblicazione"), 50, 1);
    m.addField(QStringLiteral("Lingua"), QStringLiteral("Lingua"), 250, 1);
    m.addField(QStringLiteral("Collocazione"), QStringLiteral("Collocazione"), 250, 1);
    m.addField(QStringLiteral("Note"), QStringLiteral("Note"), 250, 1, CardControl::TextArea);
    addIndexingFields(m, QStringLiteral("Soggetto"));
    return m;
}

}  // namespace

const CardMember &NbmMember()
{
    // Each member is a function-local static, built on the first call and shared afterwards by
    // every editor model of its kind.
    static const CardMember member = makeNbmMember();
    return member;
}

const CardMember &LettGrigiaMember()
{
    static const CardMember member = makeLettGrigiaMember();
    return member;
}
