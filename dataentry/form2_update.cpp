#include "form2.h"

#include "databasefile.h"
#include "dbengine.h"
#include "recordset.h"
#include "transaction.h"
#include "module1.h"
#include "dialogs.h"

using namespace Module1;

namespace {

// Lets go of both data controls at the end of the block that declares it,
// however the block ends.
struct DataControlsReleased
{
    Form2 &f;
    ~DataControlsReleased()
    {
        f.dataold.release();
        f.datacontrol.release();
    }
};

} // namespace

void Form2::performupdate()
{
    const QString oldPath = designfilebase + QStringLiteral(".mdb");
    const QString newPath = designfilebase + QStringLiteral(".new.mdb");
    auto failed = [&](const QString &why) {
        rt::MsgBox(QStringLiteral("Korvel DataBase could not convert the database %1 to its updated version %2. "
                                  "%3 Both files are as they were.")
                       .arg(oldPath, newPath, why));
    };
    // The conversion needs both files to itself: a user who went on storing
    // in the old database meanwhile would lose those records when the
    // converted one takes its place. Refused before anything changes; the
    // form then opens the old database as after No.
    auto inUse = [&](const QString &reason) {
        QString why = reason;
        why[0] = why.at(0).toUpper();
        failed(QStringLiteral("%1, and the conversion needs it to itself. Ask every other user to close the "
                              "project, then open it again and answer Yes.")
                   .arg(why));
    };

    // 1. Both files free. Taking each also folds into it what a killed
    //    program left in its log, so that those records are converted too.
    for (const QString &path : {oldPath, newPath}) {
        const dao::dbfile::Outcome<dao::dbfile::Hold> held = dao::dbfile::Hold::take(path);
        if (!held)
            return inUse(held.problem().why);
    }
    if (dao::DBEngine::inTransaction())
        return failed(QStringLiteral("Changes to another database are still pending."));

    // 2. Working copies that a killed conversion left beside the database:
    //    none of them holds anything that is not in one of the two databases
    //    still. A conversion running elsewhere holds the database, and so
    //    keeps its own.
    dao::dbfile::removeStaleTemporaries(oldPath);

    // 3. The records go into a copy of the updated database, which takes
    //    the old database's name only once it is finished; until then
    //    neither file changes, so a failure at any step leaves both as they
    //    were, and the copy is removed once nothing has it open.
    std::optional<dao::dbfile::WorkingCopy> work;
    {
        const DataControlsReleased released{*this};
        // No one else opens the old database from here until the converted
        // one is held ready to take its place.
        dataold.DatabaseName = oldPath;
        dataold.RecordSource = QStringLiteral("Table1");
        dataold.ReadOnly = false;
        if (const Result<> s = dataold.Refresh(); !s)
            return failed(s.error());
        if (const Result<> s = dao::DBEngine::KeepOthersOut(oldPath); !s)
            return inUse(s.error());

        dao::dbfile::Outcome<dao::dbfile::WorkingCopy> made = dao::dbfile::WorkingCopy::make(newPath, oldPath);
        if (!made)
            return failed(QStringLiteral("A working copy of %1 cannot be made: %2.").arg(newPath, made.problem().why));
        work.emplace(std::move(*made));
        // The conversion opens it through the engine; the old database,
        // held, keeps it meanwhile.
        work->letGo();
        if (Result<> r = convertrecords(oldPath, work->path()); !r)
            return failed(r.error());
        // Held before the old database is let go, so that it is kept at every moment.
        if (!work->hold())
            return failed(QStringLiteral("The converted database cannot be closed."));
    }
    if (dao::DBEngine::isOpen(oldPath))
        return failed(QStringLiteral("The database %1 is in use and cannot be replaced.").arg(oldPath));

    // 4. The converted database in place of the old one, taken again for
    //    it: another user may have opened it in the moment since the
    //    conversion let go of it.
    if (const dao::dbfile::Outcome<> placed = work->putInPlace(); !placed) {
        if (placed.problem().holder != dao::dbfile::Holder::None)
            return inUse(placed.problem().why);
        return failed(QStringLiteral("The file %1.").arg(placed.error()));
    }

    // 5. The updated version is no longer needed.
    if (!dao::dbfile::remove(newPath)) {
        // The records are safe in <base>.mdb; the updated version is still
        // empty, so converting again would give the same result.
        rt::MsgBox(QStringLiteral("The database %1 now holds the converted records, but its updated version %2 "
                                  "could not be removed.")
                       .arg(oldPath, newPath));
    }
}

Result<> Form2::convertrecords(const QString &oldPath, const QString &workPath)
{
    // dataold stands open on the old database (performupdate); an old
    // table without records gives an updated database without records,
    // which takes the old one's place like any other conversion.
    dao::Recordset *from = dataold.recordset();
    if (!from)
        return fail(QStringLiteral("The database %1 is not open.").arg(oldPath));
    datacontrol.DatabaseName = workPath;
    datacontrol.RecordSource = QStringLiteral("Table1");
    datacontrol.ReadOnly = false;
    if (const Result<> s = datacontrol.Refresh(); !s)
        return s;
    dao::Recordset *to = datacontrol.recordset();

    // One transaction: the records arrive all together or not at all. The
    // guard rolls back on every way out that does not commit.
    dao::Transaction transaction;
    if (!transaction.begun())
        return transaction.begun();
    auto undo = [&](const Result<> &s) -> Result<> {
        // A failed rollback is said too, though the working copy it
        // concerns is removed anyway.
        const Result<> rolledBack = transaction.rollback();
        return fail(rolledBack ? s.error() : s.error() + QLatin1Char(' ') + rolledBack.error());
    };

    const int m = from->fieldCount();
    const int n = to->fieldCount();
    if (!(from->BOF() && from->isEOF())) {
        if (const Result<> s = from->MoveFirst(); !s)
            return undo(s);
    }
    while (!from->isEOF()) {
        if (const Result<> s = to->AddNew(); !s)
            return undo(s);
        // Fields meet by their names exactly as written: a name whose letter
        // case changed is a new field.
        for (int c = 0; c < n; ++c) {
            for (int o = 0; o < m; ++o) {
                if (from->fieldName(o) == to->fieldName(c)) {
                    if (const Result<> s = to->setValue(c, from->value(o)); !s)
                        return undo(s);
                }
            }
        }
        if (const Result<> s = to->Update(); !s)
            return undo(s);
        if (const Result<> s = from->MoveNext(); !s)
            return undo(s);
    }
    if (onRecordsAdded)
        onRecordsAdded();
    if (const Result<> s = transaction.commit(); !s)
        return s;

    datacontrol.release();
    if (dao::DBEngine::isOpen(workPath))
        return fail(QStringLiteral("The converted database cannot be closed."));
    return {};
}
