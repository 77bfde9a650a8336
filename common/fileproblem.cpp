/*
 * Turns a failed read or write into a reason a user can act on. reading and writing test the path
 * for the usual causes in a fixed order and return the first that holds. Only when none holds does
 * the system's text count, and fallback swaps an empty or "Unknown error" text for a plain
 * sentence. writingError names a full disk or a used-up quota from the error number before
 * anything about the path.
 */
#include "fileproblem.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace fileproblem {

namespace {
QString fallback(const QString &errorString)
{
    if (errorString.isEmpty() || errorString == QLatin1String("Unknown error"))
        return QStringLiteral("the system refused it");
    return errorString;
}
} // namespace

QString reading(const QString &path, const QString &errorString)
{
    if (path.isEmpty())
        return QStringLiteral("no file name was given");
    const QFileInfo fi(path);
    if (fi.isDir())
        return QStringLiteral("it is a folder, not a file");
    // A link whose target is gone does not exist, since exists() follows it, so the message names
    // the target.
    if (!fi.exists())
        return fi.isSymLink() ? QStringLiteral("it is a link to %1, which does not exist").arg(fi.symLinkTarget())
                              : QStringLiteral("the file does not exist");
    if (!fi.isFile())
        return QStringLiteral("it is not a plain file but a device, a pipe or a socket");
    if (!fi.isReadable())
        return QStringLiteral("permission to read the file is denied");
    return fallback(errorString);
}

QString writing(const QString &path, const QString &errorString)
{
    if (path.isEmpty())
        return QStringLiteral("no file name was given");
    const QFileInfo fi(path);
    const QFileInfo folder(fi.absolutePath());
    // The folder is checked first: "/no/such/x.txt" reports that /no/such does not exist.
    if (!folder.exists())
        return QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
    if (!folder.isDir())
        return QStringLiteral("%1 is not a folder").arg(folder.filePath());
    if (fi.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (fi.exists() && !fi.isWritable())
        return QStringLiteral("the file is read-only");
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 cannot be written to").arg(folder.filePath());
    return fallback(errorString);
}

QString writingError(const QString &path, int error)
{
    if (error == ENOSPC)
        return QStringLiteral("the disk is full");
    if (error == EDQUOT)
        return QStringLiteral("the disk quota is used up");
    return writing(path, error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace fileproblem
