#include "recordset.h"

#include "connection.h"
#include "fieldtype.h"
#include "fieldvalue.h"
#include "jetselect.h"
#include "sqlquote.h"

#include <QSqlQuery>

#include <algorithm>

namespace dao {

namespace {

// The names by which SQLite reaches a row id; a table may have a column under
// any of them, which then hides the row id under that name.
QString rowidName(const QStringList &columns)
{
    for (const char *candidate : {"_rowid_", "rowid", "oid"}) {
        const QString name = QLatin1String(candidate);
        const bool taken = std::any_of(columns.begin(), columns.end(), [&](const QString &c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return name;
    }
    return QString();
}

} // namespace

std::unique_ptr<Recordset> Recordset::open(const std::shared_ptr<Connection> &connection,
                                           const QString &source, bool readOnly, Status *status)
{
    *status = {};
    QString wanted;
    QList<JetCondition> conditions;
    QString context;
    if (JetSelect::isSelectText(source)) {
        context = JetSelect::selectContext(source);
        if (Status s = JetSelect::parseSelect(source, &wanted, &conditions); !s) {
            *status = s;
            return nullptr;
        }
    } else {
        context = QStringLiteral("Cannot use the record source \"%1\"").arg(source);
        wanted = source.trimmed();
        if (wanted.size() > 2 && wanted.startsWith(QLatin1Char('[')) && wanted.endsWith(QLatin1Char(']')))
            wanted = wanted.mid(1, wanted.size() - 2);
    }

    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_connection = connection;
    rs->m_readOnly = readOnly;

    QSqlQuery query(connection->database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        *status = connection->failure(query, QStringLiteral("read the tables of"));
        return nullptr;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && !name.startsWith(QLatin1String("sqlite_"))) {
            rs->m_table = name;
            break;
        }
    }
    query.finish();
    if (rs->m_table.isEmpty()) {
        *status = Status::failure(QStringLiteral("Cannot find the table '%1' in the database '%2'.")
                                      .arg(wanted, connection->path()));
        return nullptr;
    }

    query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(rs->m_table);
    if (!query.exec()) {
        *status = connection->failure(query, QStringLiteral("read the fields of"));
        return nullptr;
    }
    while (query.next()) {
        rs->m_names.append(query.value(0).toString());
        rs->m_types.append(FieldTypes::fromDeclared(query.value(1).toString()));
    }
    query.finish();
    rs->m_rowid = rowidName(rs->m_names);
    if (rs->m_rowid.isEmpty()) {
        *status = Status::failure(QStringLiteral("The table '%1' has fields named _rowid_, rowid and oid, "
                                                 "so its records cannot be told apart.")
                                      .arg(rs->m_table));
        return nullptr;
    }

    QString where;
    QVariantList values;
    if (Status s = JetSelect::toSql(conditions, rs->m_table, rs->m_names, context, &where, &values); !s) {
        *status = s;
        return nullptr;
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(rs->m_rowid, quoteIdentifier(rs->m_table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + rs->m_rowid;
    if (!query.prepare(sql)) {
        *status = connection->failure(query, QStringLiteral("read"));
        return nullptr;
    }
    for (const QVariant &v : std::as_const(values))
        query.addBindValue(v);
    if (!query.exec()) {
        *status = connection->failure(query, QStringLiteral("read"));
        return nullptr;
    }
    while (query.next())
        rs->m_rowids.append(query.value(0).toLongLong());
    query.finish();
    if (!rs->m_rowids.isEmpty())
        rs->m_highestRowid = rs->m_rowids.last();

    rs->m_values.resize(rs->m_names.size());
    rs->m_changed.fill(false, rs->m_names.size());
    rs->m_pos = rs->m_rowids.isEmpty() ? -1 : 0;
    if (Status s = rs->loadCurrent(); !s) {
        *status = s;
        return nullptr;
    }
    return rs;
}

Recordset::~Recordset() = default;

QString Recordset::databasePath() const
{
    return m_connection ? m_connection->path() : QString();
}

bool Recordset::BOF() const
{
    return m_rowids.isEmpty() || (!m_onDeleted && m_pos < 0);
}

bool Recordset::isEOF() const
{
    return m_rowids.isEmpty() || (!m_onDeleted && m_pos >= m_rowids.size());
}

int Recordset::RecordCount() const
{
    return int(m_rowids.size());
}

int Recordset::AbsolutePosition() const
{
    if (m_editMode == EditAdd || m_onDeleted || m_pos < 0 || m_pos >= m_rowids.size())
        return -1;
    return m_pos;
}

bool Recordset::hasCurrent() const
{
    return m_editMode == EditAdd || (!m_onDeleted && m_pos >= 0 && m_pos < m_rowids.size());
}

int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Recordset::value(int i) const
{
    if (!hasCurrent() || i < 0 || i >= m_values.size())
        return QVariant();
    return FieldValue::fromStored(m_types.at(i), m_values.at(i));
}

QVariant Recordset::value(const QString &name) const
{
    return value(fieldIndex(name));
}

Status Recordset::setValue(int i, const QVariant &v)
{
    if (i < 0 || i >= m_names.size())
        return Status::failure(QStringLiteral("The table '%1' has no field number %2.").arg(m_table).arg(i));
    if (m_editMode == EditNone)
        return Status::failure(QStringLiteral("The field '%1' cannot be set: call Edit or AddNew first.")
                                   .arg(m_names.at(i)));
    Status status;
    const QVariant stored = FieldValue::toStored(m_types.at(i), v, m_names.at(i), &status);
    if (!status)
        return status;
    m_values[i] = stored;
    m_changed[i] = true;
    return {};
}

Status Recordset::setValue(const QString &name, const QVariant &v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return Status::failure(QStringLiteral("The table '%1' has no field '%2'.").arg(m_table, name));
    return setValue(i, v);
}

Status Recordset::checkWritable() const
{
    if (m_readOnly)
        return Status::failure(QStringLiteral("The recordset is read-only: records cannot be added, "
                                              "changed or deleted."));
    return {};
}

Status Recordset::noCurrentRecord() const
{
    return Status::failure(QStringLiteral("There is no current record."));
}

Status Recordset::MoveFirst()
{
    if (m_rowids.isEmpty())
        return noCurrentRecord();
    if (Status s = leaveRecord(); !s)
        return s;
    return moveTo(0);
}

Status Recordset::MoveLast()
{
    if (m_rowids.isEmpty())
        return noCurrentRecord();
    if (Status s = leaveRecord(); !s)
        return s;
    return moveTo(int(m_rowids.size()) - 1);
}

Status Recordset::MoveNext()
{
    if (isEOF())
        return noCurrentRecord();
    if (Status s = leaveRecord(); !s)
        return s;
    // From a deleted record the next one already stands at its index.
    return moveTo(m_onDeleted ? m_pos : m_pos + 1);
}

Status Recordset::MovePrevious()
{
    if (BOF())
        return noCurrentRecord();
    if (Status s = leaveRecord(); !s)
        return s;
    return moveTo(m_pos - 1);
}

Status Recordset::moveTo(int pos)
{
    m_pos = std::clamp(pos, -1, int(m_rowids.size()));
    m_onDeleted = false;
    const Status s = loadCurrent();
    notifyChanged();
    return s;
}

Status Recordset::AddNew()
{
    if (Status s = checkWritable(); !s)
        return s;
    if (Status s = leaveRecord(); !s)
        return s;
    // The position stays underneath the new record: Update and CancelUpdate
    // return to it, and the moves start from it.
    m_editMode = EditAdd;
    m_rowGone = false;
    for (int i = 0; i < m_names.size(); ++i) {
        m_values[i] = FieldValue::initial(m_types.at(i));
        m_changed[i] = false;
    }
    notifyChanged();
    return {};
}

Status Recordset::Edit()
{
    if (Status s = checkWritable(); !s)
        return s;
    if (m_editMode == EditAdd)
        return Status::failure(QStringLiteral("A new record is pending: store it with Update or discard "
                                              "it with CancelUpdate first."));
    if (!hasCurrent())
        return noCurrentRecord();
    // Edit starts from the record as it is stored now.
    if (Status s = loadCurrent(); !s)
        return s;
    if (m_rowGone)
        return Status::failure(QStringLiteral("The current record has been deleted."));
    m_editMode = EditInProgress;
    return {};
}

Status Recordset::Update()
{
    if (Status s = checkWritable(); !s)
        return s;
    if (m_editMode == EditNone)
        return Status::failure(QStringLiteral("There is no new or edited record to store: call AddNew or "
                                              "Edit first."));
    return storePending();
}

Status Recordset::CancelUpdate()
{
    if (m_editMode == EditNone)
        return Status::failure(QStringLiteral("There is no new or edited record to cancel."));
    dropPending();
    notifyChanged();
    return {};
}

Status Recordset::Delete()
{
    if (Status s = checkWritable(); !s)
        return s;
    if (m_editMode == EditAdd)
        return Status::failure(QStringLiteral("A new record is pending: store it with Update or discard "
                                              "it with CancelUpdate first."));
    if (!hasCurrent())
        return noCurrentRecord();
    if (m_rowGone)
        return Status::failure(QStringLiteral("The current record has been deleted."));

    QSqlQuery query(m_connection->database());
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdentifier(m_table), m_rowid));
    query.addBindValue(m_rowids.at(m_pos));
    if (!query.exec())
        return m_connection->failure(query, QStringLiteral("delete the record from"));

    m_rowids.removeAt(m_pos);
    m_onDeleted = true;
    m_editMode = EditNone;
    for (int i = 0; i < m_values.size(); ++i) {
        m_values[i] = QVariant();
        m_changed[i] = false;
    }
    if (m_observer)
        m_observer->currentRecordDeleted(*this);
    return {};
}

Status Recordset::FindFirst(const QString &criteria)
{
    QList<JetCondition> conditions;
    if (Status s = JetSelect::parseCriteria(criteria, &conditions); !s)
        return s;
    QString where;
    QVariantList values;
    if (Status s = JetSelect::toSql(conditions, m_table, m_names, JetSelect::criteriaContext(criteria),
                                    &where, &values);
        !s)
        return s;
    if (Status s = leaveRecord(); !s)
        return s;

    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                      .arg(m_rowid, quoteIdentifier(m_table), where));
    for (const QVariant &v : std::as_const(values))
        query.addBindValue(v);
    if (!query.exec())
        return m_connection->failure(query, QStringLiteral("search"));

    // Matches come in row id order; while the recordset is in that order too,
    // the first one it holds is the answer.
    int found = -1;
    while (query.next()) {
        const int index = indexOfRowid(query.value(0).toLongLong());
        if (index < 0)
            continue;
        if (found < 0 || index < found)
            found = index;
        if (m_sorted)
            break;
    }
    query.finish();

    m_noMatch = found < 0;
    if (found >= 0)
        return moveTo(found);
    notifyChanged();
    return {};
}

int Recordset::indexOfRowid(qint64 rowid) const
{
    if (m_sorted) {
        const auto it = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
        return (it != m_rowids.end() && *it == rowid) ? int(it - m_rowids.begin()) : -1;
    }
    return int(m_rowids.indexOf(rowid));
}

Status Recordset::leaveRecord()
{
    if (m_observer && !m_readOnly && m_observer->boundValuesChanged()) {
        if (m_editMode == EditNone) {
            if (!hasCurrent() || m_rowGone)
                return {}; // nothing to store the values in; the move shows the next record
            if (Status s = Edit(); !s)
                return s;
        }
        m_quiet = true;
        const Status s = storePending();
        m_quiet = false;
        return s;
    }
    if (m_editMode != EditNone)
        dropPending();
    return {};
}

void Recordset::dropPending()
{
    m_editMode = EditNone;
    loadCurrent();
}

Status Recordset::storePending()
{
    if (m_observer) {
        if (Status s = m_observer->takeBoundValues(*this); !s)
            return s;
    }

    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_changed.at(i)) {
            columns.append(quoteIdentifier(m_names.at(i)));
            values.append(m_values.at(i));
        }
    }

    QSqlQuery query(m_connection->database());
    if (m_editMode == EditAdd) {
        // SQLite would give a new row the id of a deleted last row; a row id
        // this recordset once held must never name another record (after a
        // Rollback the deleted row comes back under it), so the new id lies
        // above every id the table and this recordset have had.
        if (!query.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(m_rowid, quoteIdentifier(m_table)))
            || !query.next())
            return m_connection->failure(query, QStringLiteral("store the new record in"));
        const qint64 rowid = std::max(query.value(0).toLongLong(), m_highestRowid) + 1;
        query.finish();

        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size() + 1);
        query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoteIdentifier(m_table), (QStringList{m_rowid} + columns).join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))));
        query.addBindValue(rowid);
        for (const QVariant &v : std::as_const(values))
            query.addBindValue(v);
        if (!query.exec())
            return m_connection->failure(query, QStringLiteral("store the new record in"));
        query.finish();
        m_highestRowid = rowid;

        const bool hadCurrent = !m_onDeleted && m_pos >= 0 && m_pos < m_rowids.size();
        if (!m_rowids.isEmpty() && rowid <= m_rowids.last())
            m_sorted = false;
        m_rowids.append(rowid);
        // As in a dynaset, the record that was current before AddNew is
        // current again; with none, the new record becomes current.
        if (!hadCurrent) {
            m_pos = int(m_rowids.size()) - 1;
            m_onDeleted = false;
        }
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            sets.append(c + QStringLiteral(" = ?"));
        query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                          .arg(quoteIdentifier(m_table), sets.join(QStringLiteral(", ")), m_rowid));
        for (const QVariant &v : std::as_const(values))
            query.addBindValue(v);
        query.addBindValue(m_rowids.at(m_pos));
        if (!query.exec())
            return m_connection->failure(query, QStringLiteral("store the record in"));
        if (query.numRowsAffected() == 0)
            return Status::failure(QStringLiteral("The current record has been deleted."));
        query.finish();
    }

    m_editMode = EditNone;
    loadCurrent();
    notifyChanged();
    return {};
}

Status Recordset::loadCurrent()
{
    m_rowGone = false;
    for (int i = 0; i < m_values.size(); ++i) {
        m_values[i] = QVariant();
        m_changed[i] = false;
    }
    if (m_onDeleted || m_pos < 0 || m_pos >= m_rowids.size() || m_names.isEmpty())
        return {};

    QStringList columns;
    for (const QString &name : std::as_const(m_names))
        columns.append(quoteIdentifier(name));
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(columns.join(QStringLiteral(", ")), quoteIdentifier(m_table), m_rowid));
    query.addBindValue(m_rowids.at(m_pos));
    if (!query.exec())
        return m_connection->failure(query, QStringLiteral("read a record of"));
    if (!query.next()) {
        // Deleted by someone else, or undone by a Rollback: its fields read as null.
        m_rowGone = true;
        return {};
    }
    for (int i = 0; i < m_names.size(); ++i) {
        const QVariant v = query.value(i);
        m_values[i] = v.isNull() ? QVariant() : v;
    }
    return {};
}

void Recordset::notifyChanged()
{
    if (m_observer && !m_quiet)
        m_observer->currentRecordChanged(*this);
}

} // namespace dao
