/*
 * Tests how a design canvas answers mouse presses on placed controls. A right press selects the
 * control and opens the change-property popup. A left or middle press records the grab point and
 * starts a drag, and the release drops the dragged control. Each test builds a fresh
 * CanvasFixture, places controls and drives presses and releases through the fixture or QTest. It
 * then checks the shared globals selindex, selcontrol, grabx, graby, grableft and grabtop against
 * each control's Left and Top in twips. Scripted answers in the fixture make the choice at each
 * popup, and popupsShown counts those popups.
 */
#include "helper_canvasmouse.h"

#include "module1.h"
#include "canvasstate.h"
#include "drag.h"
#include "toolbar.h"
#include "popupwatch.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QRubberBand>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;
using rt::Control;

namespace {

// Reports whether the drag manager singleton has a drag in progress; tests expect false after
// every release, so no drag carries into a later press.
bool dragging()
{
    return rt::DragManager::instance().active();
}

// Counts only recorded entries whose kind is "popup" and whose text is mnuchangeprop; entries of
// other kinds, such as "popup-disabled", or with other text add nothing, so a test can demand
// exactly one popup.
int popupsShown(const rt::ScriptedDialogs &answers)
{
    // Starts at zero, so an empty shown list gives 0.
    int n = 0;
    for (const auto &s : answers.shown)
        n += s.kind == QLatin1String("popup") && s.text == QLatin1String("mnuchangeprop") ? 1 : 0;
    return n;
}

} // namespace

// Data-driven test class: each slot with a _data twin runs once per row, and the fixture is
// rebuilt inside each row, so rows share only the global selection and grab state.
class tst_selectmove : public QObject
{
    Q_OBJECT

    static void kinds()
    {
        // The target column is the stem of the object name that the selected or dragged control
        // carries; tests append "(index)", so "textb1" becomes "textb1(2)" for the second text
        // box. For the multi-line text the stem is its frame's.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        QTest::newRow("text box") << "textbox" << "textb1";
        QTest::newRow("label") << "label" << "deslabel1";
        QTest::newRow("multi-line text") << "multilinetext" << "mltextframe1";
        QTest::newRow("drop-down") << "combobox" << "combox1";
        QTest::newRow("list box") << "listbox" << "listbox1";
        QTest::newRow("image") << "image" << "Image1";
        QTest::newRow("check box") << "checkbox" << "Check1";
        QTest::newRow("option button") << "radiobutton" << "radio1";
        QTest::newRow("calendar") << "calendar" << "datebox1";
    }

private slots:
    // Runs after every test function and row and resets the global selection and grab state that
    // the handlers write, so values left by one row can't satisfy the next row's checks.
    void cleanup() { resetCanvasState(); }

    void aRightPressSelectsAndOpensThePopup_data() { kinds(); }
    void aRightPressSelectsAndOpensThePopup()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        CanvasFixture f;
        QVERIFY(f.shown());
        f.place(kind);
        Control *second = f.place(kind);
        // Seed the grab globals with four distinct values; the right press must leave every one
        // untouched, showing that it records no grab point.
        grabx = 11;
        graby = 12;
        grableft = 13;
        grabtop = 14;
        int seenIndex = -1;
        Control *seenControl = nullptr;
        // Capture the selection at the moment the popup's Exit command fires, to show that the
        // selection was made before the popup ran, not after it returned.
        QObject::connect(f.exitItem, &QAction::triggered, [&] {
            seenIndex = selindex;
            seenControl = selcontrol;
        });
        // The scripted answer picks Exit Menu, whose command appears in commandsRun.
        f.answers.answerPopup(QStringLiteral("&Exit Menu"));
        // Right press at pixel 2,3 on the second element, then release far off on the canvas at
        // 600,250; a right press must neither drag nor move, however far the pointer travels.
        CanvasFixture::press(f.pressedElement(kind, 2), QPoint(2, 3), Qt::RightButton);
        CanvasFixture::release(&f.canvas, QPoint(600, 250), Qt::RightButton);

        QCOMPARE(popupsShown(f.answers), 1);
        QVERIFY(f.answers.unexpected.isEmpty());
        // The command ran inside the popup call, with the selection made.
        QCOMPARE(f.commandsRun, QStringList({u"exit enabled"_s}));
        QCOMPARE(seenIndex, 2);
        QCOMPARE(seenControl, second);
        QCOMPARE(selindex, qint16(2));
        QCOMPARE(selcontrol->objectName(), QStringLiteral("%1(2)").arg(target));
        QVERIFY(!dragging());
        QCOMPARE(grabx, qint16(11));
        QCOMPARE(graby, qint16(12));
        QCOMPARE(grableft, qint16(13));
        QCOMPARE(grabtop, qint16(14));
        // Placed controls start at 200,700 twips, and the distant release left the second one
        // there.
        QCOMPARE(second->Left(), 200.0f);
        QCOMPARE(second->Top(), 700.0f);
    }

    void aLeftOrMiddlePressBeginsADrag_data() { kinds(); }
    void aLeftOrMiddlePressBeginsADrag()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        // Left and middle buttons must behave alike; a fresh fixture per button keeps one pass's
        // drag and selection from leaking into the other.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
            CanvasFixture f;
            QVERIFY(f.shown());
            f.place(kind);
            Control *second = f.place(kind);
            // Move the control so that grableft and grabtop must come from its own position, not
            // the default 200,700.
            second->Move(300, 1000);
            Control *earlier = f.canvas.textb1.tmpl();
            // Preset selcontrol to another control: a drag press sets selindex but must leave
            // selcontrol as it was.
            selcontrol = earlier;
            CanvasFixture::press(f.pressedElement(kind, 2), QPoint(2, 3), b);
            QCOMPARE(selindex, qint16(2));
            QCOMPARE(selcontrol, earlier);
            // Pixel 2,3 becomes 30,45 twips at 15 twips to the pixel: 2 × 15 = 30 and 3 × 15 = 45.
            QCOMPARE(grabx, qint16(30));
            QCOMPARE(graby, qint16(45));
            QCOMPARE(grableft, qint16(300));
            QCOMPARE(grabtop, qint16(1000));
            QVERIFY(dragging());
            QCOMPARE(rt::DragManager::instance().source()->objectName(),
                     QStringLiteral("%1(2)").arg(target));
            // A drag press shows no dialog or popup at all.
            QCOMPARE(f.answers.shown.size(), 0);
            // The release ends the drag; over the control itself without a
            // move the control stays where it was.
            CanvasFixture::release(f.pressedElement(kind, 2)->widget(), QPoint(2, 3), b);
            QVERIFY(!dragging());
            QCOMPARE(second->Left(), 300.0f);
            QCOMPARE(second->Top(), 1000.0f);
        }
    }

    // The grabbed point and the drop point in twips, as the handlers get
    // them: over the control itself x - grabx is the displacement; over the
    // canvas the grabbed point lands under the pointer.
    void dropsMoveTheGrabbedControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("overItself");
        QTest::addColumn<float>("dropX");
        QTest::addColumn<float>("dropY");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        // Grab 30,45 with the control at 200,700. Over itself the drop point is read relative to
        // the control: 200 + (130 − 30) = 300 and 700 + (60 − 45) = 715. Over the canvas the drop
        // point is absolute: 1000 − 30 = 970 and 1500 − 45 = 1455.
        QTest::newRow("text box over itself") << "textbox" << true << 130.f << 60.f << 300.f << 715.f;
        QTest::newRow("text box over the canvas") << "textbox" << false << 1000.f << 1500.f << 970.f << 1455.f;
        QTest::newRow("drop-down over itself") << "combobox" << true << 130.f << 60.f << 300.f << 715.f;
        QTest::newRow("drop-down over the canvas") << "combobox" << false << 1000.f << 1500.f << 970.f << 1455.f;
        QTest::newRow("multi-line over its text") << "multilinetext" << true << 130.f << 60.f << 300.f << 715.f;
        QTest::newRow("multi-line over the canvas") << "multilinetext" << false << 1000.f << 1500.f << 970.f << 1455.f;
    }
    void dropsMoveTheGrabbedControl()
    {
        QFETCH(QString, kind);
        QFETCH(bool, overItself);
        QFETCH(float, dropX);
        QFETCH(float, dropY);
        QFETCH(float, left);
        QFETCH(float, top);
        CanvasFixture f;
        Control *placed = f.place(kind);
        // The control array that owns the pressed element gets the handler calls directly, without
        // widget events.
        rt::ControlArray *pressed = f.canvas.arrayOf(f.pressedElement(kind, 1));
        // MouseDown for element 1 with the left button at 30,45 twips records the grab point that
        // the drop arithmetic subtracts.
        pressed->MouseDown(1, rt::button::Left, 0, 30, 45);
        // Over itself the array's own DragDrop runs; otherwise the canvas's onDragDrop runs. The
        // two reach the same kind of result from different reference points.
        if (overItself)
            pressed->DragDrop(1, placed, dropX, dropY);
        else
            f.canvas.onDragDrop(placed, dropX, dropY);
        QCOMPARE(placed->Left(), left);
        QCOMPARE(placed->Top(), top);
        // A drop-down's caption follows it, keeping its 60,60 twip offset from the control's
        // corner.
        if (kind == QLatin1String("combobox")) {
            QCOMPARE(f.canvas.comboboxlabel(1)->Left(), left + 60);
            QCOMPARE(f.canvas.comboboxlabel(1)->Top(), top + 60);
        }
        // The multi-line text's parts sit inside its frame, so their positions relative to the
        // frame are unchanged by the move.
        if (kind == QLatin1String("multilinetext")) {
            QCOMPARE(f.canvas.mltext1(1)->Left(), 0.0f);
            QCOMPARE(f.canvas.mltextbutton1(1)->Left(), 1740.0f);
            QCOMPARE(f.canvas.mltextbutton1(1)->Top(), 420.0f);
        }
        // No mouse release ends this handler-driven drag, so Drag(0) is called before the fixture
        // goes away.
        placed->Drag(0);
    }

    // The same with the real mouse: the outline follows the pointer and the
    // release over a widget drops there. Pixel points are whole pixels, so
    // the drop points are multiples of 15 twips.
    void aRealDragDropsWhereThePointerIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("overItself");
        QTest::addColumn<QPoint>("at"); // pixels in the control pressed, or in the canvas
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        // Pixel 9,4 is 135,60 twips over the text box itself: 200 + 135 − 30 = 305 and 700 + 60 −
        // 45 = 715. Pixel 67,100 on the canvas is 1005,1500: minus the grab 30,45 gives 975,1455.
        QTest::newRow("text box over itself") << "textbox" << true << QPoint(9, 4) << 305.f << 715.f;
        QTest::newRow("text box over the canvas") << "textbox" << false << QPoint(67, 100) << 975.f << 1455.f;
        // Its caption lies in front of the picture from 60, 60 on.
        QTest::newRow("drop-down over itself") << "combobox" << true << QPoint(3, 2) << 215.f << 685.f;
        QTest::newRow("drop-down over the canvas") << "combobox" << false << QPoint(67, 100) << 975.f << 1455.f;
        // Pixel 300,150 is 4500,2250 on the canvas, so 4470,2205. For the calendar below, pixel
        // 20,10 over itself is 300,150: 200 + 300 − 30 = 470 and 700 + 150 − 45 = 805.
        QTest::newRow("label over the canvas") << "label" << false << QPoint(300, 150) << 4470.f << 2205.f;
        QTest::newRow("calendar over itself") << "calendar" << true << QPoint(20, 10) << 470.f << 805.f;
    }
    void aRealDragDropsWhereThePointerIs()
    {
        QFETCH(QString, kind);
        QFETCH(bool, overItself);
        QFETCH(QPoint, at);
        QFETCH(float, left);
        QFETCH(float, top);
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *placed = f.place(kind);
        QWidget *w = placed->widget();
        // Press at pixel 2,3 with the default button, making the grab 30,45 twips.
        CanvasFixture::press(placed, QPoint(2, 3));
        QWidget *over = overItself ? w : &f.canvas;
        CanvasFixture::move(over, at);
        // While the pointer moves during the drag, exactly one rubber band is on the canvas, as
        // the outline.
        const auto outlines = f.canvas.findChildren<QRubberBand *>();
        QCOMPARE(outlines.size(), 1);
        // The outline keeps the grabbed point under the pointer, and the
        // control has not moved yet.
        const QPoint pointer = over->mapTo(&f.canvas, at);
        QCOMPARE(outlines.first()->geometry(), QRect(pointer - QPoint(2, 3), w->size()));
        QCOMPARE(placed->Left(), 200.0f);
        CanvasFixture::release(over, at);
        QVERIFY(!dragging());
        // The outline is removed once the drop is done.
        QVERIFY(f.canvas.findChildren<QRubberBand *>().isEmpty());
        QCOMPARE(placed->Left(), left);
        QCOMPARE(placed->Top(), top);
        if (kind == QLatin1String("combobox")) {
            QCOMPARE(f.canvas.comboboxlabel(1)->Left(), left + 60);
            QCOMPARE(f.canvas.comboboxlabel(1)->Top(), top + 60);
        }
    }

    void grabPointsHalveToEven_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("left");
        QTest::addColumn<int>("grabX");
        QTest::addColumn<int>("grabLeft");
        // Fractional twips round half to even: 157.5 goes up to 158, 158.5 goes down to 158, 200.5
        // to 200, 201.5 to 202, −2.5 to −2 and −0.5 to 0. Values beyond the qint16 range clamp to
        // 32767 and −32768.
        QTest::newRow("157.5 up") << 157.5f << 200.5f << 158 << 200;
        QTest::newRow("158.5 down") << 158.5f << 201.5f << 158 << 202;
        QTest::newRow("-2.5") << -2.5f << -0.5f << -2 << 0;
        QTest::newRow("beyond the range") << 40000.f << -40000.f << 32767 << -32768;
    }
    void grabPointsHalveToEven()
    {
        QFETCH(float, x);
        QFETCH(float, left);
        QFETCH(int, grabX);
        QFETCH(int, grabLeft);
        CanvasFixture f;
        Control *t = f.placeTextbox();
        // Top gets the same value as Left so that graby and grabtop can be checked against the
        // same expectations as grabx and grableft.
        t->setLeft(left);
        t->setTop(left);
        // Calling MouseDown directly allows fractional twips; real pixel events give only
        // multiples of 15.
        f.canvas.textb1.MouseDown(1, rt::button::Left, 0, x, x);
        QCOMPARE(int(grabx), grabX);
        QCOMPARE(int(graby), grabX);
        QCOMPARE(int(grableft), grabLeft);
        QCOMPARE(int(grabtop), grabLeft);
        // Ends the drag that MouseDown began, as no release arrives here.
        t->Drag(0);
    }

    // A grouped option button dropped inside its frame keeps its group, its
    // position read in the frame. Dropped anywhere outside, it leaves its
    // group for the canvas, with the grabbed point under the pointer: where
    // the frame would cut it off it could be neither seen nor pressed.
    void aGroupedOptionButtonDroppedOutsideItsFrameLeavesItsGroup_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        // Over itself at 6,4 pixels (90,60 twips) the point is read in the frame: 100 + 90 − 30 =
        // 160 and 100 + 60 − 45 = 115. Over button 2, at frame position 100,400, the pixel 4,2 is
        // 60,30 twips, giving 130,385.
        QTest::newRow("itself") << "itself" << QPoint(6, 4) << true << 160.f << 115.f;
        QTest::newRow("another button of its group") << "radio1(2)" << QPoint(4, 2) << true << 130.f << 385.f;
        QTest::newRow("the canvas") << "canvas" << QPoint(67, 100) << false << 975.f << 1455.f;
        // Outside the frame, positions are in canvas twips. Over the label at 3000,2000: 3000 + 60
        // − 30 = 3030 and 2000 + 30 − 45 = 1985. Over radio1(3), at 100,100 in the frame at
        // 5000,2000, the result is 5130,2085.
        QTest::newRow("another control") << "deslabel1(1)" << QPoint(4, 2) << false << 3030.f << 1985.f;
        QTest::newRow("a button of another group") << "radio1(3)" << QPoint(4, 2) << false << 5130.f << 2085.f;
    }
    void aGroupedOptionButtonDroppedOutsideItsFrameLeavesItsGroup()
    {
        QFETCH(QString, over);
        QFETCH(QPoint, at);
        QFETCH(bool, grouped);
        QFETCH(float, left);
        QFETCH(float, top);
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *label = f.placeLabel();
        label->Move(3000, 2000);
        Control *frame = f.placeGroupFrame(100, 600, 1900, 800);
        Control *other = f.placeGroupFrame(5000, 2000, 1900, 400);
        Control *r = f.placeRadio();
        // Puts the button into the frame at 100,100 in the frame's own coordinates.
        f.group(r, frame, 100, 100);
        f.group(f.placeRadio(), frame, 100, 400);
        f.group(f.placeRadio(), other, 100, 100);
        CanvasFixture::press(r, QPoint(2, 3));
        // The grab position is the one inside the frame, not on the canvas.
        QCOMPARE(grableft, qint16(100));
        QCOMPARE(grabtop, qint16(100));
        // Pick the widget to release over; for any other row, findChild looks up that object name
        // among the canvas's descendants.
        QWidget *target = over == QLatin1String("itself")   ? r->widget()
                          : over == QLatin1String("canvas") ? static_cast<QWidget *>(&f.canvas)
                                                            : f.canvas.findChild<QWidget *>(over);
        QVERIFY(target);
        CanvasFixture::release(target, at);
        QVERIFY(!dragging());
        QCOMPARE(r->Left(), left);
        QCOMPARE(r->Top(), top);
        QCOMPARE(r->containerControl(), grouped ? frame : nullptr);
        // Tag holds "1" only while the button is grouped; leaving the group clears it.
        QCOMPARE(r->Tag, grouped ? QStringLiteral("1") : QString());
        // Where it now lies it is seen and takes the next press: its grabbed
        // point lies in its frame, or on the canvas in front of everything.
        QVERIFY(r->widget()->isVisible());
        if (grouped) {
            // The grabbed point, 2,3 pixels from the button's corner, must lie within the frame's
            // area, so the button can still be pressed there.
            QVERIFY(frame->widget()->rect().contains(r->widget()->geometry().topLeft() + QPoint(2, 3)));
        } else {
            // childAt at the button's middle must return the button itself, so nothing on the
            // canvas covers it.
            const QPoint middle = r->widget()->rect().center();
            QCOMPARE(f.canvas.childAt(r->widget()->mapTo(&f.canvas, middle)), r->widget());
        }
        // The label, the frame and the button in the other group keep their places and container.
        QCOMPARE(label->Left(), 3000.0f);
        QCOMPARE(frame->Left(), 100.0f);
        QCOMPARE(f.canvas.radio1(3)->containerControl(), other);
        QCOMPARE(f.canvas.radio1(3)->Left(), 100.0f);
    }

    void aMultiLineTextMovesAsOneFrame_data()
    {
        QTest::addColumn<bool>("overText");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        // Over the text at 9,4 pixels (135,60 twips) the frame lands at 305,715. Over the frame's
        // free area at 130,10 pixels (1950,150 twips): 200 + 1950 − 30 = 2120 and 700 + 150 − 45 =
        // 805.
        QTest::newRow("over its text") << true << QPoint(9, 4) << 305.f << 715.f;
        QTest::newRow("over its frame's free area") << false << QPoint(130, 10) << 2120.f << 805.f;
    }
    void aMultiLineTextMovesAsOneFrame()
    {
        QFETCH(bool, overText);
        QFETCH(QPoint, at);
        QFETCH(float, left);
        QFETCH(float, top);
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *frame = f.placeMultiline();
        Control *text = f.canvas.mltext1(1);
        Control *button = f.canvas.mltextbutton1(1);
        CanvasFixture::press(text, QPoint(2, 3));
        // Pressing the inner text makes the frame the drag source, so the text and its button move
        // together inside it.
        QCOMPARE(rt::DragManager::instance().source(), frame);
        CanvasFixture::release(overText ? text->widget() : frame->widget(), at);
        QCOMPARE(frame->Left(), left);
        QCOMPARE(frame->Top(), top);
        QCOMPARE(text->containerControl(), frame);
        QCOMPARE(button->containerControl(), frame);
        QCOMPARE(text->Left(), 0.0f);
        QCOMPARE(text->Top(), 0.0f);
        QCOMPARE(button->Left(), 1740.0f);
        QCOMPARE(button->Top(), 420.0f);
    }

    // Dropped on another placed control, of its own kind or another, the
    // dragged control lands with the grabbed point under the pointer; the
    // control under it stays, even where its kind has an element at the
    // dragged control's index.
    void aDropOnAnotherControlMovesTheDraggedOne_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("onto");
        QTest::newRow("text box onto a label") << "textbox" << "label";
        QTest::newRow("text box onto a text box") << "textbox" << "textbox";
        QTest::newRow("drop-down onto a list box") << "combobox" << "listbox";
        QTest::newRow("check box onto a calendar") << "checkbox" << "calendar";
        QTest::newRow("option button onto a multi-line text") << "radiobutton" << "multilinetext";
        QTest::newRow("multi-line text onto another") << "multilinetext" << "multilinetext";
    }
    void aDropOnAnotherControlMovesTheDraggedOne()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, onto);
        CanvasFixture f;
        QVERIFY(f.shown());
        // Index 1 of both kinds lies under the pointer; the dragged one is 2.
        Control *under = f.place(onto);
        under->Move(3000, 2000);
        // For a different kind, index 1 of the dragged kind is placed out of the way at 6000,3000,
        // so the dragged control is index 2 in every row.
        if (dragged != onto)
            f.place(dragged)->Move(6000, 3000);
        Control *moved = f.place(dragged);
        QCOMPARE(moved->index(), 2);
        CanvasFixture::press(f.pressedElement(dragged, 2), QPoint(2, 3));
        QWidget *target = f.pressedElement(onto, 1)->widget();
        CanvasFixture::release(target, QPoint(4, 2));
        // Pixel 4,2 is 60,30 twips over the control at 3000,2000, minus the grab 30,45, giving
        // 3030,1985.
        QCOMPARE(moved->Left(), 3000.f + 60 - 30);
        QCOMPARE(moved->Top(), 2000.f + 30 - 45);
        QCOMPARE(under->Left(), 3000.0f);
        QCOMPARE(under->Top(), 2000.0f);
        if (dragged == QLatin1String("combobox")) {
            QCOMPARE(f.canvas.comboboxlabel(2)->Left(), moved->Left() + 60);
            QCOMPARE(f.canvas.comboboxlabel(2)->Top(), moved->Top() + 60);
        }
        // Index 1 of the dragged kind was not moved in its place.
        if (dragged != onto)
            QCOMPARE(f.canvas.arrayOf(moved)->at(1)->Left(), 6000.0f);
    }

    // Releasing over what takes no drops moves nothing.
    void aReleaseOverWhatTakesNoDropsMovesNothing_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QPoint>("at");
        // Group frames, a drop-down's caption, the Open button and the reference toolbar and
        // status bar each take no drop.
        QTest::newRow("a group frame") << "radframe(1)" << QPoint(5, 5);
        QTest::newRow("a drop-down's caption") << "comboboxlabel(1)" << QPoint(5, 5);
        QTest::newRow("the Open button") << "mltextbutton1(1)" << QPoint(5, 5);
        QTest::newRow("the reference toolbar") << "Toolbar1" << QPoint(300, 20);
        QTest::newRow("the reference status bar") << "StatusBar1" << QPoint(500, 8);
    }
    void aReleaseOverWhatTakesNoDropsMovesNothing()
    {
        QFETCH(QString, over);
        QFETCH(QPoint, at);
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *t = f.placeTextbox();
        f.placeGroupFrame(3000, 2000, 1500, 600);
        f.placeCombobox()->Move(5000, 1500);
        // Put the caption at its usual 60,60 offset from the moved drop-down.
        f.canvas.comboboxlabel(1)->Move(5060, 1560);
        f.placeMultiline()->Move(5000, 2500);
        auto *target = f.canvas.findChild<QWidget *>(over);
        QVERIFY(target);
        CanvasFixture::press(t, QPoint(2, 3));
        CanvasFixture::release(target, at);
        QVERIFY(!dragging());
        // The pressed text box stays at its placed 200,700, and every other control keeps its set
        // position.
        QCOMPARE(t->Left(), 200.0f);
        QCOMPARE(t->Top(), 700.0f);
        QCOMPARE(f.canvas.combox1(1)->Left(), 5000.0f);
        QCOMPARE(f.canvas.comboboxlabel(1)->Left(), 5060.0f);
        QCOMPARE(f.canvas.mltextframe1(1)->Left(), 5000.0f);
        QCOMPARE(f.canvas.radframe(1)->Left(), 3000.0f);
    }

    // The companions and the reference bars have no mouse handlers: a press
    // on them selects nothing, starts no drag and opens no popup.
    void pressesThatSelectNothing_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("the Open button") << "mltextbutton1(1)" << QPoint(5, 5);
        QTest::newRow("a drop-down's caption") << "comboboxlabel(1)" << QPoint(5, 5);
        QTest::newRow("the reference toolbar") << "Toolbar1" << QPoint(300, 20);
        QTest::newRow("the reference status bar") << "StatusBar1" << QPoint(500, 8);
    }
    void pressesThatSelectNothing()
    {
        QFETCH(QString, on);
        QFETCH(QPoint, at);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            CanvasFixture f;
            QVERIFY(f.shown());
            f.placeMultiline();
            f.placeCombobox()->Move(5000, 1500);
            f.canvas.comboboxlabel(1)->Move(5060, 1560);
            auto *w = f.canvas.findChild<QWidget *>(on);
            QVERIFY(w);
            // Sentinel values that any press handler would overwrite.
            selindex = 99;
            grabx = 7;
            // Presses go straight to the named widget with each of the three buttons.
            QTest::mousePress(w, b, {}, at);
            QVERIFY(!dragging());
            QTest::mouseRelease(w, b, {}, at);
            // Selection and grab are unchanged, and no popup opened for any button.
            QCOMPARE(selindex, qint16(99));
            QCOMPARE(grabx, qint16(7));
            QCOMPARE(popupsShown(f.answers), 0);
            QCOMPARE(f.canvas.mltextframe1(1)->Left(), 200.0f);
            QCOMPARE(f.canvas.combox1(1)->Left(), 5000.0f);
            QCOMPARE(f.canvas.radframe.UBound(), 0);
        }
    }

    void aGroupFramesPopupDisablesOptionsDialogForItsTime_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("run");
        // An empty answer closes the popup with no choice. Options Dialog can't be chosen while it
        // is disabled, so nothing runs. Only Exit Menu runs a command, in its disabled state.
        QTest::newRow("Exit Menu") << "&Exit Menu" << QStringList({u"exit disabled"_s});
        QTest::newRow("closed without a choice") << "" << QStringList();
        QTest::newRow("Options Dialog cannot be chosen") << "&Options Dialog" << QStringList();
    }
    void aGroupFramesPopupDisablesOptionsDialogForItsTime()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, run);
        CanvasFixture f;
        QVERIFY(f.shown());
        // The first frame makes the pressed frame index 2, which selindex must then report.
        f.placeGroupFrame(100, 600, 1900, 400);
        Control *frame = f.placeGroupFrame(3000, 2000, 1500, 600);
        Control *r = f.placeRadio();
        f.group(r, frame, 100, 100);
        grabx = 5;
        f.answers.answerPopup(answer);
        CanvasFixture::press(frame, QPoint(50, 20), Qt::RightButton);
        CanvasFixture::release(&f.canvas, QPoint(600, 250), Qt::RightButton);
        QCOMPARE(popupsShown(f.answers), 1);
        QCOMPARE(f.commandsRun, run);
        // The refused choice is recorded last as a "popup-disabled" entry, which popupsShown
        // doesn't count.
        if (answer == QLatin1String("&Options Dialog"))
            QCOMPARE(f.answers.shown.last().kind, QStringLiteral("popup-disabled"));
        // The options action is enabled again after the popup, whatever the answer was.
        QVERIFY(f.options->isEnabled());
        QCOMPARE(selindex, qint16(2));
        QCOMPARE(selcontrol, frame);
        QVERIFY(!dragging());
        QCOMPARE(grabx, qint16(5));
        QCOMPARE(frame->Left(), 3000.0f);
        // The frame neither moved nor lost its grouped button.
        QCOMPARE(r->containerControl(), frame);
    }

    void aLeftPressOnAGroupFrameOnlySelects()
    {
        // Left and middle presses on a group frame only set selindex: no drag, no selcontrol
        // change, no grab and no popup.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton}) {
            CanvasFixture f;
            QVERIFY(f.shown());
            f.placeGroupFrame(100, 600, 1900, 400);
            Control *frame = f.placeGroupFrame(3000, 2000, 1500, 600);
            Control *earlier = f.canvas.textb1.tmpl();
            selcontrol = earlier;
            grabx = 5;
            CanvasFixture::press(frame, QPoint(50, 20), b);
            QCOMPARE(selindex, qint16(2));
            QVERIFY(!dragging());
            // Release 30,10 pixels away inside the frame; with no drag under way, nothing moves.
            CanvasFixture::release(frame->widget(), QPoint(80, 30), b);
            QCOMPARE(selcontrol, earlier);
            QCOMPARE(grabx, qint16(5));
            QCOMPARE(f.answers.shown.size(), 0);
            QCOMPARE(frame->Left(), 3000.0f);
            QCOMPARE(frame->Top(), 2000.0f);
        }
    }

    // Placed check boxes stay unticked when the user clicks them; a value
    // set by code, as the project reader restores a ticked box, stays.
    void aCheckBoxClickedByTheMouseStaysUnticked_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("unticked") << 0;
        QTest::newRow("ticked, as a file restores it") << 1;
        QTest::newRow("greyed") << 2;
    }

    void aCheckBoxClickedByTheMouseStaysUnticked()
    {
        QFETCH(int, before);
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *c = f.placeCheckbox();
        Control *other = f.placeCheckbox();
        other->Move(200, 1500);
        // A second, ticked box checks that only the clicked box is reset.
        other->setValue(1);
        c->setValue(qint16(before));
        auto *button = qobject_cast<QAbstractButton *>(c->widget());
        QTest::mouseClick(c->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        // Whatever the value before, 0, 1 or 2, the mouse click leaves 0.
        QCOMPARE(c->Value(), 0);
        QCOMPARE(other->Value(), 1);
        // Clicked again, it stays unticked.
        QTest::mouseClick(c->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(c->Value(), 0);
        // The button is not left shown as pressed down after the clicks.
        QVERIFY(!button->isDown());
        QCOMPARE(c->Left(), 200.0f);
        // The click also selected the box as index 1, without moving it.
        QCOMPARE(selindex, qint16(1));
    }

    void onlyTheUsersClickUnticksAndOnlyTheClickedBox()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *first = f.placeCheckbox();
        Control *second = f.placeCheckbox();
        second->Move(200, 1500);
        first->setValue(1); // by code
        QCOMPARE(first->Value(), 1);
        // selindex names box 1, yet the space-key click on box 2 unticks only box 2: the reset
        // follows the clicked widget, not the selection.
        selindex = 1;
        second->widget()->setFocus();
        QTest::keyClick(second->widget(), Qt::Key_Space); // the user's click
        QCOMPARE(second->Value(), 0);
        QCOMPARE(first->Value(), 1);
        // Now selindex names box 2 while code sets box 1; values set by code stay, whichever box
        // is selected.
        selindex = 2;
        first->setBoundValue(true); // by code, naming no box
        QCOMPARE(first->Value(), 1);
        QCOMPARE(second->Value(), 0);
    }

    void anOptionButtonsClickIsNotUndone()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *r = f.placeRadio();
        int clicks = 0;
        // Wrap the array's Click handler to count calls while still running the original.
        auto handler = f.canvas.radio1.Click;
        f.canvas.radio1.Click = [&](int i) {
            ++clicks;
            handler(i);
        };
        QTest::mouseClick(r->widget(), Qt::LeftButton, {}, QPoint(5, 5));
        // The click's result stands: Value reads −1, the handler ran exactly once, and the button
        // neither stays down nor moves.
        QCOMPARE(r->Value(), -1);
        QCOMPARE(clicks, 1);
        QVERIFY(!qobject_cast<QAbstractButton *>(r->widget())->isDown());
        QCOMPARE(r->Left(), 200.0f);
    }

    void anOptionButtonDraggedIsNotChosen_data()
    {
        QTest::addColumn<bool>("overItself");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<float>("left");
        // A short drag at 6,3 pixels over itself is 90,45 twips: 200 + 90 − 30 = 260. Onto the
        // canvas at 67,100 it gives 975.
        QTest::newRow("a short drag over itself") << true << QPoint(6, 3) << 260.f;
        QTest::newRow("onto the canvas") << false << QPoint(67, 100) << 975.f;
    }
    void anOptionButtonDraggedIsNotChosen()
    {
        QFETCH(bool, overItself);
        QFETCH(QPoint, at);
        QFETCH(float, left);
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *r = f.placeRadio();
        CanvasFixture::press(r, QPoint(2, 3));
        CanvasFixture::release(overItself ? r->widget() : static_cast<QWidget *>(&f.canvas), at);
        // A press that became a drag leaves the button unchosen, at 0.
        QCOMPARE(r->Value(), 0);
        QCOMPARE(r->Left(), left);
    }

    // The canvas shows its own popup only: the widgets' stock menus (Copy,
    // Select All; a date picker's Step up and down, which change the date
    // that Save writes) never come up on a placed control, after a right
    // press or from the keyboard's menu key.
    void noStockMenuOnAPlacedControl_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text box") << "textbox";
        QTest::newRow("multi-line text") << "multilinetext";
        QTest::newRow("calendar") << "calendar";
        QTest::newRow("list box") << "listbox";
        QTest::newRow("check box") << "checkbox";
        QTest::newRow("option button") << "radiobutton";
    }

    void noStockMenuOnAPlacedControl()
    {
        QFETCH(QString, kind);
        CanvasFixture f;
        QVERIFY(f.shown());
        f.place(kind);
        Control *pressed = f.pressedElement(kind, 1);
        // Remember a calendar's date so a stock step action that changed it would show.
        const QDateTime date = kind == QLatin1String("calendar") ? pressed->dateValue() : QDateTime();
        const QPoint at(10, 8);
        f.answers.answerPopup(QStringLiteral("&Exit Menu"));
        // popupsDuring returns the menus that came up while the lambda ran; the list must stay
        // empty.
        const QStringList menus = testsupport::popupsDuring([&] {
            CanvasFixture::press(pressed, at, Qt::RightButton);
            // Send the context-menu event a right press raises, then, after the release, a
            // keyboard one as the menu key would.
            testsupport::sendContextMenu(pressed->widget(), at);
            CanvasFixture::release(pressed->widget(), at, Qt::RightButton);
            pressed->widget()->setFocus();
            QContextMenuEvent key(QContextMenuEvent::Keyboard, at, pressed->widget()->mapToGlobal(at));
            // The keyboard event goes to the focus widget, which can be an inner child of the
            // control, falling back to the control's own widget.
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : pressed->widget(),
                                    &key);
        });
        QCOMPARE(menus, QStringList());
        // The canvas's own popup still opened exactly once, for the right press.
        QCOMPARE(popupsShown(f.answers), 1);
        if (kind == QLatin1String("calendar"))
            QCOMPARE(pressed->dateValue(), date);
    }
};

// QTEST_MAIN creates the application and runs every private slot, each _data row in turn, followed
// by cleanup.
QTEST_MAIN(tst_selectmove)
#include "tst_selectmove.moc"
