#pragma once

#include <QRect>
#include <QString>
#include <QList>

#include <map>

class QPainter;
class QWidget;

namespace rt {

class LineArray;

// One element of a line array: its two ends in the form's twips, its pen
// and whether it shows. It has no widget of its own: the form it belongs to
// paints every line of the array behind its controls, so that a grid of tens
// of thousands of lines costs a few bytes a line, not a window each.
class Line
{
public:
    int index() const { return m_index; }
    QString objectName() const;

    float X1() const { return m_x1; }
    float Y1() const { return m_y1; }
    float X2() const { return m_x2; }
    float Y2() const { return m_y2; }
    void setX1(float v) { setEnds(v, m_y1, m_x2, m_y2); }
    void setY1(float v) { setEnds(m_x1, v, m_x2, m_y2); }
    void setX2(float v) { setEnds(m_x1, m_y1, v, m_y2); }
    void setY2(float v) { setEnds(m_x1, m_y1, m_x2, v); }
    void setEnds(float x1, float y1, float x2, float y2);

    bool Visible() const { return m_visible; }
    void setVisible(bool v);

    // 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot
    int LineStyle() const { return m_lineStyle; }
    void setLineStyle(int s);
    qint32 BorderColor() const { return m_borderColor; }
    void setBorderColor(qint32 c);

    // The line's pixels in the form, as it is drawn.
    QRect pixelBounds() const;

private:
    friend class LineArray;
    Line(LineArray *array, int index) : m_array(array), m_index(index) {}
    void changed();

    LineArray *m_array;
    int m_index;
    float m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    int m_lineStyle = 1;
    qint32 m_borderColor = qint32(0x80000008u); // the window-text colour
    bool m_visible = false;
};

// An array of lines drawn by the form that holds them: element 0 is an
// invisible template whose ends and pen every new element copies; elements
// are loaded at an index and unloaded again, as in a control array. The
// form calls paint() from its own paint event, so the lines lie behind
// every control on it.
class LineArray
{
public:
    LineArray(const QString &name, QWidget *surface);
    LineArray(const LineArray &) = delete;
    LineArray &operator=(const LineArray &) = delete;

    QString name() const { return m_name; }

    Line *tmpl() { return at(0); }
    Line *at(int i);
    const Line *at(int i) const;
    Line *operator()(int i) { return at(i); }
    const Line *operator()(int i) const { return at(i); }
    bool exists(int i) const { return at(i) != nullptr; }

    // Creates element i as an invisible copy of element 0. Fails (nullptr)
    // when i is taken or below 1.
    Line *Load(int i);
    void Unload(int i);
    // The highest loaded index; 0 when only the template is there.
    int UBound() const { return m_elements.rbegin()->first; }
    // Loaded elements, the template included.
    int Count() const { return int(m_elements.size()); }
    // The loaded indexes from 1 up, in order.
    QList<int> indexes() const;

    // Draws the visible lines that cross `exposed` (pixels of the form). A
    // line that falls on the same pixels as the one before it is drawn once:
    // a grid finer than a pixel draws no more than a line a pixel.
    void paint(QPainter &p, const QRect &exposed) const;

private:
    friend class Line;
    void changed();

    QString m_name;
    QWidget *m_surface;
    std::map<int, Line> m_elements;
    // A repaint of the form is asked for and not yet done: the many changes
    // of one layout ask for it once.
    mutable bool m_repaintAsked = false;
};

} // namespace rt
