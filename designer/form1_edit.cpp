#include "form1.h"

#include "attributesform.h"
#include "placingrules.h"

#include "controlkinds.h"
#include "module1.h"
#include "canvasstate.h"
#include "app.h"
#include "dialogs.h"

// The canvas popup's Options Dialog and Delete Control commands.

using namespace Module1;

namespace {

// The caption (or text) element i of a kind stands with by default.
QString numbered(controlkind kind, int i)
{
    return kindinfo(kind).captionPrefix + QString::number(i);
}

// The text a kind shows, or its default when the dialog gave none; the
// default replaces the result too.
QString textOrDefault(controlkind kind, int i)
{
    if (disptext.isEmpty())
        disptext = numbered(kind, i);
    return disptext;
}

// The dialog's opening copied the control's own font and colour into the
// common dialog, so unchanged buttons give them back unchanged. Only what
// differs is set: setting a font property sizes an auto-sized label to its
// caption again, which would undo the size just given.
void applyfontandcolour(rt::Control *c, const rt::CommonDialog &cd)
{
    if (c->FontName() != cd.FontName)
        c->setFontName(cd.FontName);
    if (c->FontSize() != cd.FontSize)
        c->setFontSize(cd.FontSize);
    if (c->FontBold() != cd.FontBold)
        c->setFontBold(cd.FontBold);
    if (c->FontItalic() != cd.FontItalic)
        c->setFontItalic(cd.FontItalic);
    c->setForeColor(cd.Color);
}

void refilllist(rt::Control *list)
{
    list->Clear();
    placingrules::filllist(list, listtext);
}

} // namespace

void Form1::editselected()
{
    rt::Control *sel = selcontrol;
    const int i = selindex;
    // Group frames have no properties to edit, and a control that is no
    // longer on the canvas has nothing to apply them to.
    if (!sel || arrayOf(sel) == nullptr || arrayOf(sel) == &radframe)
        return;
    const controlkind kind = placingrules::kindOf(sel);
    placingrules::setwantflags(kind);
    editexisting = 1;
    attributesformInstance::get()->showModal();
    if (attrcancel == -1)
        return;

    switch (kind) {
    case controlkind::multilinetext: {
        rt::Control *text = mltext1(i);
        rt::Control *button = mltextbutton1(i);
        rt::Control *frame = mltextframe1(i);
        if (!text || !button || !frame)
            return;
        text->setText(numbered(kind, i));
        placingrules::layoutmultiline(text, button, frame);
        break;
    }
    case controlkind::textbox:
        sel->setText(numbered(kind, i));
        placingrules::defaultsize(kind);
        sel->setWidth(ctlwidth);
        sel->setHeight(ctlheight);
        sel->DataField = fieldname;
        break;
    case controlkind::label:
        sel->setCaption(textOrDefault(kind, i));
        sel->setWidth(ctlwidth);
        sel->setHeight(ctlheight);
        applyfontandcolour(sel, cmmndialog1);
        break;
    case controlkind::combobox: {
        if (rt::Control *label = comboboxlabel(i))
            label->setCaption(textOrDefault(kind, i));
        placingrules::defaultsize(kind);
        sel->setWidth(ctlwidth);
        sel->setHeight(ctlheight);
        if (rt::Control *list = comboxcombo(i)) {
            list->DataField = fieldname;
            refilllist(list);
        }
        break;
    }
    case controlkind::listbox:
        sel->setWidth(boxwidth);
        sel->setHeight(boxheight);
        sel->DataField = fieldname;
        refilllist(sel);
        break;
    case controlkind::image:
        if (imagefile.isEmpty())
            imagefile = rt::programPath(QStringLiteral("zodaz.ico"));
        // A failed load leaves the picture and its path as they were.
        if (const Result<> loaded = sel->LoadPicture(imagefile); !loaded) {
            rt::MsgBox(placingrules::picturemessage(imagefile, loaded.error()));
            return;
        }
        sel->Tag = imagefile;
        break;
    case controlkind::checkbox:
        sel->setCaption(textOrDefault(kind, i));
        sel->setWidth(ctlwidth);
        sel->setHeight(ctlheight);
        applyfontandcolour(sel, cmmndialog1);
        sel->DataField = fieldname;
        break;
    case controlkind::radiobutton:
        sel->setCaption(textOrDefault(kind, i));
        sel->setWidth(ctlwidth);
        sel->setHeight(ctlheight);
        applyfontandcolour(sel, cmmndialog1);
        if (rt::Control *cap = radiocap(i))
            cap->DataField = fieldname;
        break;
    case controlkind::calendar:
        sel->DataField = fieldname;
        break;
    case controlkind::radioframe:
        break;
    }
}

