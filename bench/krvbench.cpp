// The data layer against the sqlite3 shell on a table of a million records:
// each case runs through the engine as the data-entry form uses it and the
// same work through the shell, in rounds of fifteen runs a side taken in
// turns, and prints one line a case that a script can read:
//
//   case <name>: ours <s> s, sqlite <s> s, ratio <median> (<n> rounds, <lowest> to <highest>), bound <bound>,
//   peak <MB> MB, <processor|clock> time
//
// (a round's time of a side is its fastest run, and the times and the ratio
// are the medians of the rounds; work that only computes is timed by the
// processor, the inserts on the disk by the clock), and the memory checks and
// the machine's load beside them. Exits
// with 1 when a median ratio or a memory figure is over its bound.
//
// Before them, the designer's finest grid on its largest canvas: the time of
// each step, its bound and the peak memory, on one line:
//
//   grid: 1 twip on 60000 x 60000 twips: laid out <s> s, painted <s> s, resized <s> s, back to 400 twips <s> s,
//   bound <s> s a step, peak <MB> MB, processor time
//
// krvbench [--dir DIR] [--memory-dir DIR] [--rounds N] [--runs N] [--seconds S] [--records N] [--inserts N]
//          [--disk-inserts N] [--only NAME]

#include "benchcases.h"
#include "benchgrid.h"
#include "benchmeasure.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double maxBytesPerRecord = 16;
constexpr double maxFormDifferenceMB = 10;

void print(const bench::CaseResult &r)
{
    if (r.failed) {
        std::printf("case %s: failed: %s\n", qPrintable(r.name), qPrintable(r.message));
    } else {
        std::printf("case %s: ours %.4f s, sqlite %.4f s, ratio %.2f (%d rounds, %.2f to %.2f), bound %.2f, "
                    "peak %.1f MB, %s time\n",
                    qPrintable(r.name), r.ours, r.sqlite, r.ratio, r.rounds, r.lowest, r.highest, r.bound, r.peakMB,
                    r.clock == bench::Clock::Processor ? "processor" : "clock");
    }
    std::fflush(stdout);
}

void print(const bench::GridResult &g)
{
    std::printf("grid: 1 twip on 60000 x 60000 twips: laid out %.3f s, painted %.3f s, resized %.3f s, back to 400 "
                "twips %.3f s, bound %.1f s a step, peak %.1f MB, processor time\n",
                g.laidOut, g.painted, g.resized, g.restored, g.bound, g.peakMB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The canvas is painted into memory, as on a screen, also where there is none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Settings settings;
    settings.dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../benchdata"));
    settings.memoryDir = QStringLiteral("/dev/shm/krvbench-%1").arg(QCoreApplication::applicationPid());
    QString only; // runs only the cases whose name starts so
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args.at(i);
        const QString &value = args.at(i + 1);
        if (key == QLatin1String("--dir"))
            settings.dataDir = value;
        else if (key == QLatin1String("--memory-dir"))
            settings.memoryDir = value;
        else if (key == QLatin1String("--rounds"))
            settings.rounds = std::max(1, value.toInt());
        else if (key == QLatin1String("--runs"))
            settings.runs = std::max(1, value.toInt());
        else if (key == QLatin1String("--seconds"))
            settings.seconds = std::max(0.0, value.toDouble());
        else if (key == QLatin1String("--records"))
            settings.records = std::max(1000, value.toInt());
        else if (key == QLatin1String("--inserts"))
            settings.inserts = std::max(1, value.toInt());
        else if (key == QLatin1String("--only"))
            only = value;
        else if (key == QLatin1String("--disk-inserts"))
            settings.diskInserts = std::max(1, value.toInt());
    }
    settings.dataDir = QDir(settings.dataDir).absolutePath();

    std::printf("load: %s\n", qPrintable(bench::machineLoad()));
    bool within = true;
    if (QStringLiteral("grid").startsWith(only)) {
        const bench::GridResult g = bench::finestGrid();
        print(g);
        within = g.withinBound();
    }
    const QStringList dataCases = {QStringLiteral("open-last"), QStringLiteral("query-first-count"),
                                   QStringLiteral("move-next"), QStringLiteral("addnew-update-memory"),
                                   QStringLiteral("addnew-update-disk"), QStringLiteral("memory")};
    if (std::none_of(dataCases.cbegin(), dataCases.cend(), [&](const QString &c) { return c.startsWith(only); }))
        return within ? 0 : 1;
    QString path;
    if (const QString error = bench::prepareDatabase(settings, &path); !error.isEmpty()) {
        std::printf("could not make the database: %s\n", qPrintable(error));
        return 2;
    }
    std::printf("database: %s, %d records, %.0f MB\n", qPrintable(path), settings.records,
                double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    std::fflush(stdout);
    // Both sides read the file from the system's cache.
    (void)bench::shellSeconds(bench::Clock::Wall, path, QStringLiteral("SELECT count(*) FROM table1; SELECT count(Notes) FROM table1;"));

    const QList<QPair<QString, std::function<bench::CaseResult()>>> cases = {
        {QStringLiteral("open-last"), [&] { return bench::openLast(settings, path); }},
        {QStringLiteral("query-first-count"), [&] { return bench::queryFirstCount(settings, path); }},
        {QStringLiteral("move-next"), [&] { return bench::moveNext(settings, path, std::min(100000, settings.records - 1)); }},
        {QStringLiteral("addnew-update-memory"), [&] {
            return bench::addNewUpdate(settings, path, settings.memoryDir, settings.inserts, 1.3,
                                       QStringLiteral("addnew-update-%1-memory").arg(settings.inserts),
                                       bench::Clock::Processor);
        }},
        {QStringLiteral("addnew-update-disk"), [&] {
            return bench::addNewUpdate(settings, path, QDir(settings.dataDir).filePath(QStringLiteral("disk")),
                                       settings.diskInserts, 1.1,
                                       QStringLiteral("addnew-update-%1-disk").arg(settings.diskInserts),
                                       bench::Clock::Wall);
        }},
        {QStringLiteral("memory"), nullptr},
    };
    for (const auto &[name, run] : cases) {
        if (!run || !name.startsWith(only))
            continue;
        const bench::CaseResult r = run();
        print(r);
        within = within && r.withinBound();
    }
    QDir(settings.memoryDir).removeRecursively();

    const bench::MemoryResult m = QStringLiteral("memory").startsWith(only) ? bench::memory(settings, path)
                                                                           : bench::MemoryResult{0, 0, QString()};
    if (!QStringLiteral("memory").startsWith(only)) {
        // not asked for
    } else if (!m.message.isEmpty()) {
        std::printf("memory: failed: %s\n", qPrintable(m.message));
        within = false;
    } else {
        std::printf("memory: a recordset holding every record keeps %.1f bytes a record, bound %.0f\n",
                    m.bytesPerRecord, maxBytesPerRecord);
        std::printf("memory: the form on %d records takes %.1f MB more than on one record, bound %.0f MB\n",
                    settings.records, m.formDifferenceMB, maxFormDifferenceMB);
        within = within && m.bytesPerRecord <= maxBytesPerRecord && m.formDifferenceMB <= maxFormDifferenceMB;
    }
    std::printf("load: %s\n", qPrintable(bench::machineLoad()));
    return within ? 0 : 1;
}
