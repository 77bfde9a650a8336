#include "designlook.h"

#include "controlarray.h"

#include "controlkinds.h"
#include "module1.h"

using namespace Module1;
using namespace projectfile;

namespace rt {

void applyLook(Control *c, const Look &look)
{
    c->setForeColor(look.foreColor);
    c->setFontName(look.fontName);
    c->setFontSize(look.fontSize);
    c->setFontBold(look.fontBold);
    c->setFontItalic(look.fontItalic);
}

void addItems(Control *c, const QStringList &items)
{
    for (const QString &item : items)
        c->AddItem(item);
}

namespace {

void place(Control *c, const Geometry &g)
{
    c->Move(g.left, g.top, g.width, g.height);
}

void show(Control *c, bool front)
{
    c->setVisible(true);
    if (front)
        c->ZOrder(0);
}

// Builds the elements of one design on one form; one routine per kind, the
// two forms' differences at the points where they differ.
class DesignBuilder
{
public:
    explicit DesignBuilder(const DesignTarget &target)
        : m_target(target), m_canvas(target.surface == DesignSurface::canvas)
    {
    }

    int build(const Design &d)
    {
        int frames = 0;
        for (const KindInfo &kind : allkinds()) {
            switch (kind.kind) {
            case controlkind::textbox: each(kind, d.textboxes, textboxcount, &DesignBuilder::textbox); break;
            case controlkind::label: each(kind, d.labels, labelcount, &DesignBuilder::label); break;
            case controlkind::multilinetext: each(kind, d.multilines, multilinecount, &DesignBuilder::multiline); break;
            case controlkind::combobox: each(kind, d.combos, comboboxcount, &DesignBuilder::combo); break;
            case controlkind::listbox: each(kind, d.listboxes, listboxcount, &DesignBuilder::listbox); break;
            case controlkind::image: each(kind, d.images, imagecount, &DesignBuilder::image); break;
            case controlkind::checkbox: each(kind, d.checks, checkboxcount, &DesignBuilder::check); break;
            case controlkind::radiobutton: each(kind, d.radios, radiocount, &DesignBuilder::radio); break;
            case controlkind::radioframe: each(kind, d.frames, frames, &DesignBuilder::frame); break;
            case controlkind::calendar: each(kind, d.calendars, calendarcount, &DesignBuilder::calendar); break;
            }
        }
        return frames;
    }

private:
    // Builds a kind's elements in file order, counting them in `count`.
    template <class Element, class Count>
    void each(const KindInfo &kind, const QList<Element> &elements, Count &count,
              void (DesignBuilder::*build)(const KindInfo &, const Element &, int))
    {
        for (const Element &e : elements)
            (this->*build)(kind, e, ++count);
    }

    // Element k as a fresh copy of its template. The form has been emptied,
    // so the index is free; should an element have been left there all the
    // same, the file's element takes its place.
    Control *fresh(const QString &arrayName, int k)
    {
        ControlArray *array = m_target.array(arrayName);
        if (array->exists(k))
            array->Unload(k);
        return array->Load(k);
    }
    Control *visible(const KindInfo &kind, int k) { return fresh(m_canvas ? kind.canvasArray : kind.formArray, k); }
    Control *carrier(const KindInfo &kind, int k)
    {
        return fresh(m_canvas ? kind.canvasDataArray : kind.formDataArray, k);
    }
    void fieldLoaded(const KindInfo &kind, Control *c, const QString &field)
    {
        c->DataField = field;
        if (m_target.fieldLoaded)
            m_target.fieldLoaded(kind, c);
    }

    void textbox(const KindInfo &kind, const Textbox &e, int k)
    {
        Control *c = visible(kind, k);
        if (m_canvas)
            c->setText(kind.captionPrefix + QString::number(k));
        place(c, e.g);
        c->setForeColor(e.foreColor);
        fieldLoaded(kind, c, e.dataField);
        show(c, true);
    }

    void label(const KindInfo &kind, const Label &e, int k)
    {
        Control *c = visible(kind, k);
        c->setCaption(e.caption);
        // A label sizes itself to its caption whenever its caption or font is
        // set. On the data-entry form its font comes after its place, so that
        // it shows its whole caption in its own font whatever size it was
        // saved with; the canvas gives the saved size last, so that a design
        // reopens as it was saved.
        if (m_canvas) {
            applyLook(c, e);
            place(c, e.g);
        } else {
            place(c, e.g);
            applyLook(c, e);
        }
        show(c, true);
    }

    void multiline(const KindInfo &kind, const Multiline &e, int k)
    {
        Control *frame = m_canvas ? visible(kind, k) : nullptr;
        Control *text = carrier(kind, k);
        Control *button = fresh(QStringLiteral("mltextbutton1"), k);
        if (frame) {
            text->setContainer(frame);
            button->setContainer(frame);
            place(frame, e.frame);
            place(text, e.text);
            place(button, e.button);
        } else {
            // Without the frame, the frame's place becomes the text's, and
            // the button keeps its place relative to it.
            text->Move(e.frame.left, e.frame.top, e.text.width, e.text.height);
            button->Move(e.button.left + text->Left(), e.button.top + text->Top(), e.button.width, e.button.height);
        }
        fieldLoaded(kind, text, e.dataField);
        if (frame)
            show(frame, false);
        show(text, m_canvas);
        show(button, m_canvas);
    }

    void combo(const KindInfo &kind, const Combo &e, int k)
    {
        Control *picture = m_canvas ? visible(kind, k) : nullptr;
        Control *caption = m_canvas ? fresh(QStringLiteral("comboboxlabel"), k) : nullptr;
        Control *list = carrier(kind, k);
        if (m_canvas) {
            // The caption is not positioned by the file: it lies just inside
            // the picture's top left corner. The list itself stays hidden
            // behind the picture.
            caption->setCaption(e.caption);
            place(picture, e.g);
            caption->Move(e.g.left + 60, e.g.top + 60);
        } else {
            // The list keeps its own height.
            list->setTop(e.g.top);
            list->setLeft(e.g.left);
            list->setWidth(e.g.width);
        }
        addItems(list, e.items);
        fieldLoaded(kind, list, e.dataField);
        if (m_canvas) {
            show(picture, false);
            show(caption, true);
        } else {
            show(list, false);
        }
    }

    void listbox(const KindInfo &kind, const ListBox &e, int k)
    {
        Control *c = visible(kind, k);
        place(c, e.g);
        addItems(c, e.items);
        fieldLoaded(kind, c, e.dataField);
        show(c, false);
    }

    void image(const KindInfo &kind, const Image &e, int k)
    {
        Control *c = visible(kind, k);
        m_target.loadPicture(c, e, k);
        place(c, e.g);
        show(c, m_canvas);
    }

    void check(const KindInfo &kind, const Check &e, int k)
    {
        Control *c = visible(kind, k);
        c->setCaption(e.caption);
        place(c, e.g);
        c->setValue(e.value);
        applyLook(c, e);
        fieldLoaded(kind, c, e.dataField);
        show(c, false);
    }

    void radio(const KindInfo &kind, const Radio &e, int k)
    {
        Control *button = visible(kind, k);
        Control *field = carrier(kind, k);
        button->setCaption(e.caption);
        place(button, e.g);
        if (m_canvas) {
            // Chosen while it still lies on the canvas itself.
            button->setValue(e.value ? -1 : 0);
        } else {
            // The hidden caption holds the field's value, "1" or "0"; the
            // button shows it once the record is read.
            field->setCaption(QStringLiteral("0"));
        }
        applyLook(button, e);
        button->Tag = e.tag;
        fieldLoaded(kind, field, e.dataField);
        show(button, false);
    }

    void frame(const KindInfo &kind, const Frame &e, int k)
    {
        Control *c = visible(kind, k);
        place(c, e.g);
        show(c, false);
        // A group's frame has no border and no background, and it is built
        // after most other kinds: left above them, it would take the clicks
        // meant for a control that lies inside the group. The canvas sends
        // its frames back together with its grid.
        if (!m_canvas)
            c->ZOrder(1);
    }

    void calendar(const KindInfo &kind, const Calendar &e, int k)
    {
        Control *c = visible(kind, k);
        c->setDateValue(e.value);
        c->Move(e.left, e.top);
        fieldLoaded(kind, c, e.dataField);
        show(c, false);
    }

    const DesignTarget &m_target;
    const bool m_canvas;
};

} // namespace

int buildDesign(const Design &design, const DesignTarget &target)
{
    return DesignBuilder(target).build(design);
}

} // namespace rt
