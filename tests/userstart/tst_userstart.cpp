/*
 * Tests the user program's start-up by driving its start-up window with QTest key events. Each
 * test calls startUser and finds that window among the visible top-level widgets by its object
 * name. It then checks whether Form2Instance has loaded the data-entry form, which help file rt
 * holds and what ScriptedDialogs recorded. init gives every test a new program folder and a new
 * answerer, and clears the process-wide design path and help file. cleanup unloads the form, runs
 * pending deferred deletions and fails the test if any dialog went unanswered.
 */
#include "frmSplash.h"

#include "form2.h"

#include "module1.h"
#include "app.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "vbcolor.h"
#include "appfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <cmath>

#include <memory>

// The user program's start: its start-up window for 3000 ms, or until a key
// that produces a character, then the data-entry form.
class tst_userstart : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;

    // Only a visible window counts, so a start-up window that is hidden or already deleted gives
    // nullptr, and the tests use this to check that the window has gone.
    static QWidget *shown(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    // Checks that the form is shown modeless, with toolbar buttons 4 to 24 (21 of them) disabled
    // and textb1's upper bound 0. A failing QVERIFY here returns from this helper only; the
    // calling test is marked failed but carries on.
    static void verifyEmptyForm(Form2 *f)
    {
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(!f->shownModally());
        for (int i = 4; i <= 24; ++i)
            QVERIFY(!f->Toolbar1->buttonEnabled(i));
        QCOMPARE(f->textb1.UBound(), 0);
    }

private slots:
    void init()
    {
        // A new program folder and answerer for every test, so no file or queued answer of one
        // test reaches the next.
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        Module1::designfilepath.clear();
        rt::setHelpFile(QString());
    }

    void cleanup()
    {
        // The form is unloaded first and deferred deletions are run, so windows left for deletion
        // are gone before the next test searches the top-level widgets.
        Form2Instance::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked while the answerer still exists: any message box or dialog that came without a
        // queued answer fails the test here, even when the test's own checks passed.
        QCOMPARE(m_dialogs->unexpected, QStringList());
        m_dialogs.reset();
        m_app.reset();
    }

    void theTimerShowsTheFormAndSetsTheHelpFile()
    {
        // Started before startUser, so the measured wait includes the program's own start-up and
        // can only be longer than the window's timer.
        QElapsedTimer sinceStart;
        sinceStart.start();
        startUser();
        QWidget *splash = shown(QStringLiteral("frmSplash"));
        QVERIFY(splash);
        // Keys that produce no character do not skip the wait.
        QTest::keyClick(splash, Qt::Key_Left);
        QTest::keyClick(splash, Qt::Key_F5);
        QTest::keyClick(splash, Qt::Key_Shift);
        // After those keys the window is still there and the form is not loaded; no help file is
        // set yet either, since that happens only when the wait ends.
        QVERIFY(shown(QStringLiteral("frmSplash")));
        QVERIFY(!Form2Instance::loaded());
        QCOMPARE(rt::helpFile(), QString());

        // A loaded machine can only make the form come later, so the wait is
        // checked from below; the upper bound is generous.
        QTRY_VERIFY_WITH_TIMEOUT(Form2Instance::loaded(), 20000);
        // The lower bound of 2900 ms leaves 100 ms below the 3000 ms the window is meant to stay;
        // the message shows the time measured.
        QVERIFY2(sinceStart.elapsed() >= 2900, qPrintable(QString::number(sinceStart.elapsed())));
        QTRY_VERIFY(!shown(QStringLiteral("frmSplash")));
        verifyEmptyForm(Form2Instance::ifLoaded());
        // By the time the form shows, the help file is the program folder's KRVUser.chm, and F1 on
        // the form shows it once with context 0, with no message box on the way.
        QCOMPARE(rt::helpFile(), m_app->file(QStringLiteral("KRVUser.chm")));
        QTest::keyClick(Form2Instance::ifLoaded(), Qt::Key_F1);
        QCOMPARE(m_dialogs->helpShown, (QList<QPair<QString, int>>{{m_app->file(QStringLiteral("KRVUser.chm")), 0}}));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void aCharacterKeyShowsTheFormAtOnceAndSetsTheHelpFile_data()
    {
        // Each row gives a key code and the text the key produces; the euro row sends the code of
        // E with the euro sign as its text, so the start-up window must go by the text, not by the
        // key code.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("a letter") << int(Qt::Key_A) << "a";
        QTest::newRow("space") << int(Qt::Key_Space) << " ";
        QTest::newRow("a digit") << int(Qt::Key_7) << "7";
        QTest::newRow("the euro sign") << int(Qt::Key_E) << QStringLiteral("\u20ac");
    }

    void aCharacterKeyShowsTheFormAtOnceAndSetsTheHelpFile()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        startUser();
        // A QPointer turns null when the window is deleted, which lets the test see the deletion
        // once the deferred deletions have run.
        QPointer<user::frmSplash> splash = qobject_cast<user::frmSplash *>(shown(QStringLiteral("frmSplash")));
        QVERIFY(splash);
        // The timer must be running before the key, or the test would not show that the key
        // stopped it.
        QVERIFY(splash->Timer1.isActive());
        QTest::sendKeyEvent(QTest::Click, splash, Qt::Key(key), text, Qt::NoModifier);
        // The timer is stopped, and goes with its window, so it never fires:
        // the form is not shown twice.
        QVERIFY(splash && !splash->Timer1.isActive());
        // Before this the window still exists; only after the deferred deletions run does the
        // QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!splash);
        Form2 *f = Form2Instance::ifLoaded();
        verifyEmptyForm(f);
        QVERIFY(!shown(QStringLiteral("frmSplash")));
        // The key sets the help file as the timer would have, and F1 opens it.
        QCOMPARE(rt::helpFile(), m_app->file(QStringLiteral("KRVUser.chm")));
        QTest::keyClick(f, Qt::Key_F1);
        QCOMPARE(m_dialogs->helpShown, (QList<QPair<QString, int>>{{m_app->file(QStringLiteral("KRVUser.chm")), 0}}));
        QCOMPARE(m_dialogs->messages(), QStringList());
        // The same form instance stays loaded and exactly one top-level widget is named Form2, so
        // nothing created a second form.
        QCOMPARE(Form2Instance::ifLoaded(), f);
        QList<QWidget *> forms;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Form2"))
                forms << w;
        QCOMPARE(forms.size(), 1);
    }

    // Keys that print nothing leave the wait alone, as arrows and function
    // keys do; each with the text the keyboard gives it.
    void keysThatPrintNothingDoNotSkipTheWait_data()
    {
        // Each row pairs a key with the text it produces: control characters for Delete,
        // Backspace, Esc, Enter, Tab and Ctrl+C, and no text at all for the arrow and the function
        // key.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << QStringLiteral("\x7f") << int(Qt::NoModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << QStringLiteral("\b") << int(Qt::NoModifier);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QStringLiteral("\x1b") << int(Qt::NoModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << QStringLiteral("\r") << int(Qt::NoModifier);
        QTest::newRow("Tab") << int(Qt::Key_Tab) << QStringLiteral("\t") << int(Qt::NoModifier);
        QTest::newRow("Ctrl and a letter") << int(Qt::Key_C) << QStringLiteral("\x03") << int(Qt::ControlModifier);
        QTest::newRow("an arrow") << int(Qt::Key_Left) << QString() << int(Qt::NoModifier);
        QTest::newRow("a function key") << int(Qt::Key_F5) << QString() << int(Qt::NoModifier);
    }

    void keysThatPrintNothingDoNotSkipTheWait()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        startUser();
        auto *splash = qobject_cast<rt::Splash *>(shown(QStringLiteral("frmSplash")));
        QVERIFY(splash);
        // The key goes both to the start-up window and to the widget of its Frame1, so that
        // neither path skips the wait.
        QTest::sendKeyEvent(QTest::Click, splash, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QTest::sendKeyEvent(QTest::Click, splash->Frame1->widget(), Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        QVERIFY(shown(QStringLiteral("frmSplash")));
        QVERIFY(!Form2Instance::loaded());
        // The timer is still running, so the wait goes on after the keys.
        QVERIFY(splash->Timer1.isActive());
        delete splash; // the next row starts afresh
    }

    // "Version 1.0.0" reads clearly on the logo: centred under it, in a
    // colour that stands out from the picture behind it, and the window
    // shows no band of another colour below the picture.
    void theVersionReadsClearlyOnTheLogo()
    {
        startUser();
        auto *splash = qobject_cast<rt::Splash *>(shown(QStringLiteral("frmSplash")));
        QVERIFY(splash);
        // Waits until the window is exposed, so the positions read below and the frame grabbed
        // later belong to the laid-out window.
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        const rt::Control *logo = splash->imgLogo.get();
        const rt::Control *version = splash->lblVersion.get();
        QCOMPARE(version->Caption(), QStringLiteral("Version 1.0.0"));
        // The label's Top is checked exactly; the centres of label and logo may differ by at most
        // 15 units, and the label's bottom must lie above the logo's bottom so the text is on the
        // picture.
        QCOMPARE(version->Top(), 3720.0f);
        QVERIFY(qAbs((version->Left() + version->Width() / 2) - (logo->Left() + logo->Width() / 2)) <= 15);
        QVERIFY(version->Top() + version->Height() < logo->Top() + logo->Height());

        // Contrast with the lightest part of the picture behind the text.
        const QImage picture = logo->Picture().toImage();
        // Control coordinates are divided by 15 to reach the picture's pixels: a label 3720 below
        // the logo's top starts on pixel row 248.
        const QRect behind(int((version->Left() - logo->Left()) / 15), int((version->Top() - logo->Top()) / 15),
                           int(version->Width() / 15), int(version->Height() / 15));
        // Relative luminance: each sRGB channel is linearised, then weighted; black gives 0 and
        // white gives 1.
        auto luminance = [](QColor c) {
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double text = luminance(rt::toQColor(version->ForeColor()));
        // Contrast ratios run from 1 to 21, white against black giving (1 + 0.05) / (0 + 0.05) =
        // 21, so 21 is the starting value for the minimum over every pixel behind the label.
        double worst = 21;
        for (int y = behind.top(); y <= behind.bottom(); ++y)
            for (int x = behind.left(); x <= behind.right(); ++x) {
                const double back = luminance(picture.pixelColor(x, y));
                worst = std::min(worst, (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05));
            }
        // 4.5 is the smallest ratio accepted; the failure message shows the worst ratio found.
        QVERIFY2(worst >= 4.5, qPrintable(QString::number(worst)));

        // Below the picture the frame goes on in the picture's last colour.
        const QImage frame = splash->Frame1->widget()->grab().toImage();
        // lastRow is the logo's last pixel row, its bottom divided by 15 less one. Every sampled
        // pixel below it, down to two rows above the frame's bottom, must match the pixel above it
        // within 8 per channel.
        const int lastRow = int((logo->Top() + logo->Height()) / 15) - 1;
        // Samples every 7th column, starting two pixels in from each side of the logo, and every
        // 5th row, which keeps the number of checks small.
        for (int x = int(logo->Left() / 15) + 2; x < int((logo->Left() + logo->Width()) / 15) - 2; x += 7) {
            const QColor above = frame.pixelColor(x, lastRow);
            for (int y = lastRow + 1; y < frame.height() - 2; y += 5) {
                const QColor below = frame.pixelColor(x, y);
                QVERIFY2(qAbs(above.red() - below.red()) <= 8 && qAbs(above.green() - below.green()) <= 8
                             && qAbs(above.blue() - below.blue()) <= 8,
                         qPrintable(QStringLiteral("%1,%2: %3 under %4").arg(x).arg(y).arg(below.name(), above.name())));
            }
        }
        delete splash;
    }

    void theKeyPathReachesTheSplashWhereverTheFocusIs()
    {
        startUser();
        auto *splash = qobject_cast<rt::Splash *>(shown(QStringLiteral("frmSplash")));
        QVERIFY(splash);
        // The key goes to the frame's widget rather than to the window, and the form must be
        // loaded at once, without waiting or running events.
        QTest::keyClick(splash->Frame1->widget(), Qt::Key_X);
        QVERIFY(Form2Instance::loaded());
    }
};

QTEST_MAIN(tst_userstart)
#include "tst_userstart.moc"
