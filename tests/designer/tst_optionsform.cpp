/*
 * Tests the options dialog's grid-size box. An entry in pixels becomes gridsize in twips at 15 per
 * pixel, rounded with halves to even; an empty box, 0 or anything above 1500 gives 400. OK with a
 * value below one twip keeps the dialog open and shows a message. Cancel, the close box and Esc
 * unload the dialog without touching gridsize, while both Enter keys act as OK.
 */
#include "form1.h"
#include "optionsform.h"

#include "module1.h"
#include "scripteddialogs.h"

#include <QTest>

using namespace Module1;

class tst_optionsform : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("twips");
        QTest::newRow("empty") << QString() << 400;
        QTest::newRow("zero") << QStringLiteral("0") << 400;
        QTest::newRow("20") << QStringLiteral("20") << 300;
        QTest::newRow("1500") << QStringLiteral("1500") << 22500;
        QTest::newRow("1501") << QStringLiteral("1501") << 400;
        QTest::newRow("2000") << QStringLiteral("2000") << 400;
        // 10.5 × 15 = 157.5 rounds to the even 158, and likewise 0.1 × 15 = 1.5 gives 2.
        QTest::newRow("10.5 to even") << QStringLiteral("10.5") << 158;
        QTest::newRow("0.1") << QStringLiteral("0.1") << 2;
        // 0.034 × 15 = 0.51, just enough to round to 1 twip.
        QTest::newRow("just above 1/30") << QStringLiteral("0.034") << 1;
        QTest::newRow("7") << QStringLiteral("7") << 105;
        // Spaces anywhere are dropped, so " 2 0 " reads as 20, that is 300 twips.
        QTest::newRow("blanks ignored") << QStringLiteral(" 2 0 ") << 300;
    }

    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(int, twips);
        rt::ScriptedDialogs answers;
        Form1 canvas;
        canvas.setWidth(9885);
        canvas.setHeight(4425);
        canvas.Form_Load();
        // A value no row expects, so the comparison below shows that OK wrote gridsize.
        gridsize = 123;
        optionsform *dlg = optionsformInstance::get();
        QCOMPARE(dlg->gridsizetext->Text(), QString()); // never shows the current size
        dlg->gridsizetext->setText(entry);
        dlg->optionsok_Click();
        QCOMPARE(int(gridsize), twips);
        QVERIFY(!optionsformInstance::loaded());
        // The first vertical grid line sits at x = gridsize only when that fits the 9885-twip
        // canvas; the 22500 row skips this check.
        if (twips < canvas.Width())
            QCOMPARE(canvas.vertgridline(1)->X1(), float(twips));
        QVERIFY(answers.messages().isEmpty());
    }

    void entriesBelowOneTwip_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("negative") << QStringLiteral("-5");
        // Unlike "0", which gives the standard grid, "00" is refused.
        QTest::newRow("another zero") << QStringLiteral("00");
        QTest::newRow("no number") << QStringLiteral("abc");
        QTest::newRow("tiny fraction") << QStringLiteral("0.01");
        // 0.0333 × 15 = 0.4995 rounds to 0, below the one twip the grid needs.
        QTest::newRow("just below 1/30") << QStringLiteral("0.0333");
    }

    void entriesBelowOneTwip()
    {
        QFETCH(QString, entry);
        rt::ScriptedDialogs answers;
        gridsize = 400;
        optionsform *dlg = optionsformInstance::get();
        dlg->gridsizetext->setText(entry);
        dlg->optionsok_Click();
        QCOMPARE(answers.messages(),
                 QStringList({QStringLiteral("The grid size is a number of pixels above 1/30 (a pixel is 15 "
                                             "twips, and the grid needs at least 1 twip). A number above 1500, "
                                             "an empty box or 0 gives the standard grid of 400 twips.")}));
        QCOMPARE(gridsize, qint16(400));
        // The dialog stays loaded with the rejected text and gridsize keeps 400, so the test
        // unloads the dialog itself before the next row.
        QVERIFY(optionsformInstance::loaded());
        QCOMPARE(dlg->gridsizetext->Text(), entry);
        optionsformInstance::unload();
    }

    void cancelAndTheCloseBoxChangeNothing()
    {
        gridsize = 400;
        optionsform *dlg = optionsformInstance::get();
        dlg->gridsizetext->setText(QStringLiteral("20"));
        dlg->optionscancel_Click();
        QCOMPARE(gridsize, qint16(400));
        QVERIFY(!optionsformInstance::loaded());
        dlg = optionsformInstance::get();
        dlg->show();
        dlg->gridsizetext->setText(QStringLiteral("20"));
        // Closing the shown dialog through its close box acts like Cancel.
        dlg->close();
        QCOMPARE(gridsize, qint16(400));
        QVERIFY(!optionsformInstance::loaded());
    }

    void enterIsOkAndEscIsCancel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("twips");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 300;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 300;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 400;
    }

    void enterIsOkAndEscIsCancel()
    {
        QFETCH(int, key);
        QFETCH(int, twips);
        rt::ScriptedDialogs answers;
        gridsize = 400;
        optionsform *dlg = optionsformInstance::get();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        dlg->gridsizetext->widget()->setFocus();
        dlg->gridsizetext->setText(QStringLiteral("20"));
        // Keypad Enter is sent with the keypad modifier. Both Enter keys give 20 × 15 = 300, and
        // Esc keeps 400.
        QTest::keyClick(dlg->gridsizetext->widget(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(int(gridsize), twips);
        QVERIFY(!optionsformInstance::loaded());
        QVERIFY(answers.messages().isEmpty());
    }
};

QTEST_MAIN(tst_optionsform)
#include "tst_optionsform.moc"
