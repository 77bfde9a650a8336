#include "form2.h"

#include "form3.h"
#include "toolbarbuttons.h"

#include "app.h"

// One handler serves every button: the pressed button's index picks the
// action. A button whose action does not fit the mode is disabled, so no
// action tests the mode. Indexes without an action (the separators, and the
// commands this form does not offer yet) do nothing.
void Form2::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case toolbarbutton::Exit: // the program ends at once (in the designer, through its own Exit)
        exitProgram();
        break;
    case toolbarbutton::Cnct: { // the chooser unloads this form and shows it again, rebuilt.
        Form3 *chooser = Form3Instance::get();
        chooser->centreOnScreen();
        chooser->show();
        chooser->raise();
        chooser->activateWindow();
        break;
    }
    case toolbarbutton::Print:
        printformtext();
        break;
    case toolbarbutton::Bak: // modal, so the mode is the same when the dialogs close.
        showbackupdialogs();
        break;
    case toolbarbutton::View:
        viewMode();
        break;
    case toolbarbutton::Edit:
        editMode();
        break;
    case toolbarbutton::Add:
        addMode();
        break;
    case toolbarbutton::Upd:
        storeNewRecord();
        break;
    case toolbarbutton::Quit:
        quitAdd();
        break;
    case toolbarbutton::Sve:
        saveEdits();
        break;
    case toolbarbutton::Cncl:
        cancelEdits();
        break;
    case toolbarbutton::Del:
        deleteRecord();
        break;
    case toolbarbutton::First:
        goFirst();
        break;
    case toolbarbutton::Prev:
        goPrevious();
        break;
    case toolbarbutton::Next:
        goNext();
        break;
    case toolbarbutton::Last:
        goLast();
        break;
    case toolbarbutton::QRY:
        enterquery();
        break;
    case toolbarbutton::Start:
        querybyform();
        break;
    case toolbarbutton::Ret:
        returnfromquery();
        break;
    default:
        break;
    }
}

void Form2::Toolbar1_ButtonMenuClick(int index, int item)
{
    if (index != toolbarbutton::Print)
        return;
    if (item == formImageItem)
        printformimage();
    else if (item == formTextItem)
        printformtext();
}
