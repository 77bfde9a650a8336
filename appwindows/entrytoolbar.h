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

// The status bar's six panels: the record number, the record count and the
// mode, each as a caption and its value.
QList<PanelDef> entryStatusPanels();
// Adds the first `count` of them to a status bar.
void addEntryStatusPanels(StatusBar &bar, int count);

} // namespace rt
