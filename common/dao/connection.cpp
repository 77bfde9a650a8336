#include "connection.h"

#include "likefold.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace dao {

namespace {

int g_nextConnection = 0;

// The database header: the change counter and the journal kind lie in it.
constexpr size_t HeaderBytes = 100;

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

Result<std::shared_ptr<Connection>> Connection::open(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        return fail(QStringLiteral("The database file '%1' does not exist.").arg(path));
    }
    if (!hasSqliteHeader(path)) {
        return fail(
            QStringLiteral("The file '%1' is not a database that this program can open.").arg(path));
    }

    const QString name = QStringLiteral("krv-dao-%1").arg(++g_nextConnection);
    std::shared_ptr<Connection> connection(new Connection(path, name));
    fileIdentity(path, &connection->m_device, &connection->m_inode);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            return fail(QStringLiteral("Could not open the database '%1': %2.")
                                          .arg(path, db.lastError().text()));
        }
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            connection->m_handle = *static_cast<sqlite3 *const *>(handle.constData());
        if (!connection->m_handle) {
            return fail(QStringLiteral("Could not open the database '%1': the SQLite driver gives "
                                                     "no handle.")
                                          .arg(path));
        }
        if (Result<> s = installCaseFolding(db); !s)
            return fail(s.error());
    }
    connection->mapHeader();

    // The rollback journal keeps a closed database one plain file; a WAL file
    // left beside it would be lost by a copy. Reading the schema also fails
    // early on a file that only looks like a database.
    QSqlQuery query(connection->database());
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !query.next()
        || query.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
        return connection->failure(query, QStringLiteral("open"));
    }
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        return connection->failure(query, QStringLiteral("open"));
    }
    query.finish();
    return connection;
}

void Connection::mapHeader()
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Only the file this connection opens (not one put under its name
    // meanwhile), and only a whole header: reading a mapped page that lies
    // past the end of the file would stop the program.
    struct stat st;
    if (::fstat(fd, &st) == 0 && quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode
        && st.st_size >= off_t(HeaderBytes)) {
        void *map = ::mmap(nullptr, HeaderBytes, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED)
            m_header = static_cast<const unsigned char *>(map);
    }
    ::close(fd); // the map keeps the file's pages
}

Connection::~Connection()
{
    if (m_header)
        ::munmap(const_cast<unsigned char *>(m_header), HeaderBytes);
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

Result<> Connection::exec(const QString &sql, const QVariantList &values) const
{
    // Rows read before a rollback may be gone or changed back; the version
    // tells the recordsets not to reuse them.
    if (sql.startsWith(QLatin1String("ROLLBACK")))
        ++m_rollbacks;
    QSqlQuery query(database());
    if (!query.prepare(sql))
        return failure(query, QStringLiteral("run a statement on"));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return failure(query, QStringLiteral("run a statement on"));
    return {};
}

Failure Connection::failure(const QSqlQuery &query, const QString &what) const
{
    const QSqlError error = query.lastError();
    QString detail = error.databaseText();
    if (detail.isEmpty())
        detail = error.text();
    if (detail.isEmpty())
        detail = QStringLiteral("unknown error");
    return fail(QStringLiteral("Could not %1 the database '%2': %3.").arg(what, m_path, detail));
}

Failure Connection::failure(const QString &detail, const QString &what) const
{
    return fail(QStringLiteral("Could not %1 the database '%2': %3.")
                               .arg(what, m_path, detail.isEmpty() ? QStringLiteral("unknown error") : detail));
}

Connection::Version Connection::version() const
{
    Version v;
    v.ownChanges = sqlite3_total_changes64(m_handle);
    v.rollbacks = m_rollbacks;
    unsigned char header[28];
    if (m_header) {
        std::memcpy(header, m_header, sizeof header);
    } else {
        sqlite3_file *file = nullptr;
        if (sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
            || !file->pMethods)
            return v;
        if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
            return v;
    }
    // Bytes 18 and 19 are 1 for a rollback journal; in WAL mode the counter
    // does not move on commit, so nothing read earlier is reused.
    if (header[18] != 1 || header[19] != 1)
        return v;
    v.fileCounter = (quint32(header[24]) << 24) | (quint32(header[25]) << 16) | (quint32(header[26]) << 8)
                    | quint32(header[27]);
    v.known = true;
    return v;
}

bool Connection::onlyOwnWrite(const Version &before, const Version &after, qint64 rows) const
{
    if (!before.known || !after.known || rows <= 0 || after.rollbacks != before.rollbacks
        || after.ownChanges != before.ownChanges + rows)
        return false;
    // Outside a transaction the write committed at once, moving the counter by one.
    const quint32 commits = sqlite3_get_autocommit(m_handle) ? 1 : 0;
    return after.fileCounter == before.fileCounter + commits;
}

} // namespace dao
