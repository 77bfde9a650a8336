/*
 * Runs the given callback when its timer fires, then stops the timer, hides and deletes itself.
 */
#include "frmSplash.h"

frmSplash::frmSplash(std::function<void()> showMain) : rt::Splash(QStringLiteral("Korvel DataBase"))
{
    onTimer = [this, showMain] {
        showMain();
        Timer1.stop();
        hide();
        deleteLater();
    };
    onKeyPress = [](const QString &) {};
}
