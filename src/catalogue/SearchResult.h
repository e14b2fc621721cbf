#pragma once

#include "store/Recordset.h"

#include <QString>
#include <memory>

// What a search or a whole-catalogue load hands to the results window, and the
// results window to its printout: the card kind, the statement and its rows,
// and how the result is described. It lies below search and printing, which
// both read it. The search window owns it while the results window is shown;
// the rows close with it.
struct SearchResult {
    // The card table of the kind searched ("Libri" ...).
    QString ResultTable;
    // The statement that gave the rows.
    QString sql;
    // The rows, in the result's order; the current row is the card shown.
    std::unique_ptr<Recordset> ResultSet;
    // The query as the query dialog described it (a search), for the printout.
    QString QueryDescription;
    // A whole-catalogue load ("Stampa") rather than a search, with its scope and order.
    bool WholeCatalogueResult = false;
    QString CatalogueInfo;
    // The rows join the index tables: the card's id and the columns it shares
    // with them are read with the table in front. A qualified name finds its
    // column whether or not the statement actually joined them.
    bool joined = false;

    bool ResultIsJoined() const { return joined; }
};
