/*
 * Turns the look properties a Control stores into its Qt widget. Each setter records its value in
 * a member and then calls an apply step that reads the members back, so the members hold the truth
 * and applying twice does no harm. applyFont ends with applyAutoSize, so a font change resizes an
 * auto-sized label. applyColors serves both kinds of widget: ordinary widgets through their
 * palette, and line widgets through their own colour field. Line ends are kept in twips and turned
 * into a pixel box that holds both ends.
 */
#include "control.h"

#include "linewidget.h"
#include "twips.h"
#include "vbcolor.h"

#include <QFrame>
#include <QLabel>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdlib>

// A control's look: colours, fonts, size to content, borders, alignment and
// the ends and style of a line.

namespace rt {

namespace detail {

// Maps a line style number to a Qt pen. Style 5 gives dash-dot-dot, and any number not listed,
// including 1 and 0, draws a solid line.
Qt::PenStyle penFor(int style)
{
    switch (style) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

} // namespace detail

using detail::LineWidget;
using detail::penFor;

// Colours and fonts ------------------------------------------------------------

void Control::setForeColor(qint32 c)
{
    m_foreColor = c;
    applyColors();
}

void Control::setBackColor(qint32 c)
{
    m_backColor = c;
    applyColors();
}

void Control::setBackTransparent(bool t)
{
    m_backTransparent = t;
    applyColors();
}

void Control::applyColors()
{
    // A line paints itself in its BorderColor, so ForeColor, BackColor and the palette play no
    // part for it.
    if (m_type == ControlType::Line) {
        static_cast<LineWidget *>(m_widget.data())->color = toQColor(m_borderColor);
        m_widget->update();
        return;
    }
    QPalette pal = m_widget->palette();
    const QColor fg = toQColor(m_foreColor);
    // The disabled group keeps the palette's grey, so that a disabled
    // control looks disabled whatever its colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, fg);
        pal.setColor(group, QPalette::Text, fg);
        pal.setColor(group, QPalette::ButtonText, fg);
    }
    // Only labels and picture boxes paint a background colour; other widgets keep their style's
    // background. A background equal to the system button face turns auto-fill off, so the parent
    // shows through. A transparent background turns it off whatever the colour.
    const bool paintsBack = m_type == ControlType::Label || m_type == ControlType::PictureBox;
    if (paintsBack && !m_backTransparent) {
        pal.setColor(QPalette::Window, toQColor(m_backColor));
        m_widget->setAutoFillBackground(m_backColor != syscolor::ButtonFace);
    } else if (paintsBack) {
        m_widget->setAutoFillBackground(false);
    }
    m_widget->setPalette(pal);
}

void Control::setFontName(const QString &n)
{
    m_fontName = n;
    applyFont();
}

void Control::setFontSize(float s)
{
    m_fontSize = s;
    applyFont();
}

void Control::setFontBold(bool b)
{
    m_fontBold = b;
    applyFont();
}

void Control::setFontItalic(bool i)
{
    m_fontItalic = i;
    applyFont();
}

void Control::applyFont()
{
    QFont f = m_widget->font();
    if (!m_fontName.isEmpty()) {
        // The narrow dialog font is missing here; the condensed face is the
        // one whose widths let captions fit the places they were laid out in.
        QStringList families{m_fontName};
        if (m_fontName.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
            families << QStringLiteral("DejaVu Sans Condensed");
        // The fallbacks follow the chosen face in this order. An empty name leaves the widget's
        // current families as they are.
        families << QStringLiteral("DejaVu Sans") << QStringLiteral("Sans Serif");
        f.setFamilies(families);
    }
    // A size of zero or less falls back to 8.25 points, the member's default. The size is set in
    // pixels, converted from points.
    f.setPixelSize(pointsToPixels(m_fontSize > 0 ? m_fontSize : 8.25));
    f.setBold(m_fontBold);
    f.setItalic(m_fontItalic);
    m_widget->setFont(f);
    // Auto-size runs after the font is set because it measures the caption in the new font.
    applyAutoSize();
}

void Control::setAutoSize(bool a)
{
    m_autoSize = a;
    applyAutoSize();
}

void Control::applyAutoSize()
{
    if (!m_autoSize)
        return;
    if (m_type == ControlType::Label) {
        const QFontMetrics fm(m_widget->font());
        // An empty caption is measured as one space, so the label keeps the height of one line.
        const QString text = m_caption.isEmpty() ? QStringLiteral(" ") : m_caption;
        // With no word-wrap flag the caption breaks only at its own line breaks, and the large
        // rectangle does not narrow it. One pixel is added to the width before it becomes twips.
        const QRect r = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
        m_width = toTwips(r.width() + 1);
        m_height = toTwips(r.height());
        applyGeometry();
    } else if ((m_type == ControlType::PictureBox) && !m_picture.isNull()) {
        m_width = toTwips(m_picture.width());
        m_height = toTwips(m_picture.height());
        applyGeometry();
    }
}

// Other properties -------------------------------------------------------------------

void Control::setLocked(bool l)
{
    m_locked = l;
    // A locked control shows its value, which can be selected and copied,
    // but not changed: the text editors and the date picker have a read-only
    // state of their own; the others refuse the input that would change
    // them (see eventFilter).
    if (auto *e = qobject_cast<QLineEdit *>(m_widget.data()))
        e->setReadOnly(l);
    if (auto *e = qobject_cast<QPlainTextEdit *>(m_widget.data()))
        e->setReadOnly(l);
    if (auto *e = qobject_cast<QAbstractSpinBox *>(m_widget.data()))
        e->setReadOnly(l);
    // Only an editable combo box has a line edit to make read-only.
    if (auto *c = qobject_cast<QComboBox *>(m_widget.data()); c && c->lineEdit())
        c->lineEdit()->setReadOnly(l);
}

void Control::setBorderStyle(int b)
{
    m_borderStyle = b;
    if (auto *f = qobject_cast<QFrame *>(m_widget.data())) {
        // Only labels and frames take this border. Any nonzero style gives the same plain box.
        // Other QFrame-based widgets keep their own frame.
        if (qobject_cast<QLabel *>(m_widget.data()) || m_type == ControlType::Frame) {
            f->setFrameShape(b ? QFrame::Box : QFrame::NoFrame);
            f->setFrameShadow(QFrame::Plain);
        }
    }
}

void Control::setAlignment(int a)
{
    m_alignment = a;
    if (auto *l = qobject_cast<QLabel *>(m_widget.data())) {
        // 1 aligns right, 2 centres, and any other number aligns left. Text always sits at the
        // top. Only labels take an alignment.
        const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        l->setAlignment(h | Qt::AlignTop);
    }
}

void Control::setEatsMouse(bool e)
{
    // Only the flag is stored; nothing is applied to the widget here.
    m_eatsMouse = e;
}

// Lines -----------------------------------------------------------------------------

void Control::setEnds(float x1, float y1, float x2, float y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    auto *l = dynamic_cast<LineWidget *>(m_widget.data());
    // The twips are stored before this check, so a control that is not a line still reads its ends
    // back.
    if (!l)
        return;
    // The widget is the pixel box around both ends, one pixel larger each way so that a level or
    // upright line still has width. The ends are made local to that box and moved to pixel
    // centres. For example, ends at (20,10) and (5,40) px give a 16 by 31 widget at (5,10) that
    // draws from (15.5,0.5) to (0.5,30.5).
    const int px1 = toPixels(x1), py1 = toPixels(y1), px2 = toPixels(x2), py2 = toPixels(y2);
    const int left = std::min(px1, px2), top = std::min(py1, py2);
    const int w = std::abs(px2 - px1) + 1, h = std::abs(py2 - py1) + 1;
    l->setGeometry(left, top, w, h);
    l->from = QPointF(px1 - left + 0.5, py1 - top + 0.5);
    l->to = QPointF(px2 - left + 0.5, py2 - top + 0.5);
    l->update();
}

void Control::setX1(float v)
{
    // Each single-end setter goes through setEnds with the other three ends unchanged, so the box
    // is worked out again every time.
    setEnds(v, m_y1, m_x2, m_y2);
}

void Control::setY1(float v)
{
    setEnds(m_x1, v, m_x2, m_y2);
}

void Control::setX2(float v)
{
    setEnds(m_x1, m_y1, v, m_y2);
}

void Control::setY2(float v)
{
    setEnds(m_x1, m_y1, m_x2, v);
}

void Control::setLineStyle(int s)
{
    m_lineStyle = s;
    if (auto *l = dynamic_cast<LineWidget *>(m_widget.data())) {
        // The style stays in m_lineStyle for reading back even when the widget is not a line.
        l->pen = penFor(s);
        l->update();
    }
}

void Control::setBorderColor(qint32 c)
{
    m_borderColor = c;
    applyColors();
}

} // namespace rt
