#pragma once

#include "result.h"

#include <QString>

namespace qv {

// Appends text (lines, each ending in CR LF) to a file in one of the
// encoding's two forms, or to a plain text file written the same way (the
// package's setup list), so that the file stays in one form throughout: a
// file in the code page that takes text the code page holds is its old bytes
// followed by the text's, byte for byte; one that takes a letter outside the
// code page, or is in UTF-8 already, is written anew, whole, in UTF-8 after
// its mark. The file is replaced atomically. The error reads
// "<path>: <why>" when the file cannot be read and
// "<path> cannot be written: <why>" when it cannot be replaced.
Result<> appendToFile(const QString &path, const QString &text);

} // namespace qv
