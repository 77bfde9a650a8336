#include "form2.h"

#include "form3.h"

#include "common/runtime/app.h"

// One handler serves every button: the pressed button's index picks the
// action. A button whose action does not fit the mode is disabled, so no
// action tests the mode. Indexes without an action (the separators, and the
// commands this form does not offer yet) do nothing.
void Form2::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1: // Exit: the program ends at once, in the designer too.
        datacontrol.Refresh();
        rt::endProgram();
        break;
    case 2: { // Cnct: the chooser unloads this form and shows it again, rebuilt.
        Form3 *chooser = Form3Instance::get();
        chooser->centreOnScreen();
        chooser->show();
        chooser->raise();
        chooser->activateWindow();
        break;
    }
    case qryButton:
        enterquery();
        break;
    case startButton:
        querybyform();
        break;
    case retButton:
        returnfromquery();
        break;
    default:
        break;
    }
}

void Form2::Toolbar1_ButtonMenuClick(int, int)
{
}
