#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

namespace rt {

// The parts of a date in the order a display format writes them: a day, a
// month and a year, each once, with separators between them. A format that
// writes anything else (a time, a weekday) is not one a date is typed in.
class DateOrder
{
public:
    explicit DateOrder(const QString &format);

    bool usable() const { return m_usable; }
    // 'd', 'M' or 'y' for part 0, 1 and 2.
    QChar part(int i) const { return m_parts[i]; }
    // What the format writes after part 0 and part 1.
    QChar separator(int i) const { return m_separators[i]; }
    // The format writes the month's name rather than its number.
    bool textMonth() const { return m_textMonth; }
    // A key that ends a part: one the format puts between its parts, or,
    // where it uses "/", "." or "-", any of the three, as people write dates
    // either way.
    bool isSeparator(QChar c) const;
    // The order in words, as a message tells it: "day/month/year".
    QString words() const;

private:
    bool m_usable = false;
    bool m_textMonth = false;
    QChar m_parts[3];
    QChar m_separators[2];
};

// A year typed with two digits: 30 to 99 are 1930 to 1999, 00 to 29 are 2000 to 2029.
int fourDigitYear(int twoDigits);

// What a user types into a date picker, taken whole: digits and separators
// part by part in the order of the format. A part that can take no more
// digits (two for a day or month, four for a year) moves on to the next by
// itself, as a separator would.
class DateTyping
{
public:
    explicit DateTyping(const DateOrder &order) : m_order(order) {}

    enum Outcome {
        Refused, // no such key here; nothing changed
        Taken,   // the key is part of the date typed
        Ended,   // a separator after the last part: the date typed is complete
    };
    Outcome type(QChar c);
    // Starts again from a text shown (to take its last character off).
    void setText(const QString &text) { m_text = text; }
    void backspace();
    // Moves on to the next part, as a separator does; Ended after the last.
    Outcome nextPart();

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // The last part can take no more: nothing typed after it can belong to it.
    bool complete() const;
    // The date the keys make; invalid when they make none (a part missing
    // or out of range, a year of one or three digits, 31 February).
    QDate read(const QLocale &locale) const;

private:
    QStringList parts() const;
    bool full(int index, const QString &part) const;

    DateOrder m_order;
    QString m_text;
};

} // namespace rt
