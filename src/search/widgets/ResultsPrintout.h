#pragma once

#include "search/widgets/BRisQuery.h"

class PreviewViewer;
class VarGlobal;

// The print buttons of the results window and of the chapters window, bound to
// the printout: the wait panel with its progress while a results printout is
// prepared, the preview, and the windows closed once it has been shown.
ResultsPrinting ResultsPrintout(VarGlobal &vars, PreviewViewer &viewer);
