#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// One SQLite statement, prepared once and run many times with new values.
// A recordset keeps its statements for its whole life, so a move or a store
// costs a bind and a step rather than parsing SQL anew. Every run ends with
// reset(), so no statement holds a read or write transaction between calls.
class Statement
{
public:
    Statement() = default;
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // False with SQLite's message in error() when the SQL is refused.
    bool prepare(sqlite3 *db, const QString &sql);
    bool isPrepared() const { return m_stmt != nullptr; }

    // Binds parameter `index` (1-based).
    void bind(int index, const QVariant &value);
    void bind(int index, qint64 value);
    // The storage class a value is bound as (SQLITE_INTEGER and the rest, 0
    // for null): numbers and Yes/No as integers, a byte array as a blob,
    // everything else as its text.
    static int storageClass(const QVariant &value);

    // True while a row is there; false at the end or on an error (see failed()).
    bool step();
    bool failed() const { return m_failed; }
    QString error() const;
    void reset();
    // Runs a statement that returns no rows and resets it; on failure *error
    // holds SQLite's message.
    bool execute(QString *error);

    qint64 int64(int column) const;
    QVariant value(int column) const;
    // A column of the current row as SQLite holds it: its type
    // (SQLITE_INTEGER and the rest, 0 for null), its integer or real, and
    // the bytes of a text (UTF-8) or of a blob, valid until the next step.
    struct Column
    {
        int type = 0;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView bytes;
    };
    Column column(int column) const;
    // What value() makes of a column.
    static QVariant variant(const Column &column);

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
    bool m_unguarded = false; // the connection has no mutex (see column())
    QString m_prepareError;
};

} // namespace dao
