/*
 * Tests query by form on a generated records database. Each test opens the project and presses
 * QRY, which empties the form and points the data control at a read-only recordset with no
 * records. It then fills controls the way a user does, presses Start, and checks four things: the
 * status-bar panels, the enabled toolbar buttons, the scripted message boxes and the recnumbers
 * found. init gives every test a fresh app folder and dialog script, and cleanup fails the test if
 * an unscripted dialog appeared. The database files are built on the first addRecords call and
 * copied back for every later test. Ret is checked from a result, from the empty form, after
 * nothing was found and on an empty table.
 */
#include "helper_fixture.h"
#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "module1.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Module1;
using namespace fixture;
using namespace toolbarbutton;
using records::enabledButtons;
using records::panels;
using records::press;

// Query by form: the criteria typed into the empty form, the records they
// find, and the way back to the whole table, on a database of a few dozen
// records that the engine made as Create does.
class tst_query : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    // Collects every message box the form shows. Tests read messages() and shown, clear it between
    // phases, and cleanup requires its unexpected list to be empty.
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;

    // Every kind with a field, as one element each but the text boxes
    // (Name and City) and the option buttons (Cash and Card in one group,
    // Post in another). table1: recnumber, Name, City, Notes, Colour, Size,
    // Paid, Cash, Card, Post, Due.
    static projectfile::Design design()
    {
        // everyKind gives a single text box. Appending a second one bound to City makes it
        // textb1(2) and textboxes[1], the control that the City criteria fill and that the
        // refused-field tests rename.
        projectfile::Design d = everyKind();
        projectfile::Textbox city;
        city.dataField = QStringLiteral("City");
        city.g = tlhw(900, 5500, 285, 1935);
        d.textboxes << city;
        return d;
    }

    // Each row follows the table1 column order above. The values pick edge cases for the patterns:
    // case differences (abacus, Abbot), a quote, a percent sign, an underscore, a star, umlauts in
    // either case, and a Due of null. Record 15 has only its recnumber, so all its other fields
    // are null and no Notes pattern can find it.
    static Rows records()
    {
        // Builds a Due value with seconds defaulting to 0. For example, at(2024, 3, 6, 0, 0) is
        // midnight, which still counts as March 6 in the date searches.
        const auto at = [](int y, int m, int d, int h, int min, int s = 0) {
            return QVariant(QDateTime(QDate(y, m, d), QTime(h, min, s)));
        };
        // A default QVariant stores a null Due for records with no date.
        const QVariant null;
        // The a*b row of criteria_data finds records 1, 2 and 8 to 11 from this list. It skips cab
        // and xab, which do not begin with a.
        Rows rows = {
            {1, u"abacus"_s, u"Berlin"_s, u"first note"_s, u"Red"_s, u"Small"_s, true, u"1"_s, u"0"_s, u"0"_s, at(2024, 3, 5, 9, 30)},
            {2, u"Abbot"_s, u"Bern"_s, u"lab report"_s, u"Green"_s, u"Large"_s, false, u"0"_s, u"1"_s, u"0"_s, at(2024, 3, 5, 17, 0)},
            {3, u"cab"_s, u"Berlin"_s, u"ABOUT us"_s, u"Blue"_s, u"Extra Small"_s, true, u"0"_s, u"1"_s, u"1"_s, at(2024, 3, 6, 0, 0)},
            {4, u"xab"_s, u"Paris"_s, u"nothing"_s, u"reed"_s, u"Small"_s, false, u"0"_s, u"0"_s, u"1"_s, null},
            {5, u"O'Neill"_s, u"Dublin"_s, u"quote's here"_s, u"Red"_s, u"Large"_s, false, u"1"_s, u"0"_s, u"0"_s, at(2023, 12, 31, 23, 59, 59)},
            {6, u"50% off"_s, u"Rome"_s, u"sale"_s, u"Green"_s, u"Small"_s, true, u"0"_s, u"1"_s, u"0"_s, null},
            {7, u"500"_s, u"Rome"_s, u"number"_s, u"Blue"_s, u"Large"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {8, u"a_b"_s, u"Oslo"_s, u"under_score"_s, u"Green"_s, u"Medium"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {9, u"axb"_s, u"Oslo"_s, u"plain"_s, u"Green"_s, u"Medium"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {10, u"a*b"_s, u"Oslo"_s, u"star* here"_s, u"Green"_s, u"Medium"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {11, u"aXXb"_s, u"Oslo"_s, u"plain"_s, u"Green"_s, u"Medium"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {12, u"Müller"_s, u"München"_s, u"bei Müller"_s, u"Blue"_s, u"Medium"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {13, u"MÜLLER"_s, u"Köln"_s, u"plain"_s, u"Blue"_s, u"Medium"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {14, u"Mueller"_s, u"Wien"_s, u"plain"_s, u"Blue"_s, u"Medium"_s, false, u"0"_s, u"0"_s, u"0"_s, null},
            {15},
        };
        // Fillers 16 to 30 all have Due at noon on 2022-01-(n-15), from January 1 for 16 to
        // January 15 for 30. filler30 is the last record, the one the form shows after opening and
        // after Ret from an empty search.
        for (int n = 16; n <= 30; ++n)
            rows.append({n, QStringLiteral("filler%1").arg(n), u"Town"_s, u"more text"_s, u"Yellow"_s, u"Medium"_s, false, u"0"_s,
                         u"0"_s, u"0"_s, at(2022, 1, n - 15, 12, 0)});
        return rows;
    }

    // For example, mdb("people") gives people.mdb inside databaseFolder(). The tests read that
    // file directly to prove what the form did or did not write.
    static QString mdb(const QString &name)
    {
        return QDir(databaseFolder()).filePath(name + QStringLiteral(".mdb"));
    }

    // The records project in this test's database folder. The engine stores
    // each record in its own commit, so the files are made once and copied.
    QTemporaryDir m_made;
    // The presence of the first file in m_made marks whether the project was already built. On the
    // first call addProject writes into databaseFolder() and the three files are copied out. Every
    // later call copies them into the new test's folder instead of rebuilding.
    QString addRecords()
    {
        const QStringList files = {QStringLiteral("people.dbd"), QStringLiteral("people.mdb"),
                                   QStringLiteral("pic.png")};
        const QDir made(m_made.path());
        const QDir target(databaseFolder());
        if (!made.exists(files.first())) {
            addProject(QStringLiteral("people"), design(), records());
            for (const QString &file : files)
                QFile::copy(target.filePath(file), made.filePath(file));
        } else {
            for (const QString &file : files)
                QFile::copy(made.filePath(file), target.filePath(file));
        }
        // This path is the project file that openProject and writeProject take.
        return projectPath(QStringLiteral("people"));
    }

    Form2 *openRecords()
    {
        // Opens the copied people project and returns its form, which starts in VIEW on the last
        // of 30 records.
        return openProject(addRecords());
    }

    // The recnumbers of the records the data control holds, in order; the
    // recordset is left on its first record.
    static QString resultRecords(Form2 *f)
    {
        // Returns an empty string, the expected value for "nothing met", both when there is no
        // recordset and when BOF and EOF are both true.
        QStringList got;
        dao::Recordset *rs = f->datacontrol.recordset();
        if (!rs || (rs->BOF() && rs->isEOF()))
            return {};
        // A move that fails gives no list, and the comparison shows it.
        if (!rs->MoveFirst())
            return {};
        while (!rs->isEOF()) {
            got << rs->value(QStringLiteral("recnumber")).toString();
            if (!rs->MoveNext())
                return {};
        }
        // Moving back to the first record keeps later panel and text checks on the first record
        // found, whatever record was current before.
        if (!rs->MoveFirst())
            return {};
        // For example, records 1 and 2 give "1,2", matching the expected column of criteria_data.
        return got.join(QLatin1Char(','));
    }

    // Types as a user does, letters beyond ASCII included.
    static void type(QWidget *w, const QString &text)
    {
        // ASCII characters go through keyClick. Anything else, such as ü or Ö, is sent as key text
        // with Qt::Key_unknown, so the widget receives the character itself.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(w, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // What a user does to fill one control: "textb1(2)=Ber" types, "Check1(1)"
    // ticks, "radio1(2)" chooses, "listbox1(1)=Small" picks an item,
    // "datebox1(1)=2024-03-05" picks a date.
    static void fill(Form2 *f, const QString &what)
    {
        // Worked example: for "textb1(2)=Ber", open is 6 and close is 8, so array is "textb1",
        // index is 2 and value is "Ber". For "Check1(1)" there is nothing after the bracket, and
        // value comes out empty.
        const qsizetype open = what.indexOf(QLatin1Char('('));
        const qsizetype close = what.indexOf(QLatin1Char(')'));
        const QString array = what.left(open);
        const int index = what.mid(open + 1, close - open - 1).toInt();
        const QString value = what.mid(close + 2);
        rt::Control *c = f->controlArray(array)->at(index);
        // If the element is missing, QVERIFY2 fails the test and returns from fill only, so the
        // caller keeps running against a test already marked failed.
        QVERIFY2(c, qPrintable(what));
        QWidget *w = c->widget();
        // Text boxes are typed into, so they append to any text already there. A drop-down is
        // typed into its own line edit. A list item is clicked at the centre of its rectangle,
        // which requires exactly one item with that exact text.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
            type(w, value);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            type(combo->lineEdit(), value);
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            const QList<QListWidgetItem *> items = list->findItems(value, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        } else if (qobject_cast<QCheckBox *>(w)) {
            // The click lands six pixels from the left, on the indicator. Each click toggles the
            // box, so "Check1(1)" filled twice leaves it unticked.
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        } else if (auto *picker = qobject_cast<QDateTimeEdit *>(w)) {
            // The date is set directly from an ISO string, for example "2024-03-05", rather than
            // picked in the calendar.
            picker->setDate(QDate::fromString(value, Qt::ISODate));
        } else {
            // The remaining kind is the option buttons, clicked the same way as a check box.
            // Choosing a second button in one group replaces the first.
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        }
    }

    // Toolbar button numbers that enabledButtons reports in VIEW.
    const QList<int> viewButtons = {1, 2, 4, 5, 6, 8, 12, 21, 22, 23, 24, 27};
    // Button numbers enabled in QUERY before any result is shown. Once records are found, the
    // tests expect {8, 10, 21, 22, 23, 24, 27} for several records and {8, 10, 27} for one.
    const QList<int> criteriaButtons = {8, 9, 10, 27};

private slots:
    // A new app folder and a new dialog script for each test, so no message or file carries over
    // from the test before.
    void init()
    {
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        designfilepath.clear();
        resetcounts();
    }

    // Forms are unloaded before the unexpected list is compared, so any dialog shown while
    // unloading also counts. The dialogs are then released before the app folder.
    void cleanup()
    {
        unloadForms();
        QCOMPARE(m_dialogs->unexpected, QStringList());
        m_dialogs.reset();
        m_app.reset();
    }

    // The first panel shows the current recnumber and the second shows the record count. The form
    // opens on record 30 of 30.
    void qryEmptiesTheForm()
    {
        Form2 *f = openRecords();
        QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"VIEW"_s}));
        QCOMPARE(enabledButtons(f), viewButtons);
        // Record 1: Cash chosen, a date, Paid ticked.
        QVERIFY(f->datacontrol.recordset()->MoveFirst());
        // Record 1 has Cash "1", so radio1(1) shows as chosen before QRY. This gives the blanking
        // below something to undo.
        QVERIFY(f->radio1(1)->chosen());

        QVERIFY(press(f, QRY));
        QCOMPARE(enabledButtons(f), criteriaButtons);
        QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"QUERY"_s}));
        // 'Name' in single quotes is a string literal, not the field, so the condition compares
        // two constants and no record meets it. The panels keep 30 and 30 even so.
        QCOMPARE(f->datacontrol.RecordSource,
                 QStringLiteral("SELECT * FROM table1 WHERE 'Name' = '355490490355'"));
        QVERIFY(f->datacontrol.ReadOnly);
        dao::Recordset *rs = f->datacontrol.recordset();
        QVERIFY(rs->BOF() && rs->isEOF());
        // All three option buttons are cleared, and each caption goes back to "0".
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(!f->radio1(i)->chosen());
            QCOMPARE(f->radiocap(i)->Caption(), QStringLiteral("0"));
        }
        QCOMPARE(f->textb1(1)->Text(), QString());
        QCOMPARE(f->textb1(2)->Text(), QString());
        QCOMPARE(f->mltext1(1)->Text(), QString());
        QCOMPARE(f->comboxcombo(1)->Text(), QString());
        QCOMPARE(f->listbox1(1)->Text(), QString());
        QCOMPARE(f->Check1(1)->Value(), 0);
        // The date picker shows no value, so it asks for nothing.
        QVERIFY(!f->datebox1(1)->dateValue().isValid());
        QCOMPARE(qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget())->text().trimmed(), QString());
    }

    void anEmptyPickerOpensOnToday()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        auto *picker = qobject_cast<QDateTimeEdit *>(f->datebox1(1)->widget());
        // The click lands six pixels from the right edge, on the drop-down arrow, which opens the
        // calendar popup.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
        QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
        // Picking a day gives the picker that date, and the search its condition.
        QTest::keyClick(calendar->window(), Qt::Key_Escape);
        // Only record 3 is due on 2024-03-06, at midnight, so the search finds "3".
        picker->setDate(QDate(2024, 3, 6));
        QVERIFY(press(f, Start));
        QCOMPARE(resultRecords(f), QStringLiteral("3"));
    }

    void criteria_data()
    {
        QTest::addColumn<QStringList>("filled");
        QTest::addColumn<QString>("expected");

        const auto row = [](const char *name, QStringList filled, const char *records) {
            QTest::newRow(name) << filled << QString::fromUtf8(records);
        };
        // Text boxes match from the start and ignore case. "ab" finds abacus and Abbot but not cab
        // or xab.
        row("text box begins with", {u"textb1(1)=ab"_s}, "1,2");
        // The multi-line box matches anywhere in the text. "ab" finds "lab report" and "ABOUT us".
        row("multi-line text contains", {u"mltext1(1)=ab"_s}, "2,3");
        // "re" finds Red, reed and Red, records 1, 4 and 5, but not Green, which has re only
        // inside.
        row("drop-down begins with", {u"comboxcombo(1)=re"_s}, "1,4,5");
        // "Small" finds the three Small records and also record 3, "Extra Small".
        row("list box contains", {u"listbox1(1)=Small"_s}, "1,3,4,6");
        row("two text boxes, both met", {u"textb1(1)=a"_s, u"textb1(2)=Ber"_s}, "1,2");
        // The box is ticked and then unticked, so the result is the same as "ab" alone.
        row("unticked check box asks nothing", {u"textb1(1)=ab"_s, u"Check1(1)"_s, u"Check1(1)"_s}, "1,2");
        row("ticked check box", {u"Check1(1)"_s}, "1,3,6");
        row("chosen option button", {u"radio1(2)"_s}, "2,3,6");
        // radio1(3) is Post, in its own group, and Post is "1" only in records 3 and 4.
        row("option button of another group", {u"radio1(3)"_s}, "3,4");
        // Cash is chosen and then Card, and Card alone counts: records 2, 3 and 6.
        row("the group's last choice counts", {u"radio1(1)"_s, u"radio1(2)"_s}, "2,3,6");
        row("empty calendar asks nothing", {u"textb1(1)=ab"_s}, "1,2");
        // Any time on the picked day matches: 09:30 and 17:00 on March 5 give records 1 and 2.
        row("picked date, any time that day", {u"datebox1(1)=2024-03-05"_s}, "1,2");
        // Of the two records due on March 5, only record 2 has Card set.
        row("picked date and an option", {u"datebox1(1)=2024-03-05"_s, u"radio1(2)"_s}, "2");
        // Only record 3 meets all nine conditions: cab, Berlin, "ABOUT us", Blue, Extra Small,
        // Paid, Card, Post and midnight on March 6.
        row("every kind at once",
            {u"textb1(1)=c"_s, u"textb1(2)=b"_s, u"mltext1(1)=about"_s, u"comboxcombo(1)=bl"_s, u"listbox1(1)=Small"_s,
             u"Check1(1)"_s, u"radio1(2)"_s, u"radio1(3)"_s, u"datebox1(1)=2024-03-06"_s},
            "3");
        row("quote", {u"textb1(1)=O'Neill"_s}, "5");
        row("quote, other case", {u"textb1(1)=o'neill"_s}, "5");
        row("quote in contains", {u"mltext1(1)='s h"_s}, "5");
        // "50%" finds "50% off" but not "500", so % is matched as itself.
        row("percent is a percent", {u"textb1(1)=50%"_s}, "6");
        // "a_b" finds only a_b, not axb, so _ is matched as itself.
        row("underscore is an underscore", {u"textb1(1)=a_b"_s}, "8");
        // What is typed is a pattern of the engine's LIKE: its wildcards work.
        row("star inside, the names holding an o", {u"textb1(1)=*o*"_s}, "2,5,6");
        row("star between", {u"textb1(2)=B*n"_s}, "1,2,3");
        // Every record with a Notes value is found. Record 15's Notes is null, so it is the one
        // missing.
        row("star alone, every note", {u"mltext1(1)=*"_s},
            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30");
        // "a*b" finds abacus, Abbot, a_b, axb, a*b and aXXb: an a, then any run of characters,
        // then a b.
        row("star is any run", {u"textb1(1)=a*b"_s}, "1,2,8,9,10,11");
        // "a?b" needs exactly one character between the a and the b, so aXXb and abacus drop out.
        row("question mark is one character", {u"textb1(1)=a?b"_s}, "2,8,9,10");
        // "#0" is a digit followed by 0, which both "50% off" and "500" begin with.
        row("hash is one digit", {u"textb1(1)=#0"_s}, "6,7");
        row("a set", {u"textb1(1)=[cx]ab"_s}, "3,4");
        // A first character outside a to z, ignoring case, leaves only the two names that begin
        // with 5.
        row("a range, negated", {u"textb1(1)=[!a-z]"_s}, "6,7");
        row("a star in brackets is a star", {u"textb1(1)=a[*]b"_s}, "10");
        // "?ed" fits Red but not reed, so only records 1 and 5 are found.
        row("a wildcard in a drop-down", {u"comboxcombo(1)=?ed"_s}, "1,5");
        // Lower-case müller finds Müller and MÜLLER but not Mueller.
        row("umlaut in any case", {u"textb1(1)=müller"_s}, "12,13");
        row("umlaut in a city", {u"textb1(2)=KÖ"_s}, "13");
        row("nothing met", {u"textb1(1)=zzz"_s}, "");
        // Conditions are combined with AND: abacus lives in Berlin, so asking for Paris as well
        // finds nothing.
        row("one met, the other not", {u"textb1(1)=abacus"_s, u"textb1(2)=Paris"_s}, "");
    }

    void criteria()
    {
        QFETCH(QStringList, filled);
        QFETCH(QString, expected);
        const QString path = addRecords();
        // The file is read byte for byte before the search, so any write made by the search or by
        // unloading shows up at the end.
        const QByteArray before = databaseBytes(mdb(QStringLiteral("people")));
        Form2 *f = openProject(path);
        QVERIFY(press(f, QRY));
        for (const QString &what : filled)
            fill(f, what);
        QVERIFY(press(f, Start));

        // An empty expected value means nothing is found. That gives one OK-only message, and the
        // form stays in QUERY with the criteria buttons and panels 30 and 30.
        if (expected.isEmpty()) {
            QCOMPARE(m_dialogs->messages(),
                     QStringList({u"There are no records matching your search criteria."_s}));
            QCOMPARE(m_dialogs->shown.first().style, int(rt::vbOKOnly));
            QCOMPARE(enabledButtons(f), criteriaButtons);
            QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"QUERY"_s}));
        } else {
            QCOMPARE(m_dialogs->messages(), QStringList());
            const QStringList found = expected.split(QLatin1Char(','));
            // The panels show the first recnumber found and the number found. For example,
            // "1,3,4,6" gives panels 1 and 4.
            QCOMPARE(panels(f), QStringList({found.first(), QString::number(found.size()), u"QUERY"_s}));
            QCOMPARE(resultRecords(f), expected);
            // The extra buttons, 21 to 24, are expected only when there is more than one record to
            // move between.
            if (found.size() > 1)
                QCOMPARE(enabledButtons(f), QList<int>({8, 10, 21, 22, 23, 24, 27}));
            else
                QCOMPARE(enabledButtons(f), QList<int>({8, 10, 27}));
        }
        QVERIFY(f->datacontrol.ReadOnly);
        // Forms are unloaded before the bytes are compared, so anything written on closing is also
        // caught.
        unloadForms();
        QCOMPARE(databaseBytes(mdb(QStringLiteral("people"))), before);
    }

    // A pattern the engine cannot read is told in words; the form stays in
    // QUERY with what was typed, and a mended pattern then searches.
    void aPatternTheEngineCannotRead_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Every message for a failed search starts with this line and a blank line, followed by
        // the reason.
        const QString stays = QStringLiteral("The search could not be run, so the form stays in QUERY mode.\n\n");
        QTest::newRow("an unclosed bracket")
            << u"textb1"_s << 1 << u"ab[c"_s
            << stays + u"The text typed in Name, ab[c, cannot be searched for: a [ starts a set of characters, such as "
                        u"[abc], and needs a ] to close it; to find a [ itself, write [[]."_s;
        QTest::newRow("a bracket alone in a long text")
            << u"mltext1"_s << 1 << u"["_s
            << stays + u"The text typed in Notes, [, cannot be searched for: a [ starts a set of characters, such as "
                        u"[abc], and needs a ] to close it; to find a [ itself, write [[]."_s;
        QTest::newRow("a range backwards")
            << u"textb1"_s << 2 << u"[z-a]"_s
            << stays + u"The text typed in City, [z-a], cannot be searched for: the range z-a runs backwards: a range "
                        u"in brackets goes from the lower character to the higher, as in [a-z]."_s;
    }

    void aPatternTheEngineCannotRead()
    {
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        // The RecordSource of the empty form. It must survive a search that fails.
        const QString blank = f->datacontrol.RecordSource;
        fill(f, QStringLiteral("%1(%2)=%3").arg(array).arg(index).arg(typed));
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList({message}));
        QCOMPARE(m_dialogs->shown.first().style, int(rt::vbOKOnly));
        QCOMPARE(enabledButtons(f), criteriaButtons);
        QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"QUERY"_s}));
        QCOMPARE(f->datacontrol.RecordSource, blank);
        rt::Control *element = f->controlArray(array)->at(index);
        // The text that was typed stays in the control, so the user can correct it.
        QCOMPARE(element->Text(), typed);

        // With the set closed, the search runs.
        m_dialogs->clear();
        // The bad pattern is cleared first, because fill types after any text already there.
        element->setText(QString());
        // "[ab]b" with the begins-with added finds abacus and Abbot, records 1 and 2.
        fill(f, QStringLiteral("textb1(1)=[ab]b"));
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(resultRecords(f), QStringLiteral("1,2"));
    }

    void startWithNothingFilled()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        const QString blank = f->datacontrol.RecordSource;
        // Starting with no criteria gives the same "no records" message as a search that finds
        // nothing, and it leaves the empty form's RecordSource unchanged.
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList({u"There are no records matching your search criteria."_s}));
        QCOMPARE(enabledButtons(f), criteriaButtons);
        QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"QUERY"_s}));
        QCOMPARE(f->datacontrol.RecordSource, blank);

        // The user can fill something in and start again.
        fill(f, QStringLiteral("textb1(1)=ab"));
        QVERIFY(press(f, Start));
        QCOMPARE(resultRecords(f), QStringLiteral("1,2"));
    }

    void startAgainAfterNothingFound()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("textb1(1)=zzz"));
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList({u"There are no records matching your search criteria."_s}));
        // After nothing is found, Start stays enabled so the user can search again straight away.
        QVERIFY(f->Toolbar1->buttonEnabled(Start));
        fill(f, QStringLiteral("textb1(1)=cab"));
        QVERIFY(press(f, Start));
        QCOMPARE(resultRecords(f), QStringLiteral("3"));
        QCOMPARE(panels(f), QStringList({u"3"_s, u"1"_s, u"QUERY"_s}));
    }

    void oneRecordFound()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("textb1(1)=O'Neill"));
        QVERIFY(press(f, Start));
        QCOMPARE(panels(f), QStringList({u"5"_s, u"1"_s, u"QUERY"_s}));
        QCOMPARE(enabledButtons(f), QList<int>({8, 10, 27}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("O'Neill"));
        QCOMPARE(f->textb1(2)->Text(), QStringLiteral("Dublin"));
        QVERIFY(f->radio1(1)->chosen());
        // With one record found, none of these buttons acts, and the panels stay on record 5 of 1.
        for (int button : {Start, First, Prev, Next, Last})
            QVERIFY(!press(f, button));
        QCOMPARE(panels(f), QStringList({u"5"_s, u"1"_s, u"QUERY"_s}));
    }

    void navigationStaysWithinTheResult()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("listbox1(1)=Small"));
        QVERIFY(press(f, Start));
        QCOMPARE(panels(f), QStringList({u"1"_s, u"4"_s, u"QUERY"_s}));
        // Each pair is a button and the recnumber and Name it should show. Prev on the first
        // record and Next on the last keep the record, and the count stays 4 throughout.
        const QList<QPair<int, QStringList>> steps = {
            {Prev, {u"1"_s, u"abacus"_s}}, {Next, {u"3"_s, u"cab"_s}},     {Next, {u"4"_s, u"xab"_s}},   {Last, {u"6"_s, u"50% off"_s}},
            {Next, {u"6"_s, u"50% off"_s}}, {Prev, {u"4"_s, u"xab"_s}}, {First, {u"1"_s, u"abacus"_s}},
        };
        for (const auto &[button, shown] : steps) {
            QVERIFY(press(f, button));
            QCOMPARE(panels(f), QStringList({shown.at(0), u"4"_s, u"QUERY"_s}));
            QCOMPARE(f->textb1(1)->Text(), shown.at(1));
            QCOMPARE(enabledButtons(f), QList<int>({8, 10, 21, 22, 23, 24, 27}));
        }
    }

    void qryAgainWhileAResultIsShown()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("textb1(1)=abacus"));
        QVERIFY(press(f, Start));
        QCOMPARE(panels(f), QStringList({u"1"_s, u"1"_s, u"QUERY"_s}));
        QVERIFY(f->radio1(1)->chosen());
        // Start is disabled while a result is shown, so new criteria first need QRY.
        QVERIFY(!f->Toolbar1->buttonEnabled(Start));

        QVERIFY(press(f, QRY));
        QCOMPARE(enabledButtons(f), criteriaButtons);
        // QRY again empties the controls but leaves the panels on the last result, 1 and 1.
        QCOMPARE(panels(f), QStringList({u"1"_s, u"1"_s, u"QUERY"_s}));
        QCOMPARE(f->textb1(1)->Text(), QString());
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(!f->radio1(i)->chosen());
            QCOMPARE(f->radiocap(i)->Caption(), QStringLiteral("0"));
        }
        fill(f, QStringLiteral("radio1(3)"));
        QVERIFY(press(f, Start));
        QCOMPARE(resultRecords(f), QStringLiteral("3,4"));
    }

    void retFromAResult()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("listbox1(1)=Small"));
        QVERIFY(press(f, Start));
        QCOMPARE(panels(f), QStringList({u"1"_s, u"4"_s, u"QUERY"_s}));
        // On to the third record of the result, record 4.
        QVERIFY(press(f, Next));
        QVERIFY(press(f, Next));
        QCOMPARE(panels(f), QStringList({u"4"_s, u"4"_s, u"QUERY"_s}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("xab"));

        QVERIFY(press(f, Ret));
        // Ret sets the data control back to the whole table, still read-only, and keeps the record
        // that was current in the result.
        QCOMPARE(f->datacontrol.RecordSource, QStringLiteral("table1"));
        QCOMPARE(panels(f), QStringList({u"4"_s, u"30"_s, u"VIEW"_s}));
        QCOMPARE(enabledButtons(f), viewButtons);
        QVERIFY(f->datacontrol.ReadOnly);
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("xab"));
        dao::Recordset *rs = f->datacontrol.recordset();
        QCOMPARE(rs->RecordCount(), 30);
        // Record 4 sits at AbsolutePosition 3 among all 30 records, which shows that the position
        // counts from zero.
        QCOMPARE(rs->AbsolutePosition(), 3);
        // The whole table again: Next goes on to record 5, outside the result.
        QVERIFY(press(f, Next));
        QCOMPARE(panels(f), QStringList({u"5"_s, u"30"_s, u"VIEW"_s}));
    }

    void editTheRecordFound()
    {
        // After Ret the form is in VIEW as View leaves it: Edit and Sve
        // change the record that the search found.
        const QString path = addRecords();
        Form2 *f = openProject(path);
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("textb1(1)=müller"));
        QVERIFY(press(f, Start));
        QVERIFY(press(f, Next));
        // müller finds records 12 and 13, and Next moves to 13 before Ret.
        QCOMPARE(panels(f), QStringList({u"13"_s, u"2"_s, u"QUERY"_s}));
        QVERIFY(press(f, Ret));
        QCOMPARE(panels(f), QStringList({u"13"_s, u"30"_s, u"VIEW"_s}));
        QVERIFY(press(f, Edit));
        records::type(f->textb1(2), QStringLiteral("Koeln"));
        QVERIFY(press(f, Sve));
        QCOMPARE(panels(f), QStringList({u"13"_s, u"30"_s, u"VIEW"_s}));
        // Only City of record 13 changes. The count confirms that no other row received Koeln.
        QCOMPARE(rawRows(mdb(QStringLiteral("people")), QStringLiteral("SELECT City FROM table1 WHERE recnumber = 13")),
                 Rows({{u"Koeln"_s}}));
        QCOMPARE(rawRows(mdb(QStringLiteral("people")), QStringLiteral("SELECT count(*) FROM table1 WHERE City = 'Koeln'")),
                 Rows({{1}}));
    }

    void retFromTheEmptyForm()
    {
        Form2 *f = openRecords();
        // The recordset is moved to record 1 and the panel text is overwritten. Ret from the
        // untouched empty form must still land on the last record and show the correct panels.
        QVERIFY(f->datacontrol.recordset()->MoveFirst());
        f->StatusBar1->setPanelText(2, QStringLiteral("1"));
        QVERIFY(press(f, QRY));
        QVERIFY(press(f, Ret));
        QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"VIEW"_s}));
        QCOMPARE(enabledButtons(f), viewButtons);
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("filler30"));
        // filler30 is the last of 30 records, at position 29.
        QCOMPARE(f->datacontrol.recordset()->AbsolutePosition(), 29);
    }

    void retAfterNothingFound()
    {
        Form2 *f = openRecords();
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("textb1(1)=zzz"));
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList({u"There are no records matching your search criteria."_s}));
        QVERIFY(press(f, Ret));
        QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"VIEW"_s}));
        // After a search that finds nothing, Ret also returns to the last record.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("filler30"));
    }

    void retOnAnEmptyTable()
    {
        // No records, so every count is zero and the search can find nothing.
        Form2 *f = openProject(addProject(QStringLiteral("empty"), design(), {}));
        QCOMPARE(panels(f), QStringList({u"0"_s, u"0"_s, u"VIEW"_s}));
        QVERIFY(press(f, QRY));
        QCOMPARE(panels(f), QStringList({u"0"_s, u"0"_s, u"QUERY"_s}));
        fill(f, QStringLiteral("textb1(1)=a"));
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList({u"There are no records matching your search criteria."_s}));
        QVERIFY(press(f, Ret));
        QCOMPARE(panels(f), QStringList({u"0"_s, u"0"_s, u"VIEW"_s}));
        QCOMPARE(enabledButtons(f), viewButtons);
        QCOMPARE(f->datacontrol.RecordSource, QStringLiteral("table1"));
    }

    void anEditInAResultIsNotStored()
    {
        // The data control stays read-only in QUERY: what is typed over a
        // found record goes nowhere, whatever the user does next.
        const QString path = addRecords();
        // A snapshot of every row, compared once the edits, moves, repeated QRY and Ret are all
        // done.
        const Rows before = rawRows(mdb(QStringLiteral("people")), QStringLiteral("SELECT * FROM table1"));
        Form2 *f = openProject(path);
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("textb1(1)=ab"));
        QVERIFY(press(f, Start));
        fill(f, QStringLiteral("textb1(1)=changed"));
        fill(f, QStringLiteral("Check1(1)"));
        QVERIFY(press(f, Next));
        fill(f, QStringLiteral("textb1(2)=changed"));
        QVERIFY(press(f, QRY));
        fill(f, QStringLiteral("textb1(1)=ab"));
        QVERIFY(press(f, Start));
        fill(f, QStringLiteral("textb1(1)=again"));
        QVERIFY(press(f, Ret));
        QVERIFY(f->datacontrol.ReadOnly);
        QCOMPARE(rawRows(mdb(QStringLiteral("people")), QStringLiteral("SELECT * FROM table1")), before);
        // After Ret the text box shows abacus, the stored value of the second search's first
        // record, not the "again" typed over it.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("abacus"));
    }

    void aOneColumnTable()
    {
        // No data field at all: table1 holds only recnumber.
        projectfile::Design d;
        projectfile::Label l;
        l.caption = QStringLiteral("Nothing to enter");
        l.g = tlhw(900, 200, 195, 1600);
        d.labels << l;
        Form2 *f = openProject(addProject(QStringLiteral("bare"), d, {{1}, {2}}));
        QVERIFY(press(f, QRY));
        QCOMPARE(m_dialogs->messages(), QStringList());
        // With no second field the name compared is empty, so the condition again compares two
        // constants and finds nothing.
        QCOMPARE(f->datacontrol.RecordSource, QStringLiteral("SELECT * FROM table1 WHERE '' = '355490490355'"));
        QVERIFY(f->datacontrol.recordset()->BOF() && f->datacontrol.recordset()->isEOF());
        // The panels keep the table's figures, 2 and 2, while the recordset is empty.
        QCOMPARE(panels(f), QStringList({u"2"_s, u"2"_s, u"QUERY"_s}));
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList({u"There are no records matching your search criteria."_s}));
        QVERIFY(press(f, Ret));
        QCOMPARE(panels(f), QStringList({u"2"_s, u"2"_s, u"VIEW"_s}));
    }

    void aFieldNamedLikeTheDigits()
    {
        // The empty form's condition compares the second field's name with
        // 355490490355; a field of that very name must still find nothing.
        projectfile::Design d;
        projectfile::Textbox t;
        t.dataField = QStringLiteral("355490490355");
        t.g = tlhw(900, 1200, 285, 1935);
        d.textboxes << t;
        Form2 *f = openProject(addProject(QStringLiteral("digits"), d, {{1, u"a"_s}, {2, u"b"_s}}));
        QVERIFY(press(f, QRY));
        // Even with a field of that name the empty form finds no record, because the name is
        // quoted as a string.
        QVERIFY(f->datacontrol.recordset()->BOF() && f->datacontrol.recordset()->isEOF());
        QCOMPARE(f->textb1(1)->Text(), QString());
        // "B" matches from the start and ignores case, so it finds record 2, whose value is "b".
        fill(f, QStringLiteral("textb1(1)=B"));
        QVERIFY(press(f, Start));
        QCOMPARE(resultRecords(f), QStringLiteral("2"));
    }

    void aQueryTheEngineRefuses()
    {
        // The project names a field that its database does not have (the
        // database was made for an older design).
        projectfile::Design d = design();
        const QString path = addProject(QStringLiteral("older"), d, records());
        // After the database is made, the City text box is bound to Nick instead, a field the
        // table lacks.
        d.textboxes[1].dataField = QStringLiteral("Nick");
        QCOMPARE(writeProject(path, d), QString());
        Form2 *f = openProject(path);
        // The build says so, and the control takes no typing; a value put
        // there by the program still meets the engine's refusal.
        QCOMPARE(m_dialogs->messages(), QStringList({missingFields(path, u"Nick"_s)}));
        m_dialogs->shown.clear();
        QVERIFY(press(f, QRY));
        const QString blank = f->datacontrol.RecordSource;
        // The control takes no typing, so this fill leaves it empty. setText then puts the value
        // in directly.
        fill(f, QStringLiteral("textb1(2)=x"));
        QCOMPARE(f->textb1(2)->Text(), QString());
        f->textb1(2)->setText(QStringLiteral("x"));
        QVERIFY(press(f, Start));
        // The message quotes the statement that was built: [Nick] LIKE 'x*', which shows the
        // begins-with as a trailing star.
        QCOMPARE(m_dialogs->messages(),
                 QStringList({u"The search could not be run, so the form stays in QUERY mode.\n\nCannot use the "
                              u"record source \"SELECT * FROM table1 WHERE [Nick] LIKE 'x*'\": the table 'table1' has "
                              u"no field 'Nick'."_s}));
        QCOMPARE(enabledButtons(f), criteriaButtons);
        QCOMPARE(panels(f), QStringList({u"30"_s, u"30"_s, u"QUERY"_s}));
        QCOMPARE(f->datacontrol.RecordSource, blank);
        QCOMPARE(f->textb1(2)->Text(), QStringLiteral("x"));

        // The other fields still serve, and Ret goes back.
        f->textb1(2)->setText(QString());
        fill(f, QStringLiteral("textb1(1)=ab"));
        QVERIFY(press(f, Start));
        QCOMPARE(resultRecords(f), QStringLiteral("1,2"));
        QVERIFY(press(f, Ret));
        QCOMPARE(panels(f), QStringList({u"1"_s, u"30"_s, u"VIEW"_s}));
    }

    // chopped(4) drops the last four characters of the project path, such as .dbd, and adds .mdb
    // to name the database beside it.
    static QString missingFields(const QString &project, const QString &fields)
    {
        return QStringLiteral("These fields of the project %1 are not in the table table1 of its database %2, so the "
                              "controls that show them take no typing:\n%3")
            .arg(project, project.chopped(4) + u".mdb"_s, fields);
    }

    void aFieldNameThatWouldEndItsBrackets()
    {
        // A hand-edited project file: a name with a closing bracket would
        // end the name early and read the rest as more conditions.
        projectfile::Design d = design();
        const QString path = addProject(QStringLiteral("odd"), d, records());
        // The City text box is bound to a name holding a closing bracket.
        d.textboxes[1].dataField = QStringLiteral("City] LIKE '*' AND [Name");
        QCOMPARE(writeProject(path, d), QString());
        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList({missingFields(path, u"City] LIKE '*' AND [Name"_s)}));
        m_dialogs->shown.clear();
        QVERIFY(press(f, QRY));
        f->textb1(2)->setText(QStringLiteral("x"));
        QVERIFY(press(f, Start));
        // The search is refused with a message about the name itself, not an engine error, and the
        // form stays in QUERY with the criteria buttons.
        QCOMPARE(m_dialogs->messages(),
                 QStringList({u"The search could not be run, so the form stays in QUERY mode.\n\nThe field name "
                              u"\"City] LIKE '*' AND [Name\" cannot be used in a search."_s}));
        QCOMPARE(enabledButtons(f), criteriaButtons);

        // A search that asks nothing of that control is not stopped by it.
        m_dialogs->clear();
        f->textb1(2)->setText(QString());
        fill(f, QStringLiteral("textb1(1)=ab"));
        QVERIFY(press(f, Start));
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(resultRecords(f), QStringLiteral("1,2"));
        QVERIFY(press(f, Ret));
        QCOMPARE(panels(f), QStringList({u"1"_s, u"30"_s, u"VIEW"_s}));
    }
};

// Creates the application and runs each private slot as a test, with init before and cleanup after
// each one. criteria and aPatternTheEngineCannotRead run once for each of their data rows.
QTEST_MAIN(tst_query)
#include "tst_query.moc"
