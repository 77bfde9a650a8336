/*
 * Runs the Create command. It checks field names and the grouping of option buttons, asks whether
 * this is a new database or an update, and makes the user Save As. It then copies the template
 * database beside the project, adds one column per placed control, and records the database path
 * in the project file. Finally it copies the pictures into the database folder and builds the
 * distribution package. Every failing step stops Create with a message naming that step; controls
 * whose column was refused are reported only after the package is made.
 */
#include "builder.h"

#include "packager.h"
#include "filecommands.h"

#include "designer/form1.h"

#include "common/dao/dao.h"
#include "common/kinds.h"
#include "common/module1.h"
#include "common/projectfile.h"
#include "common/quotedvalue.h"
#include "common/runtime/app.h"
#include "common/runtime/dialogs.h"
#include "common/runtime/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Module1;

namespace projectfiles {

// Create stops with this message while any option button has an empty Tag, which marks a button in
// no frame.
QString groupMessage()
{
    return QStringLiteral(
        "Option Buttons are designed to work in 'groups'. They allow a single selection from a choice of options. "
        "Your database contains Option Buttons. You need to group them together in order for the selections to "
        "work correctly. Do this now by dragging a selection box around each 'group' of option buttons. When you "
        "have finished, click the 'Create' button again.");
}

// Yes makes createmode 1; No leads to secondQuestion.
QString firstQuestion()
{
    return QStringLiteral("Is this a new database application? (answer NO if it is an update to an existing one)");
}

// Asked only after No: Yes gives createmode 2, whose database is named with .new.mdb; No gives 1.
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

// For example, ("Copying the template database", "x") gives "The database was not created. Copying
// the template database failed: x".
QString failed(const QString &step, const QString &detail)
{
    return QStringLiteral("The database was not created. %1 failed: %2").arg(step, detail);
}

// For a database named stock, mode 2 gives stock.new.mdb, while modes 0 and 1 give stock.mdb.
QString databaseSuffix()
{
    return createmode == 2 ? QStringLiteral(".new.mdb") : QStringLiteral(".mdb");
}

// Appends values to a file by writing the whole file anew, so that a failed
// write never leaves it cut short.
QString appendValues(const QString &path, const QByteArray &values)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, in.errorString());
    // The old bytes are read in full first, because QSaveFile writes a new temporary file rather
    // than appending.
    QByteArray bytes = in.readAll();
    in.close();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(path, out.errorString());
    out.write(bytes + values);
    // Only commit replaces the file; if any step fails, the original stays as it was.
    if (!out.commit())
        return QStringLiteral("%1: %2").arg(path, out.errorString());
    return {};
}

// visible gives the indices and holes, carrier holds DataField, type is the DAO column type, and
// kind names the control in the refusal list.
struct Column {
    rt::ControlArray *visible;
    rt::ControlArray *carrier;
    int type;
    QString kind;
};

} // namespace

// Adds to table1 one column per placed control, named by its DataField. A refused column does not
// stop the loop; it is listed as "TextBox 3 (Name): why", or dropped when refused is null.
// Afterwards it copies the database and the project file into the program's database folder. It
// returns an empty string on success, else a failed() message.
QString appendfields(Form1 &f, QStringList *refused)
{
    dao::Status status;
    std::unique_ptr<dao::Database> db = dao::DBEngine::OpenDatabase(datafile, &status);
    if (!db)
        return failed(QStringLiteral("Opening the new database"), status.error);
    dao::TableDef *table = db->TableDefs(QStringLiteral("table1"));
    if (!table) {
        db->Close();
        return failed(QStringLiteral("Opening the new database"),
                      QStringLiteral("%1 has no table table1").arg(datafile));
    }
    const QList<Column> columns = {
        {&f.textb1, &f.textb1, dao::dbText, QStringLiteral("TextBox")},
        {&f.mltextframe1, &f.mltext1, dao::dbMemo, QStringLiteral("Multiline TextBox")},
        {&f.combox1, &f.comboxcombo, dao::dbText, QStringLiteral("ComboBox")},
        {&f.listbox1, &f.listbox1, dao::dbText, QStringLiteral("ListBox")},
        {&f.Check1, &f.Check1, dao::dbBoolean, QStringLiteral("CheckBox")},
        {&f.radio1, &f.radiocap, dao::dbText, QStringLiteral("Radio Button")},
        {&f.datebox1, &f.datebox1, dao::dbDate, QStringLiteral("Calendar")},
    };
    for (const Column &c : columns) {
        ctlindex = qint16(c.visible->UBound());
        if (ctlindex == 0)
            continue;
        for (selindex = 1; selindex <= ctlindex; ++selindex) {
            if (!c.visible->exists(selindex) || !c.carrier->exists(selindex))
                continue;
            const QString name = c.carrier->at(selindex)->DataField;
            const dao::Status s = table->appendField(name, c.type);
            if (!s && refused)
                *refused << QStringLiteral("%1 %2 (%3): %4").arg(c.kind).arg(selindex).arg(name, s.error);
        }
    }
    db->RefreshTableDefs();
    if (const dao::Status s = db->Close(); !s)
        return failed(QStringLiteral("Closing the new database"), s.error);
    // The database object is released before its file is copied.
    db.reset();

    const QDir database(rt::programPath(QStringLiteral("database")));
    if (QString e = rt::copyFile(datafile, database.filePath(dbname + databaseSuffix())); !e.isEmpty())
        return failed(QStringLiteral("Copying the database into the database folder"), e);
    if (QString e = rt::copyFile(dbprojectfile, database.filePath(dbname + QStringLiteral(".dbd"))); !e.isEmpty())
        return failed(QStringLiteral("Copying the project file into the database folder"), e);
    return {};
}

// checkdatafield runs first, so every column below gets a name.
void createdatabase(Form1 &f)
{
    checkdatafield(f);

    // The check runs only when UBound exceeds 1, so a lone button at index 1 is never asked to be
    // grouped.
    if (f.radio1.UBound() > 1) {
        for (int i = 1; i <= f.radio1.UBound(); ++i) {
            if (f.radio1.exists(i) && f.radio1(i)->Tag.isEmpty()) {
                rt::MsgBox(groupMessage());
                // groupmode stays 1 and nothing else is done; the user groups the buttons and
                // clicks Create again.
                groupmode = 1;
                return;
            }
        }
    }
    groupmode = 0;
    createmode = 0;

    const QString help = rt::programPath(QStringLiteral("KRVDesign.chm"));
    // Traced: Yes gives 1; No then Yes gives 2; No then No gives 1.
    if (rt::MsgBox(firstQuestion(), rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, help, 2000) == rt::vbYes)
        createmode = 1;
    else
        createmode = rt::MsgBox(secondQuestion(), rt::vbYesNo | rt::vbMsgBoxHelpButton, {}, help, 2000) == rt::vbYes
                         ? 2
                         : 1;

    // saveasfailed is 1 after Cancel, a refused name or a failed write; a save that left elements
    // out still goes on.
    saveas(f);
    if (saveasfailed == 1) {
        rt::MsgBox(saveRefusal());
        f.setMousePointer(0);
        return;
    }
    dbprojectfile = f.cmmndialog1.FileName;
    const QString title = f.cmmndialog1.FileTitle;
    // For a FileName of /p/stock.dbd and a FileTitle of stock.dbd, dbname is stock and folder is
    // /p/.
    dbname = title.left(title.size() - 4);
    const QString folder = dbprojectfile.left(dbprojectfile.size() - title.size());

    f.setMousePointer(11);
    f.repaint();
    // Restores the normal pointer before the message; being void, it serves as return stop(...).
    auto stop = [&](const QString &message) {
        f.setMousePointer(0);
        rt::MsgBox(message);
    };

    // The database sits beside the project file, e.g. /p/stock.mdb or /p/stock.new.mdb.
    datafile = folder + dbname + databaseSuffix();
    if (QString e = rt::copyFile(rt::programPath(QStringLiteral("dbdesmaster.mdb")), datafile); !e.isEmpty())
        return stop(failed(QStringLiteral("Copying the template database"), e));

    QStringList refused;
    if (QString e = appendfields(f, &refused); !e.isEmpty())
        return stop(e);

    // The datafile section name followed by the path, appended to the project file that was just
    // saved.
    qv::Writer tail;
    tail.writeString(sections::datafile);
    tail.writeString(datafile);
    if (!tail.error().isEmpty())
        return stop(failed(QStringLiteral("Recording the database in the project file"), tail.error()));
    if (QString e = appendValues(dbprojectfile, tail.data()); !e.isEmpty())
        return stop(failed(QStringLiteral("Recording the database in the project file"), e));

    const QDir database(rt::programPath(QStringLiteral("database")));
    // The copy in the database folder lists the pictures, each of which is copied beside it under
    // its bare file name.
    const projectfile::ReadResult copy = projectfile::readFile(database.filePath(dbname + QStringLiteral(".dbd")));
    if (!copy.ok())
        return stop(failed(QStringLiteral("Reading the project copy"), copy.error));
    for (const projectfile::Image &img : copy.design.images) {
        const QString target = database.filePath(projectfile::bareFileName(img.fileName));
        // A picture already at its target is not copied onto itself.
        if (target == img.path)
            continue;
        if (QString e = rt::copyFile(img.path, target); !e.isEmpty())
            return stop(failed(QStringLiteral("Copying the picture %1 into the database folder").arg(img.fileName), e));
    }

    f.setMousePointer(11);
    f.repaint();
    // buildpackage reads the copies in the database folder, so the database, the project file and
    // the pictures must be there first.
    if (QString e = buildpackage(); !e.isEmpty())
        return stop(e);
    f.setMousePointer(0);
    rt::MsgBox(packageSuccessMessage(dbname));
    // Refused columns do not stop the package; they are reported after the success message.
    if (!refused.isEmpty())
        rt::MsgBox(QStringLiteral("These controls have no column in the database, so what is entered in them "
                                  "cannot be stored. Give each a valid, unused Data Field Name and click "
                                  "'Create' again:\n")
                   + refused.join(QLatin1Char('\n')));
}

} // namespace projectfiles
