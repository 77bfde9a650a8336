/*
 * Tests designfiles::open, save and saveas against a Form1 canvas. Each test writes or saves a
 * project file in a fresh program folder, opens it through openFile() and checks the controls,
 * counters and globals that reading leaves. rt::ScriptedDialogs is given every answer in advance,
 * such as the path for the file dialog and the No to the save question. It also records what was
 * shown, so tests compare exact messages. init() resets the shared globals through
 * designs::resetState(), since the counters, projectpath, projectnamed and datafile outlive each
 * Form1. Round-trip tests compare saved bytes, and failure tests check that a refused file leaves
 * canvas and globals as they were.
 */
#include "helper_design.h"

#include "attributesform.h"
#include "form1.h"
#include "filecommands.h"

#include "module1.h"
#include "canvasstate.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "appfolder.h"
#include "crafted.h"
#include "projectfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace Module1;
using designfiles::SaveResult;

namespace {
// The question open asks before replacing a canvas that holds controls; openFile strips it from
// the record, and cancelledOpenChangesNothing expects it as the only message.
const QString openQuestion = QStringLiteral("Do you wish to save any changes before opening another design?");
}

class tst_projectreader : public QObject
{
    Q_OBJECT

    // The fixture laid out as a saved project: the file and its picture.
    static QString layOutFixture(const QString &folder)
    {
        // The picture is written first, and the fixture text is made for this folder, so the
        // design names a picture that exists; the design file's path is returned.
        designs::writePicture(folder + QStringLiteral("/logo.png"));
        const QString path = folder + QStringLiteral("/orders.dbd");
        designs::writeAll(path, designs::fixture(QStringLiteral("everykind.dbd"), folder));
        return path;
    }

    // Opens a file as the user would; a canvas that holds controls first asks
    // whether to save them, answered No here (the answers of that question
    // are tested with the other file commands), and the question is taken
    // out of what was shown so that each test sees what the reading showed.
    static bool openFile(Form1 &f, rt::ScriptedDialogs &answers, const QString &path)
    {
        // Checked before opening: only a canvas with placed controls is asked, so the No is queued
        // only in that case.
        const bool asks = f.hasplacedcontrols();
        // Marks where this open's dialogs begin in the record.
        const qsizetype before = answers.shown.size();
        if (asks)
            answers.answer(rt::vbNo);
        answers.answerFile(path);
        const bool opened = designfiles::open(f);
        if (asks) {
            // The first dialog after the mark must be the save question with Yes, No and Cancel;
            // if it is missing or different, the helper reports the open as failed whatever open
            // returned.
            if (answers.shown.size() <= before || answers.shown.at(before).text != openQuestion
                || answers.shown.at(before).style != rt::vbYesNoCancel)
                return false;
            // Removing it is what lets everySectionIsApplied find the file dialog at shown[0]
            // though its canvas held a text box.
            answers.shown.removeAt(before);
        }
        return opened;
    }

    // The nine placed-control counters in a fixed order: text boxes, labels, multiline texts, list
    // boxes, combo boxes, images, check boxes, option buttons and calendars.
    static QStringList counts()
    {
        return {QString::number(textboxcount), QString::number(labelcount), QString::number(multilinecount),
                QString::number(listboxcount), QString::number(comboboxcount), QString::number(imagecount),
                QString::number(checkboxcount), QString::number(radiocount), QString::number(calendarcount)};
    }

private slots:
    // Every test starts from reset globals, because they outlive the Form1 objects.
    void init() { designs::resetState(); }

    void everySectionIsApplied()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString folder = app.file(QStringLiteral("projects"));
        const QString path = layOutFixture(folder);
        Form1 f;
        designs::addTextbox(f, 5, QStringLiteral("Old")); // emptied by the open

        QVERIFY(openFile(f, answers, path));
        QVERIFY(answers.messages().isEmpty());
        // The file dialog is shown once, with the open title, style 2, in the project folder, and
        // the DBD filter selected as the second of two.
        QCOMPARE(answers.shown[0].kind, QStringLiteral("open"));
        QCOMPARE(answers.shown[0].text, QStringLiteral("Korvel Database - Open Project"));
        QCOMPARE(answers.shown[0].style, 2);
        QCOMPARE(f.cmmndialog1.InitDir, folder);
        QCOMPARE(f.cmmndialog1.Filter, QStringLiteral("All files|*.*|DBD|*.dbd"));
        QCOMPARE(f.cmmndialog1.FilterIndex, 2);
        QCOMPARE(f.cmmndialog1.DefaultExt, QStringLiteral("dbd"));
        // After a successful open projectnamed is 1, projectpath holds the full path and
        // projecttitle only the file name.
        QCOMPARE(projectnamed, qint16(1));
        QCOMPARE(projectpath, path);
        QCOMPARE(projecttitle, QStringLiteral("orders.dbd"));
        // The fixture's counts in counts() order, for example 2 text boxes, 3 option buttons and 2
        // calendars.
        QCOMPARE(counts(), QStringList({u"2"_s, u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"3"_s, u"2"_s}));
        QCOMPARE(f.Height(), 5055.0f);
        QCOMPARE(f.Width(), 10155.0f);

        QCOMPARE(f.textb1.UBound(), 2);
        QCOMPARE(f.textb1(2)->DataField, QStringLiteral("Phone"));
        // Text shows the placeholder made from the control's index; the saved field name is in
        // DataField.
        QCOMPARE(f.textb1(2)->Text(), QStringLiteral("Textbox 2"));
        QCOMPARE(f.textb1(2)->Top(), 1100.0f);
        QCOMPARE(f.textb1(2)->ForeColor(), 255);
        QVERIFY(f.textb1(2)->Visible());

        rt::Control *label = f.deslabel1(1);
        QCOMPARE(label->Caption(), QStringLiteral("Customer"));
        QCOMPARE(label->FontName(), QStringLiteral("Arial"));
        QVERIFY(label->FontBold() && !label->FontItalic());
        QCOMPARE(label->FontSize(), 9.75f);
        QCOMPARE(label->ForeColor(), 0x800000);

        // The multiline text and its button are both children of the multiline frame of the same
        // index, and their places are relative to it.
        QCOMPARE(f.mltext1(1)->containerControl(), f.mltextframe1(1));
        QCOMPARE(f.mltextbutton1(1)->containerControl(), f.mltextframe1(1));
        QCOMPARE(f.mltext1(1)->DataField, QStringLiteral("Notes"));
        QCOMPARE(f.mltextbutton1(1)->Left(), 1740.0f);
        QCOMPARE(f.mltextframe1(1)->Width(), 2415.0f);

        QCOMPARE(f.comboxcombo(1)->DataField, QStringLiteral("Colour"));
        QCOMPARE(f.comboxcombo(1)->items(), QStringList({u"Red"_s, u"Green"_s}));
        // An empty item list reads back empty.
        QVERIFY(f.comboxcombo(2)->items().isEmpty());
        QVERIFY(!f.comboxcombo(1)->Visible());
        // The second combo box's label takes its saved caption and place and is shown along with
        // its combo.
        QCOMPARE(f.comboboxlabel(2)->Caption(), QStringLiteral("Size"));
        QCOMPARE(f.comboboxlabel(2)->Left(), 3060.0f);
        QCOMPARE(f.comboboxlabel(2)->Top(), 1260.0f);
        QVERIFY(f.comboboxlabel(2)->Visible() && f.combox1(2)->Visible());

        QCOMPARE(f.listbox1(1)->items(), QStringList({u"North"_s, u"South"_s, u"East"_s}));
        // The Tag keeps the picture's path, and the picture is loaded at its own 32 x 32 size.
        QCOMPARE(f.Image1(1)->Tag, folder + QStringLiteral("/logo.png"));
        QCOMPARE(f.Image1(1)->Picture().size(), QSize(32, 32));
        QCOMPARE(f.Check1(1)->Value(), 1);
        QCOMPARE(f.Check1(2)->Value(), 2);
        QVERIFY(f.Check1(1)->FontItalic());

        // The two grouped buttons are in their frame at their saved places,
        // the third stays on the canvas.
        QCOMPARE(f.radframe.UBound(), 1);
        QCOMPARE(f.radframe(1)->Tag, QStringLiteral("visible"));
        QCOMPARE(f.radio1(1)->containerControl(), f.radframe(1));
        QCOMPARE(f.radio1(2)->containerControl(), f.radframe(1));
        QCOMPARE(f.radio1(2)->Top(), 400.0f);
        // An ungrouped button's container is the form itself, not a frame.
        QCOMPARE(f.radio1(3)->container(), static_cast<QWidget *>(&f));
        // A chosen option button reads -1, an unchosen one 0.
        QCOMPARE(f.radio1(1)->Value(), -1);
        QCOMPARE(f.radio1(2)->Value(), 0);
        QCOMPARE(f.radiocap(2)->DataField, QStringLiteral("ByCourier"));
        QVERIFY(!f.radiocap(2)->Visible());

        QCOMPARE(f.datebox1(1)->dateValue(), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 9)));
        QCOMPARE(f.datebox1(2)->Left(), 5000.0f);
        // The second calendar's width matches the template control's width.
        QCOMPARE(f.datebox1(2)->Width(), f.datebox1.tmpl()->Width());
    }

    void openThenSaveGivesTheSameBytes()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString folder = app.file(QStringLiteral("projects"));
        const QString path = layOutFixture(folder);
        const QByteArray original = designs::readAll(path);
        Form1 f;
        QVERIFY(openFile(f, answers, path));
        QCOMPARE(designfiles::save(f), SaveResult::Saved);
        QVERIFY(answers.messages().isEmpty());
        // Comparing line lists first gives a readable difference on failure; the whole comparison
        // then also catches line-ending or trailing-byte differences.
        QCOMPARE(designs::readAll(path).split('\n'), original.split('\n'));
        QCOMPARE(designs::readAll(path), original);
    }

    // A design whose program folder, project folder and pictures have names
    // of any letters is saved whole, in UTF-8 after the mark, and opens again
    // as it was, its picture found; saved again it gives the same bytes.
    void aDesignInFoldersOfAnyNameSavesAndOpensWhole()
    {
        // Program folder, picture folder, project folder and file names all hold letters outside
        // the code page.
        testsupport::AppFolder app(u"Mes documents/\u0141\u00f3d\u017a \u2013 dane klient\u00f3w"_s);
        rt::ScriptedDialogs answers;
        QTemporaryDir elsewhere;
        const QString picture = elsewhere.filePath(u"zdj\u0119cia \u03a9/mapa \u017c\u00f3\u0142w.png"_s);
        QVERIFY(designs::writePicture(picture));
        const QString folder = app.file(u"projects/\u0141\u00f3d\u017a \u2013 dane"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/zam\u00f3wienia \u2192 \u0418\u043c\u044f.dbd"_s;
        Form1 f;
        designs::addTextbox(f, 1, u"Imi\u0119"_s);
        f.deslabel1.Load(1)->setCaption(u"Klient \u2013 \u0141\u00f3d\u017a"_s);
        // The picture lies outside the project folder; saveas copies it beside the project file.
        designs::addImage(f, 1, picture);
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        QCOMPARE(answers.messages(), QStringList());
        const QByteArray saved = designs::readAll(path);
        // The saved file opens with the UTF-8 byte-order mark, right before the [Form Size]
        // header.
        QVERIFY(saved.startsWith("\xef\xbb\xbf\"[Form Size]\"\r\n"));
        const QString copy = folder + u"/mapa \u017c\u00f3\u0142w.png"_s;
        // The image section names the copy's full path, then its file name, both in UTF-8 with
        // CRLF endings.
        QVERIFY(saved.contains((u"\"[Image]\"\r\n\""_s + copy + u"\"\r\n\"mapa \u017c\u00f3\u0142w.png\"\r\n"_s).toUtf8()));
        QCOMPARE(designs::readAll(copy), designs::readAll(picture));

        Form1 g;
        // A fresh Form1 opens the file, finds the copied picture and gets back the same texts.
        QVERIFY(openFile(g, answers, path));
        QCOMPARE(answers.messages(), QStringList());
        QCOMPARE(g.textb1(1)->DataField, u"Imi\u0119"_s);
        QCOMPARE(g.deslabel1(1)->Caption(), u"Klient \u2013 \u0141\u00f3d\u017a"_s);
        QCOMPARE(g.Image1(1)->Tag, copy);
        QCOMPARE(g.Image1(1)->Picture().size(), QSize(32, 32));
        QCOMPARE(projectpath, path);
        QCOMPARE(designfiles::save(g), SaveResult::Saved);
        // A second save writes the bytes of the first.
        QCOMPARE(designs::readAll(path), saved);
    }

    // A label keeps the size it was saved with, though it sizes itself to
    // its caption whenever its caption or font is set.
    void aLabelKeepsItsStoredSize()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/label.dbd"));
        Form1 f;
        rt::Control *l = f.deslabel1.Load(1);
        l->setCaption(QStringLiteral("Customer details"));
        l->setFontName(QStringLiteral("Arial"));
        l->setFontSize(12);
        l->setFontBold(true);
        // Move takes left 200, top 700, width 4500 and height 750 in twips; it comes after the
        // caption and font, each of which resizes the label to its caption.
        l->Move(200, 700, 4500, 750);
        l->setVisible(true);
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);

        QVERIFY(openFile(f, answers, path));
        QCOMPARE(f.deslabel1(1)->Width(), 4500.0f);
        QCOMPARE(f.deslabel1(1)->Height(), 750.0f);
        // At 15 twips per pixel the widget is 4500 / 15 = 300 by 750 / 15 = 50 pixels.
        QCOMPARE(f.deslabel1(1)->widget()->size(), QSize(300, 50));
        QCOMPARE(f.deslabel1(1)->FontSize(), 12.0f);
        QCOMPARE(f.deslabel1(1)->Caption(), QStringLiteral("Customer details"));
        QVERIFY(answers.messages().isEmpty());
    }

    // Group frames are drawn behind the other controls; reopened, they lie
    // there again, so that what lies under a frame can still be picked up.
    void groupFramesLieBehindTheOtherControls()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/stacking.dbd"));
        Form1 f;
        // Shown and loaded so that childAt finds real widgets and the grid lines exist.
        f.show();
        f.Form_Load();
        designs::addTextbox(f, 1, QStringLiteral("Name")); // at 200, 700
        // Frame 1 at left 100 and top 600, reaching over the text box at 200, 700.
        designs::addFrame(f, 1, 100, 600, 3000, 1500);
        // Button 1 in group 1, at 2000, 100 inside its frame.
        designs::addRadio(f, 1, QStringLiteral("Yes"), 1, 2000, 100);
        // sendgroupback puts the frame behind the other controls before the save.
        f.sendgroupback(f.radframe(1));
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);

        QVERIFY(openFile(f, answers, path));
        QVERIFY(f.radframe.exists(1));
        // 20 pixels into the text box, which the frame covers too.
        const QPoint inBoth(200 / 15 + 20, 700 / 15 + 10);
        // In pixels, with integer division: 200 / 15 + 20 = 33 and 700 / 15 + 10 = 56.
        QWidget *hit = f.childAt(inBoth);
        QVERIFY(hit);
        QCOMPARE(rt::Control::fromWidget(hit), f.textb1(1));
        // The frame's own button is still in front of the frame.
        const QPoint onButton((100 + 2000) / 15 + 5, (600 + 100) / 15 + 5);
        QWidget *button = f.childAt(onButton);
        QVERIFY(button);
        QCOMPARE(rt::Control::fromWidget(button), f.radio1(1));
        // The grid is behind the frame: the canvas paints it under every
        // control, and no line has a window of its own.
        QVERIFY(f.vertgridline.UBound() > 0);
        // No child widget carries the grid line's object name.
        QVERIFY(!f.findChild<QWidget *>(f.vertgridline(1)->objectName()));
    }

    // A grouped option button dragged out of its frame onto the bare canvas
    // leaves its group and stands where it was dropped: Save As writes it
    // there, on the canvas, with no group; reopened it is there still.
    void aButtonDroppedOutOfItsFrameIsSavedOnTheCanvas()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/framed.dbd"));
        const QString saved = app.file(QStringLiteral("projects/dropped.dbd"));
        projectfile::Design d;
        d.hasFormSize = true;
        d.formHeight = 7000;
        d.formWidth = 10000;
        // The design is built in memory: one frame, and one button whose Tag 1 places it in that
        // frame, as the containerControl check after opening shows; the button's last two values,
        // 195 and 700, come out as its Height and Width.
        d.frames << projectfile::Frame{{3300, 3000, 2200, 900}};
        projectfile::Radio opt;
        opt.dataField = QStringLiteral("R1");
        opt.caption = QStringLiteral("Opt A");
        opt.g = {100, 100, 195, 700};
        opt.tag = QStringLiteral("1");
        d.radios << opt;
        const Result<QByteArray> bytes = projectfile::write(d);
        QVERIFY(bytes);
        QVERIFY(designs::writeAll(path, *bytes));
        Form1 f;
        f.show();
        // Waits until the window is exposed so the mouse events reach real widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.Form_Load();
        QVERIFY(openFile(f, answers, path));
        rt::Control *r = f.radio1(1);
        QCOMPARE(r->containerControl(), f.radframe(1));

        // Pressed 2, 3 pixels into the button, released on the form at 400, 250, clear of the
        // frame.
        QTest::mousePress(r->widget(), Qt::LeftButton, {}, QPoint(2, 3));
        QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(400, 250));
        // The drop frees the button from the frame, and its corner lands at the release point less
        // the press offset: (400 - 2) x 15 = 5970 and (250 - 3) x 15 = 3705 twips.
        QCOMPARE(r->containerControl(), nullptr);
        // Twelve pixels right of the button's new corner, the point lies on the button.
        QCOMPARE(rt::Control::fromWidget(f.childAt(QPoint(410, 252))), r);
        answers.answerFile(saved);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        QVERIFY(answers.messages().isEmpty());
        const QByteArray written = designs::readAll(saved);
        // Top, Left, Height and Width in canvas twips; the Tag, last, is empty.
        const QList<QByteArray> lines = written.split('\n');
        const qsizetype at = lines.indexOf("\"[Radio Button]\"\r");
        // The section must reach its 13th line after the header, where the Tag is.
        QVERIFY(at >= 0 && at + 13 < lines.size());
        // After the header: the field name and the caption, then the four numbers.
        QCOMPARE(lines.mid(at + 1, 6), (QList<QByteArray>{"\"R1\"\r", "\"Opt A\"\r", "3705\r", "5970\r", "195\r", "700\r"}));
        QCOMPARE(lines.at(at + 13), QByteArray("\"\"\r"));

        QVERIFY(openFile(f, answers, saved));
        QVERIFY(answers.messages().isEmpty());
        // Reopened, the button is still ungrouped at the same place, and the frame that now holds
        // no button is gone.
        QCOMPARE(f.radio1(1)->containerControl(), nullptr);
        QCOMPARE(f.radio1(1)->Left(), 5970.0f);
        QCOMPARE(f.radio1(1)->Top(), 3705.0f);
        QVERIFY(!f.radframe.exists(1));
    }

    // Text in Windows-1252, the project file's code page: the euro sign,
    // curly quotes, dashes and the ellipsis are saved as its bytes and come
    // back as they were.
    void textOfTheCodePageComesBack()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/euro.dbd"));
        const QString caption = QStringLiteral("\u201cPrice\u201d \u2013 \u20ac\u2026");
        Form1 f;
        rt::Control *l = f.deslabel1.Load(1);
        l->setCaption(caption);
        l->setVisible(true);
        designs::addTextbox(f, 1, QStringLiteral("Preis\u20ac"));
        rt::Control *list = f.listbox1.Load(1);
        list->DataField = QStringLiteral("Currency");
        list->AddItem(QStringLiteral("\u20ac"));
        list->AddItem(QStringLiteral("\u0160ekel \u2014 \u2122"));
        list->setVisible(true);
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        QVERIFY(answers.messages().isEmpty());
        const QByteArray bytes = designs::readAll(path);
        // Each check includes the quotes and CRLF so it matches a whole value line.
        QVERIFY(bytes.contains("\"\x93Price\x94 \x96 \x80\x85\"\r\n"));
        QVERIFY(bytes.contains("\"Preis\x80\"\r\n"));
        // The literal is split after \x8a so the next letter is not read as part of that hex
        // escape.
        QVERIFY(bytes.contains("\"\x8a" "ekel \x97 \x99\"\r\n"));

        QVERIFY(openFile(f, answers, path));
        QCOMPARE(f.deslabel1(1)->Caption(), caption);
        QCOMPARE(f.textb1(1)->DataField, QStringLiteral("Preis\u20ac"));
        QCOMPARE(f.listbox1(1)->items(), QStringList({QStringLiteral("\u20ac"), QStringLiteral("\u0160ekel \u2014 \u2122")}));
        QVERIFY(answers.messages().isEmpty());
    }

    void aThreeLineFileGivesAnEmptyCanvasOfItsSize()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/empty.dbd"));
        // Only the form-size section: height 6000, width 7500.
        QVERIFY(designs::writeAll(path, "\"[Form Size]\"\r\n6000\r\n7500\r\n"));
        Form1 f;
        f.show();
        f.Form_Load();
        // A stale counter and a placed text box, so the checks show that open clears both.
        textboxcount = 4;
        designs::addTextbox(f, 1, QStringLiteral("Name"));
        QVERIFY(openFile(f, answers, path));
        QCOMPARE(f.textb1.UBound(), 0);
        QCOMPARE(counts(), QStringList(9, QStringLiteral("0")));
        QCOMPARE(projectnamed, qint16(1));
        QCOMPARE(f.Height(), 6000.0f);
        QCOMPARE(f.Width(), 7500.0f);
        // The grid was laid out again for the new size.
        QCOMPARE(f.horizgridline(1)->X2(), 7500.0f);
    }

    void holesAreRenumbered()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/holes.dbd"));
        Form1 f;
        for (int i = 1; i <= 3; ++i)
            designs::addTextbox(f, i, QStringLiteral("Field%1").arg(i));
        // Text boxes 1 and 3 remain after 2 is unloaded.
        f.textb1.Unload(2);
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        const QByteArray bytes = designs::readAll(path);
        // Only the two loaded boxes are written, in index order.
        QCOMPARE(bytes.count("\"[Textbox]\""), 2);
        QVERIFY(bytes.indexOf("\"Field1\"") < bytes.indexOf("\"Field3\""));

        QVERIFY(openFile(f, answers, path));
        // Reading numbers them 1 and 2 with no gap: the old box 3 becomes 2, keeping its DataField
        // and taking a Text made from the new index, and the counter follows.
        QCOMPARE(f.textb1.indexes(), QList<int>({1, 2}));
        QCOMPARE(f.textb1(2)->DataField, QStringLiteral("Field3"));
        QCOMPARE(f.textb1(2)->Text(), QStringLiteral("Textbox 2"));
        QCOMPARE(textboxcount, qint16(2));
    }

    void theDataFileIsReadAndDroppedByTheNextSave()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/built.dbd"));
        // A file with a [Data File] section after the form size.
        QVERIFY(designs::writeAll(path, "\"[Form Size]\"\r\n4425\r\n9885\r\n\"[Data File]\"\r\n\"/data/built.mdb\"\r\n"));
        Form1 f;
        QVERIFY(openFile(f, answers, path));
        // Open stores the section's path in datafile.
        QCOMPARE(datafile, QStringLiteral("/data/built.mdb"));
        QCOMPARE(designfiles::save(f), SaveResult::Saved);
        // Save does not write the section back.
        QVERIFY(!designs::readAll(path).contains("[Data File]"));

        // A file without it leaves the path as it was.
        QVERIFY(openFile(f, answers, path));
        // The reopened file now lacks the section, and datafile keeps the earlier value.
        QCOMPARE(datafile, QStringLiteral("/data/built.mdb"));
    }

    void cancelledOpenChangesNothing()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Keep"));
        // State that a cancelled open must leave as it was.
        projectnamed = 1;
        projectpath = QStringLiteral("/p/keep.dbd");
        f.cmmndialog1.FileName = QStringLiteral("/p/a picture.png");
        // No to the save question, then the file dialog cancelled.
        answers.answer(rt::vbNo);
        answers.cancelFile();
        QVERIFY(!designfiles::open(f));
        QCOMPARE(f.textb1(1)->DataField, QStringLiteral("Keep"));
        QCOMPARE(projectpath, QStringLiteral("/p/keep.dbd"));
        QCOMPARE(projectnamed, qint16(1));
        // The dialog was shown with the name of its last use.
        QCOMPARE(f.cmmndialog1.FileName, QStringLiteral("/p/a picture.png"));
        // Only the question whether to save, answered No.
        QCOMPARE(answers.messages(), QStringList(openQuestion));
        QVERIFY(answers.unexpected.isEmpty());
    }

    void aFileThatCannotBeReadLeavesTheCanvas_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "-" for no file
        QTest::addColumn<QString>("reason");
        const QByteArray head = "\"[Form Size]\"\r\n5055\r\n10155\r\n";
        QTest::newRow("missing") << QByteArray("-") << QStringLiteral("the file does not exist");
        QTest::newRow("truncated inside a section")
            << designs::fixture(QStringLiteral("everykind.dbd"), QStringLiteral("/p")).split('\n').mid(0, 14).join('\n')
            << QStringLiteral("section [Textbox] number 2: line 15: expected a number, found the end of the file "
                              "(Height)");
        QTest::newRow("wrong value")
            << head + "\"[Check Box]\"\r\n\"Paid\"\r\n\"Paid\"\r\n2800\r\n200\r\n255\r\n1635\r\nticked\r\n"
            << QStringLiteral("section [Check Box] number 1: line 11: expected a number, found ticked (Value)");
        QTest::newRow("wrong date")
            << head + "\"[Calendar]\"\r\n\"Due\"\r\n#2024-02-30#\r\n3500\r\n5000\r\n"
            << QStringLiteral("section [Calendar] number 1: line 6: expected a date, found #2024-02-30# (date "
                              "value)");
        // The item list opened by [List Contents] runs to the end of the file.
        QTest::newRow("list without its end")
            << head + "\"[List Box]\"\r\n\"S\"\r\n1\r\n2\r\n3\r\n4\r\n\"[List Contents]\"\r\n\"a\"\r\n"
            << QStringLiteral("section [List Box] number 1: the list of items has no \"[End List Contents]\"");
        // Shown escaped: a NUL would cut the message short.
        QTest::newRow("a NUL in a value")
            << head + "\"[Textbox]\"\r\n\"Name\"\r\n7" + QByteArray(1, '\0') + " 00\r\n200\r\n285\r\n1935\r\n0\r\n"
            << QStringLiteral("section [Textbox] number 1: line 6: expected a number, found 7<U+0000> 00 (Top)");
        // The length 16 is given because the bytes hold NULs, which would end a plain C string
        // early; these bytes hold no form-size header.
        QTest::newRow("not a project file")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
            << QStringLiteral("it has no \"[Form Size]\" section, so it is not a project file");
    }

    void aFileThatCannotBeReadLeavesTheCanvas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/broken.dbd"));
        // The missing row writes no file at all.
        if (bytes != "-")
            QVERIFY(designs::writeAll(path, bytes));
        Form1 f;
        designs::addTextbox(f, 1, QStringLiteral("Keep"));
        // Canvas and globals are set to values the file would change, so each unchanged value
        // shows nothing was applied.
        f.setHeight(4425);
        projectnamed = 0;
        projectpath = QStringLiteral("/p/keep.dbd");
        datafile = QStringLiteral("/p/keep.mdb");
        textboxcount = 7;

        QVERIFY(!openFile(f, answers, path));
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("The project file %1 cannot be read: %2.\n\nThe design on the canvas has "
                                            "not been changed.")
                                 .arg(path, reason)));
        QCOMPARE(f.textb1.indexes(), QList<int>({1}));
        QCOMPARE(f.textb1(1)->DataField, QStringLiteral("Keep"));
        QVERIFY(f.textb1(1)->Visible());
        QCOMPARE(f.Height(), 4425.0f);
        QCOMPARE(projectnamed, qint16(0));
        QCOMPARE(projectpath, QStringLiteral("/p/keep.dbd"));
        QCOMPARE(datafile, QStringLiteral("/p/keep.mdb"));
        QCOMPARE(textboxcount, qint16(7));
    }

    // Every file the check lets through can be shown: the toolkit paints
    // overlapping controls by recursion, so too many on one spot would
    // overflow the stack. One past the limit is refused before the canvas
    // is touched.
    void theControlLimitHoldsOnTheCanvas_data()
    {
        QTest::addColumn<int>("controls");
        QTest::addColumn<QByteArray>("section");
        const int limit = int(projectfile::maxControls);
        // crowdedDesign writes the given count of the given section; both rows use text boxes.
        QTest::newRow("text boxes at the limit") << limit << testsupport::textboxSection();
        QTest::newRow("one past it") << limit + 1 << testsupport::textboxSection();
    }

    void theControlLimitHoldsOnTheCanvas()
    {
        QFETCH(int, controls);
        QFETCH(QByteArray, section);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/crowded.dbd"));
        QVERIFY(designs::writeAll(path, testsupport::crowdedDesign(controls, section)));
        Form1 f;
        f.show();
        const bool opened = openFile(f, answers, path);
        // maxControls is the 10000 the refusal text names, so the second row's 10001 is one past
        // it.
        if (controls <= projectfile::maxControls) {
            QVERIFY(opened);
            QVERIFY(answers.messages().isEmpty());
            QCOMPARE(f.textb1.UBound(), controls);
            // Painted whole, every control on the one spot.
            QVERIFY(!f.grab().isNull());
        } else {
            QVERIFY(!opened);
            QCOMPARE(answers.messages(),
                     QStringList(QStringLiteral("The project file %1 cannot be read: it holds 10001 controls, more "
                                                "than the 10000 that one form can show.\n\nThe design on the "
                                                "canvas has not been changed.")
                                     .arg(path)));
            // Refused before the canvas is touched: no text box is loaded.
            QCOMPARE(f.textb1.UBound(), 0);
        }
    }

    // Placing never makes a design that Open refuses: at the limit every way
    // a control gets onto the canvas says so and adds nothing, and what Save
    // As writes opens again.
    void placingStopsAtTheControlLimit()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const int limit = int(projectfile::maxControls);
        const QString path = app.file(QStringLiteral("projects/crowded.dbd"));
        // limit - 1 text boxes, room for exactly one more control.
        QVERIFY(designs::writeAll(path, testsupport::crowdedDesign(limit - 1, testsupport::textboxSection())));
        Form1 f;
        f.show();
        QVERIFY(openFile(f, answers, path));
        // Queues n handlers that cancel the properties dialog each add opens; as the label below
        // shows, a cancelled dialog still leaves its control placed.
        auto cancelDialogs = [&answers](int n) {
            for (int i = 0; i < n; ++i)
                answers.onModal(QStringLiteral("attributesform"),
                                [](rt::Form *d) { static_cast<attributesform *>(d)->cancelbutton_Click(); });
        };
        // The last one fits.
        cancelDialogs(1);
        f.addlabel();
        QCOMPARE(f.placedcount(), limit);
        QVERIFY(f.deslabel1(1) && f.deslabel1(1)->Visible());
        QVERIFY(answers.messages().isEmpty());

        const QString full = QStringLiteral("The form already holds 10000 controls (option-group frames included), "
                                            "the most that one form can show. Please delete a control before you "
                                            "place another.");
        using AddMethod = void (Form1::*)();
        // One add method per control kind, called through member pointers.
        const AddMethod adds[] = {&Form1::addtextbox,  &Form1::addlabel,       &Form1::addmultilinetext,
                                  &Form1::addcombobox, &Form1::addlistbox,     &Form1::addimage,
                                  &Form1::addcheckbox, &Form1::addradiobutton, &Form1::addcalendar};
        for (const AddMethod add : adds) {
            // Cleared so each add's messages are checked on their own.
            answers.clear();
            (f.*add)();
            // Each kind is refused with the same message and places nothing.
            QCOMPARE(answers.messages(), QStringList({full}));
            QCOMPARE(answers.shown.size(), 1); // no properties dialog
            QCOMPARE(f.placedcount(), limit);
        }
        // Nor is an option group drawn: its frame would be one control more.
        answers.clear();
        // With groupmode at 1 the press, move and release below form a group drag; it is set back
        // to 0 so later adds are ordinary.
        groupmode = 1;
        f.onMouseDown(1, 0, 100, 3000);
        f.onMouseMove(1, 0, 3000, 3500);
        f.onMouseUp(1, 0, 3000, 3500);
        groupmode = 0;
        QCOMPARE(answers.messages(), QStringList({full}));
        QVERIFY(f.radframe.indexes().isEmpty());
        QVERIFY(!f.radselhor(0)->Visible());
        // Nothing else changed: still limit - 1 text boxes and the one label.
        QCOMPARE(f.textb1.UBound(), limit - 1);
        QCOMPARE(f.deslabel1.UBound(), 1);

        // What Save As writes, Open takes again.
        answers.clear();
        const QString saved = app.file(QStringLiteral("projects/full.dbd"));
        answers.answerFile(saved);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        QVERIFY(openFile(f, answers, saved));
        QVERIFY(answers.messages().isEmpty());
        // The reopened design holds exactly the limit.
        QCOMPARE(f.placedcount(), limit);

        // Deleting one makes room for one.
        selcontrol = f.textb1(5);
        selindex = 5;
        f.deleteselected();
        cancelDialogs(1);
        // With one control freed, the next text box is placed without a message.
        f.addtextbox();
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(f.placedcount(), limit);
    }

    // Neither a file too large for any design nor a pipe is read: the one
    // would be read whole into memory, the other would wait for ever.
    void aFileThatIsNoDesignIsNotRead_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("larger than any design")
            << QStringLiteral("large")
            << QStringLiteral("it is 16777217 bytes long, more than the 16777216 bytes of the largest project file "
                              "the programs open");
        QTest::newRow("a pipe") << QStringLiteral("fifo")
                                << QStringLiteral("it is not a plain file but a device, a pipe or a socket");
    }

    void aFileThatIsNoDesignIsNotRead()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/odd.dbd"));
        if (what == QLatin1String("fifo")) {
            // A named pipe with mode 0600 stands at the project path.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QByteArray bytes = "\"[Form Size]\"\r\n5055\r\n10155\r\n";
            // Padded with spaces to one byte over maxFileBytes, 16777216 + 1 = 16777217 bytes, as
            // the message states; the header is valid, so the size alone can be the reason.
            bytes += QByteArray(projectfile::maxFileBytes + 1 - bytes.size(), ' ');
            QVERIFY(designs::writeAll(path, bytes));
        }
        Form1 f;
        QVERIFY(!openFile(f, answers, path));
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("The project file %1 cannot be read: %2.\n\nThe design on the canvas has "
                                            "not been changed.")
                                 .arg(path, reason)));
    }

    // A picture that is a pipe does not load, and the Open does not wait
    // on it; a picture that is only too large says so. The reasons are the
    // user program's.
    void aPictureThatCannotBeShownSaysWhy_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("why");
        QTest::newRow("a pipe") << QStringLiteral("pipe")
                                << QStringLiteral("it is not a plain file but a device, a pipe or a socket");
        QTest::newRow("too large") << QStringLiteral("large")
                                   << QStringLiteral("it is a picture of 7900 x 7900 pixels, more than the 36000000 "
                                                     "pixels (6000 x 6000) that a picture can have");
    }

    void aPictureThatCannotBeShownSaysWhy()
    {
        QFETCH(QString, what);
        QFETCH(QString, why);
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString folder = app.file(QStringLiteral("projects"));
        const QString picture = folder + QStringLiteral("/picture.png");
        if (what == QLatin1String("pipe")) {
            // The picture path is a named pipe.
            QCOMPARE(::mkfifo(QFile::encodeName(picture).constData(), 0600), 0);
        } else {
            // 7900 x 7900 = 62410000 pixels, over the 36000000 allowed; a one-bit image filled
            // with 0 keeps the file on disk small.
            QImage large(7900, 7900, QImage::Format_Mono);
            large.fill(0);
            QVERIFY(large.save(picture, "PNG"));
        }
        const QString path = folder + QStringLiteral("/pictured.dbd");
        // The image section names the picture by its encoded path.
        QVERIFY(designs::writeAll(path, "\"[Form Size]\"\r\n5055\r\n10155\r\n\"[Image]\"\r\n\""
                                            + QFile::encodeName(picture)
                                            + "\"\r\n\"picture.png\"\r\n700\r\n7000\r\n480\r\n480\r\n"));
        Form1 f;
        // The open still succeeds; the unloadable picture is only reported.
        QVERIFY(openFile(f, answers, path));
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("These pictures named in the project file %1 cannot be loaded:\n"
                                            "image 1: %2 (%3)\n"
                                            "Their images show the standard picture until another is chosen.")
                                 .arg(path, picture, why)));
        // The image keeps its saved width without its picture.
        QCOMPARE(f.Image1(1)->Width(), 480.0f);
    }

    void groupsSurviveADeletedFrame()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/groups.dbd"));
        Form1 f;
        // Three frames at lefts 100, 3000 and 6000; a button in group 3 and a button in group 2.
        designs::addFrame(f, 1, 100, 1000, 2000, 600);
        designs::addFrame(f, 2, 3000, 1000, 2000, 600);
        designs::addFrame(f, 3, 6000, 1000, 2000, 600);
        designs::addRadio(f, 1, QStringLiteral("In three"), 3, 100, 100);
        designs::addRadio(f, 2, QStringLiteral("In two"), 2, 100, 300);
        // The first group is deleted; its number stays free below the others.
        f.radframe.Unload(1);
        answers.answerFile(path);
        QCOMPARE(designfiles::saveas(f), SaveResult::Saved);
        const QByteArray bytes = designs::readAll(path);
        // Only the two remaining frames are written.
        QCOMPARE(bytes.count("\"[Radio Frame]\""), 2);
        // The canvas keeps its own numbers.
        QCOMPARE(f.radio1(1)->Tag, QStringLiteral("3"));

        QVERIFY(openFile(f, answers, path));
        // Reopened, the frames are numbered 1 and 2 in their old order, and each button's Tag
        // follows its frame: old 3 at left 6000 becomes 2, old 2 at left 3000 becomes 1.
        QCOMPARE(f.radframe.indexes(), QList<int>({1, 2}));
        QCOMPARE(f.radio1(1)->Tag, QStringLiteral("2"));
        QCOMPARE(f.radio1(1)->containerControl(), f.radframe(2));
        QCOMPARE(f.radframe(2)->Left(), 6000.0f);
        QCOMPARE(f.radio1(2)->Tag, QStringLiteral("1"));
        QCOMPARE(f.radio1(2)->containerControl(), f.radframe(1));
        QCOMPARE(f.radframe(1)->Left(), 3000.0f);
        QCOMPARE(f.radio1(2)->Top(), 300.0f);
    }

    void framesWithoutButtonsGoAndUnknownFramesLeaveButtonsUngrouped()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString path = app.file(QStringLiteral("projects/frames.dbd"));
        // Builds an option-button section with the given caption and the given Tag as its group.
        auto radio = [](const char *caption, const char *tag) {
            return QByteArray("\"[Radio Button]\"\r\n\"F\"\r\n\"") + caption
                   + "\"\r\n100\r\n100\r\n195\r\n1695\r\n#FALSE#\r\n0\r\n\"Arial\"\r\n8\r\n#FALSE#\r\n#FALSE#\r\n\""
                   + tag + "\"\r\n";
        };
        // Written twice, making frames 1 and 2.
        const QByteArray frame = "\"[Radio Frame]\"\r\n1000\r\n500\r\n600\r\n2000\r\n";
        // Tags 2, 7, two and 2.0 with a leading space.
        QVERIFY(designs::writeAll(path, "\"[Form Size]\"\r\n5055\r\n10155\r\n" + radio("Grouped", "2")
                                            + radio("Nowhere", "7") + radio("Odd", "two") + radio("Spaced", " 2.0")
                                            + frame + frame));
        Form1 f;
        QVERIFY(openFile(f, answers, path));
        // Frame 1 holds no button and is unloaded again; frame 2 stays,
        // with each button whose Tag reads as its number, as the user
        // program reads them.
        QCOMPARE(f.radframe.indexes(), QList<int>({2}));
        QCOMPARE(f.radio1(1)->containerControl(), f.radframe(2));
        QCOMPARE(f.radio1(4)->containerControl(), f.radframe(2));
        // Buttons 2 and 3 name no existing frame: they stay on the canvas at their saved left,
        // shown, with the Tag emptied.
        for (int i : {2, 3}) {
            QCOMPARE(f.radio1(i)->container(), static_cast<QWidget *>(&f));
            QCOMPARE(f.radio1(i)->Tag, QString());
            QCOMPARE(f.radio1(i)->Left(), 100.0f);
            QVERIFY(f.radio1(i)->Visible());
        }
        // What went is told in the words the user program refuses it with.
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("Option button 2 of the project %1 belongs to group \"7\", but the "
                                            "project has no option-group frame 7.\n"
                                            "Option button 3 of the project %1 belongs to group \"two\", but the "
                                            "project has no option-group frame two.\n\n"
                                            "The rest of the design has been opened; these option buttons stand "
                                            "on the canvas in no group.")
                                 .arg(path)));
        // The open still succeeds and counts all four buttons.
        QCOMPARE(projectnamed, qint16(1));
        QCOMPARE(radiocount, qint16(4));
    }

    void picturesAreFoundBesideTheProjectFile()
    {
        testsupport::AppFolder app;
        rt::ScriptedDialogs answers;
        const QString folder = app.file(QStringLiteral("projects"));
        const QString path = folder + QStringLiteral("/moved.dbd");
        QVERIFY(designs::writePicture(folder + QStringLiteral("/here.png")));
        auto image = [](const char *picture) {
            return QByteArray("\"[Image]\"\r\n\"") + picture + "\"\r\n\"x\"\r\n700\r\n7000\r\n480\r\n480\r\n";
        };
        // One image saved with a Windows path whose file now lies beside the project, one with a
        // path whose file exists nowhere.
        QVERIFY(designs::writeAll(path, "\"[Form Size]\"\r\n5055\r\n10155\r\n" + image("C:\\old\\pictures\\here.png")
                                            + image("/old/pictures/lost.png")));
        Form1 f;
        QVERIFY(openFile(f, answers, path));
        // The first is found by its file name in the project's folder, and its Tag is rewritten to
        // that place.
        QCOMPARE(f.Image1(1)->Tag, folder + QStringLiteral("/here.png"));
        QCOMPARE(f.Image1(1)->Picture().size(), QSize(32, 32));
        // The lost one keeps its saved path and size, and only it is reported.
        QCOMPARE(f.Image1(2)->Tag, QStringLiteral("/old/pictures/lost.png"));
        QCOMPARE(f.Image1(2)->Width(), 480.0f);
        QCOMPARE(answers.messages(),
                 QStringList(QStringLiteral("These pictures named in the project file %1 cannot be loaded:\n"
                                            "image 2: /old/pictures/lost.png (the file does not exist)\n"
                                            "Their images show the standard picture until another is chosen.")
                                 .arg(path)));
    }
};

QTEST_MAIN(tst_projectreader)
#include "tst_projectreader.moc"
