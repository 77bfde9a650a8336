#pragma once

#include "result.h"

#include <QString>

namespace dao {

// What copyDatabase writes into the target's folder, to size the room a
// copy needs before it is begun.
//
// The copy is the database's committed pages, also those still in another
// connection's write-ahead log. SQLite's backup writes them into a new file
// beside a rollback journal that holds only its header, one sector. When
// the pages carry the write-ahead-log kind (the source was open in that
// kind), the copy is then returned to the rollback journal: that opens an
// empty log with its shared-memory index (32 KiB, written one byte in each
// memory page) and then journals page 1 (a sector of header, the page and
// 8 bytes). Each of these is gone before the next is made, and all of them
// once the copy is done.
struct DatabaseCopy
{
    qint64 pageSize = 4096;
    qint64 pageCount = 0;
    qint64 sectorSize = 512;
    bool logKind = false;
};

// The shape of the copy of the database at `path`, read through SQLite (a
// descriptor of this program's own would drop the locks its other
// connections hold on the file).
Result<DatabaseCopy> databaseCopyOf(const QString &path);

// The bytes that a file of `bytes` takes on a volume of `blockSize`-byte blocks.
qint64 inBlocks(qint64 bytes, qint64 blockSize);

// The most the copy writes beside itself at once, on a volume of
// `blockSize`-byte blocks (0 when not known) and a machine of
// `memoryPageSize`-byte memory pages.
qint64 copyBesideBytes(const DatabaseCopy &copy, qint64 blockSize, qint64 memoryPageSize);

} // namespace dao
