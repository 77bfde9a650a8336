/*
 * Draws every picture at run time with QPainter instead of loading image files. Toolbar buttons
 * become rounded gradient tiles showing a glyph chosen by caption, the program icon becomes
 * stacked discs, and there is also a drop-down sample and a titled logo. The logo reuses
 * programIcon and logoGround, so its colours and mark match the icon.
 */
#include "pictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace rt::pictures {

namespace {

// The tile's base colour and the text drawn in white on top of it.
struct Glyph {
    QColor colour;
    QString text;
};

Glyph glyphFor(const QString &caption)
{
    // The hash is static, so it is built once, on the first call.
    static const QHash<QString, Glyph> glyphs = {
        {QStringLiteral("TextBox"), {QColor(0x2E, 0x6D, 0xB4), QStringLiteral("ab|")}},
        {QStringLiteral("Label"), {QColor(0x6A, 0x4C, 0x93), QStringLiteral("A")}},
        {QStringLiteral("Multiline"), {QColor(0x1F, 0x8A, 0x70), QStringLiteral("≡")}},
        {QStringLiteral("Drp-dwn"), {QColor(0x3A, 0x86, 0xC8), QStringLiteral("▾")}},
        {QStringLiteral("List"), {QColor(0x45, 0x7B, 0x9D), QStringLiteral("☰")}},
        {QStringLiteral("Image"), {QColor(0xE0, 0x7A, 0x1F), QStringLiteral("▲")}},
        {QStringLiteral("Check"), {QColor(0x2A, 0x9D, 0x3F), QStringLiteral("✓")}},
        {QStringLiteral("Option"), {QColor(0x8E, 0x44, 0xAD), QStringLiteral("◉")}},
        {QStringLiteral("Calendar"), {QColor(0xC0, 0x39, 0x2B), QStringLiteral("31")}},
        {QStringLiteral("Create"), {QColor(0xD4, 0xA0, 0x17), QStringLiteral("★")}},
        {QStringLiteral("Run"), {QColor(0x27, 0xAE, 0x60), QStringLiteral("▶")}},
        {QStringLiteral("Exit"), {QColor(0xA9, 0x32, 0x26), QStringLiteral("✕")}},
        {QStringLiteral("Cnct"), {QColor(0x2C, 0x3E, 0x50), QStringLiteral("⇄")}},
        {QStringLiteral("View"), {QColor(0x29, 0x80, 0xB9), QStringLiteral("◎")}},
        {QStringLiteral("Edit"), {QColor(0xD3, 0x54, 0x00), QStringLiteral("✎")}},
        {QStringLiteral("Add"), {QColor(0x27, 0xAE, 0x60), QStringLiteral("+")}},
        {QStringLiteral("QRY"), {QColor(0x8E, 0x44, 0xAD), QStringLiteral("?")}},
        {QStringLiteral("Start"), {QColor(0x16, 0xA0, 0x85), QStringLiteral("▶")}},
        {QStringLiteral("Ret"), {QColor(0x7F, 0x8C, 0x8D), QStringLiteral("↩")}},
        {QStringLiteral("Print"), {QColor(0x34, 0x49, 0x5E), QStringLiteral("▤")}},
        {QStringLiteral("Upd"), {QColor(0x2E, 0x86, 0xC1), QStringLiteral("↑")}},
        {QStringLiteral("Quit"), {QColor(0xA9, 0x32, 0x26), QStringLiteral("■")}},
        {QStringLiteral("Sve"), {QColor(0x1E, 0x84, 0x49), QStringLiteral("✔")}},
        {QStringLiteral("Cncl"), {QColor(0xB0, 0x3A, 0x2E), QStringLiteral("↶")}},
        {QStringLiteral("Del"), {QColor(0x92, 0x2B, 0x21), QStringLiteral("⌫")}},
        {QStringLiteral("First"), {QColor(0x2C, 0x3E, 0x50), QStringLiteral("⇤")}},
        {QStringLiteral("Prev"), {QColor(0x2C, 0x3E, 0x50), QStringLiteral("◀")}},
        {QStringLiteral("Next"), {QColor(0x2C, 0x3E, 0x50), QStringLiteral("▶")}},
        {QStringLiteral("Last"), {QColor(0x2C, 0x3E, 0x50), QStringLiteral("⇥")}},
        {QStringLiteral("Bak"), {QColor(0x6C, 0x34, 0x83), QStringLiteral("⛁")}},
    };
    // An unknown caption gets a grey tile with its first character; an empty caption gets no text.
    return glyphs.value(caption, Glyph{QColor(0x55, 0x55, 0x55), caption.left(1)});
}

} // namespace

QPixmap toolbarPicture(const QString &caption, int size)
{
    const Glyph g = glyphFor(caption);
    // The pixmap is filled with transparency so the corners outside the rounded rectangle stay
    // clear.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient is vertical, running from a lighter shade at the top to a darker one at the
    // bottom.
    QLinearGradient grad(0, 0, 0, size);
    grad.setColorAt(0, g.colour.lighter(135));
    grad.setColorAt(1, g.colour.darker(110));
    p.setBrush(grad);
    p.setPen(QPen(g.colour.darker(150), 1));
    // The corner radius is a sixth of the size: about 5.33 pixels for a 32-pixel tile.
    const qreal r = size / 6.0;
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it is not clipped at
    // the edges.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), r, r);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Glyphs of more than one character use 0.42 of the size, and single characters use 0.62. At
    // 32 pixels, "ab|" gets int(13.44) = 13 px and "A" gets int(19.84) = 19 px; the size never
    // drops below 6.
    f.setPixelSize(std::max(6, int(size * (g.text.size() > 1 ? 0.42 : 0.62))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, g.text);
    return pm;
}

QIcon toolbarIcon(const QString &caption, int size)
{
    return QIcon(toolbarPicture(caption, size));
}

QPixmap programIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 32-unit grid and s scales it: s is 3 at 96 pixels.
    const qreal s = size / 32.0;
    const QColor body(0x2E, 0x6D, 0xB4);
    // A database drum of three discs.
    for (int i = 2; i >= 0; --i) {
        const QRectF disc(4 * s, (5 + i * 7) * s, 24 * s, 8 * s);
        QPainterPath side;
        // The side runs from the disc's middle down 7s, and the ellipse shifted by 7s closes the
        // bottom of the drum.
        side.addRect(QRectF(disc.left(), disc.center().y(), disc.width(), 7 * s));
        p.setPen(Qt::NoPen);
        // Lower discs are darker: darker(124) for i = 2 and the plain colour for i = 0, while the
        // top faces get lighter(120) up to lighter(140).
        p.setBrush(body.darker(100 + i * 12));
        p.drawPath(side);
        p.drawEllipse(disc.translated(0, 7 * s));
        p.setBrush(body.lighter(140 - i * 10));
        p.setPen(QPen(body.darker(160), 1 * s));
        p.drawEllipse(disc);
    }
    // This draws a diagonal stroke across the lower right, from (19, 27) to (29, 17) in grid
    // units, with its width scaled by s.
    p.setPen(QPen(QColor(0xF1, 0xC4, 0x0F), 2.2 * s));
    p.drawLine(QPointF(19 * s, 27 * s), QPointF(29 * s, 17 * s));
    return pm;
}

QPixmap dropDownSample()
{
    // The sample has a fixed pixel size, whatever the screen or font.
    QPixmap pm(111, 22);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    // The button is 16 wide, inset 2 pixels from the right, top and bottom: x = 93 and height 18
    // for the 111 by 22 sample.
    const QRect button(pm.width() - 18, 2, 16, pm.height() - 4);
    p.fillRect(button, QColor(0xD4, 0xD0, 0xC8));
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(button.adjusted(0, 0, -1, -1));
    p.setBrush(Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(button).center();
    // A downward triangle, 8 wide and 5 tall, is centred in the button.
    p.drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)}));
    return pm;
}

QColor logoGround()
{
    return QColor(0x12, 0x2A, 0x45);
}

QPixmap logo(int width, int height, const QString &title)
{
    // There is no transparent fill here, because the gradient covers the whole pixmap.
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, height);
    grad.setColorAt(0, QColor(0x2E, 0x6D, 0xB4));
    grad.setColorAt(0.55, QColor(0x1E, 0x45, 0x70));
    grad.setColorAt(1, logoGround());
    p.fillRect(pm.rect(), grad);
    // The 96-pixel icon is centred across the width, with its top a sixth of the way down.
    p.drawPixmap(width / 2 - 48, height / 6, programIcon(96));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The title's font is a ninth of the height, never below 12 pixels.
    f.setPixelSize(std::max(12, height / 9));
    p.setFont(f);
    p.setPen(Qt::white);
    // The title begins 104 pixels below the icon's top, which is the icon's 96 pixels plus 8. At a
    // height of 300, the icon starts at 50 and the title at 154, in a box 60 high.
    p.drawText(QRect(0, height / 6 + 104, width, height / 5), Qt::AlignHCenter | Qt::AlignTop, title);
    return pm;
}

} // namespace rt::pictures
