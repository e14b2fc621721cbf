#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Sub-records hanging off a card through a link table whose card column holds
// -1 while the card is not stored yet (the chapters of a book, the articles of
// a journal).
struct SubRecordDescription {
    QString table;       // "Capitoli"
    QString idColumn;    // "IdCapitoli"
    QString linkTable;   // "Libri_Capitoli"
    QString minorLinks;  // "Capitoli_DescrMinori"
};

// The four kinds of catalogue card and the facts each carries everywhere. What
// goes with a card when it is deleted (its links, its sub-records with their
// minor descriptors) is read from here by every deletion.
struct CardKindInfo {
    int kind;                 // OpenCardKind value
    QString table;            // "Libri"
    QString idColumn;         // "IdLibro"
    QString descriptorLinks;  // "Libri_Descrittori"
    QString thesaurusLinks;   // "Libri_Thesaurus"
    QString leafKeyPrefix;    // "ILIBRI"
    QString displayName;      // "Libri" (the tree leaf's text)
    int leafPicture;          // picture of the leaf in the tree's image list
    int leafSelectedPicture;
    std::optional<SubRecordDescription> subRecords;
};

inline const std::array<CardKindInfo, 4> &CardKinds()
{
    static const std::array<CardKindInfo, 4> kinds{{
        {1, "Libri", "IdLibro", "Libri_Descrittori", "Libri_Thesaurus", "ILIBRI", "Libri", 4, 5,
         SubRecordDescription{"Capitoli", "IdCapitoli", "Libri_Capitoli", "Capitoli_DescrMinori"}},
        {2, "Riviste", "IdRivista", "Riviste_Descrittori", "Riviste_Thesaurus", "IRIVISTE", "Riviste", 6, 7,
         SubRecordDescription{"Articoli", "IdArticoli", "Riviste_Articoli", "Articoli_DescrMinori"}},
        {3, "Nbm", "IdNbm", "Nbm_Descrittori", "Nbm_Thesaurus", "INBM", "Non Book Material (CD,DVD,VHS,...)", 12, 13,
         std::nullopt},
        {4, "LettGrigia", "IdLettGrigia", "LettGrigia_Descrittori", "LettGrigia_Thesaurus", "ILETTGRIGIA",
         "Lett. Grigia", 10, 11, std::nullopt},
    }};
    return kinds;
}

// The document types of grey literature, in list order: the entries of the
// card's "Tipo di documento" drop-down and of the query dialog's cmbTipoDoc. The
// code letter is part of the text stored in TipoDoc.
inline const QStringList &GreyLiteratureDocumentTypes()
{
    static const QStringList types{"T. Traduzione",
                                   "K. Atti di congresso o altri tipi di riunioni",
                                   "N. Dati numerici",
                                   "U. Tesi o dissertazione accademica",
                                   "V. Descrizione di un programma per elaboratori elettronici",
                                   "W. Descrizione e definizione di uno standard",
                                   "Y. Rapporto di avanzamento (report progress)",
                                   "Z. Bibliografia"};
    return types;
}

// The kind whose card table is table (any letter case); nullptr for any other table.
inline const CardKindInfo *CardKindOfTable(const QString &table)
{
    for (const CardKindInfo &k : CardKinds())
        if (k.table.compare(table, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// kind is the OpenCardKind value, 1 to 4.
inline const CardKindInfo &CardKindOf(int kind)
{
    return CardKinds().at(kind - 1);
}
