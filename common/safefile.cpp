#include "safefile.h"

#include "fileproblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

Result<> writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, fileproblem::writing(path, file.errorString())));
    if (file.write(bytes) != bytes.size()) {
        const QString why = fileproblem::writing(path, file.errorString());
        file.cancelWriting();
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, why));
    }
    if (!file.commit())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, fileproblem::writing(path, file.errorString())));
    return {};
}

Result<> copyFile(const QString &from, const QString &to)
{
    const auto failure = [&](const QString &why) {
        return fail(QStringLiteral("%1 cannot be copied to %2: %3").arg(from, to, why));
    };
    QFile source(from);
    if (!QFileInfo(from).isFile())
        return failure(fileproblem::reading(from, QString()));
    if (sameFile(from, to))
        return {};
    if (!source.open(QIODevice::ReadOnly))
        return failure(fileproblem::reading(from, source.errorString()));

    const QString temporary = temporaryPathBeside(to);
    QFile target(temporary);
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(fileproblem::writing(to, target.errorString()));
    const auto abandon = [&](const QString &why) {
        target.close();
        QFile::remove(temporary);
        return failure(why);
    };
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        if (n < 0)
            return abandon(fileproblem::reading(from, source.errorString()));
        if (n == 0)
            break;
        if (target.write(buffer.constData(), n) != n)
            return abandon(fileproblem::writing(to, target.errorString()));
    }
    if (!target.flush())
        return abandon(fileproblem::writing(to, target.errorString()));
    target.setPermissions(source.permissions());
    target.close();
    if (!syncFile(temporary)) {
        QFile::remove(temporary);
        return failure(fileproblem::writing(to, systemReason(errno)));
    }
    if (Result<> r = replaceFile(temporary, to); !r) {
        QFile::remove(temporary);
        return failure(r.error());
    }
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
