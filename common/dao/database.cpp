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
    Close();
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

void Database::RefreshTableDefs()
{
    for (const auto &def : m_tableDefs)
        def->refresh();
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString &source, Status *status, bool readOnly)
{
    if (!m_connection) {
        *status = Status::failure(QStringLiteral("The database is closed."));
        return nullptr;
    }
    return Recordset::open(m_connection, source, readOnly, status);
}

Status Database::Close()
{
    for (const auto &def : m_tableDefs)
        def->detach();
    m_connection.reset();
    return {};
}

} // namespace dao
