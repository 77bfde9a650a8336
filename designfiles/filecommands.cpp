#include "filecommands.h"

#include "designreader.h"
#include "designwriter.h"

#include "form1.h"

#include "kinds.h"
#include "module1.h"
#include "canvasstate.h"
#include "projectfile.h"
#include "app.h"
#include "dialogs.h"
#include "settingsfile.h"

#include <QFileInfo>

using namespace Module1;

namespace designfiles {

namespace {

const QString projectFilter = QStringLiteral("All files|*.*|DBD|*.dbd");

// The Open and Save As dialogs start in the projects folder; flags 2 asks
// before an existing file is overwritten by Save As.
void prepareDialog(rt::CommonDialog &d, const QString &title)
{
    d.InitDir = rt::programPath(QStringLiteral("projects"));
    d.DialogTitle = title;
    d.Filter = projectFilter;
    d.FilterIndex = 2;
    d.DefaultExt = QStringLiteral("dbd");
    d.Flags = rt::dialogFlag::overwritePrompt;
}

SaveResult writeProject(Form1 &form, const QString &path)
{
    const CollectedDesign collected = collectDesign(form, QFileInfo(path).absolutePath());
    if (const Result<> saved = projectfile::saveFile(path, collected.design); !saved) {
        rt::MsgBox(saved.error() + QStringLiteral(".\n\nThe design was not saved."));
        return SaveResult::NotSaved;
    }
    if (!collected.failed.isEmpty()) {
        rt::MsgBox(QStringLiteral("The design was saved to %1, but these elements could not be saved and are "
                                  "not in the file:\n%2")
                       .arg(path, collected.failed.join(QLatin1Char('\n'))));
        return SaveResult::Partly;
    }
    return SaveResult::Saved;
}

} // namespace

SaveResult saveas(Form1 &form, const std::function<bool(const QString &path, const QString &title)> &refuse)
{
    saveasfailed = 0;
    rt::CommonDialog &d = form.cmmndialog1;
    prepareDialog(d, QStringLiteral("Korvel Database - Save Project"));
    d.FileName.clear();
    const bool chosen = d.ShowSave();
    projectpath = d.FileName;
    projecttitle = d.FileTitle;
    if (!chosen || projectpath.isEmpty()) {
        saveasfailed = 1;
        return SaveResult::NotSaved;
    }
    // Refused before anything is written: Create names the database, its
    // copies and the package after the project.
    if (const QString problem = projectfile::projectNameProblem(projecttitle); !problem.isEmpty()) {
        rt::MsgBox(problem + QStringLiteral(".\n\nThe design was not saved. Please choose another name."));
        saveasfailed = 1;
        return SaveResult::NotSaved;
    }
    if (refuse && refuse(projectpath, projecttitle)) {
        saveasfailed = 1;
        return SaveResult::Refused;
    }
    const SaveResult r = writeProject(form, projectpath);
    if (r == SaveResult::NotSaved) {
        saveasfailed = 1;
        return r;
    }
    projectnamed = 1;
    return r;
}

SaveResult save(Form1 &form)
{
    if (projectnamed == 0)
        return saveas(form);
    if (projectpath.isEmpty()) {
        // A Save As cancelled after the design had a file leaves it named
        // but without a path.
        rt::MsgBox(QStringLiteral("The design was not saved: it has no project file. Choose Save As to give it "
                                  "one."));
        return SaveResult::NotSaved;
    }
    return writeProject(form, projectpath);
}

namespace {
bool saveBeforeLeaving(Form1 &form);
// Asks whether to save a design the canvas holds before it gives way to
// another: whether to go on (Yes that saved it whole, or No).
bool mayLeaveDesign(Form1 &form, const QString &question);
} // namespace

bool open(Form1 &form)
{
    // Opening another design would drop the one on the canvas without a word.
    if (!mayLeaveDesign(form, QStringLiteral("Do you wish to save any changes before opening another design?")))
        return false;
    rt::CommonDialog &d = form.cmmndialog1;
    // The file name is kept: the dialog opens with the name of its last use.
    prepareDialog(d, QStringLiteral("Korvel Database - Open Project"));
    if (!d.ShowOpen())
        return false;
    const QString path = d.FileName;
    const QString title = d.FileTitle;
    const Result<projectfile::Design> read = projectfile::readCheckedDesignFile(path);
    if (!read) {
        rt::MsgBox(read.error() + QStringLiteral(".\n\nThe design on the canvas has not been changed."));
        return false;
    }

    form.clearform();
    // The last right-pressed control has just been unloaded.
    selcontrol = nullptr;
    projectpath = path;
    projecttitle = title;
    QStringList unloaded;
    const QStringList ungrouped = projectfile::buttonsWithoutFrame(*read, path);
    applyDesign(form, *read, QFileInfo(path).absolutePath(), &unloaded);
    projectnamed = 1;
    // The user program refuses such a design in these words; here the rest
    // of it is kept, and the user is told which grouping went.
    if (!ungrouped.isEmpty()) {
        rt::MsgBox(ungrouped.join(QLatin1Char('\n'))
                   + QStringLiteral("\n\nThe rest of the design has been opened; these option buttons stand on the "
                                    "canvas in no group."));
    }
    if (!unloaded.isEmpty()) {
        rt::MsgBox(QStringLiteral("These pictures named in the project file %1 cannot be loaded:\n%2\nTheir images "
                                  "show the standard picture until another is chosen.")
                       .arg(path, unloaded.join(QLatin1Char('\n'))));
    }
    return true;
}

namespace {

// What Yes to "save any changes" does: Save when the design has a file, then
// Save As when it still has none. Whether the whole design is in a file.
bool saveBeforeLeaving(Form1 &form)
{
    SaveResult saved = SaveResult::NotSaved;
    if (projectnamed == 1)
        saved = save(form);
    if (projectnamed == 0)
        saved = saveas(form);
    return saved == SaveResult::Saved;
}

bool mayLeaveDesign(Form1 &form, const QString &question)
{
    if (!form.hasplacedcontrols())
        return true;
    const int answer = rt::MsgBox(question, rt::vbYesNoCancel);
    if (answer == rt::vbCancel)
        return false;
    // Going on now would lose what the user asked to keep.
    return answer != rt::vbYes || saveBeforeLeaving(form);
}

} // namespace

bool filenew(Form1 &form)
{
    // Starting afresh would drop the design on the canvas without a word.
    if (!mayLeaveDesign(form, QStringLiteral("Do you wish to save any changes before starting a new design?")))
        return false;
    projectnamed = 0;
    form.clearform();
    selcontrol = nullptr;
    return true;
}

bool fileexit(Form1 &form)
{
    const int answer = rt::MsgBox(QStringLiteral("Do you wish to save any changes before exiting?"), rt::vbYesNoCancel);
    if (answer == rt::vbNo) {
        rt::endProgram();
        return true;
    }
    if (answer != rt::vbYes)
        return false;

    // Ending now would lose what the user asked to keep.
    if (!saveBeforeLeaving(form))
        return false;

    const QString ini = rt::programPath(QStringLiteral("korveldb.ini"));
    if (const Result<> written = settingsfile::writeGridSize(ini, gridsize); !written) {
        // The error reads "<path> cannot be written: <why>".
        rt::MsgBox(QStringLiteral("The settings file %1.\n\nThe grid size will not be kept for the next start.")
                       .arg(written.error()));
    }
    rt::endProgram();
    return true;
}

} // namespace designfiles
