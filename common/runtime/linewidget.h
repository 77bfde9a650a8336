#pragma once

// The widget that draws a line control, shared by the control's build and its look.

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace rt::detail {

// A line drawn inside a widget that covers its bounding box; mouse events go
// through it, as they do through a drawn line.
class LineWidget : public QWidget
{
public:
    explicit LineWidget(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QPointF from, to;
    Qt::PenStyle pen = Qt::SolidLine;
    QColor color = Qt::black;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPen pn(color, 1, pen);
        if (pen == Qt::DotLine)
            pn.setDashPattern({1, 2});
        p.setPen(pn);
        p.drawLine(from, to);
    }
};

Qt::PenStyle penFor(int style);

} // namespace rt::detail
