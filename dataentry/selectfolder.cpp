#include "selectfolder.h"

#include "backupplacing.h"
#include "backuproom.h"
#include "projectbackup.h"

#include "module1.h"
#include "app.h"
#include "dialogs.h"
#include "pictures.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

using rt::ControlType;

namespace {

constexpr int DefaultPointer = 0;
constexpr int Hourglass = 11;

// The hourglass for as long as the copying runs, whichever way it ends.
class HourglassScope
{
public:
    explicit HourglassScope(rt::Form *form) : m_form(form) { m_form->setMousePointer(Hourglass); }
    ~HourglassScope() { m_form->setMousePointer(DefaultPointer); }
    HourglassScope(const HourglassScope &) = delete;
    HourglassScope &operator=(const HourglassScope &) = delete;

private:
    rt::Form *m_form;
};

QString stoppedMessage(const QString &error, const QStringList &made)
{
    QStringList names;
    for (const QString &path : made)
        names << QFileInfo(path).fileName();
    const QString after = names.isEmpty()
                              ? QStringLiteral("Nothing has been backed up.")
                              : QStringLiteral("These copies were made and are complete: %1.").arg(names.join(QStringLiteral(", ")));
    // A reason that is a sentence of its own already ends in its full stop.
    const QString why = error.endsWith(QLatin1Char('.')) ? error : error + QLatin1Char('.');
    return QStringLiteral("The Back-Up stopped: %1\n\n%2").arg(why, after);
}

} // namespace

selectfolder::selectfolder() : rt::Form(QStringLiteral("selectfolder"))
{
    setCaption(QStringLiteral("Select Back-Up Folder"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setAutoFillBackground(true);
    setClientSize(3810, 3975);
    // A dialog of the data-entry form, which it blocks while it waits.
    makeFixedDialog();

    Label1 = std::make_unique<rt::Control>(ControlType::Label, QStringLiteral("Label1"), -1, this);
    Label1->setCaption(
        QStringLiteral("Select the Drive and Folder in which you would like to create your BACK-UP file(s)"));
    Label1->setAlignment(2);
    Label1->setFontName(QStringLiteral("MS Sans Serif"));
    Label1->setFontSize(8.25f);
    Label1->setFontBold(true);
    Label1->Move(120, 120, 3555, 555);
    Label1->setVisible(true);

    backupdrive = std::make_unique<rt::DriveList>(QStringLiteral("backupdrive"), this);
    backupdrive->Move(300, 960, 1995, 315);
    backupdir = std::make_unique<rt::FolderList>(QStringLiteral("backupdir"), this);
    backupdir->Move(300, 1440, 1995, 2340);
    backupdrive->setDriveQuietly(backupdir->Path());

    backup = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("backup"), -1, this);
    backup->setCaption(QStringLiteral("OK"));
    backup->Move(2640, 3060, 975, 315);
    backup->setVisible(true);
    cancelbutton = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("cancelbutton"), -1, this);
    cancelbutton->setCaption(QStringLiteral("Cancel"));
    cancelbutton->Move(2640, 3480, 975, 315);
    cancelbutton->setVisible(true);

    backupdrive->onChange = [this] { backupdrive_Change(); };
    // The drive list names the volume the open folder lies on, wherever the
    // folder list has gone.
    backupdir->onChange = [this] { backupdrive->setDriveQuietly(backupdir->Path()); };
    backup->onClick = [this] { backup_Click(); };
    cancelbutton->onClick = [this] { cancelbutton_Click(); };
    centreOnScreen();
}

void selectfolder::Form_Unload()
{
    setMousePointer(DefaultPointer);
}

void selectfolder::backupdrive_Change()
{
    if (backupdir->setPath(rt::currentFolderOf(backupdrive->root())))
        return;
    rt::MsgBox(QStringLiteral("Cannot find the drive specified!"));
    // Back to the drive of the folder list, which did not change.
    backupdrive->setDriveQuietly(backupdir->Path());
}

void selectfolder::backup_Click()
{
    using namespace Module1;
    const QString source = rt::programPath(QStringLiteral("database"));
    const QString target = backupdir->Path();
    const QStringList chosen = backupfiles.mid(0, backupcount);

    // The folder list opens on the current folder; when that is gone or
    // cannot be listed, no folder is open, and the copies have nowhere to go.
    if (target.isEmpty()) {
        rt::MsgBox(QStringLiteral("No folder is open in the folder list, so there is nowhere to put the copies. "
                                  "Open the folder for the Back-Up (double-click it) and press OK again."));
        // The list then offers folders to open: those of the drive shown,
        // or of the program folder should that drive's not be listed.
        if (!backupdir->setPath(rt::currentFolderOf(backupdrive->root())))
            (void)backupdir->setPath(rt::programFolder());
        return;
    }

    if (Result<> r = projectbackup::checkTarget(source, target); !r) {
        rt::MsgBox(r.error());
        return;
    }
    // Another back-up into this folder would put back what this one places.
    const projectbackup::FolderLock lock(target);
    if (!lock.held()) {
        rt::MsgBox(QStringLiteral("Another Back-Up into the folder %1 is under way. Wait until it has finished, "
                                  "then press OK again.")
                       .arg(QDir::toNativeSeparators(target)));
        return;
    }
    if (Result<> r = projectbackup::prepareTarget(target, chosen); !r) {
        rt::MsgBox(QStringLiteral("Nothing has been backed up: %1.").arg(r.error()));
        return;
    }
    // What the copies write, in the target volume's blocks, with the room a
    // database copy needs beside itself while it is made.
    const Result<qint64> needed = projectbackup::roomNeeded(source, chosen, rt::blockSize(target));
    if (!needed) {
        rt::MsgBox(QStringLiteral("Nothing has been backed up: %1.").arg(needed.error()));
        return;
    }
    // A volume that cannot tell its free space is left to the copies to find out.
    const qint64 free = rt::availableSpace(target);
    if (free >= 0 && *needed > free) {
        rt::MsgBox(QStringLiteral("There is not enough room on this disk to back-up the selected projects! "
                                  "Either choose another location or reduce the number of projects to be backed-up."));
        return;
    }

    QStringList made;
    Result<> copied;
    {
        const HourglassScope hourglass(this);
        copied = projectbackup::copyProjects(source, target, chosen, &made);
    }
    if (!copied) {
        // The dialog stays, so that another folder can be tried or the back-up cancelled.
        rt::MsgBox(stoppedMessage(copied.error(), made));
        return;
    }
    // A single click only marks a folder: the copies are in the open one,
    // which the message names so that they can be found.
    rt::MsgBox(QStringLiteral("Your Projects have been Backed-Up successfully!\n\nThe copies are in the folder:\n%1")
                   .arg(QDir::toNativeSeparators(target)));
    selectfolderInstance::unload();
}

void selectfolder::cancelbutton_Click()
{
    rt::MsgBox(QStringLiteral("Your Database projects HAVE NOT been backed-up!!"));
    selectfolderInstance::unload();
}

void selectfolder::closeEvent(QCloseEvent *e)
{
    e->ignore();
}
