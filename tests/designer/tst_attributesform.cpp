/*
 * Tests the properties dialog's exchange with the designer through program-wide values. Opening
 * fills the boxes from those values or, in edit mode, from the selected control. OK checks the
 * data field name and the sizes in turn and writes the results back; Cancel and the close box
 * leave the earlier results. Each test starts from DialogTest's fresh canvas and answerer, drives
 * the dialog inside showWith, and reads messages and font, colour and file requests from the
 * scripted answerer. get() loads the dialog and OK or Cancel unload it, so loaded() tells whether
 * a refusal kept it open.
 */
#include "helper_attributes.h"

#include "attributesform.h"
#include "form1.h"

#include "module1.h"
#include "canvasstate.h"
#include "scripteddialogs.h"
#include "vbcolor.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;
using attributesfixture::setAllFlags;

namespace {

// Messages are compared as whole texts, so any change of wording in the dialog must be repeated
// here.
const QString NumericMessage = QStringLiteral("You cannot specify a numeric value for the Data Field Name.");
const QString DuplicateMessage =
    QStringLiteral("This Data Field Name has already been used. Please choose another name.");
// The pixel limits stated here, 2047 wide and 1023 high, are the bounds the size rows test on both
// sides.
const QString SizeMessage = QStringLiteral("The Width can be a number of pixels from 0 to 2047 and the Height a "
                                           "number of pixels from 0 to 1023. Please enter sizes within these "
                                           "limits.");

// The dialog's own controls, found through their widgets as a script would.
QList<rt::Control *> controlsOf(QWidget *form)
{
    // Only direct children are walked, and only widgets that map back to a Control count. Helper
    // widgets, and widgets nested inside a control, are therefore skipped.
    QList<rt::Control *> r;
    for (QWidget *w : form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (rt::Control *c = rt::Control::fromWidget(w))
            r << c;
    return r;
}

} // namespace

class tst_attributesform : public attributesfixture::DialogTest
{
    Q_OBJECT

private slots:
    // Every test gets its own canvas, answerer and reset flags and results, so no dialog result
    // carries over between tests.
    void init() { setUpCase(); }
    // Fails the test if anything was shown that the test did not script, and unloads a dialog a
    // test left loaded.
    void cleanup() { tearDownCase(); }

    // Places are in the dialog's scale units (4680 by 5595). The alignment column is only read for
    // the labels, so other rows leave it 0.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<int>("alignment");
        auto row = [](const char *name, const char *caption, qreal l, qreal t, qreal w, qreal h, int align = 0) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption) << QRectF(l, t, w, h)
                                << align;
        };
        row("Label1", "Text to display", 60, 180, 1335, 315, 1);
        row("displaytext", "", 1560, 120, 3015, 315);
        row("fontbutton", "&Font", 3960, 600, 615, 315);
        row("Label4", "Width", 1560, 720, 795, 195, 2);
        row("Label5", "Height", 2880, 720, 795, 195, 2);
        row("Label3", "Control Size", 300, 1020, 1095, 315, 1);
        row("sizewidth", "", 1560, 960, 795, 315);
        row("Label2", "X", 2520, 1020, 195, 315, 2);
        row("sizeheight", "", 2880, 960, 795, 315);
        row("colourbutton", "C&olour", 3960, 1020, 615, 315);
        row("Label7", "Image File", 420, 1740, 975, 255, 1);
        row("imagelocation", "", 1560, 1680, 3015, 255);
        row("imagebutton", "&Browse", 3720, 1980, 855, 315);
        row("Label6", "Data Field Name", 0, 2640, 1425, 195, 1);
        row("datafieldtext", "", 1560, 2580, 3015, 315);
        row("Label8", "List Contents", 120, 3360, 1275, 255, 1);
        row("listconttext", "", 1560, 3300, 3015, 1335);
        row("okbutton", "&OK", 720, 4980, 1155, 435);
        row("cancelbutton", "&Cancel", 2640, 4980, 1155, 435);
    }

    // get() loads the dialog without showing it, which is enough to read its layout; cleanup
    // unloads it again.
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRectF, place);
        QFETCH(int, alignment);
        attributesform *d = attributesformInstance::get();
        QCOMPARE(d->windowTitle(), QStringLiteral("Attributes & Properties"));
        QCOMPARE(d->ScaleWidth(), 4680.0f);
        QCOMPARE(d->ScaleHeight(), 5595.0f);
        rt::Control *c = nullptr;
        for (rt::Control *each : controlsOf(d))
            if (each->objectName() == name)
                c = each;
        QVERIFY(c);
        QCOMPARE(c->widget()->objectName(), name);
        QCOMPARE(QRectF(c->Left(), c->Top(), c->Width(), c->Height()), place);
        QCOMPARE(c->Caption(), caption);
        QVERIFY(c->Visible());
        QVERIFY(c->Enabled());
        // Only labels carry a checked font and alignment; the text boxes and buttons are checked
        // for place, caption, visibility and enabling alone.
        if (name.startsWith(QLatin1String("Label"))) {
            QCOMPARE(c->FontName(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(c->FontSize(), 8.25f);
            QVERIFY(c->FontBold());
            QCOMPARE(c->Alignment(), alignment);
        }
        // These two hold on every row, since they do not depend on the control the row names.
        QCOMPARE(d->imagelocation->BorderStyle(), 1);
        QCOMPARE(d->listconttext->style().multiLine, true);
    }

    // In add mode (editexisting 0) the opening empties disptext and imagefile, and OK on untouched
    // boxes fills in the defaults of 100 by 21 pixels. The results show 1500 by 315 for the
    // control and 1600 by 672 for the box: 15 per pixel for the control, and 16 per pixel wide and
    // 32 per pixel high for the box.
    void okAtOnceInAddMode()
    {
        disptext = QStringLiteral("left over");
        imagefile = QStringLiteral("/somewhere/old.bmp");
        // A guarded pointer, because unloading may destroy the dialog; the check afterwards holds
        // whether it was deleted or only hidden.
        QPointer<attributesform> shown;
        showWith([&](attributesform *d) {
            shown = d;
            QCOMPARE(disptext, QString()); // emptied at opening
            QCOMPARE(imagefile, QString());
            d->okbutton_Click();
            QCOMPARE(d->sizewidth->Text(), QStringLiteral("100"));
            QCOMPARE(d->sizeheight->Text(), QStringLiteral("21"));
        });
        QVERIFY(!attributesformInstance::loaded());
        QVERIFY(!shown || !shown->isVisible());
        QCOMPARE(disptext, QString());
        QCOMPARE(fieldname, QString());
        QCOMPARE(ctlwidth, qint16(1500));
        QCOMPARE(ctlheight, qint16(315));
        QCOMPARE(boxwidth, qint16(1600));
        QCOMPARE(boxheight, qint16(672));
        QCOMPARE(listtext, QString());
        QCOMPARE(imagefile, QString());
        QCOMPARE(attrcancel, qint16(0));
        QCOMPARE(editexisting, qint16(0));
        QVERIFY(m_answers->messages().isEmpty());
    }

    // Each row gives the width and height as typed, the width box's text after OK, and the four
    // results in the order noted on the column.
    void sizes_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("widthShown");
        QTest::addColumn<QList<int>>("results"); // ctlwidth, ctlheight, boxwidth, boxheight
        // 10.5 pixels times 15 is 157.5, stored as 158; times 16 it is exactly 168. The height of
        // 21 gives 315 and 672.
        QTest::newRow("10.5 to even") << "10.5" << "21" << "10.5" << QList<int>{158, 315, 168, 672};
        // Text that is no number reads 0 and stays in the box; an empty height is taken as the
        // default 21, giving 315 and 672.
        QTest::newRow("abc reads 0, box kept") << "abc" << "" << "abc" << QList<int>{0, 315, 0, 672};
        // Zero written as "00" or "0.0" stays 0 in all four results, while the plain "0" of the
        // next row is replaced by the defaults.
        QTest::newRow("00 reads 0, box kept") << "00" << "0.0" << "00" << QList<int>{0, 0, 0, 0};
        QTest::newRow("0 becomes 100") << "0" << "0" << "100" << QList<int>{1500, 315, 1600, 672};
        // At the limits the box results reach 2047 × 16 = 32752 and 1023 × 32 = 32736, both still
        // within a qint16.
        QTest::newRow("largest") << "2047" << "1023" << "2047" << QList<int>{30705, 15345, 32752, 32736};
        // Blanks inside a number are skipped and reading stops at the first letter: " 1 2 " reads
        // 12 (180 and 192), "3px" reads 3 (45 and 96).
        QTest::newRow("blanks inside") << " 1 2 " << "3px" << " 1 2 " << QList<int>{180, 45, 192, 96};
        // 0.1 pixel gives 1.5 → 2 for the control, 1.6 → 2 for the box width and 3.2 → 3 for the
        // box height.
        QTest::newRow("half twip down") << "0.1" << "0.1" << "0.1" << QList<int>{2, 2, 2, 3};
    }

    // okbutton_Click runs without the dialog ever being shown; an accepted size unloads it with no
    // message.
    void sizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, widthShown);
        QFETCH(QList<int>, results);
        attributesform *d = attributesformInstance::get();
        d->sizewidth->setText(width);
        d->sizeheight->setText(height);
        d->okbutton_Click();
        QCOMPARE(d->sizewidth->Text(), widthShown);
        QCOMPARE((QList<int>{ctlwidth, ctlheight, boxwidth, boxheight}), results);
        QVERIFY(!attributesformInstance::loaded());
        QVERIFY(m_answers->messages().isEmpty());
    }

    // The focused column names the box that should hold focus after the refusal. With both sizes
    // wrong it is the width, which is checked first.
    void sizesBeyondWhatTheResultsHold_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("focused");
        // 2048 × 16 = 32768 would be one past the largest qint16. The height row fails the same
        // way: 1024 × 32 = 32768.
        QTest::newRow("one pixel wider") << "2048" << "1023" << "sizewidth";
        QTest::newRow("one pixel higher") << "2047" << "1024" << "sizeheight";
        QTest::newRow("a fraction wider") << "2047.5" << "21" << "sizewidth";
        QTest::newRow("negative width") << "-1" << "21" << "sizewidth";
        QTest::newRow("negative height") << "100" << "-0.5" << "sizeheight";
        // 1E400 is beyond the range of a double, yet it must still be refused with the size
        // message rather than taken.
        QTest::newRow("too large for a double") << "1E400" << "21" << "sizewidth";
        QTest::newRow("both") << "99999" << "99999" << "sizewidth";
    }

    // Edit mode is used, and the results are preset to 7, so that a refusal can be seen to write
    // nothing and to keep edit mode. The window is shown and activated because the focus check
    // needs an active window.
    void sizesBeyondWhatTheResultsHold()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, focused);
        // In edit mode, to show that the dialog stays in it.
        rt::Control *t = m_canvas->textb1.Load(1);
        t->Move(200, 700, 1500, 315);
        selcontrol = t;
        selindex = 1;
        editexisting = 1;
        ctlwidth = ctlheight = boxwidth = boxheight = 7;
        showWith([&](attributesform *d) {
            d->show();
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->sizewidth->setText(width);
            d->sizeheight->setText(height);
            d->okbutton_Click();
            QCOMPARE(m_answers->messages(), QStringList{SizeMessage});
            QVERIFY(attributesformInstance::loaded());
            QCOMPARE(d->sizewidth->Text(), width);
            QCOMPARE(d->sizeheight->Text(), height);
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
            QCOMPARE(editexisting, qint16(1));
            QCOMPARE((QList<int>{ctlwidth, ctlheight, boxwidth, boxheight}), (QList<int>{7, 7, 7, 7}));
            // Corrected, it is taken.
            d->sizewidth->setText(QStringLiteral("10"));
            d->sizeheight->setText(QStringLiteral("2"));
            d->okbutton_Click();
        });
        QVERIFY(!attributesformInstance::loaded());
        QCOMPARE((QList<int>{ctlwidth, ctlheight, boxwidth, boxheight}), (QList<int>{150, 30, 160, 64}));
        QCOMPARE(editexisting, qint16(0));
    }

    // A sign, a decimal point, surrounding blanks and an exponent all still count as a number.
    void numericNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("12") << "12";
        QTest::newRow("7 between blanks") << " 7 ";
        QTest::newRow("3.5") << "3.5";
        QTest::newRow("-4") << "-4";
        QTest::newRow("1E3") << "1E3";
    }

    // After the refusal the name box is emptied and focused, while fieldname and disptext already
    // hold what was typed. The results are written before the check refuses, so Cancel must follow
    // to leave the dialog.
    void numericNames()
    {
        QFETCH(QString, name);
        showWith([&](attributesform *d) {
            d->show();
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->displaytext->setText(QStringLiteral("Shown"));
            d->datafieldtext->setText(name);
            d->okbutton_Click();
            QCOMPARE(m_answers->messages(), QStringList{NumericMessage});
            QVERIFY(attributesformInstance::loaded());
            QCOMPARE(d->datafieldtext->Text(), QString());
            QCOMPARE(QApplication::focusWidget(), d->datafieldtext->widget());
            QCOMPARE(fieldname, name);
            QCOMPARE(disptext, QStringLiteral("Shown"));
            d->cancelbutton_Click();
        });
        QVERIFY(!attributesformInstance::loaded());
    }

    // Each array that carries a data field is tried with the same name and with its lower-case
    // form. The check is case-sensitive, so "total" passes where "Total" is refused.
    void duplicateNames_data()
    {
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("duplicate");
        for (const char *carrier : {"textb1", "mltext1", "comboxcombo", "listbox1", "Check1", "radiocap", "datebox1"}) {
            QTest::addRow("%s Total", carrier) << carrier << "Total" << true;
            QTest::addRow("%s total", carrier) << carrier << "total" << false;
        }
        // Elements of other arrays carry no data field of their own.
        QTest::newRow("a label's own field") << "deslabel1" << "Total" << false;
        QTest::newRow("an option button's own field") << "radio1" << "Total" << false;
    }

    // The array is found by its name, so a carrier absent from the list fails the QVERIFY below
    // instead of crashing.
    void duplicateNames()
    {
        QFETCH(QString, carrier);
        QFETCH(QString, name);
        QFETCH(bool, duplicate);
        rt::ControlArray *array = nullptr;
        for (rt::ControlArray *a : {&m_canvas->textb1, &m_canvas->mltext1, &m_canvas->comboxcombo,
                                    &m_canvas->listbox1, &m_canvas->Check1, &m_canvas->radiocap,
                                    &m_canvas->datebox1, &m_canvas->deslabel1, &m_canvas->radio1})
            if (a->name() == carrier)
                array = a;
        QVERIFY(array);
        // A hole and an element without a name come before the one named.
        array->Load(1);
        array->Load(2)->DataField = QString();
        array->Load(3)->DataField = QStringLiteral("Total");
        array->Unload(1);
        showWith([&](attributesform *d) {
            d->displaytext->setText(QStringLiteral("typed"));
            d->sizewidth->setText(QStringLiteral("50"));
            d->datafieldtext->setText(name);
            d->okbutton_Click();
            // A refusal runs the opening again. In add mode the boxes keep what was typed, while
            // disptext is emptied again and attrcancel stays 0. A second OK with another name is
            // then taken.
            if (duplicate) {
                QCOMPARE(m_answers->messages(), QStringList{DuplicateMessage});
                QVERIFY(attributesformInstance::loaded());
                // The opening ran again; in add mode the boxes keep what was typed.
                QCOMPARE(d->datafieldtext->Text(), name);
                QCOMPARE(d->displaytext->Text(), QStringLiteral("typed"));
                QCOMPARE(disptext, QString());
                QCOMPARE(attrcancel, qint16(0));
                d->datafieldtext->setText(QStringLiteral("Other"));
                d->okbutton_Click();
            }
        });
        QVERIFY(!attributesformInstance::loaded());
        QCOMPARE(fieldname, duplicate ? QStringLiteral("Other") : name);
        // Exactly one message on a duplicate, and none otherwise: the corrected name is not
        // refused again.
        QCOMPARE(m_answers->messages().size(), duplicate ? 1 : 0);
    }

    // The check leaves out only the control being edited, matched by its array and its index
    // together; the same name in another array at the same index is still a duplicate.
    void editingKeepsItsOwnNameButNotAnotherKindsAtTheSameIndex()
    {
        rt::Control *t = m_canvas->textb1.Load(1);
        t->DataField = QStringLiteral("Total");
        t->Move(200, 700, 1500, 315);
        selcontrol = t;
        selindex = 1;
        editexisting = 1;
        showWith([](attributesform *d) {
            QCOMPARE(d->datafieldtext->Text(), QStringLiteral("Total"));
            d->okbutton_Click();
        });
        QVERIFY(m_answers->messages().isEmpty());
        QCOMPARE(fieldname, QStringLiteral("Total"));

        // A check box at the same index with that name is another control.
        m_canvas->Check1.Load(1)->DataField = QStringLiteral("Total");
        editexisting = 1;
        showWith([&](attributesform *d) {
            d->okbutton_Click();
            // A refusal keeps edit mode (editexisting stays 1); only leaving the dialog clears it.
            QCOMPARE(m_answers->messages(), QStringList{DuplicateMessage});
            QCOMPARE(editexisting, qint16(1));
            d->cancelbutton_Click();
        });
        QCOMPARE(editexisting, qint16(0));
    }

    // The picture element (combox1) is selected, but its list and field come from comboxcombo at
    // the same index. The 1500-wide picture shows as 100 pixels. The name "Name" is already held
    // by a text box, to force the duplicate.
    void aDuplicateRefillsAnEditedDropDownOnce()
    {
        rt::Control *picture = m_canvas->combox1.Load(1);
        picture->Move(200, 700, 1500, 315);
        m_canvas->comboboxlabel.Load(1);
        rt::Control *list = m_canvas->comboxcombo.Load(1);
        list->AddItem(QStringLiteral("a"));
        list->AddItem(QStringLiteral("b"));
        list->DataField = QStringLiteral("Colour");
        m_canvas->textb1.Load(1)->DataField = QStringLiteral("Name");
        selcontrol = picture;
        selindex = 1;
        editexisting = 1;
        wanttext = wantfont = wantcolour = wantimage = 0;
        showWith([&](attributesform *d) {
            QCOMPARE(d->listconttext->Text(), QStringLiteral("a\r\nb\r\n"));
            QCOMPARE(d->datafieldtext->Text(), QStringLiteral("Colour"));
            QCOMPARE(d->sizewidth->Text(), QStringLiteral("100"));
            d->listconttext->setText(QStringLiteral("x\r\ny"));
            d->datafieldtext->setText(QStringLiteral("Name"));
            d->sizewidth->setText(QStringLiteral("30"));
            d->okbutton_Click();
            // The rerun opening refills the boxes from the control: the list holds its two items
            // once, not appended twice; the typed 30 is back to 100; and the cleared wanttext flag
            // still keeps displaytext disabled.
            QCOMPARE(m_answers->messages(), QStringList{DuplicateMessage});
            QCOMPARE(d->listconttext->Text(), QStringLiteral("a\r\nb\r\n"));
            QCOMPARE(d->datafieldtext->Text(), QStringLiteral("Colour"));
            QCOMPARE(d->sizewidth->Text(), QStringLiteral("100"));
            QVERIFY(!d->displaytext->Enabled());
            d->okbutton_Click();
        });
        QCOMPARE(listtext, QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(fieldname, QStringLiteral("Colour"));
    }

    // A font chosen in the dialog is undone by a refusal: the rerun opening copies the control's
    // own font and colour back into cmmndialog1. After Cancel it holds Arial 12, not bold, italic
    // and blue, even though the answered font was bold.
    void aDuplicateGivesAnEditedControlsFontBack()
    {
        rt::Control *c = m_canvas->Check1.Load(1);
        c->Move(200, 700, 1635, 255);
        c->setFontName(QStringLiteral("Arial"));
        c->setFontSize(12);
        c->setFontItalic(true);
        c->setForeColor(rt::rgb(0, 0, 255));
        m_canvas->textb1.Load(1)->DataField = QStringLiteral("Name");
        selcontrol = c;
        selindex = 1;
        editexisting = 1;
        m_answers->answerFont(QStringLiteral("Courier"), 20, true, false, rt::rgb(255, 0, 0));
        showWith([&](attributesform *d) {
            QCOMPARE(m_canvas->cmmndialog1.FontName, QStringLiteral("Arial"));
            d->fontbutton_Click();
            QCOMPARE(m_canvas->cmmndialog1.FontName, QStringLiteral("Courier"));
            d->datafieldtext->setText(QStringLiteral("Name"));
            d->okbutton_Click();
            QCOMPARE(m_answers->messages(), QStringList{DuplicateMessage});
            d->cancelbutton_Click();
        });
        const rt::CommonDialog &cd = m_canvas->cmmndialog1;
        QCOMPARE(cd.FontName, QStringLiteral("Arial"));
        QCOMPARE(cd.FontSize, 12.0f);
        QCOMPARE(cd.FontBold, false);
        QCOMPARE(cd.FontItalic, true);
        QCOMPARE(cd.Color, rt::rgb(0, 0, 255));
    }

    // Sizes come from the selected control: 1700 wide gives 1700 / 15 = 113.333333333333 and 315
    // high gives 21. The list box uses the box ratios, 1700 / 16 = 106.25 and 315 / 32 = 9.84375.
    // The calendar and image leave both size boxes empty.
    void editModeOpening_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("text box") << "textb1" << "113.333333333333" << "21" << "" << "Name";
        QTest::newRow("label") << "deslabel1" << "113.333333333333" << "21" << "Heading" << "";
        QTest::newRow("multi-line text") << "mltextframe1" << "102.1875" << "21.09375" << "" << "Notes";
        QTest::newRow("list box") << "listbox1" << "106.25" << "9.84375" << "" << "Pick";
        QTest::newRow("check box") << "Check1" << "113.333333333333" << "21" << "Tick me" << "Ticked";
        QTest::newRow("option button") << "radio1" << "113.333333333333" << "21" << "Choose" << "Chosen";
        QTest::newRow("calendar") << "datebox1" << "" << "" << "" << "When";
        QTest::newRow("image") << "Image1" << "" << "" << "" << "";
    }

    void editModeOpening()
    {
        QFETCH(QString, kind);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, text);
        QFETCH(QString, field);
        Form1 &c = *m_canvas;
        rt::Control *sel = nullptr;
        // The multi-line text is selected by its frame, but its field is read from mltext1 at the
        // same index; the button element is loaded too.
        if (kind == QLatin1String("mltextframe1")) {
            sel = c.mltextframe1.Load(2);
            sel->Move(200, 700, 2380, 750);
            c.mltext1.Load(2)->DataField = field;
            c.mltextbutton1.Load(2);
        } else if (kind == QLatin1String("radio1")) {
            sel = c.radio1.Load(2);
            sel->setCaption(text);
            sel->DataField = QStringLiteral("not this one");
            c.radiocap.Load(2)->DataField = field;
        } else {
            for (rt::ControlArray *a : {&c.textb1, &c.deslabel1, &c.listbox1, &c.Check1, &c.datebox1, &c.Image1})
                if (a->name() == kind)
                    sel = a->Load(2);
            sel->DataField = field;
            sel->setCaption(text);
        }
        if (kind == QLatin1String("listbox1"))
            sel->Move(200, 700, 1700, 315);
        else if (kind != QLatin1String("mltextframe1"))
            sel->Move(200, 700, 1700, 315);
        // An image's file lives in its Tag. Opening copies it into imagefile and the location box;
        // for every other kind imagefile keeps "earlier".
        if (kind == QLatin1String("Image1"))
            sel->Tag = QStringLiteral("/pictures/logo.bmp");
        // Both results are set beforehand so the test can tell which ones the edit-mode opening
        // overwrites.
        imagefile = QStringLiteral("earlier");
        disptext = QStringLiteral("earlier");
        selcontrol = sel;
        selindex = 2;
        editexisting = 1;
        showWith([&](attributesform *d) {
            QCOMPARE(d->sizewidth->Text(), width);
            QCOMPARE(d->sizeheight->Text(), height);
            QCOMPARE(d->displaytext->Text(), text);
            QCOMPARE(d->datafieldtext->Text(), field);
            QCOMPARE(d->listconttext->Text(), QString());
            if (kind == QLatin1String("Image1")) {
                QCOMPARE(d->imagelocation->Caption(), QStringLiteral("/pictures/logo.bmp"));
                QCOMPARE(imagefile, QStringLiteral("/pictures/logo.bmp"));
            } else {
                QCOMPARE(d->imagelocation->Caption(), QString());
                QCOMPARE(imagefile, QStringLiteral("earlier"));
            }
            QCOMPARE(disptext, QStringLiteral("earlier")); // only adding empties it
            d->cancelbutton_Click();
        });
    }

    // Opening in edit mode copies the selected control's font and colour into the canvas's common
    // dialog for these three kinds.
    void editModeCopiesTheFontAndColourOfLabelsAndButtons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("label") << "deslabel1";
        QTest::newRow("check box") << "Check1";
        QTest::newRow("option button") << "radio1";
    }

    void editModeCopiesTheFontAndColourOfLabelsAndButtons()
    {
        QFETCH(QString, kind);
        rt::Control *sel = nullptr;
        for (rt::ControlArray *a : {&m_canvas->deslabel1, &m_canvas->Check1, &m_canvas->radio1})
            if (a->name() == kind)
                sel = a->Load(1);
        // An option button is loaded with its radiocap element at the same index.
        if (kind == QLatin1String("radio1"))
            m_canvas->radiocap.Load(1);
        sel->setFontName(QStringLiteral("Courier"));
        sel->setFontSize(14);
        sel->setFontBold(true);
        sel->setFontItalic(true);
        sel->setForeColor(rt::rgb(1, 2, 3));
        selcontrol = sel;
        selindex = 1;
        editexisting = 1;
        // Cancel at once: the copy happens at opening, so it is there even though nothing was
        // accepted.
        showWith([](attributesform *d) { d->cancelbutton_Click(); });
        const rt::CommonDialog &cd = m_canvas->cmmndialog1;
        QCOMPARE(cd.FontName, QStringLiteral("Courier"));
        QCOMPARE(cd.FontSize, 14.0f);
        QVERIFY(cd.FontBold);
        QVERIFY(cd.FontItalic);
        QCOMPARE(cd.Color, rt::rgb(1, 2, 3));
    }

    // The scripted answers are used in order: the first font request is answered, the second
    // cancelled, and the colour requests likewise. The answered font's colour also sets Color. The
    // common dialog belongs to the canvas, so its values outlast the dialog and reach the next
    // showing.
    void fontAndColourSurviveToTheNextShowing()
    {
        rt::CommonDialog &cd = m_canvas->cmmndialog1;
        m_answers->answerFont(QStringLiteral("Arial"), 12, true, false, rt::rgb(255, 0, 0));
        m_answers->cancelFont();
        m_answers->answerColour(rt::rgb(0, 128, 0));
        m_answers->cancelColour();
        showWith([&](attributesform *d) {
            d->fontbutton_Click();
            QCOMPARE(cd.Flags, 259);
            QCOMPARE(cd.FontName, QStringLiteral("Arial"));
            QCOMPARE(cd.FontSize, 12.0f);
            QVERIFY(cd.FontBold);
            QVERIFY(!cd.FontItalic);
            QCOMPARE(cd.Color, rt::rgb(255, 0, 0)); // from the effects box
            d->fontbutton_Click();                  // cancelled: nothing changes
            QCOMPARE(cd.FontName, QStringLiteral("Arial"));
            d->colourbutton_Click();
            QCOMPARE(cd.Color, rt::rgb(0, 128, 0));
            d->colourbutton_Click();
            QCOMPARE(cd.Color, rt::rgb(0, 128, 0));
            d->cancelbutton_Click();
        });
        showWith([](attributesform *d) { d->okbutton_Click(); });
        QCOMPARE(cd.FontName, QStringLiteral("Arial"));
        QCOMPARE(cd.FontSize, 12.0f);
        QCOMPARE(cd.Color, rt::rgb(0, 128, 0));
        // Entry 1 is the cancelled second font request; it was made with the same Flags as the
        // first.
        QCOMPARE(m_answers->shown.at(1).kind, QStringLiteral("font"));
        QCOMPARE(m_answers->shown.at(1).style, 259);
    }

    // The file, filter and default extension left by a project dialog must not leak into the
    // picture choice.
    void browse()
    {
        rt::CommonDialog &cd = m_canvas->cmmndialog1;
        cd.FileName = QStringLiteral("/old/name.dbd");
        cd.Filter = QStringLiteral("Project files|*.dbd|");
        cd.DefaultExt = QStringLiteral("dbd");
        m_answers->answerFile(QStringLiteral("/pictures/cat.jpg"));
        m_answers->cancelFile();
        showWith([&](attributesform *d) {
            d->imagebutton_Click();
            QCOMPARE(cd.Filter, QStringLiteral("All files|*.*|"));
            QCOMPARE(cd.DefaultExt, QString());
            QCOMPARE(imagefile, QStringLiteral("/pictures/cat.jpg"));
            QCOMPARE(d->imagelocation->Caption(), QStringLiteral("/pictures/cat.jpg"));
            // A cancelled browse clears the earlier choice rather than keeping it, so the OK that
            // follows writes an empty imagefile.
            d->imagebutton_Click(); // cancelled: the choice is gone
            QCOMPARE(imagefile, QString());
            QCOMPARE(d->imagelocation->Caption(), QString());
            d->okbutton_Click();
        });
        QCOMPARE(imagefile, QString());
    }

    // Leaving by Cancel and by the close box must behave alike, in add mode and in edit mode.
    void leavingWithoutOkKeepsEarlierResults_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("editing");
        QTest::newRow("Cancel") << false << false;
        QTest::newRow("close box") << true << false;
        QTest::newRow("Cancel while editing") << false << true;
        QTest::newRow("close box while editing") << true << true;
    }

    void leavingWithoutOkKeepsEarlierResults()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, editing);
        // The first showing is accepted so there are results to keep: width 10 gives ctlwidth 150,
        // and the untouched default height gives boxheight 672.
        showWith([](attributesform *d) {
            d->displaytext->setText(QStringLiteral("Before"));
            d->datafieldtext->setText(QStringLiteral("Earlier"));
            d->sizewidth->setText(QStringLiteral("10"));
            d->listconttext->setText(QStringLiteral("one\r\ntwo"));
            d->okbutton_Click();
        });
        rt::Control *t = m_canvas->textb1.Load(1);
        t->Move(200, 700, 3000, 600);
        t->DataField = QStringLiteral("Own");
        if (editing) {
            selcontrol = t;
            selindex = 1;
            editexisting = 1;
        }
        showWith([&](attributesform *d) {
            d->displaytext->setText(QStringLiteral("After"));
            d->datafieldtext->setText(QStringLiteral("Later"));
            d->sizewidth->setText(QStringLiteral("99"));
            d->listconttext->setText(QStringLiteral("three"));
            if (closeBox)
                d->close();
            else
                d->cancelbutton_Click();
        });
        QVERIFY(!attributesformInstance::loaded());
        // Leaving without OK sets attrcancel to -1 and clears editexisting, but writes none of the
        // second showing's typing.
        QCOMPARE(attrcancel, qint16(-1));
        QCOMPARE(editexisting, qint16(0));
        QCOMPARE(fieldname, QStringLiteral("Earlier"));
        QCOMPARE(ctlwidth, qint16(150));
        QCOMPARE(boxheight, qint16(672));
        QCOMPARE(listtext, QStringLiteral("one\r\ntwo"));
        // Only the opening of an add empties these.
        QCOMPARE(disptext, editing ? QStringLiteral("Before") : QString());
        QVERIFY(m_answers->messages().isEmpty());
    }

    // Disabled controls and typed text do not carry over: the dialog is loaded anew from the flags
    // on each showing.
    void eachShowingStartsAfresh()
    {
        setAllFlags(0);
        showWith([](attributesform *d) {
            QVERIFY(!d->displaytext->Enabled());
            d->displaytext->setText(QStringLiteral("typed"));
            d->cancelbutton_Click();
        });
        setAllFlags(1);
        showWith([](attributesform *d) {
            QCOMPARE(d->displaytext->Text(), QString());
            QCOMPARE(d->imagelocation->Caption(), QString());
            for (rt::Control *c : controlsOf(d))
                QVERIFY2(c->Enabled(), qPrintable(c->objectName()));
            d->okbutton_Click();
        });
    }

    // Label2 (the "X" between the sizes) goes off with either size, while Label3 ("Control Size")
    // goes off only when both width and height are unwanted.
    void flagsDisableTheirControls_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QStringList>("disabled");
        QTest::newRow("wanttext") << "wanttext" << QStringList{u"displaytext"_s, u"Label1"_s};
        QTest::newRow("wantwidth") << "wantwidth" << QStringList{u"sizewidth"_s, u"Label4"_s, u"Label2"_s};
        QTest::newRow("wantheight") << "wantheight" << QStringList{u"sizeheight"_s, u"Label5"_s, u"Label2"_s};
        QTest::newRow("wantfont") << "wantfont" << QStringList{u"fontbutton"_s};
        QTest::newRow("wantcolour") << "wantcolour" << QStringList{u"colourbutton"_s};
        QTest::newRow("wantimage") << "wantimage" << QStringList{u"Label7"_s, u"imagelocation"_s, u"imagebutton"_s};
        QTest::newRow("wantfield") << "wantfield" << QStringList{u"Label6"_s, u"datafieldtext"_s};
        QTest::newRow("wantlist") << "wantlist" << QStringList{u"Label8"_s, u"listconttext"_s};
        QTest::newRow("width and height") << "wantwidth wantheight"
                                          << QStringList{u"sizewidth"_s, u"Label4"_s, u"Label2"_s, u"sizeheight"_s, u"Label5"_s,
                                                         u"Label3"_s};
    }

    // The flag column may name several flags separated by blanks; each is cleared through the
    // pointer table before the dialog loads. The flags are read when the dialog loads, so get()
    // alone shows their effect.
    void flagsDisableTheirControls()
    {
        QFETCH(QString, flag);
        QFETCH(QStringList, disabled);
        const std::pair<const char *, qint16 *> flags[] = {
            {"wanttext", &wanttext},   {"wantwidth", &wantwidth},   {"wantheight", &wantheight},
            {"wantfont", &wantfont},   {"wantcolour", &wantcolour}, {"wantimage", &wantimage},
            {"wantfield", &wantfield}, {"wantlist", &wantlist},
        };
        for (const QString &f : flag.split(u' '))
            for (auto [name, var] : flags)
                if (f == QLatin1String(name))
                    *var = 0;
        attributesform *d = attributesformInstance::get();
        QStringList off;
        for (rt::Control *c : controlsOf(d))
            if (!c->Enabled())
                off << c->objectName();
        // Both lists are sorted, so the order in which the controls are found does not matter.
        disabled.sort();
        off.sort();
        QCOMPARE(off, disabled);
    }

    // Only the name box and its label stay on among the non-buttons. Of the buttons, font, colour
    // and browse go off while OK stays on, so a name can still be accepted.
    void theFieldCheckOpensWithTheNameBoxAlone()
    {
        setAllFlags(0);
        wantfield = 1;
        showWith([](attributesform *d) {
            QStringList on;
            for (rt::Control *c : controlsOf(d))
                if (c->Enabled() && c->type() != rt::ControlType::CommandButton)
                    on << c->objectName();
            on.sort();
            QCOMPARE(on, (QStringList{u"Label6"_s, u"datafieldtext"_s}));
            QVERIFY(!d->Label3->Enabled());
            QVERIFY(!d->fontbutton->Enabled());
            QVERIFY(!d->colourbutton->Enabled());
            QVERIFY(!d->imagebutton->Enabled());
            QVERIFY(d->okbutton->Enabled());
            d->datafieldtext->setText(QStringLiteral("Surname"));
            d->okbutton_Click();
        });
        QCOMPARE(attrcancel, qint16(0));
        QCOMPARE(fieldname, QStringLiteral("Surname"));
    }

    // Enter is OK and Esc Cancel, as in every desktop dialog.
    void enterIsOkAndEscIsCancel_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Enter in the text box") << "displaytext" << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter in the field name") << "datafieldtext" << int(Qt::Key_Enter) << true;
        QTest::newRow("Enter in a size") << "sizewidth" << int(Qt::Key_Return) << true;
        QTest::newRow("Esc in the text box") << "displaytext" << int(Qt::Key_Escape) << false;
        QTest::newRow("Esc in the list") << "listconttext" << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter on Cancel presses Cancel") << "cancelbutton" << int(Qt::Key_Return) << false;
    }

    // fieldname is preset to "earlier" to show that only OK writes it. disptext is empty after a
    // Cancel because the add-mode opening emptied it.
    void enterIsOkAndEscIsCancel()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, ok);
        fieldname = QStringLiteral("earlier");
        showWith([&](attributesform *d) {
            d->show();
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->datafieldtext->setText(QStringLiteral("Total"));
            d->displaytext->setText(QStringLiteral("Sum"));
            QWidget *w = d->findChild<QWidget *>(focus);
            QVERIFY(w);
            w->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QVERIFY(!attributesformInstance::loaded());
        });
        QCOMPARE(attrcancel, qint16(ok ? 0 : -1));
        QCOMPARE(fieldname, ok ? QStringLiteral("Total") : QStringLiteral("earlier"));
        QCOMPARE(disptext, ok ? QStringLiteral("Sum") : QString());
        QCOMPARE(editexisting, qint16(0));
    }

    // Enter on a button presses that button; Enter in the list starts an item.
    void enterOnTheFontButtonAndInTheList()
    {
        m_answers->cancelFont();
        showWith([&](attributesform *d) {
            d->show();
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->fontbutton->widget()->setFocus();
            QTest::keyClick(d->fontbutton->widget(), Qt::Key_Return);
            QCOMPARE(m_answers->shown.last().kind, QStringLiteral("font"));
            QVERIFY(attributesformInstance::loaded());
            QWidget *list = d->listconttext->widget();
            list->setFocus();
            QTest::keyClicks(list, QStringLiteral("Red"));
            QTest::keyClick(list, Qt::Key_Return);
            QTest::keyClicks(list, QStringLiteral("Green"));
            QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(attributesformInstance::loaded());
            d->okbutton_Click();
        });
        // Both Enters in the list give CR LF, so the text ends with "\r\n" after "Green".
        QCOMPARE(listtext, QStringLiteral("Red\r\nGreen\r\n"));
    }

    // A refusal keeps the dialog open after Enter as after a click on OK.
    void enterRunsOksChecks()
    {
        showWith([&](attributesform *d) {
            d->show();
            QVERIFY(QTest::qWaitForWindowActive(d));
            d->datafieldtext->setText(QStringLiteral("12"));
            d->datafieldtext->widget()->setFocus();
            QTest::keyClick(d->datafieldtext->widget(), Qt::Key_Return);
            QCOMPARE(m_answers->messages(), QStringList{NumericMessage});
            QVERIFY(attributesformInstance::loaded());
            QTest::keyClick(d->datafieldtext->widget(), Qt::Key_Escape);
            QVERIFY(!attributesformInstance::loaded());
        });
        QCOMPARE(attrcancel, qint16(-1));
    }

    // The name is numeric, is also held by a text box, and the width 5000 is beyond the limit.
    // Only the numeric message appears, so the name's numeric check runs before the duplicate and
    // size checks.
    void theChecksComeInTheirOrder()
    {
        // A numeric name is refused before it is looked for among the others.
        m_canvas->textb1.Load(1)->DataField = QStringLiteral("12");
        showWith([&](attributesform *d) {
            d->datafieldtext->setText(QStringLiteral("12"));
            d->sizewidth->setText(QStringLiteral("5000"));
            d->okbutton_Click();
            d->datafieldtext->setText(QStringLiteral("12"));
            d->cancelbutton_Click();
        });
        QCOMPARE(m_answers->messages(), QStringList{NumericMessage});
    }

    // Return typed into the list box stores CR LF between the lines; no trailing line end is added
    // when the last line has none.
    void aTypedListHasCrLfLineEnds()
    {
        showWith([](attributesform *d) {
            // What the keyboard's Enter puts in the box.
            QTest::keyClicks(d->listconttext->widget(), QStringLiteral("Red"));
            QTest::keyClick(d->listconttext->widget(), Qt::Key_Return);
            QTest::keyClicks(d->listconttext->widget(), QStringLiteral("Green"));
            d->okbutton_Click();
        });
        QCOMPARE(listtext, QStringLiteral("Red\r\nGreen"));
    }
};

// Creates the application and runs every private slot, each between init and cleanup.
QTEST_MAIN(tst_attributesform)
#include "tst_attributesform.moc"
