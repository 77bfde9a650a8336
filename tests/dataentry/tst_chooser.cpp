/*
 * Tests the project chooser reached from the data-entry form's toolbar. Cases add projects to the
 * database folder through the fixture, show or open a data-entry form, press its Cnct button to
 * get the chooser, and then drive the chooser's list, Open and Cancel buttons, keys or close box.
 * The checks then read the shared Form2Instance and Form3Instance singletons, the global
 * designfilepath and the scripted dialogs. From these they see which form is loaded, which project
 * it was built from, and that no message was shown.
 */
#include "helper_fixture.h"

#include "form2.h"
#include "form3.h"

#include "module1.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include <memory>

using namespace Module1;
using namespace fixture;

// The project chooser: the database folder's project files, Open and Cancel,
// and the data-entry form rebuilt each time it comes back.
class tst_chooser : public EntryTest
{
    Q_OBJECT


    static projectfile::Design oneTextbox()
    {
        // Builds a design with one textbox bound to the Name field. The tests give each project a
        // different Name value and read it back from textb1(1), to tell which project and record
        // the form was built from.
        projectfile::Design d;
        projectfile::Textbox t;
        t.dataField = QStringLiteral("Name");
        t.g = tlhw(900, 200, 285, 1935);
        d.textboxes << t;
        return d;
    }

    // Presses Cnct on the shown data-entry form.
    static Form3 *connect()
    {
        // Returns null when no data-entry form is loaded. Otherwise the chooser is looked up after
        // the click, and that lookup yields null if the click loaded none, so callers'
        // QVERIFY(chooser) fails instead of crashing.
        Form2 *f = Form2Instance::ifLoaded();
        if (!f)
            return nullptr;
        f->Toolbar1->click(2);
        return Form3Instance::ifLoaded();
    }

    // Clicks the item whose text matches name exactly, at the centre of its visual rectangle, as a
    // user would. QVERIFY returns from this helper only, so a missing name fails the case while
    // the caller carries on.
    static void choose(Form3 *chooser, const QString &name)
    {
        auto *list = qobject_cast<QListWidget *>(chooser->File1->widget());
        const auto found = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }

    // Sends a real left click to the control's widget, so the button's own click handling runs.
    static void press(rt::Control *button)
    {
        QTest::mouseClick(button->widget(), Qt::LeftButton);
    }

    // Tells whether the form shows no project. Toolbar buttons 4 to 24 must all be disabled,
    // textb1's UBound must be 0, and the caption must be the bare title, without the path it
    // carries once a project is open.
    static bool emptyForm(Form2 *f)
    {
        for (int i = 4; i <= 24; ++i)
            if (f->Toolbar1->buttonEnabled(i))
                return false;
        return f->textb1.UBound() == 0 && f->Caption() == QLatin1String("Korvel DataBase - User Control");
    }

private slots:
    // Brackets every case with the fixture's setup and teardown.
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    // Only names ending in .dbd, directly in the database folder, are listed, sorted by name. The
    // .txt, .bak and .DBDX files, the .dbd in sub and the one under projects/ are all left out,
    // and beta, added first, still follows alpha.
    void cnctUnloadsTheFormAndListsTheProjects()
    {
        addProject(QStringLiteral("beta"), oneTextbox(), {});
        addProject(QStringLiteral("alpha"), oneTextbox(), {});
        const QString folder = databaseFolder();
        // Opening each file for writing creates it empty; QFile closes it when the loop iteration
        // ends.
        for (const char *other : {"notes.txt", "alpha.dbd.bak", "beta.DBDX"}) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(other)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder).mkpath(QStringLiteral("sub")));
        QFile inSub(QDir(folder).filePath(QStringLiteral("sub/gamma.dbd")));
        QVERIFY(inSub.open(QIODevice::WriteOnly));
        inSub.close();
        QFile inProjects(m_app->file(QStringLiteral("projects/delta.dbd")));
        QVERIFY(inProjects.open(QIODevice::WriteOnly));
        inProjects.close();

        // A QPointer becomes null once the old form is deleted, which tells a destroyed form apart
        // from a hidden one.
        QPointer<Form2> before = Form2::showModeless();
        Form3 *chooser = connect();
        QVERIFY(chooser);
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->Caption(), QStringLiteral("Choose a Database"));
        QCOMPARE(chooser->ScaleWidth(), 2910.0f);
        QCOMPARE(chooser->ScaleHeight(), 1980.0f);
        QCOMPARE(chooser->Command1->Caption(), QStringLiteral("&Open"));
        QCOMPARE(chooser->cancelbutton->Caption(), QStringLiteral("&Cancel"));
        // The chooser asks the window system for no close button.
        QVERIFY(!(chooser->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(chooser->File1Path(), folder);
        QCOMPARE(chooser->File1->items(), QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("beta.dbd")}));
        // The data-entry form is gone while the chooser is open.
        QVERIFY(!Form2Instance::loaded());
        QVERIFY(!before || !before->isVisible());
        // Objects scheduled with deleteLater go only when deferred-delete events are processed.
        // Flushing them here proves the old form was destroyed, not merely hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!before);

        // The close box is not asked for; a window manager that draws one all
        // the same gets Cancel from it.
        chooser->close();
        // Closing the chooser acts as Cancel. No project was chosen before, so the form rebuilt
        // afterwards is the empty one.
        QVERIFY(!Form3Instance::loaded());
        QVERIFY(emptyForm(Form2Instance::ifLoaded()));
        QVERIFY(Form2Instance::ifLoaded()->isVisible());
    }

    // The chooser takes the keyboard and the mouse as list dialogs do: the
    // list has the focus, Enter or a double click opens the project chosen,
    // Esc and the close box are Cancel.
    void theKeyboardAndTheMouse_data()
    {
        // gamma is the project open before the chooser, so Esc and the close box must leave it as
        // designfilepath. The list is sorted, so alpha comes first and beta second.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("opened"); // the project built afterwards, "" for the form left as before
        QTest::newRow("Enter at once, on the first") << "enter" << "alpha";
        QTest::newRow("Down, then Enter") << "down and enter" << "beta";
        QTest::newRow("a double click") << "double click" << "beta";
        QTest::newRow("Esc") << "esc" << "gamma";
        QTest::newRow("the close box") << "close" << "gamma";
    }

    void theKeyboardAndTheMouse()
    {
        QFETCH(QString, action);
        QFETCH(QString, opened);
        for (const char *name : {"alpha", "beta", "gamma"})
            addProject(QString::fromLatin1(name), oneTextbox(), {{1, QStringLiteral("from ") + QLatin1String(name)}});
        // Opening gamma first sets designfilepath to it; that is what a cancelled chooser must
        // keep.
        Form2 *before = openProject(projectPath(QStringLiteral("gamma")));
        QVERIFY(before);
        Form3 *chooser = connect();
        QVERIFY(chooser);
        // Keys go to the active window, so the focus check and the key clicks below are only
        // meaningful once the chooser is active.
        QVERIFY(QTest::qWaitForWindowActive(chooser));
        auto *list = qobject_cast<QListWidget *>(chooser->File1->widget());
        QCOMPARE(QApplication::focusWidget(), list);

        if (action == QLatin1String("enter")) {
            // The cursor is on the first project, which nothing has chosen yet.
            QCOMPARE(chooser->File1->Text(), QString());
            QTest::keyClick(list, Qt::Key_Return);
        } else if (action == QLatin1String("down and enter")) {
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(chooser->File1->Text(), QStringLiteral("beta.dbd"));
            QTest::keyClick(list, Qt::Key_Return);
        } else if (action == QLatin1String("double click")) {
            const auto found = list->findItems(QStringLiteral("beta.dbd"), Qt::MatchExactly);
            QVERIFY(!found.isEmpty());
            const QPoint at = list->visualItemRect(found.first()).center();
            // As the window system sends it: a click, then the double click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            // The single click selects beta before the double click opens it.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else if (action == QLatin1String("esc")) {
            QTest::keyClick(list, Qt::Key_Escape);
        } else {
            chooser->close();
        }

        // None of the five ways may show a message box.
        QCOMPARE(m_dialogs->messages(), QStringList());
        QVERIFY(!Form3Instance::loaded());
        QCOMPARE(designfilepath, projectPath(opened));
        Form2 *f = Form2Instance::ifLoaded();
        QVERIFY(f && f->isVisible());
        // Each project's row holds "from " plus its own name, so this text shows which project the
        // form was rebuilt from.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("from ") + opened);
    }

    // The form is rebuilt modeless on the project's last record. With rows A1 and A2, textb1 shows
    // A2 and status panel 2 shows 2.
    void openShowsTheChosenProject()
    {
        addProject(QStringLiteral("alpha"), oneTextbox(), {{1, QStringLiteral("A1")}, {2, QStringLiteral("A2")}});
        Form2::showModeless();
        Form3 *chooser = connect();
        choose(chooser, QStringLiteral("alpha.dbd"));
        press(chooser->Command1.get());
        QCOMPARE(designfilepath, projectPath(QStringLiteral("alpha")));
        QVERIFY(!Form3Instance::loaded());
        Form2 *f = Form2Instance::ifLoaded();
        QVERIFY(f && f->isVisible());
        QVERIFY(!f->shownModally());
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("A2"));
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("2"));
    }

    void openWithoutASelectionDoesNothingThenCancelRebuilds_data()
    {
        QTest::addColumn<bool>("chosenBefore");
        QTest::newRow("a project chosen before") << true;
        QTest::newRow("no project chosen yet") << false;
    }

    // Open with nothing selected changes nothing: the same chooser stays up, no data-entry form is
    // loaded, and designfilepath is unchanged. Cancel then rebuilds from that unchanged path,
    // either alpha's single row (text A, panel 5) or the empty form.
    void openWithoutASelectionDoesNothingThenCancelRebuilds()
    {
        QFETCH(bool, chosenBefore);
        const QString path = addProject(QStringLiteral("alpha"), oneTextbox(), {{5, QStringLiteral("A")}});
        if (chosenBefore)
            openProject(path);
        else
            Form2::showModeless();
        // designfilepath is recorded before the chooser opens, so both presses can be checked
        // against it.
        const QString chosen = designfilepath;

        Form3 *chooser = connect();
        press(chooser->Command1.get());
        // Pointer equality shows the chooser was neither closed nor replaced.
        QCOMPARE(Form3Instance::ifLoaded(), chooser);
        QVERIFY(chooser->isVisible());
        QVERIFY(!Form2Instance::loaded());
        QCOMPARE(designfilepath, chosen);

        press(chooser->cancelbutton.get());
        QVERIFY(!Form3Instance::loaded());
        Form2 *f = Form2Instance::ifLoaded();
        QVERIFY(f && f->isVisible());
        QCOMPARE(designfilepath, chosen);
        if (chosenBefore) {
            QCOMPARE(f->textb1(1)->Text(), QStringLiteral("A"));
            QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("5"));
        } else {
            QVERIFY(emptyForm(f));
        }
    }

    // The same path chosen again still rebuilds the form from scratch. The state set by hand on
    // the old form (first record, panel 2 at 1, panel 6 at EDIT, button 4 disabled) must not
    // survive.
    void choosingTheSameProjectAgainRebuildsTheForm()
    {
        const QString path = addProject(QStringLiteral("alpha"), oneTextbox(),
                                        {{1, QStringLiteral("first")}, {2, QStringLiteral("last")}});
        Form2 *f = openProject(path);
        QVERIFY(f->datacontrol.recordset()->MoveFirst());
        f->StatusBar1->setPanelText(2, QStringLiteral("1"));
        f->StatusBar1->setPanelText(6, QStringLiteral("EDIT"));
        f->Toolbar1->setButtonEnabled(4, false);
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("first"));

        Form3 *chooser = connect();
        choose(chooser, QStringLiteral("alpha.dbd"));
        press(chooser->Command1.get());
        Form2 *again = Form2Instance::ifLoaded();
        QVERIFY(again);
        // A UBound of 1 means the rebuild made one textbox, not a second one on top of the first.
        QCOMPARE(again->textb1.UBound(), 1);
        QCOMPARE(again->textb1(1)->Text(), QStringLiteral("last"));
        QCOMPARE(again->StatusBar1->panelText(2), QStringLiteral("2"));
        QCOMPARE(again->StatusBar1->panelText(6), QStringLiteral("VIEW"));
        QVERIFY(again->Toolbar1->buttonEnabled(4));
        QVERIFY(again->datacontrol.ReadOnly);
    }

    void choosingAnotherProjectReplacesTheForm()
    {
        projectfile::Design two = oneTextbox();
        // The second textbox is a copy of the first, geometry included, bound to Town instead of
        // Name.
        two.textboxes << two.textboxes.first();
        two.textboxes[1].dataField = QStringLiteral("Town");
        addProject(QStringLiteral("alpha"), oneTextbox(), {{1, QStringLiteral("A")}});
        addProject(QStringLiteral("beta"), two, {{1, QStringLiteral("B"), QStringLiteral("Rome")}});
        openProject(projectPath(QStringLiteral("alpha")));
        Form3 *chooser = connect();
        choose(chooser, QStringLiteral("beta.dbd"));
        press(chooser->Command1.get());
        Form2 *f = Form2Instance::ifLoaded();
        // Beta's two fields give two textboxes, the second showing the Town value Rome. The global
        // textboxcount follows the new design.
        QCOMPARE(f->textb1.UBound(), 2);
        QCOMPARE(f->textb1(2)->Text(), QStringLiteral("Rome"));
        QCOMPARE(textboxcount, qint16(2));
        QVERIFY(f->Caption().endsWith(QStringLiteral("/beta.mdb")));
    }

    // With the folder gone the list is empty. Open and Enter have no item to open, and Cancel
    // gives the empty form, because no project was chosen before.
    void aMissingDatabaseFolderGivesAnEmptyList()
    {
        QVERIFY(QDir(databaseFolder()).removeRecursively());
        Form2::showModeless();
        Form3 *chooser = connect();
        QCOMPARE(chooser->File1->ListCount(), 0);
        press(chooser->Command1.get());
        QVERIFY(Form3Instance::loaded());
        // Enter in the empty list opens nothing either.
        QTest::keyClick(chooser->File1->widget(), Qt::Key_Return);
        QCOMPARE(Form3Instance::ifLoaded(), chooser);
        QVERIFY(chooser->isVisible());
        press(chooser->cancelbutton.get());
        QVERIFY(emptyForm(Form2Instance::ifLoaded()));
    }
};

// QTEST_MAIN supplies main, creates the QApplication, and runs every private slot as a test.
QTEST_MAIN(tst_chooser)
#include "tst_chooser.moc"
