#include "helper_daotest.h"

#include "connection.h"
#include "copyroom.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// What a copy of a database writes into the target's folder: its pages, and
// beside them the backup's journal, or, for pages of the write-ahead-log
// kind, the log's index and the journal of page 1 while the copy is
// returned to the rollback journal.
class tst_copyroom : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private slots:
    void wholeBlocks_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("blockSize");
        QTest::addColumn<qint64>("taken");
        QTest::newRow("nothing") << qint64(0) << qint64(4096) << qint64(0);
        QTest::newRow("one byte") << qint64(1) << qint64(4096) << qint64(4096);
        QTest::newRow("two whole blocks") << qint64(8192) << qint64(4096) << qint64(8192);
        QTest::newRow("a byte into the third") << qint64(8193) << qint64(4096) << qint64(12288);
        QTest::newRow("blocks not known") << qint64(100) << qint64(0) << qint64(100);
    }
    void wholeBlocks()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, blockSize);
        QFETCH(qint64, taken);
        QCOMPARE(dao::inBlocks(bytes, blockSize), taken);
    }

    void besideTheCopy_data()
    {
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<bool>("logKind");
        QTest::addColumn<qint64>("blockSize");
        QTest::addColumn<qint64>("memoryPage");
        QTest::addColumn<qint64>("beside");
        // The journal's header: one sector of 512 bytes, in one block.
        QTest::newRow("journal, 4 KiB blocks") << qint64(4096) << false << qint64(4096) << qint64(4096) << qint64(4096);
        QTest::newRow("journal, 1 KiB blocks") << qint64(4096) << false << qint64(1024) << qint64(4096) << qint64(1024);
        QTest::newRow("journal, blocks not known") << qint64(4096) << false << qint64(0) << qint64(4096) << qint64(512);
        // The log's index: a byte at the end of each memory page of 32 KiB.
        QTest::newRow("log, 4 KiB blocks") << qint64(4096) << true << qint64(4096) << qint64(4096) << qint64(32768);
        QTest::newRow("log, 1 KiB blocks") << qint64(4096) << true << qint64(1024) << qint64(4096) << qint64(8192);
        QTest::newRow("log, 16 KiB memory pages") << qint64(4096) << true << qint64(4096) << qint64(16384)
                                                  << qint64(8192);
        QTest::newRow("log, blocks not known") << qint64(4096) << true << qint64(0) << qint64(4096) << qint64(32768);
        // Page 1's journal: the header, the page and 8 bytes.
        QTest::newRow("log, 64 KiB pages") << qint64(65536) << true << qint64(4096) << qint64(4096) << qint64(69632);
    }
    void besideTheCopy()
    {
        QFETCH(qint64, pageSize);
        QFETCH(bool, logKind);
        QFETCH(qint64, blockSize);
        QFETCH(qint64, memoryPage);
        QFETCH(qint64, beside);
        dao::DatabaseCopy copy;
        copy.pageSize = pageSize;
        copy.pageCount = 2;
        copy.logKind = logKind;
        QCOMPARE(dao::copyBesideBytes(copy, blockSize, memoryPage), beside);
    }

    // A closed database: its pages are the file. Held open in the
    // write-ahead log, its pages carry that kind, and those still in the log
    // count too.
    void theShapeOfADatabase()
    {
        const QString db = path(QStringLiteral("shape.mdb"));
        QCOMPARE(makeDatabase(db, {{QStringLiteral("Name"), 10}}, {{1, QStringLiteral("one")}}), QString());
        Result<dao::DatabaseCopy> copy = dao::databaseCopyOf(db);
        QVERIFY2(copy, qPrintable(copy.error()));
        QCOMPARE(copy->pageSize * copy->pageCount, QFileInfo(db).size());
        QVERIFY(!copy->logKind);
        QCOMPARE(copy->sectorSize, qint64(512));

        dao::setWriteAheadLog(true);
        Result<> status;
        auto connection = opened(dao::Workspace::instance().connect(db), &status);
        QVERIFY2(connection, qPrintable(status.error()));
        QVERIFY(connection->walMode());
        QVERIFY(connection->exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        QVERIFY(connection->exec(QStringLiteral("INSERT INTO table1 (recnumber, Name) VALUES (2, hex(randomblob(20000)))")));
        copy = dao::databaseCopyOf(db);
        QVERIFY2(copy, qPrintable(copy.error()));
        QVERIFY(copy->logKind);
        QVERIFY(copy->pageSize * copy->pageCount > QFileInfo(db).size());
        connection.reset();

        // Once the last connection has closed, it is one plain file again.
        copy = dao::databaseCopyOf(db);
        QVERIFY2(copy, qPrintable(copy.error()));
        QVERIFY(!copy->logKind);
        QCOMPARE(copy->pageSize * copy->pageCount, QFileInfo(db).size());
    }

    void aFileThatIsNoDatabase()
    {
        const QString file = path(QStringLiteral("text.mdb"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
        f.close();
        const Result<dao::DatabaseCopy> copy = dao::databaseCopyOf(file);
        QCOMPARE(copy.error(), QStringLiteral("%1 cannot be read: it is not a database that this program can open").arg(file));
    }
};

QTEST_MAIN(tst_copyroom)
#include "tst_copyroom.moc"
