/*
 * Data-driven tests for typed dates. Each row builds a DateOrder from a format and feeds keys one
 * at a time to a DateTyping, stopping at Ended. The test then checks both the text the typing
 * shows and the date it reads in English. A second pair of tests checks which formats give a
 * usable order, and the day/month/year words each one yields.
 */
#include "typeddate.h"

#include <QTest>

using namespace Qt::StringLiterals;
using rt::DateOrder;
using rt::DateTyping;

// Keys typed into a date picker, read whole in the order of its format.
class tst_typeddate : public QObject
{
    Q_OBJECT

private slots:
    // Columns are the format, the keys typed, the text expected on screen, and the date expected;
    // an invalid QDate marks keys that make no date.
    void keysReadAsADate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QString form2 = u"dd/MM/yyyy"_s;
        QTest::newRow("day/month/year") << form2 << u"3/5/2025"_s << u"3/5/2025"_s << QDate(2025, 5, 3);
        // Two digits fill a part, so the separator is put in: "03052025" shows as "03/05/2025".
        QTest::newRow("two digits move on") << form2 << u"03052025"_s << u"03/05/2025"_s << QDate(2025, 5, 3);
        // Each part takes two digits, so "452025" reads as day 45, month 20, year 25, which is no
        // date.
        QTest::newRow("a digit a part is no date") << form2 << u"452025"_s << u"45/20/25"_s << QDate();
        // The "/" typed right after the day moved on by itself is dropped rather than leaving an
        // empty month.
        QTest::newRow("a separator after a move is no second one")
            << form2 << u"03//05/2025"_s << u"03/05/2025"_s << QDate(2025, 5, 3);
        QTest::newRow("any of / . -") << form2 << u"3.5-2025"_s << u"3.5-2025"_s << QDate(2025, 5, 3);
        // Two-digit years: these rows pin 25 and 00 to the 2000s, and 30 and 99 to the 1900s.
        QTest::newRow("25 is 2025") << form2 << u"1/2/25"_s << u"1/2/25"_s << QDate(2025, 2, 1);
        QTest::newRow("00 is 2000") << form2 << u"1/2/00"_s << u"1/2/00"_s << QDate(2000, 2, 1);
        QTest::newRow("30 is 1930") << form2 << u"1/2/30"_s << u"1/2/30"_s << QDate(1930, 2, 1);
        QTest::newRow("99 is 1999") << form2 << u"1/2/99"_s << u"1/2/99"_s << QDate(1999, 2, 1);
        QTest::newRow("one digit is no year") << form2 << u"1/2/5"_s << u"1/2/5"_s << QDate();
        QTest::newRow("three digits are no year") << form2 << u"1/2/025"_s << u"1/2/025"_s << QDate();
        // The year stops at four digits, so the fifth key leaves the text as "1/2/2025".
        QTest::newRow("a fifth digit is not taken") << form2 << u"1/2/20255"_s << u"1/2/2025"_s << QDate(2025, 2, 1);
        // In day-first order, 12/31 reads as day 12 of month 31, which fails.
        QTest::newRow("the month first") << form2 << u"12/31/2025"_s << u"12/31/2025"_s << QDate();
        QTest::newRow("31 February") << form2 << u"31/02/2025"_s << u"31/02/2025"_s << QDate();
        QTest::newRow("day 0") << form2 << u"0/1/2025"_s << u"0/1/2025"_s << QDate();
        QTest::newRow("letters are not taken") << form2 << u"1a/2b/2025"_s << u"1/2/2025"_s << QDate(2025, 2, 1);
        // The empty month is not kept: the next digits fill it, giving "1/20/25", and month 20
        // fails.
        QTest::newRow("a part missing") << form2 << u"1//2025"_s << u"1/20/25"_s << QDate();
        // The date 100-01-01 reads as no date, since the empty picker shows it.
        QTest::newRow("the first day is the empty picker's")
            << form2 << u"01/01/0100"_s << u"01/01/0100"_s << QDate();
        QTest::newRow("month/day/yy") << u"M/d/yy"_s << u"5/3/25"_s << u"5/3/25"_s << QDate(2025, 5, 3);
        // The typed separators stay in the text even where the format has another one.
        QTest::newRow("dd.MM.yy") << u"dd.MM.yy"_s << u"3/5/30"_s << u"3/5/30"_s << QDate(1930, 5, 3);
        QTest::newRow("the year first") << u"yyyy-MM-dd"_s << u"2025-5-3"_s << u"2025-5-3"_s << QDate(2025, 5, 3);
        // Month names are matched against the English locale that read() is given; "may" is found
        // whatever its case.
        QTest::newRow("a month's name") << u"d MMM yyyy"_s << u"3 may 2025"_s << u"3 may 2025"_s << QDate(2025, 5, 3);
        QTest::newRow("a month's number where it has a name")
            << u"d MMM yyyy"_s << u"3 5 2025"_s << u"3 5 2025"_s << QDate(2025, 5, 3);
        QTest::newRow("no month of that name") << u"d MMM yyyy"_s << u"3 mai 2025"_s << u"3 mai 2025"_s << QDate();
    }

    void keysReadAsADate()
    {
        QFETCH(QString, format);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // Every row's format must give a usable order, or its typing would mean nothing.
        const DateOrder order(format);
        QVERIFY(order.usable());
        DateTyping typing(order);
        for (const QChar c : keys) {
            // Keys after Ended are not fed at all.
            if (typing.type(c) == DateTyping::Ended)
                break;
        }
        QCOMPARE(typing.text(), text);
        // A fixed locale keeps month-name rows from depending on the machine the test runs on.
        QCOMPARE(typing.read(QLocale(QLocale::English)), date);
    }

    // An empty words column marks a format with no usable order: a weekday, a time, or no
    // separators between the parts.
    void theOrderOfAFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("words");
        QTest::newRow("Form2") << u"dd/MM/yyyy"_s << u"day/month/year"_s;
        QTest::newRow("month first") << u"M/d/yy"_s << u"month/day/year"_s;
        QTest::newRow("year first") << u"yyyy-MM-dd"_s << u"year/month/day"_s;
        QTest::newRow("a weekday") << u"ddd d MMM yyyy"_s << u""_s;
        QTest::newRow("a time") << u"dd/MM/yyyy hh:mm"_s << u""_s;
        QTest::newRow("no separators") << u"ddMMyyyy"_s << u""_s;
    }

    void theOrderOfAFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, words);
        const DateOrder order(format);
        // The order is usable exactly when the row gives words, and only then are the words
        // compared.
        QCOMPARE(order.usable(), !words.isEmpty());
        if (order.usable())
            QCOMPARE(order.words(), words);
    }
};

QTEST_MAIN(tst_typeddate)
#include "tst_typeddate.moc"
