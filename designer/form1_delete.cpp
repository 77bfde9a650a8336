#include "form1.h"

#include "common/module1.h"

#include <QAction>

// The canvas popup's Delete Control command: removes the control last
// right-clicked with its companions, without a question. A group frame first
// puts its option buttons back onto the canvas.

using namespace Module1;
using rt::ControlType;

void Form1::deleteselected()
{
    rt::Control *c = selcontrol;
    const int i = selindex;
    if (!c)
        return;
    // The control's type names its kind. The pointer is compared with the
    // element at the selected index before it is trusted, so a selection
    // whose control is already gone removes nothing.
    auto selected = [&](const rt::ControlArray &a) { return a.at(i) == c; };
    if (!selected(textb1) && !selected(deslabel1) && !selected(mltextframe1) && !selected(combox1)
        && !selected(listbox1) && !selected(Image1) && !selected(Check1) && !selected(radio1)
        && !selected(radframe) && !selected(datebox1))
        return;

    switch (c->type()) {
    case ControlType::Image:
        combox1.Unload(i);
        comboboxlabel.Unload(i);
        comboxcombo.Unload(i);
        break;
    case ControlType::OptionButton:
        radio1.Unload(i);
        radiocap.Unload(i);
        break;
    case ControlType::Frame:
        // The popup keeps Options Dialog disabled while it is open on a
        // group frame; that is what tells the two frames apart.
        if (m_optionsItem && !m_optionsItem->isEnabled()) {
            if (!selected(radframe))
                return;
            releaseGroup(i);
            radframe.Unload(i);
        } else {
            if (!selected(mltextframe1))
                return;
            mltext1.Unload(i);
            mltextbutton1.Unload(i);
            mltextframe1.Unload(i);
        }
        break;
    case ControlType::TextBox: textb1.Unload(i); break;
    case ControlType::Label: deslabel1.Unload(i); break;
    case ControlType::ListBox: listbox1.Unload(i); break;
    case ControlType::PictureBox: Image1.Unload(i); break;
    case ControlType::CheckBox: Check1.Unload(i); break;
    case ControlType::DTPicker: datebox1.Unload(i); break;
    default: break;
    }
    // The removed control is gone; a pointer left to it could only be
    // misused by a later command.
    selcontrol = nullptr;
}
