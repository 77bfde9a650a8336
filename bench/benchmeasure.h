#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace bench {

// What a case times. Work that only computes is timed by the processor time
// it takes (user and system), which other programs on a shared machine
// barely change; work that waits for the disk by the clock.
enum class Clock { Processor, Wall };

// Seconds that `work` takes.
double timed(Clock clock, const std::function<void()> &work);
// Seconds that one run of the sqlite3 shell takes on `database` with `sql`
// as its argument, or with the statements of `inputFile` on its input;
// its output goes nowhere. Negative when the shell fails.
double shellSeconds(Clock clock, const QString &database, const QString &sql, const QString &inputFile = QString());
double median(QList<double> values);

// The process's resident memory now and at its peak since the last reset, in bytes.
qint64 residentBytes();
qint64 peakBytes();
void resetPeak();

// "1.23 2.34 3.45" from /proc/loadavg, and the number of processors.
QString machineLoad();

} // namespace bench
