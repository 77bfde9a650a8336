#pragma once

#include "projectfile.h"

#include <QString>
#include <QStringList>

class Form1;

namespace designfiles {

// Puts a design read whole from a project file onto the canvas, which the
// caller has emptied: element k of each kind from the kind's k-th section,
// made visible (the drop-down's list carrier and the option button's field
// carrier stay hidden), the canvas's outer size, the nine per-kind counts and
// `datafile` when the file names one.
//
// Option buttons are grouped after every section has been applied: a button
// whose Tag is the number of a frame in the file (1 for the first) goes into
// that frame at its saved position; a button whose Tag names no frame stays on
// the canvas, ungrouped, with an empty Tag. Frames that hold no button are
// unloaded again.
//
// A picture that cannot be loaded from the path in the file is looked for by
// its bare file name beside the project file (in `folder`), where saving puts
// every picture; its Tag names the file that loaded. Pictures found nowhere
// keep the standard picture and the path from the file, and are listed in
// `unloaded` as "image 2: /path/logo.bmp".
void applyDesign(Form1 &form, const projectfile::Design &design, const QString &folder, QStringList *unloaded);

} // namespace designfiles
