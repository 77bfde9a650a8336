/*
 * Measures work for the benchmark on Linux: timed runs a function on this process's processor
 * clock or the wall clock, shellSeconds does the same for one sqlite3 shell run, median sums up a
 * case's rounds, and the /proc/self readers report and reset resident memory.
 */
#include "benchmeasure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include <sys/resource.h>
#include <time.h>

namespace bench {

namespace {

// Sums user and system time for `who`; if getrusage fails it returns 0, so the run counts as
// taking no time.
double processorSeconds(int who)
{
    struct rusage usage;
    if (::getrusage(who, &usage) != 0)
        return 0;
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Processor time of every thread of this process.
double processSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

double timed(Clock clock, const std::function<void()> &work)
{
    QElapsedTimer timer;
    const double before = clock == Clock::Processor ? processSeconds() : 0;
    timer.start();
    work();
    if (clock == Clock::Processor)
        return processSeconds() - before;
    return double(timer.nsecsElapsed()) / 1e9;
}

double shellSeconds(Clock clock, const QString &database, const QString &sql, const QString &inputFile)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    if (!inputFile.isEmpty())
        shell.setStandardInputFile(inputFile);
    QStringList arguments{database};
    if (!sql.isEmpty())
        arguments.append(sql);
    // The children's processor time counts each child once it has ended
    // and been waited for, as waitForFinished does.
    const double before = processorSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), arguments);
    // A shell that cannot start, crashes or exits nonzero returns -1, which callers take as the
    // shell failing.
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return -1;
    if (clock == Clock::Processor)
        return processorSeconds(RUSAGE_CHILDREN) - before;
    return double(timer.nsecsElapsed()) / 1e9;
}

// Values come by copy, so sorting leaves the caller's list alone; e.g. {3, 1, 2, 4} sorts to 1, 2,
// 3, 4 and gives (2 + 3) / 2 = 2.5; an empty list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

namespace {

qint64 statusField(const char *name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace

qint64 residentBytes()
{
    return statusField("VmRSS");
}

qint64 peakBytes()
{
    return statusField("VmHWM");
}

void resetPeak()
{
    // Writing 5 resets the peak resident size the kernel reports.
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

QString machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    QString load;
    if (file.open(QIODevice::ReadOnly))
        load = QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
    // The first three fields are the load averages, e.g. "0.52 0.48 0.40 on 8 processors".
    return QStringLiteral("%1 on %2 processors").arg(load).arg(QThread::idealThreadCount());
}

} // namespace bench
