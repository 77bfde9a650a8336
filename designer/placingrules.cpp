/*
 * Holds the free functions that placing, editing and the properties dialog share, and most of them
 * work through shared globals. kindOf maps a selected control to a controlkind. setwantflags,
 * defaultsize and layoutmultiline then read or write the dialog's globals (the want flags,
 * ctlwidth and ctlheight, boxwidth and boxheight, fieldname) for that kind. carrierarray and
 * fieldcarrier use the kind table's canvasDataArray name to find the canvas array holding data
 * field names. listitems and filllist split the dialog's list text into items and load them into a
 * list control.
 */
#include "control.h"
#include "files.h"
#include "placingrules.h"

#include "form1.h"

#include "controlkinds.h"
#include "module1.h"
#include "canvasstate.h"

using namespace Module1;
using rt::ControlType;

namespace placingrules {

controlkind kindOf(const rt::Control *selected)
{
    // A null selection counts as a text box, so it maps to controlkind::textbox, like any type not
    // listed.
    switch (selected ? selected->type() : ControlType::TextBox) {
    case ControlType::Label: return controlkind::label;
    case ControlType::Frame: return controlkind::multilinetext;
    case ControlType::Image: return controlkind::combobox;
    case ControlType::ListBox: return controlkind::listbox;
    case ControlType::PictureBox: return controlkind::image;
    case ControlType::CheckBox: return controlkind::checkbox;
    case ControlType::OptionButton: return controlkind::radiobutton;
    case ControlType::DTPicker: return controlkind::calendar;
    default: return controlkind::textbox;
    }
}

void setwantflags(controlkind kind)
{
    // The columns follow the order of the want flags assigned below, and each row is the set of
    // fields the dialog enables for a kind. For example, a label gets text, size, font and colour
    // but no data field.
    struct Row {
        qint16 text, width, height, font, colour, image, field, list;
    };
    // Everything starts at zero, so radioframe enables none of the eight fields.
    Row r{0, 0, 0, 0, 0, 0, 0, 0};
    switch (kind) {
    case controlkind::textbox:
    case controlkind::multilinetext: r = {0, 1, 1, 0, 0, 0, 1, 0}; break;
    case controlkind::label: r = {1, 1, 1, 1, 1, 0, 0, 0}; break;
    case controlkind::combobox:
    case controlkind::listbox: r = {0, 1, 1, 0, 0, 0, 1, 1}; break;
    case controlkind::image: r = {0, 0, 0, 0, 0, 1, 0, 0}; break;
    case controlkind::checkbox:
    case controlkind::radiobutton: r = {1, 1, 1, 1, 1, 0, 1, 0}; break;
    case controlkind::calendar: r = {0, 0, 0, 0, 0, 0, 1, 0}; break;
    case controlkind::radioframe: break;
    }
    wanttext = r.text;
    wantwidth = r.width;
    wantheight = r.height;
    wantfont = r.font;
    wantcolour = r.colour;
    wantimage = r.image;
    wantfield = r.field;
    wantlist = r.list;
}

rt::ControlArray *carrierarray(Form1 &canvas, controlkind kind)
{
    // An empty canvasDataArray name in the kind table means the kind keeps no field name, and the
    // result is nullptr without a lookup on the canvas.
    const QString &name = kindinfo(kind).canvasDataArray;
    return name.isEmpty() ? nullptr : canvas.controlArray(name);
}

rt::Control *fieldcarrier(Form1 &canvas, controlkind kind, int index)
{
    rt::ControlArray *a = carrierarray(canvas, kind);
    return a ? a->at(index) : nullptr;
}

QStringList listitems(const QString &text)
{
    QStringList items;
    QString rest = text;
    // Example: "a\r\nb" becomes "a\r\nb\r\n". The first pass finds the line feed at 2, so end is 3
    // and the item is "a". The second pass gives "b", then rest is empty.
    while (!rest.isEmpty()) {
        if (!rest.endsWith(QLatin1Char('\n')))
            rest += QLatin1String("\r\n");
        const qsizetype end = rest.indexOf(QLatin1Char('\n')) + 1;
        // A line ended by a bare line feed loses its last character with it;
        // the dialog's box always ends its lines with CR LF.
        items << rest.left(std::max<qsizetype>(0, end - 2));
        rest.remove(0, end);
    }
    return items;
}

void filllist(rt::Control *list, QString &text)
{
    const QStringList items = listitems(text);
    // Items go to positions 0 to n-1 in order, and clearing text then consumes the caller's
    // buffer.
    for (int k = 0; k < items.size(); ++k)
        list->setListItem(k, items.at(k));
    text.clear();
}

QString unsupportedpicturemessage()
{
    return QStringLiteral("Images can be of the following types only: bmp, jpg, gif, wmf, ico or cur ");
}

QString picturemessage(const QString &path, const QString &why)
{
    if (rt::isTooManyPixels(why) || rt::isOverPictureBudget(why))
        return QStringLiteral("The picture %1 cannot be shown: %2.").arg(path, why);
    return unsupportedpicturemessage();
}

void defaultsize(controlkind kind)
{
    // Only a zero dimension takes the default. A width of 0 with a height of 500 takes the kind's
    // defaultWidth and keeps 500.
    if (ctlwidth == 0)
        ctlwidth = qint16(kindinfo(kind).defaultWidth);
    if (ctlheight == 0)
        ctlheight = qint16(kindinfo(kind).defaultHeight);
}

void layoutmultiline(rt::Control *text, rt::Control *button, rt::Control *frame)
{
    // The defaults are written back into boxwidth and boxheight, so the globals then hold the
    // sizes actually used.
    if (boxwidth == 0)
        boxwidth = 1635;
    if (boxheight == 0)
        boxheight = 675;
    text->setWidth(boxwidth);
    text->setHeight(boxheight);
    text->DataField = fieldname;
    // The text's size is set first because the button and frame are placed from it. With 1635 ×
    // 675, the button's top is 675 − 255 = 420 below the text's top and 105 right of its right
    // edge, and the frame becomes 2380 × 750.
    button->setTop(text->Top() + text->Height() - 255);
    button->setLeft(text->Left() + text->Width() + 105);
    frame->setWidth(text->Width() + 745);
    frame->setHeight(text->Height() + 75);
}

} // namespace placingrules
