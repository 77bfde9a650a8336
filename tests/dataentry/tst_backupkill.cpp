#include "helper_fixture.h"
#include "helper_records.h"
#include "helper_unwritable.h"

#include "projectbackup.h"
#include "selectfolder.h"

#include "folderlist.h"
#include "module1.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <memory>

using namespace Qt::StringLiterals;

using namespace fixture;

namespace {

// What a back-up folder holds of one project: its project file and the
// records of its database, or nothing for a file that is not there.
struct Pair
{
    QByteArray project;
    Rows records;
    bool hasProject = false;
    bool hasDatabase = false;
    bool operator==(const Pair &o) const
    {
        return hasProject == o.hasProject && hasDatabase == o.hasDatabase && project == o.project
               && records == o.records;
    }
};

Pair pairIn(const QString &folder, const QString &project)
{
    Pair pair;
    const QString file = QDir(folder).filePath(project);
    const QString database = QDir(folder).filePath(projectbackup::databaseName(project));
    pair.hasProject = QFile::exists(file);
    if (pair.hasProject)
        pair.project = fileBytes(file);
    // Opening a file that is not there would make one.
    pair.hasDatabase = QFile::exists(database);
    if (pair.hasDatabase)
        pair.records = rawRows(database, u"SELECT recnumber, Name FROM table1 ORDER BY rowid"_s);
    return pair;
}

} // namespace

// A back-up killed at each of its renames in turn: each project in the
// target folder is then its earlier pair or its new pair, whole, or the next
// back-up puts the earlier pair back before anything else, even one that
// fails at once; the back-up after that leaves the new pairs and nothing
// beside them.
class tst_backupkill : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_target;

    QString inTarget(const QString &file) const { return QDir(m_target->path()).filePath(file); }

    // The back-up of `projects` in a process of its own, killed by SIGKILL
    // as it starts its n-th rename. Returns its messages; *killed says
    // whether the kill came before it ended.
    QStringList backUpKilledAt(int n, const QStringList &projects, bool *killed) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The leak checker cannot run under ptrace: in a sanitized build it
        // would end the writer with an error of its own at exit.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString asan = env.value(u"ASAN_OPTIONS"_s);
        env.insert(u"ASAN_OPTIONS"_s, asan.isEmpty() ? u"detect_leaks=0"_s : asan + u":detect_leaks=0"_s);
        p.setProcessEnvironment(env);
        p.start(u"strace"_s, QStringList{u"-f"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s,
                                         u"inject=rename,renameat,renameat2:signal=SIGKILL:when=%1"_s.arg(n),
                                         QStringLiteral(KRV_BACKUP_WRITER), m_app->path(), m_target->path()}
                                 + projects);
        if (!p.waitForFinished(120000))
            p.kill();
        *killed = p.exitStatus() == QProcess::CrashExit || p.exitCode() == 128 + SIGKILL;
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // OK of the folder dialog in this program, with `projects` chosen.
    QStringList backUpHere(const QStringList &projects)
    {
        Module1::backupfiles = projects;
        Module1::backupcount = qint16(projects.size());
        m_dialogs->clear();
        selectfolder *d = selectfolderInstance::get();
        if (!d->backupdir->setPath(m_target->path()))
            return {u"the target cannot be opened"_s};
        d->backup->onClick();
        selectfolderInstance::unload();
        return m_dialogs->messages();
    }

    QString succeeded() const
    {
        return u"Your Projects have been Backed-Up successfully!\n\nThe copies are in the folder:\n%1"_s.arg(
            m_target->path());
    }

    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // The back-up's own process is a GUI program; give it the private
        // runtime folder that a desktop session would.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void init()
    {
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        m_target = std::make_unique<QTemporaryDir>();
        Module1::backupfiles.clear();
        Module1::backupcount = 0;
    }
    void cleanup()
    {
        selectfolderInstance::unload();
        QCOMPARE(m_dialogs->unexpected, QStringList());
        m_dialogs.reset();
        m_target.reset();
        m_app.reset();
    }

    void killedAtEachRename_data()
    {
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QStringList>("backedUpBefore");
        QTest::newRow("over an earlier back-up") << QStringList{u"alpha.dbd"_s} << QStringList{u"alpha.dbd"_s};
        QTest::newRow("two projects over earlier back-ups")
            << QStringList{u"alpha.dbd"_s, u"beta.dbd"_s} << QStringList{u"alpha.dbd"_s, u"beta.dbd"_s};
        QTest::newRow("new to the folder") << QStringList{u"alpha.dbd"_s} << QStringList{};
    }
    void killedAtEachRename()
    {
        QFETCH(QStringList, projects);
        QFETCH(QStringList, backedUpBefore);
        QVERIFY2(!QStandardPaths::findExecutable(u"strace"_s).isEmpty(), "strace is installed by tools/setup.sh");

        // The earlier back-up, kept aside to start each run from.
        QMap<QString, Pair> earlier, newer;
        QTemporaryDir earlierCopies;
        for (const QString &project : projects) {
            const QString name = project.chopped(4);
            addProject(name, records::nameAndOptions(), {{1, u"earlier"_s}});
        }
        QStringList made;
        QVERIFY(projectbackup::copyProjects(databaseFolder(), earlierCopies.path(), backedUpBefore, &made));
        for (const QString &project : projects) {
            earlier[project] = pairIn(earlierCopies.path(), project);
            // The project has changed since: another control, another record.
            projectfile::Design two = records::nameAndOptions();
            two.textboxes << two.textboxes.first();
            QCOMPARE(writeProject(projectPath(project.chopped(4)), two), QString());
            QCOMPARE(makeDatabase(QDir(databaseFolder()).filePath(projectbackup::databaseName(project)),
                                  {{u"Name"_s, 10}}, {{1, u"newer"_s}}),
                     QString());
            newer[project] = pairIn(databaseFolder(), project);
        }
        const QString unreadable = QDir(databaseFolder()).filePath(projectbackup::databaseName(projects.first()));
        QStringList whole;
        for (const QString &project : projects)
            whole << project << projectbackup::databaseName(project);
        whole.sort();

        int kills = 0;
        bool setAsideSeen = false;
        for (int n = 1;; ++n) {
            QVERIFY2(n < 100, "the back-up never ran to its end");
            for (const QString &name : filesIn(m_target->path()))
                QVERIFY(QFile::remove(inTarget(name)));
            for (const QString &name : filesIn(earlierCopies.path()))
                QVERIFY(QFile::copy(QDir(earlierCopies.path()).filePath(name), inTarget(name)));

            bool killed = false;
            const QStringList shown = backUpKilledAt(n, projects, &killed);
            if (!killed) {
                QCOMPARE(shown, QStringList({succeeded().replace(u'\n', u" | "_s)}));
                for (const QString &project : projects)
                    QVERIFY(pairIn(m_target->path(), project) == newer[project]);
                QCOMPARE(filesIn(m_target->path()), whole);
                break;
            }
            ++kills;
            QCOMPARE(shown, QStringList());
            for (const QString &project : projects) {
                const Pair now = pairIn(m_target->path(), project);
                setAsideSeen = setAsideSeen || !(now == earlier[project] || now == newer[project]);
            }

            // The next back-up fails on a source it cannot read; before
            // that, it has put every earlier pair back.
            const QString moved = unreadable + u".away"_s;
            QVERIFY(QFile::rename(unreadable, moved));
            const QStringList failed = backUpHere(projects);
            QVERIFY(QFile::rename(moved, unreadable));
            QCOMPARE(failed,
                     QStringList({u"Nothing has been backed up: %1 cannot be read: the file does not exist."_s.arg(
                         unreadable)}));
            for (const QString &project : projects) {
                const Pair now = pairIn(m_target->path(), project);
                QVERIFY2(now == earlier[project] || now == newer[project],
                         qPrintable(u"killed at rename %1: %2 is neither its earlier pair nor its new one"_s.arg(n).arg(
                             project)));
            }

            // The one after that leaves the new pairs, and nothing else.
            QCOMPARE(backUpHere(projects), QStringList({succeeded()}));
            for (const QString &project : projects)
                QVERIFY(pairIn(m_target->path(), project) == newer[project]);
            QCOMPARE(filesIn(m_target->path()), whole);
        }
        // The kills reached the renames that put the pairs in place.
        QVERIFY(kills >= 2 * projects.size());
        QVERIFY(setAsideSeen);
    }

    // Where what a killed back-up set aside cannot be put back, nothing is
    // copied and nothing set aside is lost: once the folder can be written
    // again, the next back-up puts it back and goes on.
    void whatCannotBePutBackStopsTheBackUp()
    {
        addProject(u"alpha"_s, records::nameAndOptions(), {{1, u"earlier"_s}});
        QCOMPARE(backUpHere({u"alpha.dbd"_s}), QStringList({succeeded()}));
        const Pair earlier = pairIn(m_target->path(), u"alpha.dbd"_s);
        QCOMPARE(makeDatabase(QDir(databaseFolder()).filePath(u"alpha.mdb"_s), {{u"Name"_s, 10}}, {{1, u"newer"_s}}),
                 QString());
        // Killed at the first rename that leaves the pair not whole.
        for (int n = 1; pairIn(m_target->path(), u"alpha.dbd"_s) == earlier; ++n) {
            QVERIFY2(n < 100, "no rename left the pair set aside");
            bool killed = false;
            backUpKilledAt(n, {u"alpha.dbd"_s}, &killed);
            QVERIFY(killed);
        }
        const QStringList left = filesIn(m_target->path());
        {
            const fixture::Unwritable locked(m_target->path());
            if (!locked.refuses())
                QSKIP("this file system lets every folder be written");
            QCOMPARE(backUpHere({u"alpha.dbd"_s}),
                     QStringList({u"Nothing has been backed up: a Back-Up into this folder stopped before its end, and "
                                 "the earlier copies it set aside cannot be put back: %1 cannot be replaced: the "
                                 "folder %2 cannot be written to."_s.arg(inTarget(u"alpha.dbd"_s), m_target->path())}));
        }
        QCOMPARE(filesIn(m_target->path()), left);
        QCOMPARE(backUpHere({u"alpha.dbd"_s}), QStringList({succeeded()}));
        QCOMPARE(filesIn(m_target->path()), QStringList({u"alpha.dbd"_s, u"alpha.mdb"_s}));
        QCOMPARE(pairIn(m_target->path(), u"alpha.dbd"_s).records, Rows({{1, u"newer"_s}}));
    }

    // One back-up at a time writes into a folder: while another (in this
    // program or another) is under way, OK says so and copies nothing.
    void anotherBackUpIntoTheFolderGoesFirst()
    {
        addProject(u"alpha"_s, records::nameAndOptions(), {{1, u"A"_s}});
        const int fd = ::open(QFile::encodeName(m_target->path()).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        QCOMPARE(backUpHere({u"alpha.dbd"_s}),
                 QStringList({u"Another Back-Up into the folder %1 is under way. Wait until it has finished, then "
                             "press OK again."_s.arg(m_target->path())}));
        QCOMPARE(filesIn(m_target->path()), QStringList());
        ::close(fd);
        QCOMPARE(backUpHere({u"alpha.dbd"_s}), QStringList({succeeded()}));
    }
};

QTEST_MAIN(tst_backupkill)
#include "tst_backupkill.moc"
