#include "search/widgets/BRisQueryPresenter.h"

void BRisQueryPresenter::showResults()
{
    BRisQuery window(m_vars, m_printing, m_parent);
    window.model().open();
    window.exec();
}
