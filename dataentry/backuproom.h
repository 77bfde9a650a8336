#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

namespace projectbackup {

// The room the back-up of the chosen projects takes in a folder on a volume
// of `blockSize`-byte blocks (0 when not known): every copy in whole blocks,
// and beside them the most that one database copy writes while it is made
// (see dao::DatabaseCopy; the note a placing writes, one block, is never
// more). Earlier copies of the same names take no part: each stays until its
// new pair is in place. Fails, naming it, on the first file that is missing
// or cannot be read; a database file that the copy could not read either
// counts as it stands, for the copy to say what is wrong with it.
Result<qint64> roomNeeded(const QString &sourceFolder, const QStringList &projectFiles, qint64 blockSize);

} // namespace projectbackup
