/*
 * Drives deletion on a shown canvas through CanvasFixture. Each test places elements, scripts the
 * popup's answer to Delete Control, delivers a right press, and then checks which element arrays
 * still hold which indexes. loadedAt lists every array loaded at one index, so a check sees both
 * the removed element with its companions and any other kinds sharing that index. The tests also
 * cover the highest element index, group frames handing their option buttons back to the canvas,
 * and a press whose own command removes the widget it was delivered to. cleanup resets the shared
 * canvas globals after each test.
 */
#include "helper_canvasmouse.h"

#include "module1.h"
#include "canvasstate.h"

#include <QAction>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

using namespace Module1;
using rt::Control;

namespace {

// Right-clicks a control with the real mouse and chooses Delete Control.
void deleteByPopup(CanvasFixture &f, Control *pressed, QPoint at = QPoint(2, 3))
{
    // The answer is scripted before the press, because the popup opens and runs its command while
    // the press is still being delivered.
    f.answers.answerPopup(QStringLiteral("&Delete Control"));
    QTest::mousePress(pressed->widget(), Qt::RightButton, {}, at);
    // The release goes to the canvas rather than to the pressed widget, since by then the command
    // has removed that widget.
    QTest::mouseRelease(&f.canvas, Qt::RightButton, {}, QPoint(600, 250));
}

QStringList loadedAt(Form1 &canvas, int i)
{
    QStringList r;
    // Names come out in this list's order, so results from two calls can be compared directly.
    for (rt::ControlArray *a :
         {&canvas.textb1, &canvas.deslabel1, &canvas.mltextframe1, &canvas.mltext1, &canvas.mltextbutton1,
          &canvas.combox1, &canvas.comboboxlabel, &canvas.comboxcombo, &canvas.listbox1, &canvas.Image1,
          &canvas.Check1, &canvas.radio1, &canvas.radiocap, &canvas.radframe, &canvas.datebox1})
        if (a->exists(i))
            r << a->name();
    return r;
}

// These are the kind keys taken by the fixture's place; their order is shared with the add methods
// and the display names in theNextIndexNeverPassesTheHighest.
const QStringList everyKind = {u"textbox"_s,  u"label"_s,    u"multilinetext"_s, u"combobox"_s,   u"listbox"_s,
                               u"image"_s,    u"checkbox"_s, u"radiobutton"_s,   u"calendar"_s};

} // namespace

class tst_delete : public QObject
{
    Q_OBJECT

private slots:
    // selindex, selcontrol, groupmode and ctlindex are set by these tests and would otherwise
    // carry into the next one.
    void cleanup() { resetCanvasState(); }

    void deletingRemovesTheControlWithItsCompanions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("text box") << "textbox" << QStringList({u"textb1"_s});
        QTest::newRow("label") << "label" << QStringList({u"deslabel1"_s});
        QTest::newRow("multi-line text") << "multilinetext"
                                         << QStringList({u"mltextframe1"_s, u"mltext1"_s, u"mltextbutton1"_s});
        QTest::newRow("drop-down") << "combobox" << QStringList({u"combox1"_s, u"comboboxlabel"_s, u"comboxcombo"_s});
        QTest::newRow("list box") << "listbox" << QStringList({u"listbox1"_s});
        QTest::newRow("image") << "image" << QStringList({u"Image1"_s});
        QTest::newRow("check box") << "checkbox" << QStringList({u"Check1"_s});
        QTest::newRow("option button") << "radiobutton" << QStringList({u"radio1"_s, u"radiocap"_s});
        QTest::newRow("calendar") << "calendar" << QStringList({u"datebox1"_s});
    }
    void deletingRemovesTheControlWithItsCompanions()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, removed);
        CanvasFixture f;
        QVERIFY(f.shown());
        // Two of every kind, and a group frame at each index too.
        for (int n = 1; n <= 2; ++n) {
            for (const QString &k : everyKind)
                f.place(k)->Move(200 + 400 * n, 700);
            // A group frame at the same index shows that the delete removes only the pressed
            // kind's arrays and leaves other kinds at index 1.
            f.placeGroupFrame(5000, 600 + 1000 * n, 1000, 800);
        }
        const QStringList before = loadedAt(f.canvas, 1);
        deleteByPopup(f, f.pressedElement(kind, 1));
        // The fixture records the popup's state when the command ran; an ordinary control gives
        // "delete enabled", while a group frame gives "delete disabled".
        QCOMPARE(f.commandsRun, QStringList({u"delete enabled"_s}));
        QStringList expected = before;
        for (const QString &a : removed)
            expected.removeAll(a);
        QCOMPARE(loadedAt(f.canvas, 1), expected);
        QCOMPARE(loadedAt(f.canvas, 2), before);
        // The selection keeps its index; no command can reach the removed
        // control until the next press selects again.
        QCOMPARE(selindex, qint16(1));
        QCOMPARE(selcontrol, nullptr);
        // selcontrol is null, so deleting the same selection again removes nothing more.
        f.canvas.deleteselected();
        QCOMPARE(loadedAt(f.canvas, 1), expected);
        QVERIFY(f.answers.unexpected.isEmpty());
        QVERIFY(f.answers.messages().isEmpty());
    }

    void deletingLeavesHolesAndFreesTheTopIndex_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("next");
        // Worked cases: deleting 2 of 1..3 leaves {1, 3} and the next add takes 4; deleting 3
        // leaves {1, 2} and the next is 3, one past the highest still loaded; deleting 1 leaves
        // its hole unfilled and the next is 4.
        QTest::newRow("the middle one") << 2 << QList<int>({1, 3}) << 4;
        QTest::newRow("the highest one") << 3 << QList<int>({1, 2}) << 3;
        QTest::newRow("the first one") << 1 << QList<int>({2, 3}) << 4;
    }
    void deletingLeavesHolesAndFreesTheTopIndex()
    {
        QFETCH(int, deleted);
        QFETCH(QList<int>, left);
        QFETCH(int, next);
        CanvasFixture f;
        QVERIFY(f.shown());
        for (int n = 1; n <= 3; ++n)
            f.placeTextbox()->Move(200, 700 * n);
        deleteByPopup(f, f.canvas.textb1(deleted));
        QCOMPARE(f.canvas.textb1.indexes(), left);
        QCOMPARE(f.placeTextbox()->index(), next);
    }

    // Deletes below the highest element leave the next index climbing: at
    // the highest an element can have, the add says so before any dialog
    // opens and places nothing; nothing wraps round to a negative index.
    void theNextIndexNeverPassesTheHighest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        // These are the kind names as the message spells them, in everyKind's order.
        const QStringList names = {u"TextBox"_s, u"Label"_s,    u"Multiline TextBox"_s, u"ComboBox"_s,
                                   u"ListBox"_s, u"Image"_s,    u"CheckBox"_s,          u"Radio Button"_s,
                                   u"Calendar"_s};
        for (int k = 0; k < everyKind.size(); ++k)
            QTest::newRow(qPrintable(everyKind.at(k))) << everyKind.at(k) << names.at(k);
    }
    void theNextIndexNeverPassesTheHighest()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        // The kind's add method, in everyKind's order.
        const qsizetype addIndex = everyKind.indexOf(kind);
        QVERIFY(addIndex >= 0);
        using Add = void (Form1::*)();
        // This must stay in everyKind's order, since addIndex picks from it by position.
        const Add adds[] = {&Form1::addtextbox,  &Form1::addlabel,    &Form1::addmultilinetext,
                            &Form1::addcombobox, &Form1::addlistbox,  &Form1::addimage,
                            &Form1::addcheckbox, &Form1::addradiobutton, &Form1::addcalendar};
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *first = f.place(kind);
        rt::ControlArray *visible = f.canvas.arrayOf(first);
        QVERIFY(visible);
        // What placing and deleting in the middle leave behind: one element
        // just below the highest index.
        QVERIFY(visible->Load(rt::maxElementIndex - 1));
        Control *last = f.place(kind);
        QVERIFY(last);
        // The next index follows the highest loaded one, so a load at max − 1 makes the placed
        // element land on max, and ctlindex records it.
        QCOMPARE(last->index(), rt::maxElementIndex);
        QCOMPARE(ctlindex, qint16(rt::maxElementIndex));
        QVERIFY(f.answers.messages().isEmpty());

        const QList<int> before = visible->indexes();
        (f.canvas.*adds[addIndex])();
        QCOMPARE(f.answers.messages(),
                 QStringList({u"No other %1 can be placed: this form's %1 controls are numbered up to 32767, the "
                              "highest number a control can have. Save the design and open it again, which numbers "
                              "the controls of each kind from 1, or delete the %1 numbered 32767, before you place "
                              "another."_s.arg(name)}));
        QCOMPARE(f.answers.shown.size(), 1); // no properties dialog
        QCOMPARE(visible->indexes(), before);
        // The companions placed at the highest index match those at index 1, so the refused add
        // loaded nothing new beside the visible array.
        QCOMPARE(loadedAt(f.canvas, 1), loadedAt(f.canvas, rt::maxElementIndex));
        QVERIFY(f.answers.unexpected.isEmpty());

        // With the highest one deleted, its number is free again.
        deleteByPopup(f, f.pressedElement(kind, rt::maxElementIndex));
        // Deleting the element at the highest index frees that number, so the next place takes it
        // again.
        QCOMPARE(f.place(kind)->index(), rt::maxElementIndex);
    }

    void groupFramesStopAtTheHighestIndexToo()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        QVERIFY(f.canvas.radframe.Load(rt::maxElementIndex));
        groupmode = 1;
        // groupmode 1 makes a left drag on the canvas draw a group frame; the coordinates are
        // twips.
        f.canvas.onMouseDown(rt::button::Left, 0, 100, 600);
        f.canvas.onMouseMove(rt::button::Left, 0, 2000, 1000);
        f.canvas.onMouseUp(rt::button::Left, 0, 2000, 1000);
        QCOMPARE(f.answers.messages(),
                 QStringList({u"No other Radio Frame can be drawn: this form's Radio Frame controls are numbered up "
                              "to 32767, the highest number a control can have. Save the design and open it again, "
                              "which numbers the controls of each kind from 1, or delete the Radio Frame numbered "
                              "32767, before you draw another."_s}));
        QCOMPARE(f.canvas.radframe.indexes(), QList<int>({rt::maxElementIndex}));
        // The rubber band shown while dragging is hidden again even though no frame was made.
        QVERIFY(!f.canvas.radselhor(0)->Visible());
    }

    void deletingAGroupFrameReleasesItsButtons()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *frame = f.placeGroupFrame(100, 600, 1900, 400);
        Control *other = f.placeGroupFrame(3000, 2000, 1500, 600);
        Control *mine = f.placeRadio();
        Control *theirs = f.placeRadio();
        Control *loose = f.placeRadio();
        Control *mineToo = f.placeRadio();
        loose->Move(6000, 3000);
        f.group(mine, frame, 100, 100);
        f.group(theirs, other, 50, 60);
        f.group(mineToo, frame, 300, 200);
        f.placeMultiline()->Move(4000, 700); // a multi-line text at the same index stays

        // The press at (60, 3) pixels lies near the frame's top edge, above mine, whose 100-twip
        // offset is about 7 pixels down.
        deleteByPopup(f, frame, QPoint(60, 3));
        QCOMPARE(f.commandsRun, QStringList({u"delete disabled"_s}));
        // The popup held Options Dialog disabled for the frame; it is enabled again once the
        // command is done.
        QVERIFY(f.options->isEnabled());
        QVERIFY(!f.canvas.radframe.exists(1));
        QVERIFY(f.canvas.radframe.exists(2));
        // Released buttons return to canvas coordinates: frame left 100 + offset 100 = 200, and
        // frame top 600 + offset 100 = 700.
        QCOMPARE(mine->Left(), 200.0f);
        QCOMPARE(mine->Top(), 700.0f);
        QCOMPARE(mine->Tag, QString());
        QCOMPARE(mine->containerControl(), nullptr);
        QCOMPARE(mine->widget()->parentWidget(), &f.canvas);
        QVERIFY(mine->Visible());
        // For mineToo: 100 + 300 = 400 and 600 + 200 = 800.
        QCOMPARE(mineToo->Left(), 400.0f);
        QCOMPARE(mineToo->Top(), 800.0f);
        QCOMPARE(mineToo->Tag, QString());
        // Tag holds the frame's index as text; theirs stays in frame 2 with its offsets unchanged.
        QCOMPARE(theirs->Tag, QStringLiteral("2"));
        QCOMPARE(theirs->containerControl(), other);
        QCOMPARE(theirs->Left(), 50.0f);
        QCOMPARE(loose->Left(), 6000.0f);
        QCOMPARE(loose->Tag, QString());
        QVERIFY(f.canvas.radiocap.exists(1));
        // The caption at mine's index follows it to 200.
        QCOMPARE(f.canvas.radiocap(1)->Left(), 200.0f);
        QVERIFY(f.canvas.mltextframe1.exists(1));
        // The multi-line text parts at index 1 survive the frame delete.
        QVERIFY(f.canvas.mltext1.exists(1));
    }

    void aDrawnGroupReleasesItsButtonsTheSameWay()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *r = f.placeRadio();
        groupmode = 1;
        f.canvas.onMouseDown(rt::button::Left, 0, 100, 600);
        f.canvas.onMouseMove(rt::button::Left, 0, 2000, 1000);
        f.canvas.onMouseUp(rt::button::Left, 0, 2000, 1000);
        // The drag over the button groups it into frame 1, which its Tag records.
        QCOMPARE(r->Tag, QStringLiteral("1"));
        deleteByPopup(f, f.canvas.radframe(1), QPoint(5, 30));
        QVERIFY(!f.canvas.radframe.exists(1));
        QCOMPARE(r->Tag, QString());
        // The button comes back to the same canvas place as in the placed-frame case, 200 by 700.
        QCOMPARE(r->Left(), 200.0f);
        QCOMPARE(r->Top(), 700.0f);
        QCOMPARE(r->containerControl(), nullptr);
    }

    void deletingAnEmptyGroupFrameRemovesOnlyTheFrame()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *frame = f.placeGroupFrame(100, 600, 1900, 400);
        Control *r = f.placeRadio(); // lies inside the frame's area but was never grouped
        deleteByPopup(f, frame, QPoint(60, 3));
        QVERIFY(!f.canvas.radframe.exists(1));
        QCOMPARE(r->Left(), 200.0f);
        QCOMPARE(r->Top(), 700.0f);
        QCOMPARE(r->Tag, QString());
        // Only the option button and its caption remain at index 1.
        QCOMPARE(loadedAt(f.canvas, 1), QStringList({u"radio1"_s, u"radiocap"_s}));
    }

    void deletingAGroupedButtonLeavesItsGroup()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *frame = f.placeGroupFrame(100, 600, 1900, 400);
        Control *first = f.placeRadio();
        Control *second = f.placeRadio();
        f.group(first, frame, 100, 100);
        f.group(second, frame, 100, 300);
        deleteByPopup(f, first);
        QVERIFY(!f.canvas.radio1.exists(1));
        // The button and its caption label go together.
        QVERIFY(!f.canvas.radiocap.exists(1));
        QVERIFY(f.canvas.radframe.exists(1));
        QCOMPARE(second->containerControl(), frame);
        QCOMPARE(second->Tag, QStringLiteral("1"));
        // The other button keeps its frame, its Tag and its offset inside the frame.
        QCOMPARE(second->Top(), 300.0f);
    }

    // The press that opened the popup is still being delivered when its
    // command removes the pressed control; the window system's follow-ups
    // to that press (the context-menu event) must not reach a deleted widget.
    void deletingFromAPressThroughTheWindowIsSafe()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *t = f.placeTextbox();
        f.placeLabel()->Move(3000, 2000);
        QWindow *window = f.canvas.windowHandle();
        QVERIFY(window);
        const QPoint at = t->widget()->mapTo(&f.canvas, QPoint(5, 5));
        QCOMPARE(f.canvas.childAt(at), t->widget());
        f.answers.answerPopup(QStringLiteral("&Delete Control"));
        // Sending the press through the QWindow makes it pass the window system's whole delivery,
        // follow-up events included, rather than going straight to one widget.
        QTest::mousePress(window, Qt::RightButton, {}, at);
        // The command has already run before the release arrives.
        QCOMPARE(f.commandsRun, QStringList({u"delete enabled"_s}));
        QVERIFY(!f.canvas.textb1.exists(1));
        QTest::mouseRelease(window, Qt::RightButton, {}, at);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        // This flushes events still queued from the press, release and click.
        QCoreApplication::processEvents();
        // The point now shows either nothing or a widget that is not a control.
        QVERIFY(!f.canvas.childAt(at) || !rt::Control::fromWidget(f.canvas.childAt(at)));
        QCOMPARE(f.canvas.deslabel1(1)->Left(), 3000.0f);
        QVERIFY(f.answers.unexpected.isEmpty());
    }

    // A frame is a group frame only while the popup holds Options Dialog
    // disabled; the same frame deleted with it enabled is taken for a
    // multi-line text's and, being none, removes nothing.
    void aFrameIsToldApartByTheOptionsItem()
    {
        CanvasFixture f;
        QVERIFY(f.shown());
        Control *group = f.placeGroupFrame(100, 600, 1900, 400);
        Control *ml = f.placeMultiline();
        ml->Move(4000, 700);
        selindex = 1;
        selcontrol = group;
        // The selection is set directly and Options Dialog is enabled, so the group frame is not
        // taken for a group frame and stays.
        f.canvas.deleteselected(); // Options Dialog enabled
        QVERIFY(f.canvas.radframe.exists(1));
        QVERIFY(f.canvas.mltextframe1.exists(1));
        selcontrol = ml;
        // With Options Dialog disabled the delete is treated as a group-frame delete, and the
        // selected multi-line text is left in place.
        f.options->setEnabled(false);
        f.canvas.deleteselected();
        // Re-enabled so that the popup press below is an ordinary control delete.
        f.options->setEnabled(true);
        QVERIFY(f.canvas.radframe.exists(1));
        QVERIFY(f.canvas.mltextframe1.exists(1));
        deleteByPopup(f, f.canvas.mltext1(1));
        QVERIFY(!f.canvas.mltextframe1.exists(1));
        QVERIFY(f.canvas.radframe.exists(1));
        // The multi-line text goes, and the group frame is neither removed nor moved.
        QCOMPARE(group->Left(), 100.0f);
    }
};

QTEST_MAIN(tst_delete)
#include "tst_delete.moc"
