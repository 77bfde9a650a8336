#include "connection.h"

#include "likefold.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

namespace dao {

namespace {

int g_nextConnection = 0;

// An SQLite database file starts with these 16 bytes. Checking them before
// opening keeps SQLite from taking an empty or foreign file as a new database.
bool hasSqliteHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(16) == header;
}

bool fileIdentity(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

} // namespace

Connection::Connection(const QString &path, const QString &name)
    : m_path(path)
    , m_name(name)
{
}

std::shared_ptr<Connection> Connection::open(const QString &path, Status *status)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        *status = Status::failure(QStringLiteral("The database file '%1' does not exist.").arg(path));
        return nullptr;
    }
    if (!hasSqliteHeader(path)) {
        *status = Status::failure(
            QStringLiteral("The file '%1' is not a database that this program can open.").arg(path));
        return nullptr;
    }

    const QString name = QStringLiteral("krv-dao-%1").arg(++g_nextConnection);
    std::shared_ptr<Connection> connection(new Connection(path, name));
    fileIdentity(path, &connection->m_device, &connection->m_inode);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *status = Status::failure(QStringLiteral("Could not open the database '%1': %2.")
                                          .arg(path, db.lastError().text()));
            return nullptr; // the destructor removes the connection
        }
        if (*status = installCaseFolding(db); !status->ok())
            return nullptr;
    }

    // The rollback journal keeps a closed database one plain file; a WAL file
    // left beside it would be lost by a copy. Reading the schema also fails
    // early on a file that only looks like a database.
    QSqlQuery query(connection->database());
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !query.next()
        || query.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        *status = connection->failure(query, QStringLiteral("open"));
        return nullptr;
    }
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        *status = connection->failure(query, QStringLiteral("open"));
        return nullptr;
    }
    query.finish();
    return connection;
}

Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::isStillAt(const QString &path) const
{
    quint64 device = 0, inode = 0;
    return fileIdentity(path, &device, &inode) && device == m_device && inode == m_inode;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

Status Connection::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(database());
    if (!query.prepare(sql))
        return failure(query, QStringLiteral("run a statement on"));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return failure(query, QStringLiteral("run a statement on"));
    return {};
}

Status Connection::failure(const QSqlQuery &query, const QString &what) const
{
    const QSqlError error = query.lastError();
    QString detail = error.databaseText();
    if (detail.isEmpty())
        detail = error.text();
    if (detail.isEmpty())
        detail = QStringLiteral("unknown error");
    return Status::failure(QStringLiteral("Could not %1 the database '%2': %3.").arg(what, m_path, detail));
}

} // namespace dao
