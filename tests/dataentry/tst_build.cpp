/*
 * Tests that opening a project builds the data-entry form. Each case writes a design and a
 * database through the fixture's addProject, opens them with openProject, and then checks the
 * controls, the status bar panels, the toolbar's enabled buttons and the messages the scripted
 * m_dialogs recorded. The helpers are shared by many cases: verifyEmpty is the yardstick every
 * refused project must meet, and oneTextbox is the smallest design that opens. Data-driven cases
 * pick a fault by a string column and damage the files on disk just before the open, so each fault
 * reaches the build through the real files.
 */
#include "helper_fixture.h"

#include "form2.h"

#include "dao.h"
#include "module1.h"
#include "app.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "twips.h"
#include "appfolder.h"
#include "crafted.h"
#include "projectfile.h"

#include <QDateTimeEdit>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace Module1;
using namespace fixture;

// Building the data-entry form from a project file and its database.
class tst_build : public EntryTest
{
    Q_OBJECT


    static QList<int> enabledButtons(Form2 *f)
    {
        // Collects the 1-based indexes of the enabled toolbar buttons, from 1 to count()
        // inclusive. The result is a plain list, so it can be compared directly with
        // emptyFormButtons or viewButtons.
        QList<int> on;
        for (int i = 1; i <= f->Toolbar1->count(); ++i)
            if (f->Toolbar1->buttonEnabled(i))
                on << i;
        return on;
    }
    // Before a project is chosen, buttons 1 to 3 and 25 to 27 are exactly the enabled set. Every
    // refused project must leave the toolbar in this same state.
    static QList<int> emptyFormButtons() { return {1, 2, 3, 25, 26, 27}; }
    // Separators 7 to 20 stay disabled with the buttons around them.
    static QList<int> viewButtons() { return {1, 2, 3, 4, 5, 6, 8, 12, 21, 22, 23, 24, 25, 26, 27}; }

    // The form as it is before a project is chosen.
    static void verifyEmpty(Form2 *f)
    {
        // Every control array must hold no elements (UBound 0). This shows that no control was
        // built from a design, whether no project was chosen or the project was refused.
        for (rt::ControlArray *a : {&f->textb1, &f->deslabel1, &f->mltext1, &f->mltextbutton1, &f->comboxcombo,
                                    &f->listbox1, &f->Image1, &f->Check1, &f->radio1, &f->radiocap, &f->radframe,
                                    &f->datebox1})
            QCOMPARE(a->UBound(), 0);
        QCOMPARE(enabledButtons(f), emptyFormButtons());
        // The empty form's caption differs in letter case from the caption
        // theCaptionNamesTheDatabase expects once a database is open, so the two cannot be
        // mistaken for each other.
        QCOMPARE(f->Caption(), QStringLiteral("Korvel DataBase - User Control"));
        // These are the client-area sizes in twips before any design's form size is applied;
        // theFormTakesTheCanvasClientArea shows how a saved size changes them.
        QCOMPARE(f->ScaleWidth(), 10035.0f);
        QCOMPARE(f->ScaleHeight(), 4950.0f);
        // With no project, panels 2 and 4, which otherwise show the record number and the record
        // count, hold placeholder text, and panel 6 shows the mode.
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("NUM"));
        QCOMPARE(f->StatusBar1->panelText(4), QStringLiteral("NUM"));
        QCOMPARE(f->StatusBar1->panelText(6), QStringLiteral("VIEW"));
        // A form with no recordset was never bound to a database, which rules out an empty form
        // that is still connected to data.
        QVERIFY(!f->datacontrol.recordset());
    }

    // One text box bound to Name, at top 900 and left 200. tlhw takes top, left, height and width
    // in that order, as the Left and Top checks in the label test confirm: tlhw(930, 300, ...)
    // gives Top 930 and Left 300.
    static projectfile::Design oneTextbox()
    {
        projectfile::Design d;
        projectfile::Textbox t;
        t.dataField = QStringLiteral("Name");
        t.g = tlhw(900, 200, 285, 1935);
        d.textboxes << t;
        return d;
    }

private slots:
    // Each case is wrapped by setUpCase and tearDownCase, so the shared globals checked here
    // (counts, datafile, designfilebase) start afresh in every case.
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    // A label shows its whole caption in its own font, whatever size it was
    // saved with: narrower or wider than its caption, it takes the caption's
    // size, at the place it was saved at.
    void aLabelTakesTheSizeOfItsCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("font");
        QTest::addColumn<float>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        // Width and height are the saved sizes, which the build is expected to ignore. The
        // 600-wide "Name:" label must shrink to fit its caption, and the 5000 by 900 "Id" label
        // must shrink too, while the long caption saved 100 wide must grow.
        QTest::newRow("saved narrower") << "Name:" << "Arial" << 9.75f << true << 600.0f << 195.0f;
        QTest::newRow("a long caption saved narrow") << "A rather long label caption" << "MS Sans Serif" << 8.25f
                                                     << false << 100.0f << 195.0f;
        QTest::newRow("saved wider and higher") << "Id" << "MS Sans Serif" << 8.25f << true << 5000.0f << 900.0f;
    }

    // Only Left and Top keep the saved values. The widget's size is checked against the caption as
    // measured in the font the label widget actually carries, so the test follows whatever font
    // the build applied.
    void aLabelTakesTheSizeOfItsCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, font);
        QFETCH(float, size);
        QFETCH(bool, bold);
        QFETCH(float, width);
        QFETCH(float, height);
        projectfile::Design d = oneTextbox();
        projectfile::Label l;
        l.caption = caption;
        l.g = tlhw(930, 300, height, width);
        l.fontName = font;
        l.fontSize = size;
        l.fontBold = bold;
        d.labels << l;
        Form2 *f = openProject(addProject(QStringLiteral("labels"), d, {{1, QStringLiteral("Ann")}}));
        rt::Control *label = f->deslabel1(1);
        QCOMPARE(label->Caption(), caption);
        QCOMPARE(label->FontName(), font);
        QCOMPARE(label->FontSize(), size);
        QCOMPARE(label->FontBold(), bold);
        QCOMPARE(label->Left(), 300.0f);
        QCOMPARE(label->Top(), 930.0f);
        const QFontMetrics fm(label->widget()->font());
        // The caption is measured inside a 10000-pixel square so that wrapping cannot shorten it.
        // The width may then be up to two pixels wider than the text, but never narrower, and the
        // height must match exactly.
        const QRect needed = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, caption);
        QVERIFY2(needed.width() <= label->widget()->width() && label->widget()->width() <= needed.width() + 2,
                 qPrintable(QStringLiteral("%1 wide for %2").arg(label->widget()->width()).arg(needed.width())));
        QCOMPARE(label->widget()->height(), needed.height());
        QCOMPARE(qobject_cast<QLabel *>(label->widget())->text(), caption);
        // Resizing a label to its caption raises no message; it is not treated as a fault in the
        // design.
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void withoutAProjectTheFormIsEmpty()
    {
        // The counts are set before the form is shown to prove that showing it without a project
        // leaves them as they were. Afterwards textboxcount must still be 3, radiocount 2 and
        // calendarcount 1, and designfilebase must stay empty.
        textboxcount = 3;
        radiocount = 2;
        calendarcount = 1;
        Form2 *f = Form2::showModeless();
        verifyEmpty(f);
        QCOMPARE(textboxcount, qint16(3));
        QCOMPARE(radiocount, qint16(2));
        QCOMPARE(calendarcount, qint16(1));
        QCOMPARE(designfilebase, QString());
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void theLastRecordFillsEveryKindOfControl()
    {
        // The recnumbers are 1, 2 and 7 across three rows, so the record number panel (7) and the
        // count panel (3) differ. That proves the form lands on the last row rather than showing
        // the count twice.
        const Rows rows = {
            {1, QStringLiteral("Ann"), QStringLiteral("first"), QStringLiteral("Red"), QStringLiteral("Small"), 0,
             QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QDateTime(QDate(2021, 3, 4), QTime(0, 0))},
            {2, QStringLiteral("Bob"), QString(), QStringLiteral("Blue"), QString(), -1, QStringLiteral("0"),
             QStringLiteral("0"), QStringLiteral("0"), QVariant()},
            {7, QStringLiteral("Cy"), QStringLiteral("line one\nline two"), QStringLiteral("Green"),
             QStringLiteral("Large"), -1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
             QDateTime(QDate(2022, 12, 25), QTime(10, 30))},
        };
        const QString path = addProject(QStringLiteral("shop"), everyKind(), rows);
        Form2 *f = openProject(path);

        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("7"));
        QCOMPARE(f->StatusBar1->panelText(4), QStringLiteral("3"));
        QCOMPARE(f->StatusBar1->panelText(6), QStringLiteral("VIEW"));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Cy"));
        // The plain line feed stored in the record comes back as a carriage return plus line feed
        // in the multiline box.
        QCOMPARE(f->mltext1(1)->Text(), QStringLiteral("line one\r\nline two"));
        QCOMPARE(f->comboxcombo(1)->Text(), QStringLiteral("Green"));
        QCOMPARE(f->listbox1(1)->Text(), QStringLiteral("Large"));
        // The check field stored as -1 shows as a checked value of 1.
        QCOMPARE(f->Check1(1)->Value(), 1);
        // The last row's radio fields hold "0", "1" and "1", so buttons 2 and 3 are chosen and
        // button 1 is not. radiocap(1) and radiocap(2) carry the field texts "0" and "1" as
        // captions.
        QVERIFY(!f->radio1(1)->chosen());
        QVERIFY(f->radio1(2)->chosen());
        QVERIFY(f->radio1(3)->chosen());
        QCOMPARE(f->radiocap(1)->Caption(), QStringLiteral("0"));
        QCOMPARE(f->radiocap(2)->Caption(), QStringLiteral("1"));
        QCOMPARE(f->datebox1(1)->dateValue(), QDateTime(QDate(2022, 12, 25), QTime(10, 30)));
        auto *picker = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        QVERIFY(picker);
        // The date picker shows the stored date day first with a four-digit year, 25/12/2022; the
        // time part is not shown.
        QCOMPARE(picker->text(), QStringLiteral("25/12/2022"));
        // The image's picture must have loaded from the design's file; a null picture here would
        // mean the lookup failed.
        QVERIFY(!f->Image1(1)->Picture().isNull());
        QCOMPARE(f->deslabel1(1)->Caption(), QStringLiteral("Name:"));
        // A label takes the size of its caption in its own font.
        QCOMPARE(f->deslabel1(1)->Left(), 200.0f);
        QCOMPARE(f->deslabel1(1)->Top(), 930.0f);
        QVERIFY(QFontMetrics(f->deslabel1(1)->widget()->font()).horizontalAdvance(QStringLiteral("Name:"))
                <= f->deslabel1(1)->widget()->width());

        // The view mode: read-only on table1, the view buttons enabled.
        QCOMPARE(enabledButtons(f), viewButtons());
        QVERIFY(f->datacontrol.ReadOnly);
        QCOMPARE(f->datacontrol.RecordSource, QStringLiteral("table1"));
        QCOMPARE(f->datacontrol.DatabaseName, datafile);

        // Counts, and every element of the file loaded and visible.
        QCOMPARE(QList<qint16>({textboxcount, labelcount, multilinecount, comboboxcount, listboxcount, imagecount,
                                checkboxcount, radiocount, calendarcount}),
                 QList<qint16>({1, 1, 1, 1, 1, 1, 1, 3, 1}));
        // Every built control must be visible, including both frames and all three option buttons.
        // radiocap is the one exception, checked just after: it holds a radio's DataField and
        // stays hidden.
        for (rt::Control *c : {f->textb1(1), f->deslabel1(1), f->mltext1(1), f->mltextbutton1(1), f->comboxcombo(1),
                               f->listbox1(1), f->Image1(1), f->Check1(1), f->radio1(1), f->radio1(2), f->radio1(3),
                               f->radframe(1), f->radframe(2), f->datebox1(1)})
            QVERIFY2(c->Visible(), qPrintable(c->objectName()));
        QVERIFY(!f->radiocap(1)->Visible());
        // The ampersand in "&Open" marks O as the button's keyboard mnemonic, the usual Qt
        // convention.
        QCOMPARE(f->mltextbutton1(1)->Caption(), QStringLiteral("&Open"));
        QVERIFY(f->mltextbutton1(1)->Enabled());
        // The combo keeps the design's item order, Red, Green, Blue, rather than sorting it.
        QCOMPARE(f->comboxcombo(1)->items(), QStringList({QStringLiteral("Red"), QStringLiteral("Green"),
                                                          QStringLiteral("Blue")}));
        QCOMPARE(f->listbox1(1)->items(), QStringList({QStringLiteral("Small"), QStringLiteral("Large")}));
        // Sizes the build leaves to the templates.
        QCOMPARE(f->comboxcombo(1)->Height(), 315.0f);
        QCOMPARE(f->comboxcombo(1)->Width(), 1665.0f);
        QCOMPARE(f->datebox1(1)->Width(), 1515.0f);
        QCOMPARE(f->datebox1(1)->Height(), 315.0f);
        QCOMPARE(f->datebox1(1)->Top(), 2400.0f);
        QCOMPARE(f->datebox1(1)->Left(), 3600.0f);
        auto *edit = qobject_cast<QLineEdit *>(f->textb1(1)->widget());
        // The text box's widget is a line edit with text dragging enabled.
        QVERIFY(edit && edit->dragEnabled());
    }

    void theCaptionNamesTheDatabase()
    {
        // The database is found by the project's base name in databaseFolder(), and designfilebase
        // is that same path without an extension. The caption then names the database's full path.
        const QString path = addProject(QStringLiteral("orders"), oneTextbox(), {});
        Form2 *f = openProject(path);
        const QString mdb = QDir(databaseFolder()).filePath(QStringLiteral("orders.mdb"));
        QCOMPARE(datafile, mdb);
        QCOMPARE(designfilebase, QDir(databaseFolder()).filePath(QStringLiteral("orders")));
        QCOMPARE(f->Caption(), QStringLiteral("Korvel Database - ") + mdb);
    }

    void theDataFileSectionHasNoEffect()
    {
        // The design's dataFile points at another database that holds record 9. The build must
        // still open orders.mdb beside the project, so record 4, "Here", is shown, and the stale
        // datafile global is overwritten.
        projectfile::Design d = oneTextbox();
        const QString elsewhere = m_app->file(QStringLiteral("projects/other.mdb"));
        QCOMPARE(makeDatabase(elsewhere, fieldsOf(d), {{9, QStringLiteral("Elsewhere")}}), QString());
        d.dataFile = elsewhere;
        const QString path = addProject(QStringLiteral("orders"), d, {{4, QStringLiteral("Here")}});
        datafile = QStringLiteral("stale.mdb");
        Form2 *f = openProject(path);
        QCOMPARE(datafile, QDir(databaseFolder()).filePath(QStringLiteral("orders.mdb")));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Here"));
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("4"));
    }

    // The frame's place is taken by the text box, and the text's own offset is dropped: the text
    // lands at the frame's top 1200 and left 600, with its own size of 1635 by 675. The button's
    // offset is added to the frame's: top 1200+420=1620 and left 600+1740=2340.
    void theMultilineTextTakesItsFramesPlace()
    {
        projectfile::Design d;
        projectfile::Multiline m;
        m.dataField = QStringLiteral("Notes");
        m.frame = tlhw(1200, 600, 735, 2415);
        m.text = tlhw(30, 45, 675, 1635);
        m.button = tlhw(420, 1740, 315, 615);
        d.multilines << m;
        Form2 *f = openProject(addProject(QStringLiteral("notes"), d, {}));
        rt::Control *text = f->mltext1(1);
        rt::Control *button = f->mltextbutton1(1);
        QCOMPARE(QList<float>({text->Top(), text->Left(), text->Width(), text->Height()}),
                 QList<float>({1200, 600, 1635, 675}));
        QCOMPARE(QList<float>({button->Top(), button->Left(), button->Width(), button->Height()}),
                 QList<float>({1620, 2340, 615, 315}));
        // The text box sits on the form itself, not inside a frame widget.
        QCOMPARE(text->container(), static_cast<QWidget *>(f));
    }

    void optionButtonsGoIntoTheFramesTheirTagsName()
    {
        projectfile::Design d;
        // The tags "1", "1", "2" and "" put buttons 1 and 2 in frame 1, button 3 in frame 2, and
        // button 4, which has no tag, directly on the form.
        const char *tags[] = {"1", "1", "2", ""};
        for (int k = 0; k < 4; ++k) {
            projectfile::Radio r;
            r.dataField = QStringLiteral("Opt%1").arg(k + 1);
            r.caption = r.dataField;
            // Each button gets its own top (60, 360, 660, 960) and left (90 to 93), so a swap in
            // the build's order would show up in the checks below.
            r.g = tlhw(60 + 300 * k, 90 + k, 255, 1095);
            r.tag = QString::fromLatin1(tags[k]);
            d.radios << r;
        }
        projectfile::Frame f1, f2;
        f1.g = tlhw(2000, 200, 1500, 1300);
        f2.g = tlhw(2000, 1700, 1500, 1300);
        d.frames << f1 << f2;
        Form2 *f = openProject(addProject(QStringLiteral("opts"), d, {{1, u"0"_s, u"0"_s, u"0"_s, u"0"_s}}));
        QCOMPARE(f->radframe.UBound(), 2);
        QCOMPARE(f->radio1(1)->container(), f->radframe(1)->widget());
        QCOMPARE(f->radio1(2)->container(), f->radframe(1)->widget());
        QCOMPARE(f->radio1(3)->container(), f->radframe(2)->widget());
        QCOMPARE(f->radio1(4)->container(), static_cast<QWidget *>(f));
        // Top and Left report the saved twips even for a button inside a frame. The widget's
        // position, which is relative to its parent, equals those twips converted by rt::toPixels,
        // so saved coordinates are taken relative to the frame that holds the button.
        for (int k = 1; k <= 4; ++k) {
            QCOMPARE(f->radio1(k)->Top(), float(60 + 300 * (k - 1)));
            QCOMPARE(f->radio1(k)->Left(), float(90 + k - 1));
            QCOMPARE(f->radio1(k)->widget()->pos(), QPoint(rt::toPixels(90 + k - 1), rt::toPixels(60 + 300 * (k - 1))));
            QCOMPARE(f->radiocap(k)->DataField, QStringLiteral("Opt%1").arg(k));
        }
        QCOMPARE(f->radframe(2)->Top(), 2000.0f);
        QCOMPARE(f->radframe(2)->Left(), 1700.0f);
    }

    void anEmptyListBlockGivesEmptyLists()
    {
        projectfile::Design d;
        projectfile::Combo c;
        c.dataField = QStringLiteral("Colour");
        c.g = tlhw(900, 200, 330, 1665);
        d.combos << c;
        projectfile::ListBox l;
        l.dataField = QStringLiteral("Size");
        l.g = tlhw(1400, 200, 840, 1635);
        d.listboxes << l;
        projectfile::Textbox t;
        t.dataField = QStringLiteral("After");
        t.g = tlhw(2500, 200, 285, 1000);
        d.textboxes << t;
        // The combo and the list box are saved with no items, and both must come out with
        // ListCount 0 and no message raised.
        Form2 *f = openProject(addProject(QStringLiteral("lists"), d, {}));
        QCOMPARE(f->comboxcombo(1)->ListCount(), 0);
        QCOMPARE(f->listbox1(1)->ListCount(), 0);
        // The sections after the empty lists are read as well.
        QCOMPARE(f->textb1(1)->DataField, QStringLiteral("After"));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void thePictureComesFromTheDatabaseFolder_data()
    {
        QTest::addColumn<QString>("storedPath");
        QTest::addColumn<QString>("storedName");
        // "@" stands for the program folder.
        QTest::newRow("another folder") << QStringLiteral("@/projects/pic.png") << QStringLiteral("pic.png");
        // Neither the stored path nor a folder inside the stored name is used, with either
        // separator. Only the bare file name is looked up in the database folder.
        QTest::newRow("a Windows path") << QStringLiteral("C:\\pictures\\pic.png") << QStringLiteral("pic.png");
        QTest::newRow("a name with a folder") << QString() << QStringLiteral("../projects/pic.png");
        QTest::newRow("a name with a Windows folder") << QString() << QStringLiteral("..\\..\\pic.png");
    }

    void thePictureComesFromTheDatabaseFolder()
    {
        QFETCH(QString, storedPath);
        QFETCH(QString, storedName);
        // The "@" in a row's path becomes the program folder here, so the row can name a real
        // folder that holds a decoy picture.
        storedPath.replace(QLatin1Char('@'), m_app->path());
        // The same name elsewhere holds another picture.
        QCOMPARE(writePicture(m_app->file(QStringLiteral("projects/pic.png")), QSize(90, 70), Qt::blue), QString());
        QCOMPARE(writePicture(m_app->file(QStringLiteral("pic.png")), QSize(90, 70), Qt::blue), QString());
        // Only the copy in the database folder is 40 by 30; the decoys are 90 by 70. The size
        // check therefore tells which file was loaded.
        QCOMPARE(writePicture(QDir(databaseFolder()).filePath(QStringLiteral("pic.png")), QSize(40, 30)), QString());
        projectfile::Design d;
        projectfile::Image i;
        i.path = storedPath;
        i.fileName = storedName;
        i.g = tlhw(900, 200, 450, 600);
        d.images << i;
        Form2 *f = openProject(addProject(QStringLiteral("pics"), d, {}));
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(f->Image1(1)->Picture().size(), QSize(40, 30));
        // The image keeps its saved 600 by 450 twips box, whatever the pixel size of the picture.
        QCOMPARE(f->Image1(1)->Width(), 600.0f);
        QCOMPARE(f->Image1(1)->Height(), 450.0f);
    }

    void theFormTakesTheCanvasClientArea()
    {
        projectfile::Design d = oneTextbox();
        // The design's 10500 by 6000 is the outer size. Width and Height report it as saved, while
        // ScaleWidth and ScaleHeight subtract the window frame's extent after converting it to
        // twips.
        d.hasFormSize = true;
        d.formHeight = 6000;
        d.formWidth = 10500;
        Form2 *f = openProject(addProject(QStringLiteral("sized"), d, {}));
        const QSize frame = rt::Form::frameExtent();
        QCOMPARE(f->ScaleWidth(), 10500 - rt::toTwips(frame.width()));
        QCOMPARE(f->ScaleHeight(), 6000 - rt::toTwips(frame.height()));
        QCOMPARE(f->Width(), 10500.0f);
        QCOMPARE(f->Height(), 6000.0f);
        // Centred on the screen.
        const QRect screen = f->screen()->geometry();
        // Centring uses the outer size, which is the client size plus the frame. The spare screen
        // space on each axis is halved with integer division.
        const QSize outer = f->size() + frame;
        QCOMPARE(f->pos(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                  screen.y() + (screen.height() - outer.height()) / 2));
    }

    void unreadableNumbersShowZero_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("inserts");
        // Three ways the record number cannot be read: a table with no rows, a last row whose
        // recnumber is NULL, and a table with no recnumber column at all.
        QTest::newRow("empty table") << QStringLiteral("CREATE TABLE table1 (recnumber INTEGER, Name TEXT)")
                                     << QStringList();
        QTest::newRow("last record without a number")
            << QStringLiteral("CREATE TABLE table1 (recnumber INTEGER, Name TEXT)")
            << QStringList({QStringLiteral("INSERT INTO table1 VALUES (5, 'A')"),
                            QStringLiteral("INSERT INTO table1 VALUES (NULL, 'B')")});
        QTest::newRow("no recnumber field") << QStringLiteral("CREATE TABLE table1 (Name TEXT)")
                                            << QStringList({QStringLiteral("INSERT INTO table1 VALUES ('A')")});
    }

    void unreadableNumbersShowZero()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, inserts);
        const QString path = addProject(QStringLiteral("odd"), oneTextbox(), {});
        const QString mdb = QDir(databaseFolder()).filePath(QStringLiteral("odd.mdb"));
        // The database addProject wrote is deleted and rebuilt by hand over its own named SQLite
        // connection, so the table can lack fields or hold NULLs.
        QFile::remove(mdb);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("odd"));
            db.setDatabaseName(mdb);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(table));
            for (const QString &insert : inserts)
                QVERIFY(q.exec(insert));
            // The connection is closed and its handle leaves scope before removeDatabase is
            // called. Otherwise Qt warns that the connection is still in use.
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("odd"));

        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList());
        // In every row, including the two whose tables hold records, both panels read 0 and no
        // message is shown.
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("0"));
        QCOMPARE(f->StatusBar1->panelText(4), QStringLiteral("0"));
        // The view buttons stay enabled.
        QCOMPARE(enabledButtons(f), viewButtons());
    }

    void aProjectThatCannotBeUsedLeavesTheFormEmpty_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("project file missing") << QStringLiteral("missing file");
        QTest::newRow("file ends inside a section") << QStringLiteral("truncated");
        QTest::newRow("value of the wrong form") << QStringLiteral("bad value");
        QTest::newRow("tag naming no frame") << QStringLiteral("tag 3");
        QTest::newRow("tag that is no number") << QStringLiteral("tag x");
        QTest::newRow("tag with a number in front") << QStringLiteral("tag 1x");
        QTest::newRow("database missing") << QStringLiteral("no database");
        QTest::newRow("database not a database") << QStringLiteral("not a database");
    }

    // Each fault is applied after addProject has written a working project and database. The
    // expected text pins the parser's wording exactly: the section, its number, the line and the
    // field.
    void aProjectThatCannotBeUsedLeavesTheFormEmpty()
    {
        QFETCH(QString, fault);
        projectfile::Design d = everyKind();
        // Tags 3, x and 1x each name no frame in everyKind, which has two frames. The message
        // names the button by its 1-based position: index 2 is button 3, index 1 is button 2 and
        // index 0 is button 1. The tag "1x" shows that a number at the front does not make a tag
        // valid.
        if (fault == QLatin1String("tag 3"))
            d.radios[2].tag = QStringLiteral("3");
        if (fault == QLatin1String("tag x"))
            d.radios[1].tag = QStringLiteral("x");
        if (fault == QLatin1String("tag 1x"))
            d.radios[0].tag = QStringLiteral("1x");
        const QString path = addProject(QStringLiteral("broken"), d, {{1, QStringLiteral("Ann")}});
        const QString folder = databaseFolder();
        const QString mdb = QDir(folder).filePath(QStringLiteral("broken.mdb"));
        // The untouched bytes are kept so the truncated and bad-value cases can rewrite the file
        // from them.
        const QByteArray bytes = fileBytes(path);
        QString expected;
        if (fault == QLatin1String("missing file")) {
            QVERIFY(QFile::remove(path));
            expected = QStringLiteral("The project file %1 cannot be read: the file does not exist").arg(path);
        } else if (fault == QLatin1String("truncated")) {
            // Cut inside the last section, the calendar's.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes.left(bytes.lastIndexOf("#2020-01-01#")));
            f.close();
            expected = QStringLiteral("The project file %1 cannot be read: section [Calendar] number 1: line 132: "
                                      "expected a date, found the end of the file (date value)")
                           .arg(path);
        } else if (fault == QLatin1String("bad value")) {
            QByteArray changed = bytes;
            changed.replace("\"Name\"\r\n900\r\n", "\"Name\"\r\n\"high\"\r\n");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(changed);
            f.close();
            expected = QStringLiteral("The project file %1 cannot be read: section [Textbox] number 1: line 6: "
                                      "expected a number, found \"high\" (Top)")
                           .arg(path);
        } else if (fault == QLatin1String("tag 1x")) {
            expected = QStringLiteral("Option button 1 of the project %1 belongs to group \"1x\", but the project has "
                                      "no option-group frame 1x.")
                           .arg(path);
        } else if (fault == QLatin1String("tag 3")) {
            expected = QStringLiteral("Option button 3 of the project %1 belongs to group \"3\", but the project has "
                                      "no option-group frame 3.")
                           .arg(path);
        } else if (fault == QLatin1String("tag x")) {
            expected = QStringLiteral("Option button 2 of the project %1 belongs to group \"x\", but the project has "
                                      "no option-group frame x.")
                           .arg(path);
        } else if (fault == QLatin1String("no database")) {
            QVERIFY(QFile::remove(mdb));
            expected = QStringLiteral("The database of the project %1 cannot be opened: The database file '%2' does "
                                      "not exist.")
                           .arg(path, mdb);
        } else if (fault == QLatin1String("not a database")) {
            QFile f(mdb);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("just text");
            f.close();
            expected = QStringLiteral("The database of the project %1 cannot be opened: The file '%2' is not a "
                                      "database that this program can open.")
                           .arg(path, mdb);
        }
        // The folder's file names and bytes are recorded just before the open, so the checks after
        // it can prove the refused build created, deleted and changed nothing.
        QStringList before;
        QList<QByteArray> contents;
        for (const QString &name : filesIn(folder)) {
            before << name;
            contents << fileBytes(QDir(folder).filePath(name));
        }

        Form2 *f = openProject(path);
        // There must be exactly one message, the expected one. After it the form must match the
        // empty form, and all nine counts must be zero.
        QCOMPARE(m_dialogs->messages(), QStringList({expected}));
        verifyEmpty(f);
        QCOMPARE(QList<qint16>({textboxcount, labelcount, multilinecount, comboboxcount, listboxcount, imagecount,
                                checkboxcount, radiocount, calendarcount}),
                 QList<qint16>(9, 0));
        // Nothing was written.
        QCOMPARE(filesIn(folder), before);
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(fileBytes(QDir(folder).filePath(before.at(i))), contents.at(i));
        // The refused build must not leave the database open.
        QVERIFY(!dao::DBEngine::isOpen(mdb));
    }

    // A picture missing from the database folder hides nothing else: the
    // form builds on its records, that image shows the standard picture and
    // one message names every picture that did not load.
    void aMissingPictureStillShowsTheRecords_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("why");
        const QString notAPicture = QStringLiteral("it is not a picture that can be loaded");
        QTest::newRow("picture missing") << QStringLiteral("no picture") << QStringLiteral("the file does not exist");
        QTest::newRow("picture not a picture") << QStringLiteral("not a picture") << notAPicture;
        QTest::newRow("picture cut short") << QStringLiteral("short picture") << notAPicture;
        QTest::newRow("picture a link to a text") << QStringLiteral("link") << notAPicture;
        QTest::newRow("picture too large") << QStringLiteral("large")
                                           << QStringLiteral("it is a picture of 7900 x 7900 pixels, more than the "
                                                             "36000000 pixels (6000 x 6000) that a picture can have");
    }

    void aMissingPictureStillShowsTheRecords()
    {
        QFETCH(QString, fault);
        QFETCH(QString, why);
        projectfile::Design d = everyKind();
        // A second image is copied from the first, moved 600 twips right and named gone.png, and
        // that file is removed. Every case therefore has two failing pictures, and the message
        // must list both in design order.
        projectfile::Image second = d.images.at(0);
        second.fileName = QStringLiteral("gone.png");
        second.g.left += 600;
        d.images << second;
        const QString path = addProject(QStringLiteral("pictures"), d,
                                        {{1, QStringLiteral("Ann")}, {2, QStringLiteral("Bob")}});
        const QString pic = QDir(databaseFolder()).filePath(QStringLiteral("pic.png"));
        const QString gone = QDir(databaseFolder()).filePath(QStringLiteral("gone.png"));
        QFile::remove(gone);
        if (fault == QLatin1String("no picture")) {
            QVERIFY(QFile::remove(pic));
        } else if (fault == QLatin1String("not a picture")) {
            QFile f(pic);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("not a picture");
        } else if (fault == QLatin1String("link")) {
            const QString notes = QDir(databaseFolder()).filePath(QStringLiteral("notes.txt"));
            QFile f(notes);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
            QVERIFY(QFile::remove(pic));
            // pic.png becomes a symbolic link to a text file, so following the link still finds no
            // picture.
            QVERIFY(QFile::link(notes, pic));
        } else if (fault == QLatin1String("large")) {
            // A 7900 by 7900 image with one bit per pixel is small on disk but over the pixel
            // limit: 7900*7900 = 62410000, which exceeds 36000000.
            QImage large(7900, 7900, QImage::Format_Mono);
            large.fill(0);
            QVERIFY(large.save(pic, "PNG"));
        } else {
            // The remaining case, "short picture", keeps only the first half of the PNG's bytes.
            const QByteArray png = fileBytes(pic);
            QFile f(pic);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(png.left(png.size() / 2));
        }

        Form2 *f = openProject(path);
        // A single message lists both failures, each path followed by its reason in brackets. Here
        // gone.png always comes second and always "does not exist".
        QCOMPARE(m_dialogs->messages(),
                 QStringList({QStringLiteral("These pictures of the project %1 are missing from the database folder "
                                             "or cannot be loaded, so their images show the standard picture:\n%2 "
                                             "(%3)\n%4 (the file does not exist)")
                                  .arg(path, pic, why, gone)}));
        // The records still load despite the failed pictures: the last record, Bob, is shown and
        // the count is 2.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Bob"));
        QCOMPARE(f->StatusBar1->panelText(4), QStringLiteral("2"));
        QCOMPARE(enabledButtons(f), viewButtons());
        QCOMPARE(f->Image1.UBound(), 2);
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(f->Image1(i)->Visible());
            // Both images show the 32 by 32 standard picture yet keep their saved widths.
            QCOMPARE(f->Image1(i)->Picture().size(), QSize(32, 32));
            QCOMPARE(f->Image1(i)->Width(), d.images.at(i - 1).g.width);
        }
    }

    // The file is checked whole, as the designer's Open checks it, before
    // anything is built: no crash, no empty form bound to the database.
    void aFileThatIsNotAProjectFileLeavesTheFormEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "many" for 32768 text boxes
        QTest::addColumn<QString>("why");
        // The empty file, the binary garbage and the settings-like file all lack the [Form Size]
        // section, so that first check refuses them.
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("it has no \"[Form Size]\" section, so it is not a project file");
        QTest::newRow("garbage") << QByteArray("\x7f" "ELF\x02\x01 garbage \xff\xfe\r\n\"x\"\r\n12\r\n")
                                 << QStringLiteral("it has no \"[Form Size]\" section, so it is not a project file");
        QTest::newRow("a settings file") << QByteArray("400\r\n")
                                         << QStringLiteral("it has no \"[Form Size]\" section, so it is not a project "
                                                           "file");
        QTest::newRow("32768 text boxes") << QByteArray("many")
                                          << QStringLiteral("it holds more than 32767 [Textbox] sections");
        // crowdedDesign writes maxControls+1 text box sections, and the message shows that the
        // limit is 10000.
        QTest::newRow("one past the control limit")
            << testsupport::crowdedDesign(int(projectfile::maxControls) + 1, testsupport::textboxSection())
            << QStringLiteral("it holds 10001 controls, more than the 10000 that one form can show");
        // A form 2000000000 twips high exceeds the 60000-twip limit, and this is caught before any
        // control is built.
        QTest::newRow("a huge form size")
            << QByteArray("\"[Form Size]\"\r\n2000000000\r\n2000000000\r\n") + testsupport::textboxSection()
            << QStringLiteral("its form is 2000000000 twips high, more than the 60000 twips (4000 pixels) that a form "
                              "can measure");
        // Left is written as 2E+09, which is read as the number 2000000000 and refused against the
        // 10000000-twip bound.
        QTest::newRow("a text box far to the right")
            << QByteArray("\"[Form Size]\"\r\n4425\r\n9885\r\n\"[Textbox]\"\r\n\"Name\"\r\n900\r\n2E+09\r\n285\r\n"
                          "1935\r\n0\r\n")
            << QStringLiteral("section [Textbox] number 1: its Left is 2000000000 twips, more than the 10000000 "
                              "twips either way that a control's place or size can be");
        QTest::newRow("larger than any design")
            << QByteArray("huge")
            << QStringLiteral("it is 16777217 bytes long, more than the 16777216 bytes of the largest project file "
                              "the programs open");
    }

    void aFileThatIsNotAProjectFileLeavesTheFormEmpty()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const QString path = addProject(QStringLiteral("broken"), oneTextbox(), {{1, QStringLiteral("Ann")}});
        if (bytes == "many") {
            // The marker rows are expanded here. "many" becomes a [Form Size] section followed by
            // 32768 copies of one text box section, one more than the 32767 the message names.
            bytes = "\"[Form Size]\"\r\n4425\r\n9885\r\n";
            const QByteArray box = "\"[Textbox]\"\r\n\"Name\"\r\n900\r\n200\r\n285\r\n1935\r\n-2147483640\r\n";
            bytes.reserve(bytes.size() + 32768 * box.size());
            for (int i = 0; i < 32768; ++i)
                bytes += box;
        } else if (bytes == "huge") {
            bytes = testsupport::crowdedDesign(1, testsupport::textboxSection());
            // Padding with spaces makes the file exactly maxFileBytes + 1 bytes long; the message
            // shows that this is 16777217.
            bytes += QByteArray(projectfile::maxFileBytes + 1 - bytes.size(), ' ');
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A short write would turn the row into a different fault, so the written size is
            // checked.
            QCOMPARE(f.write(bytes), bytes.size());
        }
        const QString mdb = QDir(databaseFolder()).filePath(QStringLiteral("broken.mdb"));
        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList({QStringLiteral("The project file %1 cannot be read: %2").arg(path, why)}));
        verifyEmpty(f);
        // A file refused at this check must not leave the database open either.
        QVERIFY(!dao::DBEngine::isOpen(mdb));
    }

    // Every file the check lets through can be shown: the controls, all on
    // one spot here, are painted by the toolkit's recursion over siblings.
    void theControlLimitHoldsOnTheForm()
    {
        // Writes exactly maxControls text box sections, the most the check accepts. The form must
        // build all of them without a message.
        const QString path = addProject(QStringLiteral("crowded"), oneTextbox(), {{1, QStringLiteral("Ann")}});
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray bytes =
                testsupport::crowdedDesign(int(projectfile::maxControls), testsupport::textboxSection());
            QCOMPARE(f.write(bytes), bytes.size());
        }
        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(f->textb1.UBound(), int(projectfile::maxControls));
        // Grabbing renders every sibling control, all placed on one spot; a null image would mean
        // painting failed.
        QVERIFY(!f->grab().isNull());
    }

    // A picture that is a pipe does not load, and the build does not wait
    // on it; the reason is the designer's, and a project file's.
    void aPictureThatIsAPipeDoesNotLoad()
    {
        projectfile::Design d = oneTextbox();
        d.images << projectfile::Image{QStringLiteral("C:\\pictures\\pipe.png"), QStringLiteral("pipe.png"),
                                       tlhw(700, 7000, 480, 480)};
        const QString path = addProject(QStringLiteral("piped"), d, {{1, QStringLiteral("Ann")}});
        const QString pipe = QDir(databaseFolder()).filePath(QStringLiteral("pipe.png"));
        QFile::remove(pipe);
        // mkfifo puts a named pipe where the picture is looked up. Opening a pipe for reading
        // blocks until a writer appears, so the case finishing at all shows the build does not
        // wait on it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        Form2 *f = openProject(path);
        // The record still loads despite the pipe, and the only message names the pipe with its
        // reason.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        QCOMPARE(m_dialogs->messages(),
                 QStringList(QStringLiteral("These pictures of the project %1 are missing from the database folder or "
                                            "cannot be loaded, so their images show the standard picture:\n%2 (it "
                                            "is not a plain file but a device, a pipe or a socket)")
                                 .arg(path, pipe)));
    }

    void theUpdateQuestionAnsweredNoChangesNothing()
    {
        // With a file named orders.new.mdb beside the database, holding other fields, the open
        // asks the update question in a Yes/No box.
        const QString path = addProject(QStringLiteral("orders"), oneTextbox(), {{3, QStringLiteral("Old")}});
        const QString newMdb = QDir(databaseFolder()).filePath(QStringLiteral("orders.new.mdb"));
        QCOMPARE(makeDatabase(newMdb, {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("Email"), dao::dbText}},
                              {}),
                 QString());
        const QStringList files = filesIn(databaseFolder());
        const QByteArray newBytes = fileBytes(newMdb);
        const QString question = QStringLiteral(
            "Korvel DataBase has detected that there is an updated version for this database. Would you like to "
            "convert to this updated version? (If in doubt select 'NO' and contact your database administrator.");

        // The scripted dialogs reply No. Afterwards the old record shows and every file in the
        // folder, including the new database's bytes, is unchanged.
        m_dialogs->answer(rt::vbNo);
        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList({question}));
        QCOMPARE(m_dialogs->shown.at(0).style, int(rt::vbYesNo));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Old"));
        QCOMPARE(filesIn(databaseFolder()), files);
        QCOMPARE(fileBytes(newMdb), newBytes);

        // Asked again at the next build.
        unloadForms();
        m_dialogs->answer(rt::vbNo);
        openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList({question, question}));
    }
};

QTEST_MAIN(tst_build)
#include "tst_build.moc"
