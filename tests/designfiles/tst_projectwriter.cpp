/*
 * Tests that a form design is written to a project file by designfiles::save and
 * designfiles::saveas, and read back by designfiles::open. Each test builds a Form1, scripts the
 * answer of the file dialog through rt::ScriptedDialogs, and then makes the call. It then checks
 * the SaveResult, the bytes on disk, the dialog's properties and the messages shown. It also
 * checks the shared globals projectpath, projecttitle, projectnamed and saveasfailed that the save
 * code reads and sets. A dialog answer has to be scripted before the call that shows that dialog,
 * and the globals carry over between calls within one test, which several tests rely on.
 */
#include "helper_design.h"

#include "form1.h"
#include "filecommands.h"

#include "module1.h"
#include "projectfile.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace Module1;
using designfiles::SaveResult;

// Each private slot is run by Qt Test as one test; the two *_data slots feed rows to the test of
// the same name, which runs once per row.
class tst_projectwriter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so each test starts from designs::resetState
    // rather than from the globals the previous test left.
    void init() { designs::resetState(); }

    // Saves a form that holds every kind of element and compares the file byte for byte with a
    // stored fixture.
    void everyKindIsWrittenAsTheFormatSays()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QTemporaryDir elsewhere;
        // The picture lives in a separate temporary folder, so saving has to copy it beside the
        // project file.
        const QString picture = elsewhere.filePath(QStringLiteral("pictures/logo.png"));
        QVERIFY(designs::writePicture(picture));
        const QString folder = app.file(QStringLiteral("projects"));
        const QString path = folder + QStringLiteral("/orders.dbd");

        Form1 f;
        designs::buildEveryKind(f, picture);
        // A stale file name is preset so the check on FileName below shows Save As replaces it
        // with the chosen path.
        f.cmmndialog1.FileName = QStringLiteral("left over from the picture dialog.png");
        // Scripts the path the next file dialog returns; it must come before saveas, which shows
        // the dialog.
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);

        const QByteArray written = designs::readAll(path);
        // The fixture is given the project folder because the file names the copied picture by its
        // full path in that folder.
        const QByteArray expected = designs::fixture(QStringLiteral("everykind.dbd"), folder);
        QCOMPARE(written.split('\n'), expected.split('\n')); // line by line first, for a readable failure
        QCOMPARE(written, expected);

        // The picture now lies beside the project file, and the image names the copy.
        QCOMPARE(designs::readAll(folder + QStringLiteral("/logo.png")), designs::readAll(picture));
        // Tag holds the image's picture path; after the save it names the copy, not the original.
        QCOMPARE(f.Image1(1)->Tag, folder + QStringLiteral("/logo.png"));

        // The dialog as Save As prepares it, and the state it leaves.
        QCOMPARE(answers.shown.size(), 1);
        // Exactly one dialog was shown, and it was a save dialog, not an open dialog.
        QCOMPARE(answers.shown[0].kind, QStringLiteral("save"));
        QCOMPARE(answers.shown[0].text, QStringLiteral("Korvel Database - Save Project"));
        QCOMPARE(f.cmmndialog1.InitDir, app.file(QStringLiteral("projects")));
        QCOMPARE(f.cmmndialog1.Filter, QStringLiteral("All files|*.*|DBD|*.dbd"));
        // The filter is a list of description|pattern pairs, so index 2 selects the second pair,
        // "DBD|*.dbd".
        QCOMPARE(f.cmmndialog1.FilterIndex, 2);
        QCOMPARE(f.cmmndialog1.DefaultExt, QStringLiteral("dbd"));
        QCOMPARE(f.cmmndialog1.Flags, 2);
        QCOMPARE(f.cmmndialog1.FileName, path);
        // FileTitle is the chosen path without its folder: "orders.dbd".
        QCOMPARE(f.cmmndialog1.FileTitle, QStringLiteral("orders.dbd"));
        QCOMPARE(projectpath, path);
        QCOMPARE(projecttitle, QStringLiteral("orders.dbd"));
        // A successful Save As marks the project as named and clears the failure flag, so a later
        // save writes without asking.
        QCOMPARE(projectnamed, qint16(1));
        QCOMPARE(saveasfailed, qint16(0));
        // A clean save shows no message, and no unscripted dialog was recorded.
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(answers.unexpected.isEmpty());
    }

    // A form with no elements writes only its size section.
    void anEmptyDesignIsThreeLines()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        Form1 f;
        f.setHeight(4425);
        f.setWidth(9885);
        const QString path = app.file(QStringLiteral("projects/empty.dbd"));
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        // The quoted section name comes first, then the height and then the width, with each line
        // ending in CR LF.
        QCOMPARE(designs::readAll(path), QByteArray("\"[Form Size]\"\r\n4425\r\n9885\r\n"));
    }

    // Cancelling the Save As dialog must write nothing and must record the failure.
    void saveAsCancelledWritesNothing()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        // These values are preset so the checks below show which ones a cancel clears and which it
        // leaves alone.
        projectnamed = 1;
        projectpath = app.file(QStringLiteral("projects/old.dbd"));
        f.cmmndialog1.FileName = QStringLiteral("previous.dbd");
        answers.cancelFile();
        QCOMPARE(designfiles::saveas(f), SaveResult::NotSaved);
        // saveasfailed becomes 1 and projectpath is emptied, but projectnamed keeps its earlier
        // value.
        QCOMPARE(saveasfailed, qint16(1));
        QCOMPARE(projectpath, QString());
        QCOMPARE(projectnamed, qint16(1));
        // The dialog was shown with its file name cleared, and kept it so.
        QCOMPARE(f.cmmndialog1.FileName, QString());
        // The projects folder is still empty, so no partial file was written.
        QVERIFY(QDir(app.file(QStringLiteral("projects"))).entryList(QDir::Files).isEmpty());
        QVERIFY(answers.messages().isEmpty());
    }

    // The first save has no project file, so it goes through the dialog; the second one writes to
    // the same path directly.
    void saveAsksForAFileOnlyTheFirstTime()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        Form1 f;
        f.setHeight(4425);
        f.setWidth(9885);
        const QString path = app.file(QStringLiteral("projects/first.dbd"));
        answers.answerFile(path);
        // projectnamed starts unset here, so save shows the Save As dialog and takes the scripted
        // path.
        QCOMPARE(designfiles::save(f), SaveResult::Saved);
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(answers.shown[0].kind, QStringLiteral("save"));

        designs::addTextbox(f, 1, QStringLiteral("Name"));
        // The project is now named, so this save rewrites first.dbd without showing a dialog.
        QCOMPARE(designfiles::save(f), SaveResult::Saved);
        QCOMPARE(answers.shown.size(), 1); // no dialog the second time
        // The textbox added after the first save appears in the rewritten file, so the second save
        // really wrote.
        QVERIFY(designs::readAll(path).contains("\"[Textbox]\"\r\n\"Name\"\r\n700\r\n200\r\n"));
        QCOMPARE(saveasfailed, qint16(0));
    }

    // Follows one picture through a Save As, a plain Save into the same folder, and a Save As into
    // another folder.
    void picturesAreCopiedBesideTheProjectFile()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QTemporaryDir elsewhere;
        const QString original = elsewhere.filePath(QStringLiteral("logo.png"));
        QVERIFY(designs::writePicture(original, Qt::blue));
        const QString first = elsewhere.filePath(QStringLiteral("first"));
        const QString second = elsewhere.filePath(QStringLiteral("second"));
        QDir().mkpath(first);
        QDir().mkpath(second);

        Form1 f;
        designs::addImage(f, 1, original);
        answers.answerFile(first + QStringLiteral("/a.dbd"));
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        QCOMPARE(designs::readAll(first + QStringLiteral("/logo.png")), designs::readAll(original));
        QCOMPARE(f.Image1(1)->Tag, first + QStringLiteral("/logo.png"));
        // An image section holds its header, then the full path of the copied picture, then the
        // picture's file name.
        QVERIFY(designs::readAll(first + QStringLiteral("/a.dbd"))
                    .contains(QStringLiteral("\"[Image]\"\r\n\"%1/logo.png\"\r\n\"logo.png\"\r\n").arg(first).toLatin1()));

        // Saving into the same folder copies nothing: the original may be gone.
        QVERIFY(QFile::remove(original));
        QCOMPARE(designfiles::save(f), SaveResult::Saved);
        QVERIFY(answers.messages().isEmpty());

        // Save As into another folder copies the picture from the old project folder.
        answers.answerFile(second + QStringLiteral("/b.dbd"));
        // The Tag now names first/logo.png, so the picture is copied from the old project folder,
        // not from the removed original.
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        QCOMPARE(designs::readAll(second + QStringLiteral("/logo.png")), designs::readAll(first + QStringLiteral("/logo.png")));
        QCOMPARE(f.Image1(1)->Tag, second + QStringLiteral("/logo.png"));
        QVERIFY(designs::readAll(second + QStringLiteral("/b.dbd"))
                    .contains(QStringLiteral("\"%1/logo.png\"\r\n").arg(second).toLatin1()));
        QVERIFY(answers.messages().isEmpty());
    }

    // Each row picks an element that cannot be stored; in the reason, %1 and %2 are later filled
    // by designs::fill.
    void elementsThatCannotBeSavedAreLeftOutAndNamed_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("reason"); // %1: the project folder, %2: the other folder
        QTest::newRow("picture missing")
            << 0 << QStringLiteral("image 1: the picture %2/gone.png cannot be copied to %1/gone.png: the file does not exist");
        QTest::newRow("image without a picture") << 1 << QStringLiteral("image 1: it has no picture file");
        QTest::newRow("double quote in a caption")
            << 2 << QStringLiteral("label 1: cannot store the text \"Say \"hi\"\": it holds a double quote");
        QTest::newRow("list item that ends a list")
            << 3
            << QStringLiteral("list box 1: a list item cannot be the text \"[End List Contents]\", which ends a list");
        QTest::newRow("line break in a data field")
            << 4 << QStringLiteral("text box 1: cannot store the text \"Two<U+000A>lines\": it holds a line break");
    }

    // Each case adds one element that cannot be saved, next to a textbox at index 2 that can be,
    // and expects a partial save.
    void elementsThatCannotBeSavedAreLeftOutAndNamed()
    {
        QFETCH(int, which);
        QFETCH(QString, reason);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QTemporaryDir elsewhere;
        const QString folder = app.file(QStringLiteral("projects"));
        const QString path = folder + QStringLiteral("/part.dbd");

        Form1 f;
        designs::addTextbox(f, 2, QStringLiteral("Kept"));
        switch (which) {
        case 0:
            // gone.png is never created, so copying the picture fails with "does not exist".
            designs::addImage(f, 1, elsewhere.filePath(QStringLiteral("gone.png")));
            break;
        case 1:
            designs::addImage(f, 1, QString());
            break;
        case 2:
            f.deslabel1.Load(1)->setCaption(QStringLiteral("Say \"hi\""));
            break;
        case 3:
            f.listbox1.Load(1)->AddItem(QStringLiteral("[End List Contents]"));
            break;
        case 4:
            f.textb1.Load(1)->DataField = QStringLiteral("Two\nlines");
            break;
        }
        answers.answerFile(path);
        // Partly means that the file was written but some elements were left out.
        QCOMPARE(designfiles::saveas(f), SaveResult::Partly);
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("The design was saved to %1, but these elements could not be saved and are "
                                            "not in the file:\n%2")
                                 .arg(path, designs::fill(reason, {folder, elsewhere.path()}))));
        // The file was written, without the failing element and whole otherwise.
        const QByteArray bytes = designs::readAll(path);
        // The kept textbox is the last section in the file, so nothing was written after it in
        // place of the failing element.
        QVERIFY(bytes.endsWith("\"[Textbox]\"\r\n\"Kept\"\r\n700\r\n200\r\n315\r\n1515\r\n-2147483640\r\n"));
        QCOMPARE(bytes.count("\"[Textbox]\""), 1);
        // None of the failing elements' sections appears, whichever case ran.
        QVERIFY(!bytes.contains("[Image]") && !bytes.contains("[Label]") && !bytes.contains("[List Box]"));
        // A partial save still names the project and does not count as a failed Save As.
        QCOMPARE(projectnamed, qint16(1));
        QCOMPARE(saveasfailed, qint16(0));
    }

    // A project file may name any file as its picture: Save As copies only
    // what reads as a picture, so that no other file is carried along.
    void aPicturePathIsOnlyReadAsAPicture()
    {
        // Checks that a file named as a picture, which does not load as one, is neither copied nor
        // written out.
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QTemporaryDir elsewhere;
        const QString secret = elsewhere.filePath(QStringLiteral("passwd"));
        // The file holds plain text, so it cannot load as a picture.
        QVERIFY(designs::writeAll(secret, "root:x:0:0:root:/root:/bin/bash\n"));
        // The design is built directly and written by projectfile::saveFile, without going through
        // a form, so the file can name any path as an image's picture.
        projectfile::Design d;
        d.hasFormSize = true;
        d.formHeight = 4425;
        d.formWidth = 9885;
        d.images << projectfile::Image{secret, QStringLiteral("passwd"), {700, 200, 480, 480}};
        const QString hostile = elsewhere.filePath(QStringLiteral("hostile.dbd"));
        QVERIFY(projectfile::saveFile(hostile, d).ok());

        Form1 f;
        answers.answerFile(hostile);
        // Opening still succeeds; the picture that cannot be loaded is reported, and its image
        // shows the standard picture.
        QVERIFY(designfiles::open(f));
        QCOMPARE(answers.messages(),
                 QStringList({QStringLiteral("These pictures named in the project file %1 cannot be loaded:\nimage 1: "
                                             "%2 (it is not a picture that can be loaded)\nTheir images show the "
                                             "standard picture until another is chosen.")
                                  .arg(hostile, secret)}));
        const QString folder = app.file(QStringLiteral("projects"));
        const QString saved = folder + QStringLiteral("/copy.dbd");
        answers.answerFile(saved);
        // The image is the only element and its picture cannot be copied, so the save is partial.
        QCOMPARE(designfiles::saveas(f), SaveResult::Partly);
        QCOMPARE(answers.messages().last(),
                 QStringLiteral("The design was saved to %1, but these elements could not be saved and are not in the "
                                "file:\nimage 1: the picture %2 cannot be copied to %3/passwd: it is not a picture that "
                                "can be loaded")
                     .arg(saved, secret, folder));
        // No copy of the file was made in the project folder, and the saved file does not name it
        // at all.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/passwd")));
        QVERIFY(!designs::readAll(saved).contains("passwd"));
    }

    // Each row gives a project path that save cannot write to, and the message that explains why.
    void aSaveThatCannotWriteSaysWhy_data()
    {
        QTest::addColumn<QString>("where"); // relative to a temporary folder; "" for no path
        QTest::addColumn<QString>("message"); // %1: the path, %2: the temporary folder
        QTest::newRow("no project file")
            << QString()
            << QStringLiteral("The design was not saved: it has no project file. Choose Save As to give it one.");
        QTest::newRow("removed folder")
            << QStringLiteral("gone/a.dbd")
            << QStringLiteral("The project file %1 cannot be written: the folder %2/gone does not exist.\n\n"
                              "The design was not saved.");
        QTest::newRow("a folder of that name")
            << QStringLiteral("taken.dbd")
            << QStringLiteral("The project file %1 cannot be written: it is a folder, not a file.\n\n"
                              "The design was not saved.");
    }

    void aSaveThatCannotWriteSaysWhy()
    {
        QFETCH(QString, where);
        QFETCH(QString, message);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QTemporaryDir tmp;
        // A folder named taken.dbd is created so that the third row's path names a folder, not a
        // file.
        QDir(tmp.path()).mkdir(QStringLiteral("taken.dbd"));
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        projectnamed = 1;
        // An empty where leaves projectpath empty, which gives the "no project file" message.
        projectpath = where.isEmpty() ? QString() : tmp.filePath(where);
        // projectnamed is 1, so save writes directly without a dialog and fails on the path.
        QCOMPARE(designfiles::save(f), SaveResult::NotSaved);
        QCOMPARE(answers.messages(), QStringList(designs::fill(message, {projectpath, tmp.path()})));
        QCOMPARE(projectnamed, qint16(1));
        // No answer was scripted, so an empty unexpected list shows that save opened no dialog.
        QVERIFY(answers.unexpected.isEmpty());
    }

    // A Save As whose chosen folder does not exist reports the folder and writes nothing.
    void saveAsThatCannotWriteFailsWithAMessage()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("gone/a.dbd"));
        Form1 f;
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::NotSaved);
        QCOMPARE(saveasfailed, qint16(1));
        // The project was never named, so projectnamed stays 0 after the failure.
        QCOMPARE(projectnamed, qint16(0));
        // Unlike a cancel, which empties projectpath, a failed write keeps the path the dialog
        // returned.
        QCOMPARE(projectpath, path); // what the dialog gave
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("The project file %1 cannot be written: the folder %2/gone does not "
                                            "exist.\n\nThe design was not saved.")
                                 .arg(path, tmp.path())));
    }

    // A save that fails on a read-only file must leave its old contents and no other file behind.
    void aFailedSaveLeavesTheOldFile()
    {
        // The superuser is not stopped by permission bits, so the write would succeed and the test
        // would not apply.
        if (::geteuid() == 0)
            QSKIP("the superuser may write a read-only file");
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/keep.dbd"));
        const QByteArray old = "\"[Form Size]\"\r\n4425\r\n9885\r\n";
        QVERIFY(designs::writeAll(path, old));
        // Only read permissions are kept, so the owner cannot write the file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        projectnamed = 1;
        projectpath = path;
        QCOMPARE(designfiles::save(f), SaveResult::NotSaved);
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("The project file %1 cannot be written: the file is read-only.\n\n"
                                            "The design was not saved.")
                                 .arg(path)));
        // The old bytes are unchanged, and keep.dbd is still the only file in the folder.
        QCOMPARE(designs::readAll(path), old);
        QCOMPARE(QDir(app.file(QStringLiteral("projects"))).entryList(QDir::Files), QStringList({u"keep.dbd"_s}));
    }
};

// QTEST_MAIN supplies main() to run the tests; the .moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(tst_projectwriter)
#include "tst_projectwriter.moc"
