/*
 * Tests the steps taken on database files outside the engine: clearing what a killed writer left
 * beside a target, refusing to replace, remove or copy a file another connection holds, and the
 * life of a hidden working copy. OtherConnection opens a file with the raw SQLite library and
 * starts an immediate transaction, so the file stays locked until the object is destroyed. The
 * write-ahead log is switched off for the whole run, so databases use the rollback journal, and
 * init empties the temporary folder before each test so every row starts from an empty folder.
 */
#include "helper_daotest.h"

#include "connection.h"
#include "databasefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace dao::dbfile;

// A database file's steps outside the engine: what may be replaced or
// removed, and what a killed writer left beside it.
class tst_databasefile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // Hidden entries are included because every temporary name starts with a dot; sorting by name
    // lets results be compared with sorted expected lists.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // A failing QVERIFY here returns only from put, not from the calling test, though the failure
    // is still recorded.
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is closed when f leaves scope, so the bytes are on disk once put returns.
        f.write(bytes);
    }

    // Another connection that has `file` open in the rollback journal and
    // holds its lock (one reading or writing), until it goes.
    struct OtherConnection
    {
        sqlite3 *db = nullptr;
        explicit OtherConnection(const QString &file)
        {
            // Without a create flag the file must already exist; errors from open and BEGIN are
            // not checked, so a file that is no database simply yields no lock.
            sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        }
        // Closing the handle ends the open transaction and releases the lock; closing a null
        // handle does nothing.
        ~OtherConnection() { sqlite3_close_v2(db); }
    };

    void makeDatabaseAt(const QString &file)
    {
        // makeDatabase returns an empty string on success; the table has one text field Name of
        // size 10 and one row.
        QCOMPARE(makeDatabase(file, {{QStringLiteral("Name"), 10}}, {{1, QStringLiteral("one")}}), QString());
    }

private slots:
    void initTestCase() { dao::setWriteAheadLog(false); }
    void cleanupTestCase() { dao::setWriteAheadLog(true); }
    void init()
    {
        for (const QString &f : files())
            QFile::remove(path(f));
    }

    // What a killed writer left goes with its companions, unless the
    // temporary or what it stands beside (at any step) is held.
    void staleTemporariesGoUnlessTheyOrTheirTargetsAreHeld_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("left");
        // Four names tied to t.mdb: a temporary of a temporary, a copy, and the journal and log
        // companions of a second copy; kept holds a temporary of another target and the target
        // itself.
        const QStringList all = {QStringLiteral("..t.mdb.0badf00d.tmp.12345678.tmp"), QStringLiteral(".t.mdb.0badf00d.tmp"),
                                 QStringLiteral(".t.mdb.abcdef01.tmp-journal"), QStringLiteral(".t.mdb.abcdef01.tmp-wal")};
        const QStringList kept = {QStringLiteral(".other.mdb.0badf00d.tmp"), QStringLiteral("t.mdb")};
        QTest::newRow("nothing held") << QString() << kept;
        // Holding the copy keeps it and the nested temporary whose name begins with it, while the
        // abcdef01 companions still go.
        QStringList copyHeld = kept + QStringList({all.at(0), all.at(1)});
        copyHeld.sort();
        QTest::newRow("a copy held") << all.at(1) << copyHeld;
        QStringList everything = kept + all;
        everything.sort();
        // Holding the target keeps every file.
        QTest::newRow("the target held") << QStringLiteral("t.mdb") << everything;
    }

    void staleTemporariesGoUnlessTheyOrTheirTargetsAreHeld()
    {
        QFETCH(QString, held);
        QFETCH(QStringList, left);
        makeDatabaseAt(path(QStringLiteral("t.mdb")));
        // Only this copy is a real database, so it is the only temporary that OtherConnection can
        // lock; the others are plain bytes.
        makeDatabaseAt(path(QStringLiteral(".t.mdb.0badf00d.tmp")));
        for (const QString &n : {QStringLiteral("..t.mdb.0badf00d.tmp.12345678.tmp"),
                                 QStringLiteral(".t.mdb.abcdef01.tmp-journal"), QStringLiteral(".t.mdb.abcdef01.tmp-wal"),
                                 QStringLiteral(".other.mdb.0badf00d.tmp")})
            put(path(n), "left by a killed run");
        std::unique_ptr<OtherConnection> holder;
        // An empty held means no lock; otherwise the holder lives to the end of the test, across
        // the removal below.
        if (!held.isEmpty())
            holder = std::make_unique<OtherConnection>(path(held));
        removeStaleTemporaries(path(QStringLiteral("t.mdb")));
        QCOMPARE(files(), left);
    }

    // No step replaces or removes a file another connection has: it says
    // which file, which step and who has it.
    void aFileSomeoneHasIsLeftAlone_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("place") << QStringLiteral("place");
        QTest::newRow("put back") << QStringLiteral("put back");
        QTest::newRow("remove") << QStringLiteral("remove");
        QTest::newRow("copy") << QStringLiteral("copy");
    }

    void aFileSomeoneHasIsLeftAlone()
    {
        QFETCH(QString, step);
        const QString target = path(QStringLiteral("t.mdb"));
        const QString other = path(QStringLiteral("other.mdb"));
        makeDatabaseAt(target);
        makeDatabaseAt(other);
        // Snapshot of the target's bytes, compared at the end to prove the refused step changed
        // nothing.
        const QByteArray before = [&] {
            QFile f(target);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const OtherConnection holder(target);
        // place and putBack take the source then the target, remove takes only the target, and
        // every other step name falls through to copy.
        Outcome<> r = step == QLatin1String("place")      ? place(other, target)
                      : step == QLatin1String("put back") ? putBack(other, target)
                      : step == QLatin1String("remove")   ? remove(target)
                                                          : copy(other, target);
        QVERIFY(!r);
        QCOMPARE(r.problem().holder, Holder::Another);
        QCOMPARE(r.problem().file, target);
        const QString reason = QStringLiteral("another user or program has the database %1 open").arg(target);
        // Only copy wraps the reason in a message naming both files, with advice; the other steps
        // report the Hold step with the bare reason.
        if (step == QLatin1String("copy")) {
            QCOMPARE(r.problem().step, Problem::Step::Copy);
            QCOMPARE(r.error(), QStringLiteral("%1 cannot be copied to %2: %3; close it there, then try again")
                                    .arg(other, target, reason));
        } else {
            QCOMPARE(r.problem().step, Problem::Step::Hold);
            QCOMPARE(r.error(), reason);
        }
        // No temporary was left behind by the refused step.
        QCOMPARE(files(), QStringList({QStringLiteral("other.mdb"), QStringLiteral("t.mdb")}));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A working copy stands hidden beside its target, is held while it
    // waits, and goes with its companions unless it was put in place; its
    // failure names the files the user knows.
    void aWorkingCopyGoesUnlessPlaced_data()
    {
        QTest::addColumn<bool>("placed");
        QTest::newRow("dropped") << false;
        QTest::newRow("placed") << true;
    }

    void aWorkingCopyGoesUnlessPlaced()
    {
        QFETCH(bool, placed);
        const QString source = path(QStringLiteral("source.mdb"));
        const QString target = path(QStringLiteral("t.mdb"));
        makeDatabaseAt(source);
        // The target exists with bytes that are no database, so whether it was replaced shows in
        // its content.
        put(target, "an earlier file");
        {
            // The working copy lives only inside this block; leaving it is when an unplaced copy
            // must disappear.
            Outcome<WorkingCopy> work = WorkingCopy::make(source, target);
            QVERIFY2(work, qPrintable(work.error()));
            QVERIFY(QFileInfo(work->path()).fileName().startsWith(QStringLiteral(".t.mdb.")));
            QCOMPARE(shownName(work->path()), source);
            // While it waits the copy counts as held by another, so the stale sweep just below
            // must leave it in place.
            QCOMPARE(holderOf(work->path()), Holder::Another);
            removeStaleTemporaries(target);
            QVERIFY(QFile::exists(work->path()));
            if (placed)
                QVERIFY(work->putInPlace());
        }
        QCOMPARE(files(), QStringList({QStringLiteral("source.mdb"), QStringLiteral("t.mdb")}));
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The earlier bytes survive exactly when the copy was not put in place.
        QCOMPARE(earlier.readAll() == "an earlier file", !placed);
        earlier.close();

        // A source that is no database makes make fail with a message naming source and target,
        // and no temporary stays.
        put(source, "no database");
        Outcome<WorkingCopy> failed = WorkingCopy::make(source, target);
        QVERIFY(!failed);
        QCOMPARE(failed.error(), QStringLiteral("%1 cannot be copied to %2: it is not a database that this program can open")
                                     .arg(source, target));
        QCOMPARE(files(), QStringList({QStringLiteral("source.mdb"), QStringLiteral("t.mdb")}));
    }
};

QTEST_GUILESS_MAIN(tst_databasefile)
#include "tst_databasefile.moc"
