#include "backupplacing.h"

#include "projectbackup.h"

#include "fileproblem.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace projectbackup {

namespace {

// The note that a placing is under way: "." + the project file's name +
// ".unfinished", holding the names of the pair's files that had an earlier
// copy, one a line. Neither it nor a set-aside copy has the name of a
// temporary, so no clearing of stale temporaries ever takes them.
const QLatin1String noteEnd(".unfinished");

QString noteName(const QString &project)
{
    return QLatin1Char('.') + project + noteEnd;
}

// Where the earlier copy of a file waits while its pair is placed.
QString asideName(const QString &file)
{
    return QLatin1Char('.') + file + QStringLiteral(".earlier");
}

// True when `path` names anything, a dangling link included.
bool present(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

Result<> removeFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    const QString why = fileproblem::writing(path, QString::fromLocal8Bit(std::strerror(errno)));
    return fail(QStringLiteral("%1 cannot be removed: %2").arg(path, why));
}

// Makes the renames done so far last on the disk before the next step
// depends on them.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// A step on the database's files, in the back-up's words when someone has
// the file open.
Result<> saidOf(const dao::dbfile::Outcome<> &step)
{
    if (step)
        return {};
    if (step.problem().holder != dao::dbfile::Holder::None)
        return fail(inUse(step.problem().file));
    return fail(step.error());
}

// Puts the earlier pair of `project` back as the note says it was: a
// set-aside copy goes back under its name, and a file that had no earlier
// copy (so is a new one) is removed. Then the note goes. Each step can be
// run again after a kill, with the same end.
Result<> restorePair(const QDir &folder, const QString &project, const QStringList &existed)
{
    const QString database = databaseName(project);
    for (const QString &file : {database, project}) {
        const QString target = folder.filePath(file);
        const QString aside = folder.filePath(asideName(file));
        const bool back = present(aside);
        if (!back && existed.contains(file))
            continue; // the earlier copy never left its name
        // What stands under the database's name now is a new copy: one that
        // another user or program has opened meanwhile is not pulled from under it.
        if (file == database) {
            if (Result<> r = saidOf(back ? dao::dbfile::putBack(aside, target) : dao::dbfile::remove(target)); !r)
                return r;
        } else if (Result<> r = back ? safefile::replaceFile(aside, target) : removeFile(target); !r) {
            return r;
        }
    }
    return removeFile(folder.filePath(noteName(project)));
}

} // namespace

FolderLock::FolderLock(const QString &folder)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        m_busy = errno == EWOULDBLOCK;
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<> restoreUnfinished(const QString &folder, const QStringList &projectFiles)
{
    const QDir dir(folder);
    const auto stopped = [](const QString &why) {
        return fail(QStringLiteral("a Back-Up into this folder stopped before its end, and the earlier copies it set "
                                   "aside cannot be put back: %1")
                        .arg(why));
    };
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(noteEnd) || name.size() <= 1 + noteEnd.size())
            continue;
        const QString project = name.mid(1, name.size() - 1 - noteEnd.size());
        QFile note(dir.filePath(name));
        if (!note.open(QIODevice::ReadOnly))
            return stopped(QStringLiteral("%1 cannot be read: %2")
                               .arg(note.fileName(), fileproblem::reading(note.fileName(), note.errorString())));
        const QStringList existed = QString::fromUtf8(note.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        note.close();
        if (Result<> r = restorePair(dir, project, existed); !r)
            return stopped(r.error());
    }
    // Without a note the placing was finished: what it set aside is no longer needed.
    for (const QString &project : projectFiles) {
        (void)removeFile(dir.filePath(asideName(project)));
        (void)dao::dbfile::remove(dir.filePath(asideName(databaseName(project))));
    }
    return {};
}

Result<> placePair(const QString &folder, const QString &project, const QString &projectTemporary,
                   dao::dbfile::WorkingCopy &database, dao::dbfile::Hold &earlier)
{
    const QDir dir(folder);
    const QString databaseFile = databaseName(project);
    const QStringList files{project, databaseFile};
    const auto dropTemporary = [&] { QFile::remove(projectTemporary); };

    QStringList existed;
    for (const QString &file : files) {
        const QString target = dir.filePath(file);
        if (QFileInfo(target).isDir()) {
            dropTemporary();
            return fail(QStringLiteral("%1 cannot be replaced: it is a folder, not a file").arg(target));
        }
        if (present(target))
            existed << file;
    }

    // From the note on, a kill leaves what the next back-up puts back.
    if (Result<> r = safefile::writeFile(dir.filePath(noteName(project)), existed.join(QLatin1Char('\n')).toUtf8()); !r) {
        dropTemporary();
        return r;
    }
    syncFolder(folder);
    const auto undo = [&](const Result<> &why) -> Result<> {
        const Result<> back = restorePair(dir, project, existed);
        dropTemporary();
        if (!back)
            return fail(QStringLiteral("%1; the earlier copies are put back by the next Back-Up into this folder (%2)")
                            .arg(why.error(), back.error()));
        return why;
    };
    for (const QString &file : std::as_const(existed)) {
        const QString aside = dir.filePath(asideName(file));
        if (Result<> r = file == databaseFile ? saidOf(earlier.setAside(aside))
                                              : safefile::replaceFile(dir.filePath(file), aside);
            !r)
            return undo(r);
    }
    if (Result<> r = safefile::replaceFile(projectTemporary, dir.filePath(project)); !r)
        return undo(r);
    if (Result<> r = saidOf(database.putInPlace()); !r)
        return undo(r);
    syncFolder(folder);
    // The new pair is whole: without the note, it is the one that stays.
    if (Result<> r = removeFile(dir.filePath(noteName(project))); !r)
        return undo(r);
    if (existed.contains(project))
        (void)removeFile(dir.filePath(asideName(project)));
    if (existed.contains(databaseFile))
        (void)earlier.remove();
    return {};
}

} // namespace projectbackup
