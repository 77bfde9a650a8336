#include "safefile.h"

#include "fileproblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefile {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Flushes a finished temporary file to the disk, so that the rename that
// follows never exposes a file whose content is still only in memory.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void holdTemporary(int fd)
{
    // An advisory lock that only other temporaries' cleaners ask for; it
    // goes with the last descriptor, so a killed writer holds none.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
}

std::optional<QString> targetOfTemporary(QString name)
{
    constexpr qsizetype digits = 8;
    const QLatin1String end(".tmp");
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(end) || name.size() < 1 + 1 + digits + end.size() + 1)
        return std::nullopt;
    name = name.mid(1, name.size() - 1 - end.size());
    const qsizetype dot = name.size() - digits - 1;
    if (name.at(dot) != QLatin1Char('.'))
        return std::nullopt;
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return name.left(dot);
}

namespace {

// Removes one stale temporary unless a writer holds it.
void removeUnlessHeld(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return;
    }
    ::unlink(name.constData());
    if (fd >= 0)
        ::close(fd);
}

} // namespace

void removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &)> &whose)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        std::optional<QString> of = targetOfTemporary(name);
        while (of && !whose(*of))
            of = targetOfTemporary(*of);
        if (of)
            removeUnlessHeld(dir.filePath(name));
    }
}

void removeStaleTemporaries(const QString &target)
{
    const QFileInfo fi(target);
    const QString name = fi.fileName();
    removeStaleTemporaries(fi.absolutePath(), [&name](const QString &of) { return of == name; });
}

QString temporaryPathBeside(const QString &target)
{
    const QFileInfo fi(target);
    const QDir folder = fi.absoluteDir();
    for (;;) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(fi.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

namespace {

// A temporary file being written: created new, locked as being written
// (holdTemporary), and removed again unless it was put in place.
class Temporary
{
public:
    explicit Temporary(const QString &target) : m_path(temporaryPathBeside(target))
    {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        m_error = m_fd < 0 ? errno : 0;
        if (m_fd >= 0)
            holdTemporary(m_fd);
    }
    ~Temporary()
    {
        close();
        if (!m_placed)
            ::unlink(QFile::encodeName(m_path).constData());
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    bool opened() const { return m_fd >= 0; }
    int error() const { return m_error; }
    const QString &path() const { return m_path; }

    // Writes all of `data`; false with error() set when the system refuses.
    bool write(const char *data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                m_error = errno;
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }
    // Gives the file the permissions `mode`, if any, and flushes it to the disk, so
    // that the rename that follows never exposes a file whose content is
    // still only in memory. The file stays open, and so held, until it has
    // its name.
    bool finish(std::optional<mode_t> mode)
    {
        if ((mode && ::fchmod(m_fd, *mode) != 0) || ::fsync(m_fd) != 0) {
            m_error = errno;
            return false;
        }
        return true;
    }
    void placed() { m_placed = true; }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QString m_path;
    int m_fd = -1;
    int m_error = 0;
    bool m_placed = false;
};

// The permissions a replacement of `target` gets: the target's own. A new
// file keeps those it was created with, under the process's mask.
std::optional<mode_t> modeFor(const QString &target)
{
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        return st.st_mode & 07777;
    return std::nullopt;
}

// The file a write to `path` replaces: a link is followed, so that the
// link stays and its target gets the new content.
QString writtenPath(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink() && fi.exists())
        return fi.canonicalFilePath();
    return path;
}

} // namespace

Result<> writeFile(const QString &path, const QByteArray &bytes)
{
    const auto failure = [&](int error) {
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, fileproblem::writingError(path, error)));
    };
    const QString target = writtenPath(path);
    if (QFileInfo(target).isDir())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, fileproblem::writing(path, QString())));
    removeStaleTemporaries(target);
    Temporary temporary(target);
    if (!temporary.opened())
        return failure(temporary.error());
    if (!temporary.write(bytes.constData(), bytes.size()) || !temporary.finish(modeFor(target)))
        return failure(temporary.error());
    if (::rename(QFile::encodeName(temporary.path()).constData(), QFile::encodeName(target).constData()) != 0)
        return failure(errno);
    temporary.placed();
    return {};
}

Result<> copyFile(const QString &from, const QString &to, const QString &shownAs)
{
    const auto failure = [&](const QString &why) {
        return fail(QStringLiteral("%1 cannot be copied to %2: %3").arg(from, shownAs.isEmpty() ? to : shownAs, why));
    };
    QFile source(from);
    if (!QFileInfo(from).isFile())
        return failure(fileproblem::reading(from, QString()));
    if (sameFile(from, to))
        return {};
    if (!source.open(QIODevice::ReadOnly))
        return failure(fileproblem::reading(from, source.errorString()));

    removeStaleTemporaries(to);
    Temporary target(to);
    if (!target.opened())
        return failure(fileproblem::writingError(to, target.error()));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        if (n < 0)
            return failure(fileproblem::reading(from, source.errorString()));
        if (n == 0)
            break;
        if (!target.write(buffer.constData(), n))
            return failure(fileproblem::writingError(to, target.error()));
    }
    // The copy keeps the source's permissions.
    struct stat st {};
    const std::optional<mode_t> mode =
        ::fstat(source.handle(), &st) == 0 ? std::optional<mode_t>(st.st_mode & 07777) : modeFor(to);
    if (!target.finish(mode))
        return failure(fileproblem::writingError(to, target.error()));
    if (Result<> r = replaceFile(target.path(), to); !r)
        return failure(r.error());
    target.placed();
    return {};
}

Result<> replaceFile(const QString &replacement, const QString &target)
{
    if (sameFile(replacement, target))
        return {};
    if (QFileInfo(target).isDir())
        return fail(QStringLiteral("%1 cannot be replaced: it is a folder, not a file").arg(target));
    if (::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        return fail(QStringLiteral("%1 cannot be replaced: %2").arg(target, fileproblem::writing(target, systemReason(error))));
    }
    return {};
}

Result<QString> placeUnderNewName(const QString &temporary, const QString &folder, const QString &stem,
                                  const QString &suffix)
{
    const QString first = QDir(folder).filePath(stem + suffix);
    if (!syncFile(temporary))
        return fail(QStringLiteral("%1 cannot be written: %2").arg(first, fileproblem::writing(first, systemReason(errno))));
    const QByteArray from = QFile::encodeName(temporary);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + suffix : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        const QString path = QDir(folder).filePath(name);
        const QByteArray to = QFile::encodeName(path);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return path;
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the no-replace rename: a hard link fails
            // on an existing name as well.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return path;
            }
            error = errno;
        }
        if (error != EEXIST)
            return fail(QStringLiteral("%1 cannot be written: %2").arg(path, fileproblem::writing(path, systemReason(error))));
    }
}

} // namespace safefile
