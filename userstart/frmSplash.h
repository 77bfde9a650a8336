#pragma once

#include "splash.h"

namespace user {

// The user program's start-up window. Its timer, or a key that produces a
// character (at once), sets the help file and opens the data-entry form.
class frmSplash : public rt::Splash
{
    Q_OBJECT

public:
    frmSplash();

    void Timer1_Timer();
    void Form_KeyPress(const QString &text);

private:
    // Shows the data-entry form and unloads this window, once.
    void leave();
    bool m_left = false;
};

} // namespace user

// Starts the user program as it starts itself: the start-up window, then the
// data-entry form.
void startUser();
// The whole program: the application, the start-up, the event loop.
int runUser(int argc, char **argv);
