#include "popupwatch.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace testsupport {

QStringList popupsDuring(const std::function<void()> &act)
{
    QStringList seen;
    auto look = [&seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QStringList items;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
        seen << items.join(QLatin1Char('|'));
        menu->close();
    };
    // A menu that waits for its choice (exec) is seen while it waits.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, look);
    watch.start();
    act();
    // One popped up without waiting (popup) is open once the events the
    // act posted are through; nothing is left to wait for then.
    QCoreApplication::sendPostedEvents();
    watch.stop();
    look();
    return seen;
}

void sendContextMenu(QWidget *w, QPoint pos)
{
    QWidget *inner = w->childAt(pos);
    QWidget *target = inner ? inner : w;
    const QPoint local = target->mapFrom(w, pos);
    QContextMenuEvent e(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &e);
}

} // namespace testsupport
