#pragma once

#include "control.h"
#include "drivelist.h"
#include "folderlist.h"
#include "form.h"

#include <memory>

// The second back-up dialog: the drive and folder to copy the chosen projects
// (`backupfiles`) into. OK checks the room on the drive and copies; its
// buttons are the only way out.
class selectfolder : public rt::Form
{
    Q_OBJECT

public:
    selectfolder();

    // Nothing sets the lists: they start on the current drive and folder.
    void Form_Load() {}
    void Form_Unload();

    std::unique_ptr<rt::Control> Label1;
    std::unique_ptr<rt::DriveList> backupdrive;
    std::unique_ptr<rt::FolderList> backupdir;
    std::unique_ptr<rt::Control> backup;
    std::unique_ptr<rt::Control> cancelbutton;

    void backupdrive_Change();
    void backup_Click();
    void cancelbutton_Click();

protected:
    // Without a close box: only OK and Cancel lead on.
    void closeEvent(QCloseEvent *e) override;
};

using selectfolderInstance = rt::FormInstance<selectfolder>;
