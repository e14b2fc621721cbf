#pragma once

#include "store/Values.h"

#include <QString>

// A title may carry the filing mark "*" before the first word that counts for
// searching and sorting. Only the first asterisk is a mark; later ones are text.

// Everything after the first asterisk, or the whole text when there is none.
QString FilingTitle(const QString &title);
// The text with the first asterisk turned into a blank.
QString PrintTitle(const QString &title);

// The two columns stored beside a title: TitoloRIC and TitoloStampa, both
// derived from the trimmed title and trimmed again.
struct DerivedTitles {
    QString TitoloRIC;
    QString TitoloStampa;
};
DerivedTitles DeriveTitles(const QString &title);
