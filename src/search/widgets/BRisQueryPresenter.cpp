#include "search/widgets/BRisQueryPresenter.h"

#include "search/widgets/ResultsLayout.h"

#include <QStyle>

void BRisQueryPresenter::showResults(SearchResult &result)
{
    BRisQuery window(m_vars, result, m_printing, m_parent);
    window.model().open();
    // A good part of the working area, the query dialog's buttons left in sight.
    window.setGeometry(ResultsWindowRect(WorkingAreaOf(m_parent), window.minimumSize(), ModalButtonsRect(),
                                         window.style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    window.exec();
}
