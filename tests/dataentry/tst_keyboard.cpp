#include "helper_fixture.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "module1.h"
#include "toolbar.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

using namespace Module1;
using namespace fixture;

// The data-entry form as a typist uses it: Tab goes through the controls as
// the form is read, a new record starts in the first control that holds
// data, and a click reaches a control that lies inside an option group.
class tst_keyboard : public EntryTest
{
    Q_OBJECT

    // Controls placed out of the order their kinds are built in, reading
    // order (top to bottom, then left to right) in the comments:
    //   Paid (1) Name (2)
    //   Due (3) Colour (4)
    //   Notes (5) with its Open button (6)
    //   a group of Cash (7) and Card (9), with the text box Ref (8) inside
    //   the group's box beside Cash
    //   Phone (10), the text box placed first
    static projectfile::Design outOfOrder()
    {
        using namespace projectfile;
        Design d;
        d.hasFormSize = true;
        d.formHeight = 6000;
        d.formWidth = 10500;

        Textbox phone;
        phone.dataField = QStringLiteral("Phone");
        phone.g = tlhw(4200, 200, 285, 1935);
        Textbox name;
        name.dataField = QStringLiteral("Name");
        name.g = tlhw(900, 3000, 285, 1935);
        Textbox ref;
        ref.dataField = QStringLiteral("Ref");
        ref.g = tlhw(2950, 4500, 285, 1215);
        d.textboxes << phone << name << ref;

        Multiline notes;
        notes.dataField = QStringLiteral("Notes");
        notes.frame = tlhw(2200, 200, 735, 2415);
        notes.text = tlhw(0, 0, 675, 1635);
        notes.button = tlhw(0, 1740, 315, 615);
        d.multilines << notes;

        Combo colour;
        colour.dataField = QStringLiteral("Colour");
        colour.g = tlhw(1500, 3000, 330, 1665);
        colour.items = QStringList{QStringLiteral("Red"), QStringLiteral("Blue")};
        d.combos << colour;

        Check paid;
        paid.dataField = QStringLiteral("Paid");
        paid.caption = QStringLiteral("Paid");
        paid.g = tlhw(900, 200, 255, 1635);
        d.checks << paid;

        for (const auto &[field, top] : {std::pair{"Cash", 60}, std::pair{"Card", 360}}) {
            Radio r;
            r.dataField = QString::fromLatin1(field);
            r.caption = r.dataField;
            r.g = tlhw(top, 60, 255, 1095);
            r.tag = QStringLiteral("1");
            d.radios << r;
        }
        Frame group;
        group.g = tlhw(2900, 3000, 900, 3000);
        d.frames << group;

        Calendar due;
        due.dataField = QStringLiteral("Due");
        due.value = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        due.top = 1500;
        due.left = 200;
        d.calendars << due;
        return d;
    }

    static QList<rt::Control *> dataControls(Form2 *f)
    {
        QList<rt::Control *> all;
        for (rt::ControlArray *a : {&f->textb1, &f->mltext1, &f->mltextbutton1, &f->comboxcombo, &f->Check1,
                                    &f->radio1, &f->datebox1})
            for (int i : a->indexes())
                all << a->at(i);
        return all;
    }

    // The field (or, for the long text's button, "Open") of the control that
    // holds the keyboard focus; "" when none of them has it.
    static QString focused(Form2 *f)
    {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            return {};
        for (rt::Control *c : dataControls(f)) {
            if (c->widget() == w || c->widget()->isAncestorOf(w)) {
                if (c->type() == rt::ControlType::CommandButton)
                    return QStringLiteral("Open");
                if (c->type() == rt::ControlType::OptionButton)
                    return f->radiocap(c->index())->DataField;
                return c->DataField;
            }
        }
        return {};
    }

    static Form2 *shownProject()
    {
        addProject(QStringLiteral("typing"), outOfOrder(), {});
        Form2 *f = openProject(projectPath(QStringLiteral("typing")));
        if (!f)
            return nullptr;
        f->show();
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            return nullptr;
        return f;
    }

    // A click where a user would click: on the form's window at the middle
    // of the control, so that the window finds the widget under the pointer.
    static void clickOnWindow(Form2 *f, rt::Control *c)
    {
        const QPoint at = c->widget()->mapTo(f, c->widget()->rect().center());
        QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, at);
    }

    static rt::Control *textbox(Form2 *f, const QString &field)
    {
        for (int i : f->textb1.indexes())
            if (f->textb1(i)->DataField == field)
                return f->textb1(i);
        return nullptr;
    }

private slots:
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    void tabFollowsTheReadingOrder()
    {
        Form2 *f = shownProject();
        QVERIFY(f);
        f->Toolbar1->click(toolbarbutton::Add);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(focused(f), QStringLiteral("Paid"));

        const QStringList expected{QStringLiteral("Name"), QStringLiteral("Due"), QStringLiteral("Colour"),
                                   QStringLiteral("Notes"), QStringLiteral("Open"), QStringLiteral("Cash"),
                                   QStringLiteral("Ref"), QStringLiteral("Card"), QStringLiteral("Phone")};
        QStringList reached;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << focused(f);
        }
        QCOMPARE(reached.join(u','), expected.join(u','));

        // Shift+Tab goes back the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused(f), QStringLiteral("Card"));
    }

    // A new record starts in the first control that holds data, whether Add
    // opened it or Upd, after storing the one before.
    void aNewRecordStartsInTheFirstDataControl()
    {
        Form2 *f = shownProject();
        QVERIFY(f);
        textbox(f, QStringLiteral("Phone"))->widget()->setFocus();
        f->Toolbar1->click(toolbarbutton::Add);
        QCOMPARE(focused(f), QStringLiteral("Paid"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ann"));
        QCOMPARE(textbox(f, QStringLiteral("Name"))->Text(), QStringLiteral("Ann"));
        f->Toolbar1->click(toolbarbutton::Upd);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(StatusBar(f, 2), QStringLiteral("2"));
        QCOMPARE(focused(f), QStringLiteral("Paid"));
        QCOMPARE(rawRows(mdbPath(), QStringLiteral("SELECT recnumber, Name FROM table1")),
                 (Rows{{1, QStringLiteral("Ann")}}));
        f->Toolbar1->click(toolbarbutton::Quit);
    }

    // The group's frame lies behind the controls: a click on a text box that
    // lies inside the group's box gives it the focus, and typing reaches it.
    void aClickInsideAGroupReachesTheControl()
    {
        Form2 *f = shownProject();
        QVERIFY(f);
        f->Toolbar1->click(toolbarbutton::Add);
        rt::Control *ref = textbox(f, QStringLiteral("Ref"));
        QVERIFY(ref);
        const QRect group(f->radframe(1)->widget()->geometry());
        QVERIFY(group.contains(ref->widget()->geometry()));
        const QPoint at = ref->widget()->mapTo(f, ref->widget()->rect().center());
        QCOMPARE(f->childAt(at), ref->widget());

        clickOnWindow(f, ref);
        QCOMPARE(focused(f), QStringLiteral("Ref"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("R-7"));
        QCOMPARE(ref->Text(), QStringLiteral("R-7"));

        // The group's own buttons are still within reach.
        clickOnWindow(f, f->radio1(2));
        QVERIFY(f->radio1(2)->chosen());
        QCOMPARE(f->radiocap(2)->Caption(), QStringLiteral("1"));
        f->Toolbar1->click(toolbarbutton::Quit);
    }

private:
    static QString StatusBar(Form2 *f, int panel) { return f->StatusBar1->panelText(panel); }
    static QString mdbPath() { return databaseFolder() + QStringLiteral("/typing.mdb"); }
};

QTEST_MAIN(tst_keyboard)
#include "tst_keyboard.moc"
