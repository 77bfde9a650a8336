#include "recordset.h"

#include "recordsetstatements.h"

#include <sqlite3.h>

// Storing the pending record: a new one, or the edit of the current one.
namespace dao {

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
    const Connection::Version before = m_connection->version();
    const bool fresh = before == m_windowVersion;
    st->bind(1, m_highestRowid);
    bindChanged(*st, 2, mask);
    if (QString error; !st->execute(&error)) {
        const Failure failure = m_connection->failure(error, QStringLiteral("store the new record in"));
        m_connection->releaseUnusedWrite();
        return failure;
    }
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
                        .arg(m_connection->path()));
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
