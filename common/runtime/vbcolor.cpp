/*
 * Converts the program's stored 32-bit colours to QColor and back. With the top bit set, the low
 * byte picks a palette role; otherwise the bytes from low to high are red, green and blue.
 */
#include "vbcolor.h"

#include <QApplication>

namespace rt {

QColor toQColor(qint32 vbColor, const QPalette &palette)
{
    const quint32 v = quint32(vbColor);
    if (v & 0x80000000u) {
        // A palette with no roles set falls back to the application's palette.
        const QPalette pal = palette.resolveMask() ? palette : QApplication::palette();
        switch (v & 0xFF) {
        case 0x00: return pal.color(QPalette::Mid);
        case 0x01: return pal.color(QPalette::Dark);
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0C: return pal.color(QPalette::Dark);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x18: return pal.color(QPalette::ToolTipBase);
        case 0x17: return pal.color(QPalette::ToolTipText);
        // Any other system role gives the window text colour.
        default: return pal.color(QPalette::WindowText);
        }
    }
    // 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 fromQColor(const QColor &c)
{
    // Alpha is dropped, and palette roles come back as plain RGB values.
    return rgb(c.red(), c.green(), c.blue());
}

} // namespace rt
