/*
 * Drags a control by hand: begin puts a rubber-band outline over the control in its top window and
 * installs an application-wide event filter, which takes mouse moves and releases while a source
 * is set. Each move shifts the outline by the pointer's offset from the last noted press, and the
 * release goes to the source as its own mouse-up. drop then looks for the control or form under
 * the last pointer position and calls its onDragDrop with that position in twips. The filter stays
 * installed after the first drag and passes events on while no drag is active.
 */
#include "drag.h"

#include "control.h"
#include "form.h"
#include "twips.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QRubberBand>

namespace rt {

DragManager &DragManager::instance()
{
    // Made once and never deleted, so the filter it installs stays valid for the program's life.
    static DragManager *dm = new DragManager;
    return *dm;
}

DragManager::DragManager() = default;

void DragManager::begin(Control *source)
{
    // Ends any earlier drag first, so a second begin never leaves two outlines.
    cancel();
    m_source = source;
    // Offsets are measured from the last noted press; with no press noted this is (0,0).
    m_startGlobal = m_lastPress;
    m_lastGlobal = m_startGlobal;
    QWidget *w = source->widget();
    QWidget *top = w->window();
    m_outline = new QRubberBand(QRubberBand::Rectangle, top);
    // The outline lets the mouse through to what lies beneath it.
    m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_outlineStart = w->mapTo(top, QPoint(0, 0));
    m_outline->setGeometry(QRect(m_outlineStart, w->size()));
    m_outline->show();
    // The filter is installed on the first drag only and kept afterwards.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void DragManager::moveOutline(QPoint global)
{
    if (!m_outline)
        return;
    // For example, pressed at (100,100) with the outline starting at (20,30), a pointer at
    // (110,95) puts the outline at (30,25).
    m_outline->move(m_outlineStart + (global - m_startGlobal));
}

void DragManager::cancel()
{
    m_source = nullptr;
    // Deleting the outline nulls the QPointer, so moveOutline stops moving anything.
    delete m_outline.data();
}

DragManager::Target DragManager::targetAt(QPoint global) const
{
    Target t;
    // With no drag under way, the active window is searched instead.
    QWidget *top = m_source ? m_source->widget()->window() : QApplication::activeWindow();
    if (!top)
        return t;
    const QPoint inTop = top->mapFromGlobal(global);
    if (!top->rect().contains(inTop))
        return t;
    QWidget *w = top->childAt(inTop);
    if (!w)
        w = top;
    // Walks up from the deepest widget until one is a Control or a Form; a widget with rtDropBlock
    // set ends the search with no target.
    for (; w; w = w->parentWidget()) {
        if (m_outline && w == m_outline)
            continue;
        if (Control *c = Control::fromWidget(w)) {
            t.control = c;
            t.local = c->widget()->mapFromGlobal(global);
            return t;
        }
        if (auto *f = qobject_cast<Form *>(w)) {
            t.form = f;
            t.local = f->mapFromGlobal(global);
            return t;
        }
        if (w->property("rtDropBlock").toBool())
            return t;
    }
    return t;
}

void DragManager::drop()
{
    // Source and position are copied before cancel clears them; a source deleted meanwhile reads
    // as null.
    QPointer<Control> source = m_source;
    const QPoint at = m_lastGlobal;
    cancel();
    if (!source)
        return;
    const Target t = targetAt(at);
    // Pixels in the target become twips; with no target the local position is (0,0).
    const float x = toTwips(t.local.x()), y = toTwips(t.local.y());
    if (t.control && t.control->onDragDrop)
        t.control->onDragDrop(source, x, y);
    else if (t.form && t.form->onDragDrop)
        t.form->onDragDrop(source, x, y);
}

bool DragManager::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_source)
        return QObject::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false; // the window's own copy of the event; the widget's comes next
    auto *me = static_cast<QMouseEvent *>(event);
    const QPoint global = w->mapToGlobal(me->position().toPoint());
    m_lastGlobal = global;
    if (type == QEvent::MouseMove) {
        moveOutline(global);
        return true;
    }
    // The release goes to the dragged control, whose mouse-up ends the drag.
    QPointer<Control> source = m_source;
    const QPointF inSource = source->widget()->mapFromGlobal(QPointF(global));
    // Left gives 1, right 2, middle 4, any other button 0.
    const int b = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2
                                                     : me->button() == Qt::MiddleButton ? 4 : 0;
    source->deliverMouse(QEvent::MouseButtonRelease, b, 0, inSource);
    if (m_source == source)
        cancel(); // a mouse-up that did not end its drag leaves nothing hanging
    return true;
}

} // namespace rt
