/*
 * Wraps one SQLite prepared statement on a connection. prepare() compiles the text, recording the
 * connection and whether it runs without a mutex. bind() maps a QVariant to SQLite's storage
 * class, and step() or execute() runs the statement, recording a failure in m_failed. column()
 * reads a field of the current row as a view into SQLite's memory, which value() or variant() turn
 * into a QVariant. A statement is reused by binding, stepping and then calling reset() before the
 * next use.
 */
#include "statement.h"

#include <sqlite3.h>

namespace dao {

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

bool Statement::prepare(sqlite3 *db, const QString &sql)
{
    // Finalizing the earlier statement first lets prepare() be called again on the same object;
    // finalizing null does nothing.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_db = db;
    m_failed = false;
    // A connection without a mutex makes column() take its one-call path.
    m_unguarded = db && !sqlite3_db_mutex(db);
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag tells SQLite the statement will be run many times; passing the byte
    // length spares it a scan for the terminator.
    if (!db || sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr)
                   != SQLITE_OK) {
        m_prepareError = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("the database is closed");
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return false;
    }
    return true;
}

void Statement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

int Statement::storageClass(const QVariant &value)
{
    // Null gives 0, the same code RowWindow's cells use for null.
    if (value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return SQLITE_INTEGER;
    case QMetaType::Double:
    case QMetaType::Float:
        return SQLITE_FLOAT;
    case QMetaType::QByteArray:
        return SQLITE_BLOB;
    // Any other type, such as a string or a date, is stored as its text.
    default:
        return SQLITE_TEXT;
    }
}

void Statement::bind(int index, const QVariant &value)
{
    switch (storageClass(value)) {
    case 0:
        sqlite3_bind_null(m_stmt, index);
        break;
    case SQLITE_INTEGER:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong()); // a bool gives 1 or 0
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case SQLITE_BLOB: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local array is gone once bind
        // returns.
        sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString text = value.toString();
        // The length is in bytes of UTF-16: "abc" is 6.
        sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        break;
    }
    }
}

bool Statement::step()
{
    if (!m_stmt) {
        // With no prepared statement, the step counts as failed, so execute() reports the prepare
        // error.
        m_failed = true;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE is a normal end, not a failure; a row returned leaves m_failed as it was.
    m_failed = rc != SQLITE_DONE;
    return false;
}

QString Statement::error() const
{
    if (!m_stmt)
        return m_prepareError;
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // Clearing the bindings makes any parameter left unbound on the next run null rather than
        // the last value.
        sqlite3_clear_bindings(m_stmt);
    }
}

bool Statement::execute(QString *error)
{
    // Used for statements run for their effect. Only the first step is taken, and the reset
    // afterwards makes the statement ready for the next run.
    step();
    const bool ok = !m_failed;
    if (!ok)
        *error = this->error();
    reset();
    return ok;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QVariant Statement::value(int column) const
{
    return variant(this->column(column));
}

QVariant Statement::variant(const Column &c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(c.integer));
    case SQLITE_FLOAT:
        return QVariant(c.real);
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(c.bytes));
    case SQLITE_BLOB:
        return QVariant(QByteArray(c.bytes.data(), c.bytes.size()));
    default:
        return QVariant();
    }
}

Statement::Column Statement::column(int index) const
{
    Column c;
    if (m_unguarded) {
        // On a connection without a mutex SQLite makes no difference between
        // a row's values and protected ones, so a value is read through one
        // call into the library rather than three: this runs for every
        // field of every row a recordset reads.
        sqlite3_value *value = sqlite3_column_value(m_stmt, index);
        // The type is read before any conversion, so the value is read as what it is stored as.
        switch (c.type = sqlite3_value_type(value)) {
        case SQLITE_INTEGER: c.integer = sqlite3_value_int64(value); break;
        case SQLITE_FLOAT: c.real = sqlite3_value_double(value); break;
        case SQLITE_TEXT:
            c.bytes = QByteArrayView(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
            break;
        case SQLITE_BLOB:
            c.bytes = QByteArrayView(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
            break;
        // SQLITE_NULL becomes 0, matching storageClass().
        default: c.type = 0; break;
        }
        return c;
    }
    // The pointer first, then the size, as SQLite asks.
    switch (c.type = sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: c.integer = sqlite3_column_int64(m_stmt, index); break;
    case SQLITE_FLOAT: c.real = sqlite3_column_double(m_stmt, index); break;
    case SQLITE_TEXT:
        c.bytes = QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index)),
                                 sqlite3_column_bytes(m_stmt, index));
        break;
    case SQLITE_BLOB:
        c.bytes = QByteArrayView(static_cast<const char *>(sqlite3_column_blob(m_stmt, index)),
                                 sqlite3_column_bytes(m_stmt, index));
        break;
    default: c.type = 0; break;
    }
    return c;
}

} // namespace dao
