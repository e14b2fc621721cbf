#include "shell/ShellLayout.h"

#include <algorithm>

QRect TreePaneRect(const QSize &mainWindow, int areaHeight)
{
    const int widthTwips = mainWindow.width() * TwipsPerPixel / 4;
    const int height = mainWindow.height() - TwipsToPixels(MainWindowBandTwips);
    return QRect(0, 0, TwipsToPixels(widthTwips), std::clamp(height, 0, std::max(areaHeight, 0)));
}
