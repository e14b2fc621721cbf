#include "shell/ShellLayout.h"

#include <algorithm>

QRect GrowingWorkWindowRect(int paneWidth, const QSize &area, const QSize &minimum)
{
    return QRect(QPoint(paneWidth, 0), QSize(area.width() - paneWidth, area.height()).expandedTo(minimum));
}

QRect TreePaneRect(const QSize &mainWindow, int areaHeight, qreal dpi)
{
    const int widthTwips = PixelsToTwips(mainWindow.width(), dpi) / 4;
    const int height = mainWindow.height() - TwipsToPixels(MainWindowBandTwips, dpi);
    return QRect(0, 0, TwipsToPixels(widthTwips, dpi), std::clamp(height, 0, std::max(areaHeight, 0)));
}
