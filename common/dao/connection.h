#pragma once

#include "result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

class QSqlQuery;
struct sqlite3;
struct sqlite3_file;

namespace dao {

// One open SQLite file. Shared (std::shared_ptr) by every Database, TableDef
// and Recordset on that file and by an open workspace transaction; the last
// owner to let go closes it and removes its Qt connection; the last
// connection of all programs to the file returns it to the rollback journal,
// so that it is one plain file again.
//
// No QSqlDatabase or QSqlQuery object outlives a call into this class's
// users: they make queries as locals, so removing the connection never finds
// a query still using it.
class Connection
{
public:
    // Opens an existing database file; `path` is the key the workspace uses.
    static Result<std::shared_ptr<Connection>> open(const QString &path);
    ~Connection();

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &path() const { return m_path; }
    // The name messages say the file by (see dbfile::shownName).
    QString shownPath() const;
    // True while the file under `path` is still the file this connection opened.
    bool isStillAt(const QString &path) const;
    QString connectionName() const { return m_name; }
    QSqlDatabase database() const;

    // Runs one statement with bound values; the message names the file.
    // A statement that writes first begins the levels of the open
    // transaction that this connection has not begun yet (see beginWrite).
    Result<> exec(const QString &sql, const QVariantList &values = {});
    // What failed, in words a user can act on: a lock, a read-only file or
    // folder, a full disk; the engine's own words follow on a line of their
    // own. `code` is SQLite's result code; -1 takes the connection's last one.
    Failure failure(const QSqlQuery &query, const QString &what) const;
    Failure failure(const QString &detail, const QString &what, int code = -1) const;

    // SQLite's own handle (the one Qt's driver opened), for the statements a
    // recordset keeps prepared.
    sqlite3 *handle() const { return m_handle; }

    // What a recordset compares before it reuses rows it read earlier: the
    // file's change counter, which every committed write of any connection
    // moves (the number PRAGMA data_version is made from, read here from a
    // map of the file's header without starting a read transaction, so a
    // check on every move costs no call into the system); the rows this
    // connection changed; the rollbacks it ran. Two versions are equal only
    // when all three are known and the same.
    struct Version
    {
        quint32 fileCounter = 0;
        quint32 walSalt = 0; // moves when the write-ahead log starts over
        qint64 ownChanges = 0;
        quint64 rollbacks = 0;
        bool known = false;
        bool operator==(const Version &o) const
        {
            return known && o.known && fileCounter == o.fileCounter && walSalt == o.walSalt
                   && ownChanges == o.ownChanges && rollbacks == o.rollbacks;
        }
    };
    Version version() const;
    // True when `after` differs from `before` by exactly this connection's
    // own write of `rows` rows (and its commit, outside a transaction).
    bool onlyOwnWrite(const Version &before, const Version &after, qint64 rows) const;

    // Savepoint levels this connection has joined in the open transaction,
    // and how many of them SQLite holds. A level is begun in SQLite only
    // before the first write under it (the outermost one as BEGIN IMMEDIATE,
    // which takes the write lock at once), so a transaction that has only
    // read holds no lock and no old snapshot between clicks: one user in
    // EDIT neither blocks another's saves nor misses them.
    int transactionLevels = 0;
    int openedLevels() const { return m_openedLevels; }
    // Begins in SQLite the levels joined but not begun; call before a write.
    Result<> beginWrite();
    // Notes that a write went through inside the transaction.
    void wrote() { m_wrote = m_openedLevels > 0; }
    // After a write that was refused before it changed anything: a
    // transaction that has written nothing yet lets go of its write lock
    // (and begins again before the next write), so that a refused store does
    // not keep every other user waiting.
    void releaseUnusedWrite();
    // Ends `level` of the open transaction on this connection: COMMIT or
    // RELEASE, ROLLBACK or ROLLBACK TO. Afterwards the levels say what
    // SQLite holds: a commit refused because the database is locked leaves
    // the level open (it can be committed again); one that SQLite undid on
    // its own is gone, and *undone says so.
    Result<> endLevel(int level, bool commit, bool *undone);
    // Closes SQLite's handle while the program ends (see Workspace).
    void closeForExit();
    // True when the database uses the write-ahead log.
    bool walMode() const;
    // True when the file, or the folder that would take its journal, cannot
    // be written (a read-only share or mount): the database opens for reading only.
    bool readOnlyPlace() const { return m_readOnlyPlace; }
    // Keeps every other connection, of any program, out of the file until
    // this one closes; fails (with inUseReason's words) while another has
    // it open.
    Result<> keepOthersOut();

private:
    Connection(const QString &path, const QString &name);
    static Result<std::shared_ptr<Connection>> openOnce(const QString &path);
    void mapHeader();
    Result<> chooseJournal();
    Version walVersion(Version v) const;
    sqlite3_file *mainFile() const;
    // Brings the levels in line with what SQLite says after an end.
    void settle();
    static int onBusy(void *connection, int count);

    QString m_path;
    QString m_name;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    sqlite3 *m_handle = nullptr;
    mutable sqlite3_file *m_file = nullptr; // SQLite's file object of the main database, once asked
    mutable quint64 m_rollbacks = 0;
    int m_openedLevels = 0;
    bool m_wrote = false;
    bool m_readOnlyPlace = false;
    qint64 m_waitStarted = 0;
    // The file's first bytes, mapped read-only and shared, so that they show
    // every other connection's commit as soon as it is written; null when
    // the map could not be made (the header is then read through SQLite).
    const unsigned char *m_header = nullptr;
};

// Whether databases are opened with the write-ahead log where their folder
// and file system allow it (the default), or always with the rollback journal.
void setWriteAheadLog(bool allowed);

// How long a statement waits for another user's lock before it gives up.
inline constexpr int LockWaitMs = 3000;

// Called when a statement starts to wait for a lock, so that the program can
// show the hourglass while it waits (the engine has no windows of its own).
using LockWaitNotifier = void (*)();
void setLockWaitNotifier(LockWaitNotifier notifier);

// The words for SQLite's result `code` when the user can act on them (a lock,
// a read-only file or folder, a full disk); empty otherwise. `path` is the
// database's file.
QString plainReason(int code, const QString &path);

} // namespace dao
