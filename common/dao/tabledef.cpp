/*
 * Keeps one table's field names and types in step with the database and adds fields to it.
 * refresh() reads the columns in file order and replaces both lists together, so a name and its
 * type share an index. appendField checks the name and the type, reads the list again to catch a
 * name taken since, runs ALTER TABLE between the connection's beginWrite() and wrote(), and then
 * reads the list once more. After detach() both fail with a message that the database is closed.
 */
#include "tabledef.h"

#include "connection.h"
#include "fieldtype.h"
#include "sqlquote.h"

#include <QSqlQuery>

namespace dao {

TableDef::TableDef(const std::shared_ptr<Connection> &connection, const QString &name)
    : m_connection(connection)
    , m_name(name)
{
    // Unreadable fields show as none; appendField reads them again and
    // reports what fails.
    (void)refresh();
}

Result<> TableDef::refresh()
{
    if (!m_connection)
        return fail(QStringLiteral("The database of table '%1' is closed.").arg(m_name));
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(m_name);
    if (!query.exec())
        return m_connection->failure(query, QStringLiteral("read the fields of"));
    QStringList names;
    QList<int> types;
    while (query.next()) {
        names.append(query.value(0).toString());
        types.append(FieldTypes::fromDeclared(query.value(1).toString()));
    }
    // Both lists are replaced only once the query has run, so a failed read keeps the previous
    // ones.
    m_fieldNames = names;
    m_fieldTypes = types;
    return {};
}

QString TableDef::invalidNameReason(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A field name cannot be empty.");
    // Counts code points, not UTF-16 units: a name of 64 characters from outside the basic plane
    // passes, though it takes 128 units.
    if (name.toUcs4().size() > 64)
        return QStringLiteral("The field name '%1' is longer than 64 characters.").arg(name);
    if (name.at(0) == QLatin1Char(' '))
        return QStringLiteral("The field name '%1' begins with a blank.").arg(name);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("The field name '%1' contains a control character.").arg(name);
        switch (c.unicode()) {
        case '.':
        case '!':
        case '`':
        case '[':
        case ']':
            return QStringLiteral("The field name '%1' contains the character '%2', which a field name "
                                  "cannot hold.")
                .arg(name, QString(c));
        default:
            break;
        }
    }
    return QString();
}

Result<> TableDef::appendField(const QString &name, int type)
{
    // The name and the type are checked before the connection, so their message comes first even
    // on a closed database.
    if (const QString reason = invalidNameReason(name); !reason.isEmpty())
        return fail(reason);
    if (!FieldTypes::isKnown(type))
        return fail(QStringLiteral("The field '%1' has the unknown type %2.").arg(name).arg(type));
    if (!m_connection)
        return fail(QStringLiteral("The database of table '%1' is closed.").arg(m_name));
    // The list as the file holds it now, not as it was read.
    if (Result<> s = refresh(); !s)
        return s;
    for (const QString &existing : std::as_const(m_fieldNames)) {
        // Letter case is ignored, so "Name" is refused when "name" exists.
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return fail(QStringLiteral("The table '%1' already has a field named '%2'.")
                                       .arg(m_name, name));
    }

    if (Result<> s = m_connection->beginWrite(); !s)
        return s;
    QSqlQuery query(m_connection->database());
    const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoteIdentifier(m_name), quoteIdentifier(name), FieldTypes::columnDefinition(type));
    if (!query.exec(sql))
        return m_connection->failure(query, QStringLiteral("add the field '%1' to").arg(name));
    query.finish();
    m_connection->wrote();
    return refresh();
}

} // namespace dao
