#pragma once

#include <QString>

#include <functional>

class Form1;

// The designer's File menu, working on the canvas. Only these show messages;
// the writer and the reader below them return what went wrong.
namespace designfiles {

enum class SaveResult {
    Saved,    // the whole design is in the file
    Partly,   // the file was written, but elements that could not be saved are left out (the user was told)
    NotSaved, // nothing was written: cancelled, or the file could not be written (the user was told)
    Refused,  // nothing was written: the caller's check refused the chosen file (the caller tells the user)
};

// Save As: asks for a file with the canvas's common dialog and writes the
// design there. `projectpath` and `projecttitle` take the dialog's FileName
// and FileTitle whatever the user did (empty after Cancel). When nothing was
// written `saveasfailed` is 1 and `projectnamed` keeps its value; otherwise
// `saveasfailed` is 0 and `projectnamed` 1. The dialog's FileName and
// FileTitle still hold the choice afterwards. When `refuse` is given it is
// asked with the chosen path and title before anything is written; when it
// refuses (true, having told the user why) nothing is written and the result
// is Refused (`saveasfailed` 1).
SaveResult saveas(Form1 &form, const std::function<bool(const QString &path, const QString &title)> &refuse = {});

// Save: writes the design to `projectpath`, or runs Save As when the design
// has no project file yet (`projectnamed` 0).
SaveResult save(Form1 &form);

// Open: when the canvas holds controls, first asks whether to save them, as
// New does (Yes saves and goes on only when the whole design was saved, No
// goes on, Cancel changes nothing). Then asks for a project file and puts
// its design on the canvas. The file
// is read and checked whole before the canvas is emptied, so a file that
// cannot be read leaves the design as it was (with a message saying why);
// Cancel changes nothing. Returns whether a design was opened.
bool open(Form1 &form);

// New: an empty canvas whose next Save asks for a file name. When the canvas
// holds controls it first asks whether to save them: Yes saves as Exit's Yes
// does and then clears (when the design could not be saved whole, it stays
// on the canvas), No clears, Cancel changes nothing. Returns whether the
// canvas was cleared.
bool filenew(Form1 &form);

// Exit: asks whether to save. Cancel returns; No ends the designer; Yes saves
// and, when the whole design was saved, writes the grid size into the
// settings file and ends the designer. When the save did not happen the
// designer goes on, with the design on the canvas. Returns whether the
// program was ended.
bool fileexit(Form1 &form);

} // namespace designfiles
