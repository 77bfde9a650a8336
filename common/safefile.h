#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

// Every file the programs write, copy or replace goes through these three, so
// that a failure never leaves a half-written, missing or destroyed file: the
// new content is written to a temporary file beside the target and renamed
// over it only when complete. A reader sees the old file or the new one.
namespace safefile {

// Writes `bytes` as the whole content of `path`.
Result<> writeFile(const QString &path, const QByteArray &bytes);

// Copies `from` over `to`. The source is never touched; when both name the
// same file (through any spelling or link) nothing happens and the copy
// succeeds. The copy keeps the source's permissions.
Result<> copyFile(const QString &from, const QString &to);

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
// in steps (the update conversion's working copy); its name starts with a
// dot and ends in ".tmp", so that stale ones can be found by their pattern.
QString temporaryPathBeside(const QString &target);

} // namespace safefile
