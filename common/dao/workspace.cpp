#include "workspace.h"

#include "connection.h"

#include <QFileInfo>

#include <algorithm>

namespace dao {

namespace {

QString savepoint(int level)
{
    return QStringLiteral("krv_trans_%1").arg(level);
}

} // namespace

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

std::shared_ptr<Connection> Workspace::connect(const QString &path, Status *status)
{
    *status = {};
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

    auto connection = Connection::open(path, status);
    if (!connection)
        return nullptr;
    if (m_level > 0) {
        // A database opened while the transaction is open belongs to it too.
        if (Status s = join(*connection, m_level); !s) {
            *status = s;
            return nullptr;
        }
        m_inTransaction.push_back(connection);
    }
    m_open.insert(k, connection);
    return connection;
}

Status Workspace::join(Connection &connection, int upToLevel)
{
    while (connection.transactionLevels < upToLevel) {
        if (Status s = connection.exec(QStringLiteral("SAVEPOINT ") + savepoint(connection.transactionLevels + 1)); !s)
            return s;
        ++connection.transactionLevels;
    }
    return {};
}

Status Workspace::beginTrans()
{
    std::vector<std::shared_ptr<Connection>> open;
    for (const auto &weak : std::as_const(m_open)) {
        if (auto c = weak.lock())
            open.push_back(c);
    }
    const int level = m_level + 1;
    for (const auto &c : open) {
        if (Status s = join(*c, level); !s) {
            // Leave every connection at the level it had.
            for (const auto &undo : open) {
                while (undo->transactionLevels > m_level) {
                    const QString name = savepoint(undo->transactionLevels);
                    undo->exec(QStringLiteral("ROLLBACK TO ") + name);
                    undo->exec(QStringLiteral("RELEASE ") + name);
                    --undo->transactionLevels;
                }
            }
            return s;
        }
    }
    m_level = level;
    for (const auto &c : open) {
        if (std::find(m_inTransaction.begin(), m_inTransaction.end(), c) == m_inTransaction.end())
            m_inTransaction.push_back(c);
    }
    return {};
}

Status Workspace::commitTrans()
{
    if (m_level == 0)
        return Status::failure(QStringLiteral("CommitTrans was called without BeginTrans."));
    Status result;
    const QString name = savepoint(m_level);
    for (const auto &c : m_inTransaction) {
        if (c->transactionLevels < m_level)
            continue;
        if (Status s = c->exec(QStringLiteral("RELEASE ") + name); !s) {
            // A level that cannot be committed is undone rather than left
            // open, so that no transaction outlives its CommitTrans.
            c->exec(QStringLiteral("ROLLBACK TO ") + name);
            c->exec(QStringLiteral("RELEASE ") + name);
            if (result)
                result = Status::failure(s.error + QStringLiteral(" The changes were undone."));
        }
        --c->transactionLevels;
    }
    --m_level;
    if (m_level == 0)
        m_inTransaction.clear(); // closes the connections no one else holds
    return result;
}

Status Workspace::rollback()
{
    if (m_level == 0)
        return Status::failure(QStringLiteral("Rollback was called without BeginTrans."));
    Status result;
    const QString name = savepoint(m_level);
    for (const auto &c : m_inTransaction) {
        if (c->transactionLevels < m_level)
            continue;
        Status s = c->exec(QStringLiteral("ROLLBACK TO ") + name);
        if (s)
            s = c->exec(QStringLiteral("RELEASE ") + name);
        if (!s && result)
            result = s;
        --c->transactionLevels;
    }
    --m_level;
    if (m_level == 0)
        m_inTransaction.clear();
    return result;
}

} // namespace dao
