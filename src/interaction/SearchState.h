#pragma once

#include "store/Recordset.h"

#include <QString>
#include <QVector>
#include <memory>

// What the query dialogs hand to the search, and what the search hands to the
// results windows and the printout. One object inside VarGlobal, so that each
// test builds its own.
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

    // The current result: lives while a results window is shown.
    QString ResultTable;
    std::unique_ptr<Recordset> ResultSet;
    bool WholeCatalogueResult = false;
    QString CatalogueInfo;

    // The results windows read the card's id and the columns it shares with
    // the index tables with the table in front whenever an index row was
    // asked for. A qualified name finds its column whether or not the search
    // actually joined the index tables.
    bool ResultIsJoined() const { return QueryUsesDescriptor || QueryUsesThesaurus; }

    // The chapters or articles of the current card, while the chapters window is shown.
    std::unique_ptr<Recordset> SubRecordSet;
    QVector<bool> SubRecordSelected;  // index = absolute position - 1
};
