#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "dao.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace fixture;
using namespace records;
namespace tb = toolbarbutton;

namespace {

QVariant at(int y, int m, int d)
{
    return QVariant(QDateTime(QDate(y, m, d), QTime(9, 30)));
}

Rows people()
{
    return {{1, u"Ann"_s, u"first"_s, u"Red"_s, u"Small"_s, true, u"1"_s, u"0"_s, u"0"_s, at(2024, 3, 5)},
            {2, u"Bob"_s, u"second"_s, u"Green"_s, u"Large"_s, false, u"0"_s, u"1"_s, u"0"_s, at(2024, 4, 6)}};
}

// The same rows as the file holds them.
Rows stored()
{
    return {{1, u"Ann"_s, u"first"_s, u"Red"_s, u"Small"_s, -1, u"1"_s, u"0"_s, u"0"_s, u"2024-03-05 09:30:00"_s},
            {2, u"Bob"_s, u"second"_s, u"Green"_s, u"Large"_s, 0, u"0"_s, u"1"_s, u"0"_s, u"2024-04-06 09:30:00"_s}};
}

// Selects the whole date and deletes it, as a user empties the picker.
void clearDate(rt::Control *picker)
{
    auto *d = qobject_cast<QDateTimeEdit *>(picker->widget());
    d->setFocus();
    QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d, Qt::Key_Delete);
}

} // namespace

// What the user types reaches a record only where it can be stored: not in
// VIEW, not into a control whose field the table lacks; a cleared date is no
// date.
class tst_typing : public EntryTest
{
    Q_OBJECT

private slots:
    void init() { setUpCase(); }
    void cleanup() { tearDownCase(); }

    // In VIEW every bound control shows its value and refuses changes; the
    // text can still be selected and copied.
    void viewRefusesTyping()
    {
        const QString p = addProject(u"people"_s, everyKind(), people());
        Form2 *f = openProject(p);
        QCOMPARE(panels(f).at(2), u"VIEW"_s);
        QCOMPARE(f->textb1(1)->Text(), u"Bob"_s);

        auto *name = qobject_cast<QLineEdit *>(f->textb1(1)->widget());
        name->selectAll();
        QTest::keyClicks(name, u"typed"_s);
        QCOMPARE(name->text(), u"Bob"_s);
        QCOMPARE(name->selectedText(), u"Bob"_s);
        auto *notes = qobject_cast<QPlainTextEdit *>(f->mltext1(1)->widget());
        QTest::keyClicks(notes, u"typed"_s);
        QCOMPARE(notes->toPlainText(), u"second"_s);
        auto *colour = qobject_cast<QComboBox *>(f->comboxcombo(1)->widget());
        QTest::keyClick(colour->lineEdit(), Qt::Key_Down);
        QCOMPARE(colour->currentText(), u"Green"_s);
        auto *paid = qobject_cast<QCheckBox *>(f->Check1(1)->widget());
        QTest::mouseClick(paid, Qt::LeftButton, {}, QPoint(6, paid->height() / 2));
        QVERIFY(!paid->isChecked());
        auto *cash = qobject_cast<QRadioButton *>(f->radio1(1)->widget());
        QTest::mouseClick(cash, Qt::LeftButton, {}, QPoint(6, cash->height() / 2));
        QCOMPARE(f->radiocap(1)->Caption(), u"0"_s);
        auto *size = qobject_cast<QListWidget *>(f->listbox1(1)->widget());
        const QRect small = size->visualItemRect(size->findItems(u"Small"_s, Qt::MatchExactly).first());
        QTest::mouseClick(size->viewport(), Qt::LeftButton, {}, small.center());
        QCOMPARE(f->listbox1(1)->Text(), u"Large"_s);
        auto *due = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        QVERIFY(due->isReadOnly());
        clearDate(f->datebox1(1));
        QCOMPARE(f->datebox1(1)->dateValue(), at(2024, 4, 6).toDateTime());

        // Nothing was taken for a change: a move stores nothing.
        QVERIFY(press(f, tb::First));
        QVERIFY(press(f, tb::Last));
        QCOMPARE(table(p), stored());

        // In EDIT the same controls take typing again.
        QVERIFY(press(f, tb::Edit));
        type(f->textb1(1), u"Bobby"_s);
        QTest::mouseClick(paid, Qt::LeftButton, {}, QPoint(6, paid->height() / 2));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p).at(1).at(1), QVariant(u"Bobby"_s));
        QCOMPARE(table(p).at(1).at(5), QVariant(-1));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    // A date typed as it is written goes into the picker, and is the date
    // stored; what follows it stays in the picker until Tab leaves it (the
    // check box beside it is not ticked by the blank typed after the date).
    void aTypedDateIsTheDateStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("slashes") << u"03/05/2025 "_s;
        QTest::newRow("points") << u"3.5.2025 "_s;
        QTest::newRow("dashes") << u"03-5-2025 "_s;
    }

    void aTypedDateIsTheDateStored()
    {
        QFETCH(QString, typed);
        const QString p = addProject(u"people"_s, everyKind(), people());
        Form2 *f = openProject(p);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QVERIFY(press(f, tb::Edit));
        clearDate(f->datebox1(1));
        auto *due = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        QTest::keyClicks(due, typed);
        QCOMPARE(QApplication::focusWidget(), due);
        QCOMPARE(due->text(), u"03/05/2025"_s);
        QTest::keyClick(due, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != due);
        QCOMPARE(f->Check1(1)->Value(), 0);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p).at(1).at(5), QVariant(0));
        QCOMPARE(table(p).at(1).at(9), QVariant(u"2025-05-03 00:00:00"_s));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    // A cleared date asks for nothing in QUERY and stores no date in EDIT.
    void aClearedDateIsNoDate()
    {
        const QString p = addProject(u"people"_s, everyKind(), people());
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::QRY));
        type(f->textb1(1), u"B"_s);
        f->datebox1(1)->setDateValue(at(2024, 3, 5).toDateTime());
        clearDate(f->datebox1(1));
        QVERIFY(!f->datebox1(1)->dateValue().isValid());
        QVERIFY(press(f, tb::Start));
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"1"_s, u"QUERY"_s}));
        QVERIFY(press(f, tb::Ret));

        QVERIFY(press(f, tb::Edit));
        clearDate(f->datebox1(1));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p).at(1).at(9), QVariant());
        QVERIFY(!f->datebox1(1)->dateValue().isValid());
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    // A project naming a field that table1 lacks, or no field at all: the
    // build names the field or the control, and the control takes no typing
    // in any mode.
    void aFieldTheTableLacksIsNamedAndTakesNoTyping_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("a field the table lacks")
            << u"Nick"_s
            << u"These fields of the project %1 are not in the table table1 of its database %2, so the controls that "
               "show them take no typing:\nNick"_s;
        QTest::newRow("no field")
            << QString() << u"These controls of the project %1 have no data field, so they take no typing:\nTextBox 1"_s;
    }
    void aFieldTheTableLacksIsNamedAndTakesNoTyping()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        projectfile::Design d = everyKind();
        const QString p = addProject(u"people"_s, d, people());
        d.textboxes[0].dataField = field;
        QCOMPARE(writeProject(p, d), QString());
        Form2 *f = openProject(p);
        const QString shown = message.contains(u"%2"_s) ? message.arg(p, databaseOf(p)) : message.arg(p);
        QCOMPARE(m_dialogs->messages(), QStringList({shown}));
        QVERIFY(press(f, tb::Edit));
        auto *nick = qobject_cast<QLineEdit *>(f->textb1(1)->widget());
        QTest::keyClicks(nick, u"lost"_s);
        QCOMPARE(nick->text(), QString());
        auto *notes = qobject_cast<QPlainTextEdit *>(f->mltext1(1)->widget());
        notes->selectAll();
        QTest::keyClicks(notes, u"kept"_s);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p).at(1).at(2), QVariant(u"kept"_s));
        QCOMPARE(m_dialogs->messages().size(), 1);
    }

    // Deleting the only record leaves the controls as empty as the panels.
    void deletingTheOnlyRecordEmptiesTheControls()
    {
        const QString p = addProject(u"people"_s, everyKind(), Rows{people().first()});
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::Edit));
        m_dialogs->answer(rt::vbYes);
        QVERIFY(press(f, tb::Del));
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"EDIT"_s}));
        QCOMPARE(f->textb1(1)->Text(), QString());
        QCOMPARE(f->mltext1(1)->Text(), QString());
        QVERIFY(!f->datebox1(1)->dateValue().isValid());
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p), Rows());
    }
};

QTEST_MAIN(tst_typing)
#include "tst_typing.moc"
