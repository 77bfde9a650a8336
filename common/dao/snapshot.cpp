#include "snapshot.h"

#include "databasefile.h"
#include "exclusivehold.h"
#include "fileproblem.h"
#include "safefile.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace dao {

namespace {

// Closes a connection however the copy ends.
struct Handle
{
    sqlite3 *db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

bool isBusy(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString errorText(sqlite3 *db, int code)
{
    const char *text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return QString::fromUtf8(text ? text : sqlite3_errstr(code));
}

// Removes a temporary of this copy's own, which nothing else has open.
void removeTemporary(const QString &path)
{
    QFile::remove(path);
    for (const QString &companion : dbfile::companionsOf(path))
        QFile::remove(companion);
}

} // namespace

Result<> copyDatabase(const QString &from, const QString &to)
{
    return dbfile::copy(from, to);
}

dbfile::Outcome<> dbfile::copy(const QString &from, const QString &to)
{
    const auto failure = [&](const QString &why, Holder holder = Holder::None) {
        return Problem{Problem::Step::Copy, to, from, why, holder};
    };
    if (!QFileInfo(from).isFile())
        return failure(fileproblem::reading(from, QString()));
    if (safefile::sameFile(from, to))
        return {};

    // A database that another connection has open is never put under:
    // its users would go on in a file no longer under its name, or apply
    // their log to the copy. Held from here until the copy is in place.
    Outcome<Hold> held = Hold::take(to);
    if (!held)
        return failure(held.problem().why + QStringLiteral("; close it there, then try again"), held.problem().holder);

    Handle source;
    // Opened for writing where the file allows it, though only read: the
    // last connection to a database in WAL mode folds the log back into the
    // file when it closes, which a read-only one cannot do, leaving the log
    // behind. query_only keeps it from changing anything.
    const QFileInfo sourceInfo(from);
    const bool writable = sourceInfo.isWritable() && QFileInfo(sourceInfo.absolutePath()).isWritable();
    int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &source.db,
                             writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        return failure(fileproblem::reading(from, errorText(source.db, rc)));
    // The header is read through SQLite's own descriptor: one of ours, once
    // closed, would drop the locks this program's other connections hold on
    // the file.
    if (!hasDatabaseHeader(source.db))
        return failure(QStringLiteral("it is not a database that this program can open"));
    sqlite3_exec(source.db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);

    // The temporary file is made here rather than by SQLite, so that a
    // folder that cannot be written says why in the system's own words.
    const QString temporary = safefile::temporaryPathBeside(to);
    {
        QFile made(temporary);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failure(fileproblem::writing(to, made.errorString()));
    }
    Handle target;
    rc = sqlite3_open_v2(QFile::encodeName(temporary).constData(), &target.db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = fileproblem::writing(to, errorText(target.db, rc));
        removeTemporary(temporary);
        return failure(why);
    }

    sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup) {
        const QString why = fileproblem::writing(to, errorText(target.db, sqlite3_errcode(target.db)));
        removeTemporary(temporary);
        return failure(why);
    }
    // All pages in one step: the copy is one read transaction on the source,
    // so it is one committed state of it.
    int tries = 0;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (isBusy(rc) && ++tries < SnapshotBusyTries)
            sqlite3_sleep(SnapshotBusyWaitMs);
        else
            break;
    } while (true);
    const int stepped = rc;
    rc = sqlite3_backup_finish(backup);
    // The source closes next: as its last connection, it leaves it one file.
    if (writable) {
        sqlite3_exec(source.db, "PRAGMA query_only=0", nullptr, nullptr, nullptr);
        returnToRollbackJournal(source.db);
    }

    QString why;
    if (isBusy(stepped))
        why = QStringLiteral("the database stayed locked by a change being written to it; "
                             "try again once that change is saved or cancelled");
    else if (stepped != SQLITE_DONE)
        why = (stepped & 0xff) == SQLITE_NOTADB || (stepped & 0xff) == SQLITE_CORRUPT
                  ? QStringLiteral("it is not a database that this program can open")
                  : fileproblem::writing(to, errorText(target.db, stepped));
    else if (rc != SQLITE_OK)
        why = fileproblem::writing(to, errorText(target.db, rc));
    // The pages carry the source's journal kind; the copy is a closed
    // database, one plain file wherever it goes (a folder that cannot take
    // a write-ahead log could not even read one in that mode).
    if (why.isEmpty()) {
        rc = sqlite3_exec(target.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            why = fileproblem::writing(to, errorText(target.db, rc));
    }
    // The finished copy stays locked by its writer until it has its name, so
    // that no clearing of stale temporaries takes it for one a killed copy left.
    if (why.isEmpty()) {
        rc = sqlite3_exec(target.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            why = fileproblem::writing(to, errorText(target.db, rc));
    }
    if (!why.isEmpty()) {
        sqlite3_close_v2(target.db);
        target.db = nullptr;
        removeTemporary(temporary);
        return failure(why);
    }

    QFile::setPermissions(temporary, QFileInfo(from).permissions());
    Outcome<> placed = held->replaceWith(temporary);
    sqlite3_exec(target.db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(target.db);
    target.db = nullptr;
    if (!placed) {
        removeTemporary(temporary);
        return failure(placed.problem().why);
    }
    return {};
}

} // namespace dao
