#pragma once

#include "interaction/Twips.h"

#include <QRect>
#include <QSize>

// The band the toolbar and the window frame take from the main window's height.
inline constexpr int MainWindowBandTwips = 825;

// Where the tree pane stands in the main window's working area: at the top left,
// a quarter of the window's width (whole twips, the fraction dropped), as high as
// the window less the toolbar band. It never reaches below the working area, so
// the status label under the tree stays in sight with a taller toolbar.
// dpi: the screen's logical DPI.
QRect TreePaneRect(const QSize &mainWindow, int areaHeight, qreal dpi);

// Where a working window that grows with the screen (a card editor) stands:
// right of the tree pane, across the rest of the working area, never smaller
// than its minimum (its designed size).
QRect GrowingWorkWindowRect(int paneWidth, const QSize &area, const QSize &minimum);
