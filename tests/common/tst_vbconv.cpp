/*
 * Data-driven Qt tests pin down the vb conversion helpers: how Val parses typed text, what
 * IsNumeric accepts, how CInt and CLng round and check their range, and the text that singleText
 * and doubleText write. Each _data slot adds named rows, and QtTest then runs the slot of the same
 * name without the suffix once per row, where QFETCH reads the columns by name. dialogSizes chains
 * Val into CInt. The last two tests feed singleText output back through Val to check round trips.
 * QTEST_APPLESS_MAIN runs everything without creating an application object.
 */
#include "vbconv.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

class tst_vbconv : public QObject
{
    Q_OBJECT

private slots:
    void val_data();
    void val();
    // This slot and the last two have no data slot; each loops over its own inputs.
    void valNeverNegativeZero();
    void isNumeric_data();
    void isNumeric();
    void cint_data();
    void cint();
    void clng_data();
    void clng();
    void dialogSizes_data();
    void dialogSizes();
    void singleText_data();
    void singleText();
    void doubleText_data();
    void doubleText();
    void singleTextReadsBack();
    void singleTextIsStable();
};

// Expected value for rows that overflow a double, and an input that CInt must reject.
static const double inf = std::numeric_limits<double>::infinity();

void tst_vbconv::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no number") << "abc" << 0.0;
    // Val skips blanks, tabs and line feeds anywhere in the number, so " 1 2 " reads as 12, while
    // the carriage return row below shows that CR ends the scan.
    QTest::newRow("blanks between digits") << " 1 2 " << 12.0;
    QTest::newRow("tab and line feed") << "1\t2\n3" << 123.0;
    QTest::newRow("decimal") << "10.5" << 10.5;
    QTest::newRow("exponent") << "-3e2" << -300.0;
    QTest::newRow("over 1500") << "1501" << 1501.0;
    QTest::newRow("tenth") << "0.1" << 0.1;
    QTest::newRow("hex") << "&H1F" << 31.0;
    QTest::newRow("hex lower case") << "&h1f" << 31.0;
    QTest::newRow("digits then letters") << "12abc" << 12.0;
    QTest::newRow("blanks around") << "  7 " << 7.0;
    QTest::newRow("blank after sign") << "- 5" << -5.0;
    QTest::newRow("plus") << "+5" << 5.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    // Parsing stops at the first character that cannot continue the number and keeps what was
    // read, so "1.2.3" gives 1.2 and "12,5" gives 12.
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("comma stops") << "12,5" << 12.0;
    // An exponent marker with no digits after it is dropped instead of spoiling the number, so
    // "3E" and "3E+" both give 3.
    QTest::newRow("E without digits") << "3E" << 3.0;
    QTest::newRow("E and sign without digits") << "3E+" << 3.0;
    // D works as an exponent marker like E: 2D2 is 2 times 10 squared, 200.
    QTest::newRow("D exponent") << "2D2" << 200.0;
    QTest::newRow("negative exponent") << "1e-2" << 0.01;
    QTest::newRow("blanks in exponent") << "1 e 3" << 1000.0;
    // A second sign cannot start a number, so "--5" gives 0 rather than 5 or -5.
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("carriage return is not a blank") << "1\r2" << 1.0;
    // Hex of up to four digits is read as a 16-bit two's complement pattern: &HFFFF is 65535 -
    // 65536 = -1, and &H8000 is 32768 - 65536 = -32768.
    QTest::newRow("hex 16-bit pattern") << "&HFFFF" << -1.0;
    QTest::newRow("hex lowest 16-bit") << "&H8000" << -32768.0;
    // From five digits on the pattern is 32-bit: &H10000 stays 65536, &HFFFFFFFF wraps to -1, and
    // &H80000008 is 2147483656 - 4294967296 = -2147483640.
    QTest::newRow("hex beyond 16 bits") << "&H10000" << 65536.0;
    QTest::newRow("hex 32-bit pattern") << "&HFFFFFFFF" << -1.0;
    QTest::newRow("hex system colour") << "&H80000008" << -2147483640.0;
    // Hex wider than 32 bits gives 0, not a truncated value; IsNumeric rejects the same text
    // below.
    QTest::newRow("hex wider than 32 bits") << "&H1FFFFFFFF" << 0.0;
    QTest::newRow("hex stops at non-digit") << "&H1FG" << 31.0;
    QTest::newRow("hex without digits") << "&HG" << 0.0;
    // &O reads octal and stops at the first digit outside the base: &O17 is 8 + 7 = 15, and the 8
    // in "&O178" ends the scan.
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("octal stops at 8") << "&O178" << 15.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    // Overflow gives a signed infinity rather than an error, and underflow gives 0; a run of 400
    // nines overflows as well.
    QTest::newRow("too large") << "1e400" << inf;
    QTest::newRow("too large negative") << "-1e400" << -inf;
    QTest::newRow("too small") << "1e-400" << 0.0;
    QTest::newRow("many digits") << QString(400, u'9') << inf;
}

void tst_vbconv::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(vb::Val(text), expected);
}

void tst_vbconv::valNeverNegativeZero()
{
    for (const char *t : {"-0", "-0.0", "-0e5", "-1e-400"}) {
        const double v = vb::Val(QString::fromLatin1(t));
        QCOMPARE(v, 0.0);
        // 0.0 == -0.0 is true, so the QCOMPARE above passes for either zero; signbit is what
        // requires Val to return a positive zero, even when -1e-400 underflows.
        QVERIFY2(!std::signbit(v), t);
    }
}

void tst_vbconv::isNumeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("12") << "12" << true;
    QTest::newRow("blanks around") << " 7 " << true;
    QTest::newRow("tabs around") << "\t7\t" << true;
    QTest::newRow("3.5") << "3.5" << true;
    QTest::newRow("-4") << "-4" << true;
    QTest::newRow("1E3") << "1E3" << true;
    QTest::newRow("+5") << "+5" << true;
    QTest::newRow(".5") << ".5" << true;
    QTest::newRow("5.") << "5." << true;
    QTest::newRow("D exponent") << "2D-1" << true;
    QTest::newRow("hex") << "&H1F" << true;
    QTest::newRow("octal") << "&O17" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("abc") << "abc" << false;
    // IsNumeric is stricter than Val: blanks and tabs may surround the text, but nothing else may
    // follow or split the number, so "12abc", "1 2" and "- 4" are false although Val reads a
    // number from each.
    QTest::newRow("12abc") << "12abc" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("blank after sign") << "- 4" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("sign alone") << "-" << false;
    // An exponent marker with no digits makes the text non-numeric, unlike Val, which reads "3E"
    // as 3.
    QTest::newRow("E without digits") << "1E" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("thousands separator") << "1,000" << false;
    QTest::newRow("currency") << "$5" << false;
    QTest::newRow("hex without digits") << "&H" << false;
    // Hex past 32 bits and decimal overflow are both rejected, the same texts for which Val gives
    // 0 and infinity.
    QTest::newRow("hex wider than 32 bits") << "&H1FFFFFFFF" << false;
    // Only the &H and &O prefixes mark another base; the 0x form is not accepted.
    QTest::newRow("C hex") << "0x1F" << false;
    QTest::newRow("too large") << "1e400" << false;
    QTest::newRow("field name") << "Total" << false;
}

void tst_vbconv::isNumeric()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(vb::IsNumeric(text), expected);
}

void tst_vbconv::cint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");

    // CInt rounds halves to the even neighbour: 157.5 goes up to 158, 158.5 goes down to 158, and
    // -2.5, 0.5 and -0.5 go to -2, 0 and 0.
    QTest::newRow("half up to even") << 157.5 << true << 158;
    QTest::newRow("half down to even") << 158.5 << true << 158;
    QTest::newRow("negative half") << -2.5 << true << -2;
    // Whether 0.1 * 15 lands exactly on 1.5 or just above it, the result is 2, because 1.5 also
    // ties to the even 2; 10.5 * 15 is exactly 157.5 and ties to 158.
    QTest::newRow("just above a half") << 0.1 * 15 << true << 2;
    QTest::newRow("10.5 pixels") << 10.5 * 15 << true << 158;
    QTest::newRow("0.5") << 0.5 << true << 0;
    QTest::newRow("-0.5") << -0.5 << true << 0;
    QTest::newRow("1.5") << 1.5 << true << 2;
    QTest::newRow("below a half") << 32767.4 << true << 32767;
    // The accepted range is that of qint16: 2047 * 16 = 32752 and 1023 * 32 = 32736 fit, but 2048
    // * 16 = 32768 is one past 32767.
    QTest::newRow("widest box") << 2047.0 * 16 << true << 32752;
    QTest::newRow("highest box") << 1023.0 * 32 << true << 32736;
    QTest::newRow("box too wide") << 2048.0 * 16 << false << 0;
    QTest::newRow("lowest") << -32768.0 << true << -32768;
    // Rounding comes before the range check: -32768.5 ties to the even -32768, which fits, while
    // 32767.5 ties to 32768, which does not.
    QTest::newRow("half below lowest rounds to it") << -32768.5 << true << -32768;
    QTest::newRow("below lowest") << -32769.0 << false << 0;
    QTest::newRow("half above highest rounds over") << 32767.5 << false << 0;
    // NaN and infinity give an empty optional rather than a clamped number.
    QTest::newRow("NaN") << std::nan("") << false << 0;
    QTest::newRow("infinity") << inf << false << 0;
}

void tst_vbconv::cint()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    // An empty optional means the value does not fit, so expected is compared only for rows that
    // fit.
    const std::optional<qint16> r = vb::CInt(value);
    QCOMPARE(r.has_value(), fits);
    if (fits)
        QCOMPARE(int(*r), expected);
}

void tst_vbconv::clng_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint32>("expected");

    // CLng uses the same half-to-even rule over the qint32 range, so 32768 fits here although CInt
    // rejects it.
    QTest::newRow("half to even") << 2.5 << true << 2;
    QTest::newRow("beyond 16 bits") << 2048.0 * 16 << true << 32768;
    QTest::newRow("system colour") << -2147483640.0 << true << -2147483640;
    QTest::newRow("highest") << 2147483647.0 << true << 2147483647;
    // 2147483647.5 ties to the even 2147483648, one past the highest, while -2147483648.5 ties to
    // -2147483648, the lowest. That value is written as -2147483647 - 1 because 2147483648 by
    // itself does not fit in int before negation.
    QTest::newRow("half above highest") << 2147483647.5 << false << 0;
    QTest::newRow("half below lowest") << -2147483648.5 << true << qint32(-2147483647 - 1);
    QTest::newRow("too large") << 1e10 << false << 0;
}

void tst_vbconv::clng()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(qint32, expected);
    const std::optional<qint32> r = vb::CLng(value);
    QCOMPARE(r.has_value(), fits);
    if (fits)
        QCOMPARE(*r, expected);
}

// The properties dialog's way from a typed size to twips: Val, times the
// twips per pixel, rounded with halves to even.
void tst_vbconv::dialogSizes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("perPixel");
    QTest::addColumn<int>("expected");

    // Width rows use 15 twips per pixel; box rows use 16 for width and 32 for height, so 21 * 32 =
    // 672.
    QTest::newRow("default width") << "100" << 15 << 1500;
    QTest::newRow("default height") << "21" << 15 << 315;
    QTest::newRow("default box width") << "100" << 16 << 1600;
    QTest::newRow("default box height") << "21" << 32 << 672;
    // 10.5 * 15 = 157.5 ties to 158, while 10.5 * 16 = 168 is exact.
    QTest::newRow("half pixel") << "10.5" << 15 << 158;
    QTest::newRow("half pixel box") << "10.5" << 16 << 168;
    // Text that is not a number becomes 0 twips instead of an error, and blanks between digits are
    // ignored, so " 1 0 " is 10 pixels, or 150 twips.
    QTest::newRow("not a number") << "abc" << 15 << 0;
    QTest::newRow("blanks") << " 1 0 " << 15 << 150;
}

void tst_vbconv::dialogSizes()
{
    QFETCH(QString, typed);
    QFETCH(int, perPixel);
    QFETCH(int, expected);
    const auto r = vb::CInt(vb::Val(typed) * perPixel);
    // Every row must fit in 16 bits; an empty optional fails here before the value is compared.
    QVERIFY(r.has_value());
    QCOMPARE(int(*r), expected);
}

void tst_vbconv::singleText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");

    // singleText writes at most seven significant digits, so 1/3 gives 0.3333333 and 1234.5678
    // gives 1234.568; trailing zeros and a bare point are left off.
    QTest::newRow("whole") << 1515.0f << "1515";
    QTest::newRow("fraction") << 8.25f << "8.25";
    QTest::newRow("negative") << -120.0f << "-120";
    QTest::newRow("half") << 0.5f << "0.5";
    QTest::newRow("tenth") << 0.1f << "0.1";
    QTest::newRow("point size") << 8.25f << "8.25";
    QTest::newRow("zero") << 0.0f << "0";
    // Negative zero is written without a sign.
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("a third") << 1.0f / 3 << "0.3333333";
    QTest::newRow("needs more than 7 digits") << 1234.5678f << "1234.568";
    // Rounding to seven digits can carry into a new digit: 9.9999999 gives 10, and 9999999.5 gives
    // 1E+07 rather than an eight-digit fixed number.
    QTest::newRow("rounds up to a whole") << 9.9999999f << "10";
    QTest::newRow("highest fixed") << 9999999.0f << "9999999";
    // Fixed notation is used while the rounded value lies between 0.00001 and 9999999; outside
    // that range the text is scientific with a signed exponent of at least two digits, as in 1E-06
    // and 1E-45.
    QTest::newRow("1E+07") << 1e7f << "1E+07";
    QTest::newRow("rounds up to 1E+07") << 9999999.5f << "1E+07";
    QTest::newRow("scientific") << 12345678.0f << "1.234568E+07";
    QTest::newRow("negative scientific") << -2.5e10f << "-2.5E+10";
    QTest::newRow("smallest fixed") << 0.00001f << "0.00001";
    QTest::newRow("small scientific") << 0.000001f << "1E-06";
    QTest::newRow("largest") << std::numeric_limits<float>::max() << "3.402823E+38";
    QTest::newRow("denormal") << std::numeric_limits<float>::denorm_min() << "1E-45";
    // Values that are not finite are written out as NaN, Infinity and -Infinity.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << "NaN";
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << "Infinity";
    QTest::newRow("negative infinity") << -std::numeric_limits<float>::infinity() << "-Infinity";
}

void tst_vbconv::singleText()
{
    QFETCH(float, value);
    QFETCH(QString, expected);
    QCOMPARE(vb::singleText(value), expected);
}

void tst_vbconv::doubleText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // doubleText uses the same format with fifteen significant digits: 1700 / 15 becomes
    // 113.333333333333 and 2 / 3 becomes 0.666666666666667.
    QTest::newRow("1700 twips in pixels") << 1700 / 15.0 << "113.333333333333";
    QTest::newRow("1635 box twips") << 1635 / 16.0 << "102.1875";
    QTest::newRow("675 box twips") << 675 / 32.0 << "21.09375";
    QTest::newRow("whole") << 1500 / 15.0 << "100";
    QTest::newRow("two thirds") << 2 / 3.0 << "0.666666666666667";
    // 0.1 + 0.2 is not exactly 0.3 in binary, but rounded to fifteen digits it is written as 0.3.
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative half") << -0.5 << "-0.5";
    QTest::newRow("highest fixed") << 999999999999999.0 << "999999999999999";
    // Scientific notation starts at 1E+15, and the exponent widens to three digits when needed, as
    // 1E+300 shows.
    QTest::newRow("1E+15") << 1e15 << "1E+15";
    QTest::newRow("rounded scientific") << 123456789012345678.0 << "1.23456789012346E+17";
    QTest::newRow("three-digit exponent") << 1e300 << "1E+300";
    QTest::newRow("smallest fixed") << 1e-5 << "0.00001";
    QTest::newRow("small scientific") << 1e-6 << "1E-06";
    QTest::newRow("zero") << 0.0 << "0";
}

void tst_vbconv::doubleText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(vb::doubleText(value), expected);
}

// Positions and sizes in quarter twips, over the whole 16-bit twips range and
// beyond, must come back from their text exactly.
void tst_vbconv::singleTextReadsBack()
{
    // Quarter steps are exact in float, and 280000 quarter units cover -70000 to 70000. Each
    // value, such as 69999.75, has at most seven significant digits, so singleText can write it in
    // full.
    for (int i = -4 * 70000; i <= 4 * 70000; ++i) {
        const float f = float(i) / 4;
        const QString t = vb::singleText(f);
        // Val returns a double, which is narrowed to float so the check asks whether the text
        // names the same single.
        if (float(vb::Val(t)) != f)
            QFAIL(qPrintable(QStringLiteral("%1 reads back as %2").arg(t).arg(vb::Val(t))));
    }
}

// Whatever single is written, reading its text and writing it again gives the
// same text, so a file saved twice does not drift.
void tst_vbconv::singleTextIsStable()
{
    // A fixed seed draws the same 200000 bit patterns on every run, so a failure can be
    // reproduced.
    QRandomGenerator rng(20240301);
    for (int n = 0; n < 200000; ++n) {
        const quint32 bits = rng.generate();
        float f;
        // Copying raw bits reaches every kind of float, including denormals and both zeros; memcpy
        // is used because a pointer cast would break aliasing rules.
        std::memcpy(&f, &bits, sizeof f);
        // NaN and infinity are skipped, so only finite values are required to be stable.
        if (!std::isfinite(f))
            continue;
        const QString t1 = vb::singleText(f);
        // Only the text has to match: seven digits do not single out every float, so the value
        // read back may differ from f, but it must write the same text.
        const QString t2 = vb::singleText(float(vb::Val(t1)));
        if (t1 != t2)
            QFAIL(qPrintable(QStringLiteral("%1 then %2").arg(t1, t2)));
    }
}

QTEST_APPLESS_MAIN(tst_vbconv)
#include "tst_vbconv.moc"
