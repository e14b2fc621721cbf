#pragma once

#include "print/ReportEngine.h"

// The printed catalogue: a header with the picture, the date, the title and
// what was searched; one band per print row of tmp; a footer with the page
// number and the page count. Positions as the report was designed, in twips.
class DRptCatalogo : public Report {
public:
    DRptCatalogo();
};
