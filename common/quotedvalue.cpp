/*
 * Turns the project file's bytes into typed values line by line and back. A Reader decodes the
 * whole file once, as UTF-8 after the mark or otherwise as the code page; next() then cuts one
 * line and parseLine sorts it into a string, boolean, date or number. Each typed read method takes
 * exactly one line and reports failures as "line N: ...". A Writer appends one CRLF line per write
 * call; a value it cannot store is replaced so that every later value keeps its line, and only the
 * first failure is kept. encode picks one encoding for the whole text.
 */
#include "quotedvalue.h"

#include "vbconv.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t highHalfRow[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte that holds the character, or -1.
int codePageByte(char32_t c)
{
    // Here the byte equals the code point: U+00E9 is byte 0xE9.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // Otherwise the row is searched, and a character at index i is byte 0x80 + i.
    for (int i = 0; i < 32; ++i) {
        if (highHalfRow[i] == c)
            return 0x80 + i;
    }
    // For example U+0100: toCodePage writes '?' for it, and needsUtf8 takes it as a reason to
    // write UTF-8.
    return -1;
}

QString codePoint(char32_t c)
{
    // Upper-case hex, padded to at least four digits: 0x9 gives "U+0009" and 0x1F600 gives
    // "U+1F600".
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

// A value shown in a message: long ones cut short, so that a binary file
// read by mistake does not make a message of a whole line of noise, and
// control characters shown by their code points.
QString shown(const QString &s)
{
    constexpr qsizetype limit = 40;
    // A 100-character value shows as its first 40 characters and "...", and control characters are
    // escaped after the cut.
    return escapedControls(s.size() <= limit ? s : s.left(limit) + QStringLiteral("..."));
}

QString trimmedBlanks(const QString &s)
{
    // Only spaces and tabs are trimmed; next() has already removed a line's trailing carriage
    // return.
    qsizetype from = 0, to = s.size();
    while (from < to && (s[from] == u' ' || s[from] == u'\t'))
        ++from;
    while (to > from && (s[to - 1] == u' ' || s[to - 1] == u'\t'))
        --to;
    return s.mid(from, to - from);
}

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", strictly: four-digit year and
// two-digit fields, a real calendar date and time.
std::optional<QDateTime> parseDate(const QString &s)
{
    // Static, so it is compiled once. The anchors make the whole text between the hashes match,
    // and the time part is all or nothing.
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?$"));
    const QRegularExpressionMatch m = form.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    // Out-of-range fields such as month 13 give an invalid QDate, which is refused below.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    if (m.hasCaptured(4))
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern allows the year "0000", so year 0 is refused here.
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return std::nullopt;
    QDateTime local(date, time);
    // A time that the local clocks skip when daylight saving starts (written
    // on a machine in another zone) is taken as the time the clocks show an
    // hour later, rather than turning into no date at all.
    if (!local.isValid()) {
        // addSecs wraps at midnight: 02:30 becomes 03:30, while 23:30 becomes 00:30, which is
        // earlier, so the day moves on by one.
        const QTime later = time.addSecs(3600);
        local = QDateTime(later < time ? date.addDays(1) : date, later);
    }
    if (!local.isValid())
        return std::nullopt;
    return local;
}

Value parseLine(const QString &raw, int line)
{
    Value v;
    v.raw = raw;
    v.line = line;
    const QString t = trimmedBlanks(raw);
    v.text = t;
    // Only the text between the first two quotes is kept, and anything after the closing quote is
    // dropped. A line with no closing quote is not a string, and because it returns here it is
    // never tried as a number either.
    if (t.startsWith(u'"')) {
        const qsizetype close = t.indexOf(u'"', 1);
        if (close > 0) {
            v.kind = Value::String;
            v.text = t.mid(1, close - 1);
        }
        return v;
    }
    // Between hashes, TRUE or FALSE in any case is a boolean (length 4 means true), and otherwise
    // only a strict date counts. Nothing between hashes is tried as a number.
    if (t.size() >= 2 && t.startsWith(u'#') && t.endsWith(u'#')) {
        const QString inner = t.mid(1, t.size() - 2);
        if (inner.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
            || inner.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            v.kind = Value::Boolean;
            v.boolean = inner.size() == 4;
        } else if (const auto date = parseDate(inner)) {
            v.kind = Value::Date;
            v.date = *date;
        }
        return v;
    }
    // Any other line counts as a number only when vb::IsNumeric accepts it.
    if (vb::IsNumeric(t)) {
        v.kind = Value::Number;
        v.number = vb::Val(t);
    }
    return v;
}

} // namespace

// ---- Code page --------------------------------------------------------------

QString fromCodePage(const char *bytes, qsizetype size)
{
    // One byte always gives one UTF-16 unit, so the text has exactly `size` characters.
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = uchar(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? highHalfRow[b - 0x80] : char16_t(b));
    }
    return text;
}

QString fromCodePage(const QByteArray &bytes)
{
    return fromCodePage(bytes.constData(), bytes.size());
}

QByteArray toCodePage(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // toUcs4 joins a surrogate pair into one code point, which the code page never holds, so the
    // pair becomes a single '?'.
    for (const char32_t c : text.toUcs4()) {
        const int b = codePageByte(c);
        bytes += b < 0 ? '?' : char(uchar(b));
    }
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    // The number of bytes skipped before UTF-8 decoding.
    const qsizetype mark = qsizetype(sizeof utf8Mark) - 1;
    if (bytes.startsWith(utf8Mark)) {
        // A second mark is text, as the writer wrote it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(QByteArrayView(bytes).sliced(mark));
        // If the bytes after the mark are not valid UTF-8, the whole file, mark included, is read
        // as the code page instead.
        if (!utf8.hasError())
            return text;
    }
    return fromCodePage(bytes);
}

std::optional<char16_t> loneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return c.unicode();
    }
    return std::nullopt;
}

bool needsUtf8(const QString &text)
{
    // This walks UTF-16 units, so a surrogate is above 0xFF, is not in the row, and sends any
    // character beyond U+FFFF to UTF-8.
    for (const QChar c : text) {
        // Below 0x80 and from 0xA0 to 0xFF the code page is Latin-1.
        const char16_t u = c.unicode();
        if ((u >= 0x80 && u < 0xA0) || u > 0xFF) {
            if (codePageByte(u) < 0)
                return true;
        }
    }
    return false;
}

QByteArray encode(const QString &text)
{
    if (!needsUtf8(text))
        return toCodePage(text);
    // The text is either all code page with no mark or all UTF-8 after the mark, never a mix.
    return QByteArray(utf8Mark) + text.toUtf8();
}

QString characterName(char32_t c)
{
    const QString shownAlone = QString::fromUcs4(&c, 1);
    const QChar::Category cat = QChar::category(c);
    // A character that would show as blank or as nothing is named by its code point alone.
    const bool showsNothing = cat == QChar::Other_Control || cat == QChar::Other_Format
                              || cat == QChar::Other_Surrogate || cat == QChar::Other_NotAssigned
                              || cat == QChar::Other_PrivateUse || cat == QChar::Separator_Space
                              || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph
                              || cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing;
    if (showsNothing)
        return codePoint(c);
    // A visible one is quoted with its code point, for example "é" gives "\"é\" (U+00E9)".
    return QStringLiteral("\"%1\" (%2)").arg(shownAlone, codePoint(c));
}

QString escapedControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Only control characters are escaped (a tab becomes "<U+0009>"); format characters pass
        // through unchanged.
        if (c.category() == QChar::Other_Control)
            out += QLatin1Char('<') + codePoint(c.unicode()) + QLatin1Char('>');
        else
            out += c;
    }
    return out;
}

// ---- Writer ---------------------------------------------------------------

void Writer::writeLine(const QString &line)
{
    m_text += line;
    m_text += QLatin1String("\r\n");
    // m_lines counts the lines written so far, and fail uses it.
    ++m_lines;
}

void Writer::fail(const QString &message)
{
    // Only the first failure is kept. Every caller calls fail before writing its line, so m_lines
    // + 1 is the number of the offending line.
    if (m_error.isEmpty())
        m_error = QStringLiteral("line %1: %2").arg(m_lines + 1).arg(message);
}

bool Writer::canHold(const QString &s)
{
    for (const QChar c : s) {
        if (c == u'"' || c == u'\r' || c == u'\n')
            return false;
    }
    return !loneSurrogate(s);
}

void Writer::writeString(const QString &s)
{
    // Each character the file cannot hold is swapped for a harmless one, so the value stays on one
    // line and the line count stays right. The line is still written, and the first problem goes
    // to fail.
    QString line;
    line.reserve(s.size() + 2);
    line += u'"';
    QString problem;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // The pair is checked from both halves, so the high and the low surrogate of a valid pair
        // are both kept.
        const bool paired = (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
                            || (c.isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate());
        if (c == u'"') {
            line += u'\'';
            if (problem.isEmpty())
                problem = QStringLiteral("it holds a double quote");
        } else if (c == u'\r' || c == u'\n') {
            line += u' ';
            if (problem.isEmpty())
                problem = QStringLiteral("it holds a line break");
        } else if (c.isSurrogate() && !paired) {
            line += u'?';
            if (problem.isEmpty())
                problem = QStringLiteral("it holds half of a character pair (%1), which no file can hold")
                              .arg(codePoint(c.unicode()));
        } else {
            line += c;
        }
    }
    line += u'"';
    if (!problem.isEmpty())
        fail(QStringLiteral("cannot store the text \"%1\": %2").arg(shown(s), problem));
    writeLine(line);
}

void Writer::writeInt16(qint16 v)
{
    writeLine(QString::number(v));
}

void Writer::writeInt32(qint32 v)
{
    writeLine(QString::number(v));
}

void Writer::writeSingle(float v)
{
    // Infinity and NaN are written as "0" after failing, so later values keep their lines.
    if (!std::isfinite(v)) {
        fail(QStringLiteral("cannot store the number %1").arg(vb::singleText(v)));
        writeLine(QStringLiteral("0"));
        return;
    }
    writeLine(vb::singleText(v));
}

void Writer::writeBool(bool v)
{
    writeLine(v ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"));
}

void Writer::writeDate(const QDateTime &v)
{
    if (!v.isValid()) {
        fail(QStringLiteral("cannot store an invalid date"));
        // A fixed date line is written in place of the value, so the lines after it stay where
        // they belong.
        writeLine(QStringLiteral("#1899-12-30#"));
        return;
    }
    const QDate d = v.date();
    const QTime t = v.time();
    // The four-digit "yyyy" form cannot carry years outside 1 to 9999, and parseDate would not
    // read them back.
    if (d.year() < 1 || d.year() > 9999) {
        fail(QStringLiteral("cannot store the date %1: its year is outside 1 to 9999")
                 .arg(d.toString(QStringLiteral("yyyy-MM-dd"))));
        writeLine(QStringLiteral("#1899-12-30#"));
        return;
    }
    QString text = d.toString(QStringLiteral("yyyy-MM-dd"));
    // Midnight is written as the date alone, and parseDate reads a bare date back as midnight.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += t.toString(QStringLiteral(" HH:mm:ss"));
    writeLine(u'#' + text + u'#');
}

// ---- Reader ---------------------------------------------------------------

Reader::Reader(QByteArray bytes)
    : m_text(decode(bytes))
{
}

bool Reader::atEnd() const
{
    return m_pos >= m_text.size();
}

std::optional<Value> Reader::next()
{
    if (atEnd())
        return std::nullopt;
    qsizetype end = m_text.indexOf(u'\n', m_pos);
    // `following` skips the '\n'. A last line with no line end is still read, and a text that ends
    // in '\n' gives no extra empty line because atEnd is then true.
    const qsizetype following = end < 0 ? m_text.size() : end + 1;
    if (end < 0)
        end = m_text.size();
    // A trailing '\r' is removed, so CRLF and LF files read alike.
    if (end > m_pos && m_text[end - 1] == u'\r')
        --end;
    const QString raw = m_text.mid(m_pos, end - m_pos);
    m_pos = following;
    ++m_line;
    // m_line counts from 1 and is the number of the line just returned.
    return parseLine(raw, m_line);
}

QString Reader::refuse(const Value &v, const char *what) const
{
    const QString written = trimmedBlanks(v.raw);
    const QString found = written.isEmpty() ? QStringLiteral("an empty line") : shown(written);
    return QStringLiteral("line %1: expected %2, found %3")
        .arg(v.line)
        .arg(QLatin1String(what), found);
}

std::optional<Value> Reader::take(const char *what, QString *error)
{
    if (atEnd()) {
        if (error)
            *error = QStringLiteral("line %1: expected %2, found the end of the file")
                         .arg(m_line + 1)
                         .arg(QLatin1String(what));
        return std::nullopt;
    }
    // next() cannot return nothing here, because atEnd() was false.
    Value v = *next();
    // Any line that parseLine could not classify is refused by every typed read.
    if (v.kind == Value::Other) {
        if (error)
            *error = refuse(v, what);
        return std::nullopt;
    }
    return v;
}

bool Reader::readString(QString *out, QString *error)
{
    constexpr const char *what = "a text";
    const auto v = take(what, error);
    if (!v)
        return false;
    if (v->kind != Value::String && v->kind != Value::Number) {
        if (error)
            *error = refuse(*v, what);
        return false;
    }
    *out = v->text;
    return true;
}

bool Reader::readNumber(double *out, QString *error)
{
    constexpr const char *what = "a number";
    const auto v = take(what, error);
    if (!v)
        return false;
    if (v->kind == Value::Number) {
        *out = v->number;
        return true;
    }
    // A quoted value that vb::IsNumeric accepts is also read as a number, for example "3.5" gives
    // 3.5.
    if (v->kind == Value::String && vb::IsNumeric(v->text)) {
        *out = vb::Val(v->text);
        return true;
    }
    if (error)
        *error = refuse(*v, what);
    return false;
}

namespace {
QString doesNotFit(int line, double value, const char *type)
{
    return QStringLiteral("line %1: the number %2 does not fit in a %3")
        .arg(line)
        .arg(vb::doubleText(value), QLatin1String(type));
}
} // namespace

bool Reader::readSingle(float *out, QString *error)
{
    double d;
    if (!readNumber(&d, error))
        return false;
    // A magnitude above the largest float is refused; smaller values are rounded to float
    // precision.
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
        if (error)
            *error = doesNotFit(m_line, d, "single-precision number");
        return false;
    }
    *out = float(d);
    return true;
}

bool Reader::readInt16(qint16 *out, QString *error)
{
    double d;
    if (!readNumber(&d, error))
        return false;
    // An empty result from vb::CInt is reported as not fitting, with the line just read.
    const auto i = vb::CInt(d);
    if (!i) {
        if (error)
            *error = doesNotFit(m_line, d, "16-bit integer");
        return false;
    }
    *out = *i;
    return true;
}

bool Reader::readInt32(qint32 *out, QString *error)
{
    double d;
    if (!readNumber(&d, error))
        return false;
    // The same check through vb::CLng for 32-bit values.
    const auto i = vb::CLng(d);
    if (!i) {
        if (error)
            *error = doesNotFit(m_line, d, "32-bit integer");
        return false;
    }
    *out = *i;
    return true;
}

bool Reader::readBool(bool *out, QString *error)
{
    constexpr const char *what = "#TRUE# or #FALSE#";
    const auto v = take(what, error);
    if (!v)
        return false;
    // Also accepted: numbers, where any nonzero value is true, and quoted texts that are numeric
    // or read True or False in any case.
    switch (v->kind) {
    case Value::Boolean:
        *out = v->boolean;
        return true;
    case Value::Number:
        *out = v->number != 0;
        return true;
    case Value::String:
        if (vb::IsNumeric(v->text)) {
            *out = vb::Val(v->text) != 0;
            return true;
        }
        if (v->text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || v->text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            *out = v->text.size() == 4;
            return true;
        }
        break;
    default:
        break;
    }
    if (error)
        *error = refuse(*v, what);
    return false;
}

bool Reader::readDate(QDateTime *out, QString *error)
{
    constexpr const char *what = "a date";
    const auto v = take(what, error);
    if (!v)
        return false;
    // Accepted as a hash-delimited date, or as a quoted text in the same strict form.
    if (v->kind == Value::Date) {
        *out = v->date;
        return true;
    }
    if (v->kind == Value::String) {
        if (const auto date = parseDate(v->text)) {
            *out = *date;
            return true;
        }
    }
    if (error)
        *error = refuse(*v, what);
    return false;
}

} // namespace qv
