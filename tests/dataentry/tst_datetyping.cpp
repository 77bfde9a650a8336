#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "scripteddialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace fixture;
using namespace records;
namespace tb = toolbarbutton;

namespace {

// A name, a date below it and a note below that: Tab goes Name, Due, Note.
projectfile::Design nameDateNote()
{
    projectfile::Design d = nameAndOptions();
    projectfile::Textbox note;
    note.dataField = u"Note"_s;
    note.g = tlhw(1900, 200, 285, 1935);
    d.textboxes << note;
    projectfile::Calendar c;
    c.dataField = u"Due"_s;
    c.value = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
    c.top = 1400;
    c.left = 200;
    d.calendars << c;
    return d;
}

// Record 1 has a date (at a time the picker does not show), record 2 none.
const QDateTime recordDate(QDate(2024, 1, 2), QTime(9, 30));
// The date an ADD or QUERY picker shows before the retype, as if picked.
const QDateTime pickedDate(QDate(2025, 5, 3), QTime(0, 0));

Rows someRecords(const QVariant &hit = QVariant())
{
    Rows r = {{1, u"Ann"_s, QVariant(), recordDate}, {2, u"Bob"_s, QVariant(), QVariant()}};
    // A record of the date the query should find, and only that one.
    if (hit.isValid())
        r.append({3, u"Hit"_s, QVariant(), hit});
    return r;
}

QLineEdit *textOf(QDateTimeEdit *picker)
{
    return picker->findChild<QLineEdit *>();
}

// Where on the picker's text a part of "02/01/2024" lies.
QPoint partAt(QDateTimeEdit *picker, const QString &before)
{
    QLineEdit *edit = textOf(picker);
    const int x = edit->fontMetrics().horizontalAdvance(before) + 4;
    return QPoint(x, edit->height() / 2);
}

// Enters the picker as a user does.
void enter(Form2 *f, QDateTimeEdit *picker, const QString &how)
{
    if (how == QLatin1String("Tab")) {
        f->textb1(1)->widget()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(f->textb1(1)->widget(), Qt::Key_Tab);
    } else if (how == QLatin1String("Shift+Tab")) {
        f->textb1(2)->widget()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(f->textb1(2)->widget(), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == QLatin1String("a click on the day")) {
        QTest::mouseClick(textOf(picker), Qt::LeftButton, {}, partAt(picker, u"0"_s));
    } else if (how == QLatin1String("a click on the year")) {
        QTest::mouseClick(textOf(picker), Qt::LeftButton, {}, partAt(picker, u"02/01/20"_s));
    } else if (how == QLatin1String("Home")) {
        QTest::mouseClick(textOf(picker), Qt::LeftButton, {}, partAt(picker, u"02/01/20"_s));
        QTest::keyClick(picker, Qt::Key_Home);
    } else if (how == QLatin1String("select-all")) {
        QTest::mouseClick(textOf(picker), Qt::LeftButton, {}, partAt(picker, u"02/0"_s));
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    }
}

// Types the keys; ">" is the Right arrow, which moves to the next part.
void typeKeys(QDateTimeEdit *picker, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char('>'))
            QTest::keyClick(picker, Qt::Key_Right);
        else
            QTest::keyClicks(picker, QString(c));
    }
}

struct Case {
    const char *name;
    QString keys;
    QString shows;
    QDate date; // invalid: no date, refused
};

// The cases every way of entering the picker meets, and those that read a date.
QList<Case> enteredCases()
{
    return {
        {"1/2/25", u"1/2/25"_s, u"01/02/2025"_s, QDate(2025, 2, 1)},
        {"31/12/2024", u"31/12/2024"_s, u"31/12/2024"_s, QDate(2024, 12, 31)},
        {"17/09/2022", u"17/09/2022"_s, u"17/09/2022"_s, QDate(2022, 9, 17)},
        {"the month first", u"12/31/2025"_s, u"12/31/2025"_s, QDate()},
        {"31 February", u"31/02/2025"_s, u"31/02/2025"_s, QDate()},
    };
}

QList<Case> readingCases()
{
    return {
        {"5/6/24", u"5/6/24"_s, u"05/06/2024"_s, QDate(2024, 6, 5)},
        {"31/12/2025", u"31/12/2025"_s, u"31/12/2025"_s, QDate(2025, 12, 31)},
        {"points", u"3.5.2025"_s, u"03/05/2025"_s, QDate(2025, 5, 3)},
        {"dashes", u"03-5-2025"_s, u"03/05/2025"_s, QDate(2025, 5, 3)},
        {"no separators", u"01022026"_s, u"01/02/2026"_s, QDate(2026, 2, 1)},
        {"the Right arrow", u"1>2>25"_s, u"01/02/2025"_s, QDate(2025, 2, 1)},
        {"30 is 1930", u"1/2/30"_s, u"01/02/1930"_s, QDate(1930, 2, 1)},
        {"29 is 2029", u"1/2/29"_s, u"01/02/2029"_s, QDate(2029, 2, 1)},
        {"29 February of a leap year", u"29/2/2024"_s, u"29/02/2024"_s, QDate(2024, 2, 29)},
        {"29 February of another year", u"29/2/2023"_s, u"29/2/2023"_s, QDate()},
        {"a year of one digit", u"1/2/5"_s, u"1/2/5"_s, QDate()},
        {"a year of three digits", u"1/2/202"_s, u"1/2/202"_s, QDate()},
        {"day 32", u"32/1/2025"_s, u"32/1/2025"_s, QDate()},
        {"month 13", u"1/13/2025"_s, u"1/13/2025"_s, QDate()},
        {"day and month only", u"1/2"_s, u"1/2"_s, QDate()},
    };
}

} // namespace

// A date typed into the data-entry form's picker, in the order day/month/
// year, is the date shown and stored, in ADD, EDIT and QUERY, from an empty
// picker and over a date, however the picker was entered. Keys that make no
// date stay as typed and are refused, with a message, by Upd, Sve and Start.
class tst_datetyping : public EntryTest
{
    Q_OBJECT

private slots:
    void init() { setUpCase(); }
    void cleanup() { tearDownCase(); }

    void aTypedDateIsStoredOrTold_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("overADate");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QDate>("date");
        const QStringList ways = {u"a click on the day"_s, u"a click on the year"_s, u"Tab"_s, u"Shift+Tab"_s,
                                  u"Home"_s, u"select-all"_s};
        const QStringList modes = {u"ADD"_s, u"EDIT"_s, u"QUERY"_s};
        const auto start = [](bool over) { return over ? "over a date" : "empty"; };
        // Every case from an empty picker and over a date, entered every
        // way; the modes take turns, so that each meets every case and start.
        const QList<Case> entered = enteredCases();
        for (int w = 0; w < ways.size(); ++w) {
            for (const bool over : {false, true}) {
                for (int c = 0; c < entered.size(); ++c) {
                    const QString &mode = modes.at((w + int(over) + c) % modes.size());
                    QTest::addRow("%s, %s, %s, %s", qPrintable(mode), start(over), qPrintable(ways.at(w)),
                                  entered.at(c).name)
                        << mode << over << ways.at(w) << entered.at(c).keys << entered.at(c).shows
                        << entered.at(c).date;
                }
            }
        }
        // What the keys read as, in every mode, from either start.
        const QList<Case> reading = readingCases();
        for (const QString &mode : modes) {
            for (int c = 0; c < reading.size(); ++c) {
                const bool over = (c + int(modes.indexOf(mode))) % 2 == 1;
                QTest::addRow("%s, %s, Tab, %s", qPrintable(mode), start(over), reading.at(c).name)
                    << mode << over << u"Tab"_s << reading.at(c).keys << reading.at(c).shows << reading.at(c).date;
            }
        }
    }

    void aTypedDateIsStoredOrTold()
    {
        QFETCH(QString, mode);
        QFETCH(bool, overADate);
        QFETCH(QString, entered);
        QFETCH(QString, keys);
        QFETCH(QString, shows);
        QFETCH(QDate, date);
        const bool query = mode == QLatin1String("QUERY");
        const QString p = addProject(u"dates"_s, nameDateNote(),
                                     someRecords(query && date.isValid() ? QVariant(QDateTime(date, QTime(11, 0)))
                                                                     : QVariant()));
        const Rows before = table(p);
        Form2 *f = openProject(p);
        QVERIFY(QTest::qWaitForWindowActive(f));
        auto *picker = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        if (mode == QLatin1String("EDIT")) {
            // The form opens on record 2, which has no date; record 1 has one.
            if (overADate)
                QVERIFY(press(f, tb::First));
            QVERIFY(press(f, tb::Edit));
        } else {
            QVERIFY(press(f, query ? tb::QRY : tb::Add));
            if (overADate)
                f->datebox1(1)->setDateValue(pickedDate);
        }
        QCOMPARE(picker->text().trimmed(),
                 overADate ? (mode == QLatin1String("EDIT") ? u"02/01/2024"_s : u"03/05/2025"_s) : QString());

        enter(f, picker, entered);
        QCOMPARE(QApplication::focusWidget(), picker);
        typeKeys(picker, keys);
        QTest::keyClick(picker, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->textb1(2)->widget());
        QCOMPARE(picker->text(), shows);
        QCOMPARE(m_dialogs->messages(), QStringList());

        const int store = query ? tb::Start : mode == QLatin1String("ADD") ? tb::Upd : tb::Sve;
        QVERIFY(press(f, store));
        if (!date.isValid()) {
            // Refused: the form stays in its mode with what was typed.
            QCOMPARE(m_dialogs->messages(),
                     QStringList{u"The date typed in Due, %1, is not a date: dates are written day/month/year."_s.arg(
                         shows)});
            QCOMPARE(panels(f).at(2), mode);
            QCOMPARE(picker->text(), shows);
            QVERIFY(!f->datebox1(1)->dateValue().isValid());
            QCOMPARE(table(p), before);
            return;
        }
        QCOMPARE(m_dialogs->messages(), QStringList());
        if (query) {
            // The search finds the one record of that date.
            QCOMPARE(panels(f), (QStringList{u"3"_s, u"1"_s, u"QUERY"_s}));
            QCOMPARE(table(p), before);
            return;
        }
        // The time is not shown: the date typed keeps the one it replaced.
        const QTime time = overADate && mode == QLatin1String("EDIT") ? recordDate.time() : QTime(0, 0);
        const QVariant stored(QDateTime(date, time).toString(u"yyyy-MM-dd HH:mm:ss"_s));
        Rows expected = before;
        if (mode == QLatin1String("ADD"))
            expected.append({3, QVariant(), QVariant(), stored});
        else
            expected[overADate ? 0 : 1][3] = stored;
        QCOMPARE(table(p), expected);
    }

    // The popup calendar and the arrow keys work on the date shown; a day
    // picked replaces keys that made no date.
    void theCalendarAndTheArrowsStillWork()
    {
        const QString p = addProject(u"dates"_s, nameDateNote(), someRecords());
        Form2 *f = openProject(p);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QVERIFY(press(f, tb::First));
        QVERIFY(press(f, tb::Edit));
        auto *picker = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        QTest::mouseClick(textOf(picker), Qt::LeftButton, {}, partAt(picker, u"02/0"_s)); // the month
        QTest::keyClick(picker, Qt::Key_Up);
        QCOMPARE(picker->text(), u"02/02/2024"_s);
        enter(f, picker, u"Tab"_s); // the day
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(picker->text(), u"01/02/2024"_s);
        QCOMPARE(f->datebox1(1)->dateValue(), QDateTime(QDate(2024, 2, 1), recordDate.time()));

        // Keys that make no date have no date to step.
        QTest::keyClicks(picker, u"31/02/2025"_s);
        QTest::keyClick(picker, Qt::Key_Up);
        QCOMPARE(picker->text(), u"31/02/2025"_s);
        QVERIFY(!f->datebox1(1)->dateValue().isValid());

        // A day picked in the calendar replaces them.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QTRY_VERIFY(picker->calendarWidget()->isVisible());
        picker->calendarWidget()->setSelectedDate(QDate(2024, 2, 10));
        QTest::keyClick(picker->calendarWidget()->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!picker->calendarWidget()->isVisible());
        QCOMPARE(picker->text(), u"10/02/2024"_s);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(table(p).at(0).at(3), QVariant(u"2024-02-10 09:30:00"_s));
    }

    // A move in EDIT would store the keys: it is refused the same way, and
    // the form stays on the record.
    void aMoveOverADateThatIsNoDateIsRefused()
    {
        const QString p = addProject(u"dates"_s, nameDateNote(), someRecords());
        Form2 *f = openProject(p);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QVERIFY(press(f, tb::Edit));
        auto *picker = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        enter(f, picker, u"Tab"_s);
        QTest::keyClicks(picker, u"12/31/2025"_s);
        QVERIFY(press(f, tb::First));
        QCOMPARE(m_dialogs->messages(),
                 QStringList{u"The date typed in Due, 12/31/2025, is not a date: dates are written day/month/year."_s});
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"EDIT"_s}));
        QCOMPARE(picker->text(), u"12/31/2025"_s);
        // The refusal puts the cursor back into the date: a retype replaces it.
        QCOMPARE(QApplication::focusWidget(), picker);
        QTest::keyClicks(picker, u"31/12/2025"_s);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(table(p).at(1).at(3), QVariant(u"2025-12-31 00:00:00"_s));
    }
};

QTEST_MAIN(tst_datetyping)
#include "tst_datetyping.moc"
