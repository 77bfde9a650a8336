/*
 * Tests the design editor's file commands (New, Open, Save, Save As and Exit), called through the
 * designfiles functions, the main form's File menu and closing the main window. Each test queues
 * answers in an rt::ScriptedDialogs before running a command, then checks which messages and
 * dialogs appeared, their button styles, what is on the canvas, globals such as projectnamed,
 * projectpath and gridsize, and the bytes of files under a testsupport::AppFolder. init resets
 * that shared global state before every row and installs an end handler that counts program ends
 * in m_ends; cleanup removes it.
 */
#include "helper_design.h"

#include "form1.h"
#include "designform.h"
#include "filecommands.h"

#include "module1.h"
#include "app.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTest>

using namespace Module1;
using designfiles::SaveResult;

namespace {
// Tests compare shown messages as whole strings, so these three questions must match the commands'
// wording exactly.
const QString question = QStringLiteral("Do you wish to save any changes before exiting?");
const QString newQuestion = QStringLiteral("Do you wish to save any changes before starting a new design?");
const QString openQuestion = QStringLiteral("Do you wish to save any changes before opening another design?");
}

// Every slot builds its own AppFolder, ScriptedDialogs and Form1 as locals, so they are gone when
// the slot returns; only the Module1 globals outlive a row, which is why init resets them each
// time.
class tst_filecommands : public QObject
{
    Q_OBJECT

    int m_ends = 0;

    // Tests seed this file with "400\r\n" and set gridsize to 120, so its content shows whether a
    // command wrote the grid size: Exit that goes ahead does, New does not.
    static QByteArray settings(const testsupport::AppFolder &app)
    {
        return designs::readAll(app.file(QStringLiteral("korveldb.ini")));
    }

private slots:
    void init()
    {
        designs::resetState();
        m_ends = 0;
        // The handler stands in for ending the program; counting its calls lets tests assert that
        // Exit ended exactly once and that New or a refused Exit ended nothing.
        rt::setEndHandler([this] { ++m_ends; });
    }
    // Dropping the handler keeps a lambda that captures this from being called after the test
    // object is gone.
    void cleanup() { rt::setEndHandler(nullptr); }

    void newEmptiesTheCanvasAndForgetsTheFile()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/old.dbd"));
        Form1 f;
        f.setHeight(5055);
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        designs::addFrame(f, 1, 100, 1000, 2000, 600);
        designs::addRadio(f, 1, QStringLiteral("Yes"), 1, 100, 100);
        answers.answerFile(path);
        // Saving first gives the design a project file, so projectpath and the file's bytes can be
        // checked after New.
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        const QByteArray saved = designs::readAll(path);
        // Set after the save and checked after New, these show that New clears the control arrays
        // and projectnamed but leaves these globals alone.
        textboxcount = 3;
        datafile = QStringLiteral("/p/x.mdb");

        // The canvas holds controls, so New asks whether to save; No clears it without writing
        // anything.
        answers.answer(rt::vbNo);
        QVERIFY(designfiles::filenew(f));
        QCOMPARE(f.textb1.UBound(), 0);
        QCOMPARE(f.radio1.UBound(), 0);
        QCOMPARE(f.radframe.UBound(), 0);
        QCOMPARE(projectnamed, qint16(0));
        // Nothing else changes, and the only question was whether to save.
        QCOMPARE(f.Height(), 5055.0f);
        QCOMPARE(textboxcount, qint16(3));
        QCOMPARE(datafile, QStringLiteral("/p/x.mdb"));
        QCOMPARE(projectpath, path);
        QCOMPARE(answers.messages(), QStringList(newQuestion));
        // Two dialogs in all: the Save As file dialog from the save above, then the New question
        // at index 1 with Yes/No/Cancel buttons.
        QCOMPARE(answers.shown.size(), 2);
        QCOMPARE(answers.shown[1].style, int(rt::vbYesNoCancel));
        QCOMPARE(designs::readAll(path), saved);

        // The next Save asks for a name; the old file is untouched.
        answers.cancelFile();
        // New left projectnamed at 0, so Save falls back to the Save As dialog; cancelling it
        // returns NotSaved and the old file keeps its bytes.
        QCOMPARE(designfiles::save(f), SaveResult::NotSaved);
        QCOMPARE(answers.shown.last().kind, QStringLiteral("save"));
        QCOMPARE(designs::readAll(path), saved);
    }

    // New on a canvas that holds controls asks first, so that no design is
    // dropped without a word.
    void newAsksWhetherToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("named");   // the design has a project file
        QTest::addColumn<bool>("cleared"); // the canvas is empty afterwards
        QTest::addColumn<bool>("saved");   // the design is in the file afterwards
        // Cancel keeps the design, No drops it unsaved, and Yes saves either in place or through
        // Save As; if that Save As is cancelled the canvas is kept.
        QTest::newRow("cancel") << int(rt::vbCancel) << true << false << false;
        QTest::newRow("no") << int(rt::vbNo) << true << true << false;
        QTest::newRow("yes, with a file") << int(rt::vbYes) << true << true << true;
        QTest::newRow("yes, first save") << int(rt::vbYes) << false << true << true;
        QTest::newRow("yes, save as cancelled") << int(rt::vbYes) << false << false << false;
    }

    // A named design is saved in place; an unnamed one gets a Save As answer, a path when the row
    // expects a save and a cancel otherwise, queued before the answer to the question.
    void newAsksWhetherToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, named);
        QFETCH(bool, cleared);
        QFETCH(bool, saved);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QVERIFY(designs::writeAll(app.file(QStringLiteral("korveldb.ini")), "400\r\n"));
        const QString path = app.file(QStringLiteral("projects/new.dbd"));
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        QStringList expected{newQuestion};
        if (named) {
            projectnamed = 1;
            projectpath = path;
            projecttitle = QStringLiteral("new.dbd");
        } else if (saved) {
            answers.answerFile(path);
        } else {
            answers.cancelFile();
        }
        // 120 differs from the seeded 400, so any settings write made by New would show in the
        // file.
        gridsize = 120;

        answers.answer(answer);
        QCOMPARE(designfiles::filenew(f), cleared);
        QCOMPARE(answers.messages(), expected);
        QCOMPARE(answers.shown[0].style, int(rt::vbYesNoCancel));
        QCOMPARE(f.textb1.UBound(), cleared ? 0 : 1);
        // The textbox's field name appears quoted in a saved design, so finding "Name" in the file
        // means the save happened.
        QCOMPARE(designs::readAll(path).contains("\"Name\""), saved);
        // A saved design's next Save asks for a new file; a kept one keeps its file.
        QCOMPARE(projectnamed, qint16(cleared ? 0 : (named ? 1 : 0)));
        // New ends nothing and leaves the settings file to Exit.
        QCOMPARE(m_ends, 0);
        QCOMPARE(settings(app), QByteArray("400\r\n"));
        QVERIFY(answers.unexpected.isEmpty());
    }

    void newOnAnEmptyCanvasAsksNothing()
    {
        rt::ScriptedDialogs answers;
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        f.textb1.Unload(1); // a hole is no control
        projectnamed = 1;
        // With its only textbox unloaded the canvas counts as empty: New clears projectnamed and
        // shows no dialog at all.
        QVERIFY(designfiles::filenew(f));
        QCOMPARE(projectnamed, qint16(0));
        QVERIFY(answers.shown.isEmpty());
    }

    // Open on a canvas that holds controls asks first, as New does: a design
    // is never dropped without a word, and Cancel or a save that did not
    // happen leaves it on the canvas without showing the Open dialog.
    void openAsksWhetherToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("named");  // the design has a project file
        QTest::addColumn<bool>("opened"); // the other design is on the canvas afterwards
        QTest::addColumn<bool>("saved");  // the design is in its file afterwards
        QTest::newRow("cancel") << int(rt::vbCancel) << true << false << false;
        QTest::newRow("no") << int(rt::vbNo) << true << true << false;
        QTest::newRow("yes, with a file") << int(rt::vbYes) << true << true << true;
        QTest::newRow("yes, first save") << int(rt::vbYes) << false << true << true;
        QTest::newRow("yes, save as cancelled") << int(rt::vbYes) << false << false << false;
    }

    // other.dbd holds one textbox whose field is Other, so after a successful Open textbox 1 reads
    // Other instead of Mine.
    void openAsksWhetherToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, named);
        QFETCH(bool, opened);
        QFETCH(bool, saved);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString other = app.file(QStringLiteral("projects/other.dbd"));
        QVERIFY(designs::writeAll(other, "\"[Form Size]\"\r\n4500\r\n7500\r\n\"[Textbox]\"\r\n\"Other\"\r\n"
                                         "700\r\n200\r\n285\r\n1215\r\n-2147483640\r\n"));
        const QString path = app.file(QStringLiteral("projects/mine.dbd"));
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Mine"));
        if (named) {
            projectnamed = 1;
            projectpath = path;
            projecttitle = QStringLiteral("mine.dbd");
        } else if (saved) {
            answers.answerFile(path);
        } else {
            answers.cancelFile();
        }

        answers.answer(answer);
        // The Open dialog is expected only in rows where the save question lets Open go on, so
        // only those rows queue a file for it.
        if (opened)
            answers.answerFile(other);
        QCOMPARE(designfiles::open(f), opened);
        QCOMPARE(answers.messages(), QStringList(openQuestion));
        QCOMPARE(answers.shown[0].kind, QStringLiteral("msgbox"));
        QCOMPARE(answers.shown[0].style, int(rt::vbYesNoCancel));
        // The Open dialog follows only a question answered No, or Yes that saved.
        QStringList dialogs;
        for (const rt::ScriptedDialogs::Shown &s : answers.shown)
            if (s.kind != QLatin1String("msgbox"))
                dialogs << s.kind + QLatin1Char(' ') + s.text;
        QStringList expected;
        // An unnamed design answered Yes goes through the Save As dialog first; its title is
        // checked together with the Open dialog's.
        if (answer == rt::vbYes && !named)
            expected << QStringLiteral("save Korvel Database - Save Project");
        if (opened)
            expected << QStringLiteral("open Korvel Database - Open Project");
        QCOMPARE(dialogs, expected);
        QCOMPARE(f.textb1(1)->DataField, opened ? QStringLiteral("Other") : QStringLiteral("Mine"));
        QCOMPARE(designs::readAll(path).contains("\"Mine\""), saved);
        // When nothing was opened and the design had no file, projectpath is compared with itself,
        // so that case asserts nothing about it.
        QCOMPARE(projectpath, opened ? other : (named ? path : projectpath));
        QVERIFY(answers.unexpected.isEmpty());
    }

    void openOnAnEmptyCanvasAsksNothing()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString other = app.file(QStringLiteral("projects/other.dbd"));
        QVERIFY(designs::writeAll(other, "\"[Form Size]\"\r\n4500\r\n7500\r\n"));
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Gone"));
        f.textb1.Unload(1); // a hole is no control
        answers.answerFile(other);
        QVERIFY(designfiles::open(f));
        QCOMPARE(answers.messages(), QStringList());
        QCOMPARE(answers.shown.size(), 1);
        // An empty canvas goes straight to the Open dialog with no question first.
        QCOMPARE(answers.shown[0].kind, QStringLiteral("open"));
    }

    void exitAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("named");     // the design has a project file
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QByteArray>("ini"); // the settings file afterwards
        QTest::addColumn<bool>("saved");     // the design is in the file afterwards
        // Yes writes the grid size 120 once the design is saved; No ends without touching
        // settings; Cancel neither ends nor writes.
        QTest::newRow("cancel") << int(rt::vbCancel) << true << false << QByteArray("400\r\n") << false;
        QTest::newRow("no") << int(rt::vbNo) << true << true << QByteArray("400\r\n") << false;
        QTest::newRow("yes, with a file") << int(rt::vbYes) << true << true << QByteArray("120\r\n") << true;
        QTest::newRow("yes, first save") << int(rt::vbYes) << false << true << QByteArray("120\r\n") << true;
    }

    void exitAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, named);
        QFETCH(bool, ended);
        QFETCH(QByteArray, ini);
        QFETCH(bool, saved);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QVERIFY(designs::writeAll(app.file(QStringLiteral("korveldb.ini")), "400\r\n"));
        const QString path = app.file(QStringLiteral("projects/exit.dbd"));
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        if (named) {
            projectnamed = 1;
            projectpath = path;
            projecttitle = QStringLiteral("exit.dbd");
        } else {
            answers.answerFile(path);
        }
        gridsize = 120;

        answers.answer(answer);
        // fileexit returns whether the program ended, and m_ends shows the end handler ran in the
        // same rows.
        QCOMPARE(designfiles::fileexit(f), ended);
        QCOMPARE(m_ends, ended ? 1 : 0);
        QCOMPARE(answers.messages(), QStringList(question));
        QCOMPARE(answers.shown[0].style, int(rt::vbYesNoCancel));
        // An unnamed design adds the Save As file dialog to the Exit question, making two shown
        // dialogs.
        QCOMPARE(answers.shown.size(), named ? 1 : 2);
        QCOMPARE(settings(app), ini);
        QCOMPARE(designs::readAll(path).contains("\"Name\""), saved);
        QVERIFY(answers.unexpected.isEmpty());
    }

    // how picks the way the save fails: 0 cancels Save As, 1 names a project in a folder that does
    // not exist, 2 adds an image whose picture file is missing. Each time Yes to Exit must not
    // end.
    void exitYesStaysWhenTheDesignWasNotSaved_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("message"); // %1: the project path; "" for none
        QTest::newRow("save as cancelled") << 0 << QString();
        QTest::newRow("save cannot write")
            << 1
            << QStringLiteral("The project file %1 cannot be written: the folder %2 does not exist.\n\n"
                              "The design was not saved.");
        QTest::newRow("an element left out")
            << 2
            << QStringLiteral("The design was saved to %1, but these elements could not be saved and are not in the "
                              "file:\nimage 1: the picture %2/x.png cannot be copied to %3/x.png: the file does not "
                              "exist");
    }

    void exitYesStaysWhenTheDesignWasNotSaved()
    {
        QFETCH(int, how);
        QFETCH(QString, message);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QVERIFY(designs::writeAll(app.file(QStringLiteral("korveldb.ini")), "400\r\n"));
        gridsize = 120;
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        const QString gone = app.file(QStringLiteral("gone"));
        const QString projects = app.file(QStringLiteral("projects"));
        QStringList expected{question};
        if (how == 0) {
            answers.cancelFile();
        } else if (how == 1) {
            projectnamed = 1;
            projectpath = gone + QStringLiteral("/a.dbd");
            // designs::fill puts the given paths into the %1, %2 and %3 placeholders of the row's
            // message.
            expected << designs::fill(message, {projectpath, gone});
        } else {
            designs::addImage(f, 1, gone + QStringLiteral("/x.png"));
            projectnamed = 1;
            projectpath = projects + QStringLiteral("/a.dbd");
            // Here the file is written but an element is left out, and Exit still stays so the
            // user can deal with it.
            expected << designs::fill(message, {projectpath, gone, projects});
        }
        answers.answer(rt::vbYes);
        QVERIFY(!designfiles::fileexit(f));
        QCOMPARE(m_ends, 0);
        QCOMPARE(answers.messages(), expected);
        // The settings file still reads 400, so the grid size is written only when Exit goes
        // ahead.
        QCOMPARE(settings(app), QByteArray("400\r\n"));
        QCOMPARE(f.textb1(1)->DataField, QStringLiteral("Name"));
    }

    void aSettingsFileThatCannotBeWrittenIsReported()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString ini = app.file(QStringLiteral("korveldb.ini"));
        // Putting a folder where the settings file belongs makes its write fail; Exit still ends
        // after reporting that, and the project file is still saved.
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir().mkdir(ini));
        Form1 f;
        projectnamed = 1;
        projectpath = app.file(QStringLiteral("projects/a.dbd"));
        answers.answer(rt::vbYes);
        QVERIFY(designfiles::fileexit(f));
        QCOMPARE(m_ends, 1);
        QCOMPARE(answers.messages(),
                 QStringList({question, QStringLiteral("The settings file %1 cannot be written: it is a folder, not a "
                                                       "file.\n\nThe grid size will not be kept for the next start.")
                                            .arg(ini)}));
        QVERIFY(QFile::exists(projectpath));
    }

    void closingTheMainWindowRunsExit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel") << int(rt::vbCancel) << false;
        QTest::newRow("no") << int(rt::vbNo) << true;
        QTest::newRow("yes, save as cancelled") << int(rt::vbYes) << false;
    }

    // close() returns whether the window accepted closing: No ends the program, while Cancel or a
    // cancelled Save As keeps the window visible and nothing ended. Every row queues a cancel for
    // the file dialog, but only the Yes row reaches it.
    void closingTheMainWindowRunsExit()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QVERIFY(designs::writeAll(app.file(QStringLiteral("korveldb.ini")), "400\r\n"));
        designform main;
        main.Form_Load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        designs::addTextbox(*main.canvas(), 1, QStringLiteral("Name"));
        answers.answer(answer);
        answers.cancelFile();
        QCOMPARE(main.close(), closed);
        QCOMPARE(main.isVisible(), !closed);
        QCOMPARE(main.ended(), closed);
        QCOMPARE(m_ends, closed ? 1 : 0);
        QCOMPARE(answers.messages(), QStringList(question));
        // The design is still there to be saved.
        QCOMPARE(main.canvas()->textb1(1)->DataField, QStringLiteral("Name"));
        QCOMPARE(settings(app), QByteArray("400\r\n"));
    }

    // A minimised canvas still describes a form of its normal size: that
    // is the size Save stores, and the size it comes back with.
    void aMinimisedCanvasIsSavedAtItsNormalSize()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        designform main;
        main.Form_Load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        Form1 *f = main.canvas();
        QVERIFY(f->mdiWindow());
        f->mdiWindow()->showNormal();
        f->setWidth(9885);
        f->setHeight(5055);
        designs::addTextbox(*f, 1, QStringLiteral("Name"));
        f->mdiWindow()->showMinimized();
        QVERIFY(f->mdiWindow()->isMinimized());
        // Dividing by 15 turns the form width into window pixels: 9885 / 15 is 659, and the
        // minimised window must be narrower, while Width() still reports the normal 9885.
        QVERIFY(f->mdiWindow()->width() < 9885 / 15);
        QCOMPARE(f->Width(), 9885.0f);
        QCOMPARE(f->Height(), 5055.0f);

        const QString path = app.file(QStringLiteral("projects/minimised.dbd"));
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(*f), SaveResult::Saved);
        // Save stores the normal size, height first: 5055 then 9885, not the minimised window's
        // size.
        QVERIFY(designs::readAll(path).startsWith("\"[Form Size]\"\r\n5055\r\n9885\r\n"));

        // Opened while minimised, a design takes its size on a canvas shown at
        // its normal size again.
        QVERIFY(designs::writeAll(path, "\"[Form Size]\"\r\n4500\r\n7500\r\n"));
        answers.answer(rt::vbNo);
        answers.answerFile(path);
        QVERIFY(designfiles::open(*f));
        QVERIFY(!f->mdiWindow()->isMinimized());
        // The opened file's Form Size of 4500 by 7500 gives a window of 7500 / 15 = 500 by 4500 /
        // 15 = 300 pixels, shown normal again.
        QCOMPARE(f->mdiWindow()->size(), QSize(500, 300));
        QCOMPARE(f->Width(), 7500.0f);
        QCOMPARE(answers.messages(), QStringList(openQuestion));
    }

    // The menu actions run in order on one canvas: Save names the project menu.dbd, New clears the
    // canvas, Open loads menu.dbd back, Save As renames it to other.dbd and Exit, answered No,
    // ends.
    void theFileMenuRunsTheCommands()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        designform main;
        main.Form_Load();
        Form1 *f = main.canvas();
        designs::addTextbox(*f, 1, QStringLiteral("Name"));
        const QString path = app.file(QStringLiteral("projects/menu.dbd"));

        answers.answerFile(path);
        main.mnufilesave->trigger();
        QCOMPARE(answers.shown.last().text, QStringLiteral("Korvel Database - Save Project"));
        // Height() and Width() of the canvas are what Save writes as the Form Size, in that order.
        QVERIFY(designs::readAll(path).contains("\"Name\""));
        // The stored size is the canvas window's outer size.
        QVERIFY(designs::readAll(path).startsWith(
            QStringLiteral("\"[Form Size]\"\r\n%1\r\n%2\r\n").arg(f->Height()).arg(f->Width()).toLatin1()));

        answers.answer(rt::vbNo);
        main.mnufilenew->trigger();
        QCOMPARE(f->textb1.UBound(), 0);
        QCOMPARE(answers.messages(), QStringList(newQuestion));

        answers.answerFile(path);
        main.mnufileopen->trigger();
        QCOMPARE(f->textb1(1)->DataField, QStringLiteral("Name"));

        answers.answerFile(app.file(QStringLiteral("projects/other.dbd")));
        main.mnufilesaveas->trigger();
        // Save As switches projecttitle to the new file's name.
        QCOMPARE(projecttitle, QStringLiteral("other.dbd"));

        answers.answer(rt::vbNo);
        main.mnufileexit->trigger();
        QVERIFY(main.ended());
        QVERIFY(answers.unexpected.isEmpty());
    }
};

QTEST_MAIN(tst_filecommands)
#include "tst_filecommands.moc"
