/*
 * Builds a frameless, always-on-top splash window sized in twips: a bordered frame holding a
 * stretched logo and a bold version label. Every key press in the window reaches keyPressEvent,
 * which passes typed characters to onKeyPress. onTimer fires once, three seconds after
 * construction. showCentred centres the window, then shows, raises, activates and focuses it.
 */
#include "splash.h"

#include "pictures.h"
#include "twips.h"

#include <QApplication>
#include <QKeyEvent>

namespace rt {

Splash::Splash(const QString &programTitle) : Form(QStringLiteral("frmSplash"))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    setClientSize(8340, 5505);
    setAutoFillBackground(true);

    Frame1 = std::make_unique<Control>(ControlType::Frame, QStringLiteral("Frame1"), -1, this);
    Frame1->setBorderStyle(1);
    Frame1->Move(90, 60, 8145, 5235);
    Frame1->setVisible(true);
    imgLogo = std::make_unique<Control>(ControlType::Image, QStringLiteral("imgLogo"), -1, Frame1->widget());
    imgLogo->setStretch(true);
    // The logo is drawn at the pixel size of its box: 8055 by 4500 twips gives 537 by 300 pixels.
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
    lblVersion->setCaption(QStringLiteral("Version 1.0.0"));
    lblVersion->Move(4080, 3720);
    lblVersion->setVisible(true);
    lblVersion->ZOrder(0);

    // Key presses anywhere in the window come here first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // The timer starts here, so the three seconds count from construction, not from showCentred.
    // onTimer is looked up only at timeout, so it may be assigned afterwards.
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

void Splash::keyPressEvent(QKeyEvent *e)
{
    // Keys that produce no character (arrows, function keys) have no text.
    if (!e->text().isEmpty() && onKeyPress)
        onKeyPress(e->text());
    // Accepted, so the key does not travel on to the parent.
    e->accept();
}

bool Splash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        // Consuming the event keeps the child widget from acting on the key as well.
        return true;
    }
    return Form::eventFilter(watched, event);
}

} // namespace rt
