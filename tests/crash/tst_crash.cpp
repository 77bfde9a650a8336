#include "daofixture.h"

#include "fieldtype.h"
#include "projectfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Writers killed with SIGKILL at random moments: whatever the moment, what
// they write is whole. Each case runs its writer a bounded number of times;
// the long runs are for a person hunting a fault, not for every build.
class tst_crash : public QObject
{
    Q_OBJECT

    static constexpr int runs = 20;

    // Starts a writer and waits for its first line, the sign that it has
    // begun writing; then lets it write for a random time up to `window`
    // milliseconds and kills it. Returns what it printed.
    static QByteArray killDuring(const QString &program, const QStringList &arguments, int window, int *waited)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, arguments);
        if (!p.waitForStarted(10000))
            return "not started";
        QByteArray out;
        while (!out.contains('\n') && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        *waited = int(QRandomGenerator::global()->bounded(window + 1));
        QThread::msleep(*waited);
        p.kill(); // SIGKILL
        p.waitForFinished(10000);
        return out + p.readAllStandardOutput();
    }

    // What a killed writer had fully printed.
    static QList<QByteArray> wholeLines(const QByteArray &out)
    {
        QList<QByteArray> lines = out.split('\n');
        lines.removeLast(); // empty, or a line cut off by the kill
        return lines;
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }

    // A write-ahead log that a killed (or still open) writer left beside
    // its database is part of it: SQLite reads it and folds it in.
    static QStringList filesIn(const QString &folder)
    {
        const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList files = all;
        files.removeIf([&](const QString &name) {
            return (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")))
                   && all.contains(name.chopped(4));
        });
        return files;
    }

    // Opens a database past the engine; the connection goes with the scope.
    struct Raw
    {
        QString name;
        explicit Raw(const QString &path) : name(QStringLiteral("crash%1").arg(quintptr(this)))
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
        }
        ~Raw() { QSqlDatabase::removeDatabase(name); }
        QList<QStringList> rows(const QString &sql) const
        {
            QList<QStringList> result;
            QSqlQuery q(QSqlDatabase::database(name, false));
            if (!q.exec(sql))
                return {{QStringLiteral("error: ") + q.lastError().text()}};
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                result << row;
            }
            return result;
        }
    };

    static QString store() { return QStringLiteral(KRV_CRASH_STORE); }
    static QString save() { return QStringLiteral(KRV_CRASH_SAVE); }
    static QString convert() { return QStringLiteral(KRV_CRASH_CONVERT); }

    // A design big enough that a save takes a while.
    static projectfile::Design design(int textboxes, const QString &field)
    {
        projectfile::Design d;
        d.hasFormSize = true;
        d.formHeight = 6000;
        d.formWidth = 10500;
        for (int k = 0; k < textboxes; ++k) {
            projectfile::Textbox t;
            t.dataField = QStringLiteral("%1%2").arg(field).arg(k);
            t.g = {float(300 * k), 200, 285, 1500};
            d.textboxes << t;
        }
        return d;
    }

    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // The data-entry form's helper is a GUI program; give it the
        // private runtime folder that a desktop session would.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void storedRecordsSurviveAKill()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("p.mdb"));
        QCOMPARE(testsupport::makeDatabase(db, {{QStringLiteral("Name"), dao::dbText}}, {}), QString());
        QSet<QByteArray> printed;
        for (int run = 0; run < runs; ++run) {
            int waited = 0;
            const QByteArray out = killDuring(store(), {db, QString::number(run * 1000000 + 1)}, 150, &waited);
            const QList<QByteArray> keys = wholeLines(out);
            QVERIFY2(!keys.isEmpty(), out.constData());
            for (const QByteArray &k : keys)
                printed.insert(k);

            const Raw raw(db);
            QCOMPARE(raw.rows(QStringLiteral("PRAGMA integrity_check")), QList<QStringList>({{QStringLiteral("ok")}}));
            QSet<QByteArray> stored;
            for (const QStringList &row : raw.rows(QStringLiteral("SELECT recnumber, Name FROM table1"))) {
                QCOMPARE(row.value(1), QStringLiteral("record ") + row.value(0));
                stored.insert(row.value(0).toLatin1());
            }
            const QSet<QByteArray> lost = printed - stored;
            QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("run %1, killed after %2 ms: %3 stored keys lost")
                                                   .arg(run).arg(waited).arg(lost.size())));
        }
    }

    void saveLeavesTheOldOrTheNewDesign()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.dbd")), b = dir.filePath(QStringLiteral("b.dbd"));
        QVERIFY(projectfile::saveFile(a, design(3000, QStringLiteral("Old"))));
        QVERIFY(projectfile::saveFile(b, design(2000, QStringLiteral("New"))));
        const QByteArray oldDesign = bytes(a), newDesign = bytes(b);
        const QString target = dir.filePath(QStringLiteral("p.dbd"));
        QVERIFY(QFile::copy(a, target));
        for (int run = 0; run < runs; ++run) {
            int waited = 0;
            const QByteArray out = killDuring(save(), {target, a, b}, 100, &waited);
            QVERIFY2(out.startsWith("saved\n"), out.constData());
            const QByteArray now = bytes(target);
            QVERIFY2(now == oldDesign || now == newDesign,
                     qPrintable(QStringLiteral("run %1, killed after %2 ms: the project file is neither design (%3 bytes)")
                                    .arg(run).arg(waited).arg(now.size())));
        }
        // Each save clears the temporary that the killed one before it left
        // beside the file: after one more, the folder holds no working file.
        QVERIFY(projectfile::saveFile(target, design(2000, QStringLiteral("New"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 QStringList({QStringLiteral("a.dbd"), QStringLiteral("b.dbd"), QStringLiteral("p.dbd")}));
    }

    void conversionIsWholeOrNotDone()
    {
        // The conversion's two databases, made once and copied for each run.
        QTemporaryDir dir;
        const QString oldDb = dir.filePath(QStringLiteral("old.mdb")), newDb = dir.filePath(QStringLiteral("new.mdb"));
        QCOMPARE(testsupport::makeDatabase(oldDb, {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("Phone"), dao::dbText}},
                                           {}),
                 QString());
        QCOMPARE(testsupport::makeDatabase(newDb, {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("Email"), dao::dbText}},
                                           {}),
                 QString());
        // The records in one transaction: a commit each would take longer
        // than all the runs.
        QList<QStringList> converted, old;
        {
            const Raw raw(oldDb);
            QSqlDatabase db = QSqlDatabase::database(raw.name, false);
            QVERIFY(db.transaction());
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO table1 (recnumber, Name, Phone) VALUES (?, ?, ?)")));
            for (int k = 1; k <= 1500; ++k) {
                const QString name = QStringLiteral("name %1").arg(k);
                q.addBindValue(k);
                q.addBindValue(name);
                q.addBindValue(QStringLiteral("%1").arg(k, 7, 10, QLatin1Char('0')));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
                converted << QStringList{QString::number(k), name, QString()};
                old << QStringList{QString::number(k), name, QStringLiteral("%1").arg(k, 7, 10, QLatin1Char('0'))};
            }
            QVERIFY(db.commit());
        }
        const QByteArray newBytes = bytes(newDb);

        const QString folder = dir.filePath(QStringLiteral("database"));
        const QString base = QDir(folder).filePath(QStringLiteral("p"));
        const QString mdb = base + QStringLiteral(".mdb"), newMdb = base + QStringLiteral(".new.mdb");
        auto fresh = [&] {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            return QFile::copy(oldDb, mdb) && QFile::copy(newDb, newMdb);
        };
        // The old database as its users know it: its records (a killed
        // conversion may leave its header's bookkeeping moved, or its log
        // beside it, which its next opener folds back).
        auto isOld = [&] {
            const Raw raw(mdb);
            return raw.rows(QStringLiteral("PRAGMA integrity_check")) == QList<QStringList>({{QStringLiteral("ok")}})
                   && raw.rows(QStringLiteral("SELECT recnumber, Name, Phone FROM table1 ORDER BY rowid")) == old;
        };
        auto isConverted = [&] {
            const Raw raw(mdb);
            return raw.rows(QStringLiteral("PRAGMA integrity_check")) == QList<QStringList>({{QStringLiteral("ok")}})
                   && raw.rows(QStringLiteral("SELECT recnumber, Name, Email FROM table1 ORDER BY rowid")) == converted;
        };
        // After a conversion: the converted database alone, or with the
        // updated version still beside it when the kill came before that
        // was removed (converting again gives the same result). No working
        // copy, neither this conversion's nor one an earlier killed
        // conversion left, which a conversion clears before it starts.
        auto onlyConverted = [&] {
            const QStringList left = filesIn(folder);
            return left == QStringList({QStringLiteral("p.mdb")})
                   || (left == QStringList({QStringLiteral("p.mdb"), QStringLiteral("p.new.mdb")})
                       && bytes(newMdb) == newBytes);
        };
        auto convertWhole = [&] {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(convert(), {base});
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };

        // How long one conversion takes here: the kills fall within it.
        QVERIFY(fresh());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(convertWhole());
        const int window = int(timer.elapsed());
        QVERIFY(isConverted());
        QCOMPARE(filesIn(folder), QStringList({QStringLiteral("p.mdb")}));

        // Each run starts from what the kill before it left, so that a
        // conversion also meets the leftovers of killed ones; a completed
        // conversion starts the next run afresh.
        QVERIFY(fresh());
        for (int run = 0; run < runs; ++run) {
            int waited = 0;
            killDuring(convert(), {base}, window, &waited);
            const QString when = QStringLiteral("run %1, killed after %2 ms of %3: ").arg(run).arg(waited).arg(window);
            if (isOld()) {
                QVERIFY2(bytes(newMdb) == newBytes, qPrintable(when + QStringLiteral("the updated version changed")));
                continue;
            }
            QVERIFY2(isConverted(), qPrintable(when + QStringLiteral("p.mdb is neither the old nor the converted database")));
            QVERIFY2(onlyConverted(), qPrintable(when + QStringLiteral("left: ") + filesIn(folder).join(u' ')));
            QVERIFY(fresh());
        }
        if (isOld()) {
            QVERIFY(convertWhole());
            QVERIFY(isConverted());
            QVERIFY2(onlyConverted(), qPrintable(QStringLiteral("left after the killed conversions: ") + filesIn(folder).join(u' ')));
        }
    }
};

QTEST_GUILESS_MAIN(tst_crash)
#include "tst_crash.moc"
