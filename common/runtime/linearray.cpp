/*
 * Keeps a form's line elements in a map from index to Line, with element 0 always present as the
 * template. A Line's setters store the new value and call Line::changed, which passes the change
 * to its array unless the line is the template. The array then asks its surface for one repaint
 * and sets a flag that only paint() clears. paint() walks the elements in index order and skips
 * hidden ones, exact repeats of the line just drawn and lines outside the exposed rectangle,
 * keeping the current pen while style and colour stay the same.
 */
#include "linearray.h"

#include "linewidget.h"
#include "twips.h"
#include "vbcolor.h"

#include <QPainter>
#include <QWidget>

namespace rt {

QString Line::objectName() const
{
    return QStringLiteral("%1(%2)").arg(m_array->name()).arg(m_index);
}

void Line::setEnds(float x1, float y1, float x2, float y2)
{
    // Exact float comparison: setting the same ends again asks for no repaint.
    if (x1 == m_x1 && y1 == m_y1 && x2 == m_x2 && y2 == m_y2)
        return;
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    // Moving a hidden line changes nothing on screen, so no repaint is asked for.
    if (m_visible)
        changed();
}

void Line::setVisible(bool v)
{
    if (v == m_visible)
        return;
    m_visible = v;
    changed();
}

void Line::setLineStyle(int s)
{
    // No equality check here: setting the same style still asks a visible line for a repaint.
    m_lineStyle = s;
    if (m_visible)
        changed();
}

void Line::setBorderColor(qint32 c)
{
    m_borderColor = c;
    if (m_visible)
        changed();
}

QRect Line::pixelBounds() const
{
    // normalized() gives the same rectangle whichever end comes first, e.g. ends (10,5) and (2,1)
    // give left 2, top 1.
    return QRect(QPoint(toPixels(m_x1), toPixels(m_y1)), QPoint(toPixels(m_x2), toPixels(m_y2))).normalized();
}

void Line::changed()
{
    // The template never shows.
    if (m_index != 0)
        m_array->changed();
}

LineArray::LineArray(const QString &name, QWidget *surface) : m_name(name), m_surface(surface)
{
    // With element 0 always present, UBound's rbegin() is never end() and Load always has a
    // template to copy.
    m_elements.emplace(0, Line(this, 0));
}

Line *LineArray::at(int i)
{
    const auto it = m_elements.find(i);
    return it == m_elements.end() ? nullptr : &it->second;
}

const Line *LineArray::at(int i) const
{
    const auto it = m_elements.find(i);
    return it == m_elements.end() ? nullptr : &it->second;
}

Line *LineArray::Load(int i)
{
    if (i < 1 || exists(i))
        return nullptr;
    Line copy = *tmpl();
    copy.m_index = i;
    // A new element starts hidden, whatever the template's visibility.
    copy.m_visible = false;
    return &m_elements.emplace(i, copy).first->second;
}

void LineArray::Unload(int i)
{
    if (i < 1)
        return;
    const auto it = m_elements.find(i);
    if (it == m_elements.end())
        return;
    // Read before erase, since the iterator is invalid afterwards.
    const bool shown = it->second.m_visible;
    m_elements.erase(it);
    if (shown)
        changed();
}

QList<int> LineArray::indexes() const
{
    QList<int> r;
    // Minus one for the template, which is always in the map.
    r.reserve(qsizetype(m_elements.size()) - 1);
    for (const auto &[i, l] : m_elements)
        if (i >= 1)
            r << i;
    return r;
}

void LineArray::changed()
{
    // One layout moves every line; the form is asked once to paint them
    // all, and asked again only after it has.
    if (m_repaintAsked || !m_surface)
        return;
    m_repaintAsked = true;
    m_surface->update();
}

void LineArray::paint(QPainter &p, const QRect &exposed) const
{
    // Cleared here so that the next change asks for a repaint again; the flag is mutable because
    // paint is const.
    m_repaintAsked = false;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    bool havePen = false, haveLast = false;
    int lastStyle = 0;
    qint32 lastColor = 0;
    QPoint lastFrom, lastTo;
    for (const auto &[i, l] : m_elements) {
        if (i < 1 || !l.m_visible)
            continue;
        const QPoint from(toPixels(l.m_x1), toPixels(l.m_y1)), to(toPixels(l.m_x2), toPixels(l.m_y2));
        const bool samePen = havePen && l.m_lineStyle == lastStyle && l.m_borderColor == lastColor;
        // Lines that round to the same pixels with the same pen draw the same thing, so only the
        // first is drawn.
        if (haveLast && samePen && from == lastFrom && to == lastTo)
            continue;
        if (!QRect(from, to).normalized().intersects(exposed))
            continue;
        if (!samePen) {
            const Qt::PenStyle style = detail::penFor(l.m_lineStyle);
            QPen pen(toQColor(l.m_borderColor, m_surface ? m_surface->palette() : QPalette()), 1, style);
            if (style == Qt::DotLine)
                pen.setDashPattern({1, 2});
            p.setPen(pen);
            havePen = true;
            lastStyle = l.m_lineStyle;
            lastColor = l.m_borderColor;
        }
        // Through the middle of the pixels, as a line control draws itself.
        p.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
        haveLast = true;
        lastFrom = from;
        lastTo = to;
    }
    p.restore();
}

} // namespace rt
