#include "form1.h"

#include "module1.h"
#include "canvasstate.h"
#include "toolbar.h"

#include <QTest>

using namespace Module1;

class tst_canvas : public QObject
{
    Q_OBJECT

    static int visibleLines(const rt::ControlArray &a)
    {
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
        canvas.setHeight(4425);
        canvas.Form_Load();
        QCOMPARE(visibleLines(canvas.vertgridline), 24);
        QCOMPARE(visibleLines(canvas.horizgridline), 11);
        QCOMPARE(canvas.vertgridline(24)->X1(), 9600.0f);
        QCOMPARE(canvas.horizgridline(11)->Y1(), 4400.0f);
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
        QCOMPARE(canvas.vertgridline.UBound(), 24); // hidden, never removed
        QVERIFY(!canvas.vertgridline(11)->Visible());
        canvas.setWidth(12000);
        QCOMPARE(visibleLines(canvas.vertgridline), 30);
        QCOMPARE(canvas.vertgridline(30)->X1(), 12000.0f);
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
        QCOMPARE(visibleLines(canvas.vertgridline), 94);
        QCOMPARE(t->Left(), 200.0f);
        QCOMPARE(t->Top(), 700.0f);
    }

    void clearformOnAnEmptyCanvasChangesNothing()
    {
        Form1 canvas;
        canvas.clearform();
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
