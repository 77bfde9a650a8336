#pragma once

#include "result.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace dao {

class Connection;

// The engine's default workspace: the one place that knows which database
// files are open, so that every opener of one file shares one connection, and
// that owns the transaction spanning all of them.
//
// Transactions are SQLite savepoints named by level, so they nest; each
// connection begins its levels in SQLite at its first write (see
// Connection::beginWrite). After a commit or rollback the workspace's level
// is what SQLite holds: a commit refused because another user holds the
// database leaves the transaction open, so it can be committed again. Each
// connection that takes part holds a reference from the transaction while it
// is open: a data control's Refresh drops its old recordset and opens a new
// one, and the connection (with the transaction inside it) must survive that.
class Workspace
{
public:
    static Workspace &instance();

    // The shared connection to the database at `path`, opened on first use.
    Result<std::shared_ptr<Connection>> connect(const QString &path);
    // Keeps every other connection out of the open database at `path` until
    // this program lets go of it (see Connection::keepOthersOut).
    Result<> keepOthersOut(const QString &path);
    // True while any owner holds a connection to the file at `path`.
    bool isOpen(const QString &path) const;
    // The key under which a path's connection is shared.
    static QString key(const QString &path);

    // Closes every connection as the program ends at once, so that SQLite
    // folds each write-ahead log back into its file and removes it. Nothing
    // of the engine may be used afterwards.
    void closeAllForExit();

    Result<> beginTrans();
    Result<> commitTrans();
    Result<> rollback();
    int transactionLevel() const { return m_level; }

private:
    Workspace() = default;
    Result<> join(Connection &connection, int upToLevel);
    Result<> endLevel(bool commit);

    QHash<QString, std::weak_ptr<Connection>> m_open;
    std::vector<std::shared_ptr<Connection>> m_inTransaction;
    int m_level = 0;
};

} // namespace dao
