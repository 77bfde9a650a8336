#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace rt {

class CommonDialog;
class Form;

// Message-box buttons and answers, numbered as the program knows them.
enum MsgBoxStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    // The second button (No of Yes and No) is the default, which Enter
    // presses; without it the first is.
    vbDefaultButton2 = 256,
    vbMsgBoxHelpButton = 16384,
};
enum MsgBoxResult {
    vbOK = 1,
    vbCancel = 2,
    vbYes = 6,
    vbNo = 7,
    // A press of the Help button: the box stays open.
    vbHelpPressed = -1,
};

// Everything the program asks the user goes through one interface: the
// programs use the real dialogs, tests a scripted answerer that records each
// text shown and gives the answers the test chose.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Returns vbOK, vbCancel, vbYes or vbNo. A box with a Help button opens the
    // help file at the context on Help and stays open.
    virtual int msgBox(const QString &text, int style, const QString &title,
                       const QString &helpFile, int context) = 0;
    virtual bool showOpen(CommonDialog &d) = 0;
    virtual bool showSave(CommonDialog &d) = 0;
    virtual bool showFont(CommonDialog &d) = 0;
    virtual bool showColor(CommonDialog &d) = 0;
    // Confirmed, the printer dialog sends the document that follows to the
    // printer or the PDF file chosen in it.
    virtual bool showPrinter(CommonDialog &d) = 0;
    // The system's default printer, "" when none is set up.
    virtual QString defaultPrinterName();
    // Shows a popup menu at the pointer; the chosen item's handler has run when it returns.
    virtual void popup(QMenu *menu) = 0;
    // A form has just been shown modally; called before its modal loop runs.
    virtual void modalShown(Form *) {}
};

Dialogs &dialogs();
// Installs another answerer (tests); nullptr puts the real dialogs back.
void setDialogs(Dialogs *d);

// The message box, with the program's default title when none is given.
int MsgBox(const QString &text, int style = vbOKOnly, const QString &title = {},
           const QString &helpFile = {}, int context = 0);

// Popup of a menu that belongs to another window.
void PopupMenu(QMenu *menu);

} // namespace rt
