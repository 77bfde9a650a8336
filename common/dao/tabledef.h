#pragma once

#include "result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace dao {

class Connection;

// One table of a database, as DAO's TableDef: its fields and their types,
// and CreateField + Fields.Append as one call. Owned by its Database; the
// field list is read when the TableDef is made, after each appendField and
// by Database::RefreshTableDefs.
class TableDef
{
public:
    TableDef(const std::shared_ptr<Connection> &connection, const QString &name);

    QString name() const { return m_name; }

    // Adds a field of a DAO type (dbText, dbMemo, dbBoolean, dbDate, dbLong,
    // dbDouble) with the engine's defaults. Refuses what Jet refuses, with a
    // message naming the field: a name the table already has (letter case
    // ignored), an empty name, one longer than 64 characters, one holding
    // . ! ` [ ] or a control character, one beginning with a blank; and an
    // unknown type.
    Result<> appendField(const QString &name, int type);

    QStringList fieldNames() const { return m_fieldNames; }
    QList<int> fieldTypes() const { return m_fieldTypes; }

    // The reason `name` cannot be a field name; empty when it can.
    static QString invalidNameReason(const QString &name);

    Result<> refresh();
    void detach() { m_connection.reset(); }

private:
    std::shared_ptr<Connection> m_connection;
    QString m_name;
    QStringList m_fieldNames;
    QList<int> m_fieldTypes;
};

} // namespace dao
