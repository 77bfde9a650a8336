#include "form1.h"

#include "attributesform.h"
#include "placingrules.h"

#include "controlkinds.h"
#include "module1.h"
#include "canvasstate.h"
#include "app.h"
#include "dialogs.h"

#include <QDateTime>

// Placing new controls: each add method creates the next element of its
// kind, asks the properties dialog, and applies what it hands back.

using namespace Module1;

namespace {

constexpr float NewLeft = 200;
constexpr float NewTop = 700; // just below the reference toolbar

QString numbered(const char *text, int n)
{
    return QString::fromLatin1(text) + QString::number(n);
}

// The caption element n of a kind is placed with, "Textbox 3".
QString defaultCaption(controlkind kind, int n)
{
    return kindinfo(kind).captionPrefix + QString::number(n);
}

// Shows the properties dialog for a new control of a kind. A dialog left
// without OK still places the control, with its kind's default caption,
// picture and sizes and without a data field name or list items: carrying
// over the last dialog's name would give two controls one column.
void askproperties(controlkind kind)
{
    placingrules::setwantflags(kind);
    attributesformInstance::get()->showModal();
    if (attrcancel == -1) {
        fieldname.clear();
        ctlwidth = ctlheight = boxwidth = boxheight = 0;
        listtext.clear();
    }
}

void applycurrentfont(rt::Control *c, const rt::CommonDialog &cd, const QString &nameWhenNone = {})
{
    c->setFontName(cd.FontName.isEmpty() ? nameWhenNone : cd.FontName);
    c->setFontSize(cd.FontSize);
    c->setFontBold(cd.FontBold);
    c->setFontItalic(cd.FontItalic);
}

} // namespace

void Form1::addtextbox()
{
    if (!roomforcontrol(controlkind::textbox))
        return;
    const int n = textb1.UBound() + 1;
    ctlindex = n;
    rt::Control *t = textb1.Load(n);
    t->Move(NewLeft, NewTop);
    askproperties(controlkind::textbox);

    t->setForeColor(cmmndialog1.Color);
    t->setText(defaultCaption(controlkind::textbox, n));
    placingrules::defaultsize(controlkind::textbox);
    t->DataField = fieldname;
    t->setWidth(ctlwidth);
    t->setHeight(ctlheight);
    t->setVisible(true);
}

void Form1::addlabel()
{
    if (!roomforcontrol(controlkind::label))
        return;
    const int n = deslabel1.UBound() + 1;
    ctlindex = n;
    rt::Control *l = deslabel1.Load(n);
    l->Move(NewLeft, NewTop);
    askproperties(controlkind::label);

    // Before any font is chosen in a run the label keeps its own font's name.
    applycurrentfont(l, cmmndialog1, deslabel1.tmpl()->FontName());
    l->setForeColor(cmmndialog1.Color);
    if (disptext.isEmpty())
        disptext = defaultCaption(controlkind::label, n);
    l->setCaption(disptext);
    l->setVisible(true);
    l->ZOrder(0);
}

void Form1::addmultilinetext()
{
    if (!roomforcontrol(controlkind::multilinetext))
        return;
    const int n = mltextframe1.UBound() + 1;
    ctlindex = n;
    rt::Control *frame = mltextframe1.Load(n);
    rt::Control *button = mltextbutton1.Load(n);
    rt::Control *text = mltext1.Load(n);
    askproperties(controlkind::multilinetext);

    text->setContainer(frame);
    button->setContainer(frame);
    frame->Move(NewLeft, NewTop);
    frame->setCaption(numbered("mltextframe ", n));
    text->Move(0, 0);
    text->setText(defaultCaption(controlkind::multilinetext, n));
    placingrules::layoutmultiline(text, button, frame);
    text->setForeColor(cmmndialog1.Color);
    frame->setVisible(true);
    button->setVisible(true);
    text->setVisible(true);
}

void Form1::addcombobox()
{
    if (!roomforcontrol(controlkind::combobox))
        return;
    const int n = combox1.UBound() + 1;
    ctlindex = n;
    rt::Control *picture = combox1.Load(n);
    rt::Control *label = comboboxlabel.Load(n);
    rt::Control *list = comboxcombo.Load(n);
    askproperties(controlkind::combobox);

    picture->Move(NewLeft, NewTop);
    label->Move(NewLeft + 60, NewTop + 60);
    list->Move(NewLeft, NewTop);
    if (disptext.isEmpty())
        disptext = defaultCaption(controlkind::combobox, n);
    label->setCaption(disptext);
    placingrules::defaultsize(controlkind::combobox);
    picture->setWidth(ctlwidth);
    picture->setHeight(ctlheight);
    list->DataField = fieldname;
    picture->setVisible(true);
    label->setVisible(true);
    picture->ZOrder(0);
    label->ZOrder(0);
    placingrules::filllist(list, listtext);
}

void Form1::addlistbox()
{
    if (!roomforcontrol(controlkind::listbox))
        return;
    const int n = listbox1.UBound() + 1;
    ctlindex = n;
    rt::Control *l = listbox1.Load(n);
    askproperties(controlkind::listbox);
    // A list box has no default size of its own in the dialog's results; one
    // placed without OK keeps its template's rather than none at all.
    if (attrcancel == -1) {
        boxwidth = qint16(listbox1.tmpl()->Width());
        boxheight = qint16(listbox1.tmpl()->Height());
    }

    l->setWidth(boxwidth);
    l->setHeight(boxheight);
    l->Move(NewLeft, NewTop);
    l->DataField = fieldname;
    l->setForeColor(cmmndialog1.Color);
    placingrules::filllist(l, listtext);
    l->setVisible(true);
}

void Form1::addimage()
{
    if (!roomforcontrol(controlkind::image))
        return;
    const int n = Image1.UBound() + 1;
    ctlindex = n;
    rt::Control *img = Image1.Load(n);
    askproperties(controlkind::image);

    img->Move(NewLeft, NewTop);
    if (imagefile.isEmpty())
        imagefile = rt::programPath(QStringLiteral("zodaz.ico"));
    if (const Result<> loaded = img->LoadPicture(imagefile); !loaded) {
        rt::MsgBox(placingrules::picturemessage(imagefile, loaded.error()));
        // Never shown and without a picture path, the element would still be
        // met by every later save; it goes again.
        Image1.Unload(n);
        return;
    }
    img->Tag = imagefile;
    img->setVisible(true);
}

// A new check box or option button keeps its template's size, which holds
// its default caption; the size the dialog offers applies when the control
// is edited. The dialog's result for untouched boxes (100 x 21 pixels) would
// otherwise make every new option button narrower than its caption.
void Form1::addcheckbox()
{
    if (!roomforcontrol(controlkind::checkbox))
        return;
    const int n = Check1.UBound() + 1;
    ctlindex = n;
    rt::Control *c = Check1.Load(n);
    c->Move(NewLeft, NewTop);
    askproperties(controlkind::checkbox);

    if (disptext.isEmpty())
        disptext = defaultCaption(controlkind::checkbox, n);
    c->setValue(0);
    c->setForeColor(cmmndialog1.Color);
    if (cmmndialog1.FontName.isEmpty())
        cmmndialog1.FontName = QStringLiteral("Arial");
    applycurrentfont(c, cmmndialog1);
    c->setCaption(disptext);
    c->DataField = fieldname;
    c->setVisible(true);
}

void Form1::addradiobutton()
{
    if (!roomforcontrol(controlkind::radiobutton))
        return;
    // The button and its hidden label are made once the dialog is over.
    const int n = radio1.UBound() + 1;
    ctlindex = n;
    askproperties(controlkind::radiobutton);

    rt::Control *r = radio1.Load(n);
    rt::Control *cap = radiocap.Load(n);
    r->Move(NewLeft, NewTop);
    cap->Move(NewLeft, NewTop);
    cap->DataField = fieldname;
    r->setForeColor(cmmndialog1.Color);
    if (cmmndialog1.FontName.isEmpty())
        cmmndialog1.FontName = QStringLiteral("Arial");
    applycurrentfont(r, cmmndialog1);
    if (disptext.isEmpty())
        disptext = defaultCaption(controlkind::radiobutton, n);
    r->setCaption(disptext);
    r->Tag.clear();
    r->setVisible(true);
    cap->setVisible(false);
}

void Form1::addcalendar()
{
    if (!roomforcontrol(controlkind::calendar))
        return;
    const int n = datebox1.UBound() + 1;
    ctlindex = n;
    rt::Control *d = datebox1.Load(n);
    d->Move(NewLeft, NewTop);
    askproperties(controlkind::calendar);

    d->setDateValue(QDateTime::currentDateTime());
    d->DataField = fieldname;
    d->setWidth(kindinfo(controlkind::calendar).defaultWidth);
    d->setHeight(kindinfo(controlkind::calendar).defaultHeight);
    d->setVisible(true);
}
