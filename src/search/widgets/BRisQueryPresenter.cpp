#include "search/widgets/BRisQueryPresenter.h"

void BRisQueryPresenter::showResults(SearchResult &result)
{
    BRisQuery window(m_vars, result, m_printing, m_parent);
    window.model().open();
    window.exec();
}
