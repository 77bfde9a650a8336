#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "dao.h"
#include "module1.h"
#include "printer.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Module1;
using namespace fixture;
using namespace records;
namespace tb = toolbarbutton;

// Option buttons and their hidden captions: a click writes the captions of
// its group, a caption the data control writes sets its button.
class tst_options : public EntryTest
{
    Q_OBJECT


    // Option buttons Opt1 ... with the given Tags, and as many frames as the
    // highest Tag names.
    static projectfile::Design options(const QStringList &tags)
    {
        projectfile::Design d;
        int frames = 0;
        for (int k = 0; k < tags.size(); ++k) {
            projectfile::Radio r;
            r.dataField = QStringLiteral("Opt%1").arg(k + 1);
            r.caption = r.dataField;
            r.g = tlhw(60 + 300 * k, 60, 255, 1095);
            r.tag = tags.at(k);
            frames = std::max(frames, tags.at(k).toInt());
            d.radios << r;
        }
        for (int k = 0; k < frames; ++k) {
            projectfile::Frame f;
            f.g = tlhw(900, 200 + 1500 * k, 2000, 1400);
            d.frames << f;
        }
        return d;
    }

    static QStringList captions(Form2 *f)
    {
        QStringList r;
        for (int i = 1; i <= f->radiocap.UBound(); ++i)
            r << f->radiocap(i)->Caption();
        return r;
    }

    static QList<bool> chosen(Form2 *f)
    {
        QList<bool> r;
        for (int i = 1; i <= f->radio1.UBound(); ++i)
            r << f->radio1(i)->chosen();
        return r;
    }

    static void click(Form2 *f, int i)
    {
        QWidget *w = f->radio1(i)->widget();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }

    // The form in a writable state, as the edit mode will leave it.
    static void makeWritable(Form2 *f)
    {
        f->datacontrol.ReadOnly = false;
        QVERIFY(f->datacontrol.Refresh());
        QVERIFY(f->datacontrol.recordset()->MoveLast());
        // The edit mode lets the option buttons be chosen; VIEW does not.
        for (int i : f->radio1.indexes())
            f->radio1(i)->setLocked(false);
    }

    static QString mdb(const QString &name)
    {
        return QDir(databaseFolder()).filePath(name + QStringLiteral(".mdb"));
    }

private slots:
    void init() { setUpCase(); }

    void cleanup() { tearDownCase(); }

    void clickingTheSecondOfThreeStoresItsChoice()
    {
        const QString path = addProject(QStringLiteral("three"), options({u"1"_s, u"1"_s, u"1"_s}), {{1, u"0"_s, u"0"_s, u"0"_s}});
        Form2 *f = openProject(path);
        QCOMPARE(chosen(f), QList<bool>({false, false, false}));
        makeWritable(f);
        click(f, 2);
        QCOMPARE(captions(f), QStringList({u"0"_s, u"1"_s, u"0"_s}));
        QCOMPARE(chosen(f), QList<bool>({false, true, false}));
        dao::Recordset *rs = f->datacontrol.recordset();
        QVERIFY(rs->Edit());
        QVERIFY(rs->Update());
        QCOMPARE(rawRows(mdb(QStringLiteral("three")), QStringLiteral("SELECT Opt1, Opt2, Opt3 FROM table1")),
                 Rows({{u"0"_s, u"1"_s, u"0"_s}}));

        // Clicking another moves the choice; clicking the chosen one again keeps it.
        click(f, 3);
        QCOMPARE(captions(f), QStringList({u"0"_s, u"0"_s, u"1"_s}));
        click(f, 3);
        QCOMPARE(captions(f), QStringList({u"0"_s, u"0"_s, u"1"_s}));
        QCOMPARE(chosen(f), QList<bool>({false, false, true}));
    }

    void movingToARecordSetsTheButtons()
    {
        const QString path = addProject(QStringLiteral("three"), options({u"1"_s, u"1"_s, u"1"_s}),
                                        {{1, u"0"_s, u"0"_s, u"1"_s}, {2, u"1"_s, u"0"_s, u"0"_s}, {3, u"0"_s, u"1"_s, u"0"_s}});
        Form2 *f = openProject(path);
        QCOMPARE(chosen(f), QList<bool>({false, true, false}));
        dao::Recordset *rs = f->datacontrol.recordset();
        QVERIFY(rs->MovePrevious());
        QCOMPARE(captions(f), QStringList({u"1"_s, u"0"_s, u"0"_s}));
        QCOMPARE(chosen(f), QList<bool>({true, false, false}));
        QVERIFY(rs->MoveFirst());
        QCOMPARE(chosen(f), QList<bool>({false, false, true}));
    }

    void aClickNeverTouchesAnotherGroup()
    {
        const QString path = addProject(QStringLiteral("two"), options({u"1"_s, u"1"_s, u"2"_s, u"2"_s}), {{1, u"1"_s, u"0"_s, u"0"_s, u"1"_s}});
        Form2 *f = openProject(path);
        QCOMPARE(chosen(f), QList<bool>({true, false, false, true}));
        makeWritable(f);
        click(f, 2);
        QCOMPARE(captions(f), QStringList({u"0"_s, u"1"_s, u"0"_s, u"1"_s}));
        QCOMPARE(chosen(f), QList<bool>({false, true, false, true}));
        click(f, 3);
        QCOMPARE(captions(f), QStringList({u"0"_s, u"1"_s, u"1"_s, u"0"_s}));
        QCOMPARE(chosen(f), QList<bool>({false, true, true, false}));
    }

    void buttonsWithoutAGroupFormOneGroup()
    {
        const QString path = addProject(QStringLiteral("loose"), options({u""_s, u""_s, u"1"_s, u""_s}), {{1, u"1"_s, u"0"_s, u"1"_s, u"0"_s}});
        Form2 *f = openProject(path);
        QCOMPARE(chosen(f), QList<bool>({true, false, true, false}));
        makeWritable(f);
        click(f, 4);
        QCOMPARE(captions(f), QStringList({u"0"_s, u"0"_s, u"1"_s, u"1"_s}));
        QCOMPARE(chosen(f), QList<bool>({false, false, true, true}));
    }

    void anEmptyFieldShowsTheButtonUnchosen()
    {
        const QString path = addProject(QStringLiteral("gaps"), options({u"1"_s, u"1"_s}),
                                        {{1, u"1"_s, u"0"_s}, {2, QVariant(), QVariant()}});
        Form2 *f = openProject(path);
        QCOMPARE(captions(f), QStringList({u""_s, u""_s}));
        QCOMPARE(chosen(f), QList<bool>({false, false}));
        // Moving from a record where the first was chosen to the empty one.
        dao::Recordset *rs = f->datacontrol.recordset();
        QVERIFY(rs->MoveFirst());
        QCOMPARE(chosen(f), QList<bool>({true, false}));
        QVERIFY(rs->MoveNext());
        QCOMPARE(chosen(f), QList<bool>({false, false}));
    }

    void captionsWrittenByCodeSetTheButtons()
    {
        const QString path = addProject(QStringLiteral("three"), options({u"1"_s, u"1"_s, u"1"_s}), {{1, u"0"_s, u"0"_s, u"0"_s}});
        Form2 *f = openProject(path);
        f->radiocap(3)->setCaption(QStringLiteral("1"));
        QCOMPARE(chosen(f), QList<bool>({false, false, true}));
        f->radiocap(1)->setCaption(QStringLiteral("1"));
        QCOMPARE(captions(f), QStringList({u"1"_s, u"0"_s, u"0"_s}));
        QCOMPARE(chosen(f), QList<bool>({true, false, false}));
        f->radiocap(1)->setCaption(QStringLiteral("0"));
        QCOMPARE(chosen(f), QList<bool>({false, false, false}));
        // Any other caption shows its button unchosen and stays as it is.
        f->radiocap(2)->setCaption(QStringLiteral("1"));
        f->radiocap(2)->setCaption(QStringLiteral("yes"));
        QCOMPARE(chosen(f), QList<bool>({false, false, false}));
        QCOMPARE(captions(f), QStringList({u"0"_s, u"yes"_s, u"0"_s}));
    }

    // A value the buttons never write ("2", from another program) shows its
    // button unchosen whichever record was shown before, prints as it is
    // stored, and is stored again as it was until the user chooses in the
    // button's group.
    void aValueTheButtonsNeverWriteShowsUnchosen_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("Next from a record where it was chosen") << 1;
        QTest::newRow("Prev from a record where it was not") << 3;
    }
    void aValueTheButtonsNeverWriteShowsUnchosen()
    {
        QFETCH(int, before);
        const QString path = addProject(QStringLiteral("odd"), options({u"1"_s, u"1"_s}),
                                        {{1, u"1"_s, u"0"_s}, {2, u"2"_s, u"0"_s}, {3, u"0"_s, u"0"_s}});
        Form2 *f = openProject(path);
        if (before == 1) {
            QVERIFY(press(f, tb::First));
            QCOMPARE(chosen(f), QList<bool>({true, false}));
            QVERIFY(press(f, tb::Next));
        } else {
            QCOMPARE(chosen(f), QList<bool>({false, false}));
            QVERIFY(press(f, tb::Prev));
        }
        QCOMPARE(panels(f).first(), u"2"_s);
        QCOMPARE(chosen(f), QList<bool>({false, false}));
        QCOMPARE(captions(f), QStringList({u"2"_s, u"0"_s}));

        m_dialogs->answerPrinter(true);
        rt::printer().clearReceived();
        QVERIFY(press(f, tb::Print));
        QStringList printed;
        for (const rt::PrintReceived &r : rt::printer().received()) {
            if (r.kind == rt::PrintReceived::Line && r.fontSize == 10 && r.items.size() == 2)
                printed << r.items.at(0).text + QLatin1Char(' ') + r.items.at(1).text;
        }
        QCOMPARE(printed, QStringList({u"Opt1 2"_s, u"Opt2 False"_s}));
        QCOMPARE(m_dialogs->messages(), QStringList({u"Record Sent to Printer"_s}));

        // Stored again untouched; a choice in the group replaces it.
        QVERIFY(press(f, tb::Edit));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(path).at(1), QVariantList({2, u"2"_s, u"0"_s}));
        QVERIFY(press(f, tb::Edit));
        click(f, 2);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(path).at(1), QVariantList({2, u"0"_s, u"1"_s}));
    }

    // The record's own choice of another button of the group leaves such a
    // value as it is, also when moves in EDIT store what the buttons show.
    void anotherButtonsStoredChoiceKeepsTheValue()
    {
        const QString path = addProject(QStringLiteral("odd"), options({u"1"_s, u"1"_s}),
                                        {{1, u"1"_s, u"0"_s}, {2, u"2"_s, u"1"_s}});
        Form2 *f = openProject(path);
        QCOMPARE(chosen(f), QList<bool>({false, true}));
        QCOMPARE(captions(f), QStringList({u"2"_s, u"1"_s}));
        QVERIFY(press(f, tb::Edit));
        QVERIFY(press(f, tb::Prev));
        QCOMPARE(chosen(f), QList<bool>({true, false}));
        QVERIFY(press(f, tb::Next));
        QCOMPARE(captions(f), QStringList({u"2"_s, u"1"_s}));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(path), Rows({{1, u"1"_s, u"0"_s}, {2, u"2"_s, u"1"_s}}));
        QCOMPARE(m_dialogs->messages(), QStringList());
    }

    // An option button with no data field: nothing is said about it at the
    // opening, and its click chooses it in its group as any click does,
    // storing nothing for it.
    void aButtonWithoutAFieldIsChosenByItsClick()
    {
        projectfile::Design d = options({u"1"_s, u"1"_s, u"1"_s});
        const QString path = addProject(QStringLiteral("nofield"), d, {{1, u"1"_s, u"x"_s, u"0"_s}});
        d.radios[1].dataField.clear();
        QCOMPARE(writeProject(path, d), QString());
        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(chosen(f), QList<bool>({true, false, false}));
        QVERIFY(press(f, tb::Edit));
        click(f, 2);
        QCOMPARE(chosen(f), QList<bool>({false, true, false}));
        QCOMPARE(captions(f), QStringList({u"0"_s, u"1"_s, u"0"_s}));
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(path), Rows({{1, u"0"_s, u"x"_s, u"0"_s}}));
        QCOMPARE(m_dialogs->messages(), QStringList());

        // In ADD too; the new record holds nothing for it.
        QVERIFY(press(f, tb::Add));
        click(f, 2);
        QCOMPARE(chosen(f), QList<bool>({false, true, false}));
        QVERIFY(press(f, tb::Upd));
        QVERIFY(press(f, tb::Quit));
        QCOMPARE(table(path).at(1), QVariantList({2, u"0"_s, QVariant(), u"0"_s}));
        QCOMPARE(m_dialogs->messages(), QStringList());

        // A search asks nothing of it.
        QVERIFY(press(f, tb::QRY));
        click(f, 2);
        QVERIFY(press(f, tb::Start));
        QCOMPARE(m_dialogs->messages(), QStringList({u"There are no records matching your search criteria."_s}));
        QVERIFY(press(f, tb::Ret));
    }
};

QTEST_MAIN(tst_options)
#include "tst_options.moc"
