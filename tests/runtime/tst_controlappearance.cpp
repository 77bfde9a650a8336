#include "control.h"
#include "form.h"
#include "vbcolor.h"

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
