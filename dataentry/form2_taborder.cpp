#include "form2.h"

#include <QList>
#include <QWidget>

#include <algorithm>

// The keyboard's way through the form: Tab follows the controls as a page
// is read, top to bottom and then left to right, whatever order the kinds
// were built in; a new record starts in the first control that holds data.

namespace {

struct Placed {
    QWidget *widget;
    QPoint at; // in the form's coordinates, so that a grouped button counts where it shows
    bool holdsData;
};

} // namespace

QList<QWidget *> Form2::readingOrder(bool dataOnly)
{
    QList<Placed> placed;
    const auto add = [&](rt::ControlArray &array, bool holdsData) {
        for (int i : array.indexes()) {
            QWidget *w = array.at(i)->widget();
            if (!w->isVisibleTo(this) || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            placed.append({w, w->mapTo(this, QPoint(0, 0)), holdsData});
        }
    };
    for (rt::ControlArray *array : {&textb1, &mltext1, &comboxcombo, &listbox1, &Check1, &radio1, &datebox1})
        add(*array, true);
    // A multi-line text's button opens the long-text editor: it takes its
    // turn by its place, but holds no data of its own.
    add(mltextbutton1, false);

    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QList<QWidget *> order;
    for (const Placed &p : placed) {
        if (!dataOnly || p.holdsData)
            order.append(p.widget);
    }
    return order;
}

void Form2::setReadingOrder()
{
    const QList<QWidget *> order = readingOrder(false);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void Form2::focusFirstDataControl()
{
    for (QWidget *w : readingOrder(true)) {
        if (w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
