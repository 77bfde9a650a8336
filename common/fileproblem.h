#pragma once

#include <QString>

// Why a file could not be read or written, in words a user can act on. The
// system's own error text is unreliable for the common cases (it often says
// only "Unknown error"), so these look at the path first and fall back to the
// error text the file object gave.
namespace fileproblem {

// "the file does not exist", "it is a folder, not a file", ...
QString reading(const QString &path, const QString &errorString);
// "the folder /x does not exist", "the file is read-only", ...
QString writing(const QString &path, const QString &errorString);
// The same for a write that failed with the system's error number `error`:
// a full disk says so, whatever else is true of the path.
QString writingError(const QString &path, int error);

} // namespace fileproblem
