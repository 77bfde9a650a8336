/*
 * Tests how Form1's add methods place each kind of control. Each add opens the attributesform
 * dialog, which ScriptedDialogs answers through handlers registered by answer. The control is then
 * created at 200, 700 with the dialog's text, field, size, list, font and picture, or with its
 * kind's defaults on Cancel. Module1 globals such as ctlindex, fieldname, disptext, listtext and
 * attrcancel carry values into and out of the dialog, so init clears them and the tests check
 * them. Further tests cover picture files and the refusal of values the project file cannot store.
 */
#include "attributesform.h"
#include "form1.h"
#include "designwriter.h"

#include "module1.h"
#include "projectfile.h"
#include "canvasstate.h"
#include "app.h"
#include "scripteddialogs.h"
#include "vbcolor.h"
#include "appfolder.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;

namespace {

// The message that every unreadable or missing picture shows, compared word for word below.
const QString PictureMessage =
    QStringLiteral("Images can be of the following types only: bmp, jpg, gif, wmf, ico or cur ");

using AddMethod = void (Form1::*)();

// A 1 x 1 GIF: Qt reads GIF but does not write it.
const QByteArray TinyGif =
    QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

} // namespace

// Registers the member-function pointer type so that data rows can say which add method to call.
Q_DECLARE_METATYPE(AddMethod)

class tst_placing : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> m_canvas;
    std::unique_ptr<rt::ScriptedDialogs> m_answers;

    // Answers the next properties dialog: fills it, then OK (or Cancel).
    void answer(std::function<void(attributesform *)> fill = {}, bool ok = true)
    {
        // Registers one handler for an attributesform shown modally, so a test that adds two
        // controls calls answer twice. The handler runs while the dialog is open, so fill can set
        // its boxes or check state before OK or Cancel closes it.
        m_answers->onModal(QStringLiteral("attributesform"), [fill, ok](rt::Form *f) {
            auto *d = static_cast<attributesform *>(f);
            if (fill)
                fill(d);
            if (ok)
                d->okbutton_Click();
            else
                d->cancelbutton_Click();
        });
    }

    // Runs the dialog once, as a caller that only reads the results would.
    static void answerFormDirectly() { attributesformInstance::get()->showModal(); }

    // Place and size in twips as one rectangle, so a single comparison covers all four.
    static QRectF place(const rt::Control *c) { return QRectF(c->Left(), c->Top(), c->Width(), c->Height()); }

private slots:
    void init()
    {
        // A fresh script and a fresh canvas for each test, so no answer or control carries over.
        m_answers = std::make_unique<rt::ScriptedDialogs>();
        m_canvas = std::make_unique<Form1>();
        m_canvas->setClientSize(9885, 4425);
        // The dialog globals survive from test to test. Each test therefore starts with no edit in
        // progress, empty names and sizes, no cancel and ctlindex 0.
        editexisting = 0;
        disptext = fieldname = imagefile = listtext = QString();
        ctlwidth = ctlheight = boxwidth = boxheight = 0;
        attrcancel = 0;
        ctlindex = 0;
    }

    void cleanup()
    {
        // Each test has to end with the dialog unloaded and with nothing in the script's
        // unexpected list, whose lines become the failure text.
        QVERIFY(!attributesformInstance::loaded());
        QVERIFY2(m_answers->unexpected.isEmpty(), qPrintable(m_answers->unexpected.join(u'\n')));
        m_canvas.reset();
        m_answers.reset();
    }

    void eachKindAsksForItsOwnFields_data()
    {
        QTest::addColumn<AddMethod>("add");
        QTest::addColumn<QList<int>>("flags"); // text width height font colour image field list
        QTest::newRow("text box") << &Form1::addtextbox << QList<int>{0, 1, 1, 0, 0, 0, 1, 0};
        QTest::newRow("label") << &Form1::addlabel << QList<int>{1, 1, 1, 1, 1, 0, 0, 0};
        QTest::newRow("multi-line text") << &Form1::addmultilinetext << QList<int>{0, 1, 1, 0, 0, 0, 1, 0};
        QTest::newRow("drop-down") << &Form1::addcombobox << QList<int>{0, 1, 1, 0, 0, 0, 1, 1};
        QTest::newRow("list box") << &Form1::addlistbox << QList<int>{0, 1, 1, 0, 0, 0, 1, 1};
        QTest::newRow("image") << &Form1::addimage << QList<int>{0, 0, 0, 0, 0, 1, 0, 0};
        QTest::newRow("check box") << &Form1::addcheckbox << QList<int>{1, 1, 1, 1, 1, 0, 1, 0};
        QTest::newRow("option button") << &Form1::addradiobutton << QList<int>{1, 1, 1, 1, 1, 0, 1, 0};
        QTest::newRow("calendar") << &Form1::addcalendar << QList<int>{0, 0, 0, 0, 0, 0, 1, 0};
    }

    void eachKindAsksForItsOwnFields()
    {
        QFETCH(AddMethod, add);
        QFETCH(QList<int>, flags);
        testsupport::AppFolder app;
        QList<int> seen;
        answer([&](attributesform *d) {
            // The want globals are read while the dialog is open, and the display text and data
            // field boxes are checked to be enabled to match them.
            seen = {wanttext, wantwidth, wantheight, wantfont, wantcolour, wantimage, wantfield, wantlist};
            QCOMPARE(d->displaytext->Enabled(), flags[0] == 1);
            QCOMPARE(d->datafieldtext->Enabled(), flags[6] == 1);
            QCOMPARE(editexisting, qint16(0));
        });
        (m_canvas.get()->*add)();
        QCOMPARE(seen, flags);
        // The canvas started empty, so the new element is number 1.
        QCOMPARE(ctlindex, qint16(1));
    }

    void theNewElementWaitsInvisiblyWhileTheDialogIsOpen_data()
    {
        QTest::addColumn<AddMethod>("add");
        QTest::addColumn<QStringList>("arrays");
        QTest::newRow("text box") << &Form1::addtextbox << QStringList{u"textb1"_s};
        QTest::newRow("label") << &Form1::addlabel << QStringList{u"deslabel1"_s};
        QTest::newRow("multi-line text") << &Form1::addmultilinetext
                                         << QStringList{u"mltextframe1"_s, u"mltextbutton1"_s, u"mltext1"_s};
        QTest::newRow("drop-down") << &Form1::addcombobox << QStringList{u"combox1"_s, u"comboboxlabel"_s, u"comboxcombo"_s};
        QTest::newRow("list box") << &Form1::addlistbox << QStringList{u"listbox1"_s};
        QTest::newRow("image") << &Form1::addimage << QStringList{u"Image1"_s};
        QTest::newRow("check box") << &Form1::addcheckbox << QStringList{u"Check1"_s};
        QTest::newRow("calendar") << &Form1::addcalendar << QStringList{u"datebox1"_s};
        // The option button's arrays get element 2 only after the dialog, so no array has it while
        // the dialog is open.
        QTest::newRow("option button, after the dialog") << &Form1::addradiobutton << QStringList{};
    }

    void theNewElementWaitsInvisiblyWhileTheDialogIsOpen()
    {
        QFETCH(AddMethod, add);
        QFETCH(QStringList, arrays);
        testsupport::AppFolder app;
        Form1 &c = *m_canvas;
        // Every array that any add method uses, so the check below shows which ones an add
        // touched.
        const QList<rt::ControlArray *> all = {&c.textb1,    &c.deslabel1,  &c.mltextframe1,  &c.mltextbutton1,
                                               &c.mltext1,   &c.combox1,    &c.comboboxlabel, &c.comboxcombo,
                                               &c.listbox1,  &c.Image1,     &c.Check1,        &c.radio1,
                                               &c.radiocap,  &c.datebox1};
        // Element 1 exists already: the new one is 2.
        for (rt::ControlArray *a : all)
            a->Load(1);
        answer([&](attributesform *) {
            QCOMPARE(ctlindex, qint16(2));
            for (rt::ControlArray *a : all) {
                // Only the arrays of the kind being added have element 2, and that element stays
                // hidden while the dialog is open.
                const bool made = arrays.contains(a->name());
                QCOMPARE(a->exists(2), made);
                if (made)
                    QVERIFY(!a->at(2)->Visible());
            }
        });
        (m_canvas.get()->*add)();
    }

    void theFirstTextBox()
    {
        m_canvas->cmmndialog1.Color = rt::rgb(0, 0, 128);
        answer([](attributesform *d) { d->datafieldtext->setText(QStringLiteral("Surname")); });
        m_canvas->addtextbox();
        rt::Control *t = m_canvas->textb1(1);
        QVERIFY(t);
        // With no display text typed, the text is the kind's name followed by its number.
        QCOMPARE(t->Text(), QStringLiteral("Textbox 1"));
        QCOMPARE(place(t), QRectF(200, 700, 1500, 315));
        QCOMPARE(t->DataField, QStringLiteral("Surname"));
        QCOMPARE(t->ForeColor(), rt::rgb(0, 0, 128)); // although Colour is off for text boxes
        QVERIFY(t->Visible());
        QVERIFY(t->Locked());
    }

    void textBoxSizes_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSizeF>("size");
        // Sizes are typed in pixels at 15 twips each: 200 × 15 = 3000 and 30 × 15 = 450.
        QTest::newRow("typed") << "200" << "30" << QSizeF(3000, 450);
        QTest::newRow("abc takes the default") << "abc" << "abc" << QSizeF(1500, 315);
        // A non-number keeps the default 1500 x 315. 10.5 × 15 = 157.5 rounds to the even 158, and
        // an empty height keeps 315.
        QTest::newRow("10.5") << "10.5" << "" << QSizeF(158, 315);
    }

    void textBoxSizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSizeF, size);
        answer([&](attributesform *d) {
            d->sizewidth->setText(width);
            d->sizeheight->setText(height);
        });
        m_canvas->addtextbox();
        QCOMPARE(place(m_canvas->textb1(1)).size(), size);
    }

    void controlsPlacedInARowStackAtOnePlace()
    {
        answer();
        answer();
        m_canvas->addtextbox();
        m_canvas->addtextbox();
        QCOMPARE(m_canvas->textb1(2)->Text(), QStringLiteral("Textbox 2"));
        // Each new text box goes to 200, 700, so the second one covers the first.
        QCOMPARE(place(m_canvas->textb1(1)).topLeft(), QPointF(200, 700));
        QCOMPARE(place(m_canvas->textb1(2)).topLeft(), QPointF(200, 700));
    }

    void aMultiLineText_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QRectF>("text");
        QTest::addColumn<QRectF>("button");
        QTest::addColumn<QRectF>("frame");
        // In both rows the button's left is the text's width + 105, and its top is the text's
        // height − 255. The frame's width is the button's left + 615 + 25, and its height is the
        // text's height + 75. Here that gives 1600 + 105 = 1705, 672 − 255 = 417, 1705 + 615 + 25
        // = 2345 and 672 + 75 = 747.
        QTest::newRow("empty sizes") << true << QRectF(0, 0, 1600, 672) << QRectF(1705, 417, 615, 315)
                                     << QRectF(200, 700, 2345, 747);
        // Cancel uses the template's 1635 x 675 text, not the 3200 x 640 left behind by an earlier
        // dialog.
        QTest::newRow("cancelled") << false << QRectF(0, 0, 1635, 675) << QRectF(1740, 420, 615, 315)
                                   << QRectF(200, 700, 2380, 750);
    }

    void aMultiLineText()
    {
        QFETCH(bool, ok);
        QFETCH(QRectF, text);
        QFETCH(QRectF, button);
        QFETCH(QRectF, frame);
        // An earlier dialog left a name and sizes behind.
        fieldname = QStringLiteral("Earlier");
        // None of these leftovers reach the new control. With empty size boxes the text is 1600 x
        // 672, and on Cancel the field stays empty rather than Earlier.
        ctlwidth = boxwidth = 3200;
        ctlheight = boxheight = 640;
        m_canvas->cmmndialog1.Color = rt::rgb(200, 0, 0);
        answer([](attributesform *d) { d->datafieldtext->setText(QStringLiteral("Notes")); }, ok);
        m_canvas->addmultilinetext();
        rt::Control *f = m_canvas->mltextframe1(1);
        rt::Control *t = m_canvas->mltext1(1);
        rt::Control *b = m_canvas->mltextbutton1(1);
        QVERIFY(f && t && b);
        QCOMPARE(place(t), text);
        QCOMPARE(place(b), button);
        QCOMPARE(place(f), frame);
        QCOMPARE(t->containerControl(), f);
        QCOMPARE(b->containerControl(), f);
        QCOMPARE(t->Text(), QStringLiteral("MultiLine Text 1"));
        QCOMPARE(f->Caption(), QStringLiteral("mltextframe 1"));
        QCOMPARE(b->Caption(), QStringLiteral("&Open"));
        // The field typed is kept only on OK.
        QCOMPARE(t->DataField, ok ? QStringLiteral("Notes") : QString());
        QCOMPARE(t->ForeColor(), rt::rgb(200, 0, 0));
        QVERIFY(f->Visible() && t->Visible() && b->Visible());
    }

    void aDropDown()
    {
        answer([](attributesform *d) {
            d->datafieldtext->setText(QStringLiteral("Colour"));
            d->listconttext->setText(QStringLiteral("Red\r\nGreen\r\nBlue"));
        });
        m_canvas->addcombobox();
        rt::Control *picture = m_canvas->combox1(1);
        rt::Control *label = m_canvas->comboboxlabel(1);
        rt::Control *list = m_canvas->comboxcombo(1);
        QCOMPARE(place(picture), QRectF(200, 700, 1500, 315));
        // The caption label sits 60 twips in from the picture's corner.
        QCOMPARE(place(label).topLeft(), QPointF(260, 760));
        QCOMPARE(place(list), QRectF(200, 700, 615, 315));
        QCOMPARE(label->Caption(), QStringLiteral("Combo Box 1"));
        QCOMPARE(list->DataField, QStringLiteral("Colour"));
        // Each line of the list text becomes one item.
        QCOMPARE(list->items(), (QStringList{u"Red"_s, u"Green"_s, u"Blue"_s}));
        QVERIFY(picture->Visible() && label->Visible());
        // The list part is placed, filled and given the field, yet stays hidden; the picture and
        // the label are what show on the canvas.
        QVERIFY(!list->Visible());
        // The caption stands in front of its picture.
        const QObjectList order = m_canvas->children();
        QVERIFY(order.indexOf(label->widget()) > order.indexOf(picture->widget()));
        // listtext is empty after the add.
        QCOMPARE(listtext, QString());
    }

    void listItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("three lines") << "Red\r\nGreen\r\nBlue" << QStringList{u"Red"_s, u"Green"_s, u"Blue"_s};
        QTest::newRow("a blank line") << "Red\r\n\r\nBlue" << QStringList{u"Red"_s, u""_s, u"Blue"_s};
        // A line end at the very end adds no empty item, while a blank line inside the text does.
        QTest::newRow("ended by a line end") << "a\r\nb\r\n" << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("one line") << "only" << QStringList{u"only"_s};
        QTest::newRow("a blank first line") << "\r\nx" << QStringList{u""_s, u"x"_s};
        // Bare line feeds split the text too.
        QTest::newRow("typed with bare line feeds") << "Red\nGreen\n" << QStringList{u"Red"_s, u"Green"_s};
        QTest::newRow("nothing") << "" << QStringList{};
    }

    void listItems()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        answer([&](attributesform *d) { d->listconttext->setText(text); });
        // One answer for each add, so the drop-down and the list box both get the same text.
        answer([&](attributesform *d) { d->listconttext->setText(text); });
        m_canvas->addcombobox();
        m_canvas->addlistbox();
        QCOMPARE(m_canvas->comboxcombo(1)->items(), items);
        QCOMPARE(m_canvas->listbox1(1)->items(), items);
        // listtext is empty again after both adds.
        QCOMPARE(listtext, QString());
    }

    void aListBox_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("empty sizes") << "" << "" << true << QSizeF(1600, 672);
        // "00" and "0.0" read as zero and give a 0 x 0 list box.
        QTest::newRow("sizes 0") << "00" << "0.0" << true << QSizeF(0, 0);
        // List-box sizes do not follow the text box's 15 twips per pixel: 50 gives 800 and 4 gives
        // 128.
        QTest::newRow("typed") << "50" << "4" << true << QSizeF(800, 128);
        // On Cancel the list box keeps the template size and gets no field or items, whatever was
        // typed.
        QTest::newRow("cancelled keeps the template's") << "50" << "4" << false << QSizeF(1635, 840);
    }

    void aListBox()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, ok);
        QFETCH(QSizeF, size);
        // A leftover listtext: neither row's items come from it, since OK gives x and y and Cancel
        // gives none.
        listtext = QStringLiteral("left\r\nover");
        m_canvas->cmmndialog1.Color = rt::rgb(0, 99, 0);
        answer(
            [&](attributesform *d) {
                d->sizewidth->setText(width);
                d->sizeheight->setText(height);
                d->datafieldtext->setText(QStringLiteral("Pick"));
                d->listconttext->setText(QStringLiteral("x\r\ny"));
            },
            ok);
        m_canvas->addlistbox();
        rt::Control *l = m_canvas->listbox1(1);
        QCOMPARE(place(l), QRectF(QPointF(200, 700), size));
        QCOMPARE(l->DataField, ok ? QStringLiteral("Pick") : QString());
        QCOMPARE(l->items(), ok ? (QStringList{u"x"_s, u"y"_s}) : QStringList());
        QCOMPARE(l->ForeColor(), rt::rgb(0, 99, 0));
        QVERIFY(l->Visible());
    }

    void aCancelledAddTakesNoEarlierName_data()
    {
        QTest::addColumn<AddMethod>("add");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("caption");
        QTest::newRow("text box") << &Form1::addtextbox << "textb1" << "Textbox 1";
        QTest::newRow("drop-down") << &Form1::addcombobox << "comboxcombo" << "Combo Box 1";
        QTest::newRow("check box") << &Form1::addcheckbox << "Check1" << "Checkbox 1";
        QTest::newRow("option button") << &Form1::addradiobutton << "radiocap" << "Radio button 1";
        QTest::newRow("calendar") << &Form1::addcalendar << "datebox1" << "";
    }

    void aCancelledAddTakesNoEarlierName()
    {
        QFETCH(AddMethod, add);
        QFETCH(QString, carrier);
        QFETCH(QString, caption);
        // The last dialog ended with OK named a field and gave sizes and items.
        answer([](attributesform *d) {
            d->datafieldtext->setText(QStringLiteral("Total"));
            d->sizewidth->setText(QStringLiteral("300"));
            d->listconttext->setText(QStringLiteral("a\r\nb"));
        });
        // Runs that first dialog without adding a control, so its OK leaves only the globals
        // behind.
        answerFormDirectly();
        // This one is cancelled after the same was typed.
        answer(
            [](attributesform *d) {
                d->displaytext->setText(QStringLiteral("typed, then cancelled"));
                d->datafieldtext->setText(QStringLiteral("Total2"));
                d->sizewidth->setText(QStringLiteral("300"));
                d->listconttext->setText(QStringLiteral("a\r\nb"));
            },
            false);
        (m_canvas.get()->*add)();
        // attrcancel is −1 after the cancelled dialog.
        QCOMPARE(attrcancel, qint16(-1));
        Form1 &c = *m_canvas;
        rt::Control *carried = nullptr;
        // Finds element 1 of the array named by the row.
        for (rt::ControlArray *a : {&c.textb1, &c.comboxcombo, &c.Check1, &c.radiocap, &c.datebox1})
            if (a->name() == carrier)
                carried = a->at(1);
        QVERIFY(carried);
        // Nothing from either dialog reaches the control: it gets no field and no list items, and
        // it keeps the kind's own caption and template size.
        QCOMPARE(carried->DataField, QString());
        QCOMPARE(fieldname, QString());
        QCOMPARE(carried->ListCount(), 0);
        if (carrier == QLatin1String("textb1")) {
            QCOMPARE(carried->Text(), caption);
            QCOMPARE(place(carried).size(), QSizeF(1500, 315));
        } else if (carrier == QLatin1String("comboxcombo")) {
            QCOMPARE(c.comboboxlabel(1)->Caption(), caption);
            QCOMPARE(place(c.combox1(1)).size(), QSizeF(1500, 315));
        } else if (carrier == QLatin1String("Check1")) {
            QCOMPARE(carried->Caption(), caption);
            // Check boxes and option buttons keep their own template sizes, 1635 x 255 and 1695 x
            // 195.
            QCOMPARE(place(carried).size(), QSizeF(1635, 255));
        } else if (carrier == QLatin1String("radiocap")) {
            QCOMPARE(c.radio1(1)->Caption(), caption);
            QCOMPARE(place(c.radio1(1)).size(), QSizeF(1695, 195));
        }
    }

    // A value refused at OK because the project file cannot store it does
    // not reach the canvas through Cancel: the new control takes its kind's
    // own caption or picture. Other values of the refused OK are kept.
    void aValueTheFileCannotStoreNeverReachesTheCanvasThroughCancel_data()
    {
        QTest::addColumn<AddMethod>("add");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("placed");
        const QString textBox = QStringLiteral("Text to display");
        QTest::newRow("a label's double quote")
            << &Form1::addlabel << u"Say \"hi\""_s << "" << "" << attributesform::doubleQuoteMessage(textBox)
            << "Label 1";
        // The text ends in half of a character pair, and the message names that character's code.
        QTest::newRow("a label's half of a character pair")
            << &Form1::addlabel << u"in "_s + QChar(0xD800) << "" << ""
            << attributesform::unstorableCharacterMessage(textBox, 0xD800) << "Label 1";
        QTest::newRow("a check box's double quote")
            << &Form1::addcheckbox << u"a\"b"_s << "" << "" << attributesform::doubleQuoteMessage(textBox)
            << "Checkbox 1";
        QTest::newRow("an option button's half of a character pair")
            << &Form1::addradiobutton << QString(QChar(0xDFFF)) << "" << ""
            << attributesform::unstorableCharacterMessage(textBox, 0xDFFF) << "Radio button 1";
        // The picture's name holds half of a character pair, so the add falls back to zodaz.ico.
        QTest::newRow("a picture named with half of a character pair")
            << &Form1::addimage << "" << "" << u"\u017c\u00f3\u0142w"_s + QChar(0xD800) + u".gif"_s
            << attributesform::pictureCharacterMessage(0xD800) << "zodaz.ico";
        QTest::newRow("a picture named with a double quote")
            << &Form1::addimage << "" << "" << u"a\"b.gif"_s << attributesform::pictureQuoteMessage()
            << "zodaz.ico";
        // Width 5000 fails the size check, not the text check, so Cancel keeps Hello as the
        // caption and in disptext.
        QTest::newRow("a text the file can store, refused for its size")
            << &Form1::addlabel << "Hello" << "5000" << "" << attributesform::sizeLimitsMessage() << "Hello";
    }

    void aValueTheFileCannotStoreNeverReachesTheCanvasThroughCancel()
    {
        QFETCH(AddMethod, add);
        QFETCH(QString, text);
        QFETCH(QString, width);
        QFETCH(QString, picture);
        QFETCH(QString, message);
        QFETCH(QString, placed);
        testsupport::AppFolder app;
        // For picture rows, the scripted file dialog returns this path when imagebutton_Click
        // opens it.
        if (!picture.isEmpty())
            m_answers->answerFile(app.file(picture));
        // Unlike answer, this handler presses OK and then Cancel within one showing of the dialog.
        m_answers->onModal(QStringLiteral("attributesform"), [&](rt::Form *f) {
            auto *d = static_cast<attributesform *>(f);
            d->displaytext->setText(text);
            d->sizewidth->setText(width);
            if (!picture.isEmpty())
                d->imagebutton_Click();
            d->okbutton_Click();
            QVERIFY(attributesformInstance::loaded()); // refused: still open
            // Cancel comes straight after the refused OK, and the checks below look at what that
            // leaves on the canvas.
            d->cancelbutton_Click();
        });
        (m_canvas.get()->*add)();
        // Exactly one message appears, the one shown by the refused OK.
        QCOMPARE(m_answers->messages(), QStringList({message}));
        QCOMPARE(attrcancel, qint16(-1));
        if (picture.isEmpty()) {
            // Only one of the three kinds exists, so the first non-null among label, check box and
            // option button is the one that was placed.
            const rt::Control *c = m_canvas->deslabel1(1) ? m_canvas->deslabel1(1)
                                   : m_canvas->Check1(1)  ? m_canvas->Check1(1)
                                                          : m_canvas->radio1(1);
            QVERIFY(c && c->Visible());
            QCOMPARE(c->Caption(), placed);
            // disptext holds the placed caption as well.
            QCOMPARE(disptext, placed);
        } else {
            const rt::Control *img = m_canvas->Image1(1);
            QVERIFY(img && img->Visible());
            QCOMPARE(img->Tag, app.file(placed));
            // Tag and imagefile both hold the full path of zodaz.ico in the program folder.
            QCOMPARE(imagefile, app.file(placed));
        }
        // So Save leaves nothing placed out of the file.
        const designfiles::CollectedDesign saved =
            designfiles::collectDesign(*m_canvas, app.file(QStringLiteral("projects")));
        // The collected design lists no failures and writes, so nothing that the file cannot store
        // was placed.
        QCOMPARE(saved.failed, QStringList());
        QVERIFY(projectfile::write(saved.design).ok());
    }

    // Editing, the refused value goes back to the one the control has.
    void aRefusedValueThroughCancelLeavesAnEditedControlsOwn()
    {
        testsupport::AppFolder app;
        answer([](attributesform *d) { d->displaytext->setText(QStringLiteral("Old")); });
        m_canvas->addlabel();
        answer();
        m_canvas->addimage();
        const QString icon = app.file(QStringLiteral("zodaz.ico"));

        // Makes the label placed above the control that editselected works on.
        selcontrol = m_canvas->deslabel1(1);
        selindex = 1;
        answer([](attributesform *d) {
            d->displaytext->setText(u"Say \"hi\""_s);
            d->okbutton_Click();
        }, false);
        // OK is refused for the quote and the answer then cancels, so the label keeps Old and
        // disptext goes back to it.
        m_canvas->editselected();
        QCOMPARE(m_canvas->deslabel1(1)->Caption(), QStringLiteral("Old"));
        QCOMPARE(disptext, QStringLiteral("Old"));

        selcontrol = m_canvas->Image1(1);
        // The file dialog returns a name holding half of a character pair, so the image keeps its
        // icon.
        m_answers->answerFile(app.file(u"\u017c\u00f3\u0142w"_s + QChar(0xD800) + u".gif"_s));
        answer([](attributesform *d) {
            d->imagebutton_Click();
            d->okbutton_Click();
        }, false);
        m_canvas->editselected();
        QCOMPARE(m_canvas->Image1(1)->Tag, icon);
        QCOMPARE(imagefile, icon);
        // The two messages come in the order of the two refused OKs.
        QCOMPARE(m_answers->messages(),
                 QStringList({attributesform::doubleQuoteMessage(QStringLiteral("Text to display")),
                              attributesform::pictureCharacterMessage(0xD800)}));
    }

    void aLabel()
    {
        rt::CommonDialog &cd = m_canvas->cmmndialog1;
        // The scripted font dialog returns Courier at 12 points, not bold, italic and blue, and
        // fontbutton_Click takes all of it.
        m_answers->answerFont(QStringLiteral("Courier"), 12, false, true, rt::rgb(0, 0, 255));
        answer([](attributesform *d) {
            d->displaytext->setText(QStringLiteral("Customer"));
            d->fontbutton_Click();
        });
        // The second label's dialog is answered with a plain OK.
        answer();
        m_canvas->addlabel();
        m_canvas->addlabel();
        rt::Control *l = m_canvas->deslabel1(1);
        QCOMPARE(l->Caption(), QStringLiteral("Customer"));
        QCOMPARE(place(l).topLeft(), QPointF(200, 700));
        QCOMPARE(l->FontName(), QStringLiteral("Courier"));
        QCOMPARE(l->FontSize(), 12.0f);
        QVERIFY(!l->FontBold());
        QVERIFY(l->FontItalic());
        QCOMPARE(l->ForeColor(), rt::rgb(0, 0, 255));
        QVERIFY(l->Visible());
        // The next label keeps the font and colour chosen last, and says its number.
        QCOMPARE(m_canvas->deslabel1(2)->Caption(), QStringLiteral("Label 2"));
        QCOMPARE(m_canvas->deslabel1(2)->FontName(), QStringLiteral("Courier"));
        QCOMPARE(m_canvas->deslabel1(2)->ForeColor(), rt::rgb(0, 0, 255));
        // The font stays in cmmndialog1, and the second label, placed without opening the font
        // dialog, shows the same name and colour.
        QCOMPARE(cd.FontName, QStringLiteral("Courier"));
        // Sized to its caption, in front of what was placed before.
        QVERIFY(l->Width() > 0);
        const QObjectList order = m_canvas->children();
        // A later control's widget comes after the earlier one among the canvas's children, which
        // puts it in front.
        QVERIFY(order.indexOf(m_canvas->deslabel1(2)->widget()) > order.indexOf(l->widget()));
    }

    void aLabelBeforeAnyFontIsChosen()
    {
        answer();
        m_canvas->addlabel();
        rt::Control *l = m_canvas->deslabel1(1);
        QCOMPARE(l->Caption(), QStringLiteral("Label 1"));
        // Before any font is chosen, a label gets this default font at 10 points, and the common
        // dialog's FontName stays empty.
        QCOMPARE(l->FontName(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(l->FontSize(), 10.0f);
        QVERIFY(!l->FontBold());
        QVERIFY(!l->FontItalic());
        QCOMPARE(m_canvas->cmmndialog1.FontName, QString()); // still none chosen
    }

    void checkBoxesAndOptionButtonsBringArial_data()
    {
        QTest::addColumn<AddMethod>("add");
        QTest::newRow("check box") << &Form1::addcheckbox;
        QTest::newRow("option button") << &Form1::addradiobutton;
    }

    void checkBoxesAndOptionButtonsBringArial()
    {
        QFETCH(AddMethod, add);
        answer();
        // The second answer serves the addlabel call below.
        answer();
        (m_canvas.get()->*add)();
        rt::Control *c = m_canvas->Check1.exists(1) ? m_canvas->Check1(1) : m_canvas->radio1(1);
        QCOMPARE(c->FontName(), QStringLiteral("Arial"));
        QCOMPARE(c->FontSize(), 10.0f);
        QVERIFY(!c->FontBold());
        QVERIFY(!c->FontItalic());
        // Placing a check box or an option button sets the common dialog's font to Arial.
        QCOMPARE(m_canvas->cmmndialog1.FontName, QStringLiteral("Arial"));
        // From then on every control takes it, labels too.
        m_canvas->addlabel();
        QCOMPARE(m_canvas->deslabel1(1)->FontName(), QStringLiteral("Arial"));
    }

    void aCheckBox_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // Placing keeps the template's size whatever is entered; editing applies it.
        QTest::newRow("empty sizes") << "" << "";
        QTest::newRow("typed") << "150" << "20";
    }

    void aCheckBox()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        m_canvas->cmmndialog1.Color = rt::rgb(10, 20, 30);
        answer([&](attributesform *d) {
            d->displaytext->setText(QStringLiteral("Paid"));
            d->datafieldtext->setText(QStringLiteral("IsPaid"));
            d->sizewidth->setText(width);
            d->sizeheight->setText(height);
        });
        m_canvas->addcheckbox();
        rt::Control *c = m_canvas->Check1(1);
        QCOMPARE(c->Caption(), QStringLiteral("Paid"));
        QCOMPARE(c->DataField, QStringLiteral("IsPaid"));
        // A new check box starts unchecked.
        QCOMPARE(c->Value(), 0);
        QCOMPARE(c->ForeColor(), rt::rgb(10, 20, 30));
        // Both rows end at the template's 1635 x 255, whatever sizes were typed.
        QCOMPARE(place(c), QRectF(200, 700, 1635, 255));
        QVERIFY(c->Visible());
    }

    void anOptionButton()
    {
        m_canvas->radio1.Load(1);
        m_canvas->radiocap.Load(1);
        answer([&](attributesform *) {
            // While the dialog is open, ctlindex is already 2 but radio1 has no element 2 yet.
            QCOMPARE(ctlindex, qint16(2));
            QCOMPARE(m_canvas->radio1.UBound(), 1);
        });
        m_canvas->addradiobutton();
        rt::Control *r = m_canvas->radio1(2);
        rt::Control *cap = m_canvas->radiocap(2);
        QVERIFY(r && cap);
        QCOMPARE(r->Caption(), QStringLiteral("Radio button 2"));
        // The button is 1695 x 195 at 200, 700, the place and size that tst_groups relies on.
        QCOMPARE(place(r), QRectF(200, 700, 1695, 195));
        QCOMPARE(place(cap).topLeft(), QPointF(200, 700));
        QCOMPARE(r->Tag, QString());
        // The hidden radiocap companion sits at the button's corner with "0" as its caption.
        QCOMPARE(cap->Caption(), QStringLiteral("0"));
        QVERIFY(r->Visible());
        QVERIFY(!cap->Visible());

        answer([](attributesform *d) { d->datafieldtext->setText(QStringLiteral("Size")); });
        m_canvas->addradiobutton();
        // The data field goes on the radiocap companion, not on the radio1 button.
        QCOMPARE(m_canvas->radiocap(3)->DataField, QStringLiteral("Size"));
        QCOMPARE(m_canvas->radio1(3)->DataField, QString());
    }

    void aCalendar()
    {
        // The date is set from the current time, so it is checked to lie between one second before
        // the add and one second after.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        answer([](attributesform *d) { d->datafieldtext->setText(QStringLiteral("Born")); });
        m_canvas->addcalendar();
        rt::Control *d = m_canvas->datebox1(1);
        QCOMPARE(place(d), QRectF(200, 700, 1515, 315));
        QCOMPARE(d->DataField, QStringLiteral("Born"));
        QVERIFY(d->dateValue() >= before);
        QVERIFY(d->dateValue() <= QDateTime::currentDateTime().addSecs(1));
        QVERIFY(d->Visible());
    }

    void anImageWithoutAChosenFileShowsTheProgramIcon()
    {
        testsupport::AppFolder app;
        answer();
        m_canvas->addimage();
        rt::Control *img = m_canvas->Image1(1);
        const QString icon = app.file(QStringLiteral("zodaz.ico"));
        // Without a chosen file the picture is zodaz.ico from the program folder. Tag and
        // imagefile record its path, and 32 × 15 = 480 gives the size.
        QCOMPARE(img->Tag, icon);
        QCOMPARE(imagefile, icon);
        QCOMPARE(place(img), QRectF(200, 700, 480, 480)); // sized to its 32 x 32 picture
        QVERIFY(img->Visible());
        // Falling back to the program icon shows no message.
        QVERIFY(m_answers->messages().isEmpty());
    }

    void picturesOfEachReadableType_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readable");
        QTest::newRow("bmp") << "p.bmp" << true;
        QTest::newRow("jpg") << "p.jpg" << true;
        QTest::newRow("gif") << "p.gif" << true;
        QTest::newRow("ico") << "p.ico" << true;
        QTest::newRow("cur") << "p.cur" << true;
        // A BMP written under a .dat name is read by its content, not by its extension.
        QTest::newRow("bmp under another name") << "p.dat" << true;
        QTest::newRow("wmf") << "p.wmf" << false;
        // A text file with a .bmp name and a missing file fail in the same way as wmf.
        QTest::newRow("text") << "notes.bmp" << false;
        QTest::newRow("missing") << "gone.bmp" << false;
    }

    void picturesOfEachReadableType()
    {
        QFETCH(QString, file);
        QFETCH(bool, readable);
        testsupport::AppFolder app;
        const QString path = app.file(file);
        QImage img(6, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        if (file.endsWith(QLatin1String(".gif"))) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(TinyGif);
        } else if (file == QLatin1String("p.dat")) {
            QVERIFY(img.save(path, "bmp"));
        } else if (file == QLatin1String("p.wmf")) {
            // A placeable metafile's header: a picture no reader here takes.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromHex("d7cdc69a0000000000006400640060000000000034ad010009000003"));
        } else if (file == QLatin1String("notes.bmp")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture\r\n");
        } else if (file != QLatin1String("gone.bmp")) {
            // The other files are written by QImageWriter in the format named by their extension,
            // bmp, jpg, ico or cur. gone.bmp is never written.
            QVERIFY2(QImageWriter(path, file.section(u'.', 1).toLatin1()).write(img), qPrintable(file));
        }
        // The scripted file dialog returns this path when imagebutton_Click opens it.
        m_answers->answerFile(path);
        answer([](attributesform *d) { d->imagebutton_Click(); });
        m_canvas->addimage();
        if (readable) {
            QVERIFY(m_answers->messages().isEmpty());
            rt::Control *placed = m_canvas->Image1(1);
            QVERIFY(placed);
            // Tag keeps the chosen path as it was given.
            QCOMPARE(placed->Tag, path);
            QVERIFY(!placed->Picture().isNull());
            // The width is the picture's pixels × 15; for the 6-pixel images that is 90 twips.
            QCOMPARE(placed->Width(), placed->Picture().width() * 15.0f);
            QVERIFY(placed->Visible());
        } else {
            // A wrong type, a non-picture and a missing file all show the same message once.
            QCOMPARE(m_answers->messages(), QStringList{PictureMessage});
            // The unused element goes again, so no save meets it.
            QCOMPARE(m_canvas->Image1.UBound(), 0);
            // The message box offers only OK.
            QCOMPARE(m_answers->shown.last().style, int(rt::vbOKOnly));
        }
    }

    // A good picture that is only too large is not called broken: the
    // message gives its size and the limit, and the add ends as for any
    // picture that does not load.
    void aPictureBeyondThePixelLimitSaysItsSize()
    {
        testsupport::AppFolder app;
        const QString path = app.file(QStringLiteral("large.png"));
        // 7900 x 7900 = 62410000 pixels, above the 36000000 that the message names as the limit.
        QImage img(7900, 7900, QImage::Format_Mono);
        img.fill(1);
        QVERIFY(img.save(path, "PNG"));
        m_answers->answerFile(path);
        answer([](attributesform *d) { d->imagebutton_Click(); });
        m_canvas->addimage();
        QCOMPARE(m_answers->messages(),
                 QStringList{QStringLiteral("The picture %1 cannot be shown: it is a picture of 7900 x 7900 pixels, "
                                            "more than the 36000000 pixels (6000 x 6000) that a picture can have.")
                                 .arg(path)});
        // As with an unreadable picture, the element is unloaded again.
        QCOMPARE(m_canvas->Image1.UBound(), 0);
    }

    void aMissingProgramIconIsReportedToo()
    {
        testsupport::AppFolder app;
        // With the program icon gone, even an add with no chosen file ends with the picture
        // message.
        QVERIFY(QFile::remove(app.file(QStringLiteral("zodaz.ico"))));
        answer();
        m_canvas->addimage();
        QCOMPARE(m_answers->messages(), QStringList{PictureMessage});
        QCOMPARE(m_canvas->Image1.UBound(), 0);
        // The next image takes number 1 again.
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(app.file(QStringLiteral("zodaz.ico")), "ico"));
        answer();
        m_canvas->addimage();
        QVERIFY(m_canvas->Image1(1));
        QCOMPARE(m_canvas->Image1(1)->Tag, app.file(QStringLiteral("zodaz.ico")));
    }
};

QTEST_MAIN(tst_placing)
#include "tst_placing.moc"
