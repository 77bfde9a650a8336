/*
 * DateOrder reads a Qt date format for the order of day, month and year and the separator after
 * each of the first two parts. DateTyping keeps only the raw text typed. Each call re-splits that
 * text into parts with DateOrder::isSeparator, so typing, backspace and reading all work from one
 * string. type decides for each key whether it is refused, taken (adding a separator itself when a
 * part fills) or ends the date. read turns the three parts into a QDate, using the locale for
 * month names.
 */
#include "typeddate.h"

#include <QStringList>

namespace rt {

namespace {

// When the format separates with one of these, any of the three ends a part.
const QString interchangeable = QStringLiteral("/.-");

int maxDigits(QChar part)
{
    return part == QLatin1Char('y') ? 4 : 2;
}

bool allDigits(const QString &s)
{
    for (const QChar c : s) {
        if (!c.isDigit())
            return false;
    }
    // An empty string counts as neither digits nor letters.
    return !s.isEmpty();
}

bool allLetters(const QString &s)
{
    for (const QChar c : s) {
        if (!c.isLetter())
            return false;
    }
    return !s.isEmpty();
}

// Compares case-insensitively against the short and long names, both in context and standalone.
// Gives 0 when none matches, which later makes an invalid date.
int monthNamed(const QString &name, const QLocale &locale)
{
    for (int m = 1; m <= 12; ++m) {
        for (const auto form : {QLocale::ShortFormat, QLocale::LongFormat}) {
            if (name.compare(locale.monthName(m, form), Qt::CaseInsensitive) == 0
                || name.compare(locale.standaloneMonthName(m, form), Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return 0;
}

} // namespace

DateOrder::DateOrder(const QString &format)
{
    int parts = 0;
    bool seen[3] = {false, false, false};
    QString between;
    bool inQuote = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // A quote toggles literal text, and quoted characters count as text between parts.
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            ++i;
            continue;
        }
        if (inQuote || !c.isLetter()) {
            between += c;
            ++i;
            continue;
        }
        // Length of the run of one letter: "dd" gives 2, "MMM" gives 3, "yyyy" gives 4.
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        i += run;
        // d or dd is a day, M to MMMM a month, yy or yyyy a year. ddd, y, yyy or any other letter
        // gives -1.
        const int kind = c == QLatin1Char('d') && run <= 2   ? 0
                         : c == QLatin1Char('M') && run <= 4 ? 1
                         : c == QLatin1Char('y') && (run == 2 || run == 4) ? 2
                                                                           : -1;
        if (kind < 0 || seen[kind] || parts == 3)
            return; // a weekday, a time or a part twice: not usable
        if (parts > 0) {
            const QString trimmed = between.trimmed();
            // Parts with nothing between them, as in "ddMMyyyy", are rejected.
            if (between.isEmpty())
                return; // parts that run together cannot be told apart
            // The separator is the first non-blank character between parts, or a space when all
            // are blank. "dd. MM. yyyy" gives '.' twice.
            m_separators[parts - 1] = trimmed.isEmpty() ? QLatin1Char(' ') : trimmed.front();
        }
        between.clear();
        seen[kind] = true;
        m_parts[parts++] = c;
        // MMM or MMMM writes the month's name.
        if (kind == 1 && run > 2)
            m_textMonth = true;
    }
    // Every early return leaves the order unusable.
    m_usable = parts == 3;
}

bool DateOrder::isSeparator(QChar c) const
{
    if (!m_usable)
        return false;
    // With "dd/MM/yyyy", '/', '.' and '-' all count. With "dd MM yyyy", only a space does.
    if (c == m_separators[0] || c == m_separators[1])
        return true;
    return interchangeable.contains(c)
           && (interchangeable.contains(m_separators[0]) || interchangeable.contains(m_separators[1]));
}

QString DateOrder::words() const
{
    QStringList w;
    for (const QChar p : m_parts)
        w << (p == QLatin1Char('d') ? QStringLiteral("day") : p == QLatin1Char('M') ? QStringLiteral("month")
                                                                                     : QStringLiteral("year"));
    return w.join(QLatin1Char('/'));
}

int fourDigitYear(int twoDigits)
{
    // 29 gives 2029; 30 gives 1930.
    return twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits;
}

QStringList DateTyping::parts() const
{
    // Starts with one empty part, and each separator opens a new one: "12/" splits into "12" and
    // "".
    QStringList r(1);
    for (const QChar c : m_text) {
        if (m_order.isSeparator(c))
            r << QString();
        else
            r.last() += c;
    }
    return r;
}

bool DateTyping::full(int index, const QString &part) const
{
    // Only a part's last digit moves on: a first digit that no second could
    // follow (a day of 4, a month of 3) is kept as typed, so that keys in
    // another order (12/31/2025) stay what they were.
    return allDigits(part) && part.size() >= maxDigits(m_order.part(index));
}

DateTyping::Outcome DateTyping::type(QChar c)
{
    const QStringList p = parts();
    const int index = int(p.size()) - 1;
    const QString &current = p.last();
    if (m_order.isSeparator(c)) {
        // A part just left (by a separator, or because it was full) takes no
        // second separator; nor does an empty picker.
        if (current.isEmpty())
            return m_text.isEmpty() ? Refused : Taken;
        // A separator after a non-empty third part ends the date without being added.
        if (index == 2)
            return Ended;
        m_text += c;
        return Taken;
    }
    if (c.isDigit()) {
        // A digit is refused in a month being spelled and in a part already full.
        if (allLetters(current) || full(index, current))
            return Refused;
        m_text += c;
        // With "dd/MM/yyyy", typing 1 then 2 gives "12/". The last part gets no automatic
        // separator.
        if (index < 2 && full(index, current + c))
            m_text += m_order.separator(index);
        return Taken;
    }
    // Letters are taken only while typing a text month that holds letters or nothing so far.
    if (c.isLetter() && m_order.textMonth() && m_order.part(index) == QLatin1Char('M')
        && (current.isEmpty() || allLetters(current))) {
        m_text += c;
        return Taken;
    }
    return Refused;
}

void DateTyping::backspace()
{
    // This may remove a separator the picker added itself, going back into the part before.
    m_text.chop(1);
}

DateTyping::Outcome DateTyping::nextPart()
{
    const QStringList p = parts();
    if (p.last().isEmpty())
        return Refused;
    if (p.size() == 3)
        return Ended;
    m_text += m_order.separator(int(p.size()) - 1);
    return Taken;
}

bool DateTyping::complete() const
{
    const QStringList p = parts();
    // Complete once the third part is full: four digits when the year comes last, two otherwise.
    return p.size() == 3 && full(2, p.last());
}

QDate DateTyping::read(const QLocale &locale) const
{
    const QStringList p = parts();
    // Text set through setText can hold more than three parts; anything but three makes no date.
    if (!m_order.usable() || p.size() != 3)
        return {};
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString &s = p.at(i);
        const QChar kind = m_order.part(i);
        if (kind == QLatin1Char('M') && m_order.textMonth() && allLetters(s)) {
            month = monthNamed(s, locale);
            continue;
        }
        // A text month typed as digits is read as a number.
        if (!allDigits(s) || s.size() > maxDigits(kind))
            return {};
        const int n = s.toInt();
        if (kind == QLatin1Char('d'))
            day = n;
        else if (kind == QLatin1Char('M'))
            month = n;
        else if (s.size() == 2)
            year = fourDigitYear(n);
        else if (s.size() == 4)
            year = n;
        else
            return {}; // one or three digits are no year
    }
    const QDate date(year, month, day);
    // The picker holds no date before 2 January 100: its first day stands
    // for a picker without a date.
    if (!date.isValid() || date <= QDate(100, 1, 1))
        return {};
    return date;
}

} // namespace rt
