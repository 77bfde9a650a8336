#include "helper_fixture.h"

#include "form2.h"

#include "dao.h"
#include "module1.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace Module1;
using namespace fixture;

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
        // Any other caption leaves its button alone.
        f->radiocap(2)->setCaption(QStringLiteral("1"));
        f->radiocap(2)->setCaption(QStringLiteral("yes"));
        QCOMPARE(chosen(f), QList<bool>({false, true, false}));
    }
};

QTEST_MAIN(tst_options)
#include "tst_options.moc"
