/*
 * Database holds one share of a Connection and owns one TableDef per table, each found by
 * case-insensitive name. Recordsets are opened through Recordset::open on that same connection.
 * Close detaches every TableDef and drops this object's share, so the file closes only once no
 * other owner holds it. After Close, lookups return empty lists or null.
 */
#include "database.h"

#include "connection.h"
#include "recordset.h"
#include "tabledef.h"

#include <QSqlQuery>

namespace dao {

Database::Database(const std::shared_ptr<Connection> &connection)
    : m_connection(connection)
{
}

Database::~Database()
{
    (void)Close(); // letting go of the file cannot fail
}

QString Database::path() const
{
    return m_connection ? m_connection->path() : QString();
}

QStringList Database::tableNames() const
{
    QStringList names;
    if (!m_connection)
        return names;
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    // Rows come back in sqlite_master's rowid order, and names beginning with sqlite_ are skipped
    // because they are SQLite's own tables.
    if (query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) {
        while (query.next()) {
            const QString name = query.value(0).toString();
            if (!name.startsWith(QLatin1String("sqlite_")))
                names.append(name);
        }
    }
    return names;
}

TableDef *Database::TableDefs(const QString &name)
{
    if (!m_connection)
        return nullptr;
    // The stored spelling is found first, so that "TABLE1" and "table1" reach the same cached
    // TableDef rather than two.
    QString found;
    for (const QString &table : tableNames()) {
        if (table.compare(name, Qt::CaseInsensitive) == 0) {
            found = table;
            break;
        }
    }
    if (found.isEmpty())
        return nullptr;
    for (const auto &def : m_tableDefs) {
        if (def->name() == found)
            return def.get();
    }
    m_tableDefs.push_back(std::make_unique<TableDef>(m_connection, found));
    return m_tableDefs.back().get();
}

Result<> Database::RefreshTableDefs()
{
    // Every TableDef is read again even when one fails; the first failure is told.
    Result<> first;
    for (const auto &def : m_tableDefs) {
        // `first` stays a success until a refresh fails, so only the first failure is kept.
        if (Result<> s = def->refresh(); !s && first)
            first = s;
    }
    return first;
}

Result<std::unique_ptr<Recordset>> Database::OpenRecordset(const QString &source, bool readOnly)
{
    if (!m_connection)
        return fail(QStringLiteral("The database is closed."));
    return Recordset::open(m_connection, source, readOnly);
}

Result<> Database::Close()
{
    // The TableDefs stay in m_tableDefs after Close, so each is detached and those already handed
    // out stop using the file.
    for (const auto &def : m_tableDefs)
        def->detach();
    m_connection.reset();
    return {};
}

} // namespace dao
