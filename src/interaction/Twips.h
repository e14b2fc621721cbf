#pragma once

// Window positions and sizes are kept in twips, as the forms were drawn; the
// screen shows them at 15 twips to a pixel (96 DPI, scaled with the screen by Qt).
inline constexpr int TwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}
