/*
 * Implements the dynaset declared in recordset.h on an SQLite connection. open resolves the source
 * to one table, reads its columns, chooses a name that reaches the row id, and loads the matching
 * row ids into m_keys in ascending order. Every move and FindFirst first calls leaveRecord, which
 * stores or drops what is pending, and then moveTo, whose loadCurrent reads a window of
 * neighbouring rows again whenever the connection's version has moved since that window was read.
 * Edit, AddNew and Update keep their pending record in m_values, and Delete closes up m_keys and
 * the window over the removed position. The observer hears of each change through notifyChanged,
 * which is silenced while m_quiet is set.
 */
#include "recordset.h"

#include "connection.h"
#include "fieldtype.h"
#include "fieldvalue.h"
#include "jetselect.h"
#include "recordsetstatements.h"
#include "sqlquote.h"
#include "statement.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

namespace dao {

namespace {

// The names by which SQLite reaches a row id; a table may have a column under
// any of them, which then hides the row id under that name.
QString rowidName(const QStringList &columns)
{
    // The candidates are tried in this order and the first one no column uses wins: columns
    // {"rowid", "Name"} give "_rowid_", and columns {"_rowid_", "ROWID"} give "oid".
    for (const char *candidate : {"_rowid_", "rowid", "oid"}) {
        const QString name = QLatin1String(candidate);
        const bool taken = std::any_of(columns.begin(), columns.end(), [&](const QString &c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return name;
    }
    // All three names are taken; open refuses such a table.
    return QString();
}

} // namespace

Result<std::unique_ptr<Recordset>> Recordset::open(const std::shared_ptr<Connection> &connection,
                                                   const QString &source, bool readOnly)
{
    QString wanted;
    QList<JetCondition> conditions;
    QString context;
    // A select text gives the table name and the conditions. A bare name only loses its brackets:
    // "[Orders]" becomes "Orders", while "[]" (size 2) is kept as it is.
    if (JetSelect::isSelectText(source)) {
        context = JetSelect::selectContext(source);
        if (Result<> s = JetSelect::parseSelect(source, &wanted, &conditions); !s)
            return fail(s.error());
    } else {
        context = QStringLiteral("Cannot use the record source \"%1\"").arg(source);
        wanted = source.trimmed();
        if (wanted.size() > 2 && wanted.startsWith(QLatin1Char('[')) && wanted.endsWith(QLatin1Char(']')))
            wanted = wanted.mid(1, wanted.size() - 2);
    }

    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_connection = connection;
    rs->m_statements = std::make_unique<RecordsetStatements>();
    rs->m_readOnly = readOnly;

    QSqlQuery query(connection->database());
    query.setForwardOnly(true);
    // The name is matched case-insensitively and only against tables, skipping SQLite's internal
    // sqlite_ tables; the first match wins.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        return connection->failure(query, QStringLiteral("read the tables of"));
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
        return fail(QStringLiteral("Cannot find the table '%1' in the database '%2'.")
                                      .arg(wanted, connection->shownPath()));
    }

    // ORDER BY cid keeps the declared column order, so one index addresses m_names, m_types,
    // m_values and the columns of the window's SELECT alike.
    query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    query.addBindValue(rs->m_table);
    if (!query.exec()) {
        return connection->failure(query, QStringLiteral("read the fields of"));
    }
    while (query.next()) {
        rs->m_names.append(query.value(0).toString());
        rs->m_types.append(FieldTypes::fromDeclared(query.value(1).toString()));
    }
    query.finish();
    rs->m_rowid = rowidName(rs->m_names);
    if (rs->m_rowid.isEmpty()) {
        return fail(QStringLiteral("The table '%1' has fields named _rowid_, rowid and oid, "
                                                 "so its records cannot be told apart.")
                                      .arg(rs->m_table));
    }

    QString where;
    QVariantList values;
    // The conditions become a WHERE text with bound values; readKeys treats an empty text as the
    // whole table.
    if (Result<> s = JetSelect::toSql(conditions, rs->m_table, rs->m_names, context, &where, &values); !s)
        return fail(s.error());
    // Taken before the ids are read: a write that comes between makes the
    // ids look older than they are, never newer.
    rs->m_keysDataVersion = rs->othersWrites();
    if (Result<> s = rs->readKeys(where, values); !s)
        return fail(s.error());
    // The keys are ascending, so the last one is the highest.
    if (!rs->m_keys.isEmpty())
        rs->m_highestRowid = rs->m_keys.last();

    rs->m_values.resize(rs->m_names.size());
    rs->m_changed.fill(false, rs->m_names.size());
    // An empty recordset starts at BOF (-1), where loadCurrent only nulls the values.
    rs->m_pos = rs->m_keys.isEmpty() ? -1 : 0;
    if (Result<> s = rs->loadCurrent(); !s)
        return fail(s.error());
    return rs;
}

Recordset::Recordset() = default;

Result<> Recordset::readKeys(const QString &where, const QVariantList &values)
{
    sqlite3 *db = m_connection->handle();
    const QString table = quoteIdentifier(m_table);
    if (where.isEmpty()) {
        // The count and the lowest and highest ids, in one statement so that
        // they describe one state of the file; SQLite counts a table's rows
        // from its pages without reading them. When the ids have no gaps they
        // are known from these three numbers alone.
        Statement st;
        if (!st.prepare(db, QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT min(%2) FROM %1), "
                                           "(SELECT max(%2) FROM %1)")
                                .arg(table, m_rowid)))
            return m_connection->failure(st.error(), QStringLiteral("read"));
        if (!st.step())
            return m_connection->failure(st.error(), QStringLiteral("read"));
        const qint64 count = st.int64(0);
        const qint64 first = st.int64(1);
        const qint64 last = st.int64(2);
        st.reset();
        // Count 5 with min 3 and max 7 gives 7-3+1 = 5, so the ids are the run 3..7 and no list is
        // read. Count 5 with min 1 and max 9 has gaps and falls through to the full read. A count
        // of zero makes an empty run whatever min and max read.
        if (count == 0 || last - first + 1 == count) {
            m_keys.setRun(first, count);
            return {};
        }
    }

    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_rowid, table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // Ordering by row id keeps m_keys ascending, which FindFirst, readWindow and the last-key
    // highest id depend on.
    sql += QStringLiteral(" ORDER BY ") + m_rowid;
    Statement st;
    if (!st.prepare(db, sql))
        return m_connection->failure(st.error(), QStringLiteral("read"));
    // Placeholders are 1-based, in the order toSql produced the values.
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values.at(i));
    QList<qint64> ids;
    while (st.step())
        ids.append(st.int64(0));
    // step() is false both at the end and on an error; failed() tells the two apart.
    if (st.failed())
        return m_connection->failure(st.error(), QStringLiteral("read"));
    st.reset();
    m_keys.setList(std::move(ids));
    return {};
}

Recordset::~Recordset() = default;

QString Recordset::databasePath() const
{
    return m_connection ? m_connection->path() : QString();
}

bool Recordset::BOF() const
{
    // After Delete m_pos already points at the following record, so neither BOF nor EOF holds
    // until the next move, unless no records remain.
    return m_keys.isEmpty() || (!m_onDeleted && m_pos < 0);
}

bool Recordset::isEOF() const
{
    return m_keys.isEmpty() || (!m_onDeleted && m_pos >= m_keys.size());
}

int Recordset::RecordCount() const
{
    return int(m_keys.size());
}

int Recordset::AbsolutePosition() const
{
    // During AddNew the position below the new record still holds, but it is not reported.
    if (m_editMode == EditAdd || m_onDeleted || m_pos < 0 || m_pos >= m_keys.size())
        return -1;
    return m_pos;
}

bool Recordset::hasCurrent() const
{
    // A pending new record counts as current wherever m_pos stands.
    return m_editMode == EditAdd || (!m_onDeleted && m_pos >= 0 && m_pos < m_keys.size());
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

Result<> Recordset::setValue(int i, const QVariant &v)
{
    if (i < 0 || i >= m_names.size())
        return fail(QStringLiteral("The table '%1' has no field number %2.").arg(m_table).arg(i));
    if (m_editMode == EditNone)
        return fail(QStringLiteral("The field '%1' cannot be set: call Edit or AddNew first.")
                                   .arg(m_names.at(i)));
    // The value is converted before anything is stored; on a failed conversion the field and its
    // changed flag stay as they were.
    Result<QVariant> stored = FieldValue::toStored(m_types.at(i), v, m_names.at(i));
    if (!stored)
        return fail(stored.error());
    m_values[i] = *stored;
    m_changed[i] = true;
    return {};
}

Result<> Recordset::setValue(const QString &name, const QVariant &v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return fail(QStringLiteral("The table '%1' has no field '%2'.").arg(m_table, name));
    return setValue(i, v);
}

Result<> Recordset::checkWritable() const
{
    if (m_readOnly)
        return fail(QStringLiteral("The recordset is read-only: records cannot be added, "
                                              "changed or deleted."));
    return {};
}

Result<> Recordset::noCurrentRecord() const
{
    return fail(QStringLiteral("There is no current record."));
}

Result<> Recordset::MoveFirst()
{
    // An empty recordset fails before leaveRecord, so whatever is pending stays pending.
    if (m_keys.isEmpty())
        return noCurrentRecord();
    if (Result<> s = leaveRecord(); !s)
        return s;
    return moveTo(0);
}

Result<> Recordset::MoveLast()
{
    if (m_keys.isEmpty())
        return noCurrentRecord();
    if (Result<> s = leaveRecord(); !s)
        return s;
    return moveTo(int(m_keys.size()) - 1);
}

Result<> Recordset::MoveNext()
{
    if (isEOF())
        return noCurrentRecord();
    if (Result<> s = leaveRecord(); !s)
        return s;
    // From a deleted record the next one already stands at its index.
    return moveTo(m_onDeleted ? m_pos : m_pos + 1);
}

Result<> Recordset::MovePrevious()
{
    if (BOF())
        return noCurrentRecord();
    if (Result<> s = leaveRecord(); !s)
        return s;
    // From a deleted record, m_pos - 1 is the record before it, because the positions closed up
    // over it.
    return moveTo(m_pos - 1);
}

Result<> Recordset::moveTo(int pos)
{
    const int was = m_pos;
    const bool wasOnDeleted = m_onDeleted;
    const QVariantList shown = m_values;
    // Clamping to -1..size turns overshoots into BOF or EOF: with 5 records, pos 10 becomes 5
    // (EOF), where loadCurrent only nulls the values.
    m_pos = std::clamp(pos, -1, int(m_keys.size()));
    m_onDeleted = false;
    const Result<> s = loadCurrent();
    // When the read fails at the same position nothing is restored; the error is returned and the
    // observer is still told.
    if (!s && m_pos != was) {
        // A record that cannot be read (another program holds the file) is
        // not moved to: the recordset stays on the one it showed.
        m_pos = was;
        m_onDeleted = wasOnDeleted;
        m_values = shown;
        return s;
    }
    notifyChanged();
    return s;
}

Result<> Recordset::AddNew()
{
    if (Result<> s = checkWritable(); !s)
        return s;
    // A record pending before AddNew is stored or dropped first, so only one record is pending at
    // a time.
    if (Result<> s = leaveRecord(); !s)
        return s;
    // The position stays underneath the new record: Update and CancelUpdate
    // return to it, and the moves start from it.
    m_renumberedFrom = QVariant();
    m_editMode = EditAdd;
    m_rowGone = false;
    for (int i = 0; i < m_names.size(); ++i) {
        // Every field starts from its type's initial value and counts as unchanged, so an Update
        // that sets nothing stores only these.
        m_values[i] = FieldValue::initial(m_types.at(i));
        m_changed[i] = false;
    }
    notifyChanged();
    return {};
}

Result<> Recordset::Edit()
{
    if (Result<> s = checkWritable(); !s)
        return s;
    if (m_editMode == EditAdd)
        return fail(QStringLiteral("A new record is pending: store it with Update or discard "
                                              "it with CancelUpdate first."));
    if (!hasCurrent())
        return noCurrentRecord();
    // What the user saw when the edit began: a store that would replace a
    // record someone else has changed since is refused (see storeEdit).
    const QVariantList shown = m_values;
    // Edit starts from the record as it is stored now.
    if (Result<> s = loadCurrent(); !s)
        return s;
    // loadCurrent sets m_rowGone when the fresh window lacks this row.
    if (m_rowGone)
        return fail(QStringLiteral("The current record has been deleted."));
    m_original = shown;
    m_editMode = EditInProgress;
    return {};
}

Result<> Recordset::Update()
{
    if (Result<> s = checkWritable(); !s)
        return s;
    if (m_editMode == EditNone)
        return fail(QStringLiteral("There is no new or edited record to store: call AddNew or "
                                              "Edit first."));
    return storePending();
}

Result<> Recordset::CancelUpdate()
{
    if (m_editMode == EditNone)
        return fail(QStringLiteral("There is no new or edited record to cancel."));
    // dropPending reloads the stored record; the observer is told even when that read fails, so it
    // shows the nulled values.
    const Result<> s = dropPending();
    notifyChanged();
    return s;
}

Result<> Recordset::Delete()
{
    if (Result<> s = checkWritable(); !s)
        return s;
    if (m_editMode == EditAdd)
        return fail(QStringLiteral("A new record is pending: store it with Update or discard "
                                              "it with CancelUpdate first."));
    if (!hasCurrent())
        return noCurrentRecord();
    if (m_rowGone)
        return fail(QStringLiteral("The current record has been deleted."));

    Statement &st = m_statements->remove;
    // The DELETE is prepared once and then reused from m_statements.
    if (!st.isPrepared()
        && !st.prepare(m_connection->handle(), QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                                   .arg(quoteIdentifier(m_table), m_rowid)))
        return m_connection->failure(st.error(), QStringLiteral("delete the record from"));
    if (Result<> s = m_connection->beginWrite(); !s)
        return s;
    const Connection::Version before = m_connection->version();
    // Whether the window was read at the version from before this write, which decides if it can
    // outlive the write.
    const bool fresh = before == m_windowVersion;
    st.bind(1, m_keys.at(m_pos));
    if (QString error; !st.execute(&error)) {
        const Failure failure = m_connection->failure(error, QStringLiteral("delete the record from"));
        // The write lock taken by beginWrite is given back when the DELETE fails.
        m_connection->releaseUnusedWrite();
        return failure;
    }
    m_connection->wrote();

    // The window follows the positions, which close up over the deleted one.
    m_window.remove(m_pos);
    keepWindowAfterOwnWrite(before, fresh, sqlite3_changes64(m_connection->handle()));

    m_keys.removeAt(m_pos);
    // m_pos now indexes the record that followed the deleted one, and m_onDeleted marks that none
    // is current.
    m_onDeleted = true;
    m_editMode = EditNone;
    for (int i = 0; i < m_values.size(); ++i) {
        m_values[i] = QVariant();
        m_changed[i] = false;
    }
    // The observer hears currentRecordDeleted, not currentRecordChanged, and the pending edit is
    // already gone.
    if (m_observer)
        m_observer->currentRecordDeleted(*this);
    return {};
}

Result<> Recordset::FindFirst(const QString &criteria)
{
    QList<JetCondition> conditions;
    // Criteria are parsed and translated before leaveRecord, so bad criteria leave a pending
    // record untouched.
    if (Result<> s = JetSelect::parseCriteria(criteria, &conditions); !s)
        return s;
    QString where;
    QVariantList values;
    if (Result<> s = JetSelect::toSql(conditions, m_table, m_names, JetSelect::criteriaContext(criteria),
                                    &where, &values);
        !s)
        return s;
    if (Result<> s = leaveRecord(); !s)
        return s;

    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    // The search runs over the whole table; rows this recordset does not hold, such as ones other
    // programs added, are skipped below.
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                      .arg(m_rowid, quoteIdentifier(m_table), where));
    for (const QVariant &v : std::as_const(values))
        query.addBindValue(v);
    if (!query.exec())
        return m_connection->failure(query, QStringLiteral("search"));

    // Matches come in row id order, the recordset's own order: the first one
    // it holds is the answer.
    int found = -1;
    while (query.next()) {
        // With matches at row ids 4 and 9 and only 9 held, the answer is the index of 9.
        const int index = m_keys.indexOf(query.value(0).toLongLong());
        if (index >= 0) {
            found = index;
            break;
        }
    }
    query.finish();

    // Without a match the position stays, but leaveRecord has already stored or dropped what was
    // pending, and the observer is told.
    m_noMatch = found < 0;
    if (found >= 0)
        return moveTo(found);
    notifyChanged();
    return {};
}

Result<> Recordset::leaveRecord()
{
    // Only a writable recordset with an observer reporting unsaved bound changes stores on
    // leaving.
    if (m_observer && !m_readOnly && m_observer->boundValuesChanged()) {
        if (m_editMode == EditNone) {
            if (!hasCurrent() || m_rowGone)
                return {}; // nothing to store the values in; the move shows the next record
            if (Result<> s = Edit(); !s)
                return s;
        }
        // m_quiet keeps storePending from notifying, since the move that follows notifies once
        // itself.
        m_quiet = true;
        const Result<> s = storePending();
        m_quiet = false;
        return s;
    }
    if (m_editMode != EditNone)
        return dropPending();
    return {};
}

Result<> Recordset::dropPending()
{
    // Clearing the mode first lets loadCurrent replace the pending values with the stored record.
    m_editMode = EditNone;
    return loadCurrent();
}

Result<> Recordset::storePending()
{
    if (m_observer) {
        // The bound controls' values enter m_values before the record is stored.
        if (Result<> s = m_observer->takeBoundValues(*this); !s)
            return s;
    }
    if (Result<> s = m_editMode == EditAdd ? storeNew() : storeEdit(); !s)
        return s;
    notifyChanged();
    return {};
}

bool Recordset::windowHolds(int pos) const
{
    return m_window.holds(pos);
}

Result<> Recordset::readWindow(int pos)
{
    const int count = m_keys.size();
    // Towards where the moves are going: backwards from the last record or
    // from a move back, forwards otherwise.
    const bool backward = pos == count - 1 || (m_lastRead >= 0 && pos < m_lastRead && pos != 0);
    const int first = backward ? std::max(0, pos - WindowRows + 1) : pos;
    const int last = std::min(count - 1, first + WindowRows - 1);

    m_window.clear();
    // The window and its version are cleared first, so a failed read leaves no window counted as
    // current.
    m_windowVersion = Connection::Version();
    const Connection::Version version = m_connection->version();

    // Consecutive ids are read with BETWEEN; otherwise an IN list with exactly WindowRows marks,
    // so one prepared statement serves every window.
    const bool range = m_keys.consecutive(first, last);
    Statement &st = range ? m_statements->readRange : m_statements->readList;
    if (!st.isPrepared()) {
        QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE ").arg(m_rowid, columnList(m_names), quoteIdentifier(m_table));
        if (range) {
            sql += m_rowid + QStringLiteral(" BETWEEN ? AND ?");
        } else {
            QStringList marks;
            marks.fill(QStringLiteral("?"), WindowRows);
            sql += m_rowid + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        sql += QStringLiteral(" ORDER BY ") + m_rowid;
        if (!st.prepare(m_connection->handle(), sql))
            return m_connection->failure(st.error(), QStringLiteral("read a record of"));
    }
    if (range) {
        st.bind(1, m_keys.at(first));
        st.bind(2, m_keys.at(last));
    } else {
        for (int i = 0; i < WindowRows; ++i)
            st.bind(i + 1, m_keys.at(std::min(first + i, last)));
    }

    m_window.reset(first, last - first + 1, int(m_names.size()));
    int at = first;
    // Rows come in ascending id, and `at` walks the positions in step, so each row lands at its
    // own position. Example: window ids 3,4,5 and rows 3 and 5 returned leave position 4 unfound,
    // which loadCurrent treats as gone.
    while (st.step()) {
        const qint64 rowid = st.int64(0);
        while (at <= last && m_keys.at(at) < rowid)
            ++at;
        if (at > last)
            break;
        if (m_keys.at(at) != rowid)
            continue; // not one of this recordset's records
        m_window.store(at, st, 1);
    }
    const bool failed = st.failed();
    // The error is taken before reset, which may clear it.
    const QString error = failed ? st.error() : QString();
    st.reset();
    if (failed) {
        m_window.clear();
        return m_connection->failure(error, QStringLiteral("read a record of"));
    }
    // The version is stamped only after a full read, so only a complete window is reused.
    m_windowVersion = version;
    return {};
}

Result<> Recordset::loadCurrent()
{
    m_rowGone = false;
    m_changed.fill(false);
    // Off the records, on a deleted one, or with no fields, there is nothing to read, and all
    // values are null.
    if (m_onDeleted || m_pos < 0 || m_pos >= m_keys.size() || m_names.isEmpty()) {
        m_values.fill(QVariant());
        return {};
    }

    // A cached window is used only while the connection's version is the one it was read at.
    if (!windowHolds(m_pos) || !(m_connection->version() == m_windowVersion)) {
        if (Result<> s = readWindow(m_pos); !s) {
            m_values.fill(QVariant());
            return s;
        }
    }
    // readWindow's next direction compares against this position.
    m_lastRead = m_pos;
    if (!m_window.found(m_pos)) {
        // Deleted by someone else, or undone by a Rollback: its fields read as null.
        m_rowGone = true;
        m_values.fill(QVariant());
        return {};
    }
    m_values = m_window.values(m_pos);
    return {};
}

void Recordset::notifyChanged()
{
    // Silenced while leaveRecord stores, so the observer hears the move once.
    if (m_observer && !m_quiet)
        m_observer->currentRecordChanged(*this);
}

} // namespace dao
