#pragma once

// The results window as the search sees it: cerca and the whole-catalogue load
// position the current result on its first row and hand over; the window is
// shown modally and the call returns when the user has closed it.
class ResultsPresenter {
public:
    virtual ~ResultsPresenter() = default;
    virtual void showResults() = 0;
};
