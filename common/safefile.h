#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Every file the programs write, copy or replace goes through these three, so
// that a failure never leaves a half-written, missing or destroyed file: the
// new content is written to a temporary file beside the target and renamed
// over it only when complete. A reader sees the old file or the new one.
namespace safefile {

// Writes `bytes` as the whole content of `path`.
Result<> writeFile(const QString &path, const QByteArray &bytes);

// Copies `from` over `to`. The source is never touched; when both name the
// same file (through any spelling or link) nothing happens and the copy
// succeeds. The copy keeps the source's permissions. A failure names `to`,
// or `shownAs` when given (the file a copy under a temporary name becomes).
Result<> copyFile(const QString &from, const QString &to, const QString &shownAs = QString());

// Puts the file `replacement` in place of `target` in one step (the
// replacement's name is gone afterwards). Both must be on one file system,
// which holds for a replacement written beside its target.
Result<> replaceFile(const QString &replacement, const QString &target);

// Gives the finished file `temporary` the first free name of `folder`/`stem`
// `suffix`, `stem`-2 `suffix`, `stem`-3 `suffix`, ... in one step that never
// replaces a file, even one that another program creates meanwhile. Returns
// the path it now has; on failure `temporary` is left where it was.
Result<QString> placeUnderNewName(const QString &temporary, const QString &folder, const QString &stem,
                                  const QString &suffix);

// True when both paths name one existing file.
bool sameFile(const QString &a, const QString &b);

// A path beside `target` that names no file yet, for a replacement written
// in steps (the update conversion's working copy): "." + the target's file
// name + "." + eight hexadecimal digits + ".tmp", so that stale ones can be
// found by their pattern.
QString temporaryPathBeside(const QString &target);

// The name of the file that the temporary named `name` stands beside, if
// it is the name temporaryPathBeside gives: "." + name + "." + eight
// hexadecimal digits + ".tmp".
std::optional<QString> targetOfTemporary(QString name);

// Removes the temporaries that a writer of `target` killed before it
// finished left beside it: the names temporaryPathBeside gives (and those
// beside such a temporary). Names are compared as text, never as
// patterns: "[" or "*" in a name stands for itself. Every writer calls it before it writes beside a
// target, so that none of its working files outlives a kill for long. A
// temporary that a writer of this or another program is still writing (it
// holds it locked, see holdTemporary) is left alone. For the files this
// module writes: a database's temporaries are held through the database
// engine's own locks, which only the engine's clearing asks
// (dao::dbfile::removeStaleTemporaries).
void removeStaleTemporaries(const QString &target);
// The same for the temporaries of every file of `folder` whose name `whose`
// accepts (the printed records, whose names change with every print).
void removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &)> &whose);

// Marks the open temporary `fd` as being written, for as long as it stays
// open, so that removeStaleTemporaries in another program leaves it alone.
void holdTemporary(int fd);

} // namespace safefile
