/*
 * The first back-up dialog lists the "*.dbd" files of the program's database folder in a list
 * where several can be selected. OK copies the selected names, in list order, into Module1's
 * backupfiles from index 0 and counts them in backupcount. It then unloads itself and shows the
 * selectfolder dialog modally, in front of the same owner. Cancel only unloads, and the close box
 * is ignored.
 */
#include "selectprojects.h"

#include "selectfolder.h"

#include "module1.h"
#include "app.h"
#include "dialogs.h"
#include "pictures.h"

#include <QCloseEvent>
#include <QDir>
#include <QPointer>

using rt::ControlType;

selectprojects::selectprojects() : rt::Form(QStringLiteral("selectprojects"))
{
    setCaption(QStringLiteral("Select the Project(s) to Back-Up"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setAutoFillBackground(true);
    setClientSize(4455, 3795);
    // A dialog of the data-entry form, which it blocks while it waits.
    makeFixedDialog();

    Label1 = std::make_unique<rt::Control>(ControlType::Label, QStringLiteral("Label1"), -1, this);
    Label1->setCaption(QStringLiteral("Select the databases you would like to save to a Back-Up folder "
                                      "(you can select multiple by holding the CTRL key)"));
    Label1->setAlignment(2);
    Label1->setFontName(QStringLiteral("MS Sans Serif"));
    Label1->setFontSize(8.25f);
    Label1->setFontBold(true);
    Label1->Move(240, 120, 3975, 615);
    Label1->setVisible(true);

    rt::ControlStyle several;
    several.multiSelect = true;
    backupprojects = std::make_unique<rt::Control>(ControlType::ListBox, QStringLiteral("backupprojects"), -1,
                                                   this, several);
    backupprojects->Move(240, 960, 2715, 2625);
    backupprojects->setVisible(true);

    selectOK = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("selectOK"), -1, this);
    selectOK->setCaption(QStringLiteral("OK"));
    selectOK->Move(3240, 2700, 975, 375);
    selectOK->setVisible(true);
    selectCancel = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("selectCancel"), -1, this);
    selectCancel->setCaption(QStringLiteral("Cancel"));
    selectCancel->Move(3240, 3180, 975, 375);
    selectCancel->setVisible(true);

    selectOK->onClick = [this] { selectOK_Click(); };
    selectCancel->onClick = [this] { selectCancel_Click(); };
    centreOnScreen();
}

void selectprojects::setbackupprojectsPath(const QString &folder)
{
    m_folder = folder;
    // Clearing first makes a second call replace the list rather than add to it.
    backupprojects->Clear();
    // A missing folder lists nothing, as an empty one does.
    const QStringList names =
        QDir(folder).entryList({m_pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString &name : names)
        backupprojects->AddItem(name);
}

void selectprojects::Form_Load()
{
    setbackupprojectsPath(rt::programPath(QStringLiteral("database")));
}

void selectprojects::selectOK_Click()
{
    using namespace Module1;
    backupcount = 0;
    int j = 0;
    const int files = backupprojects->ListCount();
    // The list has one slot more than there are entries. Selected names fill it from 0 and the
    // slots after them stay empty, so readers take only the first backupcount. With three files
    // and the first and third selected, four strings are made, slots 0 and 1 get the two names,
    // and backupcount is 2.
    backupfiles = QStringList(files + 1);
    for (int i = 0; i < files; ++i) {
        if (backupprojects->Selected(i)) {
            ++backupcount;
            backupfiles[j] = backupprojects->List(i);
            ++j;
        }
    }
    // With nothing selected the dialog stays open, and backupfiles then holds only empty strings.
    if (backupcount == 0) {
        rt::MsgBox(QStringLiteral("You must select at least one project which you would like to Back-Up."));
        return;
    }
    // The folder dialog takes this one's place in front of the same owner.
    const QPointer<QWidget> owner = this->owner();
    selectprojectsInstance::unload();
    selectfolder *next = selectfolderInstance::get();
    next->setOwner(owner);
    next->showModal();
}

void selectprojects::selectCancel_Click()
{
    selectprojectsInstance::unload();
}

void selectprojects::closeEvent(QCloseEvent *e)
{
    // Ignoring the close makes the window manager's close box do nothing.
    e->ignore();
}
