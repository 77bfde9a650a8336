#include "helper_daotest.h"

#include "connection.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace dao;

namespace {

// Another program on the same file, as the sqlite3 shell would be: it gives
// up at once where it meets a lock.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.open();
    }
    ~OtherProgram()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    // Runs statements one after another; the first error, or "".
    QString run(const QStringList &statements)
    {
        QSqlQuery q(QSqlDatabase::database(name(), false));
        for (const QString &sql : statements) {
            if (!q.exec(sql))
                return q.lastError().databaseText();
            while (q.next()) {
            }
        }
        return {};
    }

private:
    static QString name() { return QStringLiteral("other"); }
};

QString lockWords()
{
    return QStringLiteral("another user or program is changing the database. Wait a moment, then try again.\n"
                          "Details: database is locked");
}

} // namespace

// What a lock, a read-only database and a full disk do to the engine's
// stores and transactions: nothing is left half-done or locked, and the
// messages say why in a user's words.
class tst_locks : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

    std::shared_ptr<Connection> connection()
    {
        auto c = Workspace::instance().connect(m_path);
        return c ? *c : nullptr;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("a.mdb"));
        QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Name"), dbText}},
                              {{1, QStringLiteral("Ann")}, {2, QStringLiteral("Bob")}}),
                 QString());
    }
    void cleanup()
    {
        while (DBEngine::inTransaction())
            QVERIFY(DBEngine::Rollback());
        QVERIFY(engineConnections().isEmpty());
        setWriteAheadLog(true);
        m_dir.reset();
    }

    void aRefusedStoreSaysWhy_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("why");
        QTest::newRow("a writer holds the file") << QStringLiteral("lock") << lockWords();
        QTest::newRow("read-only") << QStringLiteral("read-only")
                                   << QStringLiteral("the database cannot be changed there, because the file or its "
                                                     "folder is read-only.\nDetails: attempt to write a readonly "
                                                     "database");
        QTest::newRow("disk full") << QStringLiteral("full")
                                   << QStringLiteral("the disk is full.\nDetails: database or disk is full");
    }
    void aRefusedStoreSaysWhy()
    {
        QFETCH(QString, cause);
        QFETCH(QString, why);
        Result<> status;
        auto db = opened(DBEngine::OpenDatabase(m_path), &status);
        QVERIFY2(db, qPrintable(status.error()));
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
        QVERIFY(rs);
        OtherProgram other(m_path);
        if (cause == QLatin1String("lock"))
            QCOMPARE(other.run({QStringLiteral("BEGIN IMMEDIATE")}), QString());
        else if (cause == QLatin1String("read-only"))
            QVERIFY(connection()->exec(QStringLiteral("PRAGMA query_only = 1")));
        else
            QVERIFY(connection()->exec(QStringLiteral("PRAGMA max_page_count = 2")));

        QVERIFY(rs->AddNew());
        QVERIFY(rs->setValue(QStringLiteral("recnumber"), 3));
        QVERIFY(rs->setValue(QStringLiteral("Name"), QString(20000, QLatin1Char('x'))));
        QCOMPARE(rs->Update().error(),
                 QStringLiteral("Could not store the new record in the database '%1': %2").arg(m_path, why));
        QCOMPARE(other.run({QStringLiteral("ROLLBACK")}).isEmpty(), cause == QLatin1String("lock"));
        QVERIFY(sqlite3_get_autocommit(connection()->handle()));
        QCOMPARE(storedRecnumbers(m_path), QList<int>({1, 2}));
    }

    // A commit that meets a reader of the journal is refused and stays
    // open, in SQLite as in the engine; it is committed once the reader
    // is done, or undone by a rollback; either way nothing stays locked.
    void aCommitRefusedAsLockedStaysOpen_data()
    {
        QTest::addColumn<bool>("commitAfterwards");
        QTest::newRow("committed again") << true;
        QTest::newRow("rolled back") << false;
    }
    void aCommitRefusedAsLockedStaysOpen()
    {
        QFETCH(bool, commitAfterwards);
        setWriteAheadLog(false);
        Result<> status;
        auto db = opened(DBEngine::OpenDatabase(m_path), &status);
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
        QVERIFY(rs);
        QVERIFY(DBEngine::BeginTrans());
        QVERIFY(rs->Edit());
        QVERIFY(rs->setValue(QStringLiteral("Name"), QStringLiteral("Anne")));
        QVERIFY(rs->Update());
        {
            OtherProgram reader(m_path);
            QCOMPARE(reader.run({QStringLiteral("BEGIN"), QStringLiteral("SELECT count(*) FROM table1")}), QString());
            QCOMPARE(DBEngine::CommitTrans().error(),
                     QStringLiteral("Could not save the changes in the database '%1': %2").arg(m_path, lockWords()));
            QVERIFY(DBEngine::inTransaction());
            QVERIFY(!sqlite3_get_autocommit(connection()->handle()));
            QCOMPARE(reader.run({QStringLiteral("ROLLBACK")}), QString());
        }
        if (commitAfterwards)
            QVERIFY(DBEngine::CommitTrans());
        else
            QVERIFY(DBEngine::Rollback());
        QVERIFY(!DBEngine::inTransaction());
        QVERIFY(sqlite3_get_autocommit(connection()->handle()));
        QVERIFY(!QFile::exists(m_path + QStringLiteral("-journal")));
        OtherProgram third(m_path);
        QCOMPARE(third.run({QStringLiteral("UPDATE table1 SET Name = Name")}), QString());
        QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1 WHERE recnumber = 1")),
                 QList<QVariantList>({{commitAfterwards ? QStringLiteral("Anne") : QStringLiteral("Ann")}}));
    }

    // A transaction that has only read holds no lock: another program
    // writes meanwhile, and the transaction's own store then sees it.
    void aTransactionThatOnlyReadHoldsNoLock_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::newRow("write-ahead log") << true;
        QTest::newRow("rollback journal") << false;
    }
    void aTransactionThatOnlyReadHoldsNoLock()
    {
        QFETCH(bool, writeAheadLog);
        setWriteAheadLog(writeAheadLog);
        Result<> status;
        auto db = opened(DBEngine::OpenDatabase(m_path), &status);
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
        QVERIFY(rs);
        QVERIFY(DBEngine::BeginTrans());
        QVERIFY(rs->MoveLast());
        QVERIFY(rs->FindFirst(QStringLiteral("recnumber = 1")));
        QVERIFY(rs->Edit());
        {
            OtherProgram writer(m_path);
            QCOMPARE(writer.run({QStringLiteral("UPDATE table1 SET Name = 'Bobby' WHERE recnumber = 2")}), QString());
        }
        QVERIFY(rs->setValue(QStringLiteral("Name"), QStringLiteral("Anne")));
        QVERIFY(rs->Update());
        QVERIFY(DBEngine::CommitTrans());
        QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Name FROM table1")),
                 QList<QVariantList>({{QStringLiteral("Anne")}, {QStringLiteral("Bobby")}}));
    }

    // Another program put a new file under the name while this one had the
    // old file open in the journal, which holds no lock between statements
    // that could have stopped it: a store into the old file would never be
    // seen again, so it is refused, and the new file is left alone.
    void aStoreIntoAFileReplacedMeanwhileIsRefused()
    {
        setWriteAheadLog(false);
        Result<> status;
        auto db = opened(DBEngine::OpenDatabase(m_path), &status);
        QVERIFY2(db, qPrintable(status.error()));
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
        QVERIFY(rs);
        const QString other = m_dir->filePath(QStringLiteral("other.mdb"));
        QCOMPARE(makeDatabase(other, {{QStringLiteral("Name"), dbText}}, {{7, QStringLiteral("Gil")}}), QString());
        QVERIFY(QFile::rename(m_path, m_path + QStringLiteral(".old")));
        QVERIFY(QFile::rename(other, m_path));

        QVERIFY(rs->AddNew());
        QVERIFY(rs->setValue(QStringLiteral("recnumber"), 3));
        QCOMPARE(rs->Update().error(),
                 QStringLiteral("Could not change the database '%1': another program has put a new file in its place "
                                "since it was opened here, so nothing was stored. Open the project again.")
                     .arg(m_path));
        QCOMPARE(storedRecnumbers(m_path), QList<int>({7}));
        QCOMPARE(storedRecnumbers(m_path + QStringLiteral(".old")), QList<int>({1, 2}));
    }
};

QTEST_GUILESS_MAIN(tst_locks)
#include "tst_locks.moc"
