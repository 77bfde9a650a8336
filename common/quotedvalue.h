#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The quoted-value text encoding of the project file, the settings file and
// the packager's directive lines: one value a line, CR LF after every line,
// the last included.
//
// A file is written in one of two forms, chosen for the whole file:
// - single-byte text in Windows-1252 (the ANSI code page of the platform the
//   files come from, which holds the euro sign, curly quotes, dashes and the
//   ellipsis besides Latin-1), whenever every value fits it, so that such a
//   file is byte for byte what the platform's own programs write and read;
// - otherwise UTF-8, marked by its byte-order mark (EF BB BF) at the very
//   start. A file in the code page never starts so: the first line of a
//   project file is "[Form Size]" in quotes and that of the settings file a
//   number, and a line starting with those bytes read in the code page
//   ("\u00EF\u00BB\u00BF...") is no value of any kind, so no reader ever took
//   one. A file that starts with the mark but is no valid UTF-8 after it is
//   read in the code page, as it always was.
//
//   string            "text"          no escapes; "" is the empty string
//   16/32-bit integer -120            plain decimal
//   single            8.25            shortest text, at most 7 digits (vb::singleText)
//   Boolean           #TRUE# #FALSE#
//   date              #2024-03-01 13:05:09#, or #2024-03-01# at midnight
namespace qv {

// The file's code page, Windows-1252. Its five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) read as the control characters of the same number, as
// the platform converts them, so every byte reads and writes back unchanged.
QString fromCodePage(const char *bytes, qsizetype size);
QString fromCodePage(const QByteArray &bytes);
// Each character the code page cannot hold becomes '?'.
QByteArray toCodePage(const QString &text);

// The byte-order mark that starts a file in UTF-8.
inline constexpr char utf8Mark[] = "\xEF\xBB\xBF";
// A file's text: after the mark, the UTF-8 it holds when it is valid UTF-8;
// otherwise the whole file in the code page.
QString decode(const QByteArray &bytes);
// The text as a file: in the code page when it holds it all, otherwise the
// mark followed by the text in UTF-8. The text must hold no lone surrogate
// (see canHold), which no file can hold.
QByteArray encode(const QString &text);
// The first half of a character pair in the text that stands without its
// other half: no file can hold it, as UTF-8 has no form for it.
std::optional<char16_t> loneSurrogate(const QString &text);
// Whether the text can only be written in UTF-8.
bool needsUtf8(const QString &text);
// A character as a message names it: in double quotes, followed by its code
// point in brackets (U+2192); one that shows nothing (a control character,
// a blank of another width) by its code point alone.
QString characterName(char32_t c);
// A text from a file as a message shows it: each control character (a NUL
// among them, which would cut the message short) as its code point in angle
// brackets, <U+0000>; everything else as it stands.
QString escapedControls(const QString &text);

struct Value
{
    enum Kind {
        String,
        Number,
        Boolean,
        Date,
        // A line that is none of the above: unquoted text that is not a
        // number ("abc", "12abc"), an empty line, an opening double quote
        // with no closing one, a "#...#" that is no valid date. Scanning for
        // markers passes over it; typed reads refuse it.
        Other,
    };
    Kind kind = Other;
    QString text;       // String: the text between the quotes; else the line, trimmed
    double number = 0;  // Number: its value (vb::Val of the text)
    bool boolean = false;
    QDateTime date;     // Date: local time, whole seconds
    QString raw;        // the line as it stands in the file, without its line end
    int line = 0;       // 1 for the first line
};

// Builds a file's text in memory; the caller writes it through
// safefile::writeFile, also when it appends it to a file.
//
// A value that the encoding cannot hold is still written, so that every later
// value keeps its line, and the first such value is reported by error(), so
// that the caller can refuse to save rather than store a changed value:
// - a string with a double quote, a CR or LF, or a lone surrogate (half of a
//   character, which no file can hold) is written with each double quote
//   replaced by ', each CR or LF by a blank and each lone surrogate by ?
//   (check with canHold() before taking a text from the user);
// - a NaN or infinite single is written as 0;
// - an invalid date, or one whose year is outside 1 to 9999, as #1899-12-30#.
class Writer
{
public:
    void writeString(const QString &s);
    void writeInt16(qint16 v);
    void writeInt32(qint32 v);
    void writeSingle(float v);
    void writeBool(bool v);
    void writeDate(const QDateTime &v); // whole seconds; the time left out at midnight

    // The file: in the code page when every value fits it, else in UTF-8
    // after its mark (see encode).
    QByteArray data() const { return encode(m_text); }
    // The lines written, each ending in CR LF, as text.
    QString text() const { return m_text; }
    int lines() const { return m_lines; }

    // The first value that could not be written as given, as
    // "line 3: ..." (line of this writer's output); "" when there was none.
    QString error() const { return m_error; }

    // Whether a text can be stored as a string value unchanged.
    static bool canHold(const QString &s);

private:
    void writeLine(const QString &line);
    void fail(const QString &message);

    QString m_text;
    int m_lines = 0;
    QString m_error;
};

// Reads a file's values one at a time, from its text as decode() gives it
// (in the code page, or in UTF-8 after the mark). Lines end in CR LF or LF alone; the
// last line may lack its line end. Blanks and tabs around a value are
// passed over. Each line is one value:
// - a line starting with a double quote is the text up to the next double
//   quote; what follows the closing quote on the line is passed over;
// - #TRUE# and #FALSE# (any letter case) are Booleans;
// - #yyyy-MM-dd# and #yyyy-MM-dd HH:mm:ss# are dates, read as local time (a
//   time that the local clocks skip at the start of daylight saving reads as
//   one hour later);
// - anything else that vb::IsNumeric accepts is a number (vb::Val);
// - the rest is Value::Other.
//
// The typed reads take the next value for a property of their type. Each
// consumes one value, also when it refuses it, so a caller can go on with the
// next line. Besides the value of its own type each accepts:
// - readString: a number, as its text as written ("12" for a line 12);
// - readSingle, readInt16, readInt32: a string that vb::IsNumeric accepts,
//   by its value; the integers round to nearest with halves to even
//   (2.5 gives 2), as the program's integer conversions do;
// - readBool: a number (non-zero is true), and a string that is a number or
//   the word True or False (any letter case);
// - readDate: a string holding the date in one of the two forms above.
// Anything else is refused with a message naming the line, what was
// expected and what stood there:
//   line 7: expected a number, found "abc"
//   line 4: expected a date, found an empty line
//   line 9: expected a text, found the end of the file
//   line 5: the number 40000 does not fit in a 16-bit integer
class Reader
{
public:
    explicit Reader(QByteArray bytes);

    bool atEnd() const;
    std::optional<Value> next(); // nullopt at the end
    int line() const { return m_line; } // line of the value last read; 0 before the first

    bool readString(QString *out, QString *error);
    bool readSingle(float *out, QString *error);
    bool readInt16(qint16 *out, QString *error);
    bool readInt32(qint32 *out, QString *error);
    bool readBool(bool *out, QString *error);
    bool readDate(QDateTime *out, QString *error);

private:
    // The next value, or an error message "line n: expected <what>, found ..."
    // when it is missing or is Other.
    std::optional<Value> take(const char *what, QString *error);
    bool readNumber(double *out, QString *error);
    QString refuse(const Value &v, const char *what) const;

    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 0;
};

} // namespace qv
