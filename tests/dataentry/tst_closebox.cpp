/*
 * Tests what closing the data-entry form does with typing not yet stored, in the VIEW, EDIT, ADD
 * and QUERY modes. Each case adds a shop project of two rows, each with a name and a due date,
 * opens it, and presses toolbar buttons and types into the first textbox. It then scripts the next
 * message box answer, calls close(), and checks close's result, the messages shown, whether Form2
 * stays loaded and the rows in the table. The helpers build the design, the rows, and the text
 * form in which table() returns stored dates.
 */
#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "dao.h"
#include "scripteddialogs.h"

#include <QDateTimeEdit>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace fixture;
using namespace records;
namespace tb = toolbarbutton;

namespace {

// Compared verbatim with what the form shows, so any change to the form's wording must be made
// here too.
const QString editsQuestion =
    u"The changes made in EDIT mode have not been saved. Save them before the form closes?"_s;
// %1 is the new record's number, 3 in these cases, because two rows already exist.
const QString newRecordQuestion =
    u"The new record number %1 has not been stored. Store it before the form closes?"_s;
const QString deleteQuestion = u"WARNING!! This will permanently delete this record - Do you wish to continue?"_s;
// 12/31/2025 is read day first, and 31 is no month, so the form refuses it.
const QString notADate = u"The date typed in Due, 12/31/2025, is not a date: dates are written day/month/year."_s;

// A name and a date.
projectfile::Design nameAndDate()
{
    // The date is the third column of each row, after the id and the name.
    projectfile::Design d = nameAndOptions();
    projectfile::Calendar c;
    c.dataField = u"Due"_s;
    c.value = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
    c.top = 1400;
    c.left = 200;
    d.calendars << c;
    return d;
}

// Midnight on the given day, wrapped in a QVariant for the Rows tables.
const QVariant due(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

Rows shopRows()
{
    return {{1, u"Ann"_s, due(2024, 1, 2)}, {2, u"Bob"_s, due(2024, 3, 5)}};
}

// Converts rows to the form table() returns. A valid date in column 2 becomes text, for example
// 2024-01-02 00:00:00, while an invalid QVariant (no date) is left as it is.
Rows stored(const Rows &rows)
{
    Rows out;
    for (QVariantList r : rows) {
        if (r.at(2).isValid())
            r[2] = r.at(2).toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        out << r;
    }
    return out;
}

} // namespace

// The data-entry window's close box: typing that is not stored is asked
// about (Yes stores it as Sve or Upd would, No drops it as Cncl or Quit
// would, Cancel keeps the form open as it was); with nothing typed the
// window closes without a question.
class tst_closebox : public EntryTest
{
    Q_OBJECT

private slots:
    void init() { setUpCase(); }
    void cleanup() { tearDownCase(); }

    void closingAsksAboutTypingNotStored_data()
    {
        QTest::addColumn<QList<int>>("presses"); // before typing; Next and Del after it
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("answer");         // 0: no question expected
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<Rows>("rows");

        using L = QList<int>;
        const Rows before = shopRows();
        const Rows edited = {{1, u"Ann"_s, due(2024, 1, 2)}, {2, u"Bobby"_s, due(2024, 3, 5)}};
        const Rows added = {{1, u"Ann"_s, due(2024, 1, 2)}, {2, u"Bob"_s, due(2024, 3, 5)}, {3, u"Cy"_s, QVariant()}};
        // In VIEW nothing can be typed, so close asks nothing and the rows stay as before.
        QTest::newRow("VIEW") << L{} << u""_s << L{} << 0 << u""_s << true << before;
        QTest::newRow("EDIT, nothing typed") << L{tb::Edit} << u""_s << L{} << 0 << u""_s << true << before;
        QTest::newRow("EDIT, Yes") << L{tb::Edit} << u"Bobby"_s << L{} << int(rt::vbYes) << editsQuestion << true
                                   << edited;
        QTest::newRow("EDIT, No") << L{tb::Edit} << u"Bobby"_s << L{} << int(rt::vbNo) << editsQuestion << true
                                  << before;
        QTest::newRow("EDIT, Cancel") << L{tb::Edit} << u"Bobby"_s << L{} << int(rt::vbCancel) << editsQuestion
                                      << false << before;
        // What a move stored is in EDIT's transaction, not saved.
        const Rows firstEdited = {{1, u"Annie"_s, due(2024, 1, 2)}, {2, u"Bob"_s, due(2024, 3, 5)}};
        // Next stores Annie into record 1 inside EDIT's transaction. Yes commits it, and No rolls
        // it back, so Ann returns.
        QTest::newRow("EDIT, moved on, Yes") << L{tb::First, tb::Edit} << u"Annie"_s << L{tb::Next}
                                             << int(rt::vbYes) << editsQuestion << true << firstEdited;
        QTest::newRow("EDIT, moved on, No") << L{tb::First, tb::Edit} << u"Annie"_s << L{tb::Next} << int(rt::vbNo)
                                            << editsQuestion << true << before;
        // A Del confirmed in EDIT is undone by No, so Bob's row comes back. Yes leaves Ann's row
        // only.
        QTest::newRow("EDIT, a deletion, No") << L{tb::Edit} << u""_s << L{tb::Del} << int(rt::vbNo) << editsQuestion
                                              << true << before;
        QTest::newRow("EDIT, a deletion, Yes") << L{tb::Edit} << u""_s << L{tb::Del} << int(rt::vbYes)
                                               << editsQuestion << true << Rows{before.first()};
        QTest::newRow("ADD, nothing typed") << L{tb::Add} << u""_s << L{} << 0 << u""_s << true << before;
        QTest::newRow("ADD, Yes") << L{tb::Add} << u"Cy"_s << L{} << int(rt::vbYes) << newRecordQuestion.arg(3)
                                  << true << added;
        QTest::newRow("ADD, No") << L{tb::Add} << u"Cy"_s << L{} << int(rt::vbNo) << newRecordQuestion.arg(3) << true
                                 << before;
        QTest::newRow("ADD, Cancel") << L{tb::Add} << u"Cy"_s << L{} << int(rt::vbCancel)
                                     << newRecordQuestion.arg(3) << false << before;
        // Typed and taken back: nothing is left to store.
        QTest::newRow("ADD, typed and erased") << L{tb::Add} << u"Cy\b\b"_s << L{} << 0 << u""_s << true << before;
        // Upd has already stored Cy as record 3, so ADD holds nothing pending at close.
        QTest::newRow("ADD after Upd, nothing typed") << L{tb::Add} << u"Cy"_s << L{tb::Upd} << 0 << u""_s << true
                                                      << added;
        // Typing in QUERY is a search, not data, so the form closes without asking.
        QTest::newRow("QUERY") << L{tb::QRY} << u"B"_s << L{} << 0 << u""_s << true << before;
    }

    void closingAsksAboutTypingNotStored()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QString, typed);
        QFETCH(QList<int>, after);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, closes);
        QFETCH(Rows, rows);
        const QString p = addProject(u"shop"_s, nameAndDate(), shopRows());
        Form2 *f = openProject(p);
        for (int b : presses)
            QVERIFY(press(f, b));
        if (!typed.isEmpty())
            type(f->textb1(1), typed);
        for (int b : after) {
            // Del asks for confirmation, so Yes is scripted before it is pressed.
            if (b == tb::Del)
                m_dialogs->answer(rt::vbYes);
            QVERIFY(press(f, b));
        }
        // Only close's question is expected afterwards, so what earlier presses showed is cleared
        // here.
        m_dialogs->clear();
        const QStringList panelsBefore = panels(f);
        const QString textBefore = f->textb1(1)->Text();
        if (answer)
            m_dialogs->answer(answer);

        // QWidget::close returns whether the window actually closed.
        QCOMPARE(f->close(), closes);
        QCOMPARE(m_dialogs->messages(), question.isEmpty() ? QStringList() : QStringList{question});
        if (answer)
            QCOMPARE(m_dialogs->shown.at(0).style, int(rt::vbYesNoCancel));
        QCOMPARE(Form2Instance::loaded(), !closes);
        if (closes) {
            // Yes commits the transaction and No rolls it back; either way none may be left open.
            QVERIFY(!dao::DBEngine::inTransaction());
        } else {
            // Cancel: the form as it was, with what was typed.
            QCOMPARE(panels(f), panelsBefore);
            QCOMPARE(f->textb1(1)->Text(), textBefore);
            QCOMPARE(table(p), stored(rows));
            // ... and the typing can still be stored.
            QVERIFY(press(f, panelsBefore.at(2) == QLatin1String("ADD") ? tb::Upd : tb::Sve));
            QCOMPARE(m_dialogs->messages().size(), 1);
            // ADD adds Cy as record 3 with no date; EDIT renames row 2 from Bob to Bobby.
            rows.append(panelsBefore.at(2) == QLatin1String("ADD")
                            ? Rows{{3, u"Cy"_s, QVariant()}}
                            : Rows());
            if (panelsBefore.at(2) == QLatin1String("EDIT"))
                rows[1][1] = u"Bobby"_s;
        }
        QCOMPARE(table(p), stored(rows));
    }

    // Yes stores as Sve and Upd do, and is refused as they are: the form
    // stays open in its mode with everything typed.
    void yesOverADateThatIsNoDateStaysOpen_data()
    {
        // The toolbar button that puts the form in the mode under test.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("question");
        QTest::newRow("EDIT") << int(tb::Edit) << editsQuestion;
        QTest::newRow("ADD") << int(tb::Add) << newRecordQuestion.arg(3);
    }

    // Yes on close tries to store, and the bad date refuses it. Two messages appear, the question
    // and then notADate, and the form stays open with its text. No then closes it, asking the
    // question a third time and storing nothing.
    void yesOverADateThatIsNoDateStaysOpen()
    {
        QFETCH(int, mode);
        QFETCH(QString, question);
        const QString p = addProject(u"shop"_s, nameAndDate(), shopRows());
        Form2 *f = openProject(p);
        QVERIFY(press(f, mode));
        type(f->textb1(1), u"Cy"_s);
        auto *picker = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        picker->setFocus(Qt::TabFocusReason);
        // The picker has focus, so the keys go into its text as typed.
        QTest::keyClicks(picker, u"12/31/2025"_s);
        const QStringList panelsBefore = panels(f);

        m_dialogs->answer(rt::vbYes);
        QVERIFY(!f->close());
        QCOMPARE(m_dialogs->messages(), (QStringList{question, notADate}));
        QCOMPARE(panels(f), panelsBefore);
        QCOMPARE(f->textb1(1)->Text(), u"Cy"_s);
        QCOMPARE(picker->text(), u"12/31/2025"_s);
        QCOMPARE(table(p), stored(shopRows()));

        // No then drops it all.
        m_dialogs->answer(rt::vbNo);
        QVERIFY(f->close());
        QCOMPARE(m_dialogs->messages().size(), 3);
        QCOMPARE(m_dialogs->messages().at(2), question);
        QCOMPARE(table(p), stored(shopRows()));
    }
};

// QTEST_MAIN supplies main, creates the QApplication, and runs every private slot as a test.
QTEST_MAIN(tst_closebox)
#include "tst_closebox.moc"
