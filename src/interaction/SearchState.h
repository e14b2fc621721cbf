#pragma once

#include <QString>

// What the query dialogs hand to the search, and the card types chosen in the
// search window. One object inside VarGlobal, so that each test builds its own;
// the result itself goes to the results window as a SearchResult.
struct SearchState {
    // Written by the query dialog's OK, read by cerca.
    QString QueryDescription;
    QString QueryWhere;
    QString QueryOrderBy;
    bool QueryUsesDescriptor = false;
    QString QueryDescriptorText;
    // Connective joining the descriptor condition to the plain conditions (the
    // last ticked plain row's), then "NOT " when the descriptor row is negated.
    QString QueryDescriptorOperator;
    bool QueryUsesThesaurus = false;
    QString QueryThesaurusText;
    QString QueryThesaurusOperator;

    // Display names ("Libri", "Riviste" ...) shown in the search window's two
    // card-type combos (cmbQueryScheda, cmbQuerySchedaStampa): the printout's
    // title and header name the kind from them.
    QString SearchCardName;
    QString PrintCardName;
};
