#include "shell/ShellLayout.h"

#include <algorithm>

QRect TreePaneRect(const QSize &mainWindow, int areaHeight, qreal dpi)
{
    const int widthTwips = PixelsToTwips(mainWindow.width(), dpi) / 4;
    const int height = mainWindow.height() - TwipsToPixels(MainWindowBandTwips, dpi);
    return QRect(0, 0, TwipsToPixels(widthTwips, dpi), std::clamp(height, 0, std::max(areaHeight, 0)));
}
