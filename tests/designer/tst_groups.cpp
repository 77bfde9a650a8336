/*
 * Tests group mode on the designer canvas. With groupmode set to 1, a left-button drag shows four
 * box lines, and the release makes a new radframe element. That frame takes in the ungrouped
 * option buttons lying strictly inside the box. Tests drive the canvas either through its mouse
 * handlers in twips or through real Qt mouse events in pixels. They check the frame, each button's
 * Tag, container and frame-relative place, and the box globals.
 */
#include "helper_canvasmouse.h"

#include "module1.h"
#include "canvasstate.h"
#include "toolbar.h"

#include <QTest>

using namespace Module1;
using rt::Control;

namespace {

// Replays a whole drag with one button held throughout: a press at the first corner, two moves,
// then a release at the second corner.
void drawBox(Form1 &canvas, float x0, float y0, float x1, float y1, int button = rt::button::Left)
{
    canvas.onMouseDown(button, 0, x0, y0);
    canvas.onMouseMove(button, 0, (x0 + x1) / 2, (y0 + y1) / 2);
    canvas.onMouseMove(button, 0, x1, y1);
    canvas.onMouseUp(button, 0, x1, y1);
}

// Counts the visible box lines among radselhor(0..1) and radselvert(0..1): 4 while a box is being
// drawn, 0 otherwise.
int visibleBoxLines(Form1 &canvas)
{
    int n = 0;
    for (int i : {0, 1})
        n += (canvas.radselhor(i)->Visible() ? 1 : 0) + (canvas.radselvert(i)->Visible() ? 1 : 0);
    return n;
}

} // namespace

class tst_groups : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, because groupmode, ctlindex and the box corners are globals
    // that outlive each CanvasFixture.
    void cleanup() { resetCanvasState(); }

    // A freshly placed option button lies at 200, 700 and is 1695 x 195.
    void aReleaseMakesAFrameOfTheBox_data()
    {
        QTest::addColumn<QRectF>("box"); // start corner, then end corner minus start
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QPointF>("button");
        // The button spans 200..1895 across and 700..895 down, inside 100..2000 by 600..1000. So
        // it joins frame 1 and moves to 200 − 100, 700 − 600 = 100, 100 within the frame.
        QTest::newRow("encloses the button") << QRectF(100, 600, 1900, 400) << QRect(100, 600, 1900, 400)
                                             << "1" << QPointF(100, 100);
        // The box ends at 100 + 1795 = 1895, the button's own right edge. Touching is not inside,
        // so the button stays ungrouped at 200, 700.
        QTest::newRow("right edge not strictly inside") << QRectF(100, 600, 1795, 400)
                                                        << QRect(100, 600, 1795, 400) << ""
                                                        << QPointF(200, 700);
        QTest::newRow("left edge on the box") << QRectF(200, 600, 1800, 400) << QRect(200, 600, 1800, 400)
                                              << "" << QPointF(200, 700);
        QTest::newRow("partly inside") << QRectF(100, 600, 1000, 400) << QRect(100, 600, 1000, 400) << ""
                                       << QPointF(200, 700);
        // Negative extents put the start corner at the bottom right; the frame is still the
        // normalized 100, 600, 1900 x 400.
        QTest::newRow("drawn leftwards and upwards") << QRectF(2000, 1000, -1900, -400)
                                                     << QRect(100, 600, 1900, 400) << "1"
                                                     << QPointF(100, 100);
        QTest::newRow("drawn leftwards") << QRectF(2000, 600, -1900, 400) << QRect(100, 600, 1900, 400)
                                         << "1" << QPointF(100, 100);
        QTest::newRow("a click without moving") << QRectF(500, 500, 0, 0) << QRect(500, 500, 0, 0) << ""
                                                << QPointF(200, 700);
        // The corners are 100.5, 601.5 and 2000, 1000. Halves round to the even twip, giving 100
        // and 602, so the frame is 1900 x 398 and the button sits at 200 − 100, 700 − 602 = 100,
        // 98.
        QTest::newRow("corners halve to even") << QRectF(100.5, 601.5, 1899.5, 398.5)
                                               << QRect(100, 602, 1900, 398) << "1" << QPointF(100, 98);
    }
    void aReleaseMakesAFrameOfTheBox()
    {
        QFETCH(QRectF, box);
        QFETCH(QRect, frame);
        QFETCH(QString, tag);
        QFETCH(QPointF, button);
        CanvasFixture f;
        Control *r = f.placeRadio();
        Control *t = f.placeTextbox(); // other kinds inside the box are not touched
        // Puts the text box's corner inside the boxes that take the button, so its unchanged Left
        // and container below show that only option buttons are taken.
        t->Move(300, 750);
        groupmode = 1;
        drawBox(f.canvas, box.x(), box.y(), box.x() + box.width(), box.y() + box.height());
        // Every row, including those that take no button and the click without moving, leaves
        // exactly one frame, numbered 1, and ctlindex points at it.
        QCOMPARE(f.canvas.radframe.UBound(), 1);
        QCOMPARE(ctlindex, qint16(1));
        Control *fr = f.canvas.radframe(1);
        QVERIFY(fr->Visible());
        QCOMPARE(QRect(int(fr->Left()), int(fr->Top()), int(fr->Width()), int(fr->Height())), frame);
        // The qint16 globals hold the normalized corners, so a box drawn leftwards still stores
        // its left edge in boxstartx.
        QCOMPARE(boxstartx, qint16(frame.left()));
        QCOMPARE(boxendy, qint16(frame.top() + frame.height()));
        QCOMPARE(r->Tag, tag);
        QCOMPARE(r->containerControl(), tag.isEmpty() ? nullptr : fr);
        QCOMPARE(QPointF(r->Left(), r->Top()), button);
        QCOMPARE(f.canvas.radiocap(1)->Left(), 200.0f);
        QCOMPARE(f.canvas.radiocap(1)->containerControl(), nullptr);
        QCOMPARE(t->containerControl(), nullptr);
        QCOMPARE(t->Left(), 300.0f);
        QCOMPARE(visibleBoxLines(f.canvas), 0);
    }

    void nothingOutsideGroupModeOrWithAnotherButton_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("button");
        QTest::newRow("not in group mode") << 0 << int(rt::button::Left);
        QTest::newRow("right button") << 1 << int(rt::button::Right);
        QTest::newRow("middle button") << 1 << int(rt::button::Middle);
        // Left and Right held together is not the left button, and the combined mask is passed to
        // the press, the move and the release.
        QTest::newRow("left and right held") << 1 << int(rt::button::Left | rt::button::Right);
    }
    // A press outside group mode, or with anything but the left button alone, draws no lines,
    // makes no frame, tags no button and leaves the box corners at 0.
    void nothingOutsideGroupModeOrWithAnotherButton()
    {
        QFETCH(int, mode);
        QFETCH(int, button);
        CanvasFixture f;
        Control *r = f.placeRadio();
        groupmode = qint16(mode);
        f.canvas.onMouseDown(button, 0, 100, 600);
        QCOMPARE(visibleBoxLines(f.canvas), 0);
        f.canvas.onMouseMove(button, 0, 2000, 1000);
        f.canvas.onMouseUp(button, 0, 2000, 1000);
        QCOMPARE(f.canvas.radframe.UBound(), 0);
        QCOMPARE(r->Tag, QString());
        QCOMPARE(visibleBoxLines(f.canvas), 0);
        QCOMPARE(boxstartx, qint16(0));
        QCOMPARE(boxendx, qint16(0));
    }

    // While the button is held the four lines show the box from the start
    // corner to the pointer.
    void theLinesFollowThePointer()
    {
        CanvasFixture f;
        groupmode = 1;
        f.canvas.onMouseDown(rt::button::Left, 0, 100, 600);
        QCOMPARE(visibleBoxLines(f.canvas), 4);
        f.canvas.onMouseMove(rt::button::Left, 0, 2000.5f, 1000);
        Control *top = f.canvas.radselhor(0), *bottom = f.canvas.radselhor(1);
        Control *left = f.canvas.radselvert(0), *right = f.canvas.radselvert(1);
        auto ends = [](Control *l) { return QList<float>({l->X1(), l->Y1(), l->X2(), l->Y2()}); };
        QCOMPARE(ends(top), QList<float>({100, 600, 2000.5f, 600}));
        QCOMPARE(ends(bottom), QList<float>({100, 1000, 2000.5f, 1000}));
        QCOMPARE(ends(left), QList<float>({100, 600, 100, 1000}));
        QCOMPARE(ends(right), QList<float>({2000.5f, 600, 2000.5f, 1000}));
        for (Control *l : {top, bottom, left, right})
            QCOMPARE(l->LineStyle(), 4);
        f.canvas.onMouseMove(rt::button::Left | rt::button::Right, 0, 3000, 3000); // not the left alone
        QCOMPARE(ends(top), QList<float>({100, 600, 2000.5f, 600}));
        f.canvas.onMouseUp(rt::button::Left, 0, 2000.5f, 1000);
        QCOMPARE(visibleBoxLines(f.canvas), 0);
        // The release at 2000.5 is stored in the qint16 boxendx as 2000, the even neighbour, while
        // the lines had kept the half twip.
        QCOMPARE(boxendx, qint16(2000));
    }

    void twoBoxesMakeFramesOneAndTwo()
    {
        CanvasFixture f;
        Control *first = f.placeRadio();
        Control *second = f.placeRadio();
        // The second button now spans 200..1895 by 2000..2195, which lies inside the second box
        // only.
        second->Move(200, 2000);
        groupmode = 1;
        drawBox(f.canvas, 100, 600, 2000, 1000);
        drawBox(f.canvas, 100, 1900, 2000, 2300);
        QCOMPARE(f.canvas.radframe.indexes(), QList<int>({1, 2}));
        QCOMPARE(first->Tag, QStringLiteral("1"));
        QCOMPARE(second->Tag, QStringLiteral("2"));
        QCOMPARE(second->containerControl(), f.canvas.radframe(2));
        // The second frame starts at 100, 1900, so the button's 200, 2000 becomes 100, 100 inside
        // it.
        QCOMPARE(second->Left(), 100.0f);
        QCOMPARE(second->Top(), 100.0f);
        QCOMPARE(ctlindex, qint16(2));
    }

    // A box over buttons already in a group leaves them there; containment
    // is tested in canvas coordinates and only ungrouped buttons are taken.
    void aBoxOverGroupedButtonsLeavesThemInTheirGroup()
    {
        CanvasFixture f;
        Control *grouped = f.placeRadio();
        Control *loose = f.placeRadio();
        loose->Move(3000, 700);
        groupmode = 1;
        drawBox(f.canvas, 100, 600, 2000, 1000);
        QCOMPARE(grouped->Tag, QStringLiteral("1"));
        // Its numbers (100, 100 in its frame) would lie inside this box.
        drawBox(f.canvas, 0, 0, 6000, 1200);
        QCOMPARE(grouped->Tag, QStringLiteral("1"));
        QCOMPARE(grouped->containerControl(), f.canvas.radframe(1));
        QCOMPARE(grouped->Left(), 100.0f);
        QCOMPARE(grouped->Top(), 100.0f);
        QCOMPARE(loose->Tag, QStringLiteral("2"));
        // The second frame starts at 0, 0, so the loose button's place inside it equals its old
        // canvas place, 3000, 700.
        QCOMPARE(loose->Left(), 3000.0f);
        QCOMPARE(loose->Top(), 700.0f);
    }

    void holesAreSkippedAndFreedFrameNumbersReused()
    {
        CanvasFixture f;
        f.placeRadio();
        Control *second = f.placeRadio();
        // Unloading element 1 of both arrays leaves a hole, so the only button left is element 2
        // and the scan has to step over index 1.
        f.canvas.radio1.Unload(1);
        f.canvas.radiocap.Unload(1);
        groupmode = 1;
        drawBox(f.canvas, 100, 600, 2000, 1000);
        // The button in element 2 goes to frame 1: Tag holds the frame number, not the button's
        // own.
        QCOMPARE(second->Tag, QStringLiteral("1"));
        drawBox(f.canvas, 3000, 600, 4000, 1000);
        f.canvas.radframe.Unload(2);
        // With frame 2 unloaded, the next box takes number 2 again rather than 3.
        drawBox(f.canvas, 3000, 600, 4000, 1000);
        QCOMPARE(f.canvas.radframe.indexes(), QList<int>({1, 2}));
    }

    // The same with the real mouse on the canvas: whole pixels, so the
    // corners are multiples of 15 twips.
    void aRealDragOnTheCanvasDrawsAGroup()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *r = f.placeRadio();
        Control *t = f.placeTextbox();
        t->Move(300, 900); // partly under the box
        groupmode = 1;
        // Real events are in pixels at 15 twips each, so pixel 6, 40 is the corner 90, 600.
        QTest::mousePress(&f.canvas, Qt::LeftButton, {}, QPoint(6, 40));
        QTest::mouseMove(&f.canvas, QPoint(100, 60));
        QCOMPARE(visibleBoxLines(f.canvas), 4);
        // The bottom line follows pointer row 60, which is 60 × 15 = 900 twips.
        QCOMPARE(f.canvas.radselhor(1)->Y1(), 900.0f);
        QTest::mouseMove(&f.canvas, QPoint(133, 66));
        QTest::mouseRelease(&f.canvas, Qt::LeftButton, {}, QPoint(133, 66));
        QCOMPARE(visibleBoxLines(f.canvas), 0);
        Control *frame = f.canvas.radframe(1);
        QVERIFY(frame);
        // The release at 133, 66 is 1995, 990 in twips, so the frame spans 1995 − 90 = 1905 by 990
        // − 600 = 390.
        QCOMPARE(frame->Left(), 90.0f);
        QCOMPARE(frame->Top(), 600.0f);
        QCOMPARE(frame->Width(), 1905.0f);
        QCOMPARE(frame->Height(), 390.0f);
        QCOMPARE(r->Tag, QStringLiteral("1"));
        // The button at 200, 700 lands at 200 − 90, 700 − 600 = 110, 100 inside the frame.
        QCOMPARE(r->Left(), 110.0f);
        QCOMPARE(r->Top(), 100.0f);
        // The frame has no border; it stays behind the other controls so that
        // what lies under the box is still within reach.
        QCOMPARE(f.canvas.childAt(QPoint(30, 62)), t->widget());
        // The grid lies behind the frame: the canvas paints it under every
        // control, and no line has a window that could stand in front.
        QVERIFY(f.canvas.vertgridline.UBound() > 0);
        QVERIFY(!f.canvas.findChild<QWidget *>(f.canvas.vertgridline(1)->objectName()));
        QVERIFY(!f.canvas.findChild<QWidget *>(f.canvas.horizgridline(1)->objectName()));
        QCOMPARE(t->containerControl(), nullptr);
        // The grouped button can still be pressed, and dragged within its frame.
        CanvasFixture::press(r, QPoint(2, 3));
        // Releasing 4 pixels right of the press point moves the button 4 × 15 = 60 twips, from 110
        // to 170, and it stays inside its frame.
        CanvasFixture::release(r->widget(), QPoint(6, 4));
        QCOMPARE(r->Left(), 170.0f);
        QCOMPARE(r->containerControl(), frame);
    }

    void aPressOnTheReferenceBarsStartsNoBox()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        groupmode = 1;
        // Presses on the toolbar and the status bar in group mode show no box lines and, after
        // both, leave no frame.
        for (QWidget *bar : {static_cast<QWidget *>(f.canvas.Toolbar1), static_cast<QWidget *>(f.canvas.StatusBar1)}) {
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(600, 5));
            QCOMPARE(visibleBoxLines(f.canvas), 0);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(600, 5));
        }
        QCOMPARE(f.canvas.radframe.UBound(), 0);
    }
};

QTEST_MAIN(tst_groups)
#include "tst_groups.moc"
