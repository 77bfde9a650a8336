/*
 * Checks the data-entry form as it loads with no project bound: its designed properties and
 * templates, the order and state of the 27 toolbar slots, the six status bar panels, the edit menu
 * on a text box, and that the first toolbar button ends the program. Each case runs between
 * setUpCase and tearDownCase. Cleanup also clears the end handler first, because the Exit case
 * installs one that captures a local counter by reference.
 */
#include "helper_fixture.h"

#include "form2.h"
#include "form3.h"

#include "module1.h"
#include "app.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"
#include "popupwatch.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QLayout>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Module1;
using namespace fixture;

// The data-entry form's fixed controls, and its Exit.
class tst_form2 : public EntryTest
{
    Q_OBJECT


private slots:
    void init() { setUpCase(); }

    // The handler set in exitEndsTheProgramAtOnce refers to a local that is gone once that case
    // returns, so it must be removed before the next case could trigger it.
    void cleanup()
    {
        rt::setEndHandler(nullptr);
        tearDownCase();
    }

    void theFormAsDesigned()
    {
        // Opened with no project, so these are the values the form takes from its design alone.
        Form2 *f = Form2::showModeless();
        QCOMPARE(f->objectName(), QStringLiteral("Form2"));
        QCOMPARE(f->Caption(), QStringLiteral("Korvel DataBase - User Control"));
        QCOMPARE(f->ScaleWidth(), 10035.0f);
        QCOMPARE(f->ScaleHeight(), 4950.0f);
        QVERIFY(!f->windowIcon().isNull());
        QCOMPARE(f->datacontrol.objectName(), QStringLiteral("datacontrol"));
        QCOMPARE(f->dataold.objectName(), QStringLiteral("dataold"));
        // Both data controls must match: no database name, record source Table1, and writable.
        for (dao::DataControl *dc : {&f->datacontrol, &f->dataold}) {
            QCOMPARE(dc->DatabaseName, QString());
            QCOMPARE(dc->RecordSource, QStringLiteral("Table1"));
            QVERIFY(!dc->ReadOnly);
        }
        // The templates: invisible, with the settings every element takes.
        QVERIFY(!f->textb1.tmpl()->Visible());
        // Each element loaded later copies these template settings, so a wrong template value
        // would show up in every element.
        QCOMPARE(f->mltextbutton1.tmpl()->Caption(), QStringLiteral("&Open"));
        QCOMPARE(f->radiocap.tmpl()->Caption(), QStringLiteral("0"));
        QCOMPARE(f->comboxcombo.tmpl()->Text(), QStringLiteral("Combo1"));
        QVERIFY(f->deslabel1.tmpl()->AutoSize());
        QVERIFY(f->deslabel1.tmpl()->FontBold());
        QVERIFY(f->Image1.tmpl()->AutoSize());
        QCOMPARE(f->Image1.tmpl()->BorderStyle(), 0);
        // qobject_cast yields null if the template's widget is not a date-time editor, so the
        // QVERIFY stops the case before the pointer is used.
        auto *picker = qobject_cast<QDateTimeEdit *>(f->datebox1.tmpl()->widget());
        QVERIFY(picker);
        QCOMPARE(picker->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(f->datebox1.tmpl()->Width(), 1515.0f);
        QCOMPARE(f->datebox1.tmpl()->Height(), 315.0f);
    }

    void theToolbar()
    {
        // A row with a null caption marks a separator slot; that slot is checked as a separator
        // only.
        struct Row {
            const char *caption, *tooltip;
        };
        // The bar is indexed from 1, so button i is described by rows[i - 1]; the 27 rows match
        // the count checked below.
        const Row rows[] = {
            {"Exit", "Exit Database application"},
            {"Cnct", "Connect to a Database"},
            {nullptr, nullptr},
            {"View", "Select VIEW Mode"},
            {"Edit", "Select EDIT mode"},
            {"Add", "Select ADD mode"},
            {nullptr, nullptr},
            {"QRY", "QUERY the database"},
            {"Start", "Start the Query"},
            {"Ret", "Return to main database"},
            {nullptr, nullptr},
            {"Print", "Print"},
            {nullptr, nullptr},
            {"Upd", "Update with New Entry"},
            {"Quit", "Quit ADD mode (return to VIEW)"},
            {nullptr, nullptr},
            {"Sve", "Save EDITS"},
            {"Cncl", "Cancel EDITS"},
            {"Del", "Delete Current Record"},
            {nullptr, nullptr},
            {"First", "GoTo First Record in database"},
            {"Prev", "GoTo Previous record in database"},
            {"Next", "GoTo Next record in database"},
            {"Last", "GoTo Last record in database"},
            {nullptr, nullptr},
            {nullptr, nullptr},
            {"Bak", ""},
        };
        Form2 *f = Form2::showModeless();
        rt::Toolbar *bar = f->Toolbar1;
        QCOMPARE(bar->objectName(), QStringLiteral("Toolbar1"));
        QCOMPARE(bar->count(), 27);
        QCOMPARE(bar->height(), 42);
        QCOMPARE(bar->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(bar->width(), f->width());
        // Enabled check, traced: slots 1 and 2 (Exit, Cnct) and 27 (Bak) pass i < 4 || i > 24.
        // Slots 3, 25 and 26 are separators and are skipped, and every button from View (4) to
        // Last (24) must be disabled.
        for (int i = 1; i <= 27; ++i) {
            const Row &r = rows[i - 1];
            if (!r.caption) {
                QVERIFY2(bar->isSeparator(i), qPrintable(QString::number(i)));
                continue;
            }
            QCOMPARE(bar->caption(i), QString::fromLatin1(r.caption));
            QCOMPARE(bar->tooltip(i), QString::fromLatin1(r.tooltip));
            QVERIFY(!bar->button(i)->icon().isNull());
            // Disabled by the form's loading: 4 to 24.
            QCOMPARE(bar->buttonEnabled(i), i < 4 || i > 24);
        }
        // Slot 12 is Print (rows[11]), the only slot checked for a drop-down menu; it must hold
        // exactly these two items in this order.
        QCOMPARE(bar->menuItems(12), QStringList({QStringLiteral("Form Image"), QStringLiteral("Form Text")}));
        QVERIFY(bar->button(12)->menu());
        // Squeezed into the form's width, the drop-down still has room for its caption.
        bar->layout()->activate();
        // The layout is activated first so the button widths are current when compared with the
        // size hint.
        QVERIFY(bar->button(12)->width() >= bar->button(12)->sizeHint().width());
    }

    void theStatusBar()
    {
        // Each value panel shares its tooltip with the label panel before it, so the six tips come
        // in three pairs.
        const QString rec = QStringLiteral("Unique number identifying this record in the database");
        const QString count = QStringLiteral("Total number of records in the database or query search");
        const QString status = QStringLiteral("Displays the STATUS of the database");
        const QStringList texts = {QStringLiteral("Record Number"), QStringLiteral("NUM"),
                                   QStringLiteral("Number of Records"), QStringLiteral("NUM"),
                                   QStringLiteral("STATUS"), QStringLiteral("VIEW")};
        const QStringList tips = {rec, rec, count, count, status, status};
        const QList<float> widths = {1485, 585, 1800, 585, 900, 645};
        Form2 *f = Form2::showModeless();
        rt::StatusBar *bar = f->StatusBar1;
        QCOMPARE(bar->objectName(), QStringLiteral("StatusBar1"));
        QCOMPARE(bar->panelCount(), 6);
        for (int i = 1; i <= 6; ++i) {
            QCOMPARE(bar->panelText(i), texts.at(i - 1));
            QCOMPARE(bar->panelTooltip(i), tips.at(i - 1));
            QCOMPARE(bar->panelWidth(i), widths.at(i - 1));
        }
        // QRect::bottom() is top + height - 1, so a bottom of f->height() - 1 puts the bar's last
        // row on the form's last row.
        QCOMPARE(bar->height(), 17);
        QCOMPARE(bar->geometry().bottom(), f->height() - 1);
    }

    // Unlike the canvas, the data-entry form leaves its text boxes the edit
    // menu that users of a data-entry form expect.
    void aTextBoxKeepsItsEditMenu()
    {
        Form2 *f = Form2::showModeless();
        // Element 1 is loaded from the template, which is invisible, so it needs a position and an
        // explicit setVisible before it can take a right-click.
        rt::Control *t = f->textb1.Load(1);
        t->Move(200, 700, 1500, 315);
        t->setVisible(true);
        // popupsDuring collects the menus shown while the lambda runs; exactly one menu must
        // appear, and it must hold all three edit items.
        const QStringList menus = testsupport::popupsDuring([&] { testsupport::sendContextMenu(t->widget(), {10, 8}); });
        QCOMPARE(menus.size(), 1);
        for (const char *item : {"Cu&t", "&Copy", "&Paste"})
            QVERIFY2(menus[0].contains(QLatin1String(item)), qPrintable(menus[0]));
    }

    // Exit is tried both on a bare form and on one bound to a project with one record.
    void exitEndsTheProgramAtOnce_data()
    {
        QTest::addColumn<bool>("withProject");
        QTest::newRow("no project yet") << false;
        QTest::newRow("a project bound") << true;
    }

    void exitEndsTheProgramAtOnce()
    {
        QFETCH(bool, withProject);
        int ended = 0;
        // The handler counts calls, so the case can check that Exit triggered the end exactly
        // once.
        rt::setEndHandler([&] { ++ended; });
        projectfile::Design d;
        projectfile::Textbox t;
        t.dataField = QStringLiteral("Name");
        t.g = tlhw(900, 200, 285, 1500);
        d.textboxes << t;
        // The project has one text box bound to Name and a single record whose Name is A.
        Form2 *f = withProject ? openProject(addProject(QStringLiteral("p"), d, {{1, QStringLiteral("A")}}))
                               : Form2::showModeless();
        // Slot 1 is Exit, the button left enabled after loading.
        QTest::mouseClick(f->Toolbar1->button(1), Qt::LeftButton);
        QCOMPARE(ended, 1);
        // No message box may appear, so Exit asks nothing before ending.
        QCOMPARE(m_dialogs->messages(), QStringList());
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(tst_form2)
#include "tst_form2.moc"
