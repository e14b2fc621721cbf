#pragma once

struct SearchResult;

// The results window as the search sees it: cerca and the whole-catalogue load
// hand over their result with its rows on the first one; the window is shown
// modally and the call returns when the user has closed it.
class ResultsPresenter {
public:
    virtual ~ResultsPresenter() = default;
    virtual void showResults(SearchResult &result) = 0;
};
