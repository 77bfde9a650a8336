#pragma once

#include "projectfile.h"

#include <QString>
#include <QStringList>

class Form1;

namespace designfiles {

struct CollectedDesign {
    projectfile::Design design;
    // One line per element left out: "image 2: the picture ... cannot be copied ...".
    QStringList failed;
};

// Takes the design from the canvas, each kind's placed elements in index
// order with holes left out, so that the k-th section of a kind is read back
// as element k.
//
// Pictures go beside the project file: an image whose Tag does not already
// name the copy in `folder` has its picture copied there (over any file of
// that name), and its Tag then names the copy.
//
// An element goes into the design only whole: when one of its values cannot
// be read or stored in the file, or its picture cannot be copied, it is left
// out and listed in `failed`, and the other elements are taken as usual.
//
// A grouped option button's Tag is written as the position of its frame among
// the frames taken (1, 2, ... in index order), which is the number the
// readers give that frame, so a design whose frame array has holes reopens
// with every button in the group it was drawn in.
CollectedDesign collectDesign(Form1 &form, const QString &folder);

} // namespace designfiles
