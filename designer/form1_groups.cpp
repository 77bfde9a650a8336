#include "form1.h"

#include "module1.h"
#include "canvasstate.h"
#include "projectfile.h"
#include "toolbar.h"
#include "vbconv.h"

#include <utility>

// Drawing option groups: in group mode a drag with the left button on the
// bare canvas draws a dash-dot box, and its release makes a group frame of
// the box holding every ungrouped option button that lies inside it.

using namespace Module1;
using rt::Control;

namespace {

qint16 whole(float v)
{
    if (const auto r = vb::CInt(v))
        return *r;
    return v < 0 ? qint16(-32768) : qint16(32767);
}

} // namespace

void Form1::wireGroupHandlers()
{
    // The reference toolbar and status bar are not bare canvas: a press on
    // them must not start a box.
    Toolbar1->setAttribute(Qt::WA_NoMousePropagation);
    StatusBar1->setAttribute(Qt::WA_NoMousePropagation);

    onMouseDown = [this](int button, int, float x, float y) { groupMouseDown(button, x, y); };
    onMouseMove = [this](int button, int, float x, float y) { groupMouseMove(button, x, y); };
    onMouseUp = [this](int button, int, float x, float y) { groupMouseUp(button, x, y); };
}

void Form1::groupMouseDown(int button, float x, float y)
{
    if (groupmode != 1 || button != rt::button::Left)
        return;
    // A group frame counts among the form's controls; no box is drawn for
    // one that could not be made.
    if (!roomforcontrol(controlkind::radioframe))
        return;
    boxstartx = whole(x);
    boxstarty = whole(y);
    for (rt::ControlArray *lines : {&radselhor, &radselvert}) {
        for (int i : {0, 1}) {
            lines->at(i)->setEnds(x, y, x, y);
            lines->at(i)->ZOrder(0); // drawn over the placed controls
        }
    }
    radselhor(0)->setVisible(true);
    radselvert(0)->setVisible(true);
    radselhor(1)->setVisible(true);
    radselvert(1)->setVisible(true);
}

void Form1::groupMouseMove(int button, float x, float y)
{
    if (groupmode != 1 || button != rt::button::Left)
        return;
    // The corner opposite the start follows the pointer.
    Control *top = radselhor(0), *bottom = radselhor(1), *left = radselvert(0), *right = radselvert(1);
    top->setX2(x);
    left->setY2(y);
    bottom->setEnds(bottom->X1(), y, x, y);
    right->setEnds(x, right->Y1(), x, y);
}

void Form1::groupMouseUp(int button, float x, float y)
{
    if (groupmode != 1 || button != rt::button::Left)
        return;
    boxendx = whole(x);
    boxendy = whole(y);
    // The press has said why no frame can be made; nothing is drawn.
    if (placedcount() >= projectfile::maxControls || !nextindexfits(controlkind::radioframe))
        return;
    // A box drawn leftwards or upwards encloses what it shows, too.
    if (boxendx < boxstartx)
        std::swap(boxstartx, boxendx);
    if (boxendy < boxstarty)
        std::swap(boxstarty, boxendy);

    ctlindex = qint16(radframe.UBound() + 1);
    Control *frame = radframe.Load(ctlindex);
    if (frame) {
        frame->setVisible(true);
        frame->setLeft(boxstartx);
        frame->setWidth(whole(float(boxendx - boxstartx)));
        frame->setTop(boxstarty);
        frame->setHeight(whole(float(boxendy - boxstarty)));
        sendgroupback(frame);

        for (int i : radio1.indexes()) {
            Control *r = radio1(i);
            // A button already in a group keeps it; only buttons lying on
            // the canvas itself are gathered.
            if (!r->Tag.isEmpty() || r->containerControl())
                continue;
            const float L = r->Left(), T = r->Top(), W = r->Width(), H = r->Height();
            if (boxstartx < L && L + W < boxendx && boxstarty < T && T + H < boxendy) {
                r->setContainer(frame);
                r->Tag = QString::number(ctlindex);
                r->setLeft(L - frame->Left());
                r->setTop(T - frame->Top());
            }
        }
    }

    radselhor(0)->setVisible(false);
    radselhor(1)->setVisible(false);
    radselvert(0)->setVisible(false);
    radselvert(1)->setVisible(false);
}

void Form1::sendgroupback(Control *frame)
{
    // The frame has no border and no background; behind the other controls
    // it leaves every control under it within reach. The grid, which the
    // canvas paints itself, stays behind it.
    frame->ZOrder(1);
}

void Form1::releaseGroup(int frameIndex)
{
    Control *frame = radframe(frameIndex);
    if (!frame)
        return;
    for (int i : radio1.indexes()) {
        Control *r = radio1(i);
        const bool tagged = !r->Tag.isEmpty() && vb::Val(r->Tag) == frameIndex;
        const bool inside = r->containerControl() == frame;
        if (!tagged && !inside)
            continue;
        // A button inside the frame is put back where it shows on the
        // screen; one whose Tag names the frame but that lies elsewhere only
        // loses its group, since it would otherwise go with the frame or jump.
        r->setContainer(this);
        r->Tag.clear();
        if (inside) {
            r->setTop(r->Top() + frame->Top());
            r->setLeft(r->Left() + frame->Left());
        }
    }
}
