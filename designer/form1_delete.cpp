#include "form1.h"

#include "controlkinds.h"
#include "module1.h"
#include "canvasstate.h"

#include <QAction>

// The canvas popup's Delete Control command: removes the control last
// right-clicked with its companions, without a question. A group frame first
// puts its option buttons back onto the canvas.

using namespace Module1;

void Form1::deleteselected()
{
    rt::Control *c = selcontrol;
    const int i = selindex;
    if (!c)
        return;
    // The selection names its kind by the visible array that holds it. The
    // pointer is compared with the element at the selected index before it
    // is trusted, so a selection whose control is already gone removes nothing.
    const KindInfo *kind = nullptr;
    for (const KindInfo &k : allkinds()) {
        if (controlArray(k.canvasArray)->at(i) == c)
            kind = &k;
    }
    if (!kind)
        return;
    // The popup keeps Options Dialog disabled while it is open on a group
    // frame; a frame the popup took for the other kind of frame stays.
    const bool onGroupFrame = m_optionsItem && !m_optionsItem->isEnabled();
    if (kind->kind == controlkind::radioframe) {
        if (!onGroupFrame)
            return;
        releaseGroup(i);
    } else if (kind->kind == controlkind::multilinetext && onGroupFrame) {
        return;
    }
    for (rt::ControlArray *a : canvasParts(*kind))
        a->Unload(i);
    // The removed control is gone; a pointer left to it could only be
    // misused by a later command.
    selcontrol = nullptr;
}
