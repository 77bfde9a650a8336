#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// The files of the program folder's printed folder, hidden ones included.
QStringList printedFiles();
// Runs a command-line tool and gives what it wrote, or "FAILED: " and why.
QString runTool(const QString &program, const QStringList &args);
// The text of a PDF as `pdftotext -layout` lays it out, line by line.
QStringList pdfLayoutLines(const QString &pdf);

} // namespace testsupport
