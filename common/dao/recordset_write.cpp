#include "recordset.h"

#include "fieldvalue.h"
#include "recordsetstatements.h"
#include "statement.h"

#include <sqlite3.h>

// Storing the pending record: a new one, or the edit of the current one;
// and addressing a record by its row.
namespace dao {

namespace {

QString storeNewWhat()
{
    return QStringLiteral("store the new record in");
}

// The write lock held from before a store's check to its commit, for a
// store outside the program's transactions (where the store alone would
// take the lock only while it runs). Let go by commit() or release(), or
// rolled back when it goes out of scope.
class StoreLock
{
public:
    StoreLock(Connection &connection, RecordsetStatements &statements, bool wanted)
        : m_connection(connection), m_statements(statements), m_wanted(wanted)
    {
    }
    ~StoreLock() { release(); }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

    Result<> take()
    {
        if (!m_wanted)
            return {};
        if (Result<> s = run(m_statements.beginStore, "BEGIN IMMEDIATE"); !s)
            return s;
        m_held = true;
        return {};
    }
    Result<> commit()
    {
        if (!m_held)
            return {};
        // A commit refused (a reader of the journal holds the file) is
        // undone by release(): the store is then refused as a whole.
        if (Result<> s = run(m_statements.commitStore, "COMMIT"); !s)
            return s;
        m_held = false;
        return {};
    }
    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        QString ignored;
        if (!m_statements.rollbackStore.isPrepared())
            (void)m_statements.rollbackStore.prepare(m_connection.handle(), QStringLiteral("ROLLBACK"));
        (void)m_statements.rollbackStore.execute(&ignored);
    }

private:
    Result<> run(Statement &st, const char *sql)
    {
        if (!st.isPrepared() && !st.prepare(m_connection.handle(), QLatin1String(sql)))
            return m_connection.failure(st.error(), storeNewWhat());
        if (QString error; !st.execute(&error))
            return m_connection.failure(error, storeNewWhat());
        return {};
    }

    Connection &m_connection;
    RecordsetStatements &m_statements;
    bool m_wanted;
    bool m_held = false;
};

} // namespace

qint64 Recordset::rowId() const
{
    if (m_editMode == EditAdd || m_onDeleted || m_pos < 0 || m_pos >= m_keys.size())
        return 0;
    return m_keys.at(m_pos);
}

Result<> Recordset::findRow(qint64 rowid)
{
    if (Result<> s = leaveRecord(); !s)
        return s;
    const int index = rowid > 0 ? m_keys.indexOf(rowid) : -1;
    m_noMatch = index < 0;
    if (index >= 0)
        return moveTo(index);
    notifyChanged();
    return {};
}

qint64 Recordset::othersWrites()
{
    Statement &st = m_statements->dataVersion;
    if (!st.isPrepared() && !st.prepare(m_connection->handle(), QStringLiteral("PRAGMA data_version")))
        return -1;
    const qint64 version = st.step() ? st.int64(0) : -1;
    const bool failed = st.failed();
    st.reset();
    return failed ? -1 : version;
}

void Recordset::setNumberField(const QString &name)
{
    m_numberField = name.isEmpty() ? -1 : fieldIndex(name);
}

Result<> Recordset::settleNumber()
{
    // Nobody else has written since the ids were read: the number was
    // given from all the table's records, as the program numbers them.
    if (m_keysDataVersion >= 0 && othersWrites() == m_keysDataVersion)
        return {};
    bool whole = false;
    const qint64 asked = m_values.at(m_numberField).toLongLong(&whole);
    if (!whole)
        return {};
    Statement &st = m_statements->freeNumber;
    if (!st.isPrepared()) {
        // The numbers from the one asked for upwards, in order: the first
        // that the next one does not follow leaves a gap above it.
        const QString field = quoteIdentifier(m_names.at(m_numberField));
        const QString table = quoteIdentifier(m_table);
        const QString sql =
            QStringLiteral("SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM %2 WHERE %1 = ?1) THEN ?1 ELSE "
                           "(SELECT min(n) + 1 FROM (SELECT n, lead(n) OVER (ORDER BY n) AS next FROM "
                           "(SELECT DISTINCT %1 AS n FROM %2 WHERE typeof(%1) = 'integer' AND %1 >= ?1)) "
                           "WHERE next IS NULL OR next > n + 1) END")
                .arg(field, table);
        if (!st.prepare(m_connection->handle(), sql))
            return m_connection->failure(st.error(), storeNewWhat());
    }
    st.bind(1, asked);
    const bool found = st.step();
    const qint64 number = found ? st.int64(0) : asked;
    const bool failed = st.failed();
    const QString error = st.error();
    st.reset();
    if (failed)
        return m_connection->failure(error, storeNewWhat());
    if (number != asked) {
        Result<QVariant> stored = FieldValue::toStored(m_types.at(m_numberField), number, m_names.at(m_numberField));
        if (!stored)
            return fail(stored.error());
        m_values[m_numberField] = *stored;
        m_renumberedFrom = asked;
    }
    return {};
}

Result<> Recordset::storeNew()
{
    const QByteArray mask = changedMask();
    std::unique_ptr<Statement> &st = m_statements->inserts[mask];
    if (!st) {
        // SQLite would give a new row the id of a deleted last row; a row id
        // this recordset once held must never name another record (after a
        // Rollback the deleted row comes back under it), so the new id lies
        // above every id the table and this recordset have had. It is
        // computed inside the INSERT, so a store is one statement.
        QStringList columns{m_rowid};
        QStringList marks{QStringLiteral("max(coalesce((SELECT max(%1) FROM %2), 0), ?) + 1")
                              .arg(m_rowid, quoteIdentifier(m_table))};
        for (int i = 0; i < m_names.size(); ++i) {
            if (mask.at(i) == '1') {
                columns.append(quoteIdentifier(m_names.at(i)));
                marks.append(QStringLiteral("?"));
            }
        }
        if (Result<> s = prepareWrite(st, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(quoteIdentifier(m_table), columns.join(QStringLiteral(", ")),
                                                 marks.join(QStringLiteral(", "))),
                                        QStringLiteral("store the new record in"));
            !s)
            return s;
    }
    if (Result<> s = m_connection->beginWrite(); !s)
        return s;
    // A numbered record outside a transaction takes the write lock for its
    // check and its store together; inside one, beginWrite holds it already.
    const bool numbered = m_numberField >= 0 && m_values.at(m_numberField).isValid()
                          && !m_values.at(m_numberField).isNull();
    StoreLock lock(*m_connection, *m_statements, numbered && m_connection->transactionLevels == 0);
    if (Result<> s = lock.take(); !s)
        return s;
    const QVariant asked = numbered ? m_values.at(m_numberField) : QVariant();
    const auto refused = [&](const Failure &failure) -> Result<> {
        lock.release();
        m_connection->releaseUnusedWrite();
        if (numbered) {
            // The record stays pending with the number it was given; the
            // next try checks it again.
            m_values[m_numberField] = asked;
            m_renumberedFrom = QVariant();
        }
        return failure;
    };
    if (numbered) {
        if (Result<> s = settleNumber(); !s)
            return refused(fail(s.error()));
    }
    const Connection::Version before = m_connection->version();
    const bool fresh = before == m_windowVersion;
    st->bind(1, m_highestRowid);
    bindChanged(*st, 2, mask);
    if (QString error; !st->execute(&error))
        return refused(m_connection->failure(error, QStringLiteral("store the new record in")));
    if (Result<> s = lock.commit(); !s)
        return refused(fail(s.error()));
    m_connection->wrote();
    const qint64 rowid = sqlite3_last_insert_rowid(m_connection->handle());
    m_highestRowid = rowid;
    // The new row lies past every position the window covers.
    keepWindowAfterOwnWrite(before, fresh, sqlite3_changes64(m_connection->handle()));

    const bool hadCurrent = !m_onDeleted && m_pos >= 0 && m_pos < m_keys.size();
    m_keys.append(rowid);
    m_editMode = EditNone;
    // As in a dynaset, the record that was current before AddNew is current
    // again; with none, the new record becomes current.
    if (!hadCurrent) {
        m_pos = m_keys.size() - 1;
        m_onDeleted = false;
    }
    return loadCurrent();
}

Result<> Recordset::storeEdit()
{
    const QByteArray mask = changedMask();
    if (!mask.contains('1')) {
        m_editMode = EditNone;
        return loadCurrent();
    }
    std::unique_ptr<Statement> &st = m_statements->updates[mask];
    if (!st) {
        QStringList sets;
        for (int i = 0; i < m_names.size(); ++i) {
            if (mask.at(i) == '1')
                sets.append(quoteIdentifier(m_names.at(i)) + QStringLiteral(" = ?"));
        }
        if (Result<> s = prepareWrite(st, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                            .arg(quoteIdentifier(m_table), sets.join(QStringLiteral(", ")), m_rowid),
                                        QStringLiteral("store the record in"));
            !s)
            return s;
    }
    // Under the write lock, so that no other store comes between the check
    // and this one: a record that someone else changed since this Edit
    // began is not replaced unseen.
    if (Result<> s = m_connection->beginWrite(); !s)
        return s;
    if (Result<> s = checkUnchangedByOthers(); !s) {
        m_connection->releaseUnusedWrite();
        return s;
    }
    const Connection::Version before = m_connection->version();
    const bool fresh = before == m_windowVersion;
    st->bind(bindChanged(*st, 1, mask), m_keys.at(m_pos));
    if (QString error; !st->execute(&error)) {
        const Failure failure = m_connection->failure(error, QStringLiteral("store the record in"));
        m_connection->releaseUnusedWrite();
        return failure;
    }
    const qint64 rows = sqlite3_changes64(m_connection->handle());
    if (rows == 0) {
        m_connection->releaseUnusedWrite();
        return fail(QStringLiteral("The current record has been deleted."));
    }
    m_connection->wrote();

    m_editMode = EditNone;
    for (int i = 0; i < m_changed.size(); ++i)
        m_changed[i] = false;
    m_window.replace(m_pos, m_values);
    keepWindowAfterOwnWrite(before, fresh, rows);
    // The record holds what was just stored; it is read again only when
    // someone else may have changed it meanwhile.
    if (m_windowVersion == m_connection->version() && windowHolds(m_pos))
        return {};
    return loadCurrent();
}

Result<> Recordset::checkUnchangedByOthers()
{
    m_changedByOther = false;
    Statement &st = m_statements->readOne;
    if (!st.isPrepared()
        && !st.prepare(m_connection->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                   .arg(columnList(m_names), quoteIdentifier(m_table), m_rowid)))
        return m_connection->failure(st.error(), QStringLiteral("read a record of"));
    st.bind(1, m_keys.at(m_pos));
    QVariantList stored;
    const bool found = st.step();
    for (int i = 0; found && i < m_names.size(); ++i)
        stored.append(st.value(i));
    const bool failed = st.failed();
    const QString error = st.error();
    st.reset();
    if (failed)
        return m_connection->failure(error, QStringLiteral("read a record of"));
    if (!found)
        return fail(QStringLiteral("The current record has been deleted."));
    // Compared as the user sees them: a value stored under a column's
    // affinity may come back as another type of the same text.
    bool same = stored.size() == m_original.size();
    for (int i = 0; same && i < stored.size(); ++i) {
        const QVariant &a = stored.at(i);
        const QVariant &b = m_original.at(i);
        same = a.isValid() == b.isValid() && (!a.isValid() || a == b || a.toString() == b.toString());
    }
    if (!same) {
        m_changedByOther = true;
        return fail(QStringLiteral("Another user changed this record in the database '%1' since the edit began.")
                        .arg(m_connection->shownPath()));
    }
    return {};
}

QByteArray Recordset::changedMask() const
{
    QByteArray mask(m_names.size(), '0');
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_changed.at(i))
            mask[i] = '1';
    }
    return mask;
}

int Recordset::bindChanged(Statement &st, int first, const QByteArray &mask) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (mask.at(i) == '1')
            st.bind(first++, m_values.at(i));
    }
    return first;
}

Result<> Recordset::prepareWrite(std::unique_ptr<Statement> &st, const QString &sql, const QString &what) const
{
    st = std::make_unique<Statement>();
    if (!st->prepare(m_connection->handle(), sql)) {
        const QString error = st->error();
        st.reset(); // prepared again on the next store
        return m_connection->failure(error, what);
    }
    return {};
}

void Recordset::keepWindowAfterOwnWrite(const Connection::Version &before, bool windowWasFresh, qint64 rows)
{
    const Connection::Version after = m_connection->version();
    if (windowWasFresh && m_connection->onlyOwnWrite(before, after, rows))
        m_windowVersion = after;
    else
        m_windowVersion = Connection::Version();
}

} // namespace dao
