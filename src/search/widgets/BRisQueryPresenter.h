#pragma once

#include "search/ResultsPresenter.h"
#include "search/widgets/BRisQuery.h"

class QWidget;
class VarGlobal;

// Shows a search's result in the results window, modally over parent.
class BRisQueryPresenter : public ResultsPresenter {
public:
    // printing: what the print buttons of the results windows run.
    BRisQueryPresenter(VarGlobal &vars, QWidget *parent, ResultsPrinting printing = {})
        : m_vars(vars), m_parent(parent), m_printing(std::move(printing))
    {
    }

    void showResults(SearchResult &result) override;

private:
    VarGlobal &m_vars;
    QWidget *m_parent;
    ResultsPrinting m_printing;
};
