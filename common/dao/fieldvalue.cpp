/*
 * Converts values per DAO field type in both directions. toStored turns what a caller hands in
 * into the form SQLite keeps, through one private converter per type, and fromStored turns a
 * column's value back into what a caller reads. Each converter reports a refused value by setting
 * to false a flag that its caller set to true, and toStored turns that flag into a message naming
 * the field. Dates are kept as fixed-position text: dateText writes it and parseDateText reads it
 * back. Numbers inside texts are read in the C locale.
 */
#include "fieldvalue.h"

#include "fieldtype.h"
#include "localdatetime.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>

namespace dao {

namespace {

// Bool is left out on purpose: each converter tests for Bool first, so that true becomes -1 rather
// than 1.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
           || v.typeId() == QMetaType::QChar;
}

// Numbers in texts are read in the C locale: a stored value must not depend
// on the user's decimal separator.
bool parseNumber(const QString &text, double *out)
{
    bool ok = false;
    // A result that is infinite or not a number is refused, so such a value never reaches a Double
    // or Long field.
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(d)) {
        *out = d;
        return true;
    }
    return false;
}

// Returns -1 as soon as any character is not an ASCII digit. The caller must make sure that from +
// count lies within the text; parseDateText does this by checking the length first.
int digits(QStringView text, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or with "T" between, read by position:
// the stored form is fixed, and a date read with each record on every move
// must not go through a format parser. False on anything else.
bool parseDateText(QStringView text, QDate *date, QTime *time)
{
    // Only the two lengths of the stored forms are accepted, and every position read below lies
    // inside them.
    if (text.size() != 10 && text.size() != 19)
        return false;
    if (text[4] != u'-' || text[7] != u'-')
        return false;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    *date = QDate(year, month, day);
    *time = QTime(0, 0);
    if (text.size() == 19) {
        if ((text[10] != u' ' && text[10] != u'T') || text[13] != u':' || text[16] != u':')
            return false;
        const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
        if (hour < 0 || minute < 0 || second < 0)
            return false;
        *time = QTime(hour, minute, second);
    }
    // A month of 13 or an hour of 25 gets this far but gives an invalid QDate or QTime, and so
    // false.
    return date->isValid() && time->isValid();
}

// Only used to quote a refused value in toStored's message: a QDateTime is shown in the stored
// layout rather than in Qt's default form.
QString shownValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QLatin1String(FieldValue::DateFormat));
    return v.toString();
}

} // namespace

// Any milliseconds are dropped, so 09:05:03.700 is written as 09:05:03. An invalid date writes
// only a space followed by the time.
QString FieldValue::dateText(const QDate &date, const QTime &time)
{
    // Seconds are the finest grain a stored date keeps.
    const QTime t = time.isValid() ? time : QTime(0, 0);
    char text[48];
    if (date.isValid())
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                      t.hour(), t.minute(), t.second());
    else
        std::snprintf(text, sizeof text, " %02d:%02d:%02d", t.hour(), t.minute(), t.second());
    return QString::fromLatin1(text);
}

// Text, Memo and any unknown type number all go through toText. A null value never fails here:
// each converter maps it to null, or to 0 for Yes/No.
Result<QVariant> FieldValue::toStored(int type, const QVariant &value, const QString &field)
{
    bool ok = true;
    QVariant stored;
    switch (type) {
    case dbBoolean: stored = toYesNo(value, &ok); break;
    case dbDate: stored = toDate(value, &ok); break;
    case dbLong: stored = toLong(value, &ok); break;
    case dbDouble: stored = toDouble(value, &ok); break;
    default: stored = toText(value, &ok); break;
    }
    if (!ok)
        return fail(QStringLiteral("The value '%1' cannot be stored in the %2 field '%3'.")
                        .arg(shownValue(value), FieldTypes::name(type), field));
    return stored;
}

QVariant FieldValue::fromStored(int type, const QVariant &stored)
{
    // This runs for every bound field on every move: the kinds of value
    // SQLite gives (qlonglong, double, QString) are taken as they are, without
    // QVariant's general conversions.
    const int id = stored.typeId();
    switch (type) {
    // Stored 1 or -1 both read as -1. Text such as "Yes" goes through toYesNo, and a text that
    // toYesNo refuses reads as 0 rather than failing.
    case dbBoolean:
        if (id == QMetaType::LongLong)
            return qvariant_cast<qlonglong>(stored) != 0 ? -1 : 0;
        // A Yes/No field is never null; a foreign null reads as No.
        if (stored.isNull())
            return 0;
        if (isNumber(stored))
            return stored.toDouble() != 0 ? -1 : 0;
        {
            bool ok = true;
            const QVariant v = toYesNo(stored, &ok);
            return ok ? v : QVariant(0);
        }
    case dbDate: {
        if (stored.isNull())
            return QVariant();
        const QString text = stored.toString();
        const QStringView trimmed = QStringView(text).trimmed();
        QDate date;
        QTime time;
        // The year is four digits once the text is read; below 100 it is not one this engine wrote.
        if (!parseDateText(trimmed, &date, &time) || digits(trimmed, 0, 4) < 100)
            return text; // not written by this engine: show it as it stands
        return localDateTime(date, time);
    }
    case dbLong:
        // An integer too large for int stays a qlonglong, so a foreign value is never cut short.
        if (id == QMetaType::LongLong) {
            const qlonglong n = qvariant_cast<qlonglong>(stored);
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return int(n);
            return stored;
        }
        if (stored.isNull())
            return QVariant();
        return stored;
    case dbDouble:
        if (stored.isNull())
            return QVariant();
        if (isNumber(stored))
            return stored.toDouble();
        return stored;
    // Text and Memo, and any unknown type: anything that is neither a string nor null is turned
    // into its text form.
    default:
        if (id == QMetaType::QString)
            return stored; // shared, not copied
        if (stored.isNull())
            return QVariant();
        return stored.toString();
    }
}

QVariant FieldValue::initial(int type)
{
    return type == dbBoolean ? QVariant(0) : QVariant();
}

// Null and empty text are No, not failures. A text number such as "2.5" is Yes. A text such as
// "maybe", or a value of any other kind such as a QDate, clears ok.
QVariant FieldValue::toYesNo(const QVariant &value, bool *ok)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    if (isNumber(value))
        return value.toDouble() != 0 ? -1 : 0;
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
            return -1;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
            return 0;
        double d = 0;
        if (parseNumber(text, &d))
            return d != 0 ? -1 : 0;
    }
    *ok = false;
    return QVariant();
}

// A QDate is stored at midnight. Any other kind of value, or a text that does not match the stored
// layouts, leaves the date invalid and so clears ok.
QVariant FieldValue::toDate(const QVariant &value, bool *ok)
{
    if (value.isNull())
        return QVariant();

    QDate date;
    QTime time(0, 0);
    if (value.typeId() == QMetaType::QDateTime) {
        // The wall-clock time as the caller sees it, in whatever time zone it carries.
        const QDateTime dt = value.toDateTime();
        date = dt.date();
        time = dt.time();
    } else if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
    } else if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        // parseDateText can set the date before failing on the time part, so the date is cleared
        // again here.
        if (!parseDateText(text, &date, &time))
            date = QDate();
    }
    // The range a Jet date can hold.
    if (!date.isValid() || !time.isValid() || date.year() < 100 || date.year() > 9999) {
        *ok = false;
        return QVariant();
    }
    return dateText(date, time);
}

QVariant FieldValue::toLong(const QVariant &value, bool *ok)
{
    if (value.isNull())
        return QVariant();
    double d = 0;
    if (value.typeId() == QMetaType::Bool) {
        d = value.toBool() ? -1 : 0;
    } else if (isNumber(value)) {
        d = value.toDouble();
    } else if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        if (!parseNumber(text, &d)) {
            *ok = false;
            return QVariant();
        }
    } else {
        *ok = false;
        return QVariant();
    }
    // Halves to even, as a whole-number field rounds.
    d = std::nearbyint(d);
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        *ok = false;
        return QVariant();
    }
    // The value is stored as a qlonglong; fromStored turns it back into int when it is read.
    return qlonglong(d);
}

QVariant FieldValue::toDouble(const QVariant &value, bool *ok)
{
    if (value.isNull())
        return QVariant();
    // Bools follow the Yes/No convention here too, so true is stored as -1.0.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (isNumber(value))
        return value.toDouble();
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        double d = 0;
        if (parseNumber(text, &d))
            return d;
    }
    *ok = false;
    return QVariant();
}

// A value that no branch can turn into text clears ok. This applies to a non-text kind whose
// toString gives a null string.
QVariant FieldValue::toText(const QVariant &value, bool *ok)
{
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dateText(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return dateText(value.toDate(), QTime(0, 0));
    // Up to 15 significant digits in the C locale, so 0.1 is written as "0.1" and 1e20 as "1e+20",
    // whatever the user's separator.
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale::c().toString(value.toDouble(), 'g', 15);
    default:
        break;
    }
    if (isNumber(value) || isText(value) || value.canConvert<QString>()) {
        const QString text = value.toString();
        // A text kind such as an empty QByteArray is kept even when its string is null. For any
        // other kind, a null string means it had no text form.
        if (!text.isNull() || isText(value))
            return text;
    }
    *ok = false;
    return QVariant();
}

} // namespace dao
