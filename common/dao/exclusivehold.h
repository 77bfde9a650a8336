#pragma once

#include "result.h"

#include <QString>

#include <memory>

struct sqlite3;

namespace dao {

// A database file taken for this program alone through SQLite's own lock,
// for as long as the object lives: no other connection, of this program or
// of another, reads or writes it meanwhile, so the file can be renamed over
// or deleted without pulling it from under anyone.
//
// Taking it first lets SQLite fold into the file what a killed program left
// beside it (the committed records in a write-ahead log, the undo of a hot
// journal) and returns it to the rollback journal, so that while it is held
// the file is the whole database by itself, with no log or journal that
// could later be applied to a file put under its name.
class ExclusiveHold
{
public:
    // Fails, with words that name the file and say another user or program
    // has it open, while any other connection has it open. A path that names
    // no file, or a file that is no database this program's engine can
    // open, gives an empty hold: no one's records can be lost there.
    static Result<std::unique_ptr<ExclusiveHold>> take(const QString &path);
    ~ExclusiveHold();

    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

private:
    ExclusiveHold() = default;
    sqlite3 *m_db = nullptr;
};

// "another user or program has the database <path> open"
QString inUseReason(const QString &path);

// True when the file SQLite has open under `db` starts as an SQLite database
// does. Read through SQLite's own descriptor: a descriptor of our own, once
// closed, would drop every lock this process holds on the file.
bool hasDatabaseHeader(sqlite3 *db);

// When `db` is the last connection to its file and the file uses the
// write-ahead log, folds the log back and returns the file to the rollback
// journal, so that the closed database is one plain file again, which opens
// even in a folder that has since become read-only. With other connections
// open nothing changes (the last of them does it). Never waits for a lock.
void returnToRollbackJournal(sqlite3 *db);

} // namespace dao
