#pragma once

#include "splash.h"

// The designer's start-up window: it gives way to the main window when its
// timer fires; keys and clicks do nothing.
class frmSplash : public rt::Splash
{
    Q_OBJECT

public:
    // Called when the timer fires, to show the main window.
    explicit frmSplash(std::function<void()> showMain);
};
