#pragma once

#include "result.h"

#include <QString>

// The distribution package: the last stretch of Create. It stages the user
// program, its help, the setup program and runtime files, the database, the
// project file and its pictures; extends the setup list and the cabinet
// directive file; runs the cabinet maker; and copies the four cabinets and
// the setup files into distribute/<name>.
namespace designfiles {

// Builds the package for Module1::dbname and Module1::createmode from the
// copies in the program's database folder; fills Module1::packageimages.
// The error names the failed step and its file.
Result<> buildpackage();

// The finished package's folder, from the program folder on.
QString packageFolder(const QString &name);

// The message Create ends with; it names the package's folder.
QString packageSuccessMessage(const QString &name);

// The line the setup list gets for one file.
QString setupListLine(const QString &key, int number, const QString &fileName);

} // namespace designfiles
