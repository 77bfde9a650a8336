/*
 * Qt Test cases for the designer's start-up and main window. Each test makes a fresh application
 * folder and may write the settings file korveldb.ini first. It then calls startDesigner, or
 * builds a designform and calls Form_Load itself, and checks the globals gridsize and projectnamed
 * along with the MDI canvas, toolbar, menus and help. rt::ScriptedDialogs is created before the
 * form wherever a test inspects message boxes or help requests. Windows are found by object name
 * through topLevel, which ignores hidden widgets.
 */
#include "form1.h"
#include "designform.h"
#include "projectfile.h"

#include "module1.h"
#include "app.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;

class tst_startup : public QObject
{
    Q_OBJECT

    static QWidget *topLevel(const QString &name)
    {
        // Only visible windows match, so a splash that is hidden but not yet deleted counts as
        // gone; null is returned when nothing matches.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

private slots:
    void theStartUpWindowGivesWayToTheMainWindowAfter3000ms()
    {
        testsupport::AppFolder app;
        QFile ini(app.file(QStringLiteral("korveldb.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The file holds the grid size in twips, one value per CRLF line; 500 differs from the 400
        // that a bad file yields, so the later gridsize check proves the value was read.
        ini.write("500\r\n");
        ini.close();
        // Set to 1 so the later comparison with 0 shows that start-up reset it.
        projectnamed = 1;

        QElapsedTimer sinceStart;
        sinceStart.start();
        startDesigner();
        QWidget *splash = topLevel(QStringLiteral("frmSplash"));
        QVERIFY(splash);
        // Keys and clicks in the start-up window do nothing.
        QTest::keyClick(splash, Qt::Key_A);
        QTest::keyClick(splash, Qt::Key_Return);
        QTest::mouseClick(splash->findChild<QWidget *>(QStringLiteral("Frame1")), Qt::LeftButton);
        QVERIFY(topLevel(QStringLiteral("frmSplash")));
        // A loaded machine can only make the main window come later, so the
        // wait is checked from below; the upper bound is generous.
        QTRY_VERIFY_WITH_TIMEOUT(topLevel(QStringLiteral("designform")), 20000);
        // 2900 leaves 100 ms of slack below 3000 ms; the failure message shows the measured
        // elapsed time.
        QVERIFY2(sinceStart.elapsed() >= 2900, qPrintable(QString::number(sinceStart.elapsed())));
        QTRY_VERIFY(!topLevel(QStringLiteral("frmSplash")));

        auto *main = qobject_cast<designform *>(topLevel(QStringLiteral("designform")));
        QVERIFY(main);
        QCOMPARE(main->windowTitle(), QStringLiteral("Korvel DataBase"));
        QVERIFY(main->isMaximized() || main->windowState() & Qt::WindowMaximized);
        QCOMPARE(gridsize, qint16(500));
        QCOMPARE(projectnamed, qint16(0));
        QCOMPARE(rt::helpFile(), app.file(QStringLiteral("KRVDesign.chm")));
        QMdiSubWindow *sub = main->mdi()->subWindowList().value(0);
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), QStringLiteral("Design Form"));
        Form1 *canvas = main->canvas();
        QCOMPARE(canvas->ScaleWidth(), 9885.0f);
        QCOMPARE(canvas->ScaleHeight(), 4425.0f);
        QVERIFY(canvas->vertgridline.UBound() >= 1);
        QVERIFY(canvas->vertgridline(1)->Visible());
        QCOMPARE(canvas->vertgridline(1)->X1(), 500.0f);
        // Deleting the main window keeps it from staying a visible top-level widget that a later
        // test's topLevel search would find.
        delete main;
    }

    // With present false the file is removed and not recreated, while the "empty" row writes a
    // zero-byte file; the other rows write contents that are not a positive number.
    void aBrokenSettingsFileStartsWithTheStandardGrid_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not a number") << QByteArray("\"abc\"\r\n") << true;
        QTest::newRow("zero") << QByteArray("0\r\n") << true;
        QTest::newRow("negative") << QByteArray("-20\r\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void aBrokenSettingsFileStartsWithTheStandardGrid()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QFile::remove(app.file(QStringLiteral("korveldb.ini")));
        if (present) {
            QFile ini(app.file(QStringLiteral("korveldb.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(content);
        }
        // Seeded with 7 so that a gridsize left untouched fails the comparison with 400.
        gridsize = 7;
        designform main;
        main.Form_Load();
        QCOMPARE(gridsize, qint16(400));
        // A bad settings file falls back to 400 without showing any message box.
        QVERIFY(answers.messages().isEmpty());
    }

    void theToolbarDispatchesByIndex()
    {
        testsupport::AppFolder app;
        designform main;
        main.Form_Load();
        rt::Toolbar *bar = main.designtoolbar;
        // Buttons are indexed from 1: captions sit at 1 to 9, 15 and 21, and every other index is
        // a separator.
        QCOMPARE(bar->count(), 21);
        const QStringList captions = {u"TextBox"_s, u"Label"_s, u"Multiline"_s, u"Drp-dwn"_s, u"List"_s, u"Image"_s,
                                      u"Check"_s, u"Option"_s, u"Calendar"_s};
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(bar->caption(i), captions[i - 1]);
        QCOMPARE(bar->tooltip(1), QStringLiteral("Add a Single Line Textbox"));
        QCOMPARE(bar->tooltip(9), QStringLiteral("Add a Calendar Control"));
        QCOMPARE(bar->caption(15), QStringLiteral("Create"));
        QCOMPARE(bar->tooltip(15), QStringLiteral("Create Your Database!"));
        QCOMPARE(bar->caption(21), QStringLiteral("Run"));
        QCOMPARE(bar->tooltip(21), QStringLiteral("Run a Previously Created Database"));
        for (int i : {10, 11, 12, 13, 14, 16, 17, 18, 19, 20}) {
            QVERIFY(bar->isSeparator(i));
            // Clicking a separator index must not load a control, which textb1's UBound staying 0
            // confirms below.
            main.designtoolbar_ButtonClick(i); // does nothing
        }
        QCOMPARE(main.canvas()->textb1.UBound(), 0);
    }

    // The canvas is never larger than the form a project file may hold,
    // whether it is sized, resized by hand or maximised in a larger window,
    // so that what Save writes, Open reads back.
    void theCanvasStaysWithinTheFormLimit()
    {
        testsupport::AppFolder app;
        designform main;
        main.Form_Load();
        // The main window is made far larger than the form limit so that maximising the canvas
        // below exercises the clamp.
        main.resize(5000, 5000);
        main.show();
        Form1 *canvas = main.canvas();
        // Both setters clamp to maxFormTwips, even for a width near the int limit.
        canvas->setWidth(2000000000);
        canvas->setHeight(70000);
        QCOMPARE(canvas->Width(), projectfile::maxFormTwips);
        QCOMPARE(canvas->Height(), projectfile::maxFormTwips);
        canvas->outerWindow()->resize(9000, 9000);
        QCOMPARE(canvas->Width(), projectfile::maxFormTwips);
        canvas->outerWindow()->showMaximized();
        QCoreApplication::processEvents();
        // Even maximised inside the larger MDI area, the outer window stays within 4000 pixels in
        // each direction.
        QVERIFY(canvas->outerWindow()->width() <= 4000);
        QVERIFY(canvas->outerWindow()->height() <= 4000);
    }

    void menusAndHelp()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        designform main;
        main.Form_Load();
        QStringList bar;
        for (QAction *a : main.menuBar()->actions())
            bar << a->text();
        QCOMPARE(bar, QStringList({u"&File"_s, u"&Options"_s, u"&Help"_s}));
        QStringList file;
        for (QAction *a : main.mnufile->actions())
            file << a->text();
        QCOMPARE(file, QStringList({u"&New"_s, u"&Open"_s, u"&Save"_s, u"Save &As.."_s, u"&Exit"_s}));
        QStringList popup;
        for (QAction *a : main.mnuchangeprop->actions())
            popup << a->text();
        QCOMPARE(popup, QStringList({u"&Options Dialog"_s, u"&Delete Control"_s, u"&Exit Menu"_s}));
        // No entry in the menu bar, File menu or popup may carry a keyboard shortcut; a failure
        // names the action.
        for (QAction *a : main.menuBar()->actions() + main.mnufile->actions() + main.mnuchangeprop->actions())
            QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));

        // Help sends F1, which opens the help file exactly as the key does.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.mnuhelp_Click();
        QTest::keyClick(&main, Qt::Key_F1);
        // One request comes from the menu item and one from F1; both name KRVDesign.chm and the
        // two recorded pairs must be equal.
        QCOMPARE(answers.helpShown.size(), 2);
        QCOMPARE(answers.helpShown[0].first, app.file(QStringLiteral("KRVDesign.chm")));
        QCOMPARE(answers.helpShown[0], answers.helpShown[1]);

        // Exit Menu changes nothing but closing the popup.
        main.mnuchangeexit_Click();
        // The options entry stays enabled after the popup is dismissed.
        QVERIFY(main.mnuchangeoptions->isEnabled());
    }
};

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
