#include "splash.h"

#include "pictures.h"
#include "twips.h"
#include "vbcolor.h"

#include <QApplication>
#include <QKeyEvent>

namespace rt {

Splash::Splash(const QString &programTitle) : Form(QStringLiteral("frmSplash"))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    setClientSize(8340, 5505);
    // The window and its frame in the colour the logo fades into, so that
    // nothing grey shows below the picture.
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, pictures::logoGround());
    setPalette(ground);

    Frame1 = std::make_unique<Control>(ControlType::Frame, QStringLiteral("Frame1"), -1, this);
    Frame1->setBorderStyle(1);
    Frame1->setForeColor(fromQColor(QColor(0x2E, 0x6D, 0xB4)));
    Frame1->Move(90, 60, 8145, 5235);
    Frame1->setVisible(true);
    imgLogo = std::make_unique<Control>(ControlType::Image, QStringLiteral("imgLogo"), -1, Frame1->widget());
    imgLogo->setStretch(true);
    imgLogo->setPicture(pictures::logo(toPixels(8055), toPixels(4500), programTitle));
    imgLogo->Move(60, 120, 8055, 4500);
    imgLogo->setVisible(true);
    lblVersion = std::make_unique<Control>(ControlType::Label, QStringLiteral("lblVersion"), -1, Frame1->widget());
    lblVersion->setFontName(QStringLiteral("Arial"));
    lblVersion->setFontSize(14.25f);
    lblVersion->setFontBold(true);
    lblVersion->setAlignment(2);
    lblVersion->setBackTransparent(true);
    lblVersion->setAutoSize(true);
    // White on the dark foot of the logo, and centred under the title.
    lblVersion->setForeColor(fromQColor(Qt::white));
    lblVersion->setCaption(QStringLiteral("Version 1.0.0"));
    lblVersion->Move(imgLogo->Left() + (imgLogo->Width() - lblVersion->Width()) / 2, 3720);
    lblVersion->setVisible(true);
    lblVersion->ZOrder(0);

    // Key presses anywhere in the window come here first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    Timer1.setInterval(3000);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (onTimer)
            onTimer();
    });
    Timer1.start();
}

void Splash::showCentred()
{
    centreOnScreen();
    show();
    raise();
    activateWindow();
    setFocus();
}

namespace {
// Whether a key press produces a printable character. Arrows and function
// keys have no text; Delete, Backspace, Esc, Enter, Tab and Ctrl with a letter
// have a control character, which prints nothing.
bool printable(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}
} // namespace

void Splash::keyPressEvent(QKeyEvent *e)
{
    if (printable(e->text()) && onKeyPress)
        onKeyPress(e->text());
    e->accept();
}

bool Splash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return Form::eventFilter(watched, event);
}

} // namespace rt
