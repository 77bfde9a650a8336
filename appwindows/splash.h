#pragma once

#include "control.h"
#include "form.h"

#include <QTimer>
#include <memory>

namespace rt {

// A program's start-up window: its logo and version in a frame, and a timer
// that fires once, 3000 ms after the window was loaded.
class Splash : public Form
{
    Q_OBJECT

public:
    explicit Splash(const QString &programTitle);

    std::unique_ptr<Control> Frame1;
    std::unique_ptr<Control> imgLogo;
    std::unique_ptr<Control> lblVersion;
    QTimer Timer1;

    std::function<void()> onTimer;
    // A key press that produces a printable character.
    std::function<void(const QString &text)> onKeyPress;

    void showCentred();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace rt
