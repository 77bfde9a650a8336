// The whole project-file reader, on any bytes: it never crashes, and a file
// it accepts is a design that writes back and reads back as the same design.

#include "fuzzcheck.h"

#include "projectfile.h"
#include "vbconv.h"

#include <QByteArray>

#include <tuple>

using namespace projectfile;

namespace {

// A single is written with at most 7 significant digits, as the file format
// has always done, so a value read from a longer number comes back at its
// written form: compare singles by the text they are stored as.
QString single(float v)
{
    return vb::singleText(v);
}

auto key(const Geometry &g)
{
    return std::make_tuple(single(g.top), single(g.left), single(g.height), single(g.width));
}
auto key(const Textbox &t)
{
    return std::make_tuple(t.dataField, key(t.g), t.foreColor);
}
auto key(const Label &l)
{
    return std::make_tuple(l.caption, key(l.g), l.foreColor, l.fontName, l.fontBold, l.fontItalic, single(l.fontSize));
}
auto key(const Multiline &m)
{
    return std::make_tuple(m.dataField, key(m.frame), key(m.text), key(m.button));
}
auto key(const Combo &c)
{
    return std::make_tuple(c.dataField, c.caption, key(c.g), c.items);
}
auto key(const ListBox &l)
{
    return std::make_tuple(l.dataField, key(l.g), l.items);
}
auto key(const Image &i)
{
    return std::make_tuple(i.path, i.fileName, key(i.g));
}
auto key(const Check &c)
{
    return std::make_tuple(c.dataField, c.caption, key(c.g), c.value, c.foreColor, c.fontName, single(c.fontSize),
                           c.fontBold, c.fontItalic);
}
auto key(const Radio &o)
{
    return std::make_tuple(o.dataField, o.caption, key(o.g), o.value, o.foreColor, o.fontName, single(o.fontSize),
                           o.fontBold, o.fontItalic, o.tag);
}
auto key(const Frame &f)
{
    return key(f.g);
}
auto key(const Calendar &c)
{
    return std::make_tuple(c.dataField, c.value, single(c.top), single(c.left));
}

template <class T>
bool sameList(const QList<T> &a, const QList<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (key(a.at(i)) != key(b.at(i)))
            return false;
    return true;
}

// Everything a file holds. Whether the form size was present is not: the
// writer always writes one, as 0 x 0 for a design that had none.
bool sameDesign(const Design &a, const Design &b)
{
    return single(a.formHeight) == single(b.formHeight) && single(a.formWidth) == single(b.formWidth)
           && sameList(a.textboxes, b.textboxes) && sameList(a.labels, b.labels)
           && sameList(a.multilines, b.multilines) && sameList(a.combos, b.combos)
           && sameList(a.listboxes, b.listboxes) && sameList(a.images, b.images) && sameList(a.checks, b.checks)
           && sameList(a.radios, b.radios) && sameList(a.frames, b.frames) && sameList(a.calendars, b.calendars)
           && a.dataFile == b.dataFile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<Design> first = parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!first) {
        FUZZ_CHECK(first.error().startsWith(QLatin1String("section ")), "error: %s", qPrintable(first.error()));
        return 0;
    }
    // A value the encoding cannot hold (a double quote inside a text, say)
    // makes the writer refuse the design; the designer then does not save.
    const Result<QByteArray> written = write(*first);
    if (!written)
        return 0;
    const Result<Design> second = parse(*written);
    FUZZ_CHECK(second.ok(), "the written design cannot be read back: %s", qPrintable(second.error()));
    FUZZ_CHECK(sameDesign(*first, *second), "the design read back differs:\n%s", written->constData());
    const Result<QByteArray> again = write(*second);
    FUZZ_CHECK(again && *again == *written, "a second write differs");
    return 0;
}
