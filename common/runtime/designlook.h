#pragma once

#include "control.h"

#include <QStringList>

// What the designer's reader and the data-entry form's build do alike with
// an element of the project file: both turn the same design into controls.
namespace rt {

// The colour and font the file gives a label, a check box or an option
// button. The font's parts are set one by one; the last one set decides the
// label's automatic size, so only the values matter, not their order.
template <class Element>
void applyLook(Control *c, const Element &e)
{
    c->setForeColor(e.foreColor);
    c->setFontName(e.fontName);
    c->setFontSize(e.fontSize);
    c->setFontBold(e.fontBold);
    c->setFontItalic(e.fontItalic);
}

// A drop-down's or list box's items, in the file's order.
inline void addItems(Control *c, const QStringList &items)
{
    for (const QString &item : items)
        c->AddItem(item);
}

} // namespace rt
