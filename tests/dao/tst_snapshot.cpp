/*
 * Tests dao::copyDatabase, which copies a database to a target path only as far as it is
 * committed, and the cases where it refuses. Every case works in one temporary folder that init
 * empties and builds sources with makeSource. Each case checks the copy with integrity and rawRows
 * and the folder with files(), so a leftover temporary or journal beside the target shows as an
 * unexpected name. Engine connections, a Workspace connection and plain QSQLITE connections hold
 * transactions open while the copy runs, and each case closes them before the final folder check.
 * The rollback journal is used throughout except in the write-ahead log case, which switches the
 * log on and back off itself.
 */
#include "helper_daotest.h"

#include "connection.h"
#include "snapshot.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The copy of a database as it stands committed, through a connection of its
// own, written beside the target and moved over it only when complete.
class tst_snapshot : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Joins a file name to the shared temporary folder.
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        // A missing or unreadable file gives an empty array, so a byte comparison also catches a
        // target that disappeared.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Hidden files are listed and the names sorted, so a leftover journal, -wal or -shm file shows
    // up and lists compare in a fixed order.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    static QString integrity(const QString &file)
    {
        const auto rows = rawRows(file, QStringLiteral("PRAGMA integrity_check"));
        // A sound file answers "ok" in the first row; no rows gives an empty text, which never
        // equals "ok".
        return rows.isEmpty() ? QString() : rows.first().value(0).toString();
    }

    void makeSource(const QString &name)
    {
        // Two committed records, 1 "one" and 2 "two"; an empty result means makeDatabase
        // succeeded.
        QCOMPARE(makeDatabase(path(name), {{QStringLiteral("Name"), 10}},
                              {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}}),
                 QString());
    }

private slots:
    // The cases below are about the rollback journal, where a writer's lock
    // keeps the copy out; the write-ahead log has its own case at the end.
    void initTestCase() { dao::setWriteAheadLog(false); }
    // Restores the write-ahead log setting that initTestCase switched off for the cases in this
    // class.
    void cleanupTestCase() { dao::setWriteAheadLog(true); }

    void init()
    {
        // All cases share m_dir, so every file the previous case left, hidden ones included, is
        // removed first.
        for (const QString &f : files())
            QFile::remove(path(f));
    }

    void aCopyHoldsOnlyWhatIsCommitted()
    {
        makeSource(QStringLiteral("source.mdb"));
        // The engine's own connection, in a transaction with changes stored
        // but not committed.
        Result<> status;
        auto db = opened(dao::DBEngine::OpenDatabase(path(QStringLiteral("source.mdb"))), &status);
        QVERIFY2(db, qPrintable(status.error()));
        // Inside this transaction record 1 is renamed and record 3 added, and neither is committed
        // when the copy runs.
        QVERIFY(dao::DBEngine::BeginTrans());
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
        QVERIFY(rs);
        QVERIFY(rs->MoveFirst());
        QVERIFY(rs->Edit());
        QVERIFY(rs->setValue(QStringLiteral("Name"), QStringLiteral("uncommitted")));
        QVERIFY(rs->Update());
        QVERIFY(rs->AddNew());
        QVERIFY(rs->setValue(QStringLiteral("recnumber"), 3));
        QVERIFY(rs->Update());

        const Result<> r = dao::copyDatabase(path(QStringLiteral("source.mdb")), path(QStringLiteral("copy.mdb")));
        QVERIFY2(r, qPrintable(r.error()));
        QCOMPARE(integrity(path(QStringLiteral("copy.mdb"))), QStringLiteral("ok"));
        // The copy holds the two records as committed: the original name and no record 3.
        QCOMPARE(rawRows(path(QStringLiteral("copy.mdb")), QStringLiteral("SELECT recnumber, Name FROM table1")),
                 QList<QVariantList>({{1, QStringLiteral("one")}, {2, QStringLiteral("two")}}));
        // The rollback comes before rs and db close; afterwards the folder must hold only the two
        // databases, with no journal and no temporary beside the copy.
        QVERIFY(dao::DBEngine::Rollback());
        rs.reset();
        db.reset();
        QCOMPARE(files(), QStringList({QStringLiteral("copy.mdb"), QStringLiteral("source.mdb")}));
    }

    void aChangeThatSpilledIntoTheFileIsNotCopied()
    {
        makeSource(QStringLiteral("source.mdb"));
        makeSource(QStringLiteral("earlier.mdb"));
        const QByteArray earlier = bytesOf(path(QStringLiteral("earlier.mdb")));
        Result<> status;
        auto db = opened(dao::DBEngine::OpenDatabase(path(QStringLiteral("source.mdb"))), &status);
        QVERIFY2(db, qPrintable(status.error()));
        // A pending change too big for the engine's memory is written into
        // the file before it is committed: a plain copy of the file now would
        // hold half of it.
        auto connection = opened(dao::Workspace::instance().connect(path(QStringLiteral("source.mdb"))), &status);
        // A two-page cache cannot hold 100 records of 500 characters each, and the check below
        // confirms from the file's own bytes that the pending text reached the file.
        QVERIFY(connection->exec(QStringLiteral("PRAGMA cache_size = 2")));
        QVERIFY(dao::DBEngine::BeginTrans());
        auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
        for (int i = 0; i < 100; ++i) {
            QVERIFY(rs->AddNew());
            QVERIFY(rs->setValue(QStringLiteral("recnumber"), 10 + i));
            QVERIFY(rs->setValue(QStringLiteral("Name"), QString(500, QLatin1Char('p'))));
            QVERIFY(rs->Update());
        }
        QVERIFY(bytesOf(path(QStringLiteral("source.mdb"))).contains(QByteArray(500, 'p')));

        // The copy must refuse rather than take the half-written state, and the existing target
        // must stay byte for byte as it was.
        const Result<> r = dao::copyDatabase(path(QStringLiteral("source.mdb")), path(QStringLiteral("earlier.mdb")));
        QCOMPARE(r.error(), QStringLiteral("%1 cannot be copied to %2: the database stayed locked by a change being "
                                           "written to it; try again once that change is saved or cancelled")
                                .arg(path(QStringLiteral("source.mdb")), path(QStringLiteral("earlier.mdb"))));
        QCOMPARE(bytesOf(path(QStringLiteral("earlier.mdb"))), earlier);
        QVERIFY(dao::DBEngine::Rollback());
        rs.reset();
        connection.reset();
        db.reset();
        // With the change rolled back and every connection closed, the same copy goes through and
        // holds only the two committed records.
        QVERIFY(dao::copyDatabase(path(QStringLiteral("source.mdb")), path(QStringLiteral("earlier.mdb"))));
        QCOMPARE(rawRows(path(QStringLiteral("earlier.mdb")), QStringLiteral("SELECT count(*) FROM table1")),
                 QList<QVariantList>({{2}}));
    }

    void aLockedSourceIsTriedAgainThenReported()
    {
        makeSource(QStringLiteral("source.mdb"));
        makeSource(QStringLiteral("earlier.mdb"));
        const QByteArray earlier = bytesOf(path(QStringLiteral("earlier.mdb")));
        {
            // Another writer in the middle of its commit holds the file exclusively.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(path(QStringLiteral("source.mdb")));
            QVERIFY(other.open());
            QSqlQuery q(other);
            // BEGIN EXCLUSIVE takes the exclusive lock at once under the rollback journal, so no
            // other connection can read the file until the ROLLBACK.
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("UPDATE table1 SET Name = 'locked'")));

            const Result<> r = dao::copyDatabase(path(QStringLiteral("source.mdb")), path(QStringLiteral("earlier.mdb")));
            QCOMPARE(r.error(), QStringLiteral("%1 cannot be copied to %2: the database stayed locked by a change being "
                                               "written to it; try again once that change is saved or cancelled")
                                    .arg(path(QStringLiteral("source.mdb")), path(QStringLiteral("earlier.mdb"))));
            QCOMPARE(bytesOf(path(QStringLiteral("earlier.mdb"))), earlier);
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            q.finish();
            other.close();
        }
        // Removed only after the block ends, so no QSqlDatabase or QSqlQuery still uses the
        // connection, as Qt requires.
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // The refused copy left no temporary file beside the target.
        QCOMPARE(files(), QStringList({QStringLiteral("earlier.mdb"), QStringLiteral("source.mdb")}));
        // Once the lock is gone the copy goes through.
        QVERIFY(dao::copyDatabase(path(QStringLiteral("source.mdb")), path(QStringLiteral("earlier.mdb"))));
        QCOMPARE(integrity(path(QStringLiteral("earlier.mdb"))), QStringLiteral("ok"));
    }

    void whatCannotBeCopied_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("sourceBytes");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("why");
        // why is the tail of the expected message; a "%1" in it is filled with the temporary
        // folder's path.
        QTest::newRow("no source") << "missing.mdb" << QByteArray() << "copy.mdb" << "the file does not exist";
        QTest::newRow("a text file") << "notes.mdb" << QByteArray("just some notes") << "copy.mdb"
                                     << "it is not a database that this program can open";
        QTest::newRow("damaged after its header")
            << "damaged.mdb" << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, 'x') << "copy.mdb"
            << "it is not a database that this program can open";
        QTest::newRow("no target folder") << "source.mdb" << QByteArray() << "gone/copy.mdb"
                                          << "the folder %1/gone does not exist";
    }

    void whatCannotBeCopied()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, sourceBytes);
        QFETCH(QString, target);
        QFETCH(QString, why);
        // Only "source.mdb" is built as a real database; the other rows write sourceBytes as
        // given, and an empty array ("no source") writes nothing.
        if (source == QLatin1String("source.mdb")) {
            makeSource(source);
        } else if (!sourceBytes.isEmpty()) {
            QFile f(path(source));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(sourceBytes);
        }
        // An existing copy.mdb is the target in three rows and a bystander for "gone/copy.mdb";
        // either way it must come out unchanged.
        makeSource(QStringLiteral("copy.mdb"));
        const QByteArray earlier = bytesOf(path(QStringLiteral("copy.mdb")));
        const QStringList before = files();

        const Result<> r = dao::copyDatabase(path(source), path(target));
        QCOMPARE(r.error(), QStringLiteral("%1 cannot be copied to %2: %3")
                                .arg(path(source), path(target), why.contains(QLatin1String("%1")) ? why.arg(m_dir.path()) : why));
        // A refused copy adds no file and changes none.
        QCOMPARE(files(), before);
        QCOMPARE(bytesOf(path(QStringLiteral("copy.mdb"))), earlier);
    }

    void aCopyTakesWhatTheLogHolds()
    {
        // Committed records still in the write-ahead log of an open database,
        // and a change another writer has not committed: the copy holds the
        // first and not the second, and is one plain file in journal mode.
        dao::setWriteAheadLog(true);
        makeSource(QStringLiteral("source.mdb"));
        Result<> status;
        auto db = opened(dao::DBEngine::OpenDatabase(path(QStringLiteral("source.mdb"))), &status);
        QVERIFY2(db, qPrintable(status.error()));
        auto connection = opened(dao::Workspace::instance().connect(path(QStringLiteral("source.mdb"))), &status);
        QVERIFY(connection->walMode());
        // With automatic checkpoints off, record 3 committed below stays in the -wal file instead
        // of moving into the main file, as the size check after it confirms.
        QVERIFY(connection->exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        {
            // The recordset lives in its own block so it is closed before the other writer begins.
            auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
            QVERIFY(rs->AddNew());
            QVERIFY(rs->setValue(QStringLiteral("recnumber"), 3));
            QVERIFY(rs->setValue(QStringLiteral("Name"), QStringLiteral("three")));
            QVERIFY(rs->Update());
        }
        QVERIFY(QFileInfo(path(QStringLiteral("source.mdb-wal"))).size() > 0);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            other.setDatabaseName(path(QStringLiteral("source.mdb")));
            QVERIFY(other.open());
            QSqlQuery q(other);
            // BEGIN IMMEDIATE takes the write lock, yet under the write-ahead log readers are not
            // blocked by it, so the copy must succeed here.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("UPDATE table1 SET Name = 'pending'")));

            const Result<> r = dao::copyDatabase(path(QStringLiteral("source.mdb")), path(QStringLiteral("copy.mdb")));
            QVERIFY2(r, qPrintable(r.error()));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        // The source's -wal and -shm stay while the engine connections are open; the copy has
        // neither.
        QCOMPARE(files(), QStringList({QStringLiteral("copy.mdb"), QStringLiteral("source.mdb"),
                                       QStringLiteral("source.mdb-shm"), QStringLiteral("source.mdb-wal")}));
        QCOMPARE(integrity(path(QStringLiteral("copy.mdb"))), QStringLiteral("ok"));
        // Journal mode delete means the copy is one plain file without a log of its own.
        QCOMPARE(rawRows(path(QStringLiteral("copy.mdb")), QStringLiteral("PRAGMA journal_mode")),
                 QList<QVariantList>({{QStringLiteral("delete")}}));
        // Record 3 comes from the log, and the names are the committed ones, not the writer's
        // 'pending'.
        QCOMPARE(rawRows(path(QStringLiteral("copy.mdb")), QStringLiteral("SELECT recnumber, Name FROM table1")),
                 QList<QVariantList>({{1, QStringLiteral("one")}, {2, QStringLiteral("two")}, {3, QStringLiteral("three")}}));
        connection.reset();
        db.reset();
        // Switching the log back off leaves later cases as initTestCase set them; with the
        // connections closed, the source's -wal and -shm are gone.
        dao::setWriteAheadLog(false);
        QCOMPARE(files(), QStringList({QStringLiteral("copy.mdb"), QStringLiteral("source.mdb")}));
    }

    void aCopyOntoItselfLeavesTheFile()
    {
        makeSource(QStringLiteral("source.mdb"));
        const QByteArray bytes = bytesOf(path(QStringLiteral("source.mdb")));
        // "/./" names the same file by another spelling; the copy succeeds and leaves the bytes
        // and the folder as they were.
        QVERIFY(dao::copyDatabase(path(QStringLiteral("source.mdb")), m_dir.path() + QStringLiteral("/./source.mdb")));
        QCOMPARE(bytesOf(path(QStringLiteral("source.mdb"))), bytes);
        QCOMPARE(files(), QStringList({QStringLiteral("source.mdb")}));
    }
};

QTEST_GUILESS_MAIN(tst_snapshot)
#include "tst_snapshot.moc"
