#pragma once

#include "designer/form1.h"

#include "common/kinds.h"

#include "common/runtime/scripteddialogs.h"
#include "tests/support/appfolder.h"

#include <QMenu>
#include <QPoint>
#include <QStringList>
#include <Qt>

class QAction;

// A shown canvas with the designer's popup menu beside it and the scripted
// answerer installed, in a copy of the program folder (whose standard
// picture a new image shows); controls are placed by the designer's own add
// methods. Every placed control stands at Left 200, Top 700 until a test
// moves it.
class CanvasFixture
{
public:
    CanvasFixture();
    ~CanvasFixture();

    testsupport::AppFolder app;
    rt::ScriptedDialogs answers;
    QMenu menu;
    QAction *options = nullptr;
    QAction *deleteItem = nullptr;
    QAction *exitItem = nullptr;
    // What each popup command saw of "&Options Dialog" while it ran.
    QStringList commandsRun;
    Form1 canvas;

    bool shown() const { return m_shown; }

    // Placing, by kind; each returns the element on the canvas (the frame of
    // a multi-line text, the picture of a drop-down).
    rt::Control *placeTextbox();
    rt::Control *placeLabel();
    rt::Control *placeMultiline();
    rt::Control *placeCombobox();
    rt::Control *placeListbox();
    rt::Control *placeImage();
    rt::Control *placeCheckbox();
    rt::Control *placeRadio();
    rt::Control *placeCalendar();
    // A group frame as drawing one leaves it, and an option button put into it.
    rt::Control *placeGroupFrame(float left, float top, float width, float height);
    void group(rt::Control *radio, rt::Control *frame, float left, float top);

    // The placed kinds by name ("textbox", "label", ...).
    rt::Control *place(const QString &kind);
    // The element a press selects for a kind, at an index (mltext1 for a
    // multi-line text).
    rt::Control *pressedElement(const QString &kind, int index);

    // Real mouse events on a control's widget, at a pixel point.
    static void press(rt::Control *c, QPoint px, Qt::MouseButton b = Qt::LeftButton);
    static void release(QWidget *w, QPoint px, Qt::MouseButton b = Qt::LeftButton);
    static void move(QWidget *w, QPoint px);

private:
    // Runs the kind's add method with its properties dialog answered, and
    // returns the element it placed (null for a kind placed otherwise).
    rt::Control *add(controlkind kind);

    bool m_shown = false;
};

// Resets every program-wide value, the canvas's shared state among them,
// and ends any drag.
void resetCanvasState();
