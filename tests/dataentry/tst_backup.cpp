/*
 * Tests backing up projects from the data-entry form. Each case starts with a fresh program
 * folder, a scripted dialog answerer and an empty temporary target folder. It also clears the
 * Module1 back-up values, so no earlier choice leaks into the case. backUp() registers handlers
 * for the two modal dialogs and then clicks Bak; the click returns only after both dialogs have
 * closed. The checks then compare the recorded messages, backupcount and backupfiles, the target's
 * file names, and the copies' bytes or rows. Some cases swap in drive lists or free space, and
 * cleanup puts the real ones back.
 */
#include "helper_fixture.h"
#include "helper_records.h"
#include "helper_unwritable.h"

#include "form2.h"
#include "projectbackup.h"
#include "selectfolder.h"
#include "selectprojects.h"
#include "toolbarbuttons.h"

#include "copyroom.h"
#include "dao.h"
#include "module1.h"
#include "drivelist.h"
#include "folderlist.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>


#include <functional>
#include <memory>

using namespace Module1;
using namespace fixture;
namespace tb = toolbarbutton;

// The back-up of projects: the two dialogs, the copies of project files and
// databases into another folder, and what is left when a copy cannot be made.
class tst_backup : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    // Answers each modal dialog through the handler registered for its name and records every
    // message box. cleanup fails the case if any dialog arrived without a handler.
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;
    // Used as the back-up target and recreated for each case. Its removal in cleanup deletes
    // whatever the back-up copied there.
    std::unique_ptr<QTemporaryDir> m_target;

    // A project of one text box, Name.
    static QString addSimple(const QString &name, const Rows &rows)
    {
        // The rows are given as (recnumber, Name), because the design's only data field is Name.
        return addProject(name, records::nameAndOptions(), rows);
    }

    static QString inDatabase(const QString &file) { return QDir(databaseFolder()).filePath(file); }
    QString inTarget(const QString &file) const { return QDir(m_target->path()).filePath(file); }

    // Clicks the control's widget with the mouse, so the control's own click handling runs as it
    // would for a user.
    static void press(rt::Control *button) { QTest::mouseClick(button->widget(), Qt::LeftButton); }

    // Selects projects in the file list as a user does, holding CTRL.
    static void pick(selectprojects *d, const QStringList &names)
    {
        // The list widget runs in extended selection mode, so a Ctrl-click adds an item to the
        // selection instead of replacing it.
        auto *list = qobject_cast<QListWidget *>(d->backupprojects->widget());
        for (const QString &name : names) {
            const auto found = list->findItems(name, Qt::MatchExactly);
            // A failed QVERIFY2 returns from pick only. The failure is still recorded, and the
            // caller's giveUp then closes the dialog.
            QVERIFY2(!found.isEmpty(), qPrintable(name));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(found.first()).center());
        }
    }

    // Reuses an open data-entry form, or shows one with no project, so Bak can be clicked whether
    // or not the case opened a project.
    static Form2 *form() { return Form2Instance::loaded() ? Form2Instance::ifLoaded() : Form2::showModeless(); }

    // Bak on the data-entry form: the first dialog picks `names` and presses
    // OK, the second opens `folder` and then does what `inFolder` says (by
    // default OK). Returns when both dialogs have closed.
    void backUp(const QStringList &names, const QString &folder,
                std::function<void(selectfolder *)> inFolder = {})
    {
        if (!inFolder)
            inFolder = [](selectfolder *d) { press(d->backup.get()); };
        // The handlers must exist before the click, because each dialog runs a modal loop that
        // only a handler can end. names and folder are captured by value.
        m_dialogs->onModal(QStringLiteral("selectprojects"), [names](rt::Form *f) {
            auto *d = static_cast<selectprojects *>(f);
            pick(d, names);
            press(d->selectOK.get());
            // After OK the dialog should already be gone. If a check failed and left it open,
            // Cancel ends its loop so the click can return.
            giveUp(d);
        });
        m_dialogs->onModal(QStringLiteral("selectfolder"), [folder, inFolder](rt::Form *f) {
            auto *d = static_cast<selectfolder *>(f);
            // setPath fails when the folder cannot be opened. The scripted action is then skipped,
            // and giveUp reports the open dialog and cancels it.
            if (d->backupdir->setPath(folder))
                inFolder(d);
            giveUp(d);
        });
        form()->Toolbar1->click(tb::Bak);
    }

    // A dialog that a failed check left open is cancelled, so that the
    // modal loop does not wait for ever.
    static void giveUp(selectprojects *d)
    {
        // Cancels only when d is still the loaded instance and is shown, so a dialog that already
        // closed is not touched.
        if (selectprojectsInstance::ifLoaded() == d && d->isVisible())
            press(d->selectCancel.get());
    }
    static void giveUp(selectfolder *d)
    {
        if (selectfolderInstance::ifLoaded() == d && d->isVisible()) {
            // Every scripted action is expected to close the folder dialog. Reaching here with it
            // still open fails the case, and Cancel is pressed so the modal loop still ends.
            QTest::qFail("the folder dialog was left open", __FILE__, __LINE__);
            press(d->cancelbutton.get());
        }
    }

    // OK, then the Cancel a user gives up with when OK only showed a message.
    static void okThenCancel(selectfolder *d)
    {
        // OK here is expected to show a message and keep the dialog open. The later Cancel is what
        // adds "Your Database projects HAVE NOT been backed-up!!" to the messages the tests
        // compare.
        press(d->backup.get());
        QVERIFY(selectfolderInstance::ifLoaded() == d && d->isVisible());
        press(d->cancelbutton.get());
    }

    // The success message, which names the folder the copies are in.
    QString succeeded() const
    {
        return QStringLiteral("Your Projects have been Backed-Up successfully!\n\nThe copies are in the folder:\n%1")
            .arg(m_target->path());
    }

    // Called after a back-up: both dialogs must be unloaded and no override cursor may remain set.
    static void noDialogsAndNoHourglass()
    {
        QVERIFY(!selectprojectsInstance::loaded());
        QVERIFY(!selectfolderInstance::loaded());
        QVERIFY(!QApplication::overrideCursor());
    }

    static Rows tableOf(const QString &path)
    {
        return rawRows(path, QStringLiteral("SELECT * FROM table1 ORDER BY rowid"));
    }

    static QString integrity(const QString &path)
    {
        // A sound database answers with one row holding "ok"; an empty result gives an empty
        // string.
        const Rows r = rawRows(path, QStringLiteral("PRAGMA integrity_check"));
        return r.isEmpty() ? QString() : r.first().value(0).toString();
    }

private slots:
    void init()
    {
        // A new program folder and answerer for every case. The back-up's global values
        // (designfilepath, backupfiles, backupcount) are cleared so that a previous case's choice
        // cannot show up here.
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        m_target = std::make_unique<QTemporaryDir>();
        designfilepath.clear();
        backupfiles.clear();
        backupcount = 0;
        resetcounts();
    }

    void cleanup()
    {
        selectfolderInstance::unload();
        selectprojectsInstance::unload();
        unloadForms();
        rt::setAvailableSpaceStandIn(std::nullopt);
        rt::setDrivesStandIn(std::nullopt);
        QCOMPARE(m_dialogs->unexpected, QStringList());
        m_dialogs.reset();
        m_target.reset();
        m_app.reset();
    }

    // Each row gives a control's expected rectangle in twips as left, top, width and height,
    // together with its expected caption text.
    void dialogsAsLaidOut_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("text");
        const auto row = [](const char *f, const char *c, QRect r, const char *text) {
            QTest::addRow("%s.%s", f, c) << QString::fromLatin1(f) << QString::fromLatin1(c) << r
                                         << QString::fromLatin1(text);
        };
        row("selectprojects", "Label1", {240, 120, 3975, 615},
            "Select the databases you would like to save to a Back-Up folder (you can select multiple by "
            "holding the CTRL key)");
        row("selectprojects", "backupprojects", {240, 960, 2715, 2625}, "");
        row("selectprojects", "selectOK", {3240, 2700, 975, 375}, "OK");
        row("selectprojects", "selectCancel", {3240, 3180, 975, 375}, "Cancel");
        row("selectfolder", "Label1", {120, 120, 3555, 555},
            "Select the Drive and Folder in which you would like to create your BACK-UP file(s)");
        row("selectfolder", "backupdrive", {300, 960, 1995, 315}, "");
        row("selectfolder", "backupdir", {300, 1440, 1995, 2340}, "");
        row("selectfolder", "backup", {2640, 3060, 975, 315}, "OK");
        row("selectfolder", "cancelbutton", {2640, 3480, 975, 315}, "Cancel");
    }

    void dialogsAsLaidOut()
    {
        QFETCH(QString, formName);
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        QFETCH(QString, text);
        // get() loads the dialog, and it is shown modeless here so that its layout can be measured
        // without a modal loop.
        rt::Form *f = formName == QLatin1String("selectprojects") ? static_cast<rt::Form *>(selectprojectsInstance::get())
                                                                  : selectfolderInstance::get();
        f->show();
        QCOMPARE(f->Caption(), formName == QLatin1String("selectprojects")
                                   ? QStringLiteral("Select the Project(s) to Back-Up")
                                   : QStringLiteral("Select Back-Up Folder"));
        // The client areas in twips: 4455 x 3795 for the project dialog and 3810 x 3975 for the
        // folder dialog.
        const QSize client = formName == QLatin1String("selectprojects") ? QSize(4455, 3795) : QSize(3810, 3975);
        QCOMPARE(f->ScaleWidth(), float(client.width()));
        QCOMPARE(f->ScaleHeight(), float(client.height()));
        // Without a close box or system menu, the dialog can only be left through its own buttons.
        QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(f->windowFlags() & Qt::WindowSystemMenuHint));
        // A dialog to the window manager, with no minimise or maximise box and
        // a size of its own.
        QCOMPARE(f->windowType(), Qt::Dialog);
        QVERIFY(!(f->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // A fixed size: the minimum and maximum size are equal.
        QCOMPARE(f->minimumSize(), f->maximumSize());
        // A close request from outside is refused, so the dialog stays shown.
        f->close();
        QVERIFY(f->isVisible());

        QWidget *w = f->findChild<QWidget *>(control);
        QVERIFY(w);
        // Twips become pixels at 15 per pixel: {240, 120, 3975, 615} becomes a rectangle at (16,
        // 8) of 265 x 41.
        QCOMPARE(w->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        // Labels must be bold and centred; buttons only compare their caption. The list controls
        // carry an empty text that is not checked.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->font().bold());
            QVERIFY(label->alignment() & Qt::AlignHCenter);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            QCOMPARE(button->text(), text);
        }
    }

    void theFileListShowsTheProjectsOfTheDatabaseFolder()
    {
        addSimple(QStringLiteral("beta"), {});
        addSimple(QStringLiteral("Alpha"), {});
        // A file that does not match the *.dbd pattern, which the list must leave out.
        QFile other(inDatabase(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        selectprojects *d = selectprojectsInstance::get();
        QCOMPARE(d->backupprojectsPath(), databaseFolder());
        QCOMPARE(d->backupprojectsPattern(), QStringLiteral("*.dbd"));
        QCOMPARE(d->backupprojects->items(), QStringList({QStringLiteral("Alpha.dbd"), QStringLiteral("beta.dbd")}));
        auto *list = qobject_cast<QListWidget *>(d->backupprojects->widget());
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void cancelInTheFirstDialogCopiesNothing()
    {
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("A")}});
        // With no folder-dialog handler registered, reaching the second dialog would count as
        // unexpected and fail in cleanup.
        m_dialogs->onModal(QStringLiteral("selectprojects"), [](rt::Form *f) {
            auto *d = static_cast<selectprojects *>(f);
            pick(d, {QStringLiteral("alpha.dbd")});
            press(d->selectCancel.get());
        });
        form()->Toolbar1->click(tb::Bak);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(backupcount, qint16(0));
        QCOMPARE(filesIn(m_target->path()), QStringList());
        noDialogsAndNoHourglass();
    }

    // OK with nothing picked shows a message and keeps the dialog open; a second OK with a project
    // picked moves on. The later Cancel in the folder dialog adds the not-backed-up message.
    void okWithNothingSelectedKeepsTheDialogOpen()
    {
        addSimple(QStringLiteral("alpha"), {});
        m_dialogs->onModal(QStringLiteral("selectprojects"), [](rt::Form *f) {
            auto *d = static_cast<selectprojects *>(f);
            press(d->selectOK.get());
            QVERIFY(selectprojectsInstance::ifLoaded() == d && d->isVisible());
            QVERIFY(!selectfolderInstance::loaded());
            QCOMPARE(backupcount, qint16(0));
            // A second try with a project chosen goes on to the folder dialog.
            pick(d, {QStringLiteral("alpha.dbd")});
            press(d->selectOK.get());
        });
        m_dialogs->onModal(QStringLiteral("selectfolder"), [](rt::Form *f) {
            // By the time the folder dialog shows, the project dialog is either unloaded or
            // hidden.
            QVERIFY(!selectprojectsInstance::loaded() || !selectprojectsInstance::ifLoaded()->isVisible());
            press(static_cast<selectfolder *>(f)->cancelbutton.get());
        });
        form()->Toolbar1->click(tb::Bak);
        QCOMPARE(m_dialogs->messages(),
                 QStringList({QStringLiteral("You must select at least one project which you would like to Back-Up."),
                              QStringLiteral("Your Database projects HAVE NOT been backed-up!!")}));
        QCOMPARE(filesIn(m_target->path()), QStringList());
        noDialogsAndNoHourglass();
    }

    void twoProjectsGiveFourCopies()
    {
        const Rows alphaRows{{1, QStringLiteral("A1")}, {2, QStringLiteral("A2")}};
        const Rows gammaRows{{7, QStringLiteral("G7")}};
        addSimple(QStringLiteral("alpha"), alphaRows);
        addSimple(QStringLiteral("beta"), {{1, QStringLiteral("B")}});
        addSimple(QStringLiteral("gamma"), gammaRows);
        // The form has one of them open while it is backed up.
        openProject(projectPath(QStringLiteral("alpha")));

        // The projects are picked in reverse order, but backupfiles holds them in the list's
        // order.
        backUp({QStringLiteral("gamma.dbd"), QStringLiteral("alpha.dbd")}, m_target->path());

        QCOMPARE(m_dialogs->messages(), QStringList({succeeded()}));
        // The choice in list order, in an array one longer than the list.
        QCOMPARE(backupcount, qint16(2));
        // The list shows three projects, so the array has four entries: the two picked names, then
        // two empty ones.
        QCOMPARE(backupfiles, QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("gamma.dbd"), {}, {}}));
        QCOMPARE(filesIn(m_target->path()), QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("alpha.mdb"),
                                                         QStringLiteral("gamma.dbd"), QStringLiteral("gamma.mdb")}));
        // Project files are compared byte for byte; the database copies are compared by their rows
        // and by an integrity check.
        QCOMPARE(fileBytes(inTarget(QStringLiteral("alpha.dbd"))), fileBytes(projectPath(QStringLiteral("alpha"))));
        QCOMPARE(fileBytes(inTarget(QStringLiteral("gamma.dbd"))), fileBytes(projectPath(QStringLiteral("gamma"))));
        QCOMPARE(tableOf(inTarget(QStringLiteral("alpha.mdb"))), alphaRows);
        QCOMPARE(tableOf(inTarget(QStringLiteral("gamma.mdb"))), gammaRows);
        QCOMPARE(integrity(inTarget(QStringLiteral("gamma.mdb"))), QStringLiteral("ok"));
        noDialogsAndNoHourglass();

        // The form is as it was, and the copy opens in it as a project.
        Form2 *f = Form2Instance::ifLoaded();
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("A2"));
        unloadForms();
        // The copy must work as a project in its own right: its one record shows Name G7 and
        // record number 7 in panel 2.
        Form2 *copy = openProject(inTarget(QStringLiteral("gamma.dbd")));
        QCOMPARE(copy->textb1(1)->Text(), QStringLiteral("G7"));
        QCOMPARE(copy->StatusBar1->panelText(2), QStringLiteral("7"));
    }

    void theCopiesAreMadeInOrder()
    {
        addSimple(QStringLiteral("alpha"), {});
        addSimple(QStringLiteral("beta"), {});
        QStringList made;
        // made records every target path in copy order: each project's file and then its database,
        // in the order given rather than in list order.
        QVERIFY(projectbackup::copyProjects(databaseFolder(), m_target->path(),
                                            {QStringLiteral("beta.dbd"), QStringLiteral("alpha.dbd")}, &made));
        QCOMPARE(made, QStringList({inTarget(QStringLiteral("beta.dbd")), inTarget(QStringLiteral("beta.mdb")),
                                    inTarget(QStringLiteral("alpha.dbd")), inTarget(QStringLiteral("alpha.mdb"))}));
    }

    // Only the last extension is replaced, with a lower-case ".mdb", and the base name keeps its
    // case: "SALES.DBD" becomes "SALES.mdb".
    void theDatabaseGoesByTheProjectFileName_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("database");
        QTest::newRow("sales") << "sales.dbd" << "sales.mdb";
        QTest::newRow("capitals") << "SALES.DBD" << "SALES.mdb";
        QTest::newRow("dots in the name") << "sales.2026.dbd" << "sales.2026.mdb";
    }

    void theDatabaseGoesByTheProjectFileName()
    {
        QFETCH(QString, project);
        QFETCH(QString, database);
        QCOMPARE(projectbackup::databaseName(project), database);
    }

    void salesIsBackedUpWithSalesMdb()
    {
        const Rows rows{{1, QStringLiteral("sold")}};
        addSimple(QStringLiteral("sales"), rows);
        // salesold shares the prefix "sales"; none of its files may appear among the copies.
        addSimple(QStringLiteral("salesold"), {{1, QStringLiteral("old")}});
        backUp({QStringLiteral("sales.dbd")}, m_target->path());
        QCOMPARE(filesIn(m_target->path()), QStringList({QStringLiteral("sales.dbd"), QStringLiteral("sales.mdb")}));
        QCOMPARE(tableOf(inTarget(QStringLiteral("sales.mdb"))), rows);
    }

    void aDriveRootGetsNoDoubledSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        // The root already ends in a separator, so the result is "/sales.dbd" and not
        // "//sales.dbd".
        QTest::newRow("the root") << "/" << "/sales.dbd";
        QTest::newRow("a folder") << "/media/usb" << "/media/usb/sales.dbd";
    }

    void aDriveRootGetsNoDoubledSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(projectbackup::targetPath(folder, QStringLiteral("sales.dbd")), path);
    }

    void aBackUpToTheRootOfADrive()
    {
        // A drive of its own whose root is the target folder.
        rt::setDrivesStandIn(
            QList<rt::Drive>{{m_app->path(), QStringLiteral("PROGRAM")}, {m_target->path(), QStringLiteral("BACKUP")}});
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("A")}});
        backUp({QStringLiteral("alpha.dbd")}, databaseFolder(), [this](selectfolder *d) {
            QCOMPARE(d->backupdrive->root(), m_app->path());
            auto *drives = qobject_cast<QComboBox *>(d->backupdrive->widget());
            // Drive entries read as "<root> [<label>]". Choosing BACKUP opens its root in the
            // folder list, which is the target.
            drives->setCurrentIndex(drives->findText(m_target->path() + QStringLiteral(" [BACKUP]")));
            QCOMPARE(d->backupdir->Path(), m_target->path());
            press(d->backup.get());
        });
        QCOMPARE(m_dialogs->messages(), QStringList({succeeded()}));
        QCOMPARE(filesIn(m_target->path()), QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("alpha.mdb")}));
    }

    void theFreeSpaceMustHoldEveryCopy_data()
    {
        QTest::addColumn<int>("spare");
        QTest::addColumn<bool>("copied");
        // spare is added to the exact space the copies need: 0 leaves nothing over, and -1 is one
        // byte short.
        QTest::newRow("exactly enough") << 0 << true;
        QTest::newRow("one byte short") << -1 << false;
    }

    void theFreeSpaceMustHoldEveryCopy()
    {
        QFETCH(int, spare);
        QFETCH(bool, copied);
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("A")}});
        addSimple(QStringLiteral("beta"), {{1, QStringLiteral("B")}});
        // Each copy in whole blocks of the target's volume, and beside them
        // the database copy's journal: its header, one sector.
        const qint64 block = rt::blockSize(m_target->path());
        // Sizes are rounded to whole blocks of the target volume. With 4096-byte blocks, the
        // 512-byte journal header counts as 4096 and a 5000-byte file as 8192.
        qint64 total = dao::inBlocks(512, block);
        for (const char *name : {"alpha.dbd", "alpha.mdb", "beta.dbd", "beta.mdb"})
            total += dao::inBlocks(QFileInfo(inDatabase(QString::fromLatin1(name))).size(), block);
        rt::setAvailableSpaceStandIn(total + spare);

        backUp({QStringLiteral("alpha.dbd"), QStringLiteral("beta.dbd")}, m_target->path(),
               copied ? std::function<void(selectfolder *)>() : std::function<void(selectfolder *)>(okThenCancel));
        if (copied) {
            QCOMPARE(m_dialogs->messages(),
                     QStringList({succeeded()}));
            QCOMPARE(filesIn(m_target->path()).size(), 4);
        } else {
            QCOMPARE(m_dialogs->messages(),
                     QStringList({QStringLiteral("There is not enough room on this disk to back-up the selected "
                                                 "projects! Either choose another location or reduce the number of "
                                                 "projects to be backed-up."),
                                  QStringLiteral("Your Database projects HAVE NOT been backed-up!!")}));
            QCOMPARE(filesIn(m_target->path()), QStringList());
        }
        noDialogsAndNoHourglass();
    }

    void backingUpTwiceReplacesTheEarlierCopies()
    {
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("first")}});
        backUp({QStringLiteral("alpha.dbd")}, m_target->path());

        // The project changes: its database has another record, its file another control.
        QVERIFY(makeDatabase(inDatabase(QStringLiteral("alpha.mdb")), {{QStringLiteral("Name"), 10}},
                             {{1, QStringLiteral("first")}, {2, QStringLiteral("second")}})
                    .isEmpty());
        projectfile::Design two = records::nameAndOptions();
        // A second, duplicate text box changes the bytes of the project file.
        two.textboxes << two.textboxes.first();
        QVERIFY(writeProject(projectPath(QStringLiteral("alpha")), two).isEmpty());

        backUp({QStringLiteral("alpha.dbd")}, m_target->path());
        QCOMPARE(m_dialogs->messages(), QStringList({succeeded(),
                                                     succeeded()}));
        QCOMPARE(filesIn(m_target->path()), QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("alpha.mdb")}));
        QCOMPARE(fileBytes(inTarget(QStringLiteral("alpha.dbd"))), fileBytes(projectPath(QStringLiteral("alpha"))));
        QCOMPARE(tableOf(inTarget(QStringLiteral("alpha.mdb"))),
                 Rows({{1, QStringLiteral("first")}, {2, QStringLiteral("second")}}));
    }

    // A back-up killed part-way leaves its temporaries in the target folder;
    // the next one clears those of its own files, matched by name as text
    // (a "[" in a name is no pattern), and leaves everything else.
    void aKilledBackUpsTemporariesAreCleared()
    {
        // The brackets in "b[1]" would form a character class in a wildcard, which matches
        // ".b1.mdb.0badf00d.tmp"; that file must survive because names are matched as text.
        addSimple(QStringLiteral("b[1]"), {{1, QStringLiteral("first")}});
        // Leftovers of b[1] in the form "." + file name + "." + hex + ".tmp", including the
        // database temporary's journal.
        const QStringList stale = {QStringLiteral(".b[1].mdb.0badf00d.tmp"), QStringLiteral(".b[1].mdb.0badf00d.tmp-journal"),
                                   QStringLiteral(".b[1].dbd.12345678.tmp")};
        const QStringList kept = {QStringLiteral(".b1.mdb.0badf00d.tmp"), QStringLiteral(".other.mdb.0badf00d.tmp"),
                                  QStringLiteral("notes.txt")};
        for (const QString &n : stale + kept) {
            QFile f(inTarget(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left by a killed run");
        }
        backUp({QStringLiteral("b[1].dbd")}, m_target->path());
        QCOMPARE(m_dialogs->messages(), QStringList({succeeded()}));
        QStringList left = kept + QStringList({QStringLiteral("b[1].dbd"), QStringLiteral("b[1].mdb")});
        left.sort();
        QCOMPARE(filesIn(m_target->path()), left);
        QCOMPARE(tableOf(inTarget(QStringLiteral("b[1].mdb"))), Rows({{1, QStringLiteral("first")}}));
    }

    void aDriveThatCannotBeOpenedPutsTheListBack()
    {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("copies")));
        const QString gone = data.path() + QStringLiteral("-usb");
        rt::setDrivesStandIn(QList<rt::Drive>{{data.path(), QStringLiteral("DATA")}, {gone, QStringLiteral("USB")}});
        const QString folder = QDir(data.path()).filePath(QStringLiteral("copies"));
        addSimple(QStringLiteral("alpha"), {});

        backUp({QStringLiteral("alpha.dbd")}, folder, [&](selectfolder *d) {
            auto *drives = qobject_cast<QComboBox *>(d->backupdrive->widget());
            QCOMPARE(d->backupdrive->root(), data.path());
            QCOMPARE(d->backupdrive->Drive(), data.path() + QStringLiteral(" [DATA]"));
            // Choosing USB shows the message; the combo then goes back to DATA, and the folder
            // list keeps the folder it had.
            drives->setCurrentIndex(1);
            QCOMPARE(m_dialogs->messages(), QStringList({QStringLiteral("Cannot find the drive specified!")}));
            QCOMPARE(drives->currentIndex(), 0);
            QCOMPARE(d->backupdrive->root(), data.path());
            QCOMPARE(d->backupdir->Path(), folder);
            // The drive that is there opens on its root.
            rt::setDrivesStandIn(QList<rt::Drive>{{data.path(), QStringLiteral("DATA")}});
            // refresh re-reads the drive list, and choosing DATA then opens the folder list on
            // that drive's root.
            d->backupdrive->refresh();
            d->backupdrive->setDrive(data.path());
            QCOMPARE(d->backupdir->Path(), data.path());
            press(d->cancelbutton.get());
        });
        QCOMPARE(m_dialogs->messages(), QStringList({QStringLiteral("Cannot find the drive specified!"),
                                                     QStringLiteral("Your Database projects HAVE NOT been backed-up!!")}));
        QCOMPARE(filesIn(folder), QStringList());
    }

    void theFolderListOpensAFolderOnADoubleClick()
    {
        QVERIFY(QDir(m_target->path()).mkpath(QStringLiteral("b-copies/deeper")));
        QVERIFY(QDir(m_target->path()).mkpath(QStringLiteral("A-older")));
        QVERIFY(QDir(m_target->path()).mkpath(QStringLiteral(".hidden")));
        addSimple(QStringLiteral("alpha"), {});
        const QString copies = inTarget(QStringLiteral("b-copies"));

        backUp({QStringLiteral("alpha.dbd")}, m_target->path(), [&](selectfolder *d) {
            // The hidden .hidden folder is left out of the subfolders.
            QCOMPARE(d->backupdir->subfolders(), QStringList({QStringLiteral("A-older"), QStringLiteral("b-copies")}));
            auto *tree = qobject_cast<QTreeWidget *>(d->backupdir->widget());
            const auto found = tree->findItems(QStringLiteral("b-copies"), Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(found.size(), 1);
            tree->scrollToItem(found.first());
            const QPoint at = tree->visualItemRect(found.first()).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            // One click only marks it: the open folder is still the one above.
            QCoreApplication::processEvents();
            QCOMPARE(d->backupdir->Path(), m_target->path());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
            // QTRY_COMPARE waits for the double click to be handled before comparing the path.
            QTRY_COMPARE(d->backupdir->Path(), copies);
            QCOMPARE(d->backupdir->subfolders(), QStringList({QStringLiteral("deeper")}));
            // A folder that is gone cannot be opened, and the list stays.
            QVERIFY(!d->backupdir->setPath(inTarget(QStringLiteral("missing"))));
            QCOMPARE(d->backupdir->Path(), copies);
            press(d->backup.get());
        });
        QCOMPARE(filesIn(copies), QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("alpha.mdb")}));
    }

    void aMissingDatabaseStopsBeforeAnyCopy()
    {
        addSimple(QStringLiteral("alpha"), {});
        addSimple(QStringLiteral("beta"), {});
        // beta's database is removed. The check runs before any copy, so even alpha, which is
        // whole, is not copied.
        QVERIFY(QFile::remove(inDatabase(QStringLiteral("beta.mdb"))));
        backUp({QStringLiteral("alpha.dbd"), QStringLiteral("beta.dbd")}, m_target->path(), okThenCancel);
        QCOMPARE(m_dialogs->messages(),
                 QStringList({QStringLiteral("Nothing has been backed up: %1 cannot be read: the file does not exist.")
                                  .arg(inDatabase(QStringLiteral("beta.mdb"))),
                              QStringLiteral("Your Database projects HAVE NOT been backed-up!!")}));
        QCOMPARE(filesIn(m_target->path()), QStringList());
        noDialogsAndNoHourglass();
    }

    void aTargetThatCannotBeWrittenKeepsTheEarlierBackUp()
    {
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("kept")}});
        backUp({QStringLiteral("alpha.dbd")}, m_target->path());
        const QByteArray earlierProject = fileBytes(inTarget(QStringLiteral("alpha.dbd")));
        const QByteArray earlierDatabase = fileBytes(inTarget(QStringLiteral("alpha.mdb")));
        // The source now holds "newer", so any copy that got through would show in the rows
        // compared at the end.
        QVERIFY(makeDatabase(inDatabase(QStringLiteral("alpha.mdb")), {{QStringLiteral("Name"), 10}},
                             {{1, QStringLiteral("newer")}})
                    .isEmpty());
        // The messages of the first back-up are dropped, so only those of the locked run are
        // compared.
        m_dialogs->clear();
        {
            // The lock ends with this scope, before the checks below and before cleanup removes
            // the target. Where neither permission bits nor the immutable flag keep files out, the
            // case is skipped.
            const Unwritable locked(m_target->path());
            if (!locked.refuses())
                QSKIP("this file system lets every folder be written");
            backUp({QStringLiteral("alpha.dbd")}, m_target->path(), okThenCancel);
            QCOMPARE(m_dialogs->messages(),
                     QStringList({QStringLiteral("The Back-Up stopped: %1 cannot be copied to %2: the folder %3 cannot "
                                                 "be written to.\n\nNothing has been backed up.")
                                      .arg(projectPath(QStringLiteral("alpha")), inTarget(QStringLiteral("alpha.dbd")),
                                           m_target->path()),
                                  QStringLiteral("Your Database projects HAVE NOT been backed-up!!")}));
        }
        QCOMPARE(filesIn(m_target->path()), QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("alpha.mdb")}));
        QCOMPARE(fileBytes(inTarget(QStringLiteral("alpha.dbd"))), earlierProject);
        QCOMPARE(fileBytes(inTarget(QStringLiteral("alpha.mdb"))), earlierDatabase);
        QCOMPARE(tableOf(inTarget(QStringLiteral("alpha.mdb"))), Rows({{1, QStringLiteral("kept")}}));
        noDialogsAndNoHourglass();
    }

    // A copy that fails part-way keeps the projects copied before it, and
    // never leaves a project file and a database from two different back-ups.
    void aCopyThatFailsPartWayKeepsEachPairWhole()
    {
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("A")}});
        addSimple(QStringLiteral("beta"), {{1, QStringLiteral("B")}});
        // beta is backed up alone first, so the target holds an earlier pair of beta files to
        // protect.
        backUp({QStringLiteral("beta.dbd")}, m_target->path());
        const QByteArray earlierBeta = fileBytes(inTarget(QStringLiteral("beta.mdb")));
        const QByteArray earlierBetaProject = fileBytes(inTarget(QStringLiteral("beta.dbd")));
        m_dialogs->clear();

        // beta's project changes since: its file gets another control.
        projectfile::Design two = records::nameAndOptions();
        two.textboxes << two.textboxes.first();
        QVERIFY(writeProject(projectPath(QStringLiteral("beta")), two).isEmpty());
        QVERIFY(fileBytes(projectPath(QStringLiteral("beta"))) != earlierBetaProject);

        // beta's database is damaged past its first bytes: its copy fails
        // once it has begun.
        QFile damaged(inDatabase(QStringLiteral("beta.mdb")));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file starts with the 16-byte database header text followed by 4096 filler bytes, so
        // its copy fails only after it has begun.
        damaged.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, 'x'));
        damaged.close();

        // alpha comes first and is copied whole. beta's new project file must not replace the
        // earlier one, because its database copy fails.
        backUp({QStringLiteral("alpha.dbd"), QStringLiteral("beta.dbd")}, m_target->path(), okThenCancel);
        QCOMPARE(m_dialogs->messages(),
                 QStringList({QStringLiteral("The Back-Up stopped: %1 cannot be copied to %2: it is not a database "
                                             "that this program can open.\n\nThese copies were made and are complete: "
                                             "alpha.dbd, alpha.mdb.")
                                  .arg(inDatabase(QStringLiteral("beta.mdb")), inTarget(QStringLiteral("beta.mdb"))),
                              QStringLiteral("Your Database projects HAVE NOT been backed-up!!")}));
        // The earlier copies of beta's two files are whole and belong together,
        // and no part-made or temporary file is left.
        QCOMPARE(filesIn(m_target->path()), QStringList({QStringLiteral("alpha.dbd"), QStringLiteral("alpha.mdb"),
                                                         QStringLiteral("beta.dbd"), QStringLiteral("beta.mdb")}));
        QCOMPARE(fileBytes(inTarget(QStringLiteral("beta.mdb"))), earlierBeta);
        QCOMPARE(fileBytes(inTarget(QStringLiteral("beta.dbd"))), earlierBetaProject);
        QCOMPARE(tableOf(inTarget(QStringLiteral("alpha.mdb"))), Rows({{1, QStringLiteral("A")}}));
        noDialogsAndNoHourglass();
    }

    // The folder list opens on the current folder. When that is gone there
    // is no folder open, and OK refuses rather than copy anywhere else; the
    // list then offers the folders of the drive shown, from which one can be
    // opened. Choosing the drive shown again does the same.
    void withNoFolderOpenNothingIsCopied_data()
    {
        QTest::addColumn<bool>("driveAgain");
        QTest::newRow("OK refuses, then offers folders") << false;
        QTest::newRow("the drive chosen again") << true;
    }

    void withNoFolderOpenNothingIsCopied()
    {
        QFETCH(bool, driveAgain);
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("A")}});
        // The current folder is made a folder that then vanishes, so the folder list has no folder
        // open. The root's file names are recorded to prove that nothing lands there.
        const QString before = QDir::currentPath();
        const QString root = QDir::rootPath();
        const QStringList inRoot = filesIn(root);
        {
            QTemporaryDir gone;
            QVERIFY(QDir::setCurrent(gone.path()));
            QVERIFY(gone.remove());
            m_dialogs->onModal(QStringLiteral("selectprojects"), [](rt::Form *f) {
                auto *d = static_cast<selectprojects *>(f);
                pick(d, {QStringLiteral("alpha.dbd")});
                press(d->selectOK.get());
                giveUp(d);
            });
            bool refused = false;
            QString offered, drive;
            QStringList inside;
            m_dialogs->onModal(QStringLiteral("selectfolder"), [&](rt::Form *f) {
                auto *d = static_cast<selectfolder *>(f);
                QCOMPARE(d->backupdir->Path(), QString());
                if (driveAgain) {
                    auto *drives = qobject_cast<QComboBox *>(d->backupdrive->widget());
                    // Emitting activated for the current index acts as choosing the drive that is
                    // already shown.
                    emit drives->activated(drives->currentIndex());
                } else {
                    press(d->backup.get());
                    // refused is true only when OK left the dialog open.
                    refused = selectfolderInstance::ifLoaded() == d && d->isVisible();
                }
                // Recorded inside the handler and checked after the click, when the current folder
                // has been restored: the list must offer the drive's root and its folders.
                offered = d->backupdir->Path();
                drive = d->backupdrive->root();
                inside = d->backupdir->subfolders();
                press(d->cancelbutton.get());
            });
            form()->Toolbar1->click(tb::Bak);
            // The current folder is restored before any check, so a failing check cannot leave the
            // process in a folder that no longer exists.
            QVERIFY(QDir::setCurrent(before));
            QVERIFY(refused || driveAgain);
            QCOMPARE(offered, root);
            QCOMPARE(drive, root);
            QVERIFY(!inside.isEmpty());
        }
        QStringList said;
        if (!driveAgain)
            said << QStringLiteral("No folder is open in the folder list, so there is nowhere to put the copies. Open "
                                   "the folder for the Back-Up (double-click it) and press OK again.");
        said << QStringLiteral("Your Database projects HAVE NOT been backed-up!!");
        QCOMPARE(m_dialogs->messages(), said);
        QCOMPARE(filesIn(root), inRoot);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/alpha.dbd")));
        noDialogsAndNoHourglass();
    }

    // Both dialogs are dialogs of the data-entry form that they block.
    void theDialogsBelongToTheDataEntryForm()
    {
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("A")}});
        Form2 *f = openProject(projectPath(QStringLiteral("alpha")));
        QVERIFY(f);
        QStringList owners;
        // Records each dialog's name and whether its transient parent is the data-entry form's
        // window.
        const auto ownerOf = [f, &owners](rt::Form *d) {
            QWindow *parent = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr;
            owners << d->objectName() + (parent && parent == f->windowHandle() ? QStringLiteral(" of Form2")
                                                                                : QStringLiteral(" of nothing"));
        };
        backUp({QStringLiteral("alpha.dbd")}, m_target->path(), [&ownerOf](selectfolder *d) {
            ownerOf(d);
            press(d->backup.get());
        });
        // Before the second Bak, which only reaches the project dialog and cancels it. The owners
        // list ends up with the folder dialog first, from the first run.
        m_dialogs->clear();
        m_dialogs->onModal(QStringLiteral("selectprojects"), [&ownerOf](rt::Form *d) {
            ownerOf(d);
            press(static_cast<selectprojects *>(d)->selectCancel.get());
        });
        f->Toolbar1->click(tb::Bak);
        QCOMPARE(owners, QStringList({QStringLiteral("selectfolder of Form2"), QStringLiteral("selectprojects of Form2")}));
    }

    void theDatabaseFolderItselfIsRefused()
    {
        addSimple(QStringLiteral("alpha"), {{1, QStringLiteral("A")}});
        const QStringList before = filesIn(databaseFolder());
        const QByteArray database = fileBytes(inDatabase(QStringLiteral("alpha.mdb")));
        // Choosing the database folder is refused at OK, so the folder's files and alpha's
        // database bytes stay as they were.
        backUp({QStringLiteral("alpha.dbd")}, databaseFolder(), okThenCancel);
        QCOMPARE(m_dialogs->messages(),
                 QStringList({QStringLiteral("The Back-Up folder cannot be the database folder itself. Please choose "
                                             "another folder."),
                              QStringLiteral("Your Database projects HAVE NOT been backed-up!!")}));
        QCOMPARE(filesIn(databaseFolder()), before);
        QCOMPARE(fileBytes(inDatabase(QStringLiteral("alpha.mdb"))), database);
    }

    void bakKeepsThePendingWork_data()
    {
        QTest::addColumn<int>("mode");
        // The toolbar indexes of Edit and Add also serve as the mode to enter.
        QTest::newRow("EDIT") << tb::Edit;
        QTest::newRow("ADD") << tb::Add;
    }

    // A back-up taken in EDIT or ADD holds what is committed, opens whole,
    // and leaves the mode, the pending edit or record and the transaction as
    // they were.
    void bakKeepsThePendingWork()
    {
        QFETCH(int, mode);
        const Rows committed{{1, QStringLiteral("one")}, {2, QStringLiteral("two")}, {3, QStringLiteral("three")}};
        const QString p = addSimple(QStringLiteral("alpha"), committed);
        Form2 *f = openProject(p);
        QVERIFY(records::press(f, mode));
        // The edit starts on record 3, changes it, moves back to record 2 and deletes it. The
        // vbYes answers the delete's confirmation, and the text typed next lands in record 1.
        if (mode == tb::Edit) {
            // Stored inside the transaction: a changed record and a deletion.
            records::type(f->textb1(1), QStringLiteral("changed"));
            QVERIFY(records::press(f, tb::Prev));
            m_dialogs->answer(rt::vbYes);
            QVERIFY(records::press(f, tb::Del));
        }
        // Typed into the current record and not stored yet.
        records::type(f->textb1(1), QStringLiteral("typed"));
        // Captured before the back-up, so the form's status panels and enabled buttons can be
        // shown unchanged afterwards.
        const QStringList panels = records::panels(f);
        const QList<int> buttons = records::enabledButtons(f);
        m_dialogs->clear();

        backUp({QStringLiteral("alpha.dbd")}, m_target->path());
        QCOMPARE(m_dialogs->messages(), QStringList({succeeded()}));
        QCOMPARE(integrity(inTarget(QStringLiteral("alpha.mdb"))), QStringLiteral("ok"));
        // The copy holds only committed rows: neither the transaction's change and deletion nor
        // the typed text.
        QCOMPARE(tableOf(inTarget(QStringLiteral("alpha.mdb"))), committed);

        QCOMPARE(Form2Instance::ifLoaded(), f);
        QCOMPARE(records::panels(f), panels);
        QCOMPARE(records::enabledButtons(f), buttons);
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("typed"));
        // EDIT keeps its transaction open through the back-up; ADD has none.
        QCOMPARE(dao::DBEngine::inTransaction(), mode == tb::Edit);
        if (mode == tb::Edit) {
            // Saving commits the whole transaction: record 1 typed, record 2 gone, record 3
            // changed.
            QVERIFY(records::press(f, tb::Sve));
            QCOMPARE(tableOf(inDatabase(QStringLiteral("alpha.mdb"))),
                     Rows({{1, QStringLiteral("typed")}, {3, QStringLiteral("changed")}}));
        } else {
            QVERIFY(records::press(f, tb::Upd));
            // Update stores the new record with number 4, after the three committed ones.
            QCOMPARE(tableOf(inDatabase(QStringLiteral("alpha.mdb"))), committed + Rows({{4, QStringLiteral("typed")}}));
            QVERIFY(records::press(f, tb::Quit));
        }
    }
};

QTEST_MAIN(tst_backup)
#include "tst_backup.moc"
