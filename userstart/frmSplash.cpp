#include "frmSplash.h"

#include "form2.h"

#include "app.h"

#include <QApplication>

namespace user {

frmSplash::frmSplash() : rt::Splash(QStringLiteral("Korvel DataBase"))
{
    onTimer = [this] { Timer1_Timer(); };
    onKeyPress = [this](const QString &text) { Form_KeyPress(text); };
}

void frmSplash::Timer1_Timer()
{
    leave();
}

void frmSplash::Form_KeyPress(const QString &)
{
    leave();
}

void frmSplash::leave()
{
    if (m_left)
        return;
    m_left = true;
    Timer1.stop();
    // The help file is set on either way out: a key that skips the wait
    // must not leave the whole run without help.
    rt::setHelpFile(rt::programPath(QStringLiteral("KRVUser.chm")));
    Form2::showModeless();
    hide();
    deleteLater();
}

} // namespace user

void startUser()
{
    auto *splash = new user::frmSplash;
    splash->showCentred();
}

int runUser(int argc, char **argv)
{
    QApplication app(argc, argv);
    rt::initApplication(app, QStringLiteral("KRVUser"));
    startUser();
    return app.exec();
}
