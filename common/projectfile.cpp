/*
 * Reads, checks and writes a form's project file, a flat run of values handled by qv::Reader and
 * qv::Writer. parse treats each string equal to a section header as the start of a section. It
 * reads that kind's values in a fixed order through SectionReader, which keeps the first failure
 * together with the section's name and number. readCheckedDesign adds the limits a form needs
 * before it is shown. write emits the same values in the same order that parse reads them, and
 * saveFile stores the result through safefile.
 */
#include "projectfile.h"

#include "controlkinds.h"
#include "fileproblem.h"
#include "kinds.h"
#include "quotedvalue.h"
#include "safefile.h"
#include "vbconv.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace projectfile {

namespace {

// Where the font's size stands among a look's values: a label's comes last,
// after the bold and italic flags; a check box's and an option button's
// follow the font's name.
enum class LookOrder { sizeLast, sizeAfterName };

// Reads one section's values in order; the first failure is kept.
class SectionReader
{
public:
    // `number` is the section's place among the sections of its own kind, counted from 1, and
    // appears in every message.
    SectionReader(qv::Reader &r, const QString &header, int number) : m_r(r), m_header(header), m_number(number) {}

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Each reader goes through run(). Once a read fails, the later ones read nothing, so only the
    // first failure is reported, with `what` naming the value, as in "section [Textbox] number 2:
    // <reader's text> (Top)".
    void str(QString *out, const char *what) { run([&](QString *e) { return m_r.readString(out, e); }, what); }
    void single(float *out, const char *what) { run([&](QString *e) { return m_r.readSingle(out, e); }, what); }
    void int16(qint16 *out, const char *what) { run([&](QString *e) { return m_r.readInt16(out, e); }, what); }
    void int32(qint32 *out, const char *what) { run([&](QString *e) { return m_r.readInt32(out, e); }, what); }
    void boolean(bool *out, const char *what) { run([&](QString *e) { return m_r.readBool(out, e); }, what); }
    void date(QDateTime *out, const char *what) { run([&](QString *e) { return m_r.readDate(out, e); }, what); }
    void tlhw(Geometry *g, const char *whose = nullptr)
    {
        const QString p = whose ? QString::fromLatin1(whose) + QLatin1Char(' ') : QString();
        // The names are kept as bytes here so their pointers stay valid through the four reads;
        // with `whose` "frame" they read "frame Top" and so on.
        const QByteArray top = (p + QStringLiteral("Top")).toLatin1(), left = (p + QStringLiteral("Left")).toLatin1(),
                         height = (p + QStringLiteral("Height")).toLatin1(), width = (p + QStringLiteral("Width")).toLatin1();
        single(&g->top, top.constData());
        single(&g->left, left.constData());
        single(&g->height, height.constData());
        single(&g->width, width.constData());
    }
    // ForeColor, the font's name, then its size and flags in `order`.
    void look(Look *l, LookOrder order)
    {
        int32(&l->foreColor, "ForeColor");
        str(&l->fontName, "FontName");
        if (order == LookOrder::sizeAfterName)
            single(&l->fontSize, "FontSize");
        boolean(&l->fontBold, "FontBold");
        boolean(&l->fontItalic, "FontItalic");
        if (order == LookOrder::sizeLast)
            single(&l->fontSize, "FontSize");
    }
    // "[List Contents]", the items, "[End List Contents]".
    void list(QStringList *items)
    {
        if (failed())
            return;
        // Whatever value comes first stands as the start marker; its text is not compared.
        auto marker = m_r.next();
        if (!marker) {
            fail(QStringLiteral("the list of items is missing"));
            return;
        }
        for (;;) {
            auto v = m_r.next();
            if (!v) {
                fail(QStringLiteral("the list of items has no \"%1\"").arg(sections::endlistcontents));
                return;
            }
            // An item that is not a quoted string keeps its raw text, trimmed. Only a string equal
            // to the end marker ends the list, so an unquoted [End List Contents] is read as an
            // item.
            const QString text = v->kind == qv::Value::String ? v->text : v->raw.trimmed();
            if (v->kind == qv::Value::String && text == sections::endlistcontents)
                return;
            items->append(text);
        }
    }

private:
    template <class F>
    void run(F read, const char *what)
    {
        if (failed())
            return;
        QString e;
        if (!read(&e))
            fail(QStringLiteral("%1 (%2)").arg(e, QString::fromLatin1(what)));
    }
    void fail(const QString &what)
    {
        // A later failure would replace the message, but run() and list() return early once one is
        // set, so the first one stands.
        m_error = QStringLiteral("section %1 number %2: %3").arg(m_header).arg(m_number).arg(what);
    }

    qv::Reader &m_r;
    QString m_header;
    int m_number;
    QString m_error;
};

} // namespace

// Fails only on a section whose values cannot be read, never on a value it does not know.
Result<Design> parse(const QByteArray &bytes)
{
    Design d;
    qv::Reader r(bytes);
    // Values are read until the reader has none left. A value that is not a string, or a string
    // that names no section, is skipped.
    while (auto v = r.next()) {
        if (v->kind != qv::Value::String)
            continue;
        const QString h = v->text;
        QString error;
        if (h == sections::formsize) {
            SectionReader s(r, h, 1);
            s.single(&d.formHeight, "Height");
            s.single(&d.formWidth, "Width");
            // The form size counts as present only when both values were read; readCheckedDesign
            // refuses a design without it. A second [Form Size] section overwrites the first.
            d.hasFormSize = !s.failed();
            error = s.error();
        } else if (h == sections::textbox) {
            Textbox t;
            // The section is numbered by how many of its kind came before it, so the third
            // [Textbox] is number 3. The element is appended even when a read failed, but parse
            // then returns at once.
            SectionReader s(r, h, int(d.textboxes.size()) + 1);
            s.str(&t.dataField, "DataField");
            s.tlhw(&t.g);
            s.int32(&t.foreColor, "ForeColor");
            error = s.error();
            d.textboxes << t;
        } else if (h == sections::label) {
            Label l;
            SectionReader s(r, h, int(d.labels.size()) + 1);
            s.str(&l.caption, "Caption");
            s.tlhw(&l.g);
            s.look(&l, LookOrder::sizeLast);
            error = s.error();
            d.labels << l;
        } else if (h == sections::multilinetext) {
            Multiline m;
            SectionReader s(r, h, int(d.multilines.size()) + 1);
            s.str(&m.dataField, "DataField");
            s.tlhw(&m.frame, "frame");
            s.tlhw(&m.text, "text");
            s.tlhw(&m.button, "button");
            error = s.error();
            d.multilines << m;
        } else if (h == sections::combobox) {
            Combo c;
            SectionReader s(r, h, int(d.combos.size()) + 1);
            s.str(&c.dataField, "DataField");
            s.str(&c.caption, "Caption");
            s.tlhw(&c.g);
            s.list(&c.items);
            error = s.error();
            d.combos << c;
        } else if (h == sections::listbox) {
            ListBox l;
            SectionReader s(r, h, int(d.listboxes.size()) + 1);
            s.str(&l.dataField, "DataField");
            s.tlhw(&l.g);
            s.list(&l.items);
            error = s.error();
            d.listboxes << l;
        } else if (h == sections::image) {
            Image i;
            SectionReader s(r, h, int(d.images.size()) + 1);
            s.str(&i.path, "picture path");
            s.str(&i.fileName, "picture file name");
            s.tlhw(&i.g);
            error = s.error();
            d.images << i;
        } else if (h == sections::checkbox) {
            Check c;
            SectionReader s(r, h, int(d.checks.size()) + 1);
            s.str(&c.dataField, "DataField");
            s.str(&c.caption, "Caption");
            s.tlhw(&c.g);
            s.int16(&c.value, "Value");
            s.look(&c, LookOrder::sizeAfterName);
            error = s.error();
            d.checks << c;
        } else if (h == sections::radiobutton) {
            Radio o;
            SectionReader s(r, h, int(d.radios.size()) + 1);
            s.str(&o.dataField, "DataField");
            s.str(&o.caption, "Caption");
            s.tlhw(&o.g);
            s.boolean(&o.value, "Value");
            s.look(&o, LookOrder::sizeAfterName);
            s.str(&o.tag, "Tag");
            error = s.error();
            d.radios << o;
        } else if (h == sections::radioframe) {
            Frame f;
            SectionReader s(r, h, int(d.frames.size()) + 1);
            s.tlhw(&f.g);
            error = s.error();
            d.frames << f;
        } else if (h == sections::calendar) {
            Calendar c;
            SectionReader s(r, h, int(d.calendars.size()) + 1);
            s.str(&c.dataField, "DataField");
            s.date(&c.value, "date value");
            s.single(&c.top, "Top");
            s.single(&c.left, "Left");
            error = s.error();
            d.calendars << c;
        } else if (h == sections::datafile) {
            QString path;
            SectionReader s(r, h, 1);
            s.str(&path, "database path");
            error = s.error();
            // Only a [Data File] section sets dataFile; without one it stays unset, and write()
            // then leaves the section out.
            d.dataFile = path;
        }
        // The first failing section ends the parse; nothing after it is read.
        if (!error.isEmpty())
            return fail(error);
    }
    return d;
}

namespace {

QString cannotRead(const QString &path, const QString &why)
{
    return QStringLiteral("The project file %1 cannot be read: %2").arg(path, why);
}

QString tooLarge(qint64 size)
{
    return QStringLiteral("it is %1 bytes long, more than the %2 bytes of the largest project file the programs "
                          "open")
        .arg(size)
        .arg(maxFileBytes);
}

// The file's bytes, or why they cannot be had. A device or a pipe would
// block the open or the read, and a huge file would be read whole into
// memory: neither is opened.
Result<QByteArray> fileBytes(const QString &path)
{
    QFile f(path);
    const QFileInfo info(path);
    // A missing path, a folder, a device or a pipe is not a plain file and is never opened;
    // fileproblem says which it is.
    if (path.isEmpty() || !info.isFile())
        return fail(cannotRead(path, fileproblem::reading(path, QString())));
    if (info.size() > maxFileBytes)
        return fail(cannotRead(path, tooLarge(info.size())));
    if (!f.open(QIODevice::ReadOnly))
        return fail(cannotRead(path, fileproblem::reading(path, f.errorString())));
    // A file that grew since it was looked at is still read only so far.
    const QByteArray bytes = f.read(maxFileBytes + 1);
    // Reading one byte past the limit shows that the file grew. With a limit of 1000 and a file
    // now 5000 bytes long, 1001 bytes come back, and the message gives the larger of the file's
    // size and 1001.
    if (bytes.size() > maxFileBytes)
        return fail(cannotRead(path, tooLarge(std::max<qint64>(f.size(), bytes.size()))));
    if (f.error() != QFileDevice::NoError)
        return fail(cannotRead(path, fileproblem::reading(path, f.errorString())));
    return bytes;
}

// A number of twips as the file would most likely have held it: whole
// numbers in full, others in the file's own form.
QString twipsText(float twips)
{
    // Below 1e15 a whole value fits a qint64, so 1440.0 prints as "1440". A value of 1440.5, a
    // larger value or a NaN goes through vb::singleText instead.
    if (std::fabs(twips) < 1e15f && twips == std::trunc(twips))
        return QString::number(qint64(twips));
    return vb::singleText(twips);
}

// A form that is too high or too wide, in words, or "".
QString formSizeProblem(const Design &d)
{
    const auto tooLarge = [](float twips, const char *dimension) {
        return QStringLiteral("its form is %1 twips %2, more than the %3 twips (%4 pixels) that a form can measure")
            .arg(twipsText(twips), QLatin1String(dimension))
            .arg(twipsText(maxFormTwips))
            .arg(twipsText(maxFormTwips / 15));
    };
    // Written as !(x <= max) so that a NaN size is refused as well as a large one. The pixel count
    // is the twips divided by 15.
    if (!(d.formHeight <= maxFormTwips))
        return tooLarge(d.formHeight, "high");
    if (!(d.formWidth <= maxFormTwips))
        return tooLarge(d.formWidth, "wide");
    return {};
}

// The first place or size of a control that lies beyond `maxPlaceTwips`,
// named as the section and the value, or "".
class PlaceCheck
{
public:
    QString problem() const { return m_problem; }

    void value(const QString &header, qsizetype number, const QString &what, float twips)
    {
        // Only the first problem is kept. Negative values are measured by their size, and a NaN
        // fails the comparison, so it is reported too.
        if (!m_problem.isEmpty() || std::fabs(twips) <= maxPlaceTwips)
            return;
        m_problem = QStringLiteral("section %1 number %2: its %3 is %4 twips, more than the %5 twips either way "
                                   "that a control's place or size can be")
                        .arg(header)
                        .arg(number)
                        .arg(what, twipsText(twips), twipsText(maxPlaceTwips));
    }
    void tlhw(const QString &header, qsizetype number, const Geometry &g, const char *whose = nullptr)
    {
        // Names the value as SectionReader does, such as "button Width", so both kinds of message
        // point to the same value.
        const QString p = whose ? QString::fromLatin1(whose) + QLatin1Char(' ') : QString();
        value(header, number, p + QStringLiteral("Top"), g.top);
        value(header, number, p + QStringLiteral("Left"), g.left);
        value(header, number, p + QStringLiteral("Height"), g.height);
        value(header, number, p + QStringLiteral("Width"), g.width);
    }
    // Each element is checked through its single Geometry `g` and numbered from 1.
    template <class Element>
    void each(const QString &header, const QList<Element> &elements)
    {
        for (qsizetype i = 0; i < elements.size(); ++i)
            tlhw(header, i + 1, elements.at(i).g);
    }

private:
    QString m_problem;
};

// The kinds are checked in the order write() emits them, so the first problem in that order is the
// one named. A multiline box has three rectangles to check; a calendar has only a place.
QString placeProblem(const Design &d)
{
    PlaceCheck c;
    c.each(sections::textbox, d.textboxes);
    c.each(sections::label, d.labels);
    for (qsizetype i = 0; i < d.multilines.size(); ++i) {
        const Multiline &m = d.multilines.at(i);
        c.tlhw(sections::multilinetext, i + 1, m.frame, "frame");
        c.tlhw(sections::multilinetext, i + 1, m.text, "text");
        c.tlhw(sections::multilinetext, i + 1, m.button, "button");
    }
    c.each(sections::combobox, d.combos);
    c.each(sections::listbox, d.listboxes);
    c.each(sections::image, d.images);
    c.each(sections::checkbox, d.checks);
    c.each(sections::radiobutton, d.radios);
    c.each(sections::radioframe, d.frames);
    for (qsizetype i = 0; i < d.calendars.size(); ++i) {
        c.value(sections::calendar, i + 1, QStringLiteral("Top"), d.calendars.at(i).top);
        c.value(sections::calendar, i + 1, QStringLiteral("Left"), d.calendars.at(i).left);
    }
    return c.problem();
}

} // namespace

// Parses without the limits of readCheckedDesign. A parse error is wrapped in the same "cannot be
// read" sentence as a file error.
Result<Design> readFile(const QString &path)
{
    Result<QByteArray> bytes = fileBytes(path);
    if (!bytes)
        return fail(bytes.error());
    Result<Design> r = parse(*bytes);
    if (!r)
        return fail(cannotRead(path, r.error()));
    return r;
}

Result<Design> readCheckedDesign(const QByteArray &bytes, const QString &path)
{
    // The byte limit is applied here too, since bytes handed in directly do not pass through
    // fileBytes.
    if (bytes.size() > maxFileBytes)
        return fail(cannotRead(path, tooLarge(bytes.size())));
    Result<Design> r = parse(bytes);
    if (!r)
        return fail(cannotRead(path, r.error()));
    const Design &d = *r;
    // A file that parses but has no [Form Size] section is not taken for a project file.
    if (!d.hasFormSize)
        return fail(cannotRead(path, QStringLiteral("it has no \"%1\" section, so it is not a project file").arg(sections::formsize)));
    // Each per-kind count must stay at most 32767, the largest qint16.
    for (const KindInfo &kind : allkinds()) {
        if (elementCount(d, kind.kind) > std::numeric_limits<qint16>::max())
            return fail(cannotRead(path, QStringLiteral("it holds more than 32767 %1 sections").arg(kind.section)));
    }
    // Then the total over all kinds is checked against the controls one form can show.
    if (const qsizetype n = controlCount(d); n > maxControls)
        return fail(cannotRead(path, QStringLiteral("it holds %1 controls, more than the %2 that one form can show")
                                         .arg(n)
                                         .arg(maxControls)));
    // A form's window takes memory for each of its pixels.
    if (const QString problem = formSizeProblem(d); !problem.isEmpty())
        return fail(cannotRead(path, problem));
    if (const QString problem = placeProblem(d); !problem.isEmpty())
        return fail(cannotRead(path, problem));
    return r;
}

Result<Design> readCheckedDesignFile(const QString &path)
{
    // Reads the file as readFile does, then applies all the checks of readCheckedDesign.
    Result<QByteArray> bytes = fileBytes(path);
    if (!bytes)
        return fail(bytes.error());
    return readCheckedDesign(*bytes, path);
}

Result<QByteArray> write(const Design &d)
{
    qv::Writer w;
    // The four values go in the order SectionReader::tlhw reads them: top, left, height, width.
    auto tlhw = [&](const Geometry &g) {
        w.writeSingle(g.top);
        w.writeSingle(g.left);
        w.writeSingle(g.height);
        w.writeSingle(g.width);
    };
    // The same values in the same order as SectionReader::look reads them.
    auto look = [&](const Look &l, LookOrder order) {
        w.writeInt32(l.foreColor);
        w.writeString(l.fontName);
        if (order == LookOrder::sizeAfterName)
            w.writeSingle(l.fontSize);
        w.writeBool(l.fontBold);
        w.writeBool(l.fontItalic);
        if (order == LookOrder::sizeLast)
            w.writeSingle(l.fontSize);
    };
    // An item that reads as the end marker would end the list early when
    // the file is read back; the encoding cannot hold it.
    QString listError;
    // Each list is framed by the two marker strings that SectionReader::list expects.
    auto list = [&](const QStringList &items) {
        w.writeString(sections::listcontents);
        for (const QString &i : items) {
            // The first such item is kept, and only while the writer has no error of its own. Its
            // line is the one the item is about to take, one past the lines written so far.
            if (i == sections::endlistcontents && listError.isEmpty() && w.error().isEmpty())
                listError = QStringLiteral("line %1: a list item cannot be the text \"%2\", which ends a list")
                                .arg(w.lines() + 1)
                                .arg(sections::endlistcontents);
            // The item is still written so the rest of the output keeps its shape; write() fails
            // at the end.
            w.writeString(i);
        }
        w.writeString(sections::endlistcontents);
    };
    w.writeString(sections::formsize);
    w.writeSingle(d.formHeight);
    w.writeSingle(d.formWidth);
    for (const Textbox &t : d.textboxes) {
        w.writeString(sections::textbox);
        w.writeString(t.dataField);
        tlhw(t.g);
        w.writeInt32(t.foreColor);
    }
    for (const Label &l : d.labels) {
        w.writeString(sections::label);
        w.writeString(l.caption);
        tlhw(l.g);
        look(l, LookOrder::sizeLast);
    }
    for (const Multiline &m : d.multilines) {
        w.writeString(sections::multilinetext);
        w.writeString(m.dataField);
        tlhw(m.frame);
        tlhw(m.text);
        tlhw(m.button);
    }
    for (const Combo &c : d.combos) {
        w.writeString(sections::combobox);
        w.writeString(c.dataField);
        w.writeString(c.caption);
        tlhw(c.g);
        list(c.items);
    }
    for (const ListBox &l : d.listboxes) {
        w.writeString(sections::listbox);
        w.writeString(l.dataField);
        tlhw(l.g);
        list(l.items);
    }
    for (const Image &i : d.images) {
        w.writeString(sections::image);
        w.writeString(i.path);
        w.writeString(i.fileName);
        tlhw(i.g);
    }
    for (const Check &c : d.checks) {
        w.writeString(sections::checkbox);
        w.writeString(c.dataField);
        w.writeString(c.caption);
        tlhw(c.g);
        w.writeInt16(c.value);
        look(c, LookOrder::sizeAfterName);
    }
    for (const Radio &o : d.radios) {
        w.writeString(sections::radiobutton);
        w.writeString(o.dataField);
        w.writeString(o.caption);
        tlhw(o.g);
        w.writeBool(o.value);
        look(o, LookOrder::sizeAfterName);
        w.writeString(o.tag);
    }
    for (const Frame &f : d.frames) {
        w.writeString(sections::radioframe);
        tlhw(f.g);
    }
    for (const Calendar &c : d.calendars) {
        w.writeString(sections::calendar);
        w.writeString(c.dataField);
        w.writeDate(c.value);
        w.writeSingle(c.top);
        w.writeSingle(c.left);
    }
    // The data file's section is written only when the design has one, as parse leaves it unset
    // when the section is absent.
    if (d.dataFile) {
        w.writeString(sections::datafile);
        w.writeString(*d.dataFile);
    }
    // A list error comes before the writer's own, since it was recorded only while the writer had
    // none.
    if (const QString error = listError.isEmpty() ? w.error() : listError; !error.isEmpty())
        return fail(error);
    return w.data();
}

Result<> saveFile(const QString &path, const Design &design)
{
    // The design is encoded first, so a design the file cannot hold is reported before anything
    // about the path.
    const Result<QByteArray> bytes = write(design);
    if (!bytes)
        return fail(QStringLiteral("The project file %1 cannot hold the design: %2").arg(path, bytes.error()));
    // A file with no name, or a folder, cannot take the design.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return fail(QStringLiteral("The project file %1 cannot be written: %2").arg(path, fileproblem::writing(path, {})));
    if (Result<> r = safefile::writeFile(path, *bytes); !r)
        return fail(QStringLiteral("The project file ") + r.error()); // "<path> cannot be written: <why>"
    return {};
}

qsizetype controlCount(const Design &d)
{
    qsizetype n = 0;
    // Sums elementCount over every kind in allkinds().
    for (const KindInfo &kind : allkinds())
        n += elementCount(d, kind.kind);
    return n;
}

qsizetype elementCount(const Design &d, controlkind kind)
{
    switch (kind) {
    case controlkind::textbox: return d.textboxes.size();
    case controlkind::label: return d.labels.size();
    case controlkind::multilinetext: return d.multilines.size();
    case controlkind::combobox: return d.combos.size();
    case controlkind::listbox: return d.listboxes.size();
    case controlkind::image: return d.images.size();
    case controlkind::checkbox: return d.checks.size();
    case controlkind::radiobutton: return d.radios.size();
    case controlkind::radioframe: return d.frames.size();
    case controlkind::calendar: return d.calendars.size();
    }
    // Reached only by a value outside the enum.
    return 0;
}

QString projectName(const QString &fileTitle)
{
    // Drops the last four characters, whatever they are: "Sales.prj" gives "Sales", and a title of
    // four characters or fewer gives an empty name.
    return fileTitle.left(std::max<qsizetype>(0, fileTitle.size() - 4));
}

QString projectNameProblem(const QString &fileTitle)
{
    const QString start = QStringLiteral("The file name %1 cannot name a project: ").arg(fileTitle);
    const QString name = projectName(fileTitle);
    // The name is checked first, then the whole title, extension included, for what the file
    // cannot store.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return start + QStringLiteral("without its extension it is empty, \".\" or \"..\"");
    if (const QString part = unstorablePart(fileTitle); !part.isEmpty())
        return start + QStringLiteral("it holds %1, which the project file cannot store").arg(part);
    return {};
}

QString unstorablePart(const QString &text)
{
    // Quotes and line breaks are looked for first, character by character. A lone surrogate, one
    // half of a UTF-16 pair, is looked for only after the whole text has passed.
    for (const QChar c : text) {
        if (c == u'"')
            return QStringLiteral("a double quote (\")");
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("a line break");
    }
    if (const auto c = qv::loneSurrogate(text))
        return QStringLiteral("the character %1").arg(qv::characterName(*c));
    return {};
}

int frameOfTag(const QString &tag, int frames)
{
    // Only a whole number from 1 to `frames` names a frame. With three frames, "2" gives 2, while
    // "2.5", "0" and "4" give 0, as does a text that is not numeric.
    if (!vb::IsNumeric(tag))
        return 0;
    const double n = vb::Val(tag);
    if (n != std::floor(n) || n < 1 || n > frames)
        return 0;
    return int(n);
}

QStringList buttonsWithoutFrame(const Design &d, const QString &path)
{
    QStringList sentences;
    const int frames = int(d.frames.size());
    for (qsizetype i = 0; i < d.radios.size(); ++i) {
        const QString &tag = d.radios.at(i).tag;
        // An empty tag puts the button in no group and is not reported. Buttons are numbered from
        // 1 in file order, and the tag is shown with its control characters escaped.
        if (!tag.isEmpty() && frameOfTag(tag, frames) == 0)
            sentences << QStringLiteral("Option button %1 of the project %2 belongs to group \"%3\", but the "
                                        "project has no option-group frame %3.")
                             .arg(i + 1)
                             .arg(path, qv::escapedControls(tag));
    }
    return sentences;
}

QString bareFileName(const QString &path)
{
    // Either slash counts as a separator, so C:\data/forms\a.prj gives a.prj. With neither, cut is
    // -1 and the whole path comes back.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace projectfile
