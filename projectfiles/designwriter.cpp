/*
 * Builds a Design from the controls placed on a form, kind by kind, and records a message for each
 * control it leaves out. Collector::run walks each of the form's control arrays from index 1 to
 * its upper bound and turns each present element into its section value. A value is kept only when
 * writing that section alone through write() gives no error; otherwise fail() records the kind,
 * the index and the reason. Frames are collected before option buttons so that a button's Tag, a
 * frame index, can become that frame's 1-based position in the design. Images also copy their
 * picture into the target folder and point the control's Tag at the copy.
 */
#include "designwriter.h"

#include "designer/form1.h"

#include "common/runtime/files.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

using namespace projectfile;

namespace projectfiles {

namespace {

// Packs a control's place and size in the order Top, Left, Height, Width that the Geometry
// aggregate takes.
Geometry geometry(const rt::Control *c)
{
    return {c->Top(), c->Left(), c->Height(), c->Width()};
}

// The colour and font settings that labels, check boxes and option buttons share, in the field
// order of the Look aggregate.
Look look(const rt::Control *c)
{
    return {c->ForeColor(), c->FontName(), c->FontSize(), c->FontBold(), c->FontItalic()};
}

class Collector
{
public:
    // Holds a reference to the form, so the form must outlive the Collector; folder is where image
    // pictures are copied to.
    Collector(Form1 &form, const QString &folder) : m_form(form), m_folder(folder) {}

    // Each call appends to the same m_out, so one Collector serves one collection.
    CollectedDesign run()
    {
        Design &d = m_out.design;
        d.formHeight = m_form.Height();
        d.formWidth = m_form.Width();
        // The form's own size is always stored, whatever happens to the controls.
        d.hasFormSize = true;
        // Frames first: the option buttons' Tags are written as their
        // frames' positions in the file.
        QHash<int, int> framePosition;
        each(m_form.radframe, [&](int i, rt::Control *c) {
            // A position is taken only after take succeeds, and it is the frame count after the
            // append, so it is 1-based: frames 1 and 3 kept and frame 2 refused give positions 1
            // and 2, and buttons tagged 2 get an empty tag.
            if (take(&Design::frames, Frame{geometry(c)}, "option group", i))
                framePosition.insert(i, int(d.frames.size()));
        });
        each(m_form.textb1, [&](int i, rt::Control *c) {
            take(&Design::textboxes, Textbox{c->DataField, geometry(c), c->ForeColor()}, "text box", i);
        });
        each(m_form.deslabel1, [&](int i, rt::Control *c) {
            take(&Design::labels, Label{look(c), c->Caption(), geometry(c)}, "label", i);
        });
        each(m_form.mltextframe1, [&](int i, rt::Control *frame) {
            // The frame drives the loop; the text and button parts are looked up at the same
            // index, and all three must be present.
            rt::Control *text = m_form.mltext1(i);
            rt::Control *button = m_form.mltextbutton1(i);
            if (!text || !button)
                return fail("multi-line text", i, QStringLiteral("part of it is missing from the canvas"));
            take(&Design::multilines, Multiline{text->DataField, geometry(frame), geometry(text), geometry(button)},
                 "multi-line text", i);
        });
        each(m_form.combox1, [&](int i, rt::Control *picture) {
            // The picture drives the loop; the list and caption at the same index supply the data
            // field, the items and the caption text.
            rt::Control *list = m_form.comboxcombo(i);
            rt::Control *caption = m_form.comboboxlabel(i);
            if (!list || !caption)
                return fail("drop-down", i, QStringLiteral("part of it is missing from the canvas"));
            take(&Design::combos, Combo{list->DataField, caption->Caption(), geometry(picture), list->items()},
                 "drop-down", i);
        });
        each(m_form.listbox1, [&](int i, rt::Control *c) {
            take(&Design::listboxes, ListBox{c->DataField, geometry(c), c->items()}, "list box", i);
        });
        each(m_form.Image1, [&](int i, rt::Control *c) { image(i, c); });
        each(m_form.Check1, [&](int i, rt::Control *c) {
            take(&Design::checks, Check{look(c), c->DataField, c->Caption(), geometry(c), qint16(c->Value())},
                 "check box", i);
        });
        each(m_form.radio1, [&](int i, rt::Control *c) {
            rt::Control *field = m_form.radiocap(i);
            if (!field)
                return fail("option button", i, QStringLiteral("part of it is missing from the canvas"));
            QString tag;
            bool ok = false;
            // Tag holds the frame's array index as text; a non-numeric Tag, or one naming a frame
            // that was absent or refused, leaves tag empty, and Tag "3" with frame 3 at position 2
            // gives "2".
            const int frame = c->Tag.toInt(&ok);
            if (ok && framePosition.contains(frame))
                tag = QString::number(framePosition.value(frame));
            take(&Design::radios, Radio{look(c), field->DataField, c->Caption(), geometry(c), c->Value() != 0, tag},
                 "option button", i);
        });
        each(m_form.datebox1, [&](int i, rt::Control *c) {
            take(&Design::calendars, Calendar{c->DataField, c->dateValue(), c->Top(), c->Left()}, "calendar", i);
        });
        return m_out;
    }

private:
    // Visits the placed elements of a kind's driving array; holes have none.
    template <class F>
    void each(rt::ControlArray &array, F visit)
    {
        // Index 0 is never visited, and a null element is a hole in the array, not an error.
        const int bound = array.UBound();
        for (int i = 1; i <= bound; ++i) {
            if (rt::Control *c = array(i))
                visit(i, c);
        }
    }

    void fail(const char *what, int index, const QString &why)
    {
        // Gives messages such as "image 3: it has no picture file".
        m_out.failed << QStringLiteral("%1 %2: %3").arg(QLatin1String(what)).arg(index).arg(why);
    }

    // Why the file cannot hold a section, "" when it can: the section is
    // written alone through the file's one writer.
    template <class T>
    static QString problem(QList<T> Design::*list, const T &item)
    {
        Design one;
        (one.*list) << item;
        QString error = write(one).error();
        static const QRegularExpression lineNumber(QStringLiteral("^line [0-9]+: "));
        return error.remove(lineNumber);
    }

    template <class T>
    bool take(QList<T> Design::*list, const T &item, const char *what, int index)
    {
        // The item goes into the design only if it passed alone, so a refused control never shifts
        // what is written for the others.
        const QString p = problem(list, item);
        if (!p.isEmpty()) {
            fail(what, index, p);
            return false;
        }
        (m_out.design.*list) << item;
        return true;
    }

    void image(int i, rt::Control *c)
    {
        // The copy is named by the last path part alone, so it lands directly in the folder
        // whatever folders the Tag names.
        const QString name = bareFileName(c->Tag);
        if (name.isEmpty())
            return fail("image", i, QStringLiteral("it has no picture file"));
        const QString target = QDir(m_folder).filePath(name);
        const Image section{target, name, geometry(c)};
        // Checked before the copy, so that a section the file cannot hold
        // copies nothing.
        if (const QString p = problem(&Design::images, section); !p.isEmpty())
            return fail("image", i, p);
        // Only a file that reads as a picture is copied: a path read from a
        // project file that names another kind of file leaves the image out.
        if (c->Tag != target) {
            // A Tag already equal to the target means the picture is already in the folder, so
            // nothing is copied.
            if (const Result<> copied = rt::copyPicture(c->Tag, target); !copied)
                return fail("image", i, QStringLiteral("the picture ") + copied.error());
            // Pointing Tag at the copy makes a later collection into the same folder find Tag
            // equal to target and skip the copy.
            c->Tag = target;
        }
        // The section is added only after any copy succeeded, so every image in the design has its
        // file in the folder.
        m_out.design.images << section;
    }

    Form1 &m_form;
    QString m_folder;
    // Grows as run goes: the design's lists and the failure messages.
    CollectedDesign m_out;
};

} // namespace

// A fresh Collector per call, so messages and sections never carry over between calls.
CollectedDesign collectDesign(Form1 &form, const QString &folder)
{
    return Collector(form, folder).run();
}

} // namespace projectfiles
