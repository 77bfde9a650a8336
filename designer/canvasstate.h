#pragma once

#include <QString>

namespace rt { class Control; }

// The design canvas's share of the program-wide values: what its mouse
// handlers and its properties dialog hand each other. Only the designer and
// its file commands use them, so they live here rather than in common/.
namespace Module1 {

// The control being dragged or edited, where the press grabbed it, and the
// box a group selection is dragging out.
inline rt::Control *selcontrol = nullptr;
inline qint16 grabx = 0, graby = 0, grableft = 0, grabtop = 0;
inline qint16 boxstartx = 0, boxstarty = 0, boxendx = 0, boxendy = 0;

// Properties-dialog exchange: enable flags and mode in, results out.
inline qint16 wanttext = 0, wantwidth = 0, wantheight = 0, wantfont = 0, wantcolour = 0,
              wantimage = 0, wantfield = 0, wantlist = 0;
inline qint16 editexisting = 0;
inline QString disptext;
inline QString fieldname;
inline qint16 ctlwidth = 0, ctlheight = 0, boxwidth = 0, boxheight = 0;
inline QString imagefile;
inline QString listtext;
inline qint16 attrcancel = 0;

} // namespace Module1
