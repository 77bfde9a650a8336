/*
 * Tests the dao Recordset directly against a small SQLite file that each test builds afresh in a
 * temporary folder. The tests cover moves and BOF/EOF, deletion, the
 * AddNew/Edit/Update/CancelUpdate rules, read-only refusals, FindFirst criteria, value conversion
 * for each field type, rows changed by other programs, time zones, record source names, and a
 * column named rowid. Each row given to makeDatabase puts its first value in the recnumber field,
 * which the tests treat as field 0, and the listed fields follow. Recordsets come from open(),
 * which shares the fixture's m_db. state() turns a position into a short text that every test
 * compares against.
 */
#include "helper_daotest.h"
#include "helper_operation.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace dao;

// The recordset on its own, without a data control: positions, the pending
// record, searches, and the conversion of values to each field type.
class tst_recordset : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each data row, so every row gets its
    // own empty folder and its own file path.
    void init();
    // Runs after each test function or data row, even one that failed. It ends any engine use
    // before the folder is deleted.
    void cleanup();

    void moves_data();
    void moves();
    void deletePositions_data();
    void deletePositions();
    void deleteOnlyRecord();
    void addNewStandsLast();
    void addNewOutsideTheQueryStillStandsLast();
    void addNewOnEmptyBecomesCurrent();
    void cancelUpdateOfNewRecord();
    void readOnlyRefuses_data();
    void readOnlyRefuses();
    void pendingRules();
    void moveWithoutDataControlDropsEdit();
    void findFirstTakesFirstOfEqualNumbers();
    void findFirstKeepsPositionWithoutMatch();
    void findFirstTexts_data();
    void findFirstTexts();
    void findFirstOnlyInRecordset();
    void findFirstBadCriteria_data();
    void findFirstBadCriteria();
    void conversions_data();
    void conversions();
    void readsRowWhenItBecomesCurrent();
    void datesFollowTheTimeZone();
    void recordSourceNames_data();
    void recordSourceNames();
    void rowidColumnDoesNotConfuse();

private:
    // Builds table1 with one row per number, in the order given, with Name set to "r" plus the
    // number. For example, {5, 3, 9} stores r5, r3, r9 in that table order. Returns makeDatabase's
    // text, which the tests expect to be empty.
    QString makeNumbered(const QList<int> &numbers);
    // Opens table1 for writing unless another source or read-only is asked for.
    std::unique_ptr<Recordset> open(const QString &source = QStringLiteral("table1"), bool readOnly = false);
    // Returns "BOF+EOF", "BOF", "EOF", "none" when there is no current record but also neither
    // flag, or else the current recnumber as text, such as "2".
    static QString state(const Recordset &rs);

    // Owns the folder holding the test file; deleting it removes the file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Database that open() passes by address to openRecordset, so it outlives the recordset local
    // to each test. conversions resets it to read values back through a new opening.
    std::unique_ptr<Database> m_db;
};

void tst_recordset::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A folder that could not be made would fail every later step, so the test stops here.
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("t.mdb"));
}

void tst_recordset::cleanup()
{
    // The database is released first so the check that no engine connection remains can pass. The
    // folder goes last so the file is not removed while still open.
    m_db.reset();
    QVERIFY(engineConnections().isEmpty());
    m_dir.reset();
}

QString tst_recordset::makeNumbered(const QList<int> &numbers)
{
    QList<QVariantList> rows;
    for (int n : numbers)
        rows.append({n, QStringLiteral("r%1").arg(n)});
    return makeDatabase(m_path, {{QStringLiteral("Name"), dbText}}, rows);
}

std::unique_ptr<Recordset> tst_recordset::open(const QString &source, bool readOnly)
{
    return openRecordset(&m_db, m_path, source, readOnly);
}

QString tst_recordset::state(const Recordset &rs)
{
    // Tested before the single flags, because an empty recordset has both flags set and would
    // otherwise show as "BOF".
    if (rs.BOF() && rs.isEOF())
        return QStringLiteral("BOF+EOF");
    if (rs.BOF())
        return QStringLiteral("BOF");
    if (rs.isEOF())
        return QStringLiteral("EOF");
    // Only after a Delete: the recordset is neither at BOF nor at EOF, yet it has no current
    // record.
    if (!rs.hasCurrent())
        return QStringLiteral("none");
    return rs.value(QStringLiteral("recnumber")).toString();
}

void tst_recordset::moves_data()
{
    using namespace recordsetop;
    QTest::addColumn<int>("records");
    QTest::addColumn<Operations>("ops");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("lastError");

    // Every failing move in these rows gives this message.
    const QString none = QStringLiteral("There is no current record.");
    // Short names keep each row's move sequence readable, e.g. {N, N, P}.
    const Operation &F = moveFirst, &L = moveLast, &N = moveNext, &P = movePrevious;
    // Columns: how many records (numbered 1 to n), the moves, the state at the end, and the error
    // of the last move only. Moving onto BOF or EOF is not an error; moving on from there is. In
    // "one: next past EOF", the first N goes from 1 to EOF, and the second N fails with the
    // message while the state stays at EOF.
    QTest::newRow("empty: opened") << 0 << Operations{} << "BOF+EOF" << "";
    QTest::newRow("empty: first") << 0 << Operations{F} << "BOF+EOF" << none;
    QTest::newRow("empty: last") << 0 << Operations{L} << "BOF+EOF" << none;
    QTest::newRow("empty: next") << 0 << Operations{N} << "BOF+EOF" << none;
    QTest::newRow("empty: previous") << 0 << Operations{P} << "BOF+EOF" << none;
    QTest::newRow("one: opened") << 1 << Operations{} << "1" << "";
    QTest::newRow("one: next leaves it") << 1 << Operations{N} << "EOF" << "";
    QTest::newRow("one: next past EOF") << 1 << Operations{N, N} << "EOF" << none;
    QTest::newRow("one: back from EOF") << 1 << Operations{N, P} << "1" << "";
    QTest::newRow("one: previous leaves it") << 1 << Operations{P} << "BOF" << "";
    QTest::newRow("one: previous past BOF") << 1 << Operations{P, P} << "BOF" << none;
    QTest::newRow("one: forward from BOF") << 1 << Operations{P, N} << "1" << "";
    QTest::newRow("one: last") << 1 << Operations{L} << "1" << "";
    QTest::newRow("one: first from EOF") << 1 << Operations{N, F} << "1" << "";
    QTest::newRow("three: next") << 3 << Operations{N} << "2" << "";
    QTest::newRow("three: to the end") << 3 << Operations{N, N} << "3" << "";
    QTest::newRow("three: past the end") << 3 << Operations{N, N, N} << "EOF" << "";
    QTest::newRow("three: back from EOF") << 3 << Operations{N, N, N, P} << "3" << "";
    QTest::newRow("three: last, previous") << 3 << Operations{L, P} << "2" << "";
    QTest::newRow("three: back to BOF") << 3 << Operations{L, P, P, P} << "BOF" << "";
    QTest::newRow("three: first from BOF") << 3 << Operations{P, F} << "1" << "";
    QTest::newRow("three: last from BOF") << 3 << Operations{P, L} << "3" << "";
}

void tst_recordset::moves()
{
    QFETCH(int, records);
    QFETCH(recordsetop::Operations, ops);
    QFETCH(QString, expected);
    QFETCH(QString, lastError);

    QList<int> numbers;
    for (int i = 1; i <= records; ++i)
        numbers.append(i);
    QCOMPARE(makeNumbered(numbers), QString());
    auto rs = open();
    QVERIFY(rs);
    Result<> last;
    // Only the last move's result is kept, so earlier moves may fail without the row noticing.
    for (const recordsetop::Operation &op : ops)
        last = op(*rs);
    QCOMPARE(last.error(), lastError);
    QCOMPARE(state(*rs), expected);
    // Moves never change the count, including on an empty recordset.
    QCOMPARE(rs->RecordCount(), records);
}

// deleteAt counts from 0 among records 1, 2, 3. The move that follows is taken from the deleted
// record's place: deleting 2, then MoveNext gives 3 and MovePrevious gives 1. Deleting 1 then
// moving back reaches BOF; deleting 3 then moving on reaches EOF.
void tst_recordset::deletePositions_data()
{
    using namespace recordsetop;
    QTest::addColumn<int>("deleteAt");
    QTest::addColumn<Operation>("op");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first, next") << 0 << moveNext << "2";
    QTest::newRow("first, previous") << 0 << movePrevious << "BOF";
    QTest::newRow("middle, next") << 1 << moveNext << "3";
    QTest::newRow("middle, previous") << 1 << movePrevious << "1";
    QTest::newRow("last, next") << 2 << moveNext << "EOF";
    QTest::newRow("last, previous") << 2 << movePrevious << "2";
    QTest::newRow("middle, first") << 1 << moveFirst << "1";
    QTest::newRow("middle, last") << 1 << moveLast << "3";
}

void tst_recordset::deletePositions()
{
    QFETCH(int, deleteAt);
    QFETCH(recordsetop::Operation, op);
    QFETCH(QString, expected);

    QCOMPARE(makeNumbered({1, 2, 3}), QString());
    auto rs = open();
    QVERIFY(rs);
    // Starting on record 1, this steps forward deleteAt times, e.g. once to reach record 2.
    for (int i = 0; i < deleteAt; ++i)
        QVERIFY(rs->MoveNext());
    QVERIFY(rs->Delete());

    // No current record until the next move, but not BOF or EOF either.
    QCOMPARE(state(*rs), QStringLiteral("none"));
    // Field 0 reads as an invalid value while there is no current record.
    QVERIFY(!rs->value(0).isValid());
    QCOMPARE(rs->RecordCount(), 2);
    QCOMPARE(rs->Edit().error(), QStringLiteral("There is no current record."));
    QCOMPARE(rs->Delete().error(), QStringLiteral("There is no current record."));

    QVERIFY(op(*rs));
    QCOMPARE(state(*rs), expected);
    // The numbers left in the file, e.g. deleteAt 1 leaves {1, 3}.
    QList<int> left = {1, 2, 3};
    left.removeAt(deleteAt);
    QCOMPARE(storedRecnumbers(m_path), left);
}

void tst_recordset::deleteOnlyRecord()
{
    QCOMPARE(makeNumbered({1}), QString());
    auto rs = open();
    QVERIFY(rs);
    QVERIFY(rs->Delete());
    // Unlike deleting one of several records, deleting the only one goes straight to BOF+EOF and
    // the count becomes 0. A move back from there fails.
    QCOMPARE(state(*rs), QStringLiteral("BOF+EOF"));
    QCOMPARE(rs->RecordCount(), 0);
    QCOMPARE(rs->MovePrevious().error(), QStringLiteral("There is no current record."));
    QCOMPARE(storedRecnumbers(m_path), QList<int>());
}

void tst_recordset::addNewStandsLast()
{
    // The recnumbers are out of order on purpose: the order is the table's.
    QCOMPARE(makeNumbered({5, 3, 9}), QString());
    auto rs = open();
    QVERIFY(rs);
    // Moves to the second record in table order, recnumber 3.
    QVERIFY(rs->MoveNext());
    QVERIFY(rs->AddNew());
    QVERIFY(rs->hasCurrent());
    // The pending new record has no position, and its fields are empty until set.
    QCOMPARE(rs->AbsolutePosition(), -1);
    QVERIFY(!rs->value(QStringLiteral("recnumber")).isValid());
    QVERIFY(rs->setValue(QStringLiteral("recnumber"), 4));
    // The count only grows once Update stores the record.
    QCOMPARE(rs->RecordCount(), 3);
    QVERIFY(rs->Update());

    // Back on the record that was current before AddNew; the new one is last.
    QCOMPARE(state(*rs), QStringLiteral("3"));
    QCOMPARE(rs->RecordCount(), 4);
    QVERIFY(rs->MoveLast());
    QCOMPARE(state(*rs), QStringLiteral("4"));
    // The new record is last (position 3 counting from 0), after 5, 3, 9, even though 4 sorts
    // lower.
    QCOMPARE(rs->AbsolutePosition(), 3);
    QCOMPARE(storedRecnumbers(m_path), QList<int>({5, 3, 9, 4}));
}

void tst_recordset::addNewOutsideTheQueryStillStandsLast()
{
    QCOMPARE(makeNumbered({5, 6}), QString());
    // Only recnumber 5 is in this recordset. The new record 77 would not match the WHERE, yet
    // after Update it is counted and stands last.
    auto rs = open(QStringLiteral("SELECT * FROM table1 WHERE recnumber = 5"));
    QVERIFY(rs);
    QCOMPARE(rs->RecordCount(), 1);
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(QStringLiteral("recnumber"), 77));
    QVERIFY(rs->Update());
    QCOMPARE(rs->RecordCount(), 2);
    QVERIFY(rs->MoveLast());
    QCOMPARE(state(*rs), QStringLiteral("77"));
}

void tst_recordset::addNewOnEmptyBecomesCurrent()
{
    // With no rows, Update has no earlier record to go back to, so the stored one becomes current.
    QCOMPARE(makeNumbered({}), QString());
    auto rs = open();
    QVERIFY(rs);
    QVERIFY(rs->AddNew());
    // Field 0 is recnumber.
    QVERIFY(rs->setValue(0, 1));
    QVERIFY(rs->Update());
    QCOMPARE(state(*rs), QStringLiteral("1"));
    QCOMPARE(rs->RecordCount(), 1);
}

void tst_recordset::cancelUpdateOfNewRecord()
{
    QCOMPARE(makeNumbered({1, 2}), QString());
    auto rs = open();
    QVERIFY(rs);
    QVERIFY(rs->MoveLast());
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(0, 3));
    // Cancelling returns to record 2, the one current before AddNew, and nothing is written.
    QVERIFY(rs->CancelUpdate());
    QCOMPARE(state(*rs), QStringLiteral("2"));
    QCOMPARE(rs->RecordCount(), 2);
    QCOMPARE(storedRecnumbers(m_path), QList<int>({1, 2}));
}

void tst_recordset::readOnlyRefuses_data()
{
    using namespace recordsetop;
    QTest::addColumn<Operation>("op");
    // Each row runs one operation on a read-only recordset. Update is refused with the read-only
    // message, not the one about a missing AddNew or Edit, so the read-only check comes first. The
    // position stays on record 1.
    QTest::newRow("AddNew") << addNew;
    QTest::newRow("Edit") << edit;
    QTest::newRow("Delete") << deleteRecord;
    QTest::newRow("Update") << update;
}

void tst_recordset::readOnlyRefuses()
{
    QFETCH(recordsetop::Operation, op);
    QCOMPARE(makeNumbered({1, 2}), QString());
    auto rs = open(QStringLiteral("table1"), true);
    QVERIFY(rs);
    QVERIFY(rs->readOnly());
    const Result<> s = op(*rs);
    QCOMPARE(s.error(), QStringLiteral("The recordset is read-only: records cannot be added, changed or deleted."));
    QCOMPARE(state(*rs), QStringLiteral("1"));
    QCOMPARE(storedRecnumbers(m_path), QList<int>({1, 2}));
}

void tst_recordset::pendingRules()
{
    QCOMPARE(makeNumbered({1, 2}), QString());
    auto rs = open();
    QVERIFY(rs);
    // Before Edit or AddNew, Update, CancelUpdate and setValue are each refused with their own
    // message.
    QCOMPARE(rs->Update().error(),
             QStringLiteral("There is no new or edited record to store: call AddNew or Edit first."));
    QCOMPARE(rs->CancelUpdate().error(), QStringLiteral("There is no new or edited record to cancel."));
    QCOMPARE(rs->setValue(QStringLiteral("Name"), QStringLiteral("x")).error(),
             QStringLiteral("The field 'Name' cannot be set: call Edit or AddNew first."));

    QVERIFY(rs->Edit());
    // The table has two fields, recnumber (0) and Name (1), so 7 is out of range. Unknown names
    // are reported by name.
    QCOMPARE(rs->setValue(QStringLiteral("Nope"), 1).error(), QStringLiteral("The table 'table1' has no field 'Nope'."));
    QCOMPARE(rs->setValue(7, 1).error(), QStringLiteral("The table 'table1' has no field number 7."));
    // Field names match without regard to letter case: set as "NAME", read as "name".
    QVERIFY(rs->setValue(QStringLiteral("NAME"), QStringLiteral("changed")));
    QCOMPARE(rs->value(QStringLiteral("name")).toString(), QStringLiteral("changed"));
    QVERIFY(rs->CancelUpdate());
    // CancelUpdate brings back the stored value.
    QCOMPARE(rs->value(QStringLiteral("Name")).toString(), QStringLiteral("r1"));

    QVERIFY(rs->Edit());
    QVERIFY(rs->setValue(QStringLiteral("Name"), QStringLiteral("stored")));
    QVERIFY(rs->Update());
    QCOMPARE(rs->value(QStringLiteral("Name")).toString(), QStringLiteral("stored"));
    // rawRows reads the file directly, so this shows Update wrote the change and did not just keep
    // it in the recordset.
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1 WHERE recnumber = 1")).value(0).value(0).toString(),
             QStringLiteral("stored"));

    QVERIFY(rs->AddNew());
    const QString pending = QStringLiteral("A new record is pending: store it with Update or discard it with CancelUpdate first.");
    // While a new record is pending, Edit and Delete are both refused with the same message.
    QCOMPARE(rs->Edit().error(), pending);
    QCOMPARE(rs->Delete().error(), pending);
    QVERIFY(rs->CancelUpdate());

    QVERIFY(rs->MoveLast());
    // MoveLast then MoveNext leaves the recordset at EOF, where Edit has nothing to work on.
    QVERIFY(rs->MoveNext());
    QCOMPARE(rs->Edit().error(), QStringLiteral("There is no current record."));
}

void tst_recordset::moveWithoutDataControlDropsEdit()
{
    // Without a data control nothing is bound, so a move drops a pending
    // edit as DAO does; the data control's own rule is tested there.
    QCOMPARE(makeNumbered({1, 2}), QString());
    auto rs = open();
    QVERIFY(rs);
    QVERIFY(rs->Edit());
    QVERIFY(rs->setValue(QStringLiteral("Name"), QStringLiteral("lost")));
    QVERIFY(rs->MoveNext());
    // The move ended the edit, and the value set before it was not stored.
    QCOMPARE(rs->editMode(), Recordset::EditNone);
    QVERIFY(rs->MoveFirst());
    QCOMPARE(rs->value(QStringLiteral("Name")).toString(), QStringLiteral("r1"));
}

void tst_recordset::findFirstTakesFirstOfEqualNumbers()
{
    // Two rows share recnumber 7. FindFirst searches from the first row, whatever the current one,
    // so it lands on position 0 ("first") and not on "second".
    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Name"), dbText}},
                          {{7, QStringLiteral("first")}, {8, QStringLiteral("other")}, {7, QStringLiteral("second")}}),
             QString());
    auto rs = open();
    QVERIFY(rs);
    QVERIFY(rs->MoveLast());
    QVERIFY(rs->FindFirst(QStringLiteral("recnumber = 7")));
    QVERIFY(!rs->NoMatch());
    QCOMPARE(rs->AbsolutePosition(), 0);
    QCOMPARE(rs->value(QStringLiteral("Name")).toString(), QStringLiteral("first"));
}

void tst_recordset::findFirstKeepsPositionWithoutMatch()
{
    QCOMPARE(makeNumbered({1, 2, 3}), QString());
    auto rs = open();
    QVERIFY(rs);
    QVERIFY(rs->MoveNext());
    // A search without a match still succeeds as a call; NoMatch reports it, and record 2 stays
    // current.
    QVERIFY(rs->FindFirst(QStringLiteral("recnumber = 99")));
    QVERIFY(rs->NoMatch());
    QCOMPARE(state(*rs), QStringLiteral("2"));
    QVERIFY(rs->FindFirst(QStringLiteral("recnumber = 3")));
    QVERIFY(!rs->NoMatch());
    QCOMPARE(state(*rs), QStringLiteral("3"));
}

void tst_recordset::findFirstTexts_data()
{
    // found is the recnumber expected to become current, or -1 for no match. In texts, a doubled
    // quote stands for one quote. Letter case is ignored in field names and text values. LIKE uses
    // * as its wildcard. The text '3' matches the number 3. "not equal" skips record 1 ('first')
    // and takes record 2.
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<int>("found");

    QTest::newRow("quote inside") << "Name = 'O''Neill'" << 2;
    QTest::newRow("letter case ignored") << "name = 'o''neill'" << 2;
    QTest::newRow("number and text") << "recnumber = 3 AND Name = 'plain'" << 3;
    QTest::newRow("both must hold") << "recnumber = 1 AND Name = 'plain'" << -1;
    QTest::newRow("like") << "Name LIKE 'O''N*'" << 2;
    QTest::newRow("not equal") << "Name <> 'first'" << 2;
    QTest::newRow("text against number field") << "recnumber = '3'" << 3;
}

void tst_recordset::findFirstTexts()
{
    QFETCH(QString, criteria);
    QFETCH(int, found);
    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Name"), dbText}},
                          {{1, QStringLiteral("first")}, {2, QStringLiteral("O'Neill")}, {3, QStringLiteral("plain")}}),
             QString());
    auto rs = open();
    QVERIFY(rs);
    // Starting on the last record makes a find of 1 or 2 a visible move. Without a match the
    // recordset stays on 3, which the last check expects.
    QVERIFY(rs->MoveLast());
    QVERIFY(rs->FindFirst(criteria));
    QCOMPARE(rs->NoMatch(), found < 0);
    QCOMPARE(rs->value(QStringLiteral("recnumber")).toInt(), found < 0 ? 3 : found);
}

void tst_recordset::findFirstOnlyInRecordset()
{
    QCOMPARE(makeNumbered({7, 8, 7}), QString());
    // The two records numbered 7 lie outside this query, so FindFirst does not see them even
    // though the table holds them.
    auto rs = open(QStringLiteral("SELECT * FROM table1 WHERE recnumber <> 7"));
    QVERIFY(rs);
    QVERIFY(rs->FindFirst(QStringLiteral("recnumber = 7")));
    QVERIFY(rs->NoMatch());
    // A record added through the recordset is part of it, and found.
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(0, 7));
    QVERIFY(rs->setValue(1, QStringLiteral("added")));
    QVERIFY(rs->Update());
    QVERIFY(rs->FindFirst(QStringLiteral("recnumber = 7")));
    QVERIFY(!rs->NoMatch());
    QCOMPARE(rs->value(1).toString(), QStringLiteral("added"));
}

void tst_recordset::findFirstBadCriteria_data()
{
    // Each criterion is refused with a message that quotes it. OR is not allowed at all, and text
    // after a semicolon is rejected at its first word.
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << "" << "Cannot use the criterion \"\": it is empty.";
    QTest::newRow("no number") << "recnumber = "
                               << "Cannot use the criterion \"recnumber = \": a field name, a text in quotes or a "
                                  "number is expected, but the text ends.";
    QTest::newRow("unknown field") << "recnum = 7" << "Cannot use the criterion \"recnum = 7\": the table 'table1' has no field 'recnum'.";
    QTest::newRow("or") << "recnumber = 1 OR recnumber = 2"
                        << "Cannot use the criterion \"recnumber = 1 OR recnumber = 2\": only AND can join conditions.";
    QTest::newRow("sql tail") << "recnumber = 1; DELETE FROM table1"
                              << "Cannot use the criterion \"recnumber = 1; DELETE FROM table1\": 'DELETE' is not expected here.";
}

void tst_recordset::findFirstBadCriteria()
{
    QFETCH(QString, criteria);
    QFETCH(QString, message);
    QCOMPARE(makeNumbered({1, 2}), QString());
    auto rs = open();
    QVERIFY(rs);
    QVERIFY(rs->MoveLast());
    QCOMPARE(rs->FindFirst(criteria).error(), message);
    // A refused criterion leaves the position on record 2, and the DELETE text is not run against
    // the table.
    QCOMPARE(state(*rs), QStringLiteral("2"));
    QCOMPARE(storedRecnumbers(m_path), QList<int>({1, 2}));
}

void tst_recordset::conversions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("value");   // as value() gives it back
    QTest::addColumn<QVariant>("stored");  // as the file holds it
    QTest::addColumn<QString>("storage");  // SQLite's storage class
    QTest::addColumn<QString>("error");

    // A default QVariant. Where "storage" is empty the conversion is refused, and only the error
    // is compared.
    const QVariant null;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15));

    // Text and Memo keep the input as text, so "007" keeps its zeros. Numbers and booleans become
    // text, e.g. true becomes "True". Null stays null.
    QTest::newRow("text 007") << "Name" << QVariant(u"007"_s) << QVariant(u"007"_s) << QVariant(u"007"_s) << "text" << "";
    QTest::newRow("memo 007") << "Notes" << QVariant(u"007"_s) << QVariant(u"007"_s) << QVariant(u"007"_s) << "text" << "";
    QTest::newRow("text from number") << "Name" << QVariant(12) << QVariant(u"12"_s) << QVariant(u"12"_s) << "text" << "";
    QTest::newRow("text from double") << "Name" << QVariant(0.1) << QVariant(u"0.1"_s) << QVariant(u"0.1"_s) << "text" << "";
    QTest::newRow("text empty") << "Name" << QVariant(u""_s) << QVariant(u""_s) << QVariant(u""_s) << "text" << "";
    QTest::newRow("text null") << "Name" << null << null << null << "null" << "";
    QTest::newRow("text from bool") << "Name" << QVariant(true) << QVariant(u"True"_s) << QVariant(u"True"_s) << "text" << "";

    // Yes/No stores -1 for true and 0 for false. Any nonzero number, including 2.5, counts as
    // true. Texts "True", "1" and "-1" give -1. Null is stored as 0, and other text is refused.
    QTest::newRow("yes/no true") << "Member" << QVariant(true) << QVariant(-1) << QVariant(-1) << "integer" << "";
    QTest::newRow("yes/no false") << "Member" << QVariant(false) << QVariant(0) << QVariant(0) << "integer" << "";
    QTest::newRow("yes/no 1") << "Member" << QVariant(1) << QVariant(-1) << QVariant(-1) << "integer" << "";
    QTest::newRow("yes/no 2.5") << "Member" << QVariant(2.5) << QVariant(-1) << QVariant(-1) << "integer" << "";
    QTest::newRow("yes/no 0") << "Member" << QVariant(0) << QVariant(0) << QVariant(0) << "integer" << "";
    QTest::newRow("yes/no True") << "Member" << QVariant(u"True"_s) << QVariant(-1) << QVariant(-1) << "integer" << "";
    QTest::newRow("yes/no false text") << "Member" << QVariant(u"false"_s) << QVariant(0) << QVariant(0) << "integer" << "";
    QTest::newRow("yes/no -1 text") << "Member" << QVariant(u"-1"_s) << QVariant(-1) << QVariant(-1) << "integer" << "";
    QTest::newRow("yes/no 1 text") << "Member" << QVariant(u"1"_s) << QVariant(-1) << QVariant(-1) << "integer" << "";
    QTest::newRow("yes/no 0 text") << "Member" << QVariant(u"0"_s) << QVariant(0) << QVariant(0) << "integer" << "";
    QTest::newRow("yes/no null") << "Member" << null << QVariant(0) << QVariant(0) << "integer" << "";
    QTest::newRow("yes/no abc") << "Member" << QVariant(u"abc"_s) << null << null << "" << "The value 'abc' cannot be stored in the Yes/No field 'Member'.";

    // Date/Time is stored as "yyyy-MM-dd HH:mm:ss" text. Milliseconds are dropped, a date alone
    // gets midnight, and empty text becomes null. Text that is no real date, such as 30 February,
    // and a plain number are refused.
    QTest::newRow("date time") << "Born" << QVariant(when) << QVariant(when) << QVariant(u"2024-03-05 14:30:15"_s) << "text" << "";
    QTest::newRow("date drops milliseconds")
        << "Born" << QVariant(when.addMSecs(500)) << QVariant(when) << QVariant(u"2024-03-05 14:30:15"_s) << "text" << "";
    QTest::newRow("date only") << "Born" << QVariant(QDate(2024, 3, 5)) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
                               << QVariant(u"2024-03-05 00:00:00"_s) << "text" << "";
    QTest::newRow("date text") << "Born" << QVariant(u"2024-03-05 14:30:15"_s) << QVariant(when) << QVariant(u"2024-03-05 14:30:15"_s) << "text" << "";
    QTest::newRow("date text day") << "Born" << QVariant(u"2024-03-05"_s) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
                                   << QVariant(u"2024-03-05 00:00:00"_s) << "text" << "";
    QTest::newRow("date empty") << "Born" << QVariant(u""_s) << null << null << "null" << "";
    QTest::newRow("date null") << "Born" << null << null << null << "null" << "";
    QTest::newRow("date abc") << "Born" << QVariant(u"abc"_s) << null << null << "" << "The value 'abc' cannot be stored in the Date/Time field 'Born'.";
    QTest::newRow("date 30 February") << "Born" << QVariant(u"2024-02-30"_s) << null << null << ""
                                      << "The value '2024-02-30' cannot be stored in the Date/Time field 'Born'.";
    QTest::newRow("date number") << "Born" << QVariant(5) << null << null << ""
                                 << "The value '5' cannot be stored in the Date/Time field 'Born'.";

    // Long trims blanks from text and rounds halves to the even number: 2.5 gives 2, 3.5 gives 4.
    // Text that is no number is refused, and so is 3000000000, above the 32-bit signed range.
    QTest::newRow("long text") << "recnumber" << QVariant(u" 42 "_s) << QVariant(42) << QVariant(42) << "integer" << "";
    QTest::newRow("long half to even") << "recnumber" << QVariant(2.5) << QVariant(2) << QVariant(2) << "integer" << "";
    QTest::newRow("long half up") << "recnumber" << QVariant(3.5) << QVariant(4) << QVariant(4) << "integer" << "";
    QTest::newRow("long abc") << "recnumber" << QVariant(u"x"_s) << null << null << "" << "The value 'x' cannot be stored in the Long field 'recnumber'.";
    QTest::newRow("long overflow") << "recnumber" << QVariant(3000000000LL) << null << null << ""
                                   << "The value '3000000000' cannot be stored in the Long field 'recnumber'.";
}

void tst_recordset::conversions()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    QFETCH(QString, storage);
    QFETCH(QString, error);

    // Table1 gets recnumber plus four typed fields and one row. Each data row then changes one
    // field of that row.
    QCOMPARE(makeDatabase(m_path,
                          {{QStringLiteral("Name"), dbText}, {QStringLiteral("Notes"), dbMemo},
                           {QStringLiteral("Member"), dbBoolean}, {QStringLiteral("Born"), dbDate}},
                          {{1, QStringLiteral("before"), QStringLiteral("before"), true, QStringLiteral("2000-01-01")}}),
             QString());
    {
        auto rs = open();
        QVERIFY(rs);
        QVERIFY(rs->Edit());
        const Result<> s = rs->setValue(field, input);
        QCOMPARE(s.error(), error);
        // A refused value ends the row here; Update is never called.
        if (!error.isEmpty())
            return;
        QVERIFY(rs->Update());
    }
    // The first recordset is gone and the database is released, so the value is read back from a
    // new opening and not from memory.
    m_db.reset();

    auto rs = open();
    QVERIFY(rs);
    const QVariant got = rs->value(field);
    // Nulls are compared on their own. For other values the type is compared too, so Yes/No must
    // come back as the integer -1, not as a bool.
    QCOMPARE(got.isNull(), value.isNull());
    if (!value.isNull()) {
        QCOMPARE(got.typeId(), value.typeId());
        QCOMPARE(got, value);
    }
    // typeof gives the storage class SQLite used for the value; the field name is quoted.
    const auto raw = rawRows(m_path, QStringLiteral("SELECT \"%1\", typeof(\"%1\") FROM table1").arg(field));
    QCOMPARE(raw.size(), 1);
    QCOMPARE(raw.at(0).at(1).toString(), storage);
    // Rows with a null "stored" leave the raw value unchecked.
    if (!stored.isNull())
        QCOMPARE(raw.at(0).at(0), stored);
}

void tst_recordset::readsRowWhenItBecomesCurrent()
{
    QCOMPARE(makeNumbered({1, 2, 3}), QString());
    auto rs = open();
    QVERIFY(rs);
    // Changes made after opening, by another program, show when a row becomes current.
    QCOMPARE(rawExec(m_path, QStringLiteral("UPDATE table1 SET Name = 'changed' WHERE recnumber = 3")), QString());
    QCOMPARE(rawExec(m_path, QStringLiteral("DELETE FROM table1 WHERE recnumber = 2")), QString());
    QVERIFY(rs->MoveLast());
    QCOMPARE(rs->value(QStringLiteral("Name")).toString(), QStringLiteral("changed"));
    QVERIFY(rs->MovePrevious());
    // The deleted record 2 is still a position, but its values are invalid, and Edit and Delete
    // report it as deleted.
    QVERIFY(rs->hasCurrent());
    QVERIFY(!rs->value(QStringLiteral("Name")).isValid());
    QCOMPARE(rs->Edit().error(), QStringLiteral("The current record has been deleted."));
    QCOMPARE(rs->Delete().error(), QStringLiteral("The current record has been deleted."));
}

void tst_recordset::datesFollowTheTimeZone()
{
    // A stored date reads as the local date and time Qt makes of it in the
    // time zone of the moment, also after the zone changed: a time in the
    // hour skipped when summer time starts (31 March 2024, 02:00 to 03:00 in
    // the second zone) and an ordinary one.
    const QList<QPair<QDate, QTime>> dates = {{QDate(2024, 3, 31), QTime(2, 30)},
                                              {QDate(2024, 7, 5), QTime(14, 30, 15)}};
    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Born"), dbDate}},
                          {{1, QStringLiteral("2024-03-31 02:30:00")}, {2, QStringLiteral("2024-07-05 14:30:15")}}),
             QString());
    // TZ is saved, and the scope guard restores it or unsets it even if a check below returns
    // early.
    const QByteArray oldTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    auto restore = qScopeGuard([&] {
        if (hadTz)
            qputenv("TZ", oldTz);
        else
            qunsetenv("TZ");
    });
    auto rs = open();
    QVERIFY(rs);
    // Starts in UTC, moves to a zone one hour ahead with summer time, then returns to UTC, so both
    // directions of the change are read.
    for (const char *zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "UTC0"}) {
        qputenv("TZ", zone);
        for (int record = 0; record < dates.size(); ++record) {
            // Record 0 is reached with MoveFirst and record 1 with MoveLast, since there are only
            // two.
            QVERIFY(record == 0 ? rs->MoveFirst() : rs->MoveLast());
            const QDateTime born = rs->value(QStringLiteral("Born")).toDateTime();
            // Built in the zone currently set, so the expected offset and summer time flag are
            // whatever Qt makes of the same local date and time there. That includes 02:30 on 31
            // March, in the skipped hour.
            const QDateTime expected(dates.at(record).first, dates.at(record).second);
            QCOMPARE(born.date(), expected.date());
            QCOMPARE(born.time(), expected.time());
            QCOMPARE(born.timeSpec(), Qt::LocalTime);
            QCOMPARE(born.offsetFromUtc(), expected.offsetFromUtc());
            QCOMPARE(born.isDaylightTime(), expected.isDaylightTime());
        }
    }
}

void tst_recordset::recordSourceNames_data()
{
    // Names are trimmed, brackets are taken off, and letter case is ignored. A DELETE statement is
    // looked up as a table name and not found, unlike the SELECT sources used elsewhere.
    // sqlite_master is not offered, and %1 becomes the file path.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error");
    QTest::newRow("as made") << "table1" << "";
    QTest::newRow("design spelling") << "Table1" << "";
    QTest::newRow("upper case") << "TABLE1" << "";
    QTest::newRow("blanks around") << " table1 " << "";
    QTest::newRow("brackets") << "[table1]" << "";
    QTest::newRow("other table") << "table2" << "Cannot find the table 'table2' in the database '%1'.";
    QTest::newRow("statement as a name") << "DELETE FROM table1"
                                         << "Cannot find the table 'DELETE FROM table1' in the database '%1'.";
    QTest::newRow("internal table") << "sqlite_master" << "Cannot find the table 'sqlite_master' in the database '%1'.";
}

void tst_recordset::recordSourceNames()
{
    QFETCH(QString, source);
    QFETCH(QString, error);
    QCOMPARE(makeNumbered({1, 2}), QString());
    Result<> status;
    m_db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(m_db);
    auto rs = opened(m_db->OpenRecordset(source), &status);
    QCOMPARE(status.error(), error.isEmpty() ? QString() : error.arg(m_path));
    QCOMPARE(bool(rs), error.isEmpty());
    if (rs) {
        // The recordset reports the table's stored spelling whatever spelling opened it.
        QCOMPARE(rs->tableName(), QStringLiteral("table1"));
        QCOMPARE(rs->RecordCount(), 2);
    }
    // No source name, including the DELETE text, changed the table.
    QCOMPARE(storedRecnumbers(m_path), QList<int>({1, 2}));
}

void tst_recordset::rowidColumnDoesNotConfuse()
{
    // A field named rowid must not be taken for the row's identity.
    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("rowid"), dbText}, {QStringLiteral("oid"), dbText}},
                          {{1, QStringLiteral("9"), QStringLiteral("9")}, {2, QStringLiteral("9"), QStringLiteral("9")}}),
             QString());
    auto rs = open();
    QVERIFY(rs);
    // Both rows hold 9 in rowid and oid. Two are still counted, the last is record 2, and deleting
    // it removes recnumber 2 alone.
    QCOMPARE(rs->RecordCount(), 2);
    QVERIFY(rs->MoveLast());
    QCOMPARE(state(*rs), QStringLiteral("2"));
    QVERIFY(rs->Delete());
    QCOMPARE(storedRecnumbers(m_path), QList<int>({1}));
}

QTEST_GUILESS_MAIN(tst_recordset)
#include "tst_recordset.moc"
