#pragma once

#include "control.h"
#include "form.h"

#include <memory>

// The first back-up dialog: the projects of the database folder to copy.
// Its buttons are the only way out. OK hands the choice on through
// `backupfiles` and `backupcount` and opens the folder dialog.
class selectprojects : public rt::Form
{
    Q_OBJECT

public:
    selectprojects();

    // Lists the project files of the database folder.
    void Form_Load();
    void Form_Unload() {}

    std::unique_ptr<rt::Control> Label1;
    // A file list of the "*.dbd" files of one folder; several may be selected.
    std::unique_ptr<rt::Control> backupprojects;
    std::unique_ptr<rt::Control> selectOK;
    std::unique_ptr<rt::Control> selectCancel;

    // The folder and the name pattern of the file list.
    QString backupprojectsPath() const { return m_folder; }
    QString backupprojectsPattern() const { return m_pattern; }
    void setbackupprojectsPath(const QString &folder);

    void selectOK_Click();
    void selectCancel_Click();

protected:
    // Without a close box: only OK and Cancel lead on.
    void closeEvent(QCloseEvent *e) override;

private:
    QString m_folder;
    const QString m_pattern = QStringLiteral("*.dbd");
};

using selectprojectsInstance = rt::FormInstance<selectprojects>;
