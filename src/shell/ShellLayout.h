#pragma once

#include <QRect>
#include <QSize>

// Window positions and sizes are kept in twips, as the forms were drawn; the
// screen shows them at 15 twips to a pixel (96 DPI, scaled with the screen by Qt).
inline constexpr int TwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}

// The band the toolbar and the window frame take from the main window's height.
inline constexpr int MainWindowBandTwips = 825;

// Where the tree pane stands in the main window's working area: at the top left,
// a quarter of the window's width (whole twips, the fraction dropped), as high as
// the window less the toolbar band. It never reaches below the working area, so
// the status label under the tree stays in sight with a taller toolbar.
QRect TreePaneRect(const QSize &mainWindow, int areaHeight);
