#pragma once

#include <QtGlobal>
#include <cmath>

// Positions and sizes are kept in twips. A pixel is 15 twips whatever the
// screen's density, so a design looks the same on every screen.
namespace rt {

inline constexpr float TwipsPerPixel = 15.0f;

inline int toPixels(float twips)
{
    return int(std::lround(twips / TwipsPerPixel));
}

inline float toTwips(double pixels)
{
    return float(pixels * TwipsPerPixel);
}

// Font sizes are points at 96 dots an inch, for the same reason.
inline int pointsToPixels(double points)
{
    return std::max(1, int(std::lround(points * 96.0 / 72.0)));
}

} // namespace rt
