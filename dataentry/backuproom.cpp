#include "backuproom.h"

#include "projectbackup.h"

#include "copyroom.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace projectbackup {

Result<qint64> roomNeeded(const QString &sourceFolder, const QStringList &projectFiles, qint64 blockSize)
{
    if (Result<qint64> readable = totalSize(sourceFolder, projectFiles); !readable)
        return readable;
    const qint64 memoryPage = ::sysconf(_SC_PAGESIZE);
    qint64 room = 0;
    qint64 beside = 0;
    for (const QString &project : projectFiles) {
        room += dao::inBlocks(QFileInfo(QDir(sourceFolder).filePath(project)).size(), blockSize);
        const QString database = QDir(sourceFolder).filePath(databaseName(project));
        // A file the copy cannot read counts as it stands, with the most
        // beside it; the copy then says in its own words what is wrong.
        dao::DatabaseCopy asItStands;
        asItStands.pageCount = (QFileInfo(database).size() + asItStands.pageSize - 1) / asItStands.pageSize;
        asItStands.logKind = true;
        const dao::DatabaseCopy copy = dao::databaseCopyOf(database).valueOr(asItStands);
        room += dao::inBlocks(copy.pageSize * copy.pageCount, blockSize);
        beside = std::max(beside, dao::copyBesideBytes(copy, blockSize, memoryPage));
    }
    return room + beside;
}

} // namespace projectbackup
