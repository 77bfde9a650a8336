#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Conversions that give the results the program's forms and files rely on:
// reading the number a typed text begins with, telling whether a text is a
// number, rounding to the program's integers, and the decimal text of the
// single- and double-precision values that the files and dialogs show.
// None of them depends on the locale: "." is always the decimal point.
namespace vb {

// The number at the start of a text.
// - Blanks, tabs and line feeds are ignored wherever they stand, between
//   digits too: " 1 2 " reads 12, "- 5" reads -5.
// - One optional sign, digits with at most one "." as the decimal point
//   (".5" and "5." are numbers), then an optional exponent: E or D (either
//   case), an optional sign and at least one digit; an E without digits ends
//   the number before the E ("3E" reads 3).
// - Reading stops at the first character that cannot continue the number; a
//   text with no leading number reads 0 ("", "abc", "-", ".").
// - "&H" followed by hex digits and "&O" by octal digits (either case) read
//   as an integer. A value up to &HFFFF is a 16-bit pattern and one up to
//   &HFFFFFFFF a 32-bit pattern, so &HFFFF and &HFFFFFFFF both read -1 and
//   &H8000 reads -32768, while &H10000 reads 65536. A pattern wider than
//   32 bits reads 0.
// - A decimal number too large for a double reads as infinity of its sign
//   (so it fails every range check after it); one too small reads 0.
// The result is never -0.
double Val(const QString &text);

// Whether a text is a number as a whole: blanks and tabs before and after are
// allowed, and then the text must be one number of the form that Val reads
// (sign directly before the digits, digits with an optional ".", optional
// exponent with digits), or an "&H"/"&O" value of at most 32 bits.
// Accepted: "12", " 7 ", "3.5", "-4", "+5", ".5", "5.", "1E3", "2D-1", "&H1F".
// Refused: "", " ", ".", "abc", "12abc", "1E", "- 4", and a text with blanks
// inside the number such as "1 2" (Val reads that as 12, but the text is two
// numbers, not one). Thousands separators and currency signs are refused, and
// so is a number too large for a double ("1E400").
bool IsNumeric(const QString &text);

// Round to the nearest whole number, halves to the even neighbour
// (157.5 -> 158, 158.5 -> 158, -2.5 -> -2), then check the range.
// nullopt when the rounded value does not fit, and for NaN.
std::optional<qint16> CInt(double value);
std::optional<qint32> CLng(double value);

// The decimal text of a single: the shortest text that reads back as the same
// single, with at most 7 significant digits (a value that needs more is
// rounded to 7), no trailing zeros, no decimal point when whole, "0" before
// the point of a fraction ("1515", "8.25", "-120", "0.5"). Values whose
// rounded decimal exponent is 7 or more, or below -5, are written in
// scientific form with a two-digit exponent ("1E+07", "1.234568E+07",
// "1E-06"); 10000000 is the first whole single written that way, 0.00001 the
// smallest value still written in fixed form. Twips and point sizes never
// reach either limit. Zero of either sign is "0"; NaN and the infinities give
// "NaN", "Infinity" and "-Infinity", which no reader takes back.
QString singleText(float value);

// The same for a double with at most 15 significant digits: 1700 / 15 gives
// "113.333333333333", 1635 / 16 gives "102.1875". Scientific form from a
// rounded exponent of 15 ("1E+15") and below -5.
QString doubleText(double value);

} // namespace vb
