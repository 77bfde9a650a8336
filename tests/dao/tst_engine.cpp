/*
 * Qt Test cases that drive DBEngine, Workspace and DataControl against database files in a
 * temporary folder and check, through engineConnections() and DBEngine::isOpen, exactly when a
 * file's connection exists. Each case gets a new folder from init(). cleanup() rolls back whatever
 * transaction a failed case left open and then requires that no connection remains, so a case that
 * leaks one fails there. The transaction cases use the engine-wide BeginTrans, CommitTrans and
 * Rollback, and compare what an open recordset sees with what rawRows and storedRecnumbers read
 * from the file.
 */
#include "helper_daotest.h"

#include "connection.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dao;

// Opening files, sharing connections, letting go of files, and the
// workspace's transactions.
class tst_engine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openMissingFile();
    void openForeignFile_data();
    void openForeignFile();
    void openWithoutTable1();
    void walDatabaseBecomesOneFile_data();
    void walDatabaseBecomesOneFile();
    void fileCanBeDeletedAfterClose();
    void replacedFileIsNotReadThroughOldConnection();
    void oneConnectionPerFile();
    void commitAndRollbackNeedBeginTrans();
    void commitMakesChangesVisible();
    void rollbackUndoesStoresAndDeletes();
    void transactionCoversEveryDatabase();
    void transactionsNest();
    void databaseOpenedInsideTransactionJoinsIt();

private:
    // Joins a name onto the case's own folder; it works only between init() and cleanup(), because
    // cleanup() resets m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Held by pointer so that every case gets a fresh folder and cleanup() can delete it with its
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_engine::init()
{
    // A new QTemporaryDir for each case, so files from one case never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_engine::cleanup()
{
    // A loop, because transactions nest (transactionsNest reaches level 2): one Rollback is needed
    // for each level until none is left.
    while (DBEngine::inTransaction())
        QVERIFY(DBEngine::Rollback());
    // By now the case's local objects are destroyed, so any connection still listed was leaked by
    // the case; this check runs before the folder and its files are removed.
    QVERIFY(engineConnections().isEmpty());
    m_dir.reset();
}

void tst_engine::openMissingFile()
{
    const QString p = path(QStringLiteral("missing.mdb"));
    Result<> status;
    // opened() gives null and fills status when the open fails, which is how every case here tells
    // success from failure.
    QVERIFY(!opened(DBEngine::OpenDatabase(p), &status));
    QCOMPARE(status.error(), QStringLiteral("The database file '%1' does not exist.").arg(p));
    // A failed open must not create the file it was asked for.
    QVERIFY(!QFile::exists(p));
    QVERIFY(engineConnections().isEmpty());
}

void tst_engine::openForeignFile_data()
{
    // Four kinds of file that are not usable databases; each must be refused and left untouched.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("text file") << QByteArray("[Form Size]\r\n4950\r\n");
    // A Jet header padded with zeros, so the file is not a SQLite file at all.
    QTest::newRow("Jet file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19) + QByteArray(2000, '\0');
    // The 16-byte SQLite header followed by filler: the header check passes, so the refusal comes
    // from the open attempt itself.
    QTest::newRow("damaged database") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x55');
}

void tst_engine::openForeignFile()
{
    QFETCH(QByteArray, content);
    const QString p = path(QStringLiteral("foreign.mdb"));
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    Result<> status;
    QVERIFY(!opened(DBEngine::OpenDatabase(p), &status));
    // A file with the SQLite header fails inside the open and gets "Could not open" followed by a
    // detail that is not fixed, hence startsWith; every other file gets the fixed "not a database"
    // message.
    if (content.startsWith("SQLite format 3"))
        QVERIFY2(status.error().startsWith(QStringLiteral("Could not open the database '%1': ").arg(p)), qPrintable(status.error()));
    else
        QCOMPARE(status.error(), QStringLiteral("The file '%1' is not a database that this program can open.").arg(p));
    // Left as it was.
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The refused file keeps exactly the bytes it was written with.
    QCOMPARE(f.readAll(), content);
    QVERIFY(engineConnections().isEmpty());
}

void tst_engine::openWithoutTable1()
{
    const QString p = path(QStringLiteral("other.mdb"));
    // The file holds only a table named customers and no table1; the test expects an empty error
    // text from rawExec.
    QCOMPARE(rawExec(p, QStringLiteral("CREATE TABLE customers (name TEXT)")), QString());
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(p), &status);
    QVERIFY2(db, qPrintable(status.error()));
    // Opening succeeds, and a missing table is reported by TableDefs as nullptr rather than as an
    // error.
    QCOMPARE(db->TableDefs(QStringLiteral("table1")), nullptr);
    QVERIFY(db->Close());

    // A DataControl whose RecordSource names the missing table fails in Refresh with the message
    // below and keeps no recordset.
    DataControl dc;
    dc.DatabaseName = p;
    dc.RecordSource = QStringLiteral("table1");
    QCOMPARE(dc.Refresh().error(), QStringLiteral("Cannot find the table 'table1' in the database '%1'.").arg(p));
    QCOMPARE(dc.recordset(), nullptr);
}

void tst_engine::walDatabaseBecomesOneFile_data()
{
    // Each row pairs the write-ahead setting with the journal_mode the file must report while the
    // engine has it open.
    QTest::addColumn<bool>("writeAheadLog");
    QTest::addColumn<QString>("openMode");
    QTest::newRow("write-ahead log") << true << QStringLiteral("wal");
    QTest::newRow("rollback journal") << false << QStringLiteral("delete");
}

void tst_engine::walDatabaseBecomesOneFile()
{
    // Where the folder allows it a database is used with the write-ahead
    // log, and otherwise with the journal (a file another program left in
    // WAL mode is switched back); once closed it is one plain file again.
    QFETCH(bool, writeAheadLog);
    QFETCH(QString, openMode);
    setWriteAheadLog(writeAheadLog);
    const QString p = path(QStringLiteral("wal.mdb"));
    // The template is switched to WAL through a raw connection, as another program would leave it.
    QVERIFY(DBEngine::createTemplate(p));
    QCOMPARE(rawExec(p, QStringLiteral("PRAGMA journal_mode=WAL")), QString());
    QCOMPARE(rawRows(p, QStringLiteral("PRAGMA journal_mode")).value(0).value(0).toString(), QStringLiteral("wal"));
    {
        Result<> status;
        auto db = opened(DBEngine::OpenDatabase(p), &status);
        QVERIFY2(db, qPrintable(status.error()));
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
        QVERIFY(rs);
        QVERIFY(rs->AddNew());
        QVERIFY(rs->setValue(0, 1));
        QVERIFY(rs->Update());
        // A -wal file sits beside the database only while the engine uses write-ahead logging.
        QCOMPARE(QFile::exists(p + QStringLiteral("-wal")), writeAheadLog);
        // connect() returns the engine's connection for the path, whose walMode() must follow the
        // setting.
        auto connection = opened(Workspace::instance().connect(p), &status);
        QVERIFY(connection);
        QCOMPARE(connection->walMode(), writeAheadLog);
        QCOMPARE(rawRows(p, QStringLiteral("PRAGMA journal_mode")).value(0).value(0).toString(), openMode);
        // Another program reads what is committed, wherever it lies.
        QCOMPARE(rawRows(p, QStringLiteral("SELECT recnumber FROM table1")), QList<QVariantList>({{1}}));
    }
    // Set back to true so that the data row's setting does not carry over into later cases; db, rs
    // and connection are already gone here.
    setWriteAheadLog(true);
    // QDir::Hidden also lists hidden files, so this proves that no side file of the log or journal
    // remains.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("wal.mdb")}));
    // The record stored before closing survives the switch back to one file.
    QCOMPARE(storedRecnumbers(p), QList<int>({1}));
}

void tst_engine::fileCanBeDeletedAfterClose()
{
    const QString p = path(QStringLiteral("a.mdb"));
    QCOMPARE(makeDatabase(p, {{QStringLiteral("Name"), dbText}}, {{1, QStringLiteral("x")}}), QString());
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(p), &status);
    QVERIFY(db);
    auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
    QVERIFY(rs);
    // Closing the Database succeeds even though a recordset opened from it is still alive.
    QVERIFY(db->Close());
    // The recordset still holds the file.
    QVERIFY(DBEngine::isOpen(p));
    QCOMPARE(engineConnections().size(), 1);
    // Dropping the last recordset is what lets go of the connection and the file.
    rs.reset();
    QVERIFY(!DBEngine::isOpen(p));
    QVERIFY(engineConnections().isEmpty());
    // No side file is left, so the remove that follows succeeds.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("a.mdb")}));
    QVERIFY(QFile::remove(p));

    // The same through a data control's release().
    QCOMPARE(makeDatabase(p, {}, {{1}}), QString());
    DataControl dc;
    dc.DatabaseName = p;
    QVERIFY(dc.Refresh());
    QVERIFY(DBEngine::isOpen(p));
    // release() drops the recordset and, with it, the file.
    dc.release();
    QCOMPARE(dc.recordset(), nullptr);
    QVERIFY(!DBEngine::isOpen(p));
    QVERIFY(engineConnections().isEmpty());
    QVERIFY(QFile::remove(p));
}

void tst_engine::replacedFileIsNotReadThroughOldConnection()
{
    // The update conversion replaces a database while a Database object on
    // the old file may still be open: a new opener must see the new file.
    const QString p = path(QStringLiteral("a.mdb"));
    const QString other = path(QStringLiteral("b.mdb"));
    QCOMPARE(makeDatabase(p, {}, {{1}}), QString());
    QCOMPARE(makeDatabase(other, {}, {{7}, {8}}), QString());
    Result<> status;
    // old stays open while its file is removed and replaced by a copy of b.mdb.
    auto old = opened(DBEngine::OpenDatabase(p), &status);
    QVERIFY(old);
    QVERIFY(QFile::remove(p));
    QVERIFY(QFile::copy(other, p));
    // The new opener must not reuse the connection bound to the removed file; two records starting
    // with recnumber 7 prove it reads b.mdb's contents.
    auto fresh = opened(DBEngine::OpenDatabase(p), &status);
    QVERIFY(fresh);
    auto rs = opened(fresh->OpenRecordset(QStringLiteral("table1")), &status);
    QVERIFY(rs);
    QCOMPARE(rs->RecordCount(), 2);
    QCOMPARE(rs->value(0), QVariant(7));
}

void tst_engine::oneConnectionPerFile()
{
    const QString p = path(QStringLiteral("a.mdb"));
    QCOMPARE(makeDatabase(p, {}, {{1}}), QString());
    Result<> status;
    auto db1 = opened(DBEngine::OpenDatabase(p), &status);
    // The "/./" spelling names the same file, so all three users (db1, db2 and dc) must share one
    // connection.
    auto db2 = opened(DBEngine::OpenDatabase(m_dir->path() + QStringLiteral("/./a.mdb")), &status);
    DataControl dc;
    dc.DatabaseName = p;
    QVERIFY(dc.Refresh());
    QVERIFY(db1 && db2);
    QCOMPARE(engineConnections().size(), 1);
}

void tst_engine::commitAndRollbackNeedBeginTrans()
{
    // With no transaction open, both calls return errors instead of succeeding; after a commit the
    // level is back at zero, so Rollback fails again.
    QCOMPARE(DBEngine::CommitTrans().error(), QStringLiteral("CommitTrans was called without BeginTrans."));
    QCOMPARE(DBEngine::Rollback().error(), QStringLiteral("Rollback was called without BeginTrans."));
    QVERIFY(DBEngine::BeginTrans());
    QVERIFY(DBEngine::inTransaction());
    QVERIFY(DBEngine::CommitTrans());
    QVERIFY(!DBEngine::inTransaction());
    QCOMPARE(DBEngine::Rollback().error(), QStringLiteral("Rollback was called without BeginTrans."));
}

void tst_engine::commitMakesChangesVisible()
{
    const QString p = path(QStringLiteral("a.mdb"));
    QCOMPARE(makeDatabase(p, {{QStringLiteral("Name"), dbText}}, {{1, QStringLiteral("old")}}), QString());
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(p), &status);
    auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
    QVERIFY(rs);
    QVERIFY(DBEngine::BeginTrans());
    // Name is field 1, after recnumber at field 0.
    QVERIFY(rs->Edit());
    QVERIFY(rs->setValue(1, QStringLiteral("new")));
    QVERIFY(rs->Update());
    // Inside the transaction the change is seen; outside it is not yet.
    QCOMPARE(rs->value(1).toString(), QStringLiteral("new"));
    // rawRows reads through a separate connection, which still sees the committed value.
    QCOMPARE(rawRows(p, QStringLiteral("SELECT Name FROM table1")).value(0).value(0).toString(), QStringLiteral("old"));
    QVERIFY(DBEngine::CommitTrans());
    QCOMPARE(rawRows(p, QStringLiteral("SELECT Name FROM table1")).value(0).value(0).toString(), QStringLiteral("new"));
}

void tst_engine::rollbackUndoesStoresAndDeletes()
{
    const QString p = path(QStringLiteral("a.mdb"));
    QCOMPARE(makeDatabase(p, {{QStringLiteral("Name"), dbText}}, {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}}), QString());
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(p), &status);
    auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
    QVERIFY(rs);
    // Three kinds of change inside one transaction: record 1 edited, the last record (2) deleted,
    // and record 3 added.
    QVERIFY(DBEngine::BeginTrans());
    QVERIFY(rs->Edit());
    QVERIFY(rs->setValue(1, QStringLiteral("changed")));
    QVERIFY(rs->Update());
    QVERIFY(rs->MoveLast());
    QVERIFY(rs->Delete());
    QVERIFY(rs->AddNew());
    QVERIFY(rs->setValue(0, 3));
    QVERIFY(rs->Update());
    // storedRecnumbers still reports 1 and 2 because none of the changes is committed.
    QCOMPARE(storedRecnumbers(p), QList<int>({1, 2}));
    QVERIFY(DBEngine::Rollback());
    // Both the edit and the deletion are undone in the file.
    QCOMPARE(rawRows(p, QStringLiteral("SELECT recnumber, Name FROM table1")),
             QList<QVariantList>({{1, QStringLiteral("one")}, {2, QStringLiteral("two")}}));
    // The record added inside the undone transaction is gone from the file.
    QVERIFY(rs->MoveLast());
    // The recordset has no value there, and Edit reports the record as deleted.
    QVERIFY(!rs->value(0).isValid());
    QCOMPARE(rs->Edit().error(), QStringLiteral("The current record has been deleted."));
}

void tst_engine::transactionCoversEveryDatabase()
{
    const QString a = path(QStringLiteral("a.mdb"));
    const QString b = path(QStringLiteral("b.mdb"));
    QCOMPARE(makeDatabase(a, {}, {{1}}), QString());
    QCOMPARE(makeDatabase(b, {}, {{1}}), QString());
    // Two controls on two files, so there are two connections, yet one engine transaction must
    // span both.
    DataControl da, dbc;
    da.DatabaseName = a;
    dbc.DatabaseName = b;
    QVERIFY(da.Refresh());
    QVERIFY(dbc.Refresh());
    QVERIFY(DBEngine::BeginTrans());
    // Each recordset deletes its current record, recnumber 1.
    QVERIFY(da.recordset()->Delete());
    QVERIFY(dbc.recordset()->Delete());
    QVERIFY(DBEngine::Rollback());
    // The single Rollback restored both files.
    QCOMPARE(storedRecnumbers(a), QList<int>({1}));
    QCOMPARE(storedRecnumbers(b), QList<int>({1}));
}

void tst_engine::transactionsNest()
{
    const QString p = path(QStringLiteral("a.mdb"));
    QCOMPARE(makeDatabase(p, {}, {{1}, {2}, {3}}), QString());
    DataControl dc;
    dc.DatabaseName = p;
    QVERIFY(dc.Refresh());
    // Trace: the outer level deletes record 1, the inner level moves on and deletes record 2, the
    // inner Rollback restores 2, and the outer commit keeps 1 deleted, leaving 2 and 3.
    QVERIFY(DBEngine::BeginTrans());
    QVERIFY(dc.recordset()->Delete());
    QVERIFY(DBEngine::BeginTrans());
    // transactionLevel() counts open BeginTrans calls.
    QCOMPARE(DBEngine::transactionLevel(), 2);
    QVERIFY(dc.recordset()->MoveNext());
    QVERIFY(dc.recordset()->Delete());
    QVERIFY(DBEngine::Rollback()); // undoes only the inner deletion
    QVERIFY(DBEngine::CommitTrans());
    QVERIFY(!DBEngine::inTransaction());
    QCOMPARE(storedRecnumbers(p), QList<int>({2, 3}));
}

void tst_engine::databaseOpenedInsideTransactionJoinsIt()
{
    const QString p = path(QStringLiteral("a.mdb"));
    QCOMPARE(makeDatabase(p, {}, {{1}}), QString());
    // The transaction starts before the file is opened; the connection made afterwards must join
    // it.
    QVERIFY(DBEngine::BeginTrans());
    {
        DataControl dc;
        dc.DatabaseName = p;
        QVERIFY(dc.Refresh());
        QVERIFY(dc.recordset()->Delete());
        // Outside a transaction release() would let go of the file, as fileCanBeDeletedAfterClose
        // shows.
        dc.release();
        // The transaction keeps the file open until it ends.
        QVERIFY(DBEngine::isOpen(p));
    }
    QVERIFY(DBEngine::Rollback());
    // Ending the transaction releases the file, and the deletion made inside it is undone.
    QVERIFY(!DBEngine::isOpen(p));
    QCOMPARE(storedRecnumbers(p), QList<int>({1}));
}

QTEST_GUILESS_MAIN(tst_engine)
#include "tst_engine.moc"
