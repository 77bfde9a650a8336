#include "form2.h"

#include "form4.h"

#include "module1.h"

#include <QScopedValueRollback>

// An option button cannot be bound to a field itself: its hidden label
// radiocap(i) is, and holds "1" while the button is chosen and "0" while it
// is not. A click writes the captions of the button's whole group (the
// buttons with the same Tag); a caption that changes, as the data control
// moves to another record, sets its button.

bool Form2::isbuttoncaption(const QString &caption)
{
    return caption == QLatin1String("1") || caption == QLatin1String("0") || caption.isEmpty();
}

void Form2::radio1_Click(int index)
{
    rt::Control *clicked = radio1(index);
    if (!clicked)
        return;
    const QString group = clicked->Tag;
    clicked->setValue(-1);
    if (rt::Control *cap = radiocap(index))
        cap->setCaption(QStringLiteral("1"));
    for (int k = 1; k <= radio1.UBound(); ++k) {
        rt::Control *other = radio1(k);
        if (k == index || !other || other->Tag != group)
            continue;
        other->setValue(0);
        rt::Control *cap = radiocap(k);
        // A record's own choice shown keeps the other values the record
        // holds; only a choice the user makes rewrites them.
        if (cap && !(m_showingRecordChoice && !isbuttoncaption(cap->Caption())))
            cap->setCaption(QStringLiteral("0"));
    }
}

void Form2::radiocap_Change(int index)
{
    showcaptionchoice(index);
}

void Form2::showcaptionchoice(int index)
{
    rt::Control *button = radio1(index);
    rt::Control *cap = radiocap(index);
    if (!button || !cap)
        return;
    if (cap->Caption() == QLatin1String("1")) {
        // Choosing the button raises its Click, which writes the group's captions.
        const QScopedValueRollback<bool> shown(m_showingRecordChoice, true);
        button->setValue(-1);
    } else {
        // "0", an empty field, or a value the buttons never write: the button
        // shows unchosen, whatever the record shown before had, and the value
        // stays as the record holds it.
        button->setValue(0);
    }
}

void Form2::mltextbutton1_Click(int index)
{
    Module1::mltextindex = qint16(index);
    Form4Instance::get()->showModal();
}
