/*
 * Exercises rt::ControlArray, whose element 0 is a template control that Load copies into each new
 * index, together with the size, container, choice, change and drag behaviour of the controls it
 * makes. Each test builds a form and one or more arrays on it, loads elements by index and checks
 * what they read back. Events are set on the array as callables that get the element's index. The
 * drag test shows that positions are given in units of 15 to a pixel.
 */
#include "controlarray.h"
#include "form.h"

#include <QTest>

using rt::Control;
using rt::ControlArray;
using rt::ControlType;

class tst_controlarray : public QObject
{
    Q_OBJECT

private slots:
    // Every property set on the template before Load reaches the element, but Visible is not
    // copied: a new element starts hidden. The element's name is the array's name with its index
    // in brackets.
    void elementsCopyTheTemplateAndStartInvisible()
    {
        rt::Form form(QStringLiteral("f"));
        ControlArray a(QStringLiteral("textb1"), ControlType::TextBox, &form);
        a.tmpl()->Move(0, 0, 1515, 315);
        a.tmpl()->setLocked(true);
        a.tmpl()->setForeColor(255);
        a.tmpl()->setFontName(QStringLiteral("Arial"));
        Control *e = a.Load(1);
        QVERIFY(e);
        QCOMPARE(e->Width(), 1515.0f);
        QCOMPARE(e->Height(), 315.0f);
        QVERIFY(e->Locked());
        QCOMPARE(e->ForeColor(), 255);
        QCOMPARE(e->FontName(), QStringLiteral("Arial"));
        QVERIFY(!e->Visible());
        QCOMPARE(e->widget()->parentWidget(), &form);
        QCOMPARE(e->objectName(), QStringLiteral("textb1(1)"));
    }

    // UBound is the highest loaded index, and 0 when only the template is loaded. Unloading a
    // middle index leaves a hole rather than renumbering the rest.
    void holesAndTheHighestIndex()
    {
        rt::Form form(QStringLiteral("f"));
        ControlArray a(QStringLiteral("textb1"), ControlType::TextBox, &form);
        QCOMPARE(a.UBound(), 0);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(a.Load(i));
        // Load returns null for an index already in use, and the element already at that index
        // stays.
        QVERIFY(!a.Load(2)); // taken
        a.Unload(2);
        QVERIFY(!a.exists(2));
        QCOMPARE(a.at(2), nullptr);
        QCOMPARE(a.UBound(), 3);
        QCOMPARE(a.indexes(), QList<int>({1, 3}));
        a.Unload(3);
        // With 2 already gone, unloading 3 drops UBound straight to 1, the highest index left.
        QCOMPARE(a.UBound(), 1);
        a.Unload(0); // the template is never removed
        QVERIFY(a.tmpl());
        a.unloadAll();
        QCOMPARE(a.UBound(), 0);
        // Count includes the template, so an array with nothing but its template counts 1.
        QCOMPARE(a.Count(), 1);
    }

    void sizesReadBackAsSetNotAsPixels()
    {
        rt::Form form(QStringLiteral("f"));
        Control c(ControlType::TextBox, QStringLiteral("t"), -1, &form);
        c.setWidth(1600);
        c.setHeight(672);
        QCOMPARE(c.Width(), 1600.0f);
        QCOMPARE(c.Height(), 672.0f);
        // 1600 units at 15 to a pixel is 106.67 pixels, rounded to 107, while Width still returns
        // 1600 exactly. The value as set is kept and not worked back from the pixels.
        QCOMPARE(c.widget()->width(), 107);
    }

    void aNewContainerKeepsTheNumbers()
    {
        rt::Form form(QStringLiteral("f"));
        ControlArray frames(QStringLiteral("radframe"), ControlType::Frame, &form);
        ControlArray radios(QStringLiteral("radio1"), ControlType::OptionButton, &form);
        Control *frame = frames.Load(1);
        frame->Move(100, 600, 1900, 400);
        Control *r = radios.Load(1);
        r->Move(200, 700);
        r->setContainer(frame);
        // After the control moves into the frame, Left still reads 200: its numbers are not
        // converted to the frame's coordinates.
        QCOMPARE(r->Left(), 200.0f);
        QCOMPARE(r->containerControl(), frame);
        QCOMPARE(r->widget()->parentWidget(), frame->widget());
    }

    void optionButtonsOfOneContainerAreExclusive()
    {
        rt::Form form(QStringLiteral("f"));
        ControlArray radios(QStringLiteral("radio1"), ControlType::OptionButton, &form);
        Control *a = radios.Load(1), *b = radios.Load(2);
        QList<int> clicks;
        radios.Click = [&](int i) { clicks << i; };
        // Choosing b clears a, and each of the two changes raises Click with the chosen element's
        // index.
        a->setValue(-1);
        b->setValue(-1);
        QCOMPARE(a->Value(), 0);
        QCOMPARE(b->Value(), -1);
        QCOMPARE(clicks, QList<int>({1, 2}));
        b->setValue(-1); // already chosen: no further click
        QCOMPARE(clicks.size(), 2);
    }

    void aCaptionChangeRaisesChangeOnce()
    {
        rt::Form form(QStringLiteral("f"));
        ControlArray caps(QStringLiteral("radiocap"), ControlType::Label, &form);
        caps.tmpl()->setCaption(QStringLiteral("0"));
        Control *c = caps.Load(1);
        QCOMPARE(c->Caption(), QStringLiteral("0"));
        int changes = 0;
        caps.Change = [&](int) { ++changes; };
        // The second, identical caption raises no Change. setBoundValue raises Change once more
        // and clears the bound-changed flag.
        c->setCaption(QStringLiteral("1"));
        c->setCaption(QStringLiteral("1"));
        QCOMPARE(changes, 1);
        QVERIFY(c->boundChanged());
        c->setBoundValue(QStringLiteral("0"));
        QCOMPARE(changes, 2);
        QVERIFY(!c->boundChanged());
    }

    void aDragDropsOnTheControlUnderThePointer()
    {
        rt::Form form(QStringLiteral("f"));
        form.resize(400, 300);
        ControlArray boxes(QStringLiteral("textb1"), ControlType::TextBox, &form);
        // Set on the template so that Load copies it to the element.
        boxes.tmpl()->setEatsMouse(true);
        Control *box = boxes.Load(1);
        box->Move(150, 150, 1500, 300); // 10,10 100x20 px
        box->setVisible(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QString dropped;
        float dx = -1, dy = -1;
        boxes.MouseDown = [&](int i, int, int, float, float) { boxes(i)->Drag(1); };
        boxes.MouseUp = [&](int i, int, int, float, float) { boxes(i)->Drag(2); };
        form.onDragDrop = [&](Control *src, float x, float y) {
            dropped = src->objectName();
            dx = x;
            dy = y;
        };
        QTest::mousePress(box->widget(), Qt::LeftButton, {}, QPoint(2, 3));
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(200, 100));
        QCOMPARE(dropped, QStringLiteral("textb1(1)"));
        // The release at form pixel (200, 100) arrives as 200 × 15 = 3000 and 100 × 15 = 1500, in
        // the form's coordinates rather than the box's.
        QCOMPARE(dx, 3000.0f);
        QCOMPARE(dy, 1500.0f);
    }
};

QTEST_MAIN(tst_controlarray)
#include "tst_controlarray.moc"
