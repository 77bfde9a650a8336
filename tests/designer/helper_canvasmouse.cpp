/*
 * Builds the designer canvas that mouse tests drive, and places controls on it the way the
 * designer does. A table ties each placeable kind's name and kind to the Form1 method that adds
 * it. add() runs that method with the properties dialog cancelled through the scripted answerer,
 * and returns the newly loaded element of the kind's canvas array. The constructor resets
 * program-wide state, builds the popup menu (whose commands log the Options item's state and
 * forward to the canvas), then shows and loads the canvas. The destructor ends any drag left
 * running.
 */
#include "helper_canvasmouse.h"

#include "designer/attributesform.h"

#include "common/controlkinds.h"
#include "common/runtime/drag.h"

#include <QAction>
#include <QTest>

using rt::Control;

namespace {

// The kinds a test places by name, with the designer's add method of each.
struct PlacedKind
{
    const char *name;
    controlkind kind;
    // Called through .* in add(), so every kind is placed by the designer's own code path.
    void (Form1::*add)();
};

// Nine kinds. A name or kind missing here makes place(), pressedElement() and add() return null
// instead of placing anything.
const PlacedKind placedKinds[] = {
    {"textbox", controlkind::textbox, &Form1::addtextbox},
    {"label", controlkind::label, &Form1::addlabel},
    {"multilinetext", controlkind::multilinetext, &Form1::addmultilinetext},
    {"combobox", controlkind::combobox, &Form1::addcombobox},
    {"listbox", controlkind::listbox, &Form1::addlistbox},
    {"image", controlkind::image, &Form1::addimage},
    {"checkbox", controlkind::checkbox, &Form1::addcheckbox},
    {"radiobutton", controlkind::radiobutton, &Form1::addradiobutton},
    {"calendar", controlkind::calendar, &Form1::addcalendar},
};

// Linear search by exact, case-sensitive name; "TextBox" finds nothing and yields null.
const PlacedKind *findPlaced(const QString &name)
{
    for (const PlacedKind &p : placedKinds) {
        if (name == QLatin1String(p.name))
            return &p;
    }
    return nullptr;
}

// The same search keyed by kind; null for a kind the table lacks.
const PlacedKind *findPlaced(controlkind kind)
{
    for (const PlacedKind &p : placedKinds) {
        if (p.kind == kind)
            return &p;
    }
    return nullptr;
}

} // namespace

// The constructor calls this first, so a canvas never starts with program values or a drag that an
// earlier test left behind.
void resetCanvasState()
{
    testsupport::resetProgramValues();
    rt::DragManager::instance().cancel();
}

CanvasFixture::CanvasFixture()
{
    resetCanvasState();
    menu.setObjectName(QStringLiteral("mnuchangeprop"));
    options = menu.addAction(QStringLiteral("&Options Dialog"));
    deleteItem = menu.addAction(QStringLiteral("&Delete Control"));
    exitItem = menu.addAction(QStringLiteral("&Exit Menu"));
    // Records whether Options was enabled at the moment each command ran, so a test can read the
    // menu's state as the command saw it, e.g. "delete disabled".
    auto note = [this](const QString &what) {
        commandsRun << what + (options->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    };
    QObject::connect(options, &QAction::triggered, [this, note] {
        note(QStringLiteral("options"));
        canvas.editselected();
    });
    QObject::connect(deleteItem, &QAction::triggered, [this, note] {
        note(QStringLiteral("delete"));
        canvas.deleteselected();
    });
    QObject::connect(exitItem, &QAction::triggered, [note] { note(QStringLiteral("exit")); });
    canvas.setPopupMenu(&menu, options);
    canvas.setClientSize(9885, 4425);
    canvas.show();
    // Kept for shown(). Real mouse events need an exposed window, so a test can check this before
    // pressing.
    m_shown = QTest::qWaitForWindowExposed(&canvas);
    canvas.Form_Load();
}

CanvasFixture::~CanvasFixture()
{
    // Cancels any drag still in progress so it cannot outlive the canvas it started on.
    rt::DragManager::instance().cancel();
}

Control *CanvasFixture::add(controlkind kind)
{
    const PlacedKind *placedKind = findPlaced(kind);
    if (!placedKind)
        return nullptr;
    // The array the new element lands in is the one kindinfo names for the kind on the canvas.
    rt::ControlArray *placed = canvas.controlArray(kindinfo(kind).canvasArray);
    // The properties dialog is left with Cancel: the control is placed with
    // its kind's own caption, size and picture, and no data field name.
    answers.onModal(QStringLiteral("attributesform"),
                    [](rt::Form *f) { static_cast<attributesform *>(f)->cancelbutton_Click(); });
    // The add method loads the element after the highest index, so UBound()+1, read before the
    // call, names it. For example, with elements 1 and 2 loaded the new one is read at 3.
    const int n = placed->UBound() + 1;
    // The answerer's log is measured before placing, so the Cancel answer given during placing can
    // be cut off again.
    const qsizetype before = answers.shown.size();
    (canvas.*placedKind->add)();
    // What the placing showed is the set-up's, not the test's.
    answers.shown.resize(before);
    return placed->at(n);
}

Control *CanvasFixture::placeTextbox()
{
    return add(controlkind::textbox);
}

Control *CanvasFixture::placeLabel()
{
    return add(controlkind::label);
}

Control *CanvasFixture::placeMultiline()
{
    return add(controlkind::multilinetext);
}

Control *CanvasFixture::placeCombobox()
{
    return add(controlkind::combobox);
}

Control *CanvasFixture::placeListbox()
{
    return add(controlkind::listbox);
}

Control *CanvasFixture::placeImage()
{
    return add(controlkind::image);
}

Control *CanvasFixture::placeCheckbox()
{
    return add(controlkind::checkbox);
}

Control *CanvasFixture::placeRadio()
{
    return add(controlkind::radiobutton);
}

Control *CanvasFixture::placeCalendar()
{
    return add(controlkind::calendar);
}

Control *CanvasFixture::placeGroupFrame(float left, float top, float width, float height)
{
    // A group frame has no add method in the table, so the next radframe element is loaded and
    // sized directly.
    Control *f = canvas.radframe.Load(canvas.radframe.UBound() + 1);
    f->setVisible(true);
    f->Move(left, top, width, height);
    f->ZOrder(1);
    return f;
}

void CanvasFixture::group(Control *radio, Control *frame, float left, float top)
{
    radio->setContainer(frame);
    // The option button's Tag holds its frame's index as text (frame 3 gives "3"), alongside the
    // container link set above.
    radio->Tag = QString::number(frame->index());
    radio->Move(left, top);
}

Control *CanvasFixture::place(const QString &kind)
{
    const PlacedKind *placedKind = findPlaced(kind);
    return placedKind ? add(placedKind->kind) : nullptr;
}

Control *CanvasFixture::pressedElement(const QString &kind, int index)
{
    const PlacedKind *placedKind = findPlaced(kind);
    // The press target comes from the kind's pressed array, not its placed array; for a multi-line
    // text that is mltext1 rather than the frame that add() returns.
    return placedKind ? canvas.controlArray(kindinfo(placedKind->kind).canvasPressed)->at(index) : nullptr;
}

void CanvasFixture::press(Control *c, QPoint px, Qt::MouseButton b)
{
    // No modifier keys; px is in the widget's own pixel coordinates.
    QTest::mousePress(c->widget(), b, {}, px);
}

void CanvasFixture::release(QWidget *w, QPoint px, Qt::MouseButton b)
{
    QTest::mouseRelease(w, b, {}, px);
}

void CanvasFixture::move(QWidget *w, QPoint px)
{
    QTest::mouseMove(w, px);
}
