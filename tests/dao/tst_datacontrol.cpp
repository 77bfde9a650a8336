/*
 * Tests the data control, which opens a recordset from DatabaseName, RecordSource and ReadOnly on
 * Refresh and keeps bound fake controls showing the current record, matched by field name. Each
 * move rewrites the controls and emits repositioned once; on a writable recordset a move first
 * stores what the user typed, and on a read-only one it drops it. The later tests replay the
 * form's button sequences, pairing recordset calls with DBEngine transactions. Each test gets a
 * fresh temporary folder from init, and cleanup rolls back any open transaction and checks that no
 * engine connection remains before the folder goes.
 */
#include "helper_daotest.h"
#include "helper_operation.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace dao;

// The data control with bound controls, and the form's action sequences
// that rely on it: Edit/Sve/Cncl, Add/Upd/Quit, Del, and the update conversion.
class tst_datacontrol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refreshShowsFirstRecord();
    void refreshOnEmptyTableShowsNothing();
    void movesRewriteBoundControls_data();
    void movesRewriteBoundControls();
    void updateTakesChangedValuesOnly();
    void addNewShowsEmptyAndStoresTyped();
    void moveAwayStores_data();
    void moveAwayStores();
    void moveAwayFromReadOnlyDiscards();
    void moveAwayStoreThatFailsStopsTheMove();
    void refreshDiscardsTypedValues();
    void failedRefreshKeepsRecordset();
    void editSaveSequence();
    void transactionRolledBackAcrossRefresh();
    void addUpdQuitLeavesTableAsBefore();
    void blankQueryShowsNothing();
    void updateConversion();

private:
    QString m_path;
    // Held by pointer so each test gets a new folder and cleanup can delete it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString makeFixture();
    // Sets the three properties a Refresh reads; the record source defaults to the whole table.
    void point(DataControl &dc, bool readOnly, const QString &source = QStringLiteral("table1"));
};

void tst_datacontrol::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("form.mdb"));
}

void tst_datacontrol::cleanup()
{
    // Loops because a failed test may leave transactions nested at any depth; left open, they
    // would carry into the next test.
    while (DBEngine::inTransaction())
        QVERIFY(DBEngine::Rollback());
    // Every data control is local to its test, so none may still hold a connection here.
    QVERIFY(engineConnections().isEmpty());
    m_dir.reset();
}

QString tst_datacontrol::makeFixture()
{
    // Three rows, recnumber 1 to 3, named Ann, Bob and Cy; only Ann has a birth date, and Bob is
    // the only one who is not a member.
    return makeDatabase(m_path,
                        {{QStringLiteral("Name"), dbText}, {QStringLiteral("Member"), dbBoolean},
                         {QStringLiteral("Born"), dbDate}},
                        {{1, QStringLiteral("Ann"), true, QStringLiteral("2001-02-03")},
                         {2, QStringLiteral("Bob"), false, QVariant()},
                         {3, QStringLiteral("Cy"), true, QVariant()}});
}

void tst_datacontrol::point(DataControl &dc, bool readOnly, const QString &source)
{
    dc.DatabaseName = m_path;
    dc.RecordSource = source;
    dc.ReadOnly = readOnly;
}

void tst_datacontrol::refreshShowsFirstRecord()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    // NAME and member differ in case from the field names yet are filled; Phone matches no field
    // and the last control has no name.
    FakeBound name(QStringLiteral("NAME")), member(QStringLiteral("member")), born(QStringLiteral("Born")),
        missing(QStringLiteral("Phone")), unnamed{QString()};
    // Preset so the test shows that a control with no matching field is cleared to null, not left
    // as it was.
    missing.shown = QStringLiteral("left over");
    for (FakeBound *b : {&name, &member, &born, &missing, &unnamed})
        dc.bind(b);
    QSignalSpy spy(&dc, &DataControl::repositioned);
    // There is no recordset before the first Refresh.
    QCOMPARE(dc.recordset(), nullptr);
    point(dc, true);
    QVERIFY(dc.Refresh());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(name.shown, QVariant(QStringLiteral("Ann")));
    // A true boolean is shown as -1, and a date as a date-time at midnight.
    QCOMPARE(member.shown, QVariant(-1));
    QCOMPARE(born.shown, QVariant(QDateTime(QDate(2001, 2, 3), QTime(0, 0))));
    QVERIFY(!missing.shown.isValid());
    QVERIFY(!unnamed.shown.isValid());
    // Filling a control from the record never marks it as changed.
    for (FakeBound *b : {&name, &member, &born, &missing, &unnamed})
        QVERIFY(!b->changed);
}

void tst_datacontrol::refreshOnEmptyTableShowsNothing()
{
    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Name"), dbText}}, {}), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    // A value typed before the Refresh is cleared and unmarked by it, even though there is no
    // record to show.
    name.type(QStringLiteral("typed"));
    dc.bind(&name);
    point(dc, true);
    QVERIFY(dc.Refresh());
    // An empty result stands at both BOF and EOF at once.
    QVERIFY(dc.recordset()->BOF() && dc.recordset()->isEOF());
    QVERIFY(!name.shown.isValid());
    QVERIFY(!name.changed);
}

void tst_datacontrol::movesRewriteBoundControls_data()
{
    using namespace recordsetop;
    QTest::addColumn<Operation>("op");
    // Read-only but for AddNew, which needs a recordset that can change.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("MoveNext") << moveNext << true << QVariant(QStringLiteral("Bob"));
    QTest::newRow("MoveLast") << moveLast << true << QVariant(QStringLiteral("Cy"));
    // Moving back from the first record reaches BOF, where the controls show null.
    QTest::newRow("MovePrevious to BOF") << movePrevious << true << QVariant();
    QTest::newRow("FindFirst") << findFirst(QStringLiteral("recnumber = 3")) << true << QVariant(QStringLiteral("Cy"));
    // A failed search leaves the recordset on the record it was on, Ann.
    QTest::newRow("FindFirst without match") << findFirst(QStringLiteral("recnumber = 9")) << true
                                             << QVariant(QStringLiteral("Ann"));
    QTest::newRow("AddNew") << addNew << false << QVariant();
}

void tst_datacontrol::movesRewriteBoundControls()
{
    QFETCH(recordsetop::Operation, op);
    QFETCH(bool, readOnly);
    QFETCH(QVariant, shown);
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, readOnly);
    QVERIFY(dc.Refresh());
    // Created after the Refresh so it counts only the signal from the operation.
    QSignalSpy spy(&dc, &DataControl::repositioned);
    // On a read-only recordset a typed value is just replaced by the move.
    if (dc.ReadOnly)
        name.type(QStringLiteral("typed"));

    Recordset *rs = dc.recordset();
    const Result<> s = op(*rs);
    QVERIFY2(s, qPrintable(s.error()));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(name.shown, shown);
    QVERIFY(!name.changed);
    // Nothing was stored: the same three rows remain and none holds the typed text.
    QCOMPARE(storedRecnumbers(m_path), QList<int>({1, 2, 3}));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT count(*) FROM table1 WHERE Name = 'typed'")).value(0).value(0), QVariant(0));
}

void tst_datacontrol::updateTakesChangedValuesOnly()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name")), member(QStringLiteral("Member"));
    dc.bind(&name);
    dc.bind(&member);
    point(dc, false);
    QVERIFY(dc.Refresh());
    QVERIFY(dc.recordset()->Edit());
    name.type(QStringLiteral("Anne"));
    // Shown differently but not changed by the user: not stored.
    member.shown = 0;
    QVERIFY(dc.recordset()->Update());
    // Only the typed Name was written; Member keeps its stored -1.
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name, Member FROM table1 WHERE recnumber = 1")),
             QList<QVariantList>({{QStringLiteral("Anne"), -1}}));
    // The controls show what was stored.
    QCOMPARE(name.shown, QVariant(QStringLiteral("Anne")));
    QCOMPARE(member.shown, QVariant(-1));
    QVERIFY(!name.changed);
}

void tst_datacontrol::addNewShowsEmptyAndStoresTyped()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name")), member(QStringLiteral("Member")), born(QStringLiteral("Born"));
    dc.bind(&name);
    dc.bind(&member);
    dc.bind(&born);
    point(dc, false);
    QVERIFY(dc.Refresh());
    Recordset *rs = dc.recordset();
    QVERIFY(rs->MoveLast());
    const int last = rs->value(QStringLiteral("recnumber")).toInt();
    QVERIFY(rs->AddNew());
    QVERIFY(!name.shown.isValid());
    // A new record shows null text and date, but 0 for the boolean.
    QCOMPARE(member.shown, QVariant(0));
    QVERIFY(!born.shown.isValid());
    // No control is bound to recnumber, so the key is set on the recordset itself: 3 + 1 = 4.
    QVERIFY(rs->setValue(QStringLiteral("recnumber"), last + 1));
    name.type(QStringLiteral("Dee"));
    member.type(true);
    born.type(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    QVERIFY(rs->Update());
    QVERIFY(rs->MoveLast());
    QCOMPARE(rs->value(QStringLiteral("recnumber")), QVariant(4));
    QCOMPARE(name.shown, QVariant(QStringLiteral("Dee")));
    // True is stored as -1 and the date as the text '1999-12-31 23:59:59'.
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name, Member, Born FROM table1 WHERE recnumber = 4")),
             QList<QVariantList>({{QStringLiteral("Dee"), -1, QStringLiteral("1999-12-31 23:59:59")}}));
}

void tst_datacontrol::moveAwayStores_data()
{
    using namespace recordsetop;
    QTest::addColumn<Operation>("op");
    // Whether Edit is called before typing; rows without it show that a typed value on a writable
    // recordset is stored even with no Edit.
    QTest::addColumn<bool>("editFirst");
    // Whether the move leaves a new record pending.
    QTest::addColumn<bool>("adds");
    // Where the recordset stands afterwards, where the row says.
    QTest::addColumn<QVariant>("position");
    QTest::newRow("MoveNext") << moveNext << false << false << QVariant();
    QTest::newRow("MoveNext in an Edit") << moveNext << true << false << QVariant();
    QTest::newRow("MoveLast") << moveLast << false << false << QVariant();
    QTest::newRow("MovePrevious") << movePrevious << false << false << QVariant();
    // The stored edit was searched for after it was stored.
    QTest::newRow("FindFirst") << findFirst(QStringLiteral("Name = 'Annie'")) << false << false << QVariant(0);
    // AddNew stores the typed edit to record 1, then leaves a new record pending.
    QTest::newRow("AddNew") << addNew << false << true << QVariant();
}

void tst_datacontrol::moveAwayStores()
{
    QFETCH(recordsetop::Operation, op);
    QFETCH(bool, editFirst);
    QFETCH(bool, adds);
    QFETCH(QVariant, position);
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, false);
    QVERIFY(dc.Refresh());
    Recordset *rs = dc.recordset();
    if (editFirst)
        QVERIFY(rs->Edit());
    name.type(QStringLiteral("Annie"));
    QSignalSpy spy(&dc, &DataControl::repositioned);
    const Result<> s = op(*rs);
    QVERIFY2(s, qPrintable(s.error()));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1 WHERE recnumber = 1")).value(0).value(0),
             QVariant(QStringLiteral("Annie")));
    QCOMPARE(rs->editMode(), adds ? Recordset::EditAdd : Recordset::EditNone);
    if (position.isValid())
        QCOMPARE(rs->AbsolutePosition(), position.toInt());
}

void tst_datacontrol::moveAwayFromReadOnlyDiscards()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, true);
    QVERIFY(dc.Refresh());
    name.type(QStringLiteral("Annie"));
    // Moving away and back on a read-only recordset drops the typed Annie and shows the stored Ann
    // again.
    QVERIFY(dc.recordset()->MoveNext());
    QVERIFY(dc.recordset()->MovePrevious());
    QCOMPARE(name.shown, QVariant(QStringLiteral("Ann")));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1 WHERE recnumber = 1")).value(0).value(0),
             QVariant(QStringLiteral("Ann")));
}

void tst_datacontrol::moveAwayStoreThatFailsStopsTheMove()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound born(QStringLiteral("Born"));
    dc.bind(&born);
    point(dc, false);
    QVERIFY(dc.Refresh());
    QSignalSpy spy(&dc, &DataControl::repositioned);
    born.type(QStringLiteral("not a date"));
    // The store fails before the move, and the error names the value, the field's type and the
    // field.
    QCOMPARE(dc.recordset()->MoveNext().error(),
             QStringLiteral("The value 'not a date' cannot be stored in the Date/Time field 'Born'."));
    // Still on the first record, with the typed value kept for correction.
    QCOMPARE(spy.count(), 0);
    // No repositioned signal and still position 0, the first record, so the move did not happen.
    QCOMPARE(dc.recordset()->AbsolutePosition(), 0);
    QCOMPARE(born.shown, QVariant(QStringLiteral("not a date")));
    QVERIFY(born.changed);
    // Once corrected, the same move stores the date as '2002-02-02 00:00:00' and goes ahead.
    born.type(QStringLiteral("2002-02-02"));
    QVERIFY(dc.recordset()->MoveNext());
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Born FROM table1 WHERE recnumber = 1")).value(0).value(0),
             QVariant(QStringLiteral("2002-02-02 00:00:00")));
}

void tst_datacontrol::refreshDiscardsTypedValues()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, false);
    QVERIFY(dc.Refresh());
    QVERIFY(dc.recordset()->Edit());
    name.type(QStringLiteral("Annie"));
    // A Refresh during an Edit drops the typed value without storing it.
    QVERIFY(dc.Refresh());
    QCOMPARE(name.shown, QVariant(QStringLiteral("Ann")));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1 WHERE recnumber = 1")).value(0).value(0),
             QVariant(QStringLiteral("Ann")));
}

void tst_datacontrol::failedRefreshKeepsRecordset()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    // With no DatabaseName set, Refresh reports that there is no database.
    QCOMPARE(dc.Refresh().error(), QStringLiteral("The data control has no database to open."));
    // The asterisk serves as the wildcard here: the query matches Bob only, as the check after the
    // failed Refresh shows.
    point(dc, true, QStringLiteral("SELECT * FROM table1 WHERE Name LIKE 'B*'"));
    QVERIFY(dc.Refresh());
    Recordset *before = dc.recordset();
    dc.RecordSource = QStringLiteral("SELECT * FROM table1 WHERE Nickname LIKE 'B*'");
    QCOMPARE(dc.Refresh().error(),
             QStringLiteral("Cannot use the record source \"SELECT * FROM table1 WHERE Nickname LIKE 'B*'\": "
                            "the table 'table1' has no field 'Nickname'."));
    // A Refresh that fails keeps the previous recordset, and the controls still show its record.
    QCOMPARE(dc.recordset(), before);
    QCOMPARE(name.shown, QVariant(QStringLiteral("Bob")));
    // A missing file fails the same way, again keeping the recordset.
    dc.DatabaseName = m_dir->filePath(QStringLiteral("gone.mdb"));
    QCOMPARE(dc.Refresh().error(),
             QStringLiteral("The database file '%1' does not exist.").arg(dc.DatabaseName));
    QCOMPARE(dc.recordset(), before);
}

void tst_datacontrol::editSaveSequence()
{
    // Edit: writable, Refresh, FindFirst, BeginTrans, Edit; the user types;
    // Sve: Update, CommitTrans, read-only, Refresh, FindFirst.
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, true);
    QVERIFY(dc.Refresh());
    QVERIFY(dc.recordset()->MoveNext());
    // Built from the current record, here 'recnumber = 2', so the record can be found again after
    // each Refresh.
    const QString criterion = QStringLiteral("recnumber = ") + dc.recordset()->value(QStringLiteral("recnumber")).toString();

    // ReadOnly takes effect only at the next Refresh, which reopens the recordset writable.
    dc.ReadOnly = false;
    QVERIFY(dc.Refresh());
    QVERIFY(dc.recordset()->FindFirst(criterion));
    QVERIFY(DBEngine::BeginTrans());
    QVERIFY(dc.recordset()->Edit());
    name.type(QStringLiteral("Robert"));

    QVERIFY(dc.recordset()->Update());
    QVERIFY(DBEngine::CommitTrans());
    dc.ReadOnly = true;
    QVERIFY(dc.Refresh());
    QVERIFY(dc.recordset()->FindFirst(criterion));
    QCOMPARE(name.shown, QVariant(QStringLiteral("Robert")));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1 WHERE recnumber = 2")).value(0).value(0),
             QVariant(QStringLiteral("Robert")));

    // A Sve after a move away has nothing left to store; the move stored it.
    dc.ReadOnly = false;
    QVERIFY(dc.Refresh());
    QVERIFY(DBEngine::BeginTrans());
    QVERIFY(dc.recordset()->Edit());
    name.type(QStringLiteral("Ann-Marie"));
    // The move stores Ann-Marie and ends the Edit, so the following Update has nothing pending and
    // fails.
    QVERIFY(dc.recordset()->MoveNext());
    QCOMPARE(dc.recordset()->Update().error(),
             QStringLiteral("There is no new or edited record to store: call AddNew or Edit first."));
    // Committing keeps what the move stored.
    QVERIFY(DBEngine::CommitTrans());
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1 WHERE recnumber = 1")).value(0).value(0),
             QVariant(QStringLiteral("Ann-Marie")));
}

void tst_datacontrol::transactionRolledBackAcrossRefresh()
{
    // Edit, a move that stores, Del, then Cncl: Rollback, read-only, Refresh.
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, false);
    QVERIFY(dc.Refresh());
    QVERIFY(DBEngine::BeginTrans());
    QVERIFY(dc.recordset()->Edit());
    name.type(QStringLiteral("Annie"));
    // The move stores Annie inside the open transaction.
    QVERIFY(dc.recordset()->MoveNext());

    // A Refresh inside the transaction: the same connection, the change seen.
    QVERIFY(dc.Refresh());
    QCOMPARE(name.shown, QVariant(QStringLiteral("Annie")));
    QVERIFY(dc.recordset()->MoveNext());
    QVERIFY(dc.recordset()->Delete());
    // The move after a deletion: the record before it.
    QVERIFY(dc.recordset()->MovePrevious());
    QCOMPARE(name.shown, QVariant(QStringLiteral("Annie")));
    QCOMPARE(dc.recordset()->RecordCount(), 2);

    // Rolling back undoes both the stored Annie and the deletion, as the three rows below show.
    QVERIFY(DBEngine::Rollback());
    dc.ReadOnly = true;
    QVERIFY(dc.Refresh());
    QCOMPARE(dc.recordset()->RecordCount(), 3);
    QCOMPARE(name.shown, QVariant(QStringLiteral("Ann")));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT recnumber, Name FROM table1")),
             QList<QVariantList>({{1, QStringLiteral("Ann")}, {2, QStringLiteral("Bob")}, {3, QStringLiteral("Cy")}}));
}

void tst_datacontrol::addUpdQuitLeavesTableAsBefore()
{
    // Add, Upd, then Quit: Update, MoveLast, Edit, Delete.
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, false);
    QVERIFY(dc.Refresh());
    Recordset *rs = dc.recordset();
    // Add: move to the end and open a new record keyed 4 with the typed name; Upd stores it.
    QVERIFY(rs->MoveLast());
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(QStringLiteral("recnumber"), 4));
    name.type(QStringLiteral("Dee"));
    QVERIFY(rs->Update()); // Upd
    QVERIFY(rs->MoveLast());
    QCOMPARE(rs->value(QStringLiteral("recnumber")), QVariant(4));
    // Quit stores a blank record keyed 5, moves onto it and deletes it, leaving rows 1 to 4.
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(QStringLiteral("recnumber"), 5));
    QVERIFY(rs->Update()); // Quit
    QVERIFY(rs->MoveLast());
    QVERIFY(rs->Edit());
    QVERIFY(rs->Delete());
    dc.ReadOnly = true;
    QVERIFY(dc.Refresh());
    QVERIFY(dc.recordset()->MoveLast());
    QCOMPARE(dc.recordset()->value(QStringLiteral("recnumber")), QVariant(4));
    QCOMPARE(storedRecnumbers(m_path), QList<int>({1, 2, 3, 4}));
}

void tst_datacontrol::blankQueryShowsNothing()
{
    QCOMPARE(makeFixture(), QString());
    DataControl dc;
    FakeBound name(QStringLiteral("Name"));
    dc.bind(&name);
    point(dc, true);
    QVERIFY(dc.Refresh());
    // The second field's name, whatever it is, is put inside quotes below, so the condition
    // compares two string literals rather than a column.
    const QString second = dc.recordset()->fieldName(1);
    dc.RecordSource = QStringLiteral("SELECT * FROM table1 WHERE '%1' = '355490490355'").arg(second);
    QVERIFY(dc.Refresh());
    // The literals differ, so no record matches: BOF and EOF together and a count of 0.
    QVERIFY(dc.recordset()->BOF() && dc.recordset()->isEOF());
    QCOMPARE(dc.recordset()->RecordCount(), 0);
    QVERIFY(!name.shown.isValid());
    // The user types criteria into the empty form; nothing is stored.
    name.type(QStringLiteral("B"));
    // The typed B becomes the criterion 'B*', which matches Bob alone.
    dc.RecordSource = QStringLiteral("SELECT * FROM table1 WHERE Name LIKE '%1*'").arg(name.shown.toString());
    QVERIFY(dc.Refresh());
    QCOMPARE(dc.recordset()->RecordCount(), 1);
    QCOMPARE(name.shown, QVariant(QStringLiteral("Bob")));
}

void tst_datacontrol::updateConversion()
{
    // Old fields recnumber, Name, Phone; new ones recnumber, Name, Email.
    const QString oldPath = m_dir->filePath(QStringLiteral("p.mdb"));
    const QString newPath = m_dir->filePath(QStringLiteral("p.new.mdb"));
    // Rows are inserted with recnumber 3 before 1, so the check by rowid below shows the copy
    // keeps their order.
    QCOMPARE(makeDatabase(oldPath, {{QStringLiteral("Name"), dbText}, {QStringLiteral("Phone"), dbText}},
                          {{3, QStringLiteral("Ann"), QStringLiteral("007")}, {1, QStringLiteral("Bob"), QVariant()}}),
             QString());
    QCOMPARE(makeDatabase(newPath, {{QStringLiteral("Name"), dbText}, {QStringLiteral("Email"), dbText}}, {}), QString());

    DataControl dataold, datacontrol;
    dataold.DatabaseName = oldPath;
    datacontrol.DatabaseName = newPath;
    // Table1 differs in case from the stored table1 and is still opened.
    dataold.RecordSource = datacontrol.RecordSource = QStringLiteral("Table1");
    QVERIFY(dataold.Refresh());
    QVERIFY(dataold.recordset()->MoveFirst());
    QVERIFY(datacontrol.Refresh());
    Recordset *from = dataold.recordset();
    Recordset *to = datacontrol.recordset();
    while (!from->isEOF()) {
        QVERIFY(to->AddNew());
        // For each target field, every source field with the same name is copied; here that is
        // recnumber and Name.
        for (int c = 0; c < to->fieldCount(); ++c) {
            for (int o = 0; o < from->fieldCount(); ++o) {
                if (from->fieldName(o) == to->fieldName(c))
                    QVERIFY(to->setValue(c, from->value(o)));
            }
        }
        QVERIFY(to->Update());
        QVERIFY(from->MoveNext());
    }
    // Both controls are refreshed and then released, so neither holds a connection while the files
    // are removed and copied below.
    QVERIFY(dataold.Refresh());
    QVERIFY(datacontrol.Refresh());
    dataold.release();
    datacontrol.release();

    QVERIFY(QFile::remove(oldPath));
    QVERIFY(QFile::copy(newPath, oldPath));
    QVERIFY(QFile::remove(newPath));
    // Only p.mdb is left, with no hidden companion files beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("p.mdb")}));
    QCOMPARE(rawRows(oldPath, QStringLiteral("SELECT recnumber, Name, Email FROM table1 ORDER BY rowid")),
             QList<QVariantList>({{3, QStringLiteral("Ann"), QVariant()}, {1, QStringLiteral("Bob"), QVariant()}}));
    // Reopening the replaced file shows the new field list.
    dataold.DatabaseName = oldPath;
    QVERIFY(dataold.Refresh());
    QCOMPARE(dataold.recordset()->fieldNames(),
             QStringList({QStringLiteral("recnumber"), QStringLiteral("Name"), QStringLiteral("Email")}));
}

QTEST_GUILESS_MAIN(tst_datacontrol)
#include "tst_datacontrol.moc"
