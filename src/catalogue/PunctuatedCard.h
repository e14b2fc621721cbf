#pragma once

#include <QString>

// A card, chapter or article as a punctuated bibliographic description: what
// the results windows show and what a printout writes into its print rows.
struct PunctuatedCard {
    QString CardClass;      // the CDD/CDU class
    QString CardShelfMark;  // the shelf mark
    QString CardBody;       // the description, paragraphs separated by CR LF
};
