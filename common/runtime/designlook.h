#pragma once

#include "control.h"

#include "common/projectfile.h"

#include <QStringList>

#include <functional>

struct KindInfo;

// What the designer's reader and the data-entry form's build do alike with
// an element of the project file: both turn the same design into controls.
namespace rt {

class ControlArray;

// The colour and font the file gives a label, a check box or an option
// button. The font's parts are set one by one; the last one set decides the
// label's automatic size, so only the values matter, not their order.
void applyLook(Control *c, const projectfile::Look &look);

// A drop-down's or list box's items, in the file's order.
void addItems(Control *c, const QStringList &items);

// The two forms a design is built on. The canvas shows every part of an
// element as the designer placed it (a multi-line text in its frame, a
// drop-down's picture and caption, the default texts); the data-entry form
// shows only the parts that show or hold data, the data controls at the
// places their parts had on the canvas.
enum class DesignSurface { canvas, dataEntry };

// How one form takes a design.
struct DesignTarget
{
    DesignSurface surface = DesignSurface::canvas;
    // The form's array of a name from the kinds table.
    std::function<ControlArray *(const QString &name)> array;
    // Loads the picture of image element `index`; a picture that does not
    // load leaves the template's standard one.
    std::function<void(Control *image, const projectfile::Image &element, int index)> loadPicture;
    // Each control that carries a data field, once it has its field name
    // and before it is shown (the data-entry form binds it to its data
    // control). May be empty.
    std::function<void(const KindInfo &kind, Control *carrier)> fieldLoaded;
};

// Builds every element of a design on a form, kind by kind in the kinds
// table's order, each kind's elements in file order as elements 1, 2, ...
// (counted in the program-wide counts, which the caller has reset; the group
// frames, which have no count, are numbered 1 up as well). Option buttons
// are not yet put in their frames: a button's frame may come after it in the
// file, and the two forms check the frame numbers differently. Returns the
// number of group frames built.
int buildDesign(const projectfile::Design &design, const DesignTarget &target);

} // namespace rt
