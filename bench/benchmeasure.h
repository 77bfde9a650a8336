#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace bench {

// Seconds of wall-clock time that `work` takes.
double timed(const std::function<void()> &work);
// Seconds that one run of the sqlite3 shell takes on `database` with `sql`
// as its argument, or with the statements of `inputFile` on its input;
// its output goes nowhere. Negative when the shell fails.
double shellSeconds(const QString &database, const QString &sql, const QString &inputFile = QString());
double median(QList<double> values);

// The process's resident memory now and at its peak since the last reset, in bytes.
qint64 residentBytes();
qint64 peakBytes();
void resetPeak();

// "1.23 2.34 3.45" from /proc/loadavg, and the number of processors.
QString machineLoad();

} // namespace bench
