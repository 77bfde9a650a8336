#include "workspace.h"

#include "connection.h"

#include <QFileInfo>

#include <algorithm>

namespace dao {

Workspace &Workspace::instance()
{
    // Never destroyed: connections still open when the program ends are left
    // to Qt rather than closed after Qt's own globals are gone.
    static Workspace *workspace = new Workspace;
    return *workspace;
}

QString Workspace::key(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool Workspace::isOpen(const QString &path) const
{
    const auto it = m_open.constFind(key(path));
    return it != m_open.constEnd() && !it->expired();
}

Result<> Workspace::keepOthersOut(const QString &path)
{
    const std::shared_ptr<Connection> connection = m_open.value(key(path)).lock();
    if (!connection)
        return fail(QStringLiteral("The database %1 is not open.").arg(path));
    return connection->keepOthersOut();
}

Result<std::shared_ptr<Connection>> Workspace::connect(const QString &path)
{
    const QString k = key(path);
    if (auto existing = m_open.value(k).lock()) {
        // The file may have been deleted or replaced since: a connection to a
        // file that is no longer the one under this name would show stale
        // data, so it is reused only while it is still the same file.
        if (existing->isStillAt(k))
            return existing;
    }

    // Drop the entries of connections that have closed.
    for (auto it = m_open.begin(); it != m_open.end();) {
        if (it->expired())
            it = m_open.erase(it);
        else
            ++it;
    }

    auto opened = Connection::open(path);
    if (!opened)
        return fail(opened.error());
    std::shared_ptr<Connection> connection = std::move(*opened);
    if (m_level > 0) {
        // A database opened while the transaction is open belongs to it too.
        if (Result<> s = join(*connection, m_level); !s)
            return fail(s.error());
        m_inTransaction.push_back(connection);
    }
    m_open.insert(k, connection);
    return connection;
}

void Workspace::closeAllForExit()
{
    for (const auto &weak : std::as_const(m_open)) {
        if (auto c = weak.lock())
            c->closeForExit();
    }
}

Result<> Workspace::join(Connection &connection, int upToLevel)
{
    // The levels are begun in SQLite only before the connection's first
    // write under them (Connection::beginWrite).
    connection.transactionLevels = std::max(connection.transactionLevels, upToLevel);
    return {};
}

Result<> Workspace::beginTrans()
{
    std::vector<std::shared_ptr<Connection>> open;
    for (const auto &weak : std::as_const(m_open)) {
        if (auto c = weak.lock())
            open.push_back(c);
    }
    const int level = m_level + 1;
    for (const auto &c : open) {
        if (Result<> s = join(*c, level); !s)
            return s;
    }
    m_level = level;
    for (const auto &c : open) {
        if (std::find(m_inTransaction.begin(), m_inTransaction.end(), c) == m_inTransaction.end())
            m_inTransaction.push_back(c);
    }
    return {};
}

Result<> Workspace::endLevel(bool commit)
{
    Result<> result;
    bool undone = false;
    bool stillOpen = false;
    for (const auto &c : m_inTransaction) {
        if (c->transactionLevels < m_level)
            continue;
        bool lost = false;
        if (Result<> s = c->endLevel(m_level, commit, &lost); !s && result)
            result = s;
        undone = undone || lost;
        // A commit refused as busy leaves the level open in SQLite, and so
        // in the program: it can be committed again, or rolled back.
        stillOpen = stillOpen || c->transactionLevels >= m_level;
    }
    if (undone && !result.ok())
        result = fail(result.error() + QStringLiteral("\nThe changes were undone."));
    if (!stillOpen) {
        --m_level;
        if (m_level == 0)
            m_inTransaction.clear(); // closes the connections no one else holds
    }
    return result;
}

Result<> Workspace::commitTrans()
{
    if (m_level == 0)
        return fail(QStringLiteral("CommitTrans was called without BeginTrans."));
    return endLevel(true);
}

Result<> Workspace::rollback()
{
    if (m_level == 0)
        return fail(QStringLiteral("Rollback was called without BeginTrans."));
    return endLevel(false);
}

} // namespace dao
