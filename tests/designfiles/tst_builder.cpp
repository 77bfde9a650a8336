/*
 * Tests the Create command of the design canvas and the data field check it relies on. The data
 * field check asks for a name for each unnamed control. The group check stops Create when option
 * buttons are ungrouped. The yes/no questions choose a new database or an update. The build saves
 * the project, copies the template database beside it and into the program's database folder, adds
 * one column per data field after recnumber, and packs a cabinet under distribute/<name>. Each
 * test starts from a fresh program folder, temporary project folder, scripted dialog queue and
 * loaded Form1, queues its answers, then compares messages, program-wide flags and the files left
 * on disk. Several tests then open the built project in Form2 through designfilepath to confirm
 * that the data-entry form reads what Create wrote.
 */
#include "builder.h"
#include "packager.h"

#include "attributesform.h"
#include "form1.h"
#include "form2.h"
#include "toolbar.h"

#include "dao.h"
#include "module1.h"
#include "canvasstate.h"
#include "projectfile.h"
#include "app.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "appfolder.h"
#include "daofixture.h"
#include "otheruser.h"
#include "helper_design.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;

namespace {
// Tail of each per-control message of the data field check; the full text is "This <kind> -
// <caption or text>" followed by this, e.g. "This TextBox - Textbox 1" + ending.
const QString ending = QStringLiteral(
    ", has no Data Field Name attached to it for the database. You must give it a name. Enter one in the "
    "Properties Dialog box");
// Shown for each unnamed date box, with no caption in it: two unnamed date boxes give this message
// twice.
const QString calendarMessage = QStringLiteral(
    "At least one of your Calendar controls has no Data Field Name attached to it for the database. You must "
    "give them a name. Enter one in the Properties Dialog box");
// Expected when two option buttons are placed and one has an empty Tag; Create then stops with
// groupmode at 1. A single button, grouped or not, does not bring it up.
const QString groupMessage = QStringLiteral(
    "Option Buttons are designed to work in 'groups'. They allow a single selection from a choice of options. "
    "Your database contains Option Buttons. You need to group them together in order for the selections to "
    "work correctly. Do this now by dragging a selection box around each 'group' of option buttons. When you "
    "have finished, click the 'Create' button again.");
using designs::firstQuestion;
using designs::secondQuestion;
// The last message whenever Save As leaves no saved project, whether the file dialog was cancelled
// or the name was refused.
const QString saveRefusal = QStringLiteral("Database will not be created unless you first Save your project");
} // namespace

// Each test slot gets a fresh set of the four members below from init, so no design, answer or
// file carries over; only the program-wide flags need the explicit resets done there.
class tst_builder : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> app;
    // Scripted dialog queue: answer() queues message-box replies, answerFile and cancelFile queue
    // file dialog results, onModal queues handlers for modal forms; messages(), shown and
    // helpShown record what was displayed.
    std::unique_ptr<rt::ScriptedDialogs> answers;
    // The design form under test, recreated and loaded in init for every test.
    std::unique_ptr<Form1> canvas;
    // Folder where the tests save projects; init replaces it, so each test starts with an empty
    // one.
    std::unique_ptr<QTemporaryDir> projects;

    // With index 0 the control goes one above UBound, so on an empty array the first call loads
    // index 1 and three calls give 1, 2 and 3, as theCheckAsksInKindOrderAndSkipsHoles reads them.
    rt::Control *place(rt::ControlArray &a, const QString &field, int index = 0)
    {
        const int i = index ? index : a.UBound() + 1;
        rt::Control *c = a.Load(i);
        c->DataField = field;
        c->setVisible(true);
        return c;
    }
    // The button and its caption control radiocap share the next index. The data field goes on
    // radiocap, not radio1, and Tag carries the group: "1" grouped, empty ungrouped. The caption
    // "Radio button N" is the text the data field check quotes.
    void placeRadio(const QString &field, const QString &tag)
    {
        const int i = canvas->radio1.UBound() + 1;
        canvas->radio1.Load(i)->Tag = tag;
        canvas->radio1(i)->setCaption(QStringLiteral("Radio button %1").arg(i));
        canvas->radiocap.Load(i)->DataField = field;
    }
    // Answers the data field check's dialog with a name.
    void giveName(const QString &name)
    {
        // Handles the next modal attributesform by typing the name and pressing OK; an empty name
        // makes the check show the same message again.
        answers->onModal(QStringLiteral("attributesform"), [name](rt::Form *form) {
            auto *dlg = static_cast<attributesform *>(form);
            dlg->datafieldtext->setText(name);
            dlg->okbutton_Click();
        });
    }
    void cancelDialog()
    {
        // Cancel leaves the control unnamed, so the check repeats its message for that same
        // control.
        answers->onModal(QStringLiteral("attributesform"),
                         [](rt::Form *form) { static_cast<attributesform *>(form)->cancelbutton_Click(); });
    }
    // A file that cannot be opened gives an empty array, the same as an empty file.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Keeps each output line's text up to its first blank, which is enough for names without
    // blanks such as orders.mdb.
    static QStringList gcabList(const QString &cabinet)
    {
        QProcess p;
        p.start(QStringLiteral("gcab"), {QStringLiteral("-l"), cabinet});
        p.waitForFinished();
        QStringList names;
        for (const QString &line :
             QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.section(QLatin1Char(' '), 0, 0);
        return names;
    }
    // Every file under a folder, hidden ones too, by their paths within it.
    static QStringList filesUnder(const QString &folder)
    {
        QStringList out;
        // Hidden and system files and subfolders are included, so any file a refused Create left
        // behind changes the listing.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        // Sorted so two listings compare equal regardless of iteration order.
        out.sort();
        return out;
    }

    // Opens the database, reads table1's field names and closes it again, so this check does not
    // itself hold the database open for a later Create. On any failure it returns a one-element
    // list holding the error text, so a QCOMPARE against the expected columns prints the reason.
    QStringList columns(const QString &path)
    {
        Result<> s;
        auto db = opened(dao::DBEngine::OpenDatabase(path), &s);
        if (!db)
            return {s.error()};
        const QStringList names = db->TableDefs(QStringLiteral("table1"))->fieldNames();
        if (Result<> closed = db->Close(); !closed)
            return {closed.error()};
        return names;
    }

private slots:
    void init()
    {
        // The program folder comes first, since the canvas and the dialogs are made after it.
        app = std::make_unique<testsupport::AppFolder>();
        projects = std::make_unique<QTemporaryDir>();
        answers = std::make_unique<rt::ScriptedDialogs>();
        canvas = std::make_unique<Form1>();
        canvas->setWidth(9885);
        // Width and height are set before Form_Load, which runs last.
        canvas->setHeight(4425);
        canvas->Form_Load();
        // groupmode and projectnamed are program-wide and would otherwise keep the values the
        // previous test left.
        groupmode = 0;
        projectnamed = 0;
    }
    void cleanup()
    {
        // Fails the test when answers->unexpected holds anything, listing each entry on its own
        // line.
        QVERIFY2(answers->unexpected.isEmpty(), qPrintable(answers->unexpected.join(QLatin1Char('\n'))));
        canvas.reset();
        answers.reset();
        app.reset();
    }

    // One named text box: the check shows no message at all.
    void everyControlNamedMeansNoMessage()
    {
        place(canvas->textb1, QStringLiteral("A"));
        designfiles::checkdatafield(*canvas);
        QVERIFY(answers->messages().isEmpty());
    }

    // The check box is placed first but asked last, so the order follows the kind of control, not
    // placement. Unloading text box 2 leaves a hole the check skips. Five dialog answers give five
    // messages: First names box 1; Cancel and the empty name each repeat box 3's message; Third
    // names box 3; Paid names the check box.
    void theCheckAsksInKindOrderAndSkipsHoles()
    {
        place(canvas->Check1, QString())->setCaption(QStringLiteral("Paid"));
        for (int i = 1; i <= 3; ++i)
            place(canvas->textb1, QString())->setText(QStringLiteral("Textbox %1").arg(i));
        canvas->textb1.Unload(2);
        giveName(QStringLiteral("First"));
        cancelDialog(); // Cancel: the same message again
        giveName(QString()); // an empty name: again
        giveName(QStringLiteral("Third"));
        giveName(QStringLiteral("Paid"));
        designfiles::checkdatafield(*canvas);
        QCOMPARE(answers->messages(),
                 QStringList({u"This TextBox - Textbox 1"_s + ending, u"This TextBox - Textbox 3"_s + ending,
                              u"This TextBox - Textbox 3"_s + ending, u"This TextBox - Textbox 3"_s + ending,
                              u"This CheckBox - Paid"_s + ending}));
        QCOMPARE(canvas->textb1(1)->DataField, QStringLiteral("First"));
        QCOMPARE(canvas->textb1(3)->DataField, QStringLiteral("Third"));
        QCOMPARE(canvas->Check1(1)->DataField, QStringLiteral("Paid"));
        // After a name has been asked for, wantfield is 1 while the other want flags add up to 0.
        QCOMPARE(wantfield, qint16(1));
        QCOMPARE(wanttext + wantwidth + wantheight + wantfont + wantcolour + wantimage + wantlist, 0);
    }

    // The queued names are used in kind order: Colour for the combo box, Size for the list box,
    // Small for the option button, Due and Paid for the two date boxes. The list box message has
    // nothing after the dash.
    void theCheckNamesEachKindItsOwnWay()
    {
        // A combo box is three controls loaded at the same index; its message quotes
        // comboboxlabel's caption, and the name lands on comboxcombo.
        canvas->combox1.Load(1);
        canvas->comboboxlabel.Load(1)->setCaption(QStringLiteral("Combo Box 1"));
        canvas->comboxcombo.Load(1);
        placeRadio(QString(), QStringLiteral("1"));
        place(canvas->listbox1, QString());
        place(canvas->datebox1, QString());
        place(canvas->datebox1, QString());
        for (const char *n : {"Colour", "Size", "Small", "Due", "Paid"})
            giveName(QString::fromLatin1(n));
        designfiles::checkdatafield(*canvas);
        QCOMPARE(answers->messages(),
                 QStringList({u"This ComboBox - Combo Box 1"_s + ending, u"This ListBox - "_s + ending,
                              u"This Radio Button - Radio button 1"_s + ending, calendarMessage, calendarMessage}));
        QCOMPARE(canvas->comboxcombo(1)->DataField, QStringLiteral("Colour"));
        // The name given for an option button lands on radiocap(1), while radio1(1) stays unnamed.
        QCOMPARE(canvas->radiocap(1)->DataField, QStringLiteral("Small"));
        QVERIFY(canvas->radio1(1)->DataField.isEmpty());
    }

    // One grouped and one ungrouped button: only the group message is shown, groupmode becomes 1
    // and the database folder gets no files.
    void ungroupedOptionButtonsStopCreate()
    {
        placeRadio(QStringLiteral("Small"), QStringLiteral("1"));
        placeRadio(QStringLiteral("Large"), QString());
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages(), QStringList({groupMessage}));
        QCOMPARE(groupmode, qint16(1));
        QVERIFY(QDir(app->file(QStringLiteral("database"))).entryList(QDir::Files).isEmpty());
    }

    void oneOptionButtonIsNotChecked_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("ungrouped") << QString();
        QTest::newRow("grouped") << QStringLiteral("1");
    }

    // With groupmode left at 1 and one button, Create clears groupmode to 0 and goes on to the
    // first question. Yes, then a cancelled file dialog, ends with the save refusal and the mouse
    // pointer back at 0.
    void oneOptionButtonIsNotChecked()
    {
        QFETCH(QString, tag);
        placeRadio(QStringLiteral("Small"), tag);
        groupmode = 1;
        answers->answer(rt::vbYes);
        answers->cancelFile();
        designfiles::createdatabase(*canvas);
        QCOMPARE(groupmode, qint16(0));
        QCOMPARE(answers->messages(), QStringList({firstQuestion, saveRefusal}));
        QCOMPARE(canvas->MousePointer(), 0);
    }

    // Replies and the mode they lead to: Yes gives 1 (new); No then No gives 1; No then Yes gives
    // 2 (update); Help then Yes gives 1.
    void theAnswersChooseNewOrUpdate_data()
    {
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<int>("mode");
        QTest::newRow("yes") << QList<int>{rt::vbYes} << 1;
        QTest::newRow("no, no") << QList<int>{rt::vbNo, rt::vbNo} << 1;
        QTest::newRow("no, yes") << QList<int>{rt::vbNo, rt::vbYes} << 2;
        QTest::newRow("help, then yes") << QList<int>{rt::vbHelpPressed, rt::vbYes} << 1;
    }

    void theAnswersChooseNewOrUpdate()
    {
        QFETCH(QList<int>, replies);
        QFETCH(int, mode);
        place(canvas->textb1, QStringLiteral("Name"));
        for (int r : replies)
            answers->answer(r);
        const QString project = projects->filePath(QStringLiteral("orders.dbd"));
        answers->answerFile(project);
        designfiles::createdatabase(*canvas);
        QCOMPARE(int(createmode), mode);
        // Mode 2 builds orders.new.mdb in both folders and leaves no orders.mdb in either.
        const QString suffix = mode == 2 ? QStringLiteral(".new.mdb") : QStringLiteral(".mdb");
        QVERIFY(QFile::exists(projects->filePath(QStringLiteral("orders") + suffix)));
        QVERIFY(QFile::exists(app->file(QStringLiteral("database/orders") + suffix)));
        if (mode == 2) {
            QVERIFY(!QFile::exists(projects->filePath(QStringLiteral("orders.mdb"))));
            QVERIFY(!QFile::exists(app->file(QStringLiteral("database/orders.mdb"))));
        }
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Your Distributable database files have been created successfully! They are "
                                "situated in the 'distribute/orders' folder."));
        // The Help reply opens the help file in the program folder with context 2000, and the
        // following Yes still decides mode 1.
        if (replies.first() == rt::vbHelpPressed) {
            QCOMPARE(answers->helpShown.size(), 1);
            QCOMPARE(answers->helpShown[0].first, app->file(QStringLiteral("KRVDesign.chm")));
            QCOMPARE(answers->helpShown[0].second, 2000);
        }
        // The first question, and the second whenever it is asked, shows Yes/No with a Help
        // button.
        QCOMPARE(answers->shown[0].style, rt::vbYesNo | rt::vbMsgBoxHelpButton);
        QCOMPARE(answers->messages().first(), firstQuestion);
        // The second question appears only after a No to the first.
        if (replies == QList<int>{rt::vbNo, rt::vbNo} || replies == QList<int>{rt::vbNo, rt::vbYes}) {
            QCOMPARE(answers->messages()[1], secondQuestion);
            QCOMPARE(answers->shown[1].style, rt::vbYesNo | rt::vbMsgBoxHelpButton);
        }
    }

    void createBuildsTheColumnsAndTheCopies()
    {
        place(canvas->textb1, QStringLiteral("A"));
        place(canvas->textb1, QStringLiteral("B"));
        place(canvas->Check1, QStringLiteral("C"));
        // A multiline text box needs its frame and button loaded at the same index as mltext1.
        canvas->mltextframe1.Load(1);
        canvas->mltextbutton1.Load(1);
        canvas->mltext1.Load(1)->DataField = QStringLiteral("M");
        // Even with projectnamed at 1, Create opens the save dialog, checked below as shown[1].
        projectnamed = 1; // Create saves through Save As all the same
        answers->answer(rt::vbYes);
        const QString project = projects->filePath(QStringLiteral("orders.dbd"));
        answers->answerFile(project);
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->shown[1].kind, QStringLiteral("save"));
        QCOMPARE(dbname, QStringLiteral("orders"));
        // Columns run text boxes, then the multiline box M, then the check box C, although C was
        // placed before M.
        QCOMPARE(columns(projects->filePath(QStringLiteral("orders.mdb"))),
                 QStringList({u"recnumber"_s, u"A"_s, u"B"_s, u"M"_s, u"C"_s}));
        QCOMPARE(columns(app->file(QStringLiteral("database/orders.mdb"))),
                 QStringList({u"recnumber"_s, u"A"_s, u"B"_s, u"M"_s, u"C"_s}));
        // The project file ends with the database; its copy does not.
        const Result<projectfile::Design> saved = projectfile::readFile(project);
        QVERIFY(saved.ok());
        QCOMPARE(*saved->dataFile, projects->filePath(QStringLiteral("orders.mdb")));
        // Only the project file records dataFile; the copy in the database folder has none.
        const Result<projectfile::Design> copy = projectfile::readFile(app->file(QStringLiteral("database/orders.dbd")));
        QVERIFY(copy.ok());
        QVERIFY(!copy->dataFile);
        const QStringList messages = answers->messages();
        // The question and the success message are the only messages.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1],
                 QStringLiteral("Your Distributable database files have been created successfully! They are "
                                "situated in the 'distribute/orders' folder."));
        QCOMPARE(canvas->MousePointer(), 0);
        QVERIFY(QFile::exists(app->file(QStringLiteral("distribute/orders/KRVUse4.CAB"))));
    }

    // A user may keep the programs, the project and its pictures in folders
    // of any name: Create builds everything, the project file in UTF-8, and
    // the data-entry form opens the project with its picture.
    void foldersOfAnyNameBuildEverything()
    {
        // The default program folder is replaced by one whose path has blanks and non-ASCII
        // letters; the picture sits in a subfolder of a non-ASCII project folder.
        app.reset();
        app = std::make_unique<testsupport::AppFolder>(u"Mes documents/road \u2013 donn\u00e9es \u0141\u00f3d\u017a"_s);
        const QString folder = projects->filePath(u"\u0141\u00f3d\u017a \u2013 dane klient\u00f3w"_s);
        const QString picture = folder + u"/zdj\u0119cia/mapa \u017c\u00f3\u0142w.png"_s;
        QVERIFY(designs::writePicture(picture));
        place(canvas->textb1, u"Imi\u0119"_s);
        designs::addImage(*canvas, 1, picture);
        const QString name = u"zam\u00f3wienia \u0141\u00f3d\u017a"_s;
        const QString project = folder + u"/"_s + name + u".dbd"_s;
        answers->answer(rt::vbYes);
        answers->answerFile(project);
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages().last(),
                 u"Your Distributable database files have been created successfully! They are situated in the "
                 "'distribute/"_s + name + u"' folder."_s);
        // The saved project starts with the UTF-8 byte order mark, then the quoted "[Form Size]"
        // line ending in CRLF.
        QVERIFY(bytesOf(project).startsWith("\xef\xbb\xbf\"[Form Size]\"\r\n"));
        const Result<projectfile::Design> saved = projectfile::readFile(project);
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        QCOMPARE(saved->textboxes.at(0).dataField, u"Imi\u0119"_s);
        // The image's saved path points into the project folder itself, not the picture's
        // subfolder, so saving copies the picture beside the project file.
        QCOMPARE(saved->images.at(0).path, folder + u"/mapa \u017c\u00f3\u0142w.png"_s);
        QCOMPARE(saved->images.at(0).fileName, u"mapa \u017c\u00f3\u0142w.png"_s);
        QCOMPARE(*saved->dataFile, folder + u"/"_s + name + u".mdb"_s);
        QCOMPARE(columns(app->file(u"database/"_s + name + u".mdb"_s)), QStringList({u"recnumber"_s, u"Imi\u0119"_s}));
        // The picture is also copied into the database folder byte for byte.
        QCOMPARE(bytesOf(app->file(u"database/mapa \u017c\u00f3\u0142w.png"_s)), bytesOf(picture));
        QProcess gcab;
        gcab.start(QStringLiteral("gcab"), {QStringLiteral("-l"), app->file(u"distribute/"_s + name + u"/KRVUse4.CAB"_s)});
        QVERIFY(gcab.waitForFinished());
        // Each line: the name, then its size, date, time and attributes.
        QStringList packed;
        for (const QString &line : QString::fromUtf8(gcab.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            packed << line.section(u' ', 0, -5);
        for (const QString &file : {name + u".mdb"_s, name + u".dbd"_s, u"mapa \u017c\u00f3\u0142w.png"_s})
            QVERIFY2(packed.contains(file), qPrintable(packed.join(u'|')));

        // designfilepath names the project Form2 opens when Form2Instance::get creates it. It is
        // cleared and the form unloaded at the end so later tests do not inherit either.
        designfilepath = app->file(u"database/"_s + name + u".dbd"_s);
        Form2 *form = Form2Instance::get();
        QCOMPARE(form->Caption(), u"Korvel Database - "_s + app->file(u"database/"_s + name + u".mdb"_s));
        QVERIFY(form->Image1(1));
        QVERIFY(!form->Image1(1)->Picture().isNull());
        // Opening the data-entry form adds no message to the two Create showed.
        QCOMPARE(answers->messages().size(), 2);
        Form2Instance::unload();
        designfilepath.clear();
    }

    // A name that cannot be a column is named with its control and why
    // before anything is asked or built: no project goes out with a control
    // that stores nothing.
    void namesThatCannotBeColumnsStopCreateFirst_data()
    {
        // Each name goes to the next text box, 1 first. Each row's problems hold one line per
        // offending control in box order, joined by "\n".
        QTest::addColumn<QStringList>("names"); // text boxes 1, 2, ...
        QTest::addColumn<QString>("problems");
        QTest::newRow("a full stop") << QStringList({u"Name"_s, u"Phone no."_s})
                                     << QStringLiteral("TextBox 2 (Phone no.): The field name 'Phone no.' contains the "
                                                       "character '.', which a field name cannot hold.");
        QTest::newRow("the record number")
            << QStringList({u"recnumber"_s})
            << QStringLiteral("TextBox 1 (recnumber): The field name 'recnumber' is kept for the record number that "
                              "the database gives every record.");
        // Names differing only in letter case are refused, and the second one is the one reported.
        QTest::newRow("the same name in other letters")
            << QStringList({u"Name"_s, u"NAME"_s, u"Town"_s})
            << QStringLiteral("TextBox 2 (NAME): Another control already has the Data Field Name 'NAME', and the "
                              "database does not tell names apart by their letter case.");
        // A NUL is written as <U+0000> in the message; both of this row's problems are listed
        // together.
        QTest::newRow("a NUL and a leading blank")
            << QStringList({QStringLiteral("a\u0000b"), u" Town"_s})
            << QStringLiteral("TextBox 1 (a<U+0000>b): The field name 'a<U+0000>b' contains a control character.\n"
                              "TextBox 2 ( Town): The field name ' Town' begins with a blank.");
    }

    void namesThatCannotBeColumnsStopCreateFirst()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, problems);
        for (const QString &name : names)
            place(canvas->textb1, name);
        // Snapshot of the program folder, compared after Create to prove nothing was written
        // there.
        const QStringList before = filesUnder(app->file(QString()));
        designfiles::createdatabase(*canvas);
        // The refusal is the only message: the first question is never asked.
        QCOMPARE(answers->messages(),
                 QStringList(QStringLiteral("Database will not be created: the Data Field Names of these controls "
                                            "cannot be columns of the database. Give each a valid, unused name in the "
                                            "Properties Dialog box, then click 'Create' again:\n")
                             + problems));
        QCOMPARE(filesUnder(app->file(QString())), before);
        QVERIFY(projects->isValid());
        // No project was saved either, so the project folder stays empty.
        QVERIFY(QDir(projects->path()).isEmpty());
    }

    // What Create builds is what the data-entry form opens.
    void theDataEntryFormOpensWhatCreateBuilt()
    {
        // Move sets the design positions that Form2 is expected to keep.
        place(canvas->textb1, QStringLiteral("Name"))->Move(1200, 700);
        place(canvas->Check1, QStringLiteral("Paid"))->Move(1200, 1200);
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("shop.dbd")));
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Your Distributable database files have been created successfully! They are "
                                "situated in the 'distribute/shop' folder."));
        {
            Result<> s;
            auto db = opened(dao::DBEngine::OpenDatabase(app->file(QStringLiteral("database/shop.mdb"))), &s);
            QVERIFY(db);
            auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &s);
            QVERIFY(rs);
            // Two records are added directly through DAO so the form has data to show: Customer 1
            // unpaid, Customer 2 paid.
            for (int n = 1; n <= 2; ++n) {
                QVERIFY(rs->AddNew());
                QVERIFY(rs->setValue(QStringLiteral("recnumber"), n));
                QVERIFY(rs->setValue(QStringLiteral("Name"), QStringLiteral("Customer %1").arg(n)));
                QVERIFY(rs->setValue(QStringLiteral("Paid"), n == 2));
                QVERIFY(rs->Update());
            }
            // The recordset is released before the database is closed.
            rs.reset();
            QVERIFY(db->Close());
        }
        designfilepath = app->file(QStringLiteral("database/shop.dbd"));
        Form2 *form = Form2Instance::get();
        QCOMPARE(form->Caption(), QStringLiteral("Korvel Database - ") + app->file(QStringLiteral("database/shop.mdb")));
        // The form shows record 2, Customer 2, with its check box ticked.
        QCOMPARE(form->textb1(1)->Text(), QStringLiteral("Customer 2"));
        QCOMPARE(form->textb1(1)->Left(), 1200.0f);
        QCOMPARE(form->textb1(1)->Top(), 700.0f);
        QCOMPARE(form->Check1(1)->Value(), 1);
        // With two records and the second shown, status panels 2 and 4 both read "2".
        QCOMPARE(form->StatusBar1->panelText(2), QStringLiteral("2"));
        QCOMPARE(form->StatusBar1->panelText(4), QStringLiteral("2"));
        Form2Instance::unload();
        designfilepath.clear();
    }

    // With no controls, the table still gets its recnumber column and Create reports success.
    void anEmptyDesignStillBuilds()
    {
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("empty.dbd")));
        designfiles::createdatabase(*canvas);
        QCOMPARE(columns(app->file(QStringLiteral("database/empty.mdb"))), QStringList({u"recnumber"_s}));
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Your Distributable database files have been created successfully! They are "
                                "situated in the 'distribute/empty' folder."));
    }

    void aMissingTemplateEndsCreateWithItsName()
    {
        // The template is removed from the program folder so Create fails while copying it.
        QFile::remove(app->file(QStringLiteral("dbdesmaster.mdb")));
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("orders.dbd")));
        designfiles::createdatabase(*canvas);
        // The failure message names both the template's path and the destination in the project
        // folder.
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("The database was not created. Copying the template database failed: %1 cannot be "
                                "copied to %2: the file does not exist")
                     .arg(app->file(QStringLiteral("dbdesmaster.mdb")), projects->filePath(QStringLiteral("orders.mdb"))));
        QCOMPARE(canvas->MousePointer(), 0);
    }

    // Saved into the database folder, the project and its database are their
    // own copies there: copying each onto itself must leave it in place.
    void aProjectSavedInTheDatabaseFolderKeepsItsDatabase()
    {
        place(canvas->textb1, QStringLiteral("Name"));
        answers->answer(rt::vbYes);
        // Here the project and its database lie in the database folder, so each copy into that
        // folder has the same source and destination.
        const QString project = app->file(QStringLiteral("database/orders.dbd"));
        answers->answerFile(project);
        designfiles::createdatabase(*canvas);
        // Just the question and the success message: copying onto the same file raises no error.
        QCOMPARE(answers->messages(),
                 QStringList({QStringLiteral("Is this a new database application? (answer NO if it is an update to an "
                                             "existing one)"),
                              QStringLiteral("Your Distributable database files have been created successfully! They "
                                             "are situated in the 'distribute/orders' folder.")}));
        QCOMPARE(columns(app->file(QStringLiteral("database/orders.mdb"))), QStringList({u"recnumber"_s, u"Name"_s}));
        QVERIFY(projectfile::readFile(project).ok());
        QVERIFY(gcabList(app->file(QStringLiteral("distribute/orders/KRVUse4.CAB"))).contains(QStringLiteral("orders.mdb")));
    }

    // Saved as dbdesmaster.dbd in the program folder, the database would be
    // built into the template that every Create copies.
    void aProjectNamedAfterTheTemplateLeavesTheTemplateAlone()
    {
        place(canvas->textb1, QStringLiteral("Name"));
        const QString templ = app->file(QStringLiteral("dbdesmaster.mdb"));
        const QByteArray before = bytesOf(templ);
        QVERIFY(!before.isEmpty());
        answers->answer(rt::vbYes);
        // A project named dbdesmaster.dbd in the program folder would make its database path the
        // template's own path.
        answers->answerFile(app->file(QStringLiteral("dbdesmaster.dbd")));
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Database will not be created: its file %1 would replace the template database. Save "
                                "the project under another name or in another folder, then click 'Create' again.")
                     .arg(templ));
        // The refusal leaves the template's bytes and its single recnumber column as they were.
        QCOMPARE(bytesOf(templ), before);
        QCOMPARE(columns(templ), QStringList({u"recnumber"_s}));
        QCOMPARE(canvas->MousePointer(), 0);

        // A later Create elsewhere still has its template.
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("orders.dbd")));
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Your Distributable database files have been created successfully! They are situated "
                                "in the 'distribute/orders' folder."));
    }

    // A path in a project file is only ever read as a picture; an image
    // whose picture could not be saved keeps Create from going on.
    void aDesignSavedOnlyInPartIsNotCreated()
    {
        place(canvas->textb1, QStringLiteral("Name"));
        const QString notAPicture = projects->filePath(QStringLiteral("passwd"));
        {
            QFile f(notAPicture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("root:x:0:0:root:/root:/bin/bash\n");
        }
        QDir().mkpath(projects->filePath(QStringLiteral("saved")));
        // The image's Tag holds the path of a file that is not a picture, so saving cannot copy it
        // as one.
        place(canvas->Image1, QString())->Tag = notAPicture;
        answers->answer(rt::vbYes);
        const QString project = projects->filePath(QStringLiteral("saved/orders.dbd"));
        answers->answerFile(project);
        designfiles::createdatabase(*canvas);
        // Three messages: the question, the list of elements that could not be saved, then the
        // refusal to create.
        QCOMPARE(answers->messages(),
                 QStringList({QStringLiteral("Is this a new database application? (answer NO if it is an update to an "
                                             "existing one)"),
                              QStringLiteral("The design was saved to %1, but these elements could not be saved and "
                                             "are not in the file:\nimage 1: the picture %2 cannot be copied to %3: it "
                                             "is not a picture that can be loaded")
                                  .arg(project, notAPicture, projects->filePath(QStringLiteral("saved/passwd"))),
                              QStringLiteral("Database will not be created unless the whole project is saved. Change "
                                             "or delete the controls that could not be saved, then click 'Create' "
                                             "again.")}));
        // The saved folder holds only the project file: no copied file and no database.
        QCOMPARE(QDir(projects->filePath(QStringLiteral("saved"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList({u"orders.dbd"_s}));
        QVERIFY(QDir(app->file(QStringLiteral("database"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(canvas->MousePointer(), 0);
    }

    // A project is named by its file name less the extension: a name that is
    // no name, or one the project file cannot store, is refused by Save As
    // before anything is written, and Create copies nothing.
    void aProjectNameThatIsNoNameWritesNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("why");
        const QString none = QStringLiteral("without its extension it is empty, \".\" or \"..\"");
        QTest::newRow("three dots") << QStringLiteral("...dbd") << none;
        QTest::newRow("two dots") << QStringLiteral("..dbd") << none;
        QTest::newRow("the extension alone") << QStringLiteral(".dbd") << none;
        QTest::newRow("a double quote")
            << QStringLiteral("a\"b.dbd")
            << QStringLiteral("it holds a double quote (\"), which the project file cannot store");
    }

    void aProjectNameThatIsNoNameWritesNothing()
    {
        QFETCH(QString, title);
        QFETCH(QString, why);
        place(canvas->textb1, QStringLiteral("Name"));
        const QStringList before = filesUnder(app->file(QString()));
        // Confirms the snapshot lists the template, so the comparison after Create covers the
        // program folder's real contents.
        QVERIFY(before.contains(u"dbdesmaster.mdb"_s));
        answers->answer(rt::vbYes);
        answers->answerFile(app->file(QStringLiteral("projects/") + title));
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages(),
                 QStringList({firstQuestion,
                              QStringLiteral("The file name %1 cannot name a project: %2.\n\nThe design was not "
                                             "saved. Please choose another name.")
                                  .arg(title, why),
                              saveRefusal}));
        QCOMPARE(filesUnder(app->file(QString())), before);
        // A refused name sets saveasfailed to 1 and leaves projectnamed at 0.
        QCOMPARE(saveasfailed, qint16(1));
        QCOMPARE(projectnamed, qint16(0));
    }

    // The project file records the database's path, which must be one the
    // file can store: refused before anything is copied.
    void aFolderThePathOfWhichTheFileCannotStoreBuildsNothing()
    {
        place(canvas->textb1, QStringLiteral("Name"));
        // A folder whose name holds a double quote, which the project file cannot store in the
        // database path.
        const QString folder = projects->filePath(QStringLiteral("say \"hi\""));
        QVERIFY(QDir().mkpath(folder));
        const QStringList before = filesUnder(app->file(QString()));
        answers->answer(rt::vbYes);
        answers->answerFile(folder + QStringLiteral("/orders.dbd"));
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Database will not be created: the path of its database %1 holds a double quote (\"), "
                                "which the project file cannot store. Save the project in another folder, then click "
                                "'Create' again.")
                     .arg(folder + QStringLiteral("/orders.mdb")));
        // The program folder is unchanged, while the project folder holds only orders.dbd, the
        // saved project, with no database beside it.
        QCOMPARE(filesUnder(app->file(QString())), before);
        QCOMPARE(filesUnder(folder), QStringList({u"orders.dbd"_s}));
        QCOMPARE(canvas->MousePointer(), 0);
    }

    // The data-entry form, shown modeless after the project chooser, holds
    // the database of the project it shows open.
    void aDatabaseOpenInTheDataEntryFormIsNotReplaced()
    {
        place(canvas->textb1, QStringLiteral("Name"));
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("shop.dbd")));
        designfiles::createdatabase(*canvas);
        const QString mdb = app->file(QStringLiteral("database/shop.mdb"));
        QCOMPARE(columns(mdb), QStringList({u"recnumber"_s, u"Name"_s}));
        designfilepath = app->file(QStringLiteral("database/shop.dbd"));
        Form2 *form = Form2Instance::get();
        // The form holds a recordset on the built database while it stays loaded.
        QVERIFY(form->datacontrol.recordset());
        const QByteArray before = bytesOf(mdb);

        place(canvas->Check1, QStringLiteral("Paid"));
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("shop.dbd")));
        designfiles::createdatabase(*canvas);
        // With the form open, the second Create is refused and the database keeps its bytes.
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Database will not be created: the database %1 is open in the data-entry form. Close "
                                "the form first, then click 'Create' again. The design has not been saved.")
                     .arg(mdb));
        QCOMPARE(bytesOf(mdb), before);
        QCOMPARE(canvas->MousePointer(), 0);
        Form2Instance::unload();
        designfilepath.clear();

        // Closed, the database is built anew.
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("shop.dbd")));
        designfiles::createdatabase(*canvas);
        QCOMPARE(columns(mdb), QStringList({u"recnumber"_s, u"Name"_s, u"Paid"_s}));
    }

    // Another user has the database open (the log: merely open; the
    // journal: reading): Create refuses before anything is written, and
    // the design, its files and the database stay as they were.
    void aDatabaseAnotherProgramHasOpenIsNotReplaced_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<QString>("holds");
        // Rows: the write-ahead log with a user who only opened the database, and the journal with
        // a user who also ran "hold".
        QTest::newRow("log, a user who opened it") << true << QString();
        QTest::newRow("journal, a reader") << false << u"hold"_s;
    }
    void aDatabaseAnotherProgramHasOpenIsNotReplaced()
    {
        QFETCH(bool, writeAheadLog);
        QFETCH(QString, holds);
        place(canvas->textb1, QStringLiteral("Name"));
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("shop.dbd")));
        designfiles::createdatabase(*canvas);
        const QString mdb = app->file(QStringLiteral("database/shop.mdb"));
        // Messages so far, so mid(built) holds only those from the second Create.
        const int built = answers->messages().size();
        // Each command sent to the user must answer "ok" for the test to go on.
        OtherUser user(mdb, writeAheadLog);
        QCOMPARE(user.opened(), u"ok"_s);
        if (!holds.isEmpty())
            QCOMPARE(user.run(holds), u"ok"_s);
        // The file listings and bytes of the project, its copy and the database are kept to prove
        // the refused Create changes none of them.
        const QStringList files = filesUnder(app->file(QStringLiteral("database"))) + filesUnder(projects->path());
        const QByteArray project = bytesOf(projects->filePath(QStringLiteral("shop.dbd")));
        const QByteArray copy = bytesOf(app->file(QStringLiteral("database/shop.dbd")));
        const QByteArray database = bytesOf(mdb);

        place(canvas->Check1, QStringLiteral("Paid"));
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("shop.dbd")));
        designfiles::createdatabase(*canvas);
        // The refusal comes after the first question, before the file dialog is used.
        QCOMPARE(answers->messages().mid(built),
                 QStringList({firstQuestion,
                              u"Database will not be created: another user or program has the database %1 open. "
                              "Close the project in the user program, or the database in the other program that "
                              "has it open, then click 'Create' again. The design has not been saved."_s.arg(mdb)}));
        QCOMPARE(filesUnder(app->file(QStringLiteral("database"))) + filesUnder(projects->path()), files);
        QCOMPARE(bytesOf(projects->filePath(QStringLiteral("shop.dbd"))), project);
        QCOMPARE(bytesOf(app->file(QStringLiteral("database/shop.dbd"))), copy);
        QCOMPARE(bytesOf(mdb), database);
        QCOMPARE(canvas->MousePointer(), 0);

        // The other user goes on; once the project is closed there,
        // the database is built anew.
        if (!holds.isEmpty())
            QCOMPARE(user.run(u"release"_s), u"ok"_s);
        // The other user releases its hold if it had one, refreshes, then exits. After that a
        // Create succeeds and the table gains the Paid column.
        QCOMPARE(user.run(u"refresh"_s), u"ok"_s);
        user.exit();
        answers->answer(rt::vbYes);
        answers->answerFile(projects->filePath(QStringLiteral("shop.dbd")));
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages().last(), designfiles::packageSuccessMessage(u"shop"_s));
        QCOMPARE(columns(mdb), QStringList({u"recnumber"_s, u"Name"_s, u"Paid"_s}));
    }
};

QTEST_MAIN(tst_builder)
#include "tst_builder.moc"
