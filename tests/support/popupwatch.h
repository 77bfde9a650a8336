#pragma once

#include <QPoint>
#include <QStringList>
#include <functional>

class QWidget;

namespace testsupport {

// The item texts of every popup menu that opened while `act` ran (or just
// after it, for a menu popped up without waiting), one list entry per menu
// ("Cu&t\tCtrl+X|&Copy\tCtrl+C|..."); each menu is closed as soon as it is
// seen, so that a test never waits on one.
QStringList popupsDuring(const std::function<void()> &act);

// The context-menu event that the toolkit sends after a right press at `pos`
// (in `w`'s pixels), delivered to the innermost widget there.
void sendContextMenu(QWidget *w, QPoint pos);

} // namespace testsupport
