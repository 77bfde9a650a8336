#include "builder.h"

#include "packager.h"
#include "filecommands.h"

#include "form1.h"

#include "dao.h"
#include "databasefile.h"
#include "controlkinds.h"
#include "module1.h"
#include "projectfile.h"
#include "quotedvalue.h"
#include "quotedvaluefile.h"
#include "app.h"
#include "dialogs.h"
#include "files.h"
#include "safefile.h"
#include "snapshot.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Module1;

// The kinds table names the engine's column types by number.
static_assert(int(dao::dbText) == columnText && int(dao::dbMemo) == columnMemo
              && int(dao::dbBoolean) == columnYesNo && int(dao::dbDate) == columnDate);

namespace designfiles {

QString groupMessage()
{
    return QStringLiteral(
        "Option Buttons are designed to work in 'groups'. They allow a single selection from a choice of options. "
        "Your database contains Option Buttons. You need to group them together in order for the selections to "
        "work correctly. Do this now by dragging a selection box around each 'group' of option buttons. When you "
        "have finished, click the 'Create' button again.");
}

QString firstQuestion()
{
    return QStringLiteral("Is this a new database application? (answer NO if it is an update to an existing one)");
}

QString secondQuestion()
{
    return QStringLiteral(" Do you want to maintain the data on your clients systems when they are updated with "
                          "this new version?");
}

QString saveRefusal()
{
    return QStringLiteral("Database will not be created unless you first Save your project");
}

namespace {

QString partialSaveRefusal()
{
    return QStringLiteral("Database will not be created unless the whole project is saved. Change or delete the "
                          "controls that could not be saved, then click 'Create' again.");
}

// The two refusals below come before Save As writes anything: the name the
// user has just confirmed saved nothing, and they say so.
QString databaseInUseRefusal(const QString &path)
{
    return QStringLiteral("Database will not be created: the database %1 is open in the data-entry form. Close "
                          "the form first, then click 'Create' again. The design has not been saved.")
        .arg(path);
}

QString templateRefusal(const QString &path)
{
    return QStringLiteral("Database will not be created: its file %1 would replace the template database. Save "
                          "the project under another name or in another folder, then click 'Create' again.")
        .arg(path);
}

QString columnNamesRefusal()
{
    return QStringLiteral("Database will not be created: the Data Field Names of these controls cannot be columns "
                          "of the database. Give each a valid, unused name in the Properties Dialog box, then click "
                          "'Create' again:\n");
}

QString unstorablePathRefusal(const QString &path, const QString &part)
{
    return QStringLiteral("Database will not be created: the path of its database %1 holds %2, which the project "
                          "file cannot store. Save the project in another folder, then click 'Create' again.")
        .arg(path, part);
}

QString failed(const QString &step, const QString &detail)
{
    return QStringLiteral("The database was not created. %1 failed: %2").arg(step, detail);
}

QString databaseSuffix()
{
    return createmode == 2 ? QStringLiteral(".new.mdb") : QStringLiteral(".mdb");
}

QString otherUserRefusal(const QString &path)
{
    return QStringLiteral("Database will not be created: another user or program has the database %1 open. Close "
                          "the project in the user program, or the database in the other program that has it "
                          "open, then click 'Create' again. The design has not been saved.")
        .arg(path);
}

// The database files a Create of the project saved as `path` (file name
// `title`) would replace: the one beside the project, its copy in the
// database folder and the package's copy.
QStringList databasesReplaced(const QString &path, const QString &title)
{
    const QString name = projectfile::projectName(title) + databaseSuffix();
    const QString folder = path.left(path.size() - title.size());
    return {folder + name, QDir(rt::programPath(QStringLiteral("database"))).filePath(name),
            QDir(rt::programPath(QStringLiteral("distribute/package/support"))).filePath(name)};
}

// Why a database Create is about to replace cannot be replaced now, or "".
// The data-entry form (shown modeless in the designer after the project
// chooser) or another user or program may hold it open: replacing it under
// them would leave them storing records into a file that is no longer
// there, or lay their log over the new one.
QString databaseInUse(const QStringList &paths)
{
    for (const QString &p : paths) {
        switch (dao::dbfile::holderOf(p)) {
        case dao::dbfile::Holder::ThisProgram:
            return databaseInUseRefusal(p);
        case dao::dbfile::Holder::Another:
            return otherUserRefusal(p);
        case dao::dbfile::Holder::None:
            break;
        }
    }
    return {};
}

QString recordsQuestion(const QString &path, int records)
{
    return QStringLiteral("The database %1 holds %2. A new database application starts without them, so they will "
                          "be gone. Replace it?")
        .arg(path, records == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(records));
}

// Create "new" starts the database without records: asked, with No as the
// default, for each database it would replace that holds some. True when
// the user said No to one of them.
bool recordsKept(const QStringList &paths)
{
    QStringList asked;
    for (const QString &p : paths) {
        if (std::any_of(asked.cbegin(), asked.cend(), [&](const QString &a) { return safefile::sameFile(a, p); }))
            continue;
        asked << p;
        if (const int records = dao::dbfile::recordsIn(p); records > 0
            && rt::MsgBox(recordsQuestion(p, records), rt::vbYesNo | rt::vbDefaultButton2) != rt::vbYes)
            return true;
    }
    return false;
}


} // namespace

Result<QStringList> appendfields(Form1 &f)
{
    QStringList refused;
    Result<std::unique_ptr<dao::Database>> opened = dao::DBEngine::OpenDatabase(datafile);
    if (!opened)
        return fail(failed(QStringLiteral("Opening the new database"), opened.error()));
    std::unique_ptr<dao::Database> db = std::move(*opened);
    dao::TableDef *table = db->TableDefs(QStringLiteral("table1"));
    if (!table) {
        (void)db->Close(); // the table's absence is what is reported
        return fail(failed(QStringLiteral("Opening the new database"),
                           QStringLiteral("%1 has no table table1").arg(datafile)));
    }
    for (const KindInfo *k : fieldkindinfo()) {
        const rt::ControlArray *visible = f.controlArray(k->canvasArray);
        const rt::ControlArray *carrier = f.controlArray(k->canvasDataArray);
        ctlindex = qint16(visible->UBound());
        if (ctlindex == 0)
            continue;
        for (selindex = 1; selindex <= ctlindex; ++selindex) {
            if (!visible->exists(selindex) || !carrier->exists(selindex))
                continue;
            const QString name = carrier->at(selindex)->DataField;
            const Result<> s = table->appendField(name, k->columnType);
            if (!s)
                refused << QStringLiteral("%1 %2 (%3): %4").arg(k->shownName).arg(selindex).arg(name, s.error());
        }
    }
    // What was appended is in the file, which is all that counts from here
    // on: the database is closed next, so a failure to read the fields
    // again changes nothing.
    (void)db->RefreshTableDefs();
    if (const Result<> s = db->Close(); !s)
        return fail(failed(QStringLiteral("Closing the new database"), s.error()));
    db.reset();

    const QDir database(rt::programPath(QStringLiteral("database")));
    if (Result<> r = dao::copyDatabase(datafile, database.filePath(dbname + databaseSuffix())); !r)
        return fail(failed(QStringLiteral("Copying the database into the database folder"), r.error()));
    if (Result<> r = rt::copyFile(dbprojectfile, database.filePath(dbname + QStringLiteral(".dbd"))); !r)
        return fail(failed(QStringLiteral("Copying the project file into the database folder"), r.error()));
    return refused;
}

void createdatabase(Form1 &f)
{
    checkdatafield(f);

    if (f.radio1.UBound() > 1) {
        for (int i = 1; i <= f.radio1.UBound(); ++i) {
            if (f.radio1.exists(i) && f.radio1(i)->Tag.isEmpty()) {
                rt::MsgBox(groupMessage());
                groupmode = 1;
                return;
            }
        }
    }
    groupmode = 0;

    // A control whose name cannot be a column would go out storing nothing;
    // it is named now, before anything is asked, saved or built.
    if (const QStringList problems = checkcolumnnames(f); !problems.isEmpty()) {
        rt::MsgBox(columnNamesRefusal() + problems.join(QLatin1Char('\n')));
        return;
    }
    createmode = 0;

    const QString help = rt::programPath(QStringLiteral("KRVDesign.chm"));
    if (rt::MsgBox(firstQuestion(), rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, help, 2000) == rt::vbYes)
        createmode = 1;
    else
        createmode = rt::MsgBox(secondQuestion(), rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, help, 2000) == rt::vbYes
                         ? 2
                         : 1;

    // Checked once the name is chosen and before anything is written, so
    // that a refusal leaves the design, its files and the database as they were.
    const SaveResult saved = saveas(f, [](const QString &path, const QString &title) {
        const QStringList replaced = databasesReplaced(path, title);
        const QString refusal = databaseInUse(replaced);
        if (!refusal.isEmpty()) {
            rt::MsgBox(refusal);
            return true;
        }
        // The one beside the project and the one in the database folder;
        // the package's copy is only ever a built, empty one.
        return createmode == 1 && recordsKept(replaced.mid(0, 2));
    });
    if (saved == SaveResult::Refused) {
        f.setMousePointer(0);
        return;
    }
    if (saveasfailed == 1) {
        rt::MsgBox(saveRefusal());
        f.setMousePointer(0);
        return;
    }
    // A file without some of the design's controls would give a database
    // and a package without them; Save As has named what it left out.
    if (saved == SaveResult::Partly) {
        rt::MsgBox(partialSaveRefusal());
        f.setMousePointer(0);
        return;
    }
    dbprojectfile = f.cmmndialog1.FileName;
    const QString title = f.cmmndialog1.FileTitle;
    // Save As has refused a name that cannot name a project; checked again
    // here, as nothing has been copied yet.
    if (const QString problem = projectfile::projectNameProblem(title); !problem.isEmpty()) {
        rt::MsgBox(problem + QStringLiteral(".\n\nThe database was not created."));
        return;
    }
    dbname = projectfile::projectName(title);
    const QString folder = dbprojectfile.left(dbprojectfile.size() - title.size());

    f.setMousePointer(11);
    f.repaint();
    auto stop = [&](const QString &message) {
        f.setMousePointer(0);
        rt::MsgBox(message);
    };

    const QString built = folder + dbname + databaseSuffix();

    // A project saved as dbdesmaster.dbd in the program folder would build
    // its database into the template itself, which every later Create copies.
    const QString templ = rt::programPath(QStringLiteral("dbdesmaster.mdb"));
    if (safefile::sameFile(built, templ) || QDir::cleanPath(built) == QDir::cleanPath(templ))
        return stop(templateRefusal(built));

    // The project file records the database's path; a path it cannot hold
    // would fail only once the database and its copy were made.
    if (const QString part = projectfile::unstorablePart(built); !part.isEmpty())
        return stop(unstorablePathRefusal(built, part));

    datafile = built;
    if (Result<> r = dao::copyDatabase(templ, datafile); !r)
        return stop(failed(QStringLiteral("Copying the template database"), r.error()));

    const Result<QStringList> appended = appendfields(f);
    if (!appended)
        return stop(appended.error());
    const QStringList &refused = *appended;

    qv::Writer tail;
    tail.writeString(sections::datafile);
    tail.writeString(datafile);
    if (!tail.error().isEmpty())
        return stop(failed(QStringLiteral("Recording the database in the project file"), tail.error()));
    if (Result<> r = qv::appendToFile(dbprojectfile, tail.text()); !r)
        return stop(failed(QStringLiteral("Recording the database in the project file"), r.error()));

    const QDir database(rt::programPath(QStringLiteral("database")));
    const Result<projectfile::Design> copy = projectfile::readFile(database.filePath(dbname + QStringLiteral(".dbd")));
    if (!copy)
        return stop(failed(QStringLiteral("Reading the project copy"), copy.error()));
    for (const projectfile::Image &img : copy->images) {
        const QString target = database.filePath(projectfile::bareFileName(img.fileName));
        if (target == img.path)
            continue;
        if (Result<> r = rt::copyPicture(img.path, target); !r)
            return stop(failed(QStringLiteral("Copying the picture %1 into the database folder").arg(img.fileName),
                               r.error()));
    }

    f.setMousePointer(11);
    f.repaint();
    if (Result<> r = buildpackage(); !r)
        return stop(r.error());
    f.setMousePointer(0);
    rt::MsgBox(packageSuccessMessage(dbname));
    if (!refused.isEmpty())
        rt::MsgBox(QStringLiteral("These controls have no column in the database, so what is entered in them "
                                  "cannot be stored. Give each a valid, unused Data Field Name and click "
                                  "'Create' again:\n")
                   + refused.join(QLatin1Char('\n')));
}

} // namespace designfiles
