/*
 * Checks the designer canvas Form1 on its own. It covers the background grid of line arrays, which
 * is laid out from the form's outer width and height and the shared spacing gridsize, and how
 * resizing hides and shows those lines. It also covers the grid painted under placed controls,
 * clearform emptying every element array down to its template, and the fixed reference toolbar,
 * status bar and font-dialog defaults. Each test builds its own Form1. init puts gridsize back to
 * 400 first, because some tests change it and the value outlives the test.
 */
#include "form1.h"

#include "module1.h"
#include "canvasstate.h"
#include "toolbar.h"
#include "vbcolor.h"

#include <QTest>

using namespace Module1;

// Most slots only need a shown form; the painting test also waits for the window to be exposed,
// since grab reads what was actually painted.
class tst_canvas : public QObject
{
    Q_OBJECT

    static int visibleLines(const rt::LineArray &a)
    {
        // Only indexes in use are walked, and a line counts only while visible, because lines
        // beyond the current size stay loaded but hidden.
        int n = 0;
        for (int i : a.indexes())
            n += a(i)->Visible() ? 1 : 0;
        return n;
    }

private slots:
    void init() { gridsize = 400; }

    void gridCountsFollowTheOuterSize()
    {
        Form1 canvas;
        canvas.show();
        // The outer size is what the grid counts from.
        canvas.setWidth(9885);
        // 9885 / 400 is 24.7, so 24 vertical lines with the last at 24 × 400 = 9600; 4425 / 400 is
        // 11.06, so 11 horizontal lines with the last at 4400.
        canvas.setHeight(4425);
        canvas.Form_Load();
        QCOMPARE(visibleLines(canvas.vertgridline), 24);
        QCOMPARE(visibleLines(canvas.horizgridline), 11);
        QCOMPARE(canvas.vertgridline(24)->X1(), 9600.0f);
        QCOMPARE(canvas.horizgridline(11)->Y1(), 4400.0f);
        // A horizontal line spans the whole outer width.
        QCOMPARE(canvas.horizgridline(11)->X2(), canvas.Width());
        QCOMPARE(attrcancel, qint16(0));
    }

    void shrinkingHidesLinesAndGrowingShowsThemAgain()
    {
        Form1 canvas;
        canvas.show();
        canvas.setWidth(9885);
        canvas.setHeight(4425);
        canvas.Form_Load();
        canvas.setWidth(4000);
        canvas.setHeight(2000);
        QCOMPARE(visibleLines(canvas.vertgridline), 10);
        // Shrinking to 4000 leaves 4000 / 400 = 10 lines visible, while UBound stays at 24.
        QCOMPARE(canvas.vertgridline.UBound(), 24); // hidden, never removed
        QVERIFY(!canvas.vertgridline(11)->Visible());
        canvas.setWidth(12000);
        QCOMPARE(visibleLines(canvas.vertgridline), 30);
        QCOMPARE(canvas.vertgridline(30)->X1(), 12000.0f);
        // A line shown again is stretched to the current height of 2000, not to the height it had
        // when it was hidden.
        QCOMPARE(canvas.vertgridline(11)->Y2(), canvas.Height());
    }

    void changingTheGridMovesNoControl()
    {
        Form1 canvas;
        canvas.show();
        canvas.setWidth(9885);
        canvas.setHeight(4425);
        canvas.Form_Load();
        rt::Control *t = canvas.textb1.Load(1);
        t->Move(200, 700);
        gridsize = 105;
        canvas.redrawgrid();
        // 9885 / 105 is 94.1, giving 94 vertical lines.
        QCOMPARE(visibleLines(canvas.vertgridline), 94);
        QCOMPARE(t->Left(), 200.0f);
        QCOMPARE(t->Top(), 700.0f);
    }

    // The canvas paints its grid itself, dotted in the window colour, behind
    // every control it holds; a grid finer than a pixel leaves no pixel of
    // its lines undrawn.
    void theGridIsPaintedBehindTheControls_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QPoint>("dot"); // pixels of the canvas
        // At 15 twips per pixel the vertical line at 400 twips falls at 26.67 pixels, drawn at x
        // 27; with a 1-twip grid any pixel lies on a line.
        QTest::newRow("400 twips") << 400 << QPoint(27, 60);
        QTest::newRow("1 twip") << 1 << QPoint(500, 60);
    }
    void theGridIsPaintedBehindTheControls()
    {
        QFETCH(int, grid);
        QFETCH(QPoint, dot);
        gridsize = qint16(grid);
        Form1 canvas;
        canvas.setWidth(9885);
        canvas.setHeight(4425);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        canvas.Form_Load();
        const QColor line = rt::toQColor(rt::syscolor::WindowBackground, canvas.palette());
        const QColor ground = canvas.palette().color(QPalette::Window);
        // If the two colours matched, the pixel checks below would prove nothing.
        QVERIFY(line != ground);
        QCOMPARE(canvas.grab().toImage().pixelColor(dot), line);
        // Between two dots of a line lies the canvas.
        QCOMPARE(canvas.grab().toImage().pixelColor(dot + QPoint(400 / 15 + 1, 1)), ground);
        // A label over the dot shows its own background there.
        rt::Control *l = canvas.deslabel1.Load(1);
        l->setAutoSize(false);
        l->setCaption(QString());
        l->setBackColor(rt::rgb(255, 0, 0));
        // The label starts 10 pixels left of and above the dot, converted to twips; 1500 × 600
        // twips is 100 × 40 pixels, so it covers the dot.
        l->Move(float(dot.x() - 10) * 15, float(dot.y() - 10) * 15, 1500, 600);
        l->setVisible(true);
        QCOMPARE(canvas.grab().toImage().pixelColor(dot), QColor(255, 0, 0));
    }

    void clearformOnAnEmptyCanvasChangesNothing()
    {
        Form1 canvas;
        canvas.clearform();
        // A count of 1 is the template alone.
        QCOMPARE(canvas.textb1.Count(), 1);
        QVERIFY(canvas.textb1.tmpl());
    }

    void clearformUnloadsEveryPlacedElementAndKeepsTheTemplates()
    {
        Form1 canvas;
        projectnamed = 1;
        for (rt::ControlArray *a : {&canvas.textb1, &canvas.deslabel1, &canvas.mltextframe1, &canvas.mltext1,
                                    &canvas.mltextbutton1, &canvas.combox1, &canvas.comboboxlabel,
                                    &canvas.comboxcombo, &canvas.listbox1, &canvas.Image1, &canvas.Check1,
                                    &canvas.radio1, &canvas.radiocap, &canvas.radframe, &canvas.datebox1}) {
            for (int i = 1; i <= 3; ++i)
                a->Load(i);
            // Indexes 1 and 3 stay loaded around an unloaded 2, so clearform has to cope with
            // gaps.
            a->Unload(2); // a hole
        }
        // An option button inside its group frame goes before the frame.
        canvas.radio1(3)->setContainer(canvas.radframe(1));
        canvas.clearform();
        for (rt::ControlArray *a : {&canvas.textb1, &canvas.deslabel1, &canvas.mltextframe1, &canvas.mltext1,
                                    &canvas.mltextbutton1, &canvas.combox1, &canvas.comboboxlabel,
                                    &canvas.comboxcombo, &canvas.listbox1, &canvas.Image1, &canvas.Check1,
                                    &canvas.radio1, &canvas.radiocap, &canvas.radframe, &canvas.datebox1}) {
            QCOMPARE(a->UBound(), 0);
            QVERIFY(a->tmpl());
        }
        // clearform leaves projectnamed as it was.
        QCOMPARE(projectnamed, qint16(1));
        // The next element of any kind is number 1 again.
        QVERIFY(canvas.textb1.Load(canvas.textb1.UBound() + 1) == canvas.textb1(1));
    }

    void theReferenceBarsShowTheDataEntryFormsFrame()
    {
        Form1 canvas;
        QCOMPARE(canvas.Toolbar1->count(), 27);
        QCOMPARE(canvas.Toolbar1->caption(1), QStringLiteral("Exit"));
        QCOMPARE(canvas.Toolbar1->caption(27), QStringLiteral("Bak"));
        QCOMPARE(canvas.Toolbar1->toolTip(),
                 QStringLiteral("This Toolbar is for reference only. None of these buttons are selectable "
                                "during the Design phase."));
        int clicks = 0;
        // The handler is installed, yet the click below must not reach it.
        canvas.Toolbar1->ButtonClick = [&](int) { ++clicks; };
        canvas.Toolbar1->click(1);
        QCOMPARE(clicks, 0);
        QCOMPARE(canvas.StatusBar1->panelCount(), 4);
        const QStringList texts = {QStringLiteral("Record Number"), QStringLiteral("NUM"),
                                   QStringLiteral("Number of Records"), QStringLiteral("NUM")};
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(canvas.StatusBar1->panelText(i), texts[i - 1]);
        QCOMPARE(canvas.StatusBar1->panelTooltip(2),
                 QStringLiteral("Unique number identifying this record in the database"));
        QCOMPARE(canvas.StatusBar1->panelTooltip(3),
                 QStringLiteral("Total number of records in the database or query search"));
        QCOMPARE(canvas.cmmndialog1.FontName, QString());
        QCOMPARE(canvas.cmmndialog1.FontSize, 10.0f);
        QVERIFY(!canvas.cmmndialog1.FontBold && !canvas.cmmndialog1.FontItalic);
    }
};

QTEST_MAIN(tst_canvas)
#include "tst_canvas.moc"
