/*
 * Parses and prints numbers without using the locale. Val removes every blank, then scanNumber
 * hands "&H"/"&O" text to scanRadix and the rest to scanDecimal; each fills a Scan with whether
 * digits were found, whether the value fits and where reading stopped. IsNumeric scans the trimmed
 * text and requires all of it to be read. CInt and CLng share roundToInt, and singleText and
 * doubleText share decimalText, which formats with to_chars, splits the text with splitScientific
 * and arranges it with layout.
 */
#include "vbconv.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vb {

namespace {

// Line feeds count as blanks only for Val; IsNumeric trims only spaces and tabs itself.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Gives -1 for any non-hex character; scanRadix also refuses digits at or above its base, so "&O8"
// has no digits.
int hexDigit(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// What a number at the start of a text came to.
struct Scan
{
    bool found = false;    // there were digits
    bool fits = true;      // the value fits a double (or 32 bits for &H/&O)
    qsizetype end = 0;     // where reading stopped
    double value = 0;
};

// "&H..." or "&O...": the value as a 16- or 32-bit pattern.
Scan scanRadix(QStringView s)
{
    Scan r;
    // scanNumber calls this only when s has at least two characters and starts with "&" and a
    // radix letter.
    const bool hex = s[1] == u'H' || s[1] == u'h';
    const int base = hex ? 16 : 8;
    qsizetype i = 2;
    quint64 acc = 0;
    for (; i < s.size(); ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0 || d >= base)
            break;
        r.found = true;
        // Once acc is past 32 bits it stops growing, so it cannot wrap its 64 bits and stays too
        // wide; the remaining digits are still consumed.
        if (acc <= 0xFFFFFFFFull)
            acc = acc * base + quint64(d);
    }
    r.end = r.found ? i : 0;
    if (!r.found)
        return r;
    // &HFFFF gives 65535, which fits 16 bits and reads as qint16 -1; &H10000 gives 65536, which
    // falls to the 32-bit branch and stays 65536.
    if (acc <= 0xFFFFull)
        r.value = qint16(quint16(acc));
    else if (acc <= 0xFFFFFFFFull)
        r.value = qint32(quint32(acc));
    else
        r.fits = false;
    return r;
}

// A decimal number at the start of s, which holds no blanks to skip.
Scan scanDecimal(QStringView s)
{
    Scan r;
    qsizetype i = 0;
    // std::from_chars takes no leading "+", so only a minus goes into the ASCII copy.
    std::string ascii;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            ascii += '-';
        ++i;
    }
    std::string intDigits, fracDigits;
    while (i < s.size() && isDigit(s[i]))
        intDigits += char(s[i++].unicode());
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            fracDigits += char(s[i++].unicode());
    }
    if (intDigits.empty() && fracDigits.empty())
        return r;
    r.found = true;
    r.end = i;
    // ".5" is passed on as "0.5", and "5." as "5".
    ascii += intDigits.empty() ? std::string("0") : intDigits;
    if (!fracDigits.empty())
        ascii += '.' + fracDigits;

    // The exponent counts only when digits follow its letter and sign.
    long long exponent = 0;
    if (i < s.size()) {
        const QChar e = s[i];
        if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
            qsizetype j = i + 1;
            bool negative = false;
            if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
                negative = s[j] == u'-';
                ++j;
            }
            std::string expDigits;
            while (j < s.size() && isDigit(s[j])) {
                expDigits += char(s[j].unicode());
                // The capped exponent only tells overflow from underflow below; the full digit
                // text goes to from_chars.
                if (exponent < 1000000)
                    exponent = exponent * 10 + (s[j].unicode() - u'0');
                ++j;
            }
            if (!expDigits.empty()) {
                ascii += 'e';
                if (negative) {
                    ascii += '-';
                    exponent = -exponent;
                }
                ascii += expDigits;
                r.end = j;
            } else {
                // An E without digits is left unread: "3E" ends after the 3, with exponent 0.
                exponent = 0;
            }
        }
    }

    double v = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v,
                                     std::chars_format::general);
    // On this error from_chars leaves v at 0. For "1E400", one integer digit gives magnitude 400 +
    // 1 = 401, so the result is infinity with fits false. For "0.001E-400", two zeros stand before
    // the 1, giving -400 - 2 = -402, so the result is 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: which one follows from where
        // the first significant digit stands.
        const auto firstInt = intDigits.find_first_not_of('0');
        long long magnitude = exponent;
        if (firstInt != std::string::npos)
            magnitude += qsizetype(intDigits.size() - firstInt);
        else
            magnitude -= qsizetype(fracDigits.find_first_not_of('0'));
        const bool negative = !ascii.empty() && ascii[0] == '-';
        if (magnitude > 0) {
            r.fits = false;
            v = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        } else {
            v = 0;
        }
    }
    // Turns -0, from "-0" or an underflowing negative, into +0.
    r.value = v == 0 ? 0.0 : v;
    return r;
}

Scan scanNumber(QStringView s)
{
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar k = s[1];
        if (k == u'H' || k == u'h' || k == u'O' || k == u'o')
            return scanRadix(s);
        return {};
    }
    return scanDecimal(s);
}

template<typename Int>
std::optional<Int> roundToInt(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    const double lower = std::floor(value);
    const double rest = value - lower; // exact for every double
    double r = lower;
    // Ties go to the even neighbour: 2.5 has lower 2, which is even, and stays 2; -2.5 has lower
    // -3, which is odd, and becomes -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0))
        r = lower + 1;
    // The range is checked after rounding: 32767.5 rounds to 32768, so qint16 gives nullopt.
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(r);
}

// The decimal text of a value whose digits are given in scientific form:
// digits d1 d2 ... (no trailing zeros) meaning d1.d2... x 10^exponent.
QString layout(bool negative, const std::string &digits, int exponent, int highExponent)
{
    std::string out;
    if (negative)
        out += '-';
    // Digits "1234568" with exponent 7 and highExponent 7 give "1.234568E+07". In fixed form,
    // "825" with exponent 0 gives "8.25", "12" with exponent 2 gives "120", and "5" with exponent
    // -1 gives "0.5".
    if (exponent >= highExponent || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        const int a = std::abs(exponent);
        if (a < 10)
            out += '0';
        out += std::to_string(a);
    } else if (exponent >= 0) {
        const size_t whole = size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + '.' + digits.substr(whole);
        }
    } else {
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// Splits to_chars' scientific text ("-1.2345e+07") into digits and exponent.
void splitScientific(const char *first, const char *last, bool *negative, std::string *digits,
                     int *exponent)
{
    *negative = false;
    digits->clear();
    const char *p = first;
    if (p < last && *p == '-') {
        *negative = true;
        ++p;
    }
    for (; p < last && *p != 'e'; ++p) {
        if (*p != '.')
            *digits += *p;
    }
    *exponent = 0;
    // Skips the "e" and a "+", which from_chars for integers does not accept; a "-" is read as the
    // sign.
    if (p < last)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), last, *exponent);
    const auto lastNonZero = digits->find_last_not_of('0');
    // Drops trailing zeros but keeps at least one digit.
    digits->erase(lastNonZero == std::string::npos ? 1 : lastNonZero + 1);
}

template<typename F>
QString decimalText(F value, int maxDigits, int highExponent)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    // Shortest text that reads back as the same value; if that needs more
    // digits than the type shows, round to the digits it shows.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    bool negative;
    std::string digits;
    int exponent;
    splitScientific(buf, res.ptr, &negative, &digits, &exponent);
    // 1700 / 15 needs more than 15 digits to read back, so it is printed again with 14 digits
    // after the point, "1.13333333333333e+02", which layout turns into "113.333333333333". The
    // exponent used is the one after this rounding, so it can be one higher.
    if (int(digits.size()) > maxDigits) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                            maxDigits - 1);
        splitScientific(buf, res.ptr, &negative, &digits, &exponent);
    }
    return layout(negative, digits, exponent, highExponent);
}

} // namespace

double Val(const QString &text)
{
    QString compact;
    compact.reserve(text.size());
    // Blanks are removed wherever they stand, so "- 5" and " 1 2 " scan as "-5" and "12".
    for (const QChar c : text) {
        if (!isBlank(c))
            compact += c;
    }
    const Scan r = scanNumber(compact);
    // An over-wide &H/&O pattern reads 0, while a decimal that is too large keeps its infinity.
    if (!r.found || (!r.fits && compact.startsWith(u'&')))
        return 0;
    return r.value;
}

bool IsNumeric(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    const QStringView s = QStringView(text).mid(from, to - from);
    if (s.isEmpty())
        return false;
    const Scan r = scanNumber(s);
    // end must reach the end of the trimmed text, so "12abc" and "1 2" are refused; fits refuses
    // "1E400".
    return r.found && r.fits && r.end == s.size();
}

std::optional<qint16> CInt(double value)
{
    return roundToInt<qint16>(value);
}

std::optional<qint32> CLng(double value)
{
    return roundToInt<qint32>(value);
}

QString singleText(float value)
{
    return decimalText(value, 7, 7);
}

QString doubleText(double value)
{
    return decimalText(value, 15, 15);
}

} // namespace vb
