/*
 * Tests editing of placed controls through the properties dialog attributesform, reached through
 * Form1::editselected. Each test sets the shared selection globals as the popup would. Scripted
 * answers then run the modal dialog, let the test fill its fields, and press OK or Cancel. The
 * checks cover which fields each kind offers, the sizes shown converted from twips, and how sizes,
 * texts, data field names, list items, fonts, colours and pictures are written back, including
 * fallbacks for non-numeric or empty input. init and cleanup rebuild the canvas and the answers
 * and reset the globals the dialog reads and writes.
 */
#include "attributesform.h"
#include "form1.h"

#include "module1.h"
#include "canvasstate.h"
#include "scripteddialogs.h"
#include "vbcolor.h"
#include "appfolder.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;

namespace {
// The message must match exactly, trailing space included.
const QString PictureMessage =
    QStringLiteral("Images can be of the following types only: bmp, jpg, gif, wmf, ico or cur ");
}

class tst_editing : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> m_canvas;
    // Scripts modal dialogs, message boxes and the font, colour and file choosers; its unexpected
    // list collects any dialog that opened without a script, and cleanup fails on it.
    std::unique_ptr<rt::ScriptedDialogs> m_answers;

    // Edits a control as the popup's Options Dialog does after a right press
    // on `pressed`: the dialog is filled by `fill`, then OK (or Cancel).
    void edit(rt::Control *pressed, int index, std::function<void(attributesform *)> fill = {}, bool ok = true)
    {
        // The pressed control and its index become the selection that editselected works on, just
        // as after a right press.
        selcontrol = pressed;
        selindex = qint16(index);
        // The callback runs while the modal dialog is open, so checks inside fill see the dialog's
        // state in the middle of the edit.
        m_answers->onModal(QStringLiteral("attributesform"), [fill, ok](rt::Form *f) {
            auto *d = static_cast<attributesform *>(f);
            if (fill)
                fill(d);
            if (ok)
                d->okbutton_Click();
            else
                d->cancelbutton_Click();
        });
        m_canvas->editselected();
        // OK and Cancel alike must leave the dialog unloaded and editexisting cleared.
        QVERIFY(!attributesformInstance::loaded());
        QCOMPARE(editexisting, qint16(0));
    }

    // The rectangle is in twips, as the controls store it.
    static QRectF place(const rt::Control *c) { return QRectF(c->Left(), c->Top(), c->Width(), c->Height()); }

    // A multi-line text as it stands after being placed: text at (0, 0) in its frame.
    rt::Control *multiLine(int i, float width, float height)
    {
        rt::Control *frame = m_canvas->mltextframe1.Load(i);
        rt::Control *button = m_canvas->mltextbutton1.Load(i);
        rt::Control *text = m_canvas->mltext1.Load(i);
        text->setContainer(frame);
        button->setContainer(frame);
        // The frame is 745 wider and 75 taller than the text, and the button sits at (width + 105,
        // height − 255); for 1635 × 675 that gives a 2380 × 750 frame and the button at (1740,
        // 420).
        frame->Move(600, 900, width + 745, height + 75);
        text->Move(0, 0, width, height);
        button->Move(width + 105, height - 255);
        for (rt::Control *c : {frame, button, text})
            c->setVisible(true);
        return frame;
    }

    rt::Control *dropDown(int i)
    {
        // The picture is the element that is pressed and edited, and its label and combo share
        // index i.
        rt::Control *picture = m_canvas->combox1.Load(i);
        picture->Move(200, 700, 1500, 315);
        m_canvas->comboboxlabel.Load(i)->Move(260, 760);
        m_canvas->comboboxlabel(i)->setCaption(QStringLiteral("Pick a colour"));
        m_canvas->comboxcombo.Load(i)->Move(200, 700);
        return picture;
    }

private slots:
    void init()
    {
        m_answers = std::make_unique<rt::ScriptedDialogs>();
        m_canvas = std::make_unique<Form1>();
        // These globals are shared between the canvas and the dialog, and they persist from one
        // test to the next.
        editexisting = 0;
        disptext = fieldname = imagefile = listtext = QString();
        ctlwidth = ctlheight = boxwidth = boxheight = 0;
        attrcancel = 0;
    }

    void cleanup()
    {
        QVERIFY2(m_answers->unexpected.isEmpty(), qPrintable(m_answers->unexpected.join(u'\n')));
        // The canvas is destroyed while the scripted answers still exist.
        m_canvas.reset();
        m_answers.reset();
    }

    void theDialogOpensWithTheKindsFields_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<QList<int>>("flags"); // text width height font colour image field list
        QTest::newRow("multi-line text") << "mltextframe1" << QList<int>{0, 1, 1, 0, 0, 0, 1, 0};
        QTest::newRow("text box") << "textb1" << QList<int>{0, 1, 1, 0, 0, 0, 1, 0};
        QTest::newRow("label") << "deslabel1" << QList<int>{1, 1, 1, 1, 1, 0, 0, 0};
        QTest::newRow("drop-down") << "combox1" << QList<int>{0, 1, 1, 0, 0, 0, 1, 1};
        QTest::newRow("list box") << "listbox1" << QList<int>{0, 1, 1, 0, 0, 0, 1, 1};
        QTest::newRow("image") << "Image1" << QList<int>{0, 0, 0, 0, 0, 1, 0, 0};
        QTest::newRow("check box") << "Check1" << QList<int>{1, 1, 1, 1, 1, 0, 1, 0};
        QTest::newRow("option button") << "radio1" << QList<int>{1, 1, 1, 1, 1, 0, 1, 0};
        QTest::newRow("calendar") << "datebox1" << QList<int>{0, 0, 0, 0, 0, 0, 1, 0};
    }

    void theDialogOpensWithTheKindsFields()
    {
        QFETCH(QString, array);
        QFETCH(QList<int>, flags);
        Form1 &c = *m_canvas;
        rt::Control *pressed = nullptr;
        if (array == QLatin1String("mltextframe1"))
            pressed = multiLine(1, 1635, 675);
        else if (array == QLatin1String("combox1"))
            pressed = dropDown(1);
        for (rt::ControlArray *a : {&c.textb1, &c.deslabel1, &c.listbox1, &c.Image1, &c.Check1, &c.radio1, &c.datebox1})
            if (a->name() == array)
                pressed = a->Load(1);
        if (array == QLatin1String("radio1"))
            c.radiocap.Load(1);
        QVERIFY(pressed);
        QList<int> seen;
        edit(pressed, 1, [&](attributesform *) {
            // The want globals are read while the dialog is open, and editexisting is 1 only
            // during the edit.
            seen = {wanttext, wantwidth, wantheight, wantfont, wantcolour, wantimage, wantfield, wantlist};
            QCOMPARE(editexisting, qint16(1));
        }, false);
        QCOMPARE(seen, flags);
    }

    void cancelChangesNothing()
    {
        rt::Control *t = m_canvas->textb1.Load(3);
        t->Move(400, 900, 1700, 400);
        t->setText(QStringLiteral("Textbox 1"));
        t->DataField = QStringLiteral("Name");
        edit(t, 3, [](attributesform *d) {
            d->sizewidth->setText(QStringLiteral("300"));
            d->datafieldtext->setText(QStringLiteral("Other"));
        }, false);
        // Cancel sets attrcancel to −1, and the control keeps its old place, text and data field.
        QCOMPARE(attrcancel, qint16(-1));
        QCOMPARE(place(t), QRectF(400, 900, 1700, 400));
        QCOMPARE(t->Text(), QStringLiteral("Textbox 1"));
        QCOMPARE(t->DataField, QStringLiteral("Name"));
    }

    void textBox3WithOkAtOnce()
    {
        rt::Control *t = m_canvas->textb1.Load(3);
        t->Move(400, 900, 1700, 400);
        t->setText(QStringLiteral("something else"));
        t->DataField = QStringLiteral("Name");
        edit(t, 3, [](attributesform *d) {
            // 1700 / 15 and 400 / 15: a text box's sizes are shown in pixels at 15 twips each.
            QCOMPARE(d->sizewidth->Text(), QStringLiteral("113.333333333333"));
            QCOMPARE(d->sizeheight->Text(), QStringLiteral("26.6666666666667"));
        });
        // OK resets the text to the default name built from index 3, even though it was never
        // edited.
        QCOMPARE(t->Text(), QStringLiteral("Textbox 3"));
        QCOMPARE(place(t), QRectF(400, 900, 1700, 400));
        QCOMPARE(t->DataField, QStringLiteral("Name"));
    }

    void aWidthOfAbc_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<float>("width");
        // A width of "abc" gives a text box 1500 twips, while a label and a check box get 0.
        QTest::newRow("text box") << "textb1" << 1500.0f;
        QTest::newRow("label") << "deslabel1" << 0.0f;
        QTest::newRow("check box") << "Check1" << 0.0f;
    }

    void aWidthOfAbc()
    {
        QFETCH(QString, array);
        QFETCH(float, width);
        rt::ControlArray &a = array == QLatin1String("textb1")      ? m_canvas->textb1
                              : array == QLatin1String("deslabel1") ? m_canvas->deslabel1
                                                                    : m_canvas->Check1;
        rt::Control *c = a.Load(1);
        c->setCaption(QStringLiteral("Caption"));
        c->Move(200, 700, 1200, 300);
        edit(c, 1, [](attributesform *d) { d->sizewidth->setText(QStringLiteral("abc")); });
        QCOMPARE(c->Width(), width);
        QCOMPARE(c->Height(), 300.0f);
    }

    void aMultiLineTextAtIndex2()
    {
        rt::Control *frame = multiLine(2, 1635, 675);
        rt::Control *text = m_canvas->mltext1(2);
        rt::Control *button = m_canvas->mltextbutton1(2);
        text->DataField = QStringLiteral("Notes");
        text->setText(QStringLiteral("old"));
        button->Move(0, 0);
        edit(frame, 2, [](attributesform *d) {
            // For 1635 × 675 twips the multi-line sizes show as 1635 / 16 and 675 / 32.
            QCOMPARE(d->sizewidth->Text(), QStringLiteral("102.1875"));
            QCOMPARE(d->sizeheight->Text(), QStringLiteral("21.09375"));
            QCOMPARE(d->datafieldtext->Text(), QStringLiteral("Notes"));
        });
        QCOMPARE(place(text), QRectF(0, 0, 1635, 675));
        QCOMPARE(place(button), QRectF(1740, 420, 615, 315));
        // OK rebuilds the layout. The text stays at (0, 0), the button moved to (0, 0) returns to
        // (1635 + 105, 675 − 255) = (1740, 420) at 615 × 315, and the frame becomes (1635 + 745) ×
        // (675 + 75).
        QCOMPARE(place(frame), QRectF(600, 900, 2380, 750));
        QCOMPARE(text->Text(), QStringLiteral("MultiLine Text 2"));
        QCOMPARE(text->DataField, QStringLiteral("Notes"));
    }

    void aMultiLineTextResized()
    {
        rt::Control *frame = multiLine(1, 1635, 675);
        edit(frame, 1, [](attributesform *d) {
            d->sizewidth->setText(QStringLiteral("200"));
            d->sizeheight->setText(QStringLiteral("abc"));
        });
        // A width of 200 becomes 200 × 16 = 3200 twips, and the non-numeric height keeps 675.
        QCOMPARE(place(m_canvas->mltext1(1)), QRectF(0, 0, 3200, 675));
        // 3200 + 105 = 3305 for the button, and 3200 + 745 = 3945 for the frame.
        QCOMPARE(place(m_canvas->mltextbutton1(1)).topLeft(), QPointF(3305, 420));
        QCOMPARE(place(frame), QRectF(600, 900, 3945, 750));
        QCOMPARE(boxheight, qint16(675)); // the default replaces the result itself
    }

    void aDropDownsCaptionIsAlwaysReset()
    {
        rt::Control *picture = dropDown(4);
        m_canvas->comboxcombo(4)->AddItem(QStringLiteral("a"));
        edit(picture, 4, [](attributesform *d) {
            // The list text shows each item followed by CR LF.
            QCOMPARE(d->listconttext->Text(), QStringLiteral("a\r\n"));
            d->sizewidth->setText(QStringLiteral("0"));
            d->datafieldtext->setText(QStringLiteral("Colour"));
            d->listconttext->setText(QStringLiteral("Red\r\nBlue\r\n"));
        });
        // The caption goes back to the default name for index 4 on every OK.
        QCOMPARE(m_canvas->comboboxlabel(4)->Caption(), QStringLiteral("Combo Box 4"));
        QCOMPARE(disptext, QStringLiteral("Combo Box 4"));
        QCOMPARE(place(m_canvas->comboboxlabel(4)).topLeft(), QPointF(260, 760));
        QCOMPARE(m_canvas->comboxcombo(4)->DataField, QStringLiteral("Colour"));
        // Each line of the list text becomes one item; the final CR LF adds no empty item.
        QCOMPARE(m_canvas->comboxcombo(4)->items(), (QStringList{u"Red"_s, u"Blue"_s}));
        QCOMPARE(place(picture), QRectF(200, 700, 1500, 315));
        // A width of 0 leaves the picture as it was, and the combo keeps 615 × 315.
        QCOMPARE(place(m_canvas->comboxcombo(4)), QRectF(200, 700, 615, 315));
    }

    void listTextsRefillTheList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("no line end at the end") << "a\r\nb" << QStringList{u"a"_s, u"b"_s};
        // A blank line between two line ends becomes an empty item.
        QTest::newRow("an empty line") << "a\r\n\r\nb\r\n" << QStringList{u"a"_s, u""_s, u"b"_s};
        QTest::newRow("emptied") << "" << QStringList{};
    }

    void listTextsRefillTheList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        rt::Control *l = m_canvas->listbox1.Load(1);
        l->Move(200, 700, 1600, 640);
        for (const char *item : {"x", "y", "z"})
            l->AddItem(QString::fromLatin1(item));
        edit(l, 1, [&](attributesform *d) {
            QCOMPARE(d->sizewidth->Text(), QStringLiteral("100"));
            // 1600 × 640 twips show as 100 and 20, the same 16 and 32 twips per unit as the
            // multi-line text.
            QCOMPARE(d->sizeheight->Text(), QStringLiteral("20"));
            QCOMPARE(d->listconttext->Text(), QStringLiteral("x\r\ny\r\nz\r\n"));
            d->listconttext->setText(text);
        });
        QCOMPARE(l->items(), items);
        // listtext is cleared once the edit is done.
        QCOMPARE(listtext, QString());
        QCOMPARE(place(l), QRectF(200, 700, 1600, 640));
    }

    void aLabelsFontAndColour()
    {
        rt::Control *l = m_canvas->deslabel1.Load(1);
        l->setFontName(QStringLiteral("Arial"));
        l->setFontSize(10);
        l->setForeColor(rt::rgb(0, 0, 255));
        l->setCaption(QStringLiteral("Name"));
        // Buttons not used: the label keeps its own font and colour, even
        // though another font was the current one.
        m_canvas->cmmndialog1.FontName = QStringLiteral("Courier");
        // Empty text on OK gives the default caption, Label 1.
        edit(l, 1, [](attributesform *d) { d->displaytext->setText(QString()); });
        QCOMPARE(l->Caption(), QStringLiteral("Label 1"));
        QCOMPARE(l->FontName(), QStringLiteral("Arial"));
        QCOMPARE(l->ForeColor(), rt::rgb(0, 0, 255));

        // Answers are scripted first, because the font and colour buttons open their choosers
        // inside the modal dialog.
        m_answers->answerFont(QStringLiteral("Courier"), 14, true, true, rt::rgb(255, 0, 0));
        m_answers->answerColour(rt::rgb(0, 255, 0));
        edit(l, 1, [](attributesform *d) {
            d->displaytext->setText(QStringLiteral("Surname"));
            d->fontbutton_Click();
            d->colourbutton_Click();
        });
        QCOMPARE(l->Caption(), QStringLiteral("Surname"));
        QCOMPARE(l->FontName(), QStringLiteral("Courier"));
        QCOMPARE(l->FontSize(), 14.0f);
        QVERIFY(l->FontBold());
        QVERIFY(l->FontItalic());
        QCOMPARE(l->ForeColor(), rt::rgb(0, 255, 0));
    }

    void anOptionButtonsNameLandsOnItsHiddenLabel()
    {
        rt::Control *r = m_canvas->radio1.Load(2);
        rt::Control *cap = m_canvas->radiocap.Load(2);
        r->setCaption(QStringLiteral("Small"));
        r->Move(200, 700, 1695, 195);
        cap->DataField = QStringLiteral("Size");
        edit(r, 2, [](attributesform *d) {
            QCOMPARE(d->datafieldtext->Text(), QStringLiteral("Size"));
            QCOMPARE(d->displaytext->Text(), QStringLiteral("Small"));
            d->datafieldtext->setText(QStringLiteral("Shirt"));
            d->sizewidth->setText(QStringLiteral("120"));
        });
        QCOMPARE(cap->DataField, QStringLiteral("Shirt"));
        QCOMPARE(r->DataField, QString());
        QCOMPARE(r->Caption(), QStringLiteral("Small"));
        // 120 × 15 = 1800 twips; only the width changes, and the height of 195 is kept.
        QCOMPARE(place(r), QRectF(200, 700, 1800, 195));
    }

    void aCalendarChangesOnlyItsName()
    {
        rt::Control *d = m_canvas->datebox1.Load(1);
        d->Move(200, 700, 1515, 315);
        const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6));
        d->setDateValue(when);
        edit(d, 1, [](attributesform *f) { f->datafieldtext->setText(QStringLiteral("Born")); });
        QCOMPARE(d->DataField, QStringLiteral("Born"));
        QCOMPARE(place(d), QRectF(200, 700, 1515, 315));
        // Editing a calendar leaves its date value alone.
        QCOMPARE(d->dateValue(), when);
    }

    void anImageEditedWithoutBrowse()
    {
        testsupport::AppFolder app;
        const QString path = app.file(QStringLiteral("logo.bmp"));
        QImage img(10, 6, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(path, "bmp"));
        rt::Control *image = m_canvas->Image1.Load(1);
        QVERIFY(image->LoadPicture(path));
        image->Tag = path;
        // imagefile carries the image's Tag path into the dialog.
        edit(image, 1, [&](attributesform *) { QCOMPARE(imagefile, path); });
        QCOMPARE(image->Tag, path);
        QVERIFY(m_answers->messages().isEmpty());

        // The file removed since: the message, and the image keeps what it shows.
        const qint64 shown = image->Picture().cacheKey();
        QVERIFY(QFile::remove(path));
        edit(image, 1);
        // With the file gone, OK without Browse shows the picture-type message once, and the Tag
        // path is kept.
        QCOMPARE(m_answers->messages(), QStringList{PictureMessage});
        QCOMPARE(image->Picture().cacheKey(), shown);
        QCOMPARE(image->Tag, path);
    }

    void anImageGivenAnotherPicture()
    {
        testsupport::AppFolder app;
        rt::Control *image = m_canvas->Image1.Load(1);
        image->Tag = QStringLiteral("/gone/old.bmp");
        const QString path = app.file(QStringLiteral("new.jpg"));
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(path, "jpg"));
        m_answers->answerFile(path);
        edit(image, 1, [](attributesform *d) { d->imagebutton_Click(); });
        QCOMPARE(image->Tag, path);
        // 20 × 10 pixels at 15 twips each is 300 × 150 twips.
        QCOMPARE(place(image).size(), QSizeF(300, 150));

        // Browse cancelled: the program's icon.
        m_answers->cancelFile();
        edit(image, 1, [](attributesform *d) { d->imagebutton_Click(); });
        // A cancelled browse falls back to the icon in the app folder; 480 × 480 twips is 32 × 32
        // pixels.
        QCOMPARE(image->Tag, app.file(QStringLiteral("zodaz.ico")));
        QCOMPARE(place(image).size(), QSizeF(480, 480));
    }

    void aGroupFrameIsNotEdited()
    {
        rt::Control *frame = m_canvas->radframe.Load(1);
        selcontrol = frame;
        selindex = 1;
        m_canvas->editselected();
        // No dialog opens at all for a group frame, and editexisting stays at 0.
        QVERIFY(m_answers->shown.isEmpty());
        QCOMPARE(editexisting, qint16(0));
    }
};

QTEST_MAIN(tst_editing)
#include "tst_editing.moc"
