#pragma once

#include <QColor>
#include <QPalette>

// Colours are 32-bit values as the program stores them: &H00BBGGRR, or a
// system colour with the top bit set whose low byte names the role.
namespace rt {

namespace syscolor {
inline constexpr qint32 ScrollBars = qint32(0x80000000u);
inline constexpr qint32 Desktop = qint32(0x80000001u);
inline constexpr qint32 ApplicationWorkspace = qint32(0x8000000Cu);
inline constexpr qint32 WindowBackground = qint32(0x80000005u);
inline constexpr qint32 WindowText = qint32(0x80000008u);
inline constexpr qint32 ButtonFace = qint32(0x8000000Fu);
inline constexpr qint32 ButtonText = qint32(0x80000012u);
inline constexpr qint32 GrayText = qint32(0x80000011u);
} // namespace syscolor

QColor toQColor(qint32 vbColor, const QPalette &palette = QPalette());
qint32 fromQColor(const QColor &c);
inline qint32 rgb(int r, int g, int b)
{
    return qint32((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}

} // namespace rt
