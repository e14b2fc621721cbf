#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

// Window positions and sizes are kept in twips, as the forms were drawn: 1440
// twips to the inch. A screen shows them at its logical DPI (a widget's
// logicalDpiX()); at the standard 96 DPI that is 15 twips to a pixel. The one
// conversion of the program: whole pixels (or twips), the fraction dropped.
inline constexpr int TwipsPerInch = 1440;
inline constexpr qreal StandardDpi = 96;

constexpr int TwipsToPixels(int twips, qreal dpi)
{
    return int(twips * dpi / TwipsPerInch);
}

constexpr int PixelsToTwips(int pixels, qreal dpi)
{
    return int(pixels * TwipsPerInch / dpi);
}

constexpr QSize TwipsToPixels(QSize twips, qreal dpi)
{
    return {TwipsToPixels(twips.width(), dpi), TwipsToPixels(twips.height(), dpi)};
}

// A rectangle given as left, top, width and height in twips.
constexpr QRect TwipsToPixels(const QRect &twips, qreal dpi)
{
    return {TwipsToPixels(twips.x(), dpi), TwipsToPixels(twips.y(), dpi), TwipsToPixels(twips.width(), dpi),
            TwipsToPixels(twips.height(), dpi)};
}
