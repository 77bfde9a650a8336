#pragma once

#include "result.h"

#include <QString>

#include <memory>

namespace dao {

class Database;

// The engine object with its one default workspace. Every opener of a file
// (OpenDatabase, a data control's Refresh) shares one connection to it, and
// the workspace's transaction covers every database open in the engine.
class DBEngine
{
public:
    // Opens an existing database file (shared, read-write). A missing file,
    // or one that is no database of this engine, gives a message naming the
    // file.
    static Result<std::unique_ptr<Database>> OpenDatabase(const QString &path);

    // Transactions nest. The stores and deletions made between BeginTrans and
    // CommitTrans or Rollback, through any recordset of any open database,
    // are committed or undone together; a transaction survives a data
    // control's Refresh. CommitTrans and Rollback without BeginTrans fail.
    // A transaction takes the database's write lock only at its first store,
    // so one that has only read keeps no one else waiting. A CommitTrans
    // refused because another user holds the database leaves the
    // transaction open (inTransaction() says so): commit again, or roll back.
    static Result<> BeginTrans();
    static Result<> CommitTrans();
    static Result<> Rollback();
    static bool inTransaction();
    static int transactionLevel();

    // Writes a fresh template database at `path` (replacing a file there):
    // `table1` with the one field `recnumber` (Long). Written beside the
    // target and moved into place, so a failure leaves the old file as it was.
    static Result<> createTemplate(const QString &path);

    // Keeps every other connection, of this program or another, out of the
    // database at `path`, which this program has open, until this program
    // lets go of it. Fails, saying another user or program has it open,
    // while one does.
    static Result<> KeepOthersOut(const QString &path);

    // True while some recordset, Database or transaction holds the file open.
    static bool isOpen(const QString &path);
};

} // namespace dao
