#pragma once

#include "kinds.h"

#include <QString>

class Form1;

namespace rt {
class Control;
class ControlArray;
} // namespace rt

// What placing a control, editing it and the properties dialog share: the
// kind a selected control stands for, the dialog's fields that suit each
// kind, where a kind keeps its data field name, and how a list's items come
// out of the dialog's "List Contents".
namespace placingrules {

// The kind of a placed control, told by the control type of its selection
// target: a frame is a multi-line text (group frames are never edited), the
// image control a drop-down's picture.
controlkind kindOf(const rt::Control *selected);

// Sets the dialog's eight enable flags to those of a kind; the same for
// placing and for editing.
void setwantflags(controlkind kind);

// The array whose elements carry the data field names of a kind, or nullptr
// for a kind without one.
rt::ControlArray *carrierarray(Form1 &canvas, controlkind kind);
// The element that carries the data field name of a kind's control at an
// index (the multi-line text's text box, the drop-down's hidden list, the
// option button's hidden label), or nullptr for a hole or a kind without one.
rt::Control *fieldcarrier(Form1 &canvas, controlkind kind, int index);

// The items of a list's text, one a line: each line ends at a line feed,
// whose last two characters (normally CR LF) are dropped; an empty line
// gives an empty item, a last line without a line end is taken whole.
QStringList listitems(const QString &text);
// Adds the items of `text` to the list, from item 0 on. `text` is empty
// afterwards.
void filllist(rt::Control *list, QString &text);

// The message shown when a picture file cannot be loaded.
QString unsupportedpicturemessage();
// The message for a picture file that did not load for the reason `why`: a
// picture beyond the pixel limit, or one the form's budget of decoded
// pictures has no room for, says its size and the limit, since the list of
// types would tell the user that a good picture is broken; any other fault
// gives unsupportedpicturemessage().
QString picturemessage(const QString &path, const QString &why);

// The dialog's width and height (ctlwidth, ctlheight), or the kind's own
// size where the dialog gave none; the default replaces the result itself.
void defaultsize(controlkind kind);

// A multi-line text's size from the dialog's box sizes (0 gives the default
// 1635 x 675), its data field, and the button and frame laid out around it.
void layoutmultiline(rt::Control *text, rt::Control *button, rt::Control *frame);

} // namespace placingrules
