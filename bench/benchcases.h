#pragma once

#include "benchmeasure.h"

#include <QList>
#include <QString>

namespace bench {

// One measured case. Both sides run in rounds; in each round they take turns,
// a run of the work each, until each has run a number of times, and the
// round's ratio is our fastest run over the shell's. The case holds the
// median of those ratios with the lowest and the highest, the median of each
// side's fastest runs (processor or clock time, see Clock), the bound, and
// the peak memory of this process while our side ran.
struct CaseResult
{
    QString name;
    double ours = 0;
    double sqlite = 0;
    double ratio = 0;
    double lowest = 0;
    double highest = 0;
    int rounds = 0;
    Clock clock = Clock::Processor;
    double bound = 0;
    double peakMB = 0;
    bool failed = false; // a step went wrong; the message says which
    QString message;

    bool withinBound() const { return !failed && ratio <= bound; }
};

struct Settings
{
    QString dataDir;        // where the large database is made and kept (a disk)
    QString memoryDir;      // a memory file system for the insert case
    int records = 1000000;  // records of the large table
    int rounds = 7;         // rounds of each case, the two sides in turn
    double seconds = 0.5;   // the least time each side runs in one round
    int runs = 15;          // the least number of runs of each side in one round
    int inserts = 10000;    // AddNew + Update cycles on the memory file system
    int diskInserts = 300;  // the same on the disk, where every commit waits for its flush
};

// Makes (or finds from an earlier run) the large database the way the
// designer's Create and the data-entry form make one; empty on success.
QString prepareDatabase(const Settings &settings, QString *path);

CaseResult openLast(const Settings &settings, const QString &path);
CaseResult queryFirstCount(const Settings &settings, const QString &path);
CaseResult moveNext(const Settings &settings, const QString &path, int moves);
CaseResult addNewUpdate(const Settings &settings, const QString &path, const QString &dir, int cycles,
                        double bound, const QString &name, Clock clock);

// Memory: bytes a record that a recordset holding every record keeps, and
// how much more a form on the large table takes than on a table of one record.
struct MemoryResult
{
    double bytesPerRecord = 0;
    double formDifferenceMB = 0;
    QString message;
};
MemoryResult memory(const Settings &settings, const QString &path);

} // namespace bench
