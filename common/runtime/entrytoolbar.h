#pragma once

#include "toolbar.h"

// The data-entry form's toolbar and status bar, which the design canvas also
// shows as a reference copy.
namespace rt {

QList<Toolbar::ButtonDef> entryToolbarButtons(int iconSize);

struct PanelDef {
    QString text;
    QString tooltip;
    float width;
    float minWidth;
};

} // namespace rt
