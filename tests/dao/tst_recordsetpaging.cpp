/*
 * Tests how a dao Recordset reads a 300-row table a window at a time. The walks cross the 128-row
 * window edge forward and backward, and the other tests delete, add, roll back and let another
 * program change the file, then check positions, counts and field values. Each test gets a fresh
 * database in its own temporary folder from init and opens it through open(), and cleanup closes
 * it before the folder goes. walkForward and walkBackward turn a full walk into a list of
 * recnumbers, negated where Name does not match, so one comparison with numbers() catches wrong
 * order, missing rows and stale content at once.
 */
#include "helper_daotest.h"

#include "transaction.h"

#include <QTemporaryDir>
#include <QTest>

using namespace dao;

// A recordset reads its rows a window at a time and keeps its row ids as runs
// while the table has no gaps. These tests walk over the edges of a window
// (a window holds 128 rows) and of the runs, where a wrong position or a
// reused stale row would show.
class tst_recordsetpaging : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void walkBothWays_data();
    void walkBothWays();
    void deleteNearWindowEdge_data();
    void deleteNearWindowEdge();
    void addNewNearWindowEdge();
    void rollbackAcrossWindows();
    void changeByOthersInReadWindowShows();
    void recordAddedByOthersDoesNotAppear();
    void valuesKeepTheirKindInTheWindow();

private:
    QString makeNumbered(int count);
    std::unique_ptr<Recordset> open(const QString &source = QStringLiteral("table1"));
    static QList<int> walkForward(Recordset &rs);
    static QList<int> walkBackward(Recordset &rs);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

void tst_recordsetpaging::init()
{
    // A new temporary folder for each test, so no test reads a database file left by another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("t.mdb"));
}

void tst_recordsetpaging::cleanup()
{
    // The database is closed first because the next check expects no engine connection still open,
    // and the folder is removed only after that, while nothing holds the file.
    m_db.reset();
    QVERIFY(engineConnections().isEmpty());
    m_dir.reset();
}

QString tst_recordsetpaging::makeNumbered(int count)
{
    QList<QVariantList> rows;
    // Row n holds recnumber n and Name "r<n>", e.g. row 5 is {5, "r5"}; the walk helpers rely on
    // this pairing to spot a row read from the wrong place.
    for (int n = 1; n <= count; ++n)
        rows.append({n, QStringLiteral("r%1").arg(n)});
    // makeDatabase returns an error text that is empty on success, which is why callers compare
    // the result with QString().
    return makeDatabase(m_path, {{QStringLiteral("Name"), dbText}}, rows);
}

std::unique_ptr<Recordset> tst_recordsetpaging::open(const QString &source)
{
    // The helper gets the address of m_db together with the path and the table name or SELECT
    // text.
    return openRecordset(&m_db, m_path, source);
}

// The recnumbers from the first record to the last, and each Name checked against it.
QList<int> tst_recordsetpaging::walkForward(Recordset &rs)
{
    QList<int> seen;
    // A failed MoveFirst, as on an empty recordset, gives an empty list.
    if (!rs.MoveFirst())
        return seen;
    while (!rs.isEOF()) {
        const int n = rs.value(QStringLiteral("recnumber")).toInt();
        // A matching Name keeps n positive, anything else stores -n: recnumber 7 read with Name
        // "r8" gives -7, which no expected list contains.
        seen.append(rs.value(QStringLiteral("Name")).toString() == QStringLiteral("r%1").arg(n) ? n : -n);
        // A failed move ends the walk as well as EOF does.
        if (!rs.MoveNext())
            break;
    }
    return seen;
}

QList<int> tst_recordsetpaging::walkBackward(Recordset &rs)
{
    QList<int> seen;
    if (!rs.MoveLast())
        return seen;
    while (!rs.BOF()) {
        const int n = rs.value(QStringLiteral("recnumber")).toInt();
        // Prepending while walking from the last record yields forward order, so both walks
        // compare with the same expected list.
        seen.prepend(rs.value(QStringLiteral("Name")).toString() == QStringLiteral("r%1").arg(n) ? n : -n);
        if (!rs.MovePrevious())
            break;
    }
    return seen;
}

// Inclusive range with the listed values left out: numbers(1, 5, {2}) gives 1, 3, 4, 5.
static QList<int> numbers(int from, int to, const QList<int> &without = {})
{
    QList<int> list;
    for (int n = from; n <= to; ++n) {
        if (!without.contains(n))
            list.append(n);
    }
    return list;
}

void tst_recordsetpaging::walkBothWays_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<int>>("goneBeforeOpening"); // deleted by another program: ids with gaps
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("table without gaps") << "table1" << QList<int>() << numbers(1, 300);
    // Two of the gaps, 128 and 129, sit on the first window edge, so the second window starts on
    // different ids than in the table without gaps.
    QTest::newRow("table with gaps") << "table1" << QList<int>{2, 128, 129, 250} << numbers(1, 300, {2, 128, 129, 250});
    QTest::newRow("selected records") << "SELECT * FROM table1 WHERE Name <> 'r7'" << QList<int>() << numbers(1, 300, {7});
}

void tst_recordsetpaging::walkBothWays()
{
    QFETCH(QString, source);
    QFETCH(QList<int>, goneBeforeOpening);
    QFETCH(QList<int>, expected);

    QCOMPARE(makeNumbered(300), QString());
    // The deletions go straight to the file before the recordset opens, so it sees ids with gaps
    // from the start.
    for (int n : goneBeforeOpening)
        QCOMPARE(rawExec(m_path, QStringLiteral("DELETE FROM table1 WHERE recnumber = %1").arg(n)), QString());
    auto rs = open(source);
    QVERIFY(rs);
    QCOMPARE(rs->RecordCount(), expected.size());
    QCOMPARE(walkForward(*rs), expected);
    QCOMPARE(walkBackward(*rs), expected);

    // Back and forth over the edge of the first window.
    QVERIFY(rs->MoveFirst());
    // 130 moves from the first record reach zero-based position 130, past the first window
    // (positions 0 to 127): recnumber 131 without gaps; with gaps {2, 128, 129, 250}
    // expected.at(130) is 134.
    for (int i = 0; i < 130; ++i)
        QVERIFY(rs->MoveNext());
    QCOMPARE(rs->AbsolutePosition(), 130);
    QCOMPARE(rs->value(0).toInt(), expected.at(130));
    // Five moves back cross the edge again to position 125: recnumber 126 without gaps, 127 with
    // them.
    for (int i = 0; i < 5; ++i)
        QVERIFY(rs->MovePrevious());
    QCOMPARE(rs->AbsolutePosition(), 125);
    QCOMPARE(rs->value(0).toInt(), expected.at(125));
}

void tst_recordsetpaging::deleteNearWindowEdge_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("first") << 0;
    QTest::newRow("last of the first window") << 127;
    QTest::newRow("first of the second window") << 128;
    QTest::newRow("after the edge") << 129;
    QTest::newRow("last") << 299;
}

void tst_recordsetpaging::deleteNearWindowEdge()
{
    QFETCH(int, position);
    QCOMPARE(makeNumbered(300), QString());
    auto rs = open();
    QVERIFY(rs);
    // position is zero-based, so the record deleted has recnumber position + 1; position 127
    // deletes 128, the last of the first window.
    for (int i = 0; i < position; ++i)
        QVERIFY(rs->MoveNext());
    QVERIFY(rs->Delete());
    QCOMPARE(rs->RecordCount(), 299);

    // The next move goes to the neighbour of the deleted record.
    if (position < 299) {
        // The record after recnumber position + 1 is position + 2; for position 127 that is 129,
        // in the second window.
        QVERIFY(rs->MoveNext());
        QCOMPARE(rs->value(0).toInt(), position + 2);
        QVERIFY(rs->MovePrevious());
    } else {
        // Deleting recnumber 300 leaves nothing after it: MoveNext reaches EOF and MovePrevious
        // comes back to 299.
        QVERIFY(rs->MoveNext());
        QVERIFY(rs->isEOF());
        QVERIFY(rs->MovePrevious());
    }
    if (position > 0) {
        // The record before the deleted one has recnumber position; at position 0 nothing precedes
        // it, so the back move ends at BOF.
        QCOMPARE(rs->value(0).toInt(), position);
    } else {
        QVERIFY(rs->BOF());
    }
    const QList<int> left = numbers(1, 300, {position + 1});
    QCOMPARE(walkForward(*rs), left);
    QCOMPARE(walkBackward(*rs), left);
    // storedRecnumbers reads the file, showing the delete reached the table and not only the
    // recordset.
    QCOMPARE(storedRecnumbers(m_path), left);
}

void tst_recordsetpaging::addNewNearWindowEdge()
{
    QCOMPARE(makeNumbered(300), QString());
    auto rs = open();
    QVERIFY(rs);
    // 127 moves put the current record on recnumber 128, the last row of the first window.
    for (int i = 0; i < 127; ++i)
        QVERIFY(rs->MoveNext());

    // Stored last, the current record stays the one it was.
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(0, 301));
    QVERIFY(rs->setValue(1, QStringLiteral("r301")));
    QVERIFY(rs->Update());
    // The new record is stored last while the current record stays recnumber 128 at position 127,
    // and the next move still finds 129.
    QCOMPARE(rs->value(0).toInt(), 128);
    QCOMPARE(rs->AbsolutePosition(), 127);
    QCOMPARE(rs->RecordCount(), 301);
    QVERIFY(rs->MoveNext());
    QCOMPARE(rs->value(0).toInt(), 129);
    QCOMPARE(walkForward(*rs), numbers(1, 301));

    // Deleting the new last record and adding another does not hand its id on.
    QVERIFY(rs->MoveLast());
    // The highest rowid in the file belongs to record 301, added above and current after MoveLast.
    const qint64 deletedId = rawRows(m_path, QStringLiteral("SELECT max(rowid) FROM table1")).value(0).value(0).toLongLong();
    QVERIFY(rs->Delete());
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(0, 302));
    QVERIFY(rs->setValue(1, QStringLiteral("r302")));
    QVERIFY(rs->Update());
    const qint64 newId = rawRows(m_path, QStringLiteral("SELECT max(rowid) FROM table1")).value(0).value(0).toLongLong();
    // A larger rowid for record 302 shows the id of the deleted 301 was not handed on.
    QVERIFY(newId > deletedId);
    QCOMPARE(walkBackward(*rs), numbers(1, 300) + QList<int>{302});
}

void tst_recordsetpaging::rollbackAcrossWindows()
{
    QCOMPARE(makeNumbered(300), QString());
    auto rs = open();
    QVERIFY(rs);
    {
        Transaction transaction;
        QVERIFY(transaction.begun());
        // 130 moves reach recnumber 131 in the second window. It is renamed, the next record (132)
        // is deleted and 301 is added, so the count stays 300 (300 - 1 + 1).
        for (int i = 0; i < 130; ++i)
            QVERIFY(rs->MoveNext());
        QVERIFY(rs->Edit());
        QVERIFY(rs->setValue(1, QStringLiteral("changed")));
        QVERIFY(rs->Update());
        QVERIFY(rs->MoveNext());
        QVERIFY(rs->Delete());
        QVERIFY(rs->AddNew());
        QVERIFY(rs->setValue(0, 301));
        QVERIFY(rs->Update());
        QVERIFY(rs->MoveFirst());
        QCOMPARE(rs->RecordCount(), 300);
        QVERIFY(transaction.rollback());
    }
    // The edit is undone, the deleted record is back in the table but not in
    // the recordset, and the added record, still held, reads as deleted.
    QCOMPARE(storedRecnumbers(m_path), numbers(1, 300));
    QVERIFY(rs->MoveFirst());
    for (int i = 0; i < 130; ++i)
        QVERIFY(rs->MoveNext());
    // Position 130 reads "r131" again, so the undone edit shows in the recordset's window.
    QCOMPARE(rs->value(1).toString(), QStringLiteral("r131"));
    QVERIFY(rs->MoveNext());
    // Record 132 is back in the file after the rollback, yet the recordset still steps from 131
    // straight to 133.
    QCOMPARE(rs->value(0).toInt(), 133);
    // The last record is 301, added inside the rolled-back transaction: still current, with no
    // values, and Edit refuses it.
    QVERIFY(rs->MoveLast());
    QVERIFY(rs->hasCurrent());
    QVERIFY(!rs->value(0).isValid());
    QCOMPARE(rs->Edit().error(), QStringLiteral("The current record has been deleted."));
    QVERIFY(rs->MovePrevious());
    QCOMPARE(rs->value(0).toInt(), 300);
}

void tst_recordsetpaging::changeByOthersInReadWindowShows()
{
    QCOMPARE(makeNumbered(300), QString());
    auto rs = open();
    QVERIFY(rs);
    // 200 moves reach recnumber 201 at position 200.
    for (int i = 0; i < 200; ++i)
        QVERIFY(rs->MoveNext());
    // Rows 129 to 256 were read with the move over the edge; another program changes two of them.
    QCOMPARE(rawExec(m_path, QStringLiteral("UPDATE table1 SET Name = 'other' WHERE recnumber = 150")), QString());
    QCOMPARE(rawExec(m_path, QStringLiteral("DELETE FROM table1 WHERE recnumber = 199")), QString());
    // Two moves back reach recnumber 199, deleted by the other program: it is still current but
    // has no values.
    QVERIFY(rs->MovePrevious());
    QVERIFY(rs->MovePrevious());
    QVERIFY(rs->hasCurrent());
    QVERIFY(!rs->value(0).isValid());
    // 49 more moves give 199 - 49 = 150, whose Name shows the other program's update rather than
    // the value read before it.
    for (int i = 0; i < 49; ++i)
        QVERIFY(rs->MovePrevious());
    QCOMPARE(rs->value(0).toInt(), 150);
    QCOMPARE(rs->value(QStringLiteral("Name")).toString(), QStringLiteral("other"));
    // The count keeps counting the record the other program deleted.
    QCOMPARE(rs->RecordCount(), 300);
}

void tst_recordsetpaging::recordAddedByOthersDoesNotAppear()
{
    QCOMPARE(makeNumbered(300), QString());
    auto rs = open();
    QVERIFY(rs);
    // The insert happens after the recordset opened, so the count, the walk and the last record
    // all stay at 300.
    QCOMPARE(rawExec(m_path, QStringLiteral("INSERT INTO table1 (recnumber, Name) VALUES (301, 'r301')")), QString());
    QCOMPARE(rs->RecordCount(), 300);
    QCOMPARE(walkForward(*rs), numbers(1, 300));
    QVERIFY(rs->MoveLast());
    QCOMPARE(rs->value(0).toInt(), 300);
}

void tst_recordsetpaging::valuesKeepTheirKindInTheWindow()
{
    // The window keeps a row as SQLite gave it: an empty text is not a null,
    // a real stays a real, a blob and a number in a field without a type
    // read as text, both as read and after the recordset stored the row.
    QCOMPARE(makeNumbered(3), QString());
    // Amount is declared DOUBLE, while Code has no declared type and keeps whatever kind of value
    // is stored in it.
    QCOMPARE(rawExec(m_path, QStringLiteral("ALTER TABLE table1 ADD COLUMN Amount DOUBLE")), QString());
    QCOMPARE(rawExec(m_path, QStringLiteral("ALTER TABLE table1 ADD COLUMN Code")), QString());
    // Row 1 gets an empty text, a real and a blob; row 2 below gets nulls and the integer 7 in
    // Code.
    QCOMPARE(rawExec(m_path, QStringLiteral("UPDATE table1 SET Name = '', Amount = 2.5, Code = x'414243' WHERE recnumber = 1")),
             QString());
    QCOMPARE(rawExec(m_path, QStringLiteral("UPDATE table1 SET Name = NULL, Amount = NULL, Code = 7 WHERE recnumber = 2")),
             QString());
    auto rs = open();
    QVERIFY(rs);
    // check looks at rows 1 and 2 only; step names the pass in failure messages.
    auto check = [&](const QString &step) {
        QVERIFY2(rs->MoveFirst(), qPrintable(step));
        const QVariant name = rs->value(QStringLiteral("Name"));
        QCOMPARE(name.typeId(), QMetaType::QString);
        // An empty text and not a null: the string is not null yet has no characters.
        QVERIFY2(!name.toString().isNull() && name.toString().isEmpty(), qPrintable(step));
        QCOMPARE(rs->value(QStringLiteral("Amount")), QVariant(2.5));
        QCOMPARE(rs->value(QStringLiteral("Code")), QVariant(QStringLiteral("ABC")));
        QVERIFY2(rs->MoveNext(), qPrintable(step));
        QVERIFY2(!rs->value(QStringLiteral("Name")).isValid(), qPrintable(step));
        QVERIFY2(!rs->value(QStringLiteral("Amount")).isValid(), qPrintable(step));
        QCOMPARE(rs->value(QStringLiteral("Code")), QVariant(QStringLiteral("7")));
    };
    check(QStringLiteral("as read"));
    // Editing row 1 and storing its own recnumber makes the recordset write the row back, after
    // which the same checks must hold.
    QVERIFY(rs->MoveFirst());
    QVERIFY(rs->Edit());
    QVERIFY(rs->setValue(QStringLiteral("recnumber"), 1));
    QVERIFY(rs->Update());
    check(QStringLiteral("after a store"));
}

QTEST_GUILESS_MAIN(tst_recordsetpaging)
#include "tst_recordsetpaging.moc"
