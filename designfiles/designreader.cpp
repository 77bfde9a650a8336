#include "designreader.h"

#include "form1.h"

#include "controlkinds.h"
#include "module1.h"
#include "designlook.h"

#include <QDir>

using namespace projectfile;
using namespace Module1;

namespace projectfiles {

namespace {

// In the file's order: Top, Left, Height, Width.
void place(rt::Control *c, const Geometry &g)
{
    c->setTop(g.top);
    c->setLeft(g.left);
    c->setHeight(g.height);
    c->setWidth(g.width);
}

void show(rt::Control *c, bool front)
{
    c->setVisible(true);
    if (front)
        c->ZOrder(0);
}

// Element k as a fresh copy of its template. The canvas has been emptied, so
// the index is free; should an element have been left there all the same,
// the file's element takes its place.
rt::Control *fresh(rt::ControlArray &array, int k)
{
    if (array.exists(k))
        array.Unload(k);
    return array.Load(k);
}

QString groupMark()
{
    return QStringLiteral("visible");
}

} // namespace

void applyDesign(Form1 &f, const Design &d, const QString &folder, QStringList *unloaded)
{
    resetcounts();
    if (d.hasFormSize) {
        // Each change of size lays the grid out again.
        f.setHeight(d.formHeight);
        f.setWidth(d.formWidth);
    }

    for (const Textbox &t : d.textboxes) {
        const int k = ++textboxcount;
        rt::Control *c = fresh(f.textb1, k);
        c->DataField = t.dataField;
        c->setText(kindinfo(controlkind::textbox).captionPrefix + QString::number(k));
        place(c, t.g);
        c->setForeColor(t.foreColor);
        show(c, true);
    }

    for (const Label &l : d.labels) {
        const int k = ++labelcount;
        rt::Control *c = fresh(f.deslabel1, k);
        c->setCaption(l.caption);
        rt::applyLook(c, l);
        // A label sizes itself to its caption whenever its caption or font is
        // set; the size it was saved with is given last, so that it stays.
        place(c, l.g);
        show(c, true);
    }

    for (const Multiline &m : d.multilines) {
        const int k = ++multilinecount;
        rt::Control *frame = fresh(f.mltextframe1, k);
        rt::Control *text = fresh(f.mltext1, k);
        rt::Control *button = fresh(f.mltextbutton1, k);
        text->setContainer(frame);
        button->setContainer(frame);
        text->DataField = m.dataField;
        place(frame, m.frame);
        place(text, m.text);
        place(button, m.button);
        show(frame, false);
        show(text, true);
        show(button, true);
    }

    for (const Combo &c : d.combos) {
        const int k = ++comboboxcount;
        rt::Control *picture = fresh(f.combox1, k);
        rt::Control *caption = fresh(f.comboboxlabel, k);
        rt::Control *list = fresh(f.comboxcombo, k);
        list->DataField = c.dataField;
        caption->setCaption(c.caption);
        // The caption is not positioned by the file: it lies just inside the
        // picture's top left corner.
        picture->setTop(c.g.top);
        caption->setTop(c.g.top + 60);
        picture->setLeft(c.g.left);
        caption->setLeft(c.g.left + 60);
        picture->setHeight(c.g.height);
        picture->setWidth(c.g.width);
        rt::addItems(list, c.items);
        show(picture, false);
        show(caption, true);
    }

    for (const ListBox &l : d.listboxes) {
        const int k = ++listboxcount;
        rt::Control *c = fresh(f.listbox1, k);
        c->DataField = l.dataField;
        place(c, l.g);
        rt::addItems(c, l.items);
        show(c, false);
    }

    for (const Image &i : d.images) {
        const int k = ++imagecount;
        rt::Control *c = fresh(f.Image1, k);
        c->Tag = i.path;
        if (!c->LoadPicture(i.path)) {
            // A project moved to another folder, or written on another
            // system, still has its pictures beside it; only the bare name
            // from the file is joined to that folder.
            const QString name = bareFileName(i.path);
            const QString beside = QDir(folder).filePath(name);
            if (!name.isEmpty() && c->LoadPicture(beside))
                c->Tag = beside;
            else if (unloaded)
                *unloaded << QStringLiteral("image %1: %2").arg(k).arg(i.path);
        }
        place(c, i.g);
        show(c, true);
    }

    for (const Check &x : d.checks) {
        const int k = ++checkboxcount;
        rt::Control *c = fresh(f.Check1, k);
        c->DataField = x.dataField;
        c->setCaption(x.caption);
        place(c, x.g);
        c->setValue(x.value);
        rt::applyLook(c, x);
        show(c, false);
    }

    for (const Radio &o : d.radios) {
        const int k = ++radiocount;
        rt::Control *c = fresh(f.radio1, k);
        rt::Control *field = fresh(f.radiocap, k);
        field->DataField = o.dataField;
        c->setCaption(o.caption);
        place(c, o.g);
        // Chosen while it still lies on the canvas itself.
        c->setValue(o.value ? -1 : 0);
        rt::applyLook(c, o);
        c->Tag = o.tag;
        show(c, false);
    }

    int frames = 0;
    for (const Frame &r : d.frames) {
        rt::Control *c = fresh(f.radframe, ++frames);
        place(c, r.g);
        show(c, false);
        // Behind the other controls, as when it was drawn.
        f.sendgroupback(c);
    }

    for (const Calendar &x : d.calendars) {
        const int k = ++calendarcount;
        rt::Control *c = fresh(f.datebox1, k);
        c->DataField = x.dataField;
        c->setDateValue(x.value);
        c->setTop(x.top);
        c->setLeft(x.left);
        show(c, false);
    }

    if (d.dataFile)
        datafile = *d.dataFile;

    // Grouping waits for the whole file: a button's frame may come after it.
    for (int i = 1; i <= radiocount; ++i) {
        rt::Control *c = f.radio1(i);
        if (c->Tag.isEmpty())
            continue;
        bool ok = false;
        const int n = c->Tag.toInt(&ok);
        if (ok && n >= 1 && n <= frames) {
            c->setContainer(f.radframe(n));
            f.radframe(n)->Tag = groupMark();
        } else {
            c->Tag.clear();
        }
    }
    for (int n = 1; n <= frames; ++n) {
        if (f.radframe(n)->Tag != groupMark())
            f.radframe.Unload(n);
    }
}

} // namespace projectfiles
