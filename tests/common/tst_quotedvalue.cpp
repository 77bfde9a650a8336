/*
 * Tests the line-per-value format of qv::Writer and qv::Reader: each value takes one line ending
 * in CRLF, text in double quotes, numbers bare, Booleans and dates between hash signs. The local
 * write and read helpers dispatch on Form, so one data table drives both directions, and a typed
 * read converts what the line holds into the asked-for type or returns false with a message that
 * starts with its line number. Further tests cover line ends, the code page with its Windows-1252
 * letters, the switch to UTF-8 after a mark when a value needs it, appending to files, and the
 * one-number settings file.
 */
#include "quotedvalue.h"
#include "quotedvaluefile.h"
#include "settingsfile.h"

#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

using qv::Reader;
using qv::Value;
using qv::Writer;
using qv::characterName;

// Lets Value::Kind be a column of test data.
Q_DECLARE_METATYPE(qv::Value::Kind)

namespace {

// One value per typed write and read pair of Writer and Reader.
enum class Form { String, Int16, Int32, Single, Bool, Date };

void write(Writer &w, Form form, const QVariant &v)
{
    switch (form) {
    case Form::String: w.writeString(v.toString()); break;
    // The cast narrows, so Int16 rows must give values that fit in 16 bits.
    case Form::Int16: w.writeInt16(qint16(v.toInt())); break;
    case Form::Int32: w.writeInt32(v.toInt()); break;
    case Form::Single: w.writeSingle(v.toFloat()); break;
    case Form::Bool: w.writeBool(v.toBool()); break;
    case Form::Date: w.writeDate(v.toDateTime()); break;
    }
}

// One typed read of the given form; the value read as a QVariant of the
// same type as the one written.
bool read(Reader &r, Form form, QVariant *out, QString *error)
{
    switch (form) {
    case Form::String: { QString s; const bool ok = r.readString(&s, error); *out = s; return ok; }
    // Stored as int so that it compares equal to the QVariant(int) values in the data rows.
    case Form::Int16: { qint16 i = 0; const bool ok = r.readInt16(&i, error); *out = int(i); return ok; }
    case Form::Int32: { qint32 i = 0; const bool ok = r.readInt32(&i, error); *out = i; return ok; }
    case Form::Single: { float f = 0; const bool ok = r.readSingle(&f, error); *out = f; return ok; }
    case Form::Bool: { bool b = false; const bool ok = r.readBool(&b, error); *out = b; return ok; }
    case Form::Date: { QDateTime d; const bool ok = r.readDate(&d, error); *out = d; return ok; }
    }
    // Reached only for a value outside Form's enumerators.
    return false;
}

// Builds a local date and time; the millisecond argument serves the rows that check milliseconds
// are dropped.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms));
}

} // namespace

Q_DECLARE_METATYPE(Form)

class tst_quotedvalue : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void exactBytes();
    void settingsFile();
    void dates_data();
    void dates();
    void dateInClockGap();
    void lineEnds_data();
    void lineEnds();
    void scanning_data();
    void scanning();
    void latin1();
    void windows1252_data();
    void windows1252();
    void unassignedBytesComeBackUnchanged();
    void characterNames_data();
    void characterNames();
    void conversions_data();
    void conversions();
    void wrongForms_data();
    void wrongForms();
    void readingGoesOnAfterARefusal();
    void canHold_data();
    void canHold();
    void unstorableValues_data();
    void unstorableValues();
    void utf8Form_data();
    void utf8Form();
    void readingTheMark_data();
    void readingTheMark();
    void appending_data();
    void appending();
    void appendingToAMissingFile();
    void settingsFileInAFolderOfAnyName();
};

void tst_quotedvalue::roundTrip_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("line");

    // A null string writes as two quotes with nothing between them.
    QTest::newRow("empty string") << Form::String << QVariant(QString()) << QByteArray("\"\"");
    QTest::newRow("string") << Form::String << QVariant(QStringLiteral("Total")) << QByteArray("\"Total\"");
    QTest::newRow("blanks kept") << Form::String << QVariant(QStringLiteral("  a b  ")) << QByteArray("\"  a b  \"");
    QTest::newRow("section header") << Form::String << QVariant(QStringLiteral("[Textbox]")) << QByteArray("\"[Textbox]\"");
    QTest::newRow("path with backslashes") << Form::String << QVariant(QStringLiteral("C:\\pics\\a b.bmp"))
                                           << QByteArray("\"C:\\pics\\a b.bmp\"");
    QTest::newRow("number as text") << Form::String << QVariant(QStringLiteral("2")) << QByteArray("\"2\"");
    QTest::newRow("hash signs in text") << Form::String << QVariant(QStringLiteral("#TRUE#")) << QByteArray("\"#TRUE#\"");
    // Latin-1 letters are written as single bytes, not in UTF-8.
    QTest::newRow("Latin-1 text") << Form::String << QVariant(QStringLiteral("Stra\u00dfe \u00e9\u00ff"))
                                  << QByteArray("\"Stra\xdf" "e \xe9\xff\"");
    QTest::newRow("int16 lowest") << Form::Int16 << QVariant(-32768) << QByteArray("-32768");
    QTest::newRow("int16 highest") << Form::Int16 << QVariant(32767) << QByteArray("32767");
    QTest::newRow("int16 zero") << Form::Int16 << QVariant(0) << QByteArray("0");
    QTest::newRow("int32 system colour") << Form::Int32 << QVariant(-2147483640) << QByteArray("-2147483640");
    QTest::newRow("int32 lowest") << Form::Int32 << QVariant(std::numeric_limits<qint32>::min())
                                  << QByteArray("-2147483648");
    QTest::newRow("int32 highest") << Form::Int32 << QVariant(std::numeric_limits<qint32>::max())
                                   << QByteArray("2147483647");
    // A whole single is written without a decimal point.
    QTest::newRow("single whole") << Form::Single << QVariant(1515.0f) << QByteArray("1515");
    QTest::newRow("single fraction") << Form::Single << QVariant(8.25f) << QByteArray("8.25");
    QTest::newRow("single negative") << Form::Single << QVariant(-120.0f) << QByteArray("-120");
    // 0.1f is not exact in binary yet writes as 0.1, so not every digit of the float is printed.
    QTest::newRow("single tenth") << Form::Single << QVariant(0.1f) << QByteArray("0.1");
    // Large and small singles use an exponent with a sign and at least two digits.
    QTest::newRow("single scientific") << Form::Single << QVariant(1e7f) << QByteArray("1E+07");
    QTest::newRow("single small") << Form::Single << QVariant(1e-6f) << QByteArray("1E-06");
    // The largest single is written with seven significant digits and still reads back equal.
    QTest::newRow("single largest") << Form::Single << QVariant(3.402823e38f) << QByteArray("3.402823E+38");
    QTest::newRow("true") << Form::Bool << QVariant(true) << QByteArray("#TRUE#");
    QTest::newRow("false") << Form::Bool << QVariant(false) << QByteArray("#FALSE#");
    // A date at midnight is written without a time.
    QTest::newRow("date at midnight") << Form::Date << QVariant(at(2024, 3, 1)) << QByteArray("#2024-03-01#");
    QTest::newRow("date with time") << Form::Date << QVariant(at(2024, 3, 1, 13, 5, 9))
                                    << QByteArray("#2024-03-01 13:05:09#");
    QTest::newRow("last date") << Form::Date << QVariant(at(9999, 12, 31, 23, 59, 59))
                               << QByteArray("#9999-12-31 23:59:59#");
    // Year 1 is padded to four digits.
    QTest::newRow("first date") << Form::Date << QVariant(at(1, 1, 1)) << QByteArray("#0001-01-01#");
}

// Each form is written as the format says and reads back as what was written,
// also behind other values.
void tst_quotedvalue::roundTrip()
{
    QFETCH(Form, form);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, line);

    Writer w;
    // Values before and after the one under test check that it takes exactly one line and leaves
    // the reader in step.
    w.writeString(QStringLiteral("before"));
    write(w, form, value);
    w.writeInt16(7);
    QCOMPARE(w.error(), QString());
    // lines() counts values written so far.
    QCOMPARE(w.lines(), 3);
    QCOMPARE(w.data(), "\"before\"\r\n" + line + "\r\n7\r\n");

    Reader r(w.data());
    QString s, error;
    QVERIFY(r.readString(&s, &error));
    QVariant back;
    QVERIFY2(read(r, form, &back, &error), qPrintable(error));
    // line() is the line of the last value read, here the one under test.
    QCOMPARE(r.line(), 2);
    QCOMPARE(back, value);
    qint16 after = 0;
    QVERIFY(r.readInt16(&after, &error));
    QCOMPARE(after, qint16(7));
    QVERIFY(r.atEnd());
}

// A small file as the project writer produces it, byte for byte.
void tst_quotedvalue::exactBytes()
{
    Writer w;
    w.writeString(QStringLiteral("[Form Size]"));
    w.writeSingle(5985.0f);
    w.writeSingle(9495.5f);
    w.writeString(QStringLiteral("[Check Box]"));
    w.writeString(QStringLiteral("Paid"));
    w.writeInt16(2);
    w.writeInt32(-2147483640);
    w.writeSingle(8.25f);
    w.writeBool(true);
    w.writeBool(false);
    w.writeDate(at(2024, 3, 1));
    w.writeString(QString());
    QCOMPARE(w.data(), QByteArray("\"[Form Size]\"\r\n"
                                  "5985\r\n"
                                  "9495.5\r\n"
                                  "\"[Check Box]\"\r\n"
                                  "\"Paid\"\r\n"
                                  "2\r\n"
                                  "-2147483640\r\n"
                                  "8.25\r\n"
                                  "#TRUE#\r\n"
                                  "#FALSE#\r\n"
                                  "#2024-03-01#\r\n"
                                  "\"\"\r\n"));
    QCOMPARE(w.lines(), 12);
    // A writer with nothing written gives no bytes at all, not even a mark.
    QCOMPARE(Writer().data(), QByteArray());
}

// The settings file: one line, the grid size in twips.
void tst_quotedvalue::settingsFile()
{
    Writer w;
    w.writeInt16(120);
    QCOMPARE(w.data(), QByteArray("120\r\n"));

    Reader r(w.data());
    qint16 gridsize = 0;
    QString error;
    QVERIFY(r.readInt16(&gridsize, &error));
    QCOMPARE(gridsize, qint16(120));
    QVERIFY(r.atEnd());
}

void tst_quotedvalue::dates_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QDateTime>("readBack");

    QTest::newRow("midnight") << at(2024, 3, 1) << QByteArray("#2024-03-01#") << at(2024, 3, 1);
    QTest::newRow("one second past") << at(2024, 3, 1, 0, 0, 1) << QByteArray("#2024-03-01 00:00:01#")
                                     << at(2024, 3, 1, 0, 0, 1);
    QTest::newRow("noon") << at(2024, 3, 1, 12) << QByteArray("#2024-03-01 12:00:00#") << at(2024, 3, 1, 12);
    // Milliseconds are dropped on writing, so the value read back is the whole second.
    QTest::newRow("milliseconds dropped") << at(2024, 3, 1, 13, 5, 9, 750)
                                          << QByteArray("#2024-03-01 13:05:09#") << at(2024, 3, 1, 13, 5, 9);
    // 500 ms after midnight counts as midnight, so the time is left off.
    QTest::newRow("milliseconds after midnight") << at(2024, 3, 1, 0, 0, 0, 500)
                                                 << QByteArray("#2024-03-01#") << at(2024, 3, 1);
    QTest::newRow("leap day") << at(2024, 2, 29, 23, 59, 59) << QByteArray("#2024-02-29 23:59:59#")
                              << at(2024, 2, 29, 23, 59, 59);
}

void tst_quotedvalue::dates()
{
    QFETCH(QDateTime, date);
    QFETCH(QByteArray, line);
    QFETCH(QDateTime, readBack);

    Writer w;
    w.writeDate(date);
    QCOMPARE(w.data(), line + "\r\n");
    QCOMPARE(w.error(), QString());

    Reader r(w.data());
    // next() reads any value untyped and reports its kind.
    const std::optional<Value> v = r.next();
    QVERIFY(v);
    QCOMPARE(v->kind, Value::Date);
    QCOMPARE(v->date, readBack);
}

// 02:30 on the last Sunday of March does not exist on Berlin's clocks; a
// file written elsewhere may still hold it.
void tst_quotedvalue::dateInClockGap()
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Restores TZ when the test ends, even when a check fails part way.
    const auto restore = qScopeGuard([&] {
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
    });
    // The test is meaningful only where 02:30 on that day is invalid.
    if (at(2024, 3, 31, 2, 30).isValid())
        QSKIP("no daylight-saving gap in this machine's zone data");

    Reader r(QByteArray("#2024-03-31 02:30:00#\r\n\"2024-03-31 02:00:00\"\r\n#2024-10-27 02:30:00#\r\n"));
    const std::optional<Value> v = r.next();
    QVERIFY(v);
    QCOMPARE(v->kind, Value::Date);
    // The missing 02:30 moves forward to 03:30, one hour later.
    QCOMPARE(v->date, at(2024, 3, 31, 3, 30));
    QDateTime d;
    QString error;
    QVERIFY(r.readDate(&d, &error));
    // The same happens to a date given as quoted text.
    QCOMPARE(d, at(2024, 3, 31, 3, 0));
    QVERIFY(r.readDate(&d, &error));
    // 02:30 on that October day exists, so it reads unchanged.
    QCOMPARE(d.time(), QTime(2, 30));
}

void tst_quotedvalue::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("CR LF") << QByteArray("\"a\"\r\n12\r\n") << QStringList{u"a"_s, u"12"_s};
    QTest::newRow("LF only") << QByteArray("\"a\"\n12\n") << QStringList{u"a"_s, u"12"_s};
    QTest::newRow("mixed") << QByteArray("\"a\"\n12\r\n#TRUE#\n") << QStringList{u"a"_s, u"12"_s, u"#TRUE#"_s};
    QTest::newRow("no final line end") << QByteArray("\"a\"\r\n12") << QStringList{u"a"_s, u"12"_s};
    // A CR at the very end is dropped as part of a line end, while a CR inside a line stays in its
    // text.
    QTest::newRow("final CR alone") << QByteArray("\"a\"\r\n12\r") << QStringList{u"a"_s, u"12"_s};
    // An empty line is a value with empty text, not a line to skip.
    QTest::newRow("empty line is a value") << QByteArray("\"a\"\r\n\r\n12\r\n") << QStringList{u"a"_s, u""_s, u"12"_s};
    QTest::newRow("empty last line") << QByteArray("12\r\n\r\n") << QStringList{u"12"_s, u""_s};
    // An empty file holds no values, while a lone line end holds one empty one.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one line end") << QByteArray("\n") << QStringList{u""_s};
    QTest::newRow("CR inside a line") << QByteArray("\"a\rb\"\r\n") << QStringList{u"a\rb"_s};
}

void tst_quotedvalue::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);

    Reader r(bytes);
    QStringList got;
    while (const std::optional<Value> v = r.next()) {
        // Each value carries its own 1-based line number, counted in values read.
        QCOMPARE(v->line, got.size() + 1);
        QCOMPARE(r.line(), v->line);
        got << v->text;
    }
    QCOMPARE(got, texts);
    QVERIFY(r.atEnd());
    // Once at the end, next() keeps returning no value.
    QVERIFY(!r.next());
}

// What a reader that scans for section headers sees on each kind of line.
void tst_quotedvalue::scanning_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Value::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("header") << QByteArray("\"[Textbox]\"") << Value::String << "[Textbox]" << 0.0;
    QTest::newRow("blanks before quote") << QByteArray("  \"x\"") << Value::String << "x" << 0.0;
    // Anything after the closing quote is passed over.
    QTest::newRow("rest after quote passed over") << QByteArray("\"x\" , \"y\"") << Value::String << "x" << 0.0;
    QTest::newRow("empty string") << QByteArray("\"\"") << Value::String << "" << 0.0;
    // Without quotes a header is Other, so a scan that looks for String values does not take it as
    // a header.
    QTest::newRow("unquoted header") << QByteArray("[Textbox]") << Value::Other << "[Textbox]" << 0.0;
    QTest::newRow("no closing quote") << QByteArray("\"abc") << Value::Other << "\"abc" << 0.0;
    QTest::newRow("empty line") << QByteArray("") << Value::Other << "" << 0.0;
    // A blank line's text is trimmed to empty.
    QTest::newRow("blank line") << QByteArray(" \t ") << Value::Other << "" << 0.0;
    QTest::newRow("whole number") << QByteArray("1515") << Value::Number << "1515" << 1515.0;
    // Blanks around a number are trimmed from text as well as from the number.
    QTest::newRow("blanks around number") << QByteArray("  -120 ") << Value::Number << "-120" << -120.0;
    QTest::newRow("scientific") << QByteArray("1E+07") << Value::Number << "1E+07" << 1e7;
    // Hex is read as a signed 32-bit value: 0x80000008 is 2147483656, less 2^32 gives -2147483640.
    QTest::newRow("hex") << QByteArray("&H80000008") << Value::Number << "&H80000008" << -2147483640.0;
    QTest::newRow("not a number") << QByteArray("12abc") << Value::Other << "12abc" << 0.0;
    // The whole line must be one number, so two are Other.
    QTest::newRow("two numbers") << QByteArray("1 2") << Value::Other << "1 2" << 0.0;
    QTest::newRow("true") << QByteArray("#TRUE#") << Value::Boolean << "#TRUE#" << 0.0;
    // Booleans are matched without regard to case.
    QTest::newRow("false in lower case") << QByteArray("#false#") << Value::Boolean << "#false#" << 0.0;
    QTest::newRow("date") << QByteArray("#2024-03-01#") << Value::Date << "#2024-03-01#" << 0.0;
    // A date that cannot exist is Other, not a failed read.
    QTest::newRow("impossible date") << QByteArray("#2024-02-30#") << Value::Other << "#2024-02-30#" << 0.0;
    QTest::newRow("impossible time") << QByteArray("#2024-03-01 24:00:00#") << Value::Other
                                     << "#2024-03-01 24:00:00#" << 0.0;
    // Months and days must have two digits, and only year-month-day order is a date.
    QTest::newRow("one-digit month") << QByteArray("#2024-3-01#") << Value::Other << "#2024-3-01#" << 0.0;
    QTest::newRow("other date order") << QByteArray("#01/03/2024#") << Value::Other << "#01/03/2024#" << 0.0;
    QTest::newRow("hash alone") << QByteArray("#") << Value::Other << "#" << 0.0;
}

void tst_quotedvalue::scanning()
{
    QFETCH(QByteArray, line);
    QFETCH(Value::Kind, kind);
    QFETCH(QString, text);
    QFETCH(double, number);

    Reader r("\"first\"\r\n" + line + "\r\n");
    QVERIFY(r.next());
    const std::optional<Value> v = r.next();
    QVERIFY(v);
    QCOMPARE(v->kind, kind);
    QCOMPARE(v->text, text);
    QCOMPARE(v->number, number);
    // raw keeps the line exactly as read, before any trimming or unquoting.
    QCOMPARE(v->raw, QString::fromLatin1(line));
    QCOMPARE(v->line, 2);
    if (kind == Value::Boolean)
        QCOMPARE(v->boolean, text.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0);
}

// Bytes above 127 are Latin-1 characters both ways.
void tst_quotedvalue::latin1()
{
    Reader r(QByteArray("\"caf\xe9 \xa3" "5\"\r\n"));
    QString s, error;
    QVERIFY(r.readString(&s, &error));
    // Each byte above 127 becomes the code point of the same number, and the writer turns it back
    // into that byte.
    QCOMPARE(s, QStringLiteral("caf\u00e9 \u00a35"));

    Writer w;
    w.writeString(s);
    QCOMPARE(w.data(), QByteArray("\"caf\xe9 \xa3" "5\"\r\n"));
}

// The characters that Windows-1252 puts where Latin-1 has control characters
// are read and written as the platform the files come from has them.
void tst_quotedvalue::windows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("\u20ac");
    QTest::newRow("curly quotes") << QByteArray("\x91\x92\x93\x94") << QStringLiteral("\u2018\u2019\u201c\u201d");
    QTest::newRow("dashes") << QByteArray("\x96\x97") << QStringLiteral("\u2013\u2014");
    QTest::newRow("ellipsis and bullet") << QByteArray("\x85\x95") << QStringLiteral("\u2026\u2022");
    QTest::newRow("letters") << QByteArray("\x8a\x8c\x8e\x9a\x9c\x9e\x9f\x83")
                             << QStringLiteral("\u0160\u0152\u017d\u0161\u0153\u017e\u0178\u0192");
    QTest::newRow("trade mark, per mille, daggers") << QByteArray("\x99\x89\x86\x87")
                                                    << QStringLiteral("\u2122\u2030\u2020\u2021");
    // Bytes from 0xA0 up keep their Latin-1 meaning next to the Windows-1252 ones.
    QTest::newRow("Latin-1 beside them") << QByteArray("\xa0\xe9\xff") << QStringLiteral("\u00a0\u00e9\u00ff");
}

void tst_quotedvalue::windows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    Reader r("\"" + bytes + "\"\r\n");
    QString s, error;
    QVERIFY(r.readString(&s, &error));
    QCOMPARE(s, text);

    Writer w;
    w.writeString(text);
    QCOMPARE(w.error(), QString());
    QCOMPARE(w.data(), "\"" + bytes + "\"\r\n");
}

// The five bytes the code page leaves unassigned read as the control
// characters of the same number and are written back as they were.
void tst_quotedvalue::unassignedBytesComeBackUnchanged()
{
    const QByteArray line("\"\x81\x8d\x8f\x90\x9d\"\r\n");
    Reader r(line);
    QString s, error;
    QVERIFY(r.readString(&s, &error));
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D become U+0081, U+008D, U+008F, U+0090 and U+009D.
    QCOMPARE(s, QStringLiteral("\u0081\u008d\u008f\u0090\u009d"));
    Writer w;
    w.writeString(s);
    QCOMPARE(w.data(), line);
}

void tst_quotedvalue::characterNames_data()
{
    QTest::addColumn<uint>("character");
    QTest::addColumn<QString>("name");

    // A printable character is shown in quotes followed by its code.
    QTest::newRow("arrow") << uint(0x2192) << QStringLiteral("\"\u2192\" (U+2192)");
    // A character beyond the basic plane gets five hex digits.
    QTest::newRow("outside the basic plane") << uint(0x1F600) << QString::fromUcs4(U"\"\U0001F600\" (U+1F600)");
    // A control character or an unusual blank is shown as its code alone, so it stays visible in a
    // message.
    QTest::newRow("control character") << uint(0x0080) << QStringLiteral("U+0080");
    QTest::newRow("blank of another width") << uint(0x2003) << QStringLiteral("U+2003");
}

void tst_quotedvalue::characterNames()
{
    QFETCH(uint, character);
    QFETCH(QString, name);
    QCOMPARE(characterName(char32_t(character)), name);
}

// What a typed read accepts besides its own form.
void tst_quotedvalue::conversions_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Form>("form");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("text from a number") << QByteArray("12") << Form::String << QVariant(QStringLiteral("12"));
    // A number read as text keeps its digits as written, trimmed of blanks.
    QTest::newRow("text from a number as written") << QByteArray(" -1.50 ") << Form::String
                                                   << QVariant(QStringLiteral("-1.50"));
    QTest::newRow("single from numeric text") << QByteArray("\"8.25\"") << Form::Single << QVariant(8.25f);
    QTest::newRow("single from text with blanks") << QByteArray("\" 7 \"") << Form::Single << QVariant(7.0f);
    // Halves round to the even neighbour: 2.5 gives 2 and 157.5 gives 158.
    QTest::newRow("int16 from half, to even") << QByteArray("2.5") << Form::Int16 << QVariant(2);
    QTest::newRow("int16 from 157.5") << QByteArray("157.5") << Form::Int16 << QVariant(158);
    // For a 16-bit read &HFFFF gives -1.
    QTest::newRow("int16 from hex") << QByteArray("&HFFFF") << Form::Int16 << QVariant(-1);
    QTest::newRow("int16 from numeric text") << QByteArray("\"2\"") << Form::Int16 << QVariant(2);
    QTest::newRow("int32 from hex colour") << QByteArray("&H80000008") << Form::Int32 << QVariant(-2147483640);
    // An exponent is accepted for an integer when the result is whole.
    QTest::newRow("int32 from exponent") << QByteArray("1E3") << Form::Int32 << QVariant(1000);
    QTest::newRow("Boolean from 1") << QByteArray("1") << Form::Bool << QVariant(true);
    QTest::newRow("Boolean from -1") << QByteArray("-1") << Form::Bool << QVariant(true);
    QTest::newRow("Boolean from 0") << QByteArray("0") << Form::Bool << QVariant(false);
    // Any non-zero number is true, even 0.5.
    QTest::newRow("Boolean from 0.5") << QByteArray("0.5") << Form::Bool << QVariant(true);
    QTest::newRow("Boolean from numeric text") << QByteArray("\"0\"") << Form::Bool << QVariant(false);
    // Boolean words in text are matched without regard to case.
    QTest::newRow("Boolean from True") << QByteArray("\"True\"") << Form::Bool << QVariant(true);
    QTest::newRow("Boolean from false") << QByteArray("\"false\"") << Form::Bool << QVariant(false);
    QTest::newRow("date from text") << QByteArray("\"2024-03-01 13:05:09\"") << Form::Date
                                    << QVariant(at(2024, 3, 1, 13, 5, 9));
    QTest::newRow("date from text, no time") << QByteArray("\"2024-03-01\"") << Form::Date
                                             << QVariant(at(2024, 3, 1));
}

void tst_quotedvalue::conversions()
{
    QFETCH(QByteArray, line);
    QFETCH(Form, form);
    QFETCH(QVariant, expected);

    Reader r(line + "\r\n");
    QVariant got;
    QString error;
    QVERIFY2(read(r, form, &got, &error), qPrintable(error));
    QCOMPARE(error, QString());
    QCOMPARE(got, expected);
}

void tst_quotedvalue::wrongForms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("skip");
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("message");

    const QByteArray six("\"[Label]\"\r\n\"Name\"\r\n300\r\n200\r\n315\r\n1515\r\n");
    QTest::newRow("text for a single") << six + "\"abc\"\r\n" << 6 << Form::Single
                                       << "line 7: expected a number, found \"abc\"";
    QTest::newRow("unquoted text for a single") << QByteArray("abc\r\n") << 0 << Form::Single
                                                << "line 1: expected a number, found abc";
    QTest::newRow("digits then letters") << QByteArray("12abc\r\n") << 0 << Form::Int16
                                         << "line 1: expected a number, found 12abc";
    QTest::newRow("Boolean for a number") << QByteArray("#TRUE#\r\n") << 0 << Form::Int16
                                          << "line 1: expected a number, found #TRUE#";
    QTest::newRow("date for a number") << QByteArray("#2024-03-01#\r\n") << 0 << Form::Single
                                       << "line 1: expected a number, found #2024-03-01#";
    // An empty or blank line is reported as an empty line, not by its text.
    QTest::newRow("empty line for a number") << QByteArray("\"a\"\r\n\r\n") << 1 << Form::Int32
                                             << "line 2: expected a number, found an empty line";
    QTest::newRow("blank line for a number") << QByteArray("  \r\n") << 0 << Form::Single
                                             << "line 1: expected a number, found an empty line";
    // Past the end, the message names the line after the last one.
    QTest::newRow("end of file for a number") << QByteArray("1\r\n2\r\n") << 2 << Form::Int16
                                              << "line 3: expected a number, found the end of the file";
    QTest::newRow("empty file") << QByteArray() << 0 << Form::String
                                << "line 1: expected a text, found the end of the file";
    QTest::newRow("int16 too large") << QByteArray("40000\r\n") << 0 << Form::Int16
                                     << "line 1: the number 40000 does not fit in a 16-bit integer";
    QTest::newRow("int16 too small") << QByteArray("-32769\r\n") << 0 << Form::Int16
                                     << "line 1: the number -32769 does not fit in a 16-bit integer";
    // 32767.5 rounds to the even 32768, which no longer fits.
    QTest::newRow("int16 rounds over") << QByteArray("32767.5\r\n") << 0 << Form::Int16
                                       << "line 1: the number 32767.5 does not fit in a 16-bit integer";
    // A decimal number is not wrapped the way hex is, so 2147483656 is out of range for 32 bits.
    QTest::newRow("colour as unsigned") << QByteArray("2147483656\r\n") << 0 << Form::Int32
                                        << "line 1: the number 2147483656 does not fit in a 32-bit integer";
    // The message shows the number in the writer's own form, 1E+39, not as the line had it.
    QTest::newRow("single too large") << QByteArray("1E39\r\n") << 0 << Form::Single
                                      << "line 1: the number 1E+39 does not fit in a single-precision number";
    QTest::newRow("Boolean for a text") << QByteArray("#TRUE#\r\n") << 0 << Form::String
                                        << "line 1: expected a text, found #TRUE#";
    QTest::newRow("unquoted text for a text") << QByteArray("abc\r\n") << 0 << Form::String
                                              << "line 1: expected a text, found abc";
    QTest::newRow("no closing quote") << QByteArray("\"abc\r\n") << 0 << Form::String
                                      << "line 1: expected a text, found \"abc";
    QTest::newRow("text for a Boolean") << QByteArray("\"maybe\"\r\n") << 0 << Form::Bool
                                        << "line 1: expected #TRUE# or #FALSE#, found \"maybe\"";
    QTest::newRow("empty text for a Boolean") << QByteArray("\"\"\r\n") << 0 << Form::Bool
                                              << "line 1: expected #TRUE# or #FALSE#, found \"\"";
    QTest::newRow("date for a Boolean") << QByteArray("#2024-03-01#\r\n") << 0 << Form::Bool
                                        << "line 1: expected #TRUE# or #FALSE#, found #2024-03-01#";
    QTest::newRow("impossible date") << QByteArray("#2024-02-30#\r\n") << 0 << Form::Date
                                     << "line 1: expected a date, found #2024-02-30#";
    QTest::newRow("unquoted date") << QByteArray("2024-03-01\r\n") << 0 << Form::Date
                                   << "line 1: expected a date, found 2024-03-01";
    QTest::newRow("number for a date") << QByteArray("12\r\n") << 0 << Form::Date
                                       << "line 1: expected a date, found 12";
    QTest::newRow("text for a date") << QByteArray("\"soon\"\r\n") << 0 << Form::Date
                                     << "line 1: expected a date, found \"soon\"";
    // A NUL would end the message where it stands.
    QTest::newRow("a NUL in a number") << QByteArray("7\0 00\r\n", 7) << 0 << Form::Int16
                                       << "line 1: expected a number, found 7<U+0000> 00";
    QTest::newRow("control characters in a text")
        << QByteArray("\"a\tb\x1b[0m\r\n") << 0 << Form::String
        << "line 1: expected a text, found \"a<U+0009>b<U+001B>[0m";
    QTest::newRow("long line cut short") << QByteArray(60, 'x') + "\r\n" << 0 << Form::Single
                                         << u"line 1: expected a number, found "_s + QString(40, u'x') + u"..."_s;
}

void tst_quotedvalue::wrongForms()
{
    QFETCH(QByteArray, file);
    QFETCH(int, skip);
    QFETCH(Form, form);
    QFETCH(QString, message);

    Reader r(file);
    // next() steps over values without converting them.
    for (int i = 0; i < skip; ++i)
        QVERIFY(r.next());
    QVariant got;
    QString error;
    QVERIFY(!read(r, form, &got, &error));
    QCOMPARE(error, message);
}

// A refused value is consumed, so the caller can report it and read on.
void tst_quotedvalue::readingGoesOnAfterARefusal()
{
    Reader r(QByteArray("\"abc\"\r\n8.25\r\n"));
    float f = 0;
    QString error;
    QVERIFY(!r.readSingle(&f, &error));
    // The refused value still counts as read, so the line moves on to 1.
    QCOMPARE(r.line(), 1);
    QVERIFY(r.readSingle(&f, &error));
    QCOMPARE(f, 8.25f);
    QCOMPARE(r.line(), 2);
    QVERIFY(r.atEnd());
    QVERIFY(!r.readSingle(&f, &error));
    QCOMPARE(error, QStringLiteral("line 3: expected a number, found the end of the file"));
    // A read at the end moves nothing, so the line stays 2.
    QCOMPARE(r.line(), 2);
}

void tst_quotedvalue::canHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("plain") << "Total due" << true;
    // A single quote and a tab can be stored; only a double quote, a CR, an LF and a lone half of
    // a character pair cannot.
    QTest::newRow("single quote") << "O'Neill" << true;
    QTest::newRow("tab") << "a\tb" << true;
    QTest::newRow("Latin-1") << "\u00e9\u00ff" << true;
    QTest::newRow("double quote") << "say \"hi\"" << false;
    QTest::newRow("CR") << "a\rb" << false;
    QTest::newRow("LF") << "a\nb" << false;
    QTest::newRow("euro sign") << "5 \u20ac" << true;
    QTest::newRow("curly quotes, dashes, ellipsis") << "\u201cA\u201d \u2013 \u2014 \u2026" << true;
    // Letters outside the code page can be held because the file can be written in UTF-8.
    QTest::newRow("arrow") << "a \u2192 b" << true;
    QTest::newRow("Greek") << "\u03a9" << true;
    QTest::newRow("Polish") << "\u0141\u00f3d\u017a" << true;
    // U+0080 can be held even though byte 0x80 reads as the euro sign.
    QTest::newRow("control character where the euro sign stands") << "\u0080" << true;
    QTest::newRow("outside the basic plane") << QString::fromUcs4(U"\U0001F600") << true;
    QTest::newRow("lone first half of a pair") << QString(QChar(0xD83D)) + u"x"_s << false;
    QTest::newRow("lone second half of a pair") << u"x"_s + QChar(0xDE00) << false;
    QTest::newRow("a pair's halves the wrong way round") << QString(QChar(0xDE00)) + QChar(0xD83D) << false;
}

void tst_quotedvalue::canHold()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    // canHold must agree with whether writeString sets an error.
    QCOMPARE(Writer::canHold(text), holds);
    Writer w;
    w.writeString(text);
    QCOMPARE(w.error().isEmpty(), holds);
}

// A value the encoding cannot hold still takes its one line, so the values
// after it stay in place, and the first such value is reported.
void tst_quotedvalue::unstorableValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");

    // The stored line swaps the double quote for a single quote.
    QTest::newRow("double quote") << QVariant(QStringLiteral("say \"hi\"")) << QByteArray("\"say 'hi'\"")
                                  << "line 2: cannot store the text \"say \"hi\"\": it holds a double quote";
    // Each of CR and LF becomes a blank, so "a\r\nb" is written as "a  b".
    QTest::newRow("line break") << QVariant(QStringLiteral("a\r\nb")) << QByteArray("\"a  b\"")
                                << "line 2: cannot store the text \"a<U+000D><U+000A>b\": it holds a line break";
    // The lone half of a character pair is written as a question mark.
    QTest::newRow("half of a character pair") << QVariant(u"5 "_s + QChar(0xD83D)) << QByteArray("\"5 ?\"")
                                              << u"line 2: cannot store the text \"5 "_s + QChar(0xD83D)
                                                     + u"\": it holds half of a character pair (U+D83D), "
                                                       "which no file can hold"_s;
    QTest::newRow("long text cut short") << QVariant(QString(50, u'x') + u'"') << "\"" + QByteArray(50, 'x') + "'\""
                                         << u"line 2: cannot store the text \""_s + QString(40, u'x')
                                                + u"...\": it holds a double quote"_s;
    // NaN and infinity are written as 0.
    QTest::newRow("NaN") << QVariant(std::numeric_limits<float>::quiet_NaN()) << QByteArray("0")
                         << "line 2: cannot store the number NaN";
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<float>::infinity()) << QByteArray("0")
                              << "line 2: cannot store the number -Infinity";
    QTest::newRow("invalid date") << QVariant(QDateTime()) << QByteArray("#1899-12-30#")
                                  << "line 2: cannot store an invalid date";
    QTest::newRow("year 10000") << QVariant(at(10000, 1, 1)) << QByteArray("#1899-12-30#")
                                << "line 2: cannot store the date 10000-01-01: its year is "
                                   "outside 1 to 9999";
}

void tst_quotedvalue::unstorableValues()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, line);
    QFETCH(QString, message);

    Writer w;
    w.writeInt16(1);
    switch (value.typeId()) {
    case QMetaType::QString: w.writeString(value.toString()); break;
    case QMetaType::Float: w.writeSingle(value.toFloat()); break;
    case QMetaType::QDateTime: w.writeDate(value.toDateTime()); break;
    default: QFAIL("no writer for this value");
    }
    // A second bad value is still written with its quotes swapped, but the message stays the first
    // one.
    w.writeString(QStringLiteral("also \"bad\""));
    QCOMPARE(w.error(), message);
    QCOMPARE(w.data(), "1\r\n" + line + "\r\n\"also 'bad'\"\r\n");
    // Every value, stored or not, took its one line.
    QCOMPARE(w.lines(), 3);
}

// A file whose values need a letter outside the code page is written whole
// in UTF-8 after its mark, the letters of the code page among them, and
// reads back exactly; the same values without that letter stay in the code
// page.
void tst_quotedvalue::utf8Form_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("bytes");

    // The euro sign fits the code page as byte 0x80, so no mark is written.
    QTest::newRow("fits the code page") << QStringList{u"caf\u00e9 \u20ac5"_s, u"x"_s}
                                        << QByteArray("\"caf\xe9 \x80" "5\"\r\n\"x\"\r\n");
    // After the mark every value is UTF-8, so ó in the folder name becomes two bytes, and the
    // plain second value is unchanged.
    QTest::newRow("a Polish folder")
        << QStringList{u"/home/\u0141\u00f3d\u017a \u2013 dane klient\u00f3w/a.jpg"_s, u"a.jpg"_s}
        << QByteArray("\xef\xbb\xbf\"/home/\xc5\x81\xc3\xb3" "d\xc5\xba \xe2\x80\x93 dane klient\xc3\xb3w/a.jpg\"\r\n"
                      "\"a.jpg\"\r\n");
    // A letter in the last value still puts the first value in UTF-8, so the form is chosen over
    // all values written.
    QTest::newRow("the letter in the last value") << QStringList{u"\u20ac"_s, u"\u03a9"_s}
                                                  << QByteArray("\xef\xbb\xbf\"\xe2\x82\xac\"\r\n\"\xce\xa9\"\r\n");
    // The NUL is written as a zero byte and U+0081 as two UTF-8 bytes; the byte count is given
    // because of the NUL.
    QTest::newRow("outside the basic plane and a NUL")
        << QStringList{QString::fromUcs4(U"\U0001F600"), QString(QChar(0)) + u"\u0081"_s}
        << QByteArray("\xef\xbb\xbf\"\xf0\x9f\x98\x80\"\r\n\"\x00\xc2\x81\"\r\n", 18);
    // A mark inside the text is written after the file's own mark and reads back, so the reader
    // strips only one leading mark.
    QTest::newRow("a mark as text") << QStringList{u"\ufeff[Form Size]"_s}
                                    << QByteArray("\xef\xbb\xbf\"\xef\xbb\xbf[Form Size]\"\r\n");
}

void tst_quotedvalue::utf8Form()
{
    QFETCH(QStringList, values);
    QFETCH(QByteArray, bytes);

    Writer w;
    for (const QString &v : values)
        w.writeString(v);
    QCOMPARE(w.error(), QString());
    QCOMPARE(w.data(), bytes);
    Reader r(bytes);
    for (const QString &v : values) {
        QString s, error;
        QVERIFY2(r.readString(&s, &error), qPrintable(error));
        QCOMPARE(s, v);
    }
    QVERIFY(r.atEnd());
    // The mark takes no line of its own.
    QCOMPARE(r.line(), int(values.size()));
}

// The mark makes a file UTF-8 only when valid UTF-8 follows it; any other
// file reads in the code page as it always did.
void tst_quotedvalue::readingTheMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("mark and UTF-8") << QByteArray("\xef\xbb\xbf\"\xc5\x81\"") << u"\"\u0141\""_s;
    // A mark with nothing after it decodes to empty text.
    QTest::newRow("mark alone") << QByteArray("\xef\xbb\xbf") << QString();
    // Bytes after the mark that are not valid UTF-8 make the whole file, mark included, read in
    // the code page.
    QTest::newRow("mark, then no UTF-8") << QByteArray("\xef\xbb\xbf\"\xe9\"")
                                         << u"\u00ef\u00bb\u00bf\"\u00e9\""_s;
    QTest::newRow("UTF-8 without the mark") << QByteArray("\"\xc3\xa9\"") << u"\"\u00c3\u00a9\""_s;
    QTest::newRow("half a mark") << QByteArray("\xef\xbb\"a\"") << u"\u00ef\u00bb\"a\""_s;
    // A character pair's half encoded in UTF-8 is not valid UTF-8, so the code page is used and
    // byte 0x80 reads as the euro sign.
    QTest::newRow("a character pair's half in UTF-8") << QByteArray("\xef\xbb\xbf\xed\xa0\x80")
                                                      << u"\u00ef\u00bb\u00bf\u00ed\u00a0\u20ac"_s;
}

void tst_quotedvalue::readingTheMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(qv::decode(bytes), text);
}

// Appending keeps a file in one form: a file in the code page that takes
// values the code page holds gets their bytes after its own, unchanged; one
// that takes a letter outside it is written anew, whole, in UTF-8.
void tst_quotedvalue::appending_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QByteArray>("result");

    // The code-page file's own bytes, byte 0x81 among them, are kept as they were.
    QTest::newRow("code page, then values that fit")
        << QByteArray("\"caf\xe9\"\r\n\x81\r\n") << u"\"[Data File]\"\r\n\"/a/\u00e9.mdb\"\r\n"_s
        << QByteArray("\"caf\xe9\"\r\n\x81\r\n\"[Data File]\"\r\n\"/a/\xe9.mdb\"\r\n");
    // A letter outside the code page makes the old text and the new text both UTF-8 after a mark.
    QTest::newRow("code page, then a Polish letter")
        << QByteArray("\"caf\xe9\"\r\n") << u"\"/\u0141/a.mdb\"\r\n"_s
        << QByteArray("\xef\xbb\xbf\"caf\xc3\xa9\"\r\n\"/\xc5\x81/a.mdb\"\r\n");
    // A file that is already UTF-8 takes the new text in UTF-8 with no second mark.
    QTest::newRow("UTF-8, then values that fit")
        << QByteArray("\xef\xbb\xbf\"\xc5\x81\"\r\n") << u"\"\u00e9\"\r\n"_s
        << QByteArray("\xef\xbb\xbf\"\xc5\x81\"\r\n\"\xc3\xa9\"\r\n");
    // The added text is appended as given, so it must bring its own line break when the file lacks
    // a final one.
    QTest::newRow("a file without a last line end")
        << QByteArray("[Setup1 Files]") << u"\r\nFile1=@\u0141.mdb\r\n"_s
        << QByteArray("\xef\xbb\xbf[Setup1 Files]\r\nFile1=@\xc5\x81.mdb\r\n");
}

void tst_quotedvalue::appending()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, added);
    QFETCH(QByteArray, result);

    QTemporaryDir dir;
    // A file name with letters outside the code page also checks that the path itself is handled.
    const QString path = dir.filePath(u"\u0141\u00f3d\u017a \u2013 dane.dbd"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    const Result<> r = qv::appendToFile(path, added);
    QVERIFY2(r, qPrintable(r.error()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), result);
}

void tst_quotedvalue::appendingToAMissingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gone.dbd"_s);
    const Result<> r = qv::appendToFile(path, u"\"x\"\r\n"_s);
    QVERIFY(!r);
    // The message is the path followed by the system's error text.
    QCOMPARE(r.error(), path + u": No such file or directory"_s);
    // A failed append does not create the file.
    QVERIFY(!QFile::exists(path));
}

// The settings file holds a number, which the code page always holds: in a
// folder of any name it is the same one line as ever, and one that a tool
// wrote in UTF-8 after the mark reads as well.
void tst_quotedvalue::settingsFileInAFolderOfAnyName()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"\u0141\u00f3d\u017a \u2013 dane klient\u00f3w"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/korveldb.ini"_s;
    const Result<> written = settingsfile::writeGridSize(path, 120);
    QVERIFY2(written, qPrintable(written.error()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A number fits the code page, so no mark is written even in a folder with such a name.
    QCOMPARE(f.readAll(), QByteArray("120\r\n"));
    f.close();
    QCOMPARE(settingsfile::readGridSize(path), qint16(120));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A file that begins with the mark must still read as the same number.
    f.write("\xef\xbb\xbf" "240\r\n");
    f.close();
    QCOMPARE(settingsfile::readGridSize(path), qint16(240));
}

QTEST_APPLESS_MAIN(tst_quotedvalue)
#include "tst_quotedvalue.moc"
