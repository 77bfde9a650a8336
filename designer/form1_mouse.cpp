#include "form1.h"

#include "controlkinds.h"
#include "module1.h"
#include "canvasstate.h"
#include "dialogs.h"
#include "vbconv.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

// Selecting, dragging and dropping placed controls. A press with the right
// button selects the control and opens the canvas popup; any other button
// picks the control up with the runtime's manual drag, and the drop moves it.

using namespace Module1;
using rt::Control;
using rt::ControlArray;

namespace {

// The program keeps grab points as 16-bit whole numbers, halves to even. A
// value beyond the range (a pointer far outside the canvas) is held at the
// nearest end rather than failing in the middle of a drag.
qint16 whole(float v)
{
    if (const auto r = vb::CInt(v))
        return *r;
    return v < 0 ? qint16(-32768) : qint16(32767);
}

} // namespace

void Form1::wireHandlers()
{
    // A press on a placed check box or option button must not reach the
    // button itself: the drag takes the release, so the button would stay
    // pressed down on the screen.
    Check1.tmpl()->setEatsMouse(true);
    radio1.tmpl()->setEatsMouse(true);

    // A press on a placed control selects it and drags its kind's visible
    // array: the multi-line text is moved by its frame.
    for (const KindInfo &k : allkinds()) {
        if (k.canvasPressed.isEmpty())
            continue;
        ControlArray *target = controlArray(k.canvasArray);
        ControlArray *pressed = controlArray(k.canvasPressed);
        pressed->MouseDown = [this, target](int index, int button, int, float x, float y) {
            placedMouseDown(*target, index, button, x, y);
        };
        pressed->MouseUp = [this, target](int, int, int, float, float) { placedMouseUp(*target); };
    }

    // The runtime hands a drag's release to the dragged control, which for a
    // multi-line text is its frame rather than the text that was pressed.
    mltextframe1.MouseUp = [this](int, int, int, float, float) { placedMouseUp(mltextframe1); };

    // An option button is chosen by a click as any option button is; the
    // press itself never reaches it (above), so a release where it was
    // pressed chooses it. A drag, even a short one, only moves it. The Click
    // handler does nothing with the choice.
    // A release with the left button where the press was is a click.
    auto clickedAt = [](int button, float x, float y) {
        return button == rt::button::Left && whole(x) == grabx && whole(y) == graby;
    };
    radio1.MouseUp = [this, clickedAt](int index, int button, int, float x, float y) {
        QPointer<Control> r = radio1(index);
        const bool clicked = clickedAt(button, x, y);
        placedMouseUp(radio1);
        if (clicked && r)
            r->setValue(-1);
    };
    // A check box's click is its press and release in the same way; it
    // leaves the box unticked whatever it showed, a ticked box read from a
    // file among them, so that what Save writes is what the click left.
    Check1.MouseUp = [this, clickedAt](int index, int button, int, float x, float y) {
        QPointer<Control> c = Check1(index);
        const bool clicked = clickedAt(button, x, y);
        placedMouseUp(Check1);
        if (clicked && c)
            c->setValue(0);
    };

    // A drop on a placed control (or on the multi-line text's frame) lands
    // on the canvas beneath it.
    for (const KindInfo &k : allkinds()) {
        if (k.canvasPressed.isEmpty())
            continue;
        ControlArray *target = controlArray(k.canvasArray);
        QList<ControlArray *> dropped{controlArray(k.canvasPressed)};
        if (k.canvasPressed != k.canvasArray)
            dropped << target;
        for (ControlArray *d : dropped) {
            d->DragDrop = [this, d, target](int index, Control *source, float x, float y) {
                placedDragDrop(*d, *target, index, source, x, y);
            };
        }
    }

    onDragDrop = [this](Control *source, float x, float y) {
        if (source && arrayOf(source))
            moveGrabbedPointTo(source, x, y);
    };

    radframe.MouseDown = [this](int index, int button, int, float, float) {
        radframeMouseDown(index, button);
    };

    // Placed check boxes stay unticked on the canvas. Only the user's own
    // click (the space bar on a focused box) is undone, and only on that box;
    // a value set by code, as the project reader restores a ticked box, stays.
    Check1.Click = [this](int index) {
        Control *c = Check1(index);
        if (c && c->clickFromUser())
            c->setValue(0);
    };
    radio1.Click = [](int) {};

    wireGroupHandlers();
}

void Form1::showCanvasPopup()
{
    if (m_popup)
        rt::PopupMenu(m_popup);
}

void Form1::placedMouseDown(ControlArray &target, int index, int button, float x, float y)
{
    selindex = qint16(index);
    Control *t = target(selindex);
    if (button == rt::button::Right) {
        selcontrol = t;
        showCanvasPopup();
        return;
    }
    if (!t || (button != rt::button::Left && button != rt::button::Middle))
        return;
    t->Drag(1);
    grabx = whole(x);
    graby = whole(y);
    grableft = whole(t->Left());
    grabtop = whole(t->Top());
}

void Form1::placedMouseUp(ControlArray &target)
{
    if (Control *t = target(selindex))
        t->Drag(2);
}

QPointF Form1::canvasPos(const Control *c) const
{
    QPointF p;
    for (; c; c = c->containerControl())
        p += QPointF(c->Left(), c->Top());
    return p;
}

bool Form1::holdsPoint(const Control *frame, float canvasX, float canvasY) const
{
    const QPointF corner = canvasPos(frame);
    return canvasX >= corner.x() && canvasX < corner.x() + frame->Width() && canvasY >= corner.y()
           && canvasY < corner.y() + frame->Height();
}

void Form1::placedDragDrop(ControlArray &dropped, ControlArray &target, int index, Control *source,
                           float x, float y)
{
    Control *on = dropped(index);
    Control *t = target(selindex);
    if (!on || !source || !arrayOf(source))
        return;
    const bool itself = source == t
                        && (on == source || source->widget()->isAncestorOf(on->widget()));
    if (!itself) {
        // Dropped on another placed control: the grabbed point lands under
        // the pointer, as on the bare canvas; the control under it stays.
        const QPointF at = canvasPos(on) + QPointF(x, y);
        moveGrabbedPointTo(source, float(at.x()), float(at.y()));
        return;
    }
    // Over the dragged control itself, x - grabx is the pointer's
    // displacement since the press.
    const float newLeft = (x - float(grabx)) + float(grableft);
    const float newTop = (y - float(graby)) + float(grabtop);
    t->Move(newLeft, newTop);
    if (&target == &combox1) {
        if (Control *caption = comboboxlabel(selindex))
            caption->Move(newLeft + 60, newTop + 60);
    }
}

void Form1::moveGrabbedPointTo(Control *source, float canvasX, float canvasY)
{
    // A grouped option button dropped inside its frame stays in its group,
    // its position read in the frame. Dropped outside, it would lie where
    // the frame cuts it off, neither seen nor pressable: it leaves its group
    // for the canvas, as deleting the frame releases it, and the database
    // builder's group check asks for a group again.
    if (Control *frame = source->containerControl(); frame && !holdsPoint(frame, canvasX, canvasY)) {
        source->setContainer(this);
        source->Tag.clear();
        source->ZOrder(0);
    }
    const QPointF origin = canvasPos(source->containerControl());
    const float left = (canvasX - float(origin.x())) - float(grabx);
    const float top = (canvasY - float(origin.y())) - float(graby);
    source->Move(left, top);
    if (source->type() == rt::ControlType::Image) {
        if (Control *caption = comboboxlabel(selindex))
            caption->Move(left + 60, top + 60);
    }
}

void Form1::radframeMouseDown(int index, int button)
{
    selindex = qint16(index);
    if (button != rt::button::Right)
        return;
    selcontrol = radframe(selindex);
    // Delete Control tells a group frame from a multi-line text's frame by
    // this item being disabled while the popup's command runs.
    QPointer<QAction> options = m_optionsItem;
    if (options)
        options->setEnabled(false);
    showCanvasPopup();
    if (options)
        options->setEnabled(true);
}
