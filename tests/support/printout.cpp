/*
 * Helpers for print tests: listing the printed folder sorted by name, running a command-line tool,
 * and reading a PDF's text through pdftotext.
 */
#include "printout.h"

#include "printer.h"

#include <QDir>
#include <QProcess>

namespace testsupport {

QStringList printedFiles()
{
    return QDir(rt::Printer::printedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A timeout after 60 seconds, a crash, or a nonzero exit all count as failure, and the message
    // carries stderr in the local encoding.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfLayoutLines(const QString &pdf)
{
    // The "-" output argument makes pdftotext write the text to stdout, where runTool reads it.
    QStringList lines = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\n'));
    for (QString &l : lines)
        l.remove(QLatin1Char('\f'));
    return lines;
}

} // namespace testsupport
