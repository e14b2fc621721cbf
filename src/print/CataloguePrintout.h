#pragma once

#include "catalogue/PunctuatedCard.h"

#include <QString>
#include <QVector>
#include <functional>

class VarGlobal;
struct SearchResult;
class ReportViewer;
class DRptCatalogo;
struct ReportError;

// Printing from the results windows: one print row in tmp for each checked
// card (or selected chapter or article), in result order; the report bound to
// the rows read back in the order written, titled and labelled for the search
// or the whole-catalogue load that gave the result; shown until the user
// closes it; tmp emptied again. The tmp written is the connection's private
// one: the catalogue file is only read.
class CataloguePrintout {
public:
    // Percent of the preparation done (print rows, then pages).
    using Progress = std::function<void(int percent)>;

    // result: the search or whole-catalogue load the cards come from.
    CataloguePrintout(VarGlobal &vars, const SearchResult &result, ReportViewer &viewer);

    // cmdPrint of BRisQuery: the punctuated cards of the checked lines.
    // False when there was nothing to print, the engine refused the print
    // rows or the paper cannot hold the report: the user has been told, no
    // preview opened, and the window stays open. True once the
    // preview has been closed.
    bool printCards(const QVector<PunctuatedCard> &cards, const Progress &progress = {});
    // cmdPrint of BRisQueryCap: the selected chapters or articles of the current card.
    bool printSubRecords(const QVector<PunctuatedCard> &items, const Progress &progress = {});

    // "capitoli" for the chapters of books, "Articoli" for the articles of journals.
    static QString kindWord(const QString &resultTable);

    // The report's error event: a missing printer gets our message; any other
    // error keeps the report's own. Returns whether the report shows its own.
    bool DRptCatalogo_Error(const ReportError &error);

    static const QString NothingChecked;
    static const QString NoPrinter;

private:
    enum class Rows { Cards, SubRecords };
    bool print(Rows kind, const QVector<PunctuatedCard> &items, const Progress &progress);
    void writeRows(Rows kind, const QVector<PunctuatedCard> &items, const Progress &progress);
    void setupReport(DRptCatalogo &report, Rows kind, int count);
    void emptyTmp();

    VarGlobal &g;
    const SearchResult &result_;
    ReportViewer &viewer_;
};
