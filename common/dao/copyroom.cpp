#include "copyroom.h"

#include "exclusivehold.h"
#include "fileproblem.h"
#include "snapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace dao {

namespace {

// The size of the write-ahead log's shared-memory index while the log is empty.
constexpr qint64 LogIndexBytes = 32768;

qint64 pragma(sqlite3 *db, const char *sql, bool *ok)
{
    sqlite3_stmt *st = nullptr;
    qint64 v = 0;
    *ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    if (*ok)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

} // namespace

Result<DatabaseCopy> databaseCopyOf(const QString &path)
{
    const auto failure = [&](const QString &why) { return fail(QStringLiteral("%1 cannot be read: %2").arg(path, why)); };
    if (!QFileInfo(path).isFile())
        return failure(fileproblem::reading(path, QString()));
    // Opened as the copy opens it, and left as the copy leaves it: the last
    // connection folds a log back and returns the file to the rollback journal.
    const QFileInfo info(path);
    const bool writable = info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    const auto close = [&] {
        if (writable)
            returnToRollbackJournal(db);
        sqlite3_close_v2(db);
    };
    if (rc != SQLITE_OK || !hasDatabaseHeader(db)) {
        const QString why = rc != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(db))
                                            : QStringLiteral("it is not a database that this program can open");
        sqlite3_close_v2(db);
        return failure(why);
    }
    sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    // A change being written holds the file for a moment; the copy waits as long.
    sqlite3_busy_timeout(db, SnapshotBusyTries * SnapshotBusyWaitMs);
    DatabaseCopy copy;
    bool ok = false, counted = false;
    copy.pageSize = pragma(db, "PRAGMA page_size", &ok);
    copy.pageCount = pragma(db, "PRAGMA page_count", &counted);
    if (!ok || !counted) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        close();
        return failure(why);
    }
    // Bytes 18 and 19 of the header are 2 in the write-ahead-log kind.
    sqlite3_file *file = nullptr;
    unsigned char versions[2] = {0, 0};
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods) {
        // The journal's sector as SQLite's pager takes it: 512 bytes where
        // the file system overwrites powersafe (the default), otherwise
        // what the file reports, within 512 and 64 KiB.
        const int sector = file->pMethods->xSectorSize(file);
        copy.sectorSize = sector < 32 ? 512 : std::min(sector, 65536);
        if (file->pMethods->xDeviceCharacteristics(file) & SQLITE_IOCAP_POWERSAFE_OVERWRITE)
            copy.sectorSize = 512;
        if (file->pMethods->xRead(file, versions, 2, 18) == SQLITE_OK)
            copy.logKind = versions[0] == 2 || versions[1] == 2;
    }
    sqlite3_exec(db, "PRAGMA query_only=0", nullptr, nullptr, nullptr);
    close();
    return copy;
}

qint64 inBlocks(qint64 bytes, qint64 blockSize)
{
    if (blockSize <= 1)
        return bytes;
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

qint64 copyBesideBytes(const DatabaseCopy &copy, qint64 blockSize, qint64 memoryPageSize)
{
    // The backup's journal: its header alone, since the new file had no page to save.
    qint64 beside = inBlocks(copy.sectorSize, blockSize);
    if (copy.logKind) {
        // The index is written one byte at the end of each memory page; a
        // block is taken for each block those bytes fall in.
        // A volume that does not tell its blocks is counted the whole index.
        qint64 index = LogIndexBytes;
        if (blockSize > 1 && memoryPageSize > 0) {
            QSet<qint64> blocks;
            for (qint64 at = memoryPageSize - 1; at < LogIndexBytes; at += memoryPageSize)
                blocks.insert(at / blockSize);
            index = qint64(blocks.size()) * blockSize;
        }
        const qint64 pageOneJournal = inBlocks(copy.sectorSize + copy.pageSize + 8, blockSize);
        beside = std::max({beside, index, pageOneJournal});
    }
    return beside;
}

} // namespace dao
