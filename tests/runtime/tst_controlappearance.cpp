#include "control.h"
#include "form.h"
#include "vbcolor.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

using rt::Control;
using rt::ControlType;

// What a control keeps and shows: its text as the program reads it back,
// and how it looks when disabled or given the dialog font.
class tst_controlappearance : public QObject
{
    Q_OBJECT

private slots:
    void multiLineTextKeepsCrLf_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("read");
        QTest::newRow("CR LF") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("an empty line") << "a\r\n\r\nb" << "a\r\n\r\nb";
        QTest::newRow("bare line feeds") << "a\nb" << "a\r\nb";
        QTest::newRow("one line") << "a" << "a";
    }

    void multiLineTextKeepsCrLf()
    {
        QFETCH(QString, set);
        QFETCH(QString, read);
        rt::Form form(QStringLiteral("f"));
        Control box(ControlType::TextBox, QStringLiteral("box"), -1, &form, rt::ControlStyle{true});
        box.setText(set);
        QCOMPARE(box.Text(), read);
        // Setting what it reads changes nothing, not even the change flag.
        box.setBoundChanged(false);
        box.setText(read);
        QVERIFY(!box.boundChanged());
    }

    // A picker without a value still takes a typed date, section by section
    // from the day, and its calendar opens on today's month, not the year 100.
    void anEmptyDatePickerTakesATypedDateAndOpensOnToday()
    {
        rt::Form form(QStringLiteral("f"));
        Control picker(ControlType::DTPicker, QStringLiteral("d"), -1, &form);
        picker.setCustomFormat(QStringLiteral("dd/MM/yyyy"));
        picker.setDateValue(QDateTime());
        form.show();
        picker.setVisible(true);
        QVERIFY(!picker.dateValue().isValid());
        auto *edit = qobject_cast<QDateTimeEdit *>(picker.widget());
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QTRY_VERIFY(edit->calendarWidget()->isVisible());
        QCOMPARE(edit->calendarWidget()->yearShown(), QDate::currentDate().year());
        QCOMPARE(edit->calendarWidget()->monthShown(), QDate::currentDate().month());
        QVERIFY(!picker.dateValue().isValid());
        QTest::keyClick(edit->calendarWidget()->window(), Qt::Key_Escape);

        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("01022026"));
        QCOMPARE(picker.dateValue().date(), QDate(2026, 2, 1));
    }

    // A date is typed as it is written: each separator moves on to the next
    // part, "/", "." and "-" alike where the format uses one of them, and
    // the date typed is the picker's value. Tab leaves the picker; a
    // separator never does.
    void aDateTypedWithSeparators_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        const QString form2 = QStringLiteral("dd/MM/yyyy");
        QTest::newRow("two digits a part") << form2 << "03/05/2025" << QDate(2025, 5, 3);
        QTest::newRow("one digit a part") << form2 << "3/5/2025" << QDate(2025, 5, 3);
        QTest::newRow("points") << form2 << "03.05.2025" << QDate(2025, 5, 3);
        QTest::newRow("dashes") << form2 << "3-5-2025" << QDate(2025, 5, 3);
        QTest::newRow("a month that could take a second digit") << form2 << "31/1/2025" << QDate(2025, 1, 31);
        QTest::newRow("a two-digit month after one") << form2 << "1/12/2025" << QDate(2025, 12, 1);
        QTest::newRow("a separator after the last part") << form2 << "03/05/2025/" << QDate(2025, 5, 3);
        QTest::newRow("slashes in a format of points") << "dd.MM.yyyy" << "03/05/2025" << QDate(2025, 5, 3);
        QTest::newRow("the year first") << "yyyy-MM-dd" << "2025-05-03" << QDate(2025, 5, 3);
        QTest::newRow("the month first") << "M/d/yyyy" << "5/3/2025" << QDate(2025, 5, 3);
        // The canvas's picker shows the format of the system's settings.
        const QString system = QLocale().dateFormat(QLocale::ShortFormat);
        const QString written = QDate(2025, 5, 3).toString(system);
        // A two-digit year reads in the window 1930-2029 there too.
        QTest::newRow("the system's format") << system << written << QDate(2025, 5, 3);
        QTest::newRow("a two-digit year, the month first") << "M/d/yy" << "5/3/25" << QDate(2025, 5, 3);
        QTest::newRow("a two-digit year of 30") << "dd.MM.yy" << "03.05.30" << QDate(1930, 5, 3);
    }

    void aDateTypedWithSeparators()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QVERIFY(date.isValid());
        rt::Form form(QStringLiteral("f"));
        Control picker(ControlType::DTPicker, QStringLiteral("d"), -1, &form);
        Control next(ControlType::TextBox, QStringLiteral("t"), -1, &form);
        picker.Move(120, 120, 1515, 315);
        next.Move(120, 600, 1515, 315);
        picker.setCustomFormat(format);
        picker.setDateValue(QDateTime());
        form.show();
        picker.setVisible(true);
        next.setVisible(true);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *edit = qobject_cast<QDateTimeEdit *>(picker.widget());
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(picker.dateValue(), QDateTime(date, QTime(0, 0)));

        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next.widget());
        QCOMPARE(picker.dateValue(), QDateTime(date, QTime(0, 0)));
    }

    void aDisabledControlIsGreyWhateverItsColour()
    {
        rt::Form form(QStringLiteral("f"));
        Control label(ControlType::Label, QStringLiteral("l"), -1, &form);
        label.setForeColor(rt::rgb(255, 0, 0));
        const QPalette pal = label.widget()->palette();
        QCOMPARE(pal.color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(pal.color(QPalette::Inactive, QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(pal.color(QPalette::Disabled, QPalette::WindowText) != QColor(255, 0, 0));
    }

    void theDialogFontIsTheCondensedFace()
    {
        rt::Form form(QStringLiteral("f"));
        Control label(ControlType::Label, QStringLiteral("l"), -1, &form);
        label.setFontName(QStringLiteral("MS Sans Serif"));
        label.setFontBold(true);
        QCOMPARE(QFontInfo(label.widget()->font()).family(), QStringLiteral("DejaVu Sans Condensed"));
        label.setFontName(QStringLiteral("NoSuchFontAnywhere"));
        QCOMPARE(QFontInfo(label.widget()->font()).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(label.FontName(), QStringLiteral("NoSuchFontAnywhere"));
    }
};

QTEST_MAIN(tst_controlappearance)
#include "tst_controlappearance.moc"
