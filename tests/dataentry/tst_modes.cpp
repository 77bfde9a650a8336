/*
 * Qt Test cases that drive a Form2 through its toolbar in the VIEW, EDIT and ADD entry modes, then
 * check the enabled buttons, the status bar panels, whether the data control's recordset is
 * read-only, whether a DBEngine transaction is open, and the rows actually in the database file.
 * Each case builds a fresh project with shop() and opens it with open(), and init() and cleanup()
 * wrap every case. Answers to the yes/no question are queued on m_dialogs before the press that
 * shows it, because the dialog is answered during the press. SQL triggers added with execute()
 * make the database refuse inserts, updates or deletes, so the refused paths can be tested.
 */
#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "dao.h"
#include "module1.h"
#include "app.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Module1;
using namespace fixture;
using namespace records;
namespace tb = toolbarbutton;

namespace {

// The exact question Del shows, compared against m_dialogs->messages() so a change in wording
// fails the tests.
const QString deleteQuestion =
    QStringLiteral("WARNING!! This will permanently delete this record - Do you wish to continue?");

// The buttons of each mode, as the toolbar shows them.
const QList<int> viewButtons = {1, 2, 4, 5, 6, 8, 12, 21, 22, 23, 24, 27};
// These lists are compared whole with enabledButtons(f), so each must hold exactly the enabled
// indexes, in the order that function returns them.
const QList<int> editButtons = {4, 17, 18, 19, 21, 22, 23, 24, 27};
const QList<int> addButtons = {14, 15, 27};

// Turns (number, name) pairs into Rows of two fields, the shape table() returns for a project
// without option fields.
Rows named(const QList<QPair<int, QString>> &rows)
{
    Rows out;
    for (const auto &r : rows)
        out.append({r.first, r.second});
    return out;
}

} // namespace

// The toolbar's entry modes VIEW, EDIT and ADD on a database built by the
// engine as Create builds it, checked in the database file afterwards.
class tst_modes : public EntryTest
{
    Q_OBJECT


    Form2 *open(const QString &project) { return openProject(project); }
    // Creates a project named "shop" whose table has a number, a name and, when options is above
    // zero, that many option-button fields, and returns its path for open() and table().
    QString shop(const Rows &rows, int options = 0)
    {
        return addProject(QStringLiteral("shop"), nameAndOptions(options), rows);
    }

private slots:
    // Runs before every test function, and again for each data row, so no case sees another's
    // project or queued answers.
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    // --- the enabled buttons after every action, and panel 6 with them ---

    void enabledButtonsAfterEachAction_data()
    {
        // A row gives the record count to create, the button indexes to press in order, the dialog
        // answers to queue, and the expected enabled buttons and panel-6 mode text.
        QTest::addColumn<int>("records");
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QList<int>>("enabled");
        QTest::addColumn<QString>("mode");

        using L = QList<int>;
        // No presses: this is the state the form opens in.
        QTest::newRow("bound") << 3 << L{} << L{} << viewButtons << "VIEW";
        QTest::newRow("View") << 3 << L{tb::View} << L{} << viewButtons << "VIEW";
        QTest::newRow("Edit") << 3 << L{tb::Edit} << L{} << editButtons << "EDIT";
        QTest::newRow("Edit, Sve") << 3 << L{tb::Edit, tb::Sve} << L{} << viewButtons << "VIEW";
        QTest::newRow("Edit, Cncl") << 3 << L{tb::Edit, tb::Cncl} << L{} << viewButtons << "VIEW";
        QTest::newRow("Edit, View") << 3 << L{tb::Edit, tb::View} << L{} << viewButtons << "VIEW";
        // Del keeps the form in EDIT whether the question is answered Yes or No; only Sve, Cncl or
        // View leave it.
        QTest::newRow("Edit, Del Yes") << 3 << L{tb::Edit, tb::Del} << L{rt::vbYes} << editButtons << "EDIT";
        QTest::newRow("Edit, Del No") << 3 << L{tb::Edit, tb::Del} << L{rt::vbNo} << editButtons << "EDIT";
        QTest::newRow("Edit, First, Prev, Next, Last")
            << 3 << L{tb::Edit, tb::First, tb::Prev, tb::Next, tb::Last} << L{} << editButtons << "EDIT";
        QTest::newRow("Add") << 3 << L{tb::Add} << L{} << addButtons << "ADD";
        // Upd stores the record and at once starts another new one, so the form stays in ADD.
        QTest::newRow("Add, Upd") << 3 << L{tb::Add, tb::Upd} << L{} << addButtons << "ADD";
        QTest::newRow("Add, Quit") << 3 << L{tb::Add, tb::Quit} << L{} << viewButtons << "VIEW";
        // With zero records, Add still gives the ADD buttons; only the first number differs.
        QTest::newRow("Add on an empty table") << 0 << L{tb::Add} << L{} << addButtons << "ADD";
        QTest::newRow("Add, Quit on an empty table") << 0 << L{tb::Add, tb::Quit} << L{} << viewButtons << "VIEW";
        QTest::newRow("First, Prev, Next, Last") << 3 << L{tb::First, tb::Prev, tb::Next, tb::Last} << L{}
                                                 << viewButtons << "VIEW";
        QTest::newRow("Edit, Del, Sve") << 3 << L{tb::Edit, tb::Del, tb::Sve} << L{rt::vbYes} << viewButtons
                                        << "VIEW";
        QTest::newRow("View on an empty table") << 0 << L{tb::View} << L{} << viewButtons << "VIEW";
    }

    void enabledButtonsAfterEachAction()
    {
        QFETCH(int, records);
        QFETCH(QList<int>, presses);
        QFETCH(QList<int>, answers);
        QFETCH(QList<int>, enabled);
        QFETCH(QString, mode);
        // Rows numbered 1 to records, named "Customer n", so a count of 0 gives an empty table.
        Rows rows;
        for (int n = 1; n <= records; ++n)
            rows.append({n, QStringLiteral("Customer %1").arg(n)});
        Form2 *f = open(shop(rows));
        // Answers are queued first and used up in order by the dialogs the presses show.
        for (int a : answers)
            m_dialogs->answer(a);
        for (int index : presses)
            QVERIFY2(press(f, index), qPrintable(QStringLiteral("button %1 is disabled").arg(index)));
        QCOMPARE(enabledButtons(f), enabled);
        QCOMPARE(f->StatusBar1->panelText(6), mode);
        // Read-only exactly in VIEW.
        QCOMPARE(f->datacontrol.recordset()->readOnly(), mode == QLatin1String("VIEW"));
        // A transaction is open only in EDIT, so Cncl can roll back everything done since Edit.
        QCOMPARE(dao::DBEngine::inTransaction(), mode == QLatin1String("EDIT"));
    }

    void beforeAProjectOnlyExitCnctAndBak()
    {
        // A form shown with no project open.
        Form2 *f = Form2::showModeless();
        // Only three buttons are enabled, and the panels show no record number or count.
        QCOMPARE(enabledButtons(f), (QList<int>{1, 2, 27}));
        QCOMPARE(panels(f), (QStringList{u"NUM"_s, u"NUM"_s, u"VIEW"_s}));
    }

    // --- ADD ---

    void addOnAnEmptyTableThenUpdTwice()
    {
        const QString p = shop({});
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Add));
        // On an empty table the pending record gets number 1, and the count panel already includes
        // it.
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"1"_s, u"ADD"_s}));
        QCOMPARE(f->datacontrol.recordset()->value(QStringLiteral("recnumber")).toInt(), 1);
        type(f->textb1(1), QStringLiteral("Ann"));
        QVERIFY(press(f, tb::Upd));
        // Upd stored record 1 and started record 2, so both panels went up by one.
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"ADD"_s}));
        type(f->textb1(1), QStringLiteral("Bob"));
        QVERIFY(press(f, tb::Upd));
        QCOMPARE(panels(f), (QStringList{u"3"_s, u"3"_s, u"ADD"_s}));
        // Records 1 and 2 are stored; 3 is pending, not in the file.
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}}));
        // Each new record starts with empty text boxes.
        QCOMPARE(f->textb1(1)->Text(), QString());
        QCOMPARE(enabledButtons(f), addButtons);
    }

    void addNumbersFromTheLastRecord()
    {
        // The last record, as MoveLast reaches it, has 7: no search for the largest.
        const QString p = shop(named({{1, u"A"_s}, {9, u"B"_s}, {3, u"C"_s}, {4, u"D"_s}, {7, u"E"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Add));
        // Records 1, 9, 3, 4, 7: the last one is 7, so the new number is 7 + 1 = 8 even though 9
        // exists; the count is 5 stored + 1 pending = 6.
        QCOMPARE(panels(f), (QStringList{u"8"_s, u"6"_s, u"ADD"_s}));
        type(f->textb1(1), QStringLiteral("F"));
        QVERIFY(press(f, tb::Upd));
        QCOMPARE(table(p).last(), (QVariantList{8, u"F"_s}));
        // Record 8 is stored and record 9 is pending, so the count is 6 stored + 1 = 7.
        QCOMPARE(panels(f), (QStringList{u"9"_s, u"7"_s, u"ADD"_s}));
    }

    void addThenQuitLeavesTheTableAsItWas_data()
    {
        // The panels expected after Quit: the last record's number, the count and VIEW.
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("three records") << 3 << QStringList{u"3"_s, u"3"_s, u"VIEW"_s};
        QTest::newRow("empty table") << 0 << QStringList{u"0"_s, u"0"_s, u"VIEW"_s};
    }

    void addThenQuitLeavesTheTableAsItWas()
    {
        QFETCH(int, records);
        QFETCH(QStringList, after);
        Rows rows;
        for (int n = 1; n <= records; ++n)
            rows.append({n, QStringLiteral("Customer %1").arg(n)});
        const QString p = shop(rows);
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Add));
        type(f->textb1(1), QStringLiteral("never stored"));
        QVERIFY(press(f, tb::Quit));
        // Quit drops the pending record, so the file holds exactly the rows it was built with.
        QCOMPARE(table(p), rows);
        QCOMPARE(panels(f), after);
        // The form shows the last record again, or an empty box when there are no records.
        QCOMPARE(f->textb1(1)->Text(), records ? QStringLiteral("Customer %1").arg(records) : QString());
        QVERIFY(f->datacontrol.recordset()->readOnly());
    }

    void addUpdQuitKeepsOnlyWhatUpdStored()
    {
        const QString p = shop(named({{1, u"A"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Add));
        type(f->textb1(1), QStringLiteral("B"));
        QVERIFY(press(f, tb::Upd));
        type(f->textb1(1), QStringLiteral("dropped"));
        QVERIFY(press(f, tb::Quit));
        QCOMPARE(table(p), named({{1, u"A"_s}, {2, u"B"_s}}));
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"VIEW"_s}));
        // The form goes back to the record Upd stored, not to the dropped one.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("B"));
    }

    void updWithNothingTypedStoresTheNumberAlone()
    {
        const QString p = shop(named({{1, u"A"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Add));
        QVERIFY(press(f, tb::Upd));
        // Name is stored as NULL when nothing was typed, not as an empty string.
        QCOMPARE(table(p), (Rows{{1, u"A"_s}, {2, QVariant()}}));
        QCOMPARE(panels(f), (QStringList{u"3"_s, u"3"_s, u"ADD"_s}));
    }

    void optionButtonsOfANewRecord_data()
    {
        QTest::addColumn<int>("options");
        // picked is the 1-based index of the button to click.
        QTest::addColumn<int>("picked"); // 0: none
        QTest::addColumn<QVariantList>("stored");
        // With no options the stored row is only the number and name.
        QTest::newRow("none") << 0 << 0 << QVariantList{2, u"N"_s};
        // A single button gets no reset: its field stays empty unless picked.
        QTest::newRow("one, not picked") << 1 << 0 << QVariantList{2, u"N"_s, QVariant()};
        QTest::newRow("one, picked") << 1 << 1 << QVariantList{2, u"N"_s, u"1"_s};
        // With several buttons, every unpicked field is stored as "0".
        QTest::newRow("three, not picked") << 3 << 0 << QVariantList{2, u"N"_s, u"0"_s, u"0"_s, u"0"_s};
        QTest::newRow("three, the second picked") << 3 << 2 << QVariantList{2, u"N"_s, u"0"_s, u"1"_s, u"0"_s};
    }

    void optionButtonsOfANewRecord()
    {
        QFETCH(int, options);
        QFETCH(int, picked);
        QFETCH(QVariantList, stored);
        // The record shown before Add has its first button chosen.
        QVariantList first{1, u"A"_s};
        for (int i = 1; i <= options; ++i)
            first.append(i == 1 ? u"1"_s : u"0"_s);
        const QString p = shop({first}, options);
        Form2 *f = open(p);
        if (options)
            QCOMPARE(f->radio1(1)->Value(), -1);
        QVERIFY(press(f, tb::Add));
        for (int i = 1; i <= options; ++i) {
            // Every button of the new record starts unchosen.
            QCOMPARE(f->radio1(i)->Value(), 0);
            // The caption shows "0" only when there are several buttons; a single button's caption
            // stays empty.
            QCOMPARE(f->radiocap(i)->Caption(), options > 1 ? QStringLiteral("0") : QString());
        }
        type(f->textb1(1), QStringLiteral("N"));
        if (picked)
            QTest::mouseClick(f->radio1(picked)->widget(), Qt::LeftButton);
        QVERIFY(press(f, tb::Upd));
        QCOMPARE(table(p).last(), stored);
    }

    // --- EDIT ---

    void editThenSveOrCncl_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QString>("stored");
        // Sve keeps the typed name and Cncl rolls back to the stored one.
        QTest::newRow("Sve") << tb::Sve << "Bobby";
        QTest::newRow("Cncl") << tb::Cncl << "Bob";
    }

    void editThenSveOrCncl()
    {
        QFETCH(int, ending);
        QFETCH(QString, stored);
        const QString p = shop(named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Prev));
        QVERIFY(press(f, tb::Edit));
        // Prev moved from record 3 to record 2; the count stays 3.
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"3"_s, u"EDIT"_s}));
        type(f->textb1(1), QStringLiteral("Bobby"));
        QVERIFY(press(f, ending));
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, stored}, {3, u"Cy"_s}}));
        // Back in VIEW on the record that was current.
        QCOMPARE(f->textb1(1)->Text(), stored);
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"3"_s, u"VIEW"_s}));
    }

    // Two records of one number: Edit, Sve, Cncl and Del work on the one
    // the form shows, found again by its row, never by its number.
    void editStaysOnTheRecordShown_data()
    {
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<Rows>("stored");
        QTest::addColumn<QString>("shown");
        using L = QList<int>;
        // Sve writes "X" into the second record numbered 2; a lookup by number would have changed
        // "b" instead.
        QTest::newRow("Sve") << L{tb::Sve} << L{} << named({{1, u"a"_s}, {2, u"b"_s}, {2, u"X"_s}}) << u"X"_s;
        QTest::newRow("Cncl") << L{tb::Cncl} << L{} << named({{1, u"a"_s}, {2, u"b"_s}, {2, u"c"_s}}) << u"c"_s;
        // Del removes the record shown, so the typed "X" is never stored; the form then shows the
        // record before it, "b".
        QTest::newRow("Del, Sve") << L{tb::Del, tb::Sve} << L{rt::vbYes} << named({{1, u"a"_s}, {2, u"b"_s}})
                                  << u"b"_s;
        // Cncl rolls back the deletion and the typing together, so "c" comes back unchanged.
        QTest::newRow("Del, Cncl") << L{tb::Del, tb::Cncl} << L{rt::vbYes}
                                   << named({{1, u"a"_s}, {2, u"b"_s}, {2, u"c"_s}}) << u"b"_s;
    }
    void editStaysOnTheRecordShown()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QList<int>, answers);
        QFETCH(Rows, stored);
        QFETCH(QString, shown);
        const QString p = shop(named({{1, u"a"_s}, {2, u"b"_s}, {2, u"c"_s}}));
        Form2 *f = open(p);
        // The form opens on the last record already; Last is pressed here so the setup is
        // explicit.
        QVERIFY(press(f, tb::Last));
        QCOMPARE(f->textb1(1)->Text(), u"c"_s);
        QVERIFY(press(f, tb::Edit));
        // Edit must still show "c"; a search by number 2 would land on "b".
        QCOMPARE(f->textb1(1)->Text(), u"c"_s);
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"3"_s, u"EDIT"_s}));
        type(f->textb1(1), u"X"_s);
        for (int a : answers)
            m_dialogs->answer(a);
        for (int b : presses)
            QVERIFY(press(f, b));
        QCOMPARE(table(p), stored);
        QCOMPARE(f->textb1(1)->Text(), shown);
        // The count panel follows the rows left: 2 after Del with Sve, 3 otherwise.
        QCOMPARE(panels(f), (QStringList{u"2"_s, QString::number(stored.size()), u"VIEW"_s}));
    }

    void aRecordWithoutANumberIsFoundAgainByItsPlace()
    {
        // The middle row has a NULL number.
        const QString p = shop({{1, u"Ann"_s}, {QVariant(), u"Bob"_s}, {3, u"Cy"_s}});
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Prev));
        // A NULL number shows as "0" in the number panel.
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"3"_s, u"VIEW"_s}));
        QVERIFY(press(f, tb::Edit));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Bob"));
        type(f->textb1(1), QStringLiteral("Bobby"));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Bobby"));
        // The NULL number stays NULL after the save.
        QCOMPARE(table(p), (Rows{{1, u"Ann"_s}, {QVariant(), u"Bobby"_s}, {3, u"Cy"_s}}));
    }

    void viewLeavesEditWithTheEditCommitted()
    {
        const QString p = shop(named({{1, u"Ann"_s}, {2, u"Bob"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Edit));
        type(f->textb1(1), QStringLiteral("Bobby"));
        QVERIFY(press(f, tb::View));
        // View commits the open transaction instead of rolling it back.
        QVERIFY(!dao::DBEngine::inTransaction());
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bobby"_s}}));
        // View's own steps: the first record, read-only.
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"2"_s, u"VIEW"_s}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        QVERIFY(f->datacontrol.recordset()->readOnly());
        // A later Cncl has nothing left to undo: the edit stays.
        QVERIFY(press(f, tb::Edit));
        QVERIFY(press(f, tb::Cncl));
        // The Cncl opens and rolls back an empty transaction, so the committed "Bobby" remains.
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bobby"_s}}));
    }

    void delThenCnclOrSve_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<Rows>("stored");
        QTest::addColumn<QStringList>("after");
        // Each row pairs an ending button with the rows expected in the file and the panels after
        // it.
        QTest::newRow("Cncl brings it back") << tb::Cncl << named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}})
                                             << QStringList{u"1"_s, u"3"_s, u"VIEW"_s};
        QTest::newRow("Sve makes it permanent") << tb::Sve << named({{1, u"Ann"_s}, {3, u"Cy"_s}})
                                                << QStringList{u"1"_s, u"2"_s, u"VIEW"_s};
    }

    void delThenCnclOrSve()
    {
        QFETCH(int, ending);
        QFETCH(Rows, stored);
        QFETCH(QStringList, after);
        const QString p = shop(named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Prev));
        QVERIFY(press(f, tb::Edit));
        // Queued before Del because the question is asked during the press.
        m_dialogs->answer(rt::vbYes);
        QVERIFY(press(f, tb::Del));
        QCOMPARE(m_dialogs->messages(), QStringList{deleteQuestion});
        // The question is a Yes/No dialog.
        QCOMPARE(m_dialogs->shown.last().style, int(rt::vbYesNo));
        // The record before the deleted one; panel 4 counts what is left.
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"2"_s, u"EDIT"_s}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        QVERIFY(press(f, ending));
        QCOMPARE(table(p), stored);
        // The record that was current when the button was pressed.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        QCOMPARE(panels(f), after);
    }

    void delAnsweredNoChangesNothing()
    {
        const QString p = shop(named({{1, u"Ann"_s}, {2, u"Bob"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Edit));
        m_dialogs->answer(rt::vbNo);
        QVERIFY(press(f, tb::Del));
        QCOMPARE(m_dialogs->messages(), QStringList{deleteQuestion});
        // Answering No leaves record 2 shown and the count at 2.
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"EDIT"_s}));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}}));
    }

    void deletingTheOnlyRecord()
    {
        const QString p = shop(named({{1, u"Ann"_s}}));
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Edit));
        m_dialogs->answer(rt::vbYes);
        QVERIFY(press(f, tb::Del));
        // With the only record deleted, both panels show 0 while the form stays in EDIT.
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"EDIT"_s}));
        // Nothing is left to delete, and no question is asked about it.
        QVERIFY(press(f, tb::Del));
        // The second Del only reports that nothing is left; it asks no second question.
        QCOMPARE(m_dialogs->messages(), (QStringList{deleteQuestion, u"There is no record to delete."_s}));
        QVERIFY(press(f, tb::Sve));
        // Sve commits the deletion, so the table is empty.
        QCOMPARE(table(p), Rows());
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"VIEW"_s}));
    }

    // --- an empty table ---

    void anEmptyTable()
    {
        const QString p = shop({});
        Form2 *f = open(p);
        // An empty table shows 0 for both the number and the count.
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"VIEW"_s}));
        QVERIFY(press(f, tb::View));
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"VIEW"_s}));
        // Edit has no record to edit: it says so and stays in VIEW.
        QVERIFY(press(f, tb::Edit));
        QCOMPARE(m_dialogs->messages(), QStringList{u"There is no record to edit: the database holds no records."_s});
        QCOMPARE(enabledButtons(f), viewButtons);
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"VIEW"_s}));
        // The refused Edit opened no transaction and did not make the recordset writable.
        QVERIFY(!dao::DBEngine::inTransaction());
        QVERIFY(f->datacontrol.recordset()->readOnly());
    }

    // --- what the database refuses ---

    void updRefusedKeepsTheNewRecord()
    {
        const QString p = shop(named({{1, u"Ann"_s}}));
        // execute() returns an empty string on success; this trigger refuses only inserts whose
        // Name is 'bad'.
        QCOMPARE(execute(p, u"CREATE TRIGGER refuse BEFORE INSERT ON table1 WHEN NEW.Name = 'bad' "
                            u"BEGIN SELECT RAISE(ABORT, 'no bad names'); END"_s),
                 QString());
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Add));
        type(f->textb1(1), QStringLiteral("bad"));
        QVERIFY(press(f, tb::Upd));
        QCOMPARE(m_dialogs->messages().size(), 1);
        // The message starts with the form's own text, and QVERIFY2 prints it in full on failure.
        QVERIFY2(m_dialogs->messages().first().startsWith(
                     u"The new record could not be stored, so the form stays in ADD mode with it.\n\n"_s),
                 qPrintable(m_dialogs->messages().first()));
        // The database's error text follows the form's text.
        QVERIFY(m_dialogs->messages().first().contains(u"no bad names"_s));
        // The refused record keeps number 2 and its typed text; no number is used up.
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"ADD"_s}));
        QCOMPARE(enabledButtons(f), addButtons);
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("bad"));
        // Put right, the same record is stored with its number.
        type(f->textb1(1), QStringLiteral("good"));
        QVERIFY(press(f, tb::Upd));
        // The second Upd stores the corrected record as number 2 and starts number 3.
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"good"_s}}));
        // Quit leaves nothing of the record pending then.
        QVERIFY(press(f, tb::Quit));
        // Quit drops only pending record 3.
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"good"_s}}));
    }

    void quitLeavesAddEvenWhenTheStoreIsRefused()
    {
        const QString p = shop(named({{1, u"Ann"_s}}));
        // This trigger refuses every insert.
        QCOMPARE(execute(p, u"CREATE TRIGGER refuse BEFORE INSERT ON table1 "
                            u"BEGIN SELECT RAISE(ABORT, 'no new records'); END"_s),
                 QString());
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Add));
        type(f->textb1(1), QStringLiteral("typed"));
        // The record is to be dropped anyway: Quit returns to VIEW.
        QVERIFY(press(f, tb::Quit));
        // Quit does not try to store, so the trigger is never reached and no message is shown.
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"1"_s, u"VIEW"_s}));
        QCOMPARE(enabledButtons(f), viewButtons);
        QCOMPARE(table(p), named({{1, u"Ann"_s}}));
    }

    void sveRefusedStaysInEditWithTheEdit()
    {
        const QString p = shop(named({{1, u"Ann"_s}}));
        // Every update is refused, so Sve, View and any move that stores will fail.
        QCOMPARE(execute(p, u"CREATE TRIGGER refuse BEFORE UPDATE ON table1 "
                            u"BEGIN SELECT RAISE(ABORT, 'read only today'); END"_s),
                 QString());
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Edit));
        type(f->textb1(1), QStringLiteral("Anne"));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages().first().startsWith(
                     u"The changes to this record could not be stored, so the form stays in EDIT mode with them."
                     u"\n\n"_s),
                 qPrintable(m_dialogs->messages().first()));
        QVERIFY(m_dialogs->messages().first().contains(u"read only today"_s));
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"1"_s, u"EDIT"_s}));
        QCOMPARE(enabledButtons(f), editButtons);
        // The transaction stays open so the edit can still be saved or cancelled.
        QVERIFY(dao::DBEngine::inTransaction());
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Anne"));
        // View stores as Sve does, and is refused the same way.
        QVERIFY(press(f, tb::View));
        // View shows a second refusal message and also stays in EDIT.
        QCOMPARE(m_dialogs->messages().size(), 2);
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"1"_s, u"EDIT"_s}));
        // Cncl rolls back and returns to VIEW, which the refused Sve and View could not do.
        QVERIFY(press(f, tb::Cncl));
        QCOMPARE(table(p), named({{1, u"Ann"_s}}));
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"1"_s, u"VIEW"_s}));
    }

    void delRefusedKeepsTheRecord()
    {
        const QString p = shop(named({{1, u"Ann"_s}, {2, u"Bob"_s}}));
        // Every delete is refused, so Del fails after the question is answered Yes.
        QCOMPARE(execute(p, u"CREATE TRIGGER refuse BEFORE DELETE ON table1 "
                            u"BEGIN SELECT RAISE(ABORT, 'keep everything'); END"_s),
                 QString());
        Form2 *f = open(p);
        QVERIFY(press(f, tb::Edit));
        m_dialogs->answer(rt::vbYes);
        QVERIFY(press(f, tb::Del));
        // The first message is the question; the last is the refusal.
        QCOMPARE(m_dialogs->messages().size(), 2);
        QVERIFY2(m_dialogs->messages().last().startsWith(
                     u"The record could not be deleted; it is still in the database.\n\n"_s),
                 qPrintable(m_dialogs->messages().last()));
        // The record stays current and counted, and the form stays in EDIT.
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"EDIT"_s}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Bob"));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}}));
    }

    void editOfARecordThatIsGone()
    {
        const QString p = shop(named({{1, u"Ann"_s}, {2, u"Bob"_s}}));
        Form2 *f = open(p);
        // Another program removes the record the form shows.
        QCOMPARE(execute(p, u"DELETE FROM table1 WHERE recnumber = 2"_s), QString());
        QVERIFY(press(f, tb::Edit));
        QCOMPARE(m_dialogs->messages(),
                 QStringList{u"Record number 2 is no longer in the database, so it cannot be edited."_s});
        QCOMPARE(enabledButtons(f), viewButtons);
        // The form falls back to VIEW on the remaining record, and the count is read again as 1.
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"1"_s, u"VIEW"_s}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        // The refused Edit leaves no transaction open.
        QVERIFY(!dao::DBEngine::inTransaction());
        QVERIFY(f->datacontrol.recordset()->readOnly());
    }
};

// Generates main() so this file builds as its own test program.
QTEST_MAIN(tst_modes)
#include "tst_modes.moc"
