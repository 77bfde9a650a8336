#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace dao {

class Connection;
class Recordset;
class TableDef;

// An open database file, as DBEngine::OpenDatabase returns it. It shares the
// engine's one connection to its file with every other user of that file.
class Database
{
public:
    explicit Database(const std::shared_ptr<Connection> &connection);
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const;
    bool isOpen() const { return bool(m_connection); }

    // TableDefs("table1"): letter case ignored; nullptr when there is no such
    // table or the database is closed. The TableDef lives as long as this object.
    TableDef *TableDefs(const QString &name);
    QStringList tableNames() const;
    // Re-reads the field lists of the TableDefs handed out.
    Result<> RefreshTableDefs();

    // A recordset on a table name or select text (see Recordset::open).
    Result<std::unique_ptr<Recordset>> OpenRecordset(const QString &source, bool readOnly = false);

    // Lets go of the file; when no recordset or transaction holds it any more
    // it is closed and can be copied, replaced or deleted.
    Result<> Close();

private:
    std::shared_ptr<Connection> m_connection;
    std::vector<std::unique_ptr<TableDef>> m_tableDefs;
};

} // namespace dao
