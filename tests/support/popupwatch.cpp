#include "popupwatch.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace testsupport {

QStringList popupsDuring(const std::function<void()> &act)
{
    QStringList seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QStringList items;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
        seen << items.join(QLatin1Char('|'));
        menu->close();
    });
    watch.start();
    act();
    // A menu may also have been popped up without waiting for it.
    QTest::qWait(50);
    watch.stop();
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
