#include "form2.h"

#include "dbengine.h"
#include "exclusivehold.h"
#include "recordset.h"
#include "transaction.h"
#include "module1.h"
#include "dialogs.h"
#include "safefile.h"
#include "snapshot.h"

#include <QFile>
#include <QFileInfo>

using namespace Module1;

namespace {

// The database engine's journal and log of a database file.
QStringList engineFilesOf(const QString &database)
{
    return {database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm")};
}

void removeCompanions(const QString &database)
{
    for (const QString &f : engineFilesOf(database))
        QFile::remove(f);
}

// A working copy with its journal and log, removed unless the conversion
// put the copy in place.
class WorkingCopy
{
public:
    explicit WorkingCopy(const QString &beside) : m_path(safefile::temporaryPathBeside(beside)) {}
    ~WorkingCopy()
    {
        if (!m_keep)
            QFile::remove(m_path);
        removeCompanions(m_path);
    }
    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;

    const QString &path() const { return m_path; }
    void keep() { m_keep = true; }

private:
    QString m_path;
    bool m_keep = false;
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
    for (const QString &path : {oldPath, newPath}) {
        // Taking each file also folds into it what a killed program left in
        // its log, so that those records are converted too.
        const Result<std::unique_ptr<dao::ExclusiveHold>> held = dao::ExclusiveHold::take(path);
        if (!held)
            return inUse(held.error());
    }

    // However the conversion ends, neither database stays open.
    struct Release
    {
        Form2 &f;
        ~Release()
        {
            f.dataold.release();
            f.datacontrol.release();
        }
    } release{*this};
    if (dao::DBEngine::inTransaction()) {
        failed(QStringLiteral("Changes to another database are still pending."));
        return;
    }
    // No one else opens the old database from here until the converted one
    // has taken its place.
    dataold.DatabaseName = oldPath;
    dataold.RecordSource = QStringLiteral("Table1");
    dataold.ReadOnly = false;
    if (const Result<> s = dataold.Refresh(); !s) {
        failed(s.error());
        return;
    }
    if (const Result<> s = dao::DBEngine::KeepOthersOut(oldPath); !s)
        return inUse(s.error());

    // Working copies a conversion that was killed left beside the database
    // (no other conversion of it runs now): none of them holds anything that
    // is not in one of the two databases still.
    safefile::removeStaleTemporaries(oldPath);

    // The records go into a copy of the updated database, which takes the
    // old database's name only once it is finished; until then neither file
    // changes, so a failure at any step leaves both as they were, and the
    // copy is removed.
    WorkingCopy work(oldPath);
    if (Result<> r = dao::copyDatabase(newPath, work.path()); !r) {
        // The copy's hidden name means nothing to the user: the reason is
        // said of the updated version itself.
        QString why = r.error();
        const QString copying = QStringLiteral("%1 cannot be copied to %2: ").arg(newPath, work.path());
        if (why.startsWith(copying))
            why.remove(0, copying.size());
        failed(QStringLiteral("A working copy of %1 cannot be made: %2.").arg(newPath, why));
        return;
    }

    // The working copy is the updated version's copy: what is said of it is
    // said of the file the user knows.
    if (Result<> r = convertrecords(oldPath, work.path()); !r) {
        failed(QString(r.error()).replace(work.path(), newPath));
        return;
    }

    // The old database is taken again for the replacement: another user may
    // have opened it in the moment since the conversion let go of it.
    {
        const Result<std::unique_ptr<dao::ExclusiveHold>> held = dao::ExclusiveHold::take(oldPath);
        if (!held)
            return inUse(held.error());
        // The converted database keeps the access rights the old one had.
        if (QFileInfo::exists(oldPath))
            QFile::setPermissions(work.path(), QFile::permissions(oldPath));
        if (Result<> r = safefile::replaceFile(work.path(), oldPath); !r) {
            failed(QStringLiteral("The file %1.").arg(r.error()));
            return;
        }
        work.keep();
    }

    const Result<std::unique_ptr<dao::ExclusiveHold>> held = dao::ExclusiveHold::take(newPath);
    if (held && QFile::remove(newPath)) {
        removeCompanions(newPath);
    } else {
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
    if (const Result<> s = transaction.commit(); !s)
        return s;

    dataold.release();
    datacontrol.release();
    if (dao::DBEngine::isOpen(oldPath))
        return fail(QStringLiteral("The database %1 is in use and cannot be replaced.").arg(oldPath));
    if (dao::DBEngine::isOpen(workPath))
        return fail(QStringLiteral("The converted database cannot be closed."));
    return {};
}
