#pragma once

#include "sqlquote.h"
#include "statement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// What the recordset's files share: its prepared statements and the column
// list they name. Not for use outside the recordset.
namespace dao {

// The statements a recordset runs again and again, prepared on first use.
struct RecordsetStatements
{
    Statement readRange; // the rows of consecutive ids
    Statement readList;  // the rows of up to WindowRows listed ids
    Statement remove;
    Statement readOne; // the stored fields of one row
    Statement freeNumber; // the lowest free record number from a given one
    Statement dataVersion; // PRAGMA data_version
    Statement beginStore, commitStore, rollbackStore; // a store's own hold of the write lock
    // INSERT and UPDATE by the set of fields they store ('1' for a stored field).
    std::map<QByteArray, std::unique_ptr<Statement>> inserts;
    std::map<QByteArray, std::unique_ptr<Statement>> updates;
};

// Rows read by one statement when a row becomes current. Large enough that a
// walk through the records costs a statement every so many moves, small
// enough that reading a window is not noticed on a single move.
inline constexpr int WindowRows = 128;

inline QString columnList(const QStringList &names)
{
    QStringList columns;
    for (const QString &name : names)
        columns.append(quoteIdentifier(name));
    return columns.join(QStringLiteral(", "));
}

} // namespace dao
