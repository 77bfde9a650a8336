#pragma once

#include "result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

class QSqlQuery;
struct sqlite3;

namespace dao {

// One open SQLite file. Shared (std::shared_ptr) by every Database, TableDef
// and Recordset on that file and by an open workspace transaction; the last
// owner to let go closes it and removes its Qt connection, after which the
// file is a plain file again that can be copied, replaced or deleted.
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
    // True while the file under `path` is still the file this connection opened.
    bool isStillAt(const QString &path) const;
    QString connectionName() const { return m_name; }
    QSqlDatabase database() const;

    // Runs one statement with bound values; the message names the file.
    Result<> exec(const QString &sql, const QVariantList &values = {}) const;
    Failure failure(const QSqlQuery &query, const QString &what) const;
    // The same message from SQLite's own words.
    Failure failure(const QString &detail, const QString &what) const;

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
        qint64 ownChanges = 0;
        quint64 rollbacks = 0;
        bool known = false;
        bool operator==(const Version &o) const
        {
            return known && o.known && fileCounter == o.fileCounter && ownChanges == o.ownChanges
                   && rollbacks == o.rollbacks;
        }
    };
    Version version() const;
    // True when `after` differs from `before` by exactly this connection's
    // own write of `rows` rows (and its commit, outside a transaction).
    bool onlyOwnWrite(const Version &before, const Version &after, qint64 rows) const;

    // Savepoint levels this connection has joined in the open transaction.
    int transactionLevels = 0;

private:
    Connection(const QString &path, const QString &name);
    void mapHeader();

    QString m_path;
    QString m_name;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    sqlite3 *m_handle = nullptr;
    mutable quint64 m_rollbacks = 0;
    // The file's first bytes, mapped read-only and shared, so that they show
    // every other connection's commit as soon as it is written; null when
    // the map could not be made (the header is then read through SQLite).
    const unsigned char *m_header = nullptr;
};

} // namespace dao
