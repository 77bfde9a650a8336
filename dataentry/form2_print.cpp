#include "form2.h"

#include "controlkinds.h"
#include "module1.h"
#include "dialogs.h"
#include "printer.h"
#include "vbconv.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <limits>

// Printing the record shown: as text, one entry per bound control in the
// order of the controls' places on the form, or as an image of the form.

using Module1::printfields;

namespace {

constexpr int hourglass = 11;
constexpr int defaultPointer = 0;

// The sweep's cells: 1000 twips on the form, 50 inside an option group.
constexpr float formCell = 1000;
constexpr float frameCell = 50;

// Print columns of the header and of the entries.
constexpr int nameColumn = 5;
constexpr int headerValueColumn = 35;
constexpr int entryValueColumn = 42;
constexpr float headerFontSize = 12;
constexpr float entryFontSize = 10;
constexpr int pieceLength = 60;

// One control that can give an entry: the element whose place and value
// count, and the element that holds its data field (an option button's
// field is held by its hidden caption label).
struct Candidate {
    rt::Control *control;
    rt::Control *fieldHolder;
};

// The ends x of the cells (x - size <= place < x) that cover the whole of
// [0, extent) and every place given, in order. The last cell may reach past
// the edge, so that a control near the far edge is never left out.
QList<float> cellEnds(float extent, float size, const QList<float> &places)
{
    float low = 0;
    float high = extent;
    for (float p : places) {
        low = std::min(low, p);
        high = std::max(high, std::nextafter(p, std::numeric_limits<float>::infinity()));
    }
    QList<float> ends;
    for (float x = size * std::floor(low / size) + size; x - size < high; x += size)
        ends << x;
    return ends;
}

bool inCell(const rt::Control *c, float x, float y, float size)
{
    return x - size <= c->Left() && c->Left() < x && y - size <= c->Top() && c->Top() < y;
}

// The value an entry takes from its control, as the control gives it.
QVariant controlValue(const rt::Control *c, const rt::Control *fieldHolder)
{
    switch (c->type()) {
    case rt::ControlType::CheckBox:
        return c->Value();
    case rt::ControlType::OptionButton:
        // A value the buttons never write shows unchosen and prints as stored.
        if (fieldHolder && !Form2::isbuttoncaption(fieldHolder->Caption()))
            return fieldHolder->Caption();
        return c->chosen();
    case rt::ControlType::DTPicker: {
        const QDateTime d = c->dateValue();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return c->Text();
    }
}

// The text a value prints as: a date as the form shows it, with its time
// when it has one; a choice as True or False.
QString valueText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0))
            return d.toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return v.toString();
    }
}

// The controls in the form's collection order: kind by kind as the kinds
// table lists them, each array from element 1 up (the templates give
// nothing).
QList<Candidate> candidates(Form2 &f, controlkind kind)
{
    QList<Candidate> list;
    const KindInfo &info = kindinfo(kind);
    rt::ControlArray *shown = f.controlArray(info.formArray);
    rt::ControlArray *holder = info.hasField() ? f.controlArray(info.formDataArray) : nullptr;
    if (!shown)
        return list;
    for (int i : shown->indexes())
        list.append(Candidate{shown->at(i), holder ? holder->at(i) : nullptr});
    return list;
}

bool grouped(const rt::Control *c)
{
    return c->type() == rt::ControlType::OptionButton && !c->Tag.isEmpty();
}

void addEntry(const Candidate &c, int *n)
{
    if (printfields.size() <= *n)
        printfields.resize(*n + 1);
    printfields[*n] = {QVariant(c.fieldHolder->DataField), controlValue(c.control, c.fieldHolder)};
    ++*n;
}

// The option buttons of one group, swept in the cells of their frame.
void sweepframe(const rt::Control *frame, int frameIndex, const QList<Candidate> &buttons, int *n)
{
    QList<const Candidate *> members;
    for (const Candidate &b : buttons) {
        if (grouped(b.control) && vb::Val(b.control->Tag) == frameIndex)
            members.append(&b);
    }
    QList<float> lefts, tops;
    for (const Candidate *b : members) {
        lefts << b->control->Left();
        tops << b->control->Top();
    }
    for (float i : cellEnds(frame->Width(), frameCell, lefts)) {
        for (float j : cellEnds(frame->Height(), frameCell, tops)) {
            for (const Candidate *b : members) {
                if (b->fieldHolder && !b->fieldHolder->DataField.isEmpty() && inCell(b->control, i, j, frameCell))
                    addEntry(*b, n);
            }
        }
    }
}

// The pieces a value prints in, each at most `longest` characters and no
// more than fit on the line (`fits` gives how many of a text's first
// characters do): a piece ends at a line feed, or after the last blank of the
// characters that fit, or (when those hold neither) where the line is full. A
// line break that follows a piece at once is that piece's own end, not a
// piece of its own (which would print the field name on a line of its own).
QStringList pieces(QString v, const std::function<int(QStringView)> &fits, int longest = pieceLength)
{
    const auto limitOf = [&](const QString &rest) {
        // At least one character, or a value that cannot fit would never end.
        return std::max(1, std::min(longest, fits(QStringView(rest).left(longest))));
    };
    QStringList out;
    for (;;) {
        if (v.isEmpty())
            break;
        qsizetype limit = limitOf(v);
        QString piece = v.left(limit);
        int c = 0;
        for (;;) {
            if (piece.startsWith(QLatin1Char('\r'))) {
                piece.remove(0, 2);
                v.remove(0, 2);
                limit = limitOf(v);
                if (v.isEmpty())
                    break;
            }
            const qsizetype p = piece.indexOf(QLatin1Char('\n')) + 1;
            if (p != 0)
                piece = v.left(p);
            if (v.size() <= limit || piece.endsWith(QLatin1Char(' ')) || piece.endsWith(QLatin1Char('\n')))
                break;
            ++c;
            if (c >= limit) {
                // Nothing to break at: the run is cut where the line is full.
                piece = v.left(limit);
                break;
            }
            piece = v.left(limit - c);
        }
        if (v.isEmpty())
            break;
        if (piece.size() > 1 && piece.back().isHighSurrogate())
            piece.chop(1); // a character is never cut in two
        const QStringView rest = QStringView(v).mid(piece.size());
        if (!piece.endsWith(QLatin1Char('\n'))) {
            if (piece.endsWith(QLatin1Char('\r')) && rest.startsWith(QLatin1Char('\n')))
                piece += QLatin1Char('\n');
            else if (rest.startsWith(u"\r\n"))
                piece += QStringLiteral("\r\n");
            else if (rest.startsWith(QLatin1Char('\n')))
                piece += QLatin1Char('\n');
        }
        out << piece;
        v.remove(0, piece.size());
    }
    return out;
}

// The document's name: the project and the record.
QString documentName(const QString &what, const QString &recnumber)
{
    QString name = QFileInfo(Module1::designfilebase).fileName() + QLatin1Char('-') + what;
    if (!recnumber.isEmpty())
        name += QLatin1Char('-') + recnumber;
    return name;
}

} // namespace

int Form2::collectprintfields()
{
    const QList<Candidate> buttons = candidates(*this, controlkind::radiobutton);
    QList<Candidate> onForm;
    QList<const rt::Control *> frames;
    for (const KindInfo &k : allkinds()) {
        if (k.kind == controlkind::radioframe) {
            for (const Candidate &f : candidates(*this, k.kind))
                onForm.append(Candidate{f.control, nullptr});
        } else if (k.hasField()) {
            for (const Candidate &c : candidates(*this, k.kind)) {
                // A grouped option button stands where its frame stands.
                if (!grouped(c.control))
                    onForm.append(c);
            }
        }
    }
    QList<float> lefts, tops;
    for (const Candidate &c : onForm) {
        lefts << c.control->Left();
        tops << c.control->Top();
    }

    int n = 1;
    for (float x : cellEnds(Width(), formCell, lefts)) {
        for (float y : cellEnds(Height(), formCell, tops)) {
            for (const Candidate &c : onForm) {
                if (!inCell(c.control, x, y, formCell))
                    continue;
                if (c.control->type() == rt::ControlType::Frame)
                    sweepframe(c.control, c.control->index(), buttons, &n);
                else if (!c.fieldHolder->DataField.isEmpty())
                    addEntry(c, &n);
            }
        }
    }
    // Only the rows just filled count; row 0 is never used.
    printfields.resize(n);
    return n - 1;
}

void Form2::printformtext()
{
    setMousePointer(hourglass);
    repaint();
    const int count = collectprintfields();

    const auto restore = [this] {
        setMousePointer(defaultPointer);
        repaint();
    };
    rt::Printer &p = rt::printer();
    dao::Recordset *rs = datacontrol.recordset();
    const bool current = rs && rs->hasCurrent();
    const QString recnumber = current ? valueText(rs->value(QStringLiteral("recnumber"))) : QString();
    // Named before the dialog, which offers the PDF file the print will get.
    p.setDocName(documentName(QStringLiteral("record"), recnumber));

    // An empty table has no record to print: say so at once rather than
    // after the dialog.
    if (!current) {
        restore();
        rt::MsgBox(QStringLiteral("The record was not printed: the database holds no record to print."));
        return;
    }

    // Cancel prints nothing and says nothing.
    if (!CommnDialog1.ShowPrinter()) {
        restore();
        return;
    }
    setMousePointer(hourglass);
    repaint();

    const auto failed = [&](const QString &why) {
        p.KillDoc();
        restore();
        rt::MsgBox(QStringLiteral("The record was not printed: %1.").arg(why));
    };

    p.setFontName(rt::Printer::fixedPitchFace());
    p.setFontSize(headerFontSize);

    const auto line = [&](const QList<rt::PrintItem> &items) {
        const Result<> r = p.Print(items);
        if (!r)
            failed(r.error());
        return r.ok();
    };
    // A name and its value. Nothing goes past the page's edge: a value wraps
    // within the line (an entry's at 60 characters at most), and a name too
    // long for the line wraps as well, its pieces but the last on lines of
    // their own. Every line of an entry's value repeats the name; the
    // header's values go on below their first line.
    const auto fitsFrom = [&p](int column) {
        return [&p, column](QStringView text) { return p.fittingLength(column, text); };
    };
    const auto named = [&](const QString &name, int valueColumn, const QString &value, bool entry) {
        const int whole = std::numeric_limits<int>::max();
        QStringList names = pieces(name, fitsFrom(nameColumn), whole);
        if (names.isEmpty())
            names << QString();
        QStringList values = pieces(value, fitsFrom(valueColumn), entry ? pieceLength : whole);
        if (values.isEmpty())
            values << QString();
        for (qsizetype v = 0; v < values.size(); ++v) {
            if (v > 0 && !entry) {
                if (!line({{valueColumn, values.at(v)}}))
                    return false;
                continue;
            }
            for (qsizetype i = 0; i + 1 < names.size(); ++i) {
                if (!line({{nameColumn, names.at(i)}}))
                    return false;
            }
            if (!line({{nameColumn, names.last()}, {valueColumn, values.at(v)}}))
                return false;
        }
        return true;
    };
    const auto header = [&](const QString &name, const QString &value) {
        return named(name, headerValueColumn, value, false);
    };
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!header(QStringLiteral("Record print from database "), Module1::designfilebase)
        || !header(QStringLiteral("Printed on "), now) || !line({})
        || !header(QStringLiteral("Record number "), recnumber) || !line({}) || !line({}))
        return;

    p.setFontSize(entryFontSize);
    for (int k = 1; k <= count; ++k) {
        if (!line({}))
            return;
        const QString name = printfields[k][0].toString();
        const QString value = valueText(printfields[k][1]);
        // Printing consumes the stored value.
        printfields[k][1] = QVariant();
        if (!named(name, entryValueColumn, value, true))
            return;
    }
    if (const Result<> r = p.EndDoc(); !r) {
        failed(r.error());
        return;
    }

    restore();
    rt::MsgBox(QStringLiteral("Record Sent to Printer"));
    restore();
}

void Form2::printformimage()
{
    QString recnumber;
    if (dao::Recordset *rs = datacontrol.recordset(); rs && rs->hasCurrent())
        recnumber = valueText(rs->value(QStringLiteral("recnumber")));
    rt::printer().setDocName(documentName(QStringLiteral("form"), recnumber));
    // The picture goes without a dialog and without a message; only a
    // failure is told, since the user would otherwise wait for a print that
    // never comes.
    if (const Result<> r = rt::PrintForm(this); !r)
        rt::MsgBox(QStringLiteral("The form image was not printed: %1.").arg(r.error()));
}
