#pragma once

#include "search/ResultsPresenter.h"
#include "search/widgets/BRisQuery.h"

class QWidget;
class VarGlobal;

// Shows the current result in the results window, modally over parent.
class BRisQueryPresenter : public ResultsPresenter {
public:
    BRisQueryPresenter(VarGlobal &vars, QWidget *parent) : m_vars(vars), m_parent(parent) {}

    // What the print buttons run; set by whoever builds the printout.
    void setPrinting(ResultsPrinting printing) { m_printing = std::move(printing); }

    void showResults() override;

private:
    VarGlobal &m_vars;
    QWidget *m_parent;
    ResultsPrinting m_printing;
};
