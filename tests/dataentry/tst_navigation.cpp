/*
 * Qt Test cases for the First, Prev, Next and Last buttons of a Form2, for where the form lands
 * after a record is deleted, and for the record-number and count panels shown along the way. Each
 * case builds a project with project() from a list of record numbers whose names are "R" plus the
 * number, so the text box can be checked against the number panel. Moves made in EDIT keep the
 * mode and the open transaction. A move first stores what was typed into the current record, and a
 * database trigger is used to check that a refused store keeps the form where it is.
 */
#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "dao.h"
#include "module1.h"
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

// Each number n becomes the row {n, "R<n>"}, so a test can build the expected text from the number
// panel.
Rows numbered(const QList<int> &numbers)
{
    Rows rows;
    for (int n : numbers)
        rows.append({n, QStringLiteral("R%1").arg(n)});
    return rows;
}

} // namespace

// First, Prev, Next and Last, the move after a deletion, and what the
// status bar shows on the way.
class tst_navigation : public EntryTest
{
    Q_OBJECT


    QString project(const QList<int> &numbers)
    {
        // Creates a project named "nav" with a number and a name field only, filled from numbers
        // in that order.
        return addProject(QStringLiteral("nav"), nameAndOptions(), numbered(numbers));
    }

private slots:
    // Gives each test function and data row a fresh setup.
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    void moves_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<QString>("shown");

        using L = QList<int>;
        // The form opens on the last record.
        QTest::newRow("First") << L{10, 20, 30} << L{tb::First} << "10";
        QTest::newRow("Prev") << L{10, 20, 30} << L{tb::Prev} << "20";
        // Prev on the first record stays there.
        QTest::newRow("Prev, Prev, Prev stays on the first") << L{10, 20, 30} << L{tb::Prev, tb::Prev, tb::Prev}
                                                              << "10";
        QTest::newRow("First, First") << L{10, 20, 30} << L{tb::First, tb::First} << "10";
        QTest::newRow("Next on the last stays") << L{10, 20, 30} << L{tb::Next} << "30";
        QTest::newRow("Last on the last stays") << L{10, 20, 30} << L{tb::Last} << "30";
        QTest::newRow("First, Next") << L{10, 20, 30} << L{tb::First, tb::Next} << "20";
        QTest::newRow("First, Last") << L{10, 20, 30} << L{tb::First, tb::Last} << "30";
        // With one record, every move lands on that record.
        QTest::newRow("one record: First") << L{5} << L{tb::First} << "5";
        QTest::newRow("one record: Prev") << L{5} << L{tb::Prev} << "5";
        QTest::newRow("one record: Next") << L{5} << L{tb::Next} << "5";
        QTest::newRow("one record: Last") << L{5} << L{tb::Last} << "5";
    }

    void moves()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QList<int>, presses);
        QFETCH(QString, shown);
        Form2 *f = openProject(project(numbers));
        // The count panel must not change, since moves only read records.
        const QString count = QString::number(numbers.size());
        for (int index : presses) {
            // Every move writes the number of the record it reached, again
            // when it could not go further.
            f->StatusBar1->setPanelText(2, QStringLiteral("stale"));
            QVERIFY(press(f, index));
            QVERIFY(f->StatusBar1->panelText(2) != QLatin1String("stale"));
        }
        QCOMPARE(panels(f), (QStringList{shown, count, u"VIEW"_s}));
        // The text box shows the name of the record reached.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("R") + shown);
    }

    void anEmptyTableDoesNotMove_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("First") << tb::First;
        QTest::newRow("Prev") << tb::Prev;
        QTest::newRow("Next") << tb::Next;
        QTest::newRow("Last") << tb::Last;
    }

    void anEmptyTableDoesNotMove()
    {
        QFETCH(int, button);
        Form2 *f = openProject(project({}));
        // With no record to move to, panel 2 keeps whatever it held.
        f->StatusBar1->setPanelText(2, QStringLiteral("kept"));
        QVERIFY(press(f, button));
        QCOMPARE(panels(f), (QStringList{u"kept"_s, u"0"_s, u"VIEW"_s}));
        // No move on an empty table shows a message.
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    void theMoveAfterADeletion_data()
    {
        // Index from the first record of 10, 20, 30 of the record to delete.
        QTest::addColumn<int>("deleted"); // position from 0
        QTest::addColumn<QString>("shown");
        QTest::newRow("the first: the new first") << 0 << "20";
        QTest::newRow("the middle: the one before") << 1 << "10";
        QTest::newRow("the last: the one before") << 2 << "20";
    }

    void theMoveAfterADeletion()
    {
        QFETCH(int, deleted);
        QFETCH(QString, shown);
        const QString p = project({10, 20, 30});
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::First));
        // After First, pressing Next deleted times reaches the record at that index: 0 gives 10, 1
        // gives 20, 2 gives 30.
        for (int i = 0; i < deleted; ++i)
            QVERIFY(press(f, tb::Next));
        QVERIFY(press(f, tb::Edit));
        m_dialogs->answer(rt::vbYes);
        QVERIFY(press(f, tb::Del));
        // Deleting 10 lands on 20, deleting 20 lands on 10, and deleting 30 lands on 20; the count
        // drops to 2.
        QCOMPARE(panels(f), (QStringList{shown, u"2"_s, u"EDIT"_s}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("R") + shown);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p).size(), 2);
    }

    void movingInEditKeepsTheMode()
    {
        Form2 *f = openProject(project({10, 20, 30}));
        QVERIFY(press(f, tb::Edit));
        const QList<int> buttons = enabledButtons(f);
        // From 30: First gives 10, Next 20, Last 30 and Prev 20, which the panel check below
        // expects.
        for (int index : {tb::First, tb::Next, tb::Last, tb::Prev}) {
            QVERIFY(press(f, index));
            QCOMPARE(f->StatusBar1->panelText(6), QStringLiteral("EDIT"));
            QCOMPARE(enabledButtons(f), buttons);
            // Every move keeps the transaction Edit opened.
            QVERIFY(dao::DBEngine::inTransaction());
        }
        QCOMPARE(panels(f), (QStringList{u"20"_s, u"3"_s, u"EDIT"_s}));
        // Cncl closes the transaction this case left open.
        QVERIFY(press(f, tb::Cncl));
    }

    // What is typed in EDIT is stored by the next move, inside the
    // transaction: Sve keeps it, Cncl undoes it with the rest.
    void editsTypedBeforeAMove_data()
    {
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("stored");
        // Sve keeps "first", which Next stored, and "second", typed after the move.
        QTest::newRow("Sve") << tb::Sve << QStringList{u"first"_s, u"second"_s, u"R30"_s};
        // Cncl rolls back both changes, including the one stored by the move.
        QTest::newRow("Cncl") << tb::Cncl << QStringList{u"R10"_s, u"R20"_s, u"R30"_s};
    }

    void editsTypedBeforeAMove()
    {
        QFETCH(int, ending);
        QFETCH(QStringList, stored);
        const QString p = project({10, 20, 30});
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::First));
        QVERIFY(press(f, tb::Edit));
        type(f->textb1(1), QStringLiteral("first"));
        QVERIFY(press(f, tb::Next));
        QCOMPARE(panels(f), (QStringList{u"20"_s, u"3"_s, u"EDIT"_s}));
        // Typed into the record the move reached, and not moved away from.
        type(f->textb1(1), QStringLiteral("second"));
        QVERIFY(press(f, ending));
        QStringList names;
        for (const QVariantList &row : table(p))
            names << row.value(1).toString();
        QCOMPARE(names, stored);
        // The form stays on 20, where the last move left it.
        QCOMPARE(panels(f), (QStringList{u"20"_s, u"3"_s, u"VIEW"_s}));
        QCOMPARE(f->textb1(1)->Text(), stored.at(1));
    }

    void aMoveWhoseStoreIsRefusedStaysOnTheRecord()
    {
        const QString p = project({10, 20});
        // Every update is refused, so a move cannot store what was typed.
        QCOMPARE(execute(p, u"CREATE TRIGGER refuse BEFORE UPDATE ON table1 "
                            u"BEGIN SELECT RAISE(ABORT, 'not today'); END"_s),
                 QString());
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::Edit));
        type(f->textb1(1), QStringLiteral("typed"));
        QVERIFY(press(f, tb::First));
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages().first().startsWith(
                     u"The changes to this record could not be stored, so the form stays on it.\n\n"_s),
                 qPrintable(m_dialogs->messages().first()));
        // The form stays on 20 in EDIT and keeps the typed text, since the move did not happen.
        QCOMPARE(panels(f), (QStringList{u"20"_s, u"2"_s, u"EDIT"_s}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("typed"));
        QVERIFY(press(f, tb::Cncl));
        // Cncl leaves the file as it was built.
        QCOMPARE(table(p), numbered({10, 20}));
    }

    void movesWalkAQueryResultAsTheTable()
    {
        // Navigation works on whatever the data control holds.
        Form2 *f = openProject(project({10, 20, 30, 40}));
        // A query that drops record 20, so 10, 30, 40 are left.
        f->datacontrol.RecordSource = QStringLiteral("SELECT * FROM table1 WHERE recnumber <> 20");
        QVERIFY(f->datacontrol.Refresh());
        QVERIFY(press(f, tb::Next));
        // After Refresh the current record is 10, so Next skips the dropped 20 and reaches 30.
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("30"));
        QVERIFY(press(f, tb::Last));
        QVERIFY(press(f, tb::Prev));
        // Last reaches 40 and Prev returns to 30.
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("30"));
        QVERIFY(press(f, tb::First));
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("10"));
        QVERIFY(press(f, tb::Next));
        // 10 to 30 again: the moves follow the query result, not the table.
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("30"));
    }
};

// Generates main() so this file builds as its own test program.
QTEST_MAIN(tst_navigation)
#include "tst_navigation.moc"
