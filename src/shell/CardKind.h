#pragma once

#include <QString>
#include <array>

// The four kinds of catalogue card and the facts each carries everywhere.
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
};

inline const std::array<CardKindInfo, 4> &CardKinds()
{
    static const std::array<CardKindInfo, 4> kinds{{
        {1, "Libri", "IdLibro", "Libri_Descrittori", "Libri_Thesaurus", "ILIBRI", "Libri", 4, 5},
        {2, "Riviste", "IdRivista", "Riviste_Descrittori", "Riviste_Thesaurus", "IRIVISTE", "Riviste", 6, 7},
        {3, "Nbm", "IdNbm", "Nbm_Descrittori", "Nbm_Thesaurus", "INBM", "Non Book Material (CD,DVD,VHS,...)", 12, 13},
        {4, "LettGrigia", "IdLettGrigia", "LettGrigia_Descrittori", "LettGrigia_Thesaurus", "ILETTGRIGIA",
         "Lett. Grigia", 10, 11},
    }};
    return kinds;
}

// kind is the OpenCardKind value, 1 to 4.
inline const CardKindInfo &CardKindOf(int kind)
{
    return CardKinds().at(kind - 1);
}
