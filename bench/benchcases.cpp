#include "benchcases.h"

#include "benchmeasure.h"

#include "dao.h"
#include "databasefile.h"
#include "transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <memory>


namespace bench {

namespace {

// The columns of a form with one control of each kind that carries a field,
// as Create appends them after recnumber.
const QList<QPair<QString, int>> &fields()
{
    static const QList<QPair<QString, int>> list = {
        {QStringLiteral("Name"), dao::dbText},      {QStringLiteral("Notes"), dao::dbMemo},
        {QStringLiteral("Town"), dao::dbText},      {QStringLiteral("Member"), dao::dbBoolean},
        {QStringLiteral("Choice"), dao::dbText},    {QStringLiteral("Born"), dao::dbDate},
    };
    return list;
}

// The values of record number `n`, in column order after recnumber.
QVariantList recordValues(int n)
{
    return {QStringLiteral("Name%1").arg(qint64(n) * 7919 % 100000),
            QStringLiteral("Notes about record %1, entered with a few more words as a memo holds").arg(n),
            QStringLiteral("Town%1").arg(n % 97),
            n % 3 == 0 ? -1 : 0,
            n % 2 ? QStringLiteral("1") : QStringLiteral("0"),
            QDateTime(QDate(1950 + n % 60, 1 + n % 12, 1 + n % 28), QTime(12, 30))};
}

QString sqlText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return v.toString();
}

// A bound control reduced to its state, as the form's controls are to the data control.
class BenchBound : public dao::BoundControl
{
public:
    explicit BenchBound(const QString &field) : m_field(field) {}
    QString boundField() const override { return m_field; }
    QVariant boundValue() const override { return m_value; }
    void setBoundValue(const QVariant &v) override { m_value = v; }
    bool boundChanged() const override { return m_changed; }
    void setBoundChanged(bool c) override { m_changed = c; }
    void type(const QVariant &v)
    {
        m_value = v;
        m_changed = true;
    }

private:
    QString m_field;
    QVariant m_value;
    bool m_changed = false;
};

// A data control with one bound control a field, as the data-entry form binds them.
struct Form
{
    dao::DataControl datacontrol;
    std::vector<std::unique_ptr<BenchBound>> controls;

    Form()
    {
        for (const auto &f : fields()) {
            controls.push_back(std::make_unique<BenchBound>(f.first));
            datacontrol.bind(controls.back().get());
        }
    }
    ~Form()
    {
        datacontrol.unbindAll();
        datacontrol.release();
    }
    Result<> open(const QString &path, const QString &source, bool readOnly)
    {
        datacontrol.DatabaseName = path;
        datacontrol.RecordSource = source;
        datacontrol.ReadOnly = readOnly;
        datacontrol.NumberField = QStringLiteral("recnumber");
        return datacontrol.Refresh();
    }
};

CaseResult failedCase(const QString &name, double bound, const QString &message)
{
    CaseResult r;
    r.name = name;
    r.bound = bound;
    r.failed = true;
    r.message = message;
    return r;
}

double mb(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Runs the two sides in rounds. In a round the two take turns, one run of
// the work each (which goes first alternates round by round), until each has
// run for `settings.seconds` and at least `settings.runs` times; each side's
// figure for the round is its fastest run. Other programs on a shared machine
// only ever make a run slower, and on these machines a run of the same work
// can take twice as long as the one before it, so the fastest of a few runs
// close together is what the work itself costs, and taking turns run by run
// lets a busy moment fall on both sides alike. The first run of each side is
// not counted; it brings the file and the shell into the system's cache.
CaseResult compare(const QString &name, double bound, const Settings &settings, Clock clock,
                   const std::function<QString(double *)> &ours, const std::function<double()> &sqlite)
{
    CaseResult r;
    r.name = name;
    r.bound = bound;
    r.clock = clock;
    qint64 peak = 0;
    auto runOurs = [&](double *seconds) -> QString {
        resetPeak();
        if (QString error = ours(seconds); !error.isEmpty())
            return error;
        peak = std::max(peak, peakBytes());
        return QString();
    };
    auto runSqlite = [&](double *seconds) -> QString {
        *seconds = sqlite();
        return *seconds < 0 ? QStringLiteral("the sqlite3 shell failed") : QString();
    };
    struct Side
    {
        std::function<QString(double *)> run;
        double total = 0;
        double fastest = 0;
        int count = 0;
        bool done(const Settings &s) const { return total >= s.seconds && count >= s.runs; }
    };
    // The fastest run of each side in one round.
    auto round = [&](bool oursFirst, double *o, double *q) -> QString {
        Side sides[2] = {{runOurs}, {runSqlite}};
        Side *order[2] = {&sides[oursFirst ? 0 : 1], &sides[oursFirst ? 1 : 0]};
        while (!sides[0].done(settings) || !sides[1].done(settings)) {
            for (Side *side : order) {
                if (side->done(settings))
                    continue;
                double seconds = 0;
                if (QString error = side->run(&seconds); !error.isEmpty())
                    return error;
                side->fastest = side->count == 0 ? seconds : std::min(side->fastest, seconds);
                side->total += seconds;
                ++side->count;
            }
        }
        *o = sides[0].fastest;
        *q = sides[1].fastest;
        return QString();
    };

    double unused = 0;
    QString error = runOurs(&unused);
    if (error.isEmpty())
        error = runSqlite(&unused);
    QList<double> oursTimes, sqliteTimes, ratios;
    for (int i = 0; i < settings.rounds && error.isEmpty(); ++i) {
        const bool oursFirst = i % 2 == 0;
        double o = 0, q = 0;
        error = round(oursFirst, &o, &q);
        if (error.isEmpty() && q <= 0)
            error = QStringLiteral("the sqlite3 shell took no measurable time");
        oursTimes.append(o);
        sqliteTimes.append(q);
        ratios.append(q > 0 ? o / q : 0);
    }
    if (!error.isEmpty())
        return failedCase(name, bound, error);
    r.ours = median(oursTimes);
    r.sqlite = median(sqliteTimes);
    r.ratio = median(ratios);
    r.lowest = *std::min_element(ratios.begin(), ratios.end());
    r.highest = *std::max_element(ratios.begin(), ratios.end());
    r.rounds = int(ratios.size());
    r.peakMB = mb(peak);
    return r;
}

// A fresh copy of the closed table for a case that writes to it, its pages
// as they lie and on the disk, so that neither side's first commit waits for
// the system to write the whole copy.
QString freshCopy(const QString &from, const QString &to)
{
    if (dao::dbfile::Outcome<> copied = dao::dbfile::copyClosedFile(from, to); !copied)
        return copied.error();
    return QString();
}

} // namespace

QString prepareDatabase(const Settings &settings, QString *path)
{
    QDir().mkpath(settings.dataDir);
    *path = QDir(settings.dataDir).filePath(QStringLiteral("table1-%1.mdb").arg(settings.records));
    if (QFileInfo::exists(*path)) {
        // A file that does not open or holds other records is made again.
        if (auto db = dao::DBEngine::OpenDatabase(*path)) {
            auto rs = (*db)->OpenRecordset(QStringLiteral("table1"), true);
            if (rs && (*rs)->RecordCount() == settings.records && (*rs)->fieldCount() == fields().size() + 1)
                return QString();
        }
    }

    // As Create makes it: the template, then one field a data control.
    const QString making = *path + QStringLiteral(".making");
    if (Result<> s = dao::DBEngine::createTemplate(making); !s)
        return s.error();
    {
        auto opened = dao::DBEngine::OpenDatabase(making);
        if (!opened)
            return opened.error();
        std::unique_ptr<dao::Database> db = std::move(*opened);
        dao::TableDef *table = db->TableDefs(QStringLiteral("table1"));
        for (const auto &f : fields()) {
            if (Result<> s = table->appendField(f.first, f.second); !s)
                return s.error();
        }
        // As the form adds records, a batch at a time in one transaction.
        auto openedRecordset = db->OpenRecordset(QStringLiteral("table1"));
        if (!openedRecordset)
            return openedRecordset.error();
        std::unique_ptr<dao::Recordset> rs = std::move(*openedRecordset);
        constexpr int batch = 50000;
        for (int n = 1; n <= settings.records;) {
            dao::Transaction transaction;
            if (!transaction.begun())
                return transaction.begun().error();
            for (int k = 0; k < batch && n <= settings.records; ++k, ++n) {
                if (Result<> s = rs->AddNew(); !s)
                    return s.error();
                (void)rs->setValue(0, n);
                const QVariantList values = recordValues(n);
                for (int i = 0; i < values.size(); ++i)
                    (void)rs->setValue(i + 1, values.at(i));
                if (Result<> s = rs->Update(); !s)
                    return s.error();
            }
            if (Result<> s = transaction.commit(); !s)
                return s.error();
        }
    }
    if (dao::dbfile::Outcome<> placed = dao::dbfile::place(making, *path); !placed)
        return placed.error();
    return QString();
}

CaseResult openLast(const Settings &settings, const QString &path)
{
    const Clock clock = Clock::Processor;
    // As builddataform: read-only table1, Refresh, first then last record,
    // its recnumber and the record count.
    auto ours = [&](double *seconds) -> QString {
        QString error;
        *seconds = timed(clock, [&] {
            Form form;
            if (Result<> s = form.open(path, QStringLiteral("table1"), true); !s) {
                error = s.error();
                return;
            }
            dao::Recordset *rs = form.datacontrol.recordset();
            if (!rs->MoveFirst() || !rs->MoveLast() || rs->value(QStringLiteral("recnumber")).toInt() != settings.records
                || rs->RecordCount() != settings.records)
                error = QStringLiteral("the last record or the count is wrong");
        });
        return error;
    };
    auto sqlite = [&] {
        return shellSeconds(clock, path, QStringLiteral("SELECT count(*) FROM table1; "
                                                 "SELECT * FROM table1 ORDER BY rowid DESC LIMIT 1;"));
    };
    return compare(QStringLiteral("open-last"), 1.3, settings, clock, ours, sqlite);
}

CaseResult queryFirstCount(const Settings &settings, const QString &path)
{
    const Clock clock = Clock::Processor;
    // What the query by form makes of a begins-with text box, a contains
    // multi-line text and a ticked check box.
    const QString source = QStringLiteral(
        "SELECT * FROM table1 WHERE [Name] LIKE 'name1*' AND [Notes] LIKE '*record 5*' AND [Member] = -1");
    const QString where = QStringLiteral("Name LIKE 'name1%' AND Notes LIKE '%record 5%' AND Member = -1");
    int expected = -1;
    auto ours = [&](double *seconds) -> QString {
        QString error;
        *seconds = timed(clock, [&] {
            Form form;
            if (Result<> s = form.open(path, source, true); !s) {
                error = s.error();
                return;
            }
            dao::Recordset *rs = form.datacontrol.recordset();
            const int count = rs->RecordCount();
            if (count <= 0 || !rs->hasCurrent() || (expected >= 0 && count != expected))
                error = QStringLiteral("the query found %1 records").arg(count);
            expected = count;
        });
        return error;
    };
    auto sqlite = [&] {
        return shellSeconds(clock, path, QStringLiteral("SELECT count(*) FROM table1 WHERE %1; "
                                                 "SELECT * FROM table1 WHERE %1 ORDER BY rowid LIMIT 1;")
                                      .arg(where));
    };
    return compare(QStringLiteral("query-first-count"), 1.2, settings, clock, ours, sqlite);
}

CaseResult moveNext(const Settings &settings, const QString &path, int moves)
{
    const Clock clock = Clock::Processor;
    auto ours = [&](double *seconds) -> QString {
        Form form;
        if (Result<> s = form.open(path, QStringLiteral("table1"), true); !s)
            return s.error();
        dao::Recordset *rs = form.datacontrol.recordset();
        QString error;
        qint64 touched = 0;
        *seconds = timed(clock, [&] {
            for (int i = 0; i < moves; ++i) {
                if (Result<> s = rs->MoveNext(); !s) {
                    error = s.error();
                    return;
                }
                // Every field, as the bound controls received it.
                for (const auto &control : form.controls)
                    touched += control->boundValue().isValid() ? 1 : 0;
            }
        });
        if (error.isEmpty() && touched != qint64(moves) * qint64(form.controls.size()))
            error = QStringLiteral("a field was not read");
        return error;
    };
    auto sqlite = [&] {
        return shellSeconds(clock, path,
                            QStringLiteral("SELECT * FROM table1 WHERE rowid BETWEEN 2 AND %1;").arg(moves + 1));
    };
    return compare(QStringLiteral("move-next-%1").arg(moves), 2.2, settings, clock, ours, sqlite);
}

CaseResult addNewUpdate(const Settings &settings, const QString &path, const QString &dir, int cycles,
                        double bound, const QString &name, Clock clock)
{
    QDir().mkpath(dir);
    const QString oursPath = QDir(dir).filePath(QStringLiteral("ours.mdb"));
    const QString shellPath = QDir(dir).filePath(QStringLiteral("shell.mdb"));
    const QString script = QDir(dir).filePath(QStringLiteral("inserts.sql"));
    for (const QString &copy : {oursPath, shellPath}) {
        if (const QString error = freshCopy(path, copy); !error.isEmpty())
            return failedCase(name, bound, error);
    }
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return failedCase(name, bound, QStringLiteral("could not write %1").arg(script));
        QTextStream out(&file);
        // The shell writes through the write-ahead log, as the engine does
        // where the file system allows it, so that both sides commit alike;
        // and it leaves the log as it stands when it ends, as our side's run
        // ends before the form closes: each side's log is folded into its
        // file between runs, outside the time.
        out << ".dbconfig no_ckpt_on_close on\n";
        out << "PRAGMA journal_mode=WAL;\n";
        for (int i = 1; i <= cycles; ++i) {
            const int n = settings.records + i;
            QStringList values{QString::number(n)};
            for (const QVariant &v : recordValues(n))
                values.append(sqlText(v));
            out << "INSERT INTO table1 (recnumber, Name, Notes, Town, Member, Choice, Born) VALUES ("
                << values.join(QStringLiteral(", ")) << ");\n";
        }
    }

    // What the user types, made before the clock starts, as the shell's script is.
    QList<QVariantList> typed;
    typed.reserve(cycles);
    for (int i = 1; i <= cycles; ++i)
        typed.append(recordValues(settings.records + i));
    auto ours = [&](double *seconds) -> QString {
        Form form;
        if (Result<> s = form.open(oursPath, QStringLiteral("table1"), false); !s)
            return s.error();
        dao::Recordset *rs = form.datacontrol.recordset();
        (void)rs->MoveLast();
        QString error;
        *seconds = timed(clock, [&] {
            for (int i = 1; i <= cycles; ++i) {
                const int n = settings.records + i;
                if (Result<> s = rs->AddNew(); !s) {
                    error = s.error();
                    return;
                }
                // What the user types into the form's controls; Update takes them.
                const QVariantList &values = typed.at(i - 1);
                for (size_t k = 0; k < form.controls.size(); ++k)
                    form.controls[k]->type(values.at(qsizetype(k)));
                (void)rs->setValue(0, n);
                if (Result<> s = rs->Update(); !s) {
                    error = s.error();
                    return;
                }
            }
        });
        return error;
    };
    auto sqlite = [&] {
        const double seconds = shellSeconds(clock, shellPath, QString(), script);
        if (seconds >= 0 && shellSeconds(Clock::Wall, shellPath, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);")) < 0)
            return -1.0;
        return seconds;
    };
    CaseResult r = compare(name, bound, settings, clock, ours, sqlite);
    (void)dao::dbfile::remove(oursPath);
    (void)dao::dbfile::remove(shellPath);
    QFile::remove(script);
    return r;
}

MemoryResult memory(const Settings &settings, const QString &path)
{
    MemoryResult result;
    // A recordset that holds every record as a listed id: a condition all records meet.
    {
        auto db = dao::DBEngine::OpenDatabase(path);
        if (!db) {
            result.message = db.error();
            return result;
        }
        const qint64 before = residentBytes();
        auto rs = (*db)->OpenRecordset(QStringLiteral("SELECT * FROM table1 WHERE recnumber <> 0"), true);
        if (!rs || (*rs)->RecordCount() != settings.records) {
            result.message = rs ? QStringLiteral("the recordset holds %1 records").arg((*rs)->RecordCount()) : rs.error();
            return result;
        }
        result.bytesPerRecord = double(residentBytes() - before) / settings.records;
    }

    // The same form on a table of one record made the program's way, then on the large table.
    {
        Settings one = settings;
        one.records = 1;
        QString made;
        if (const QString error = prepareDatabase(one, &made); !error.isEmpty()) {
            result.message = error;
            return result;
        }
        auto formBytes = [](const QString &file, QString *error) -> qint64 {
            const qint64 before = residentBytes();
            auto form = std::make_unique<Form>();
            if (Result<> s = form->open(file, QStringLiteral("table1"), true); !s) {
                *error = s.error();
                return 0;
            }
            dao::Recordset *rs = form->datacontrol.recordset();
            (void)rs->MoveFirst();
            (void)rs->MoveLast();
            return residentBytes() - before;
        };
        QString error;
        const qint64 small = formBytes(made, &error);
        const qint64 large = formBytes(path, &error);
        if (!error.isEmpty()) {
            result.message = error;
            return result;
        }
        result.formDifferenceMB = mb(large - small);
    }
    return result;
}

} // namespace bench
