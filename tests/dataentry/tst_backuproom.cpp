#include "helper_fixture.h"
#include "helper_records.h"

#include "form2.h"
#include "selectfolder.h"

#include "copyroom.h"
#include "module1.h"
#include "folderlist.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Module1;
using namespace fixture;

namespace {

// A file system of a given size of its own, for as long as the object lives.
class SmallVolume
{
public:
    SmallVolume(const QString &folder, qint64 bytes) : m_folder(folder)
    {
        m_mounted = ::geteuid() == 0 && QDir().mkpath(folder)
                    && QProcess::execute(QStringLiteral("mount"),
                                         {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), folder})
                           == 0;
    }
    ~SmallVolume()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

// The back-up's room check counts what the copies really write on the
// target's volume, so that a back-up that cannot fit is refused before
// anything is copied and one that fits is made.
class tst_backuproom : public EntryTest
{
    Q_OBJECT

private slots:
    void init() { setUpCase(); }

    void cleanup()
    {
        selectfolderInstance::unload();
        tearDownCase();
    }

    // On a file system of 4 KiB blocks: the project file and the database in
    // whole blocks, and beside them the copy's journal (one block), or, while
    // the form holds the database open in the write-ahead log, the log's
    // index (32 KiB).
    void aBackUpThatCannotFitIsRefusedFirst_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<qint64>("spare");
        QTest::newRow("closed, just enough") << false << qint64(0);
        QTest::newRow("closed, a block short") << false << qint64(-4096);
        QTest::newRow("open, just enough") << true << qint64(0);
        QTest::newRow("open, a block short") << true << qint64(-4096);
    }
    void aBackUpThatCannotFitIsRefusedFirst()
    {
        QFETCH(bool, open);
        QFETCH(qint64, spare);
        const QString project = addProject(QStringLiteral("fs"), records::nameAndOptions(), {{1, QStringLiteral("A")}});
        const QString database = records::databaseOf(project);
        if (open)
            QVERIFY(openProject(project));
        const qint64 needed = dao::inBlocks(QFileInfo(project).size(), 4096) + dao::inBlocks(QFileInfo(database).size(), 4096)
                              + (open ? 32768 : 4096);
        const QString target = m_app->file(QStringLiteral("fsout"));
        const SmallVolume volume(target, needed + spare);
        if (!volume.mounted())
            QSKIP("no small file system can be mounted here (it takes root and a tmpfs)");
        if (::sysconf(_SC_PAGESIZE) != 4096)
            QSKIP("the counts here are for memory pages of 4 KiB");

        backupfiles = {QStringLiteral("fs.dbd")};
        backupcount = 1;
        selectfolder *d = selectfolderInstance::get();
        QVERIFY(d->backupdir->setPath(target));
        d->backup_Click();
        if (spare >= 0) {
            QCOMPARE(m_dialogs->messages(),
                     QStringList({QStringLiteral("Your Projects have been Backed-Up successfully!\n\nThe copies are in "
                                                 "the folder:\n%1")
                                      .arg(target)}));
            QCOMPARE(filesIn(target), QStringList({QStringLiteral("fs.dbd"), QStringLiteral("fs.mdb")}));
        } else {
            QCOMPARE(m_dialogs->messages(),
                     QStringList({QStringLiteral("There is not enough room on this disk to back-up the selected "
                                                 "projects! Either choose another location or reduce the number of "
                                                 "projects to be backed-up.")}));
            QCOMPARE(filesIn(target), QStringList());
        }
    }
};

QTEST_MAIN(tst_backuproom)
#include "tst_backuproom.moc"
