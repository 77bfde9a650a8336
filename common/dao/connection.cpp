#include "connection.h"

#include "databasefile.h"
#include "exclusivehold.h"
#include "likefold.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>

namespace dao {

namespace {

int g_nextConnection = 0;
LockWaitNotifier g_lockWaitNotifier = nullptr;
bool g_writeAheadLog = true;

QString savepointName(int level)
{
    return QStringLiteral("krv_trans_%1").arg(level);
}

// The write-ahead log needs memory shared between the processes on one
// file, which file systems reached over a network do not give reliably.
bool networkFileSystem(const QString &folder)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return true; // unknown: the journal works everywhere
    switch (quint32(fs.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x01021997: // 9P
    case 0x65735546: // FUSE (sshfs and the like)
    case 0x5346414F: // AFS
    case 0x73757245: // Coda
        return true;
    default:
        return false;
    }
}

// Whether the log may be used for the file at `path`: its folder must take
// the log's two files and the file system must share memory between processes.
bool walPossible(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    return g_writeAheadLog && info.isWritable() && QFileInfo(folder).isWritable() && !networkFileSystem(folder);
}

// The database header: the change counter and the journal kind lie in it.
constexpr size_t HeaderBytes = 100;

bool fileIdentity(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

// The files (device, inode) that a connection of this program has open.
// Closing any descriptor of such a file would drop every lock SQLite holds
// on it for this process, so nothing but SQLite opens them.
QList<QPair<quint64, quint64>> &filesOpen()
{
    static QList<QPair<quint64, quint64>> files;
    return files;
}

// How often an open is tried again when the file under its name was
// replaced while it was being opened.
constexpr int OpenTries = 3;

} // namespace

Connection::Connection(const QString &path, const QString &name)
    : m_path(path)
    , m_name(name)
{
}

Result<std::shared_ptr<Connection>> Connection::open(const QString &path)
{
    for (int attempt = 1;; ++attempt) {
        auto opened = openOnce(path);
        // Another program put a new file under the name while this one was
        // being opened (a conversion, a Create): what was opened is no
        // longer the database under that name, and is let go.
        if (!opened || (*opened)->isStillAt(path) || attempt == OpenTries)
            return opened;
    }
}

Result<std::shared_ptr<Connection>> Connection::openOnce(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        return fail(QStringLiteral("The database file '%1' does not exist.").arg(dbfile::shownName(path)));
    }
    const auto notADatabase = [&path] {
        return fail(QStringLiteral("The file '%1' is not a database that this program can open.").arg(dbfile::shownName(path)));
    };

    const QString name = QStringLiteral("krv-dao-%1").arg(++g_nextConnection);
    std::shared_ptr<Connection> connection(new Connection(path, name));
    if (!fileIdentity(path, &connection->m_device, &connection->m_inode))
        return fail(QStringLiteral("The database file '%1' does not exist.").arg(dbfile::shownName(path)));
    connection->m_readOnlyPlace = !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
    // Mapped before SQLite opens the file, while no connection of this
    // program holds it (the descriptor is closed again at once).
    connection->mapHeader();
    filesOpen().append({connection->m_device, connection->m_inode});
    // A file that an earlier version left marked for the write-ahead log,
    // in a folder that has since become read-only, without a log beside
    // it: no one can write it there (the log could not be made), so it is
    // read as it stands, which SQLite's read of a log-marked file would
    // otherwise refuse for want of the log's index.
    const bool asItStands = connection->m_readOnlyPlace && connection->m_header && connection->m_header[18] == 2
                            && !QFileInfo::exists(dbfile::writeAheadLogOf(path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (asItStands) {
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
            db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?immutable=1"));
        } else {
            db.setDatabaseName(path);
        }
        if (!db.open()) {
            return fail(QStringLiteral("Could not open the database '%1': %2.")
                                          .arg(dbfile::shownName(path), db.lastError().text()));
        }
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            connection->m_handle = *static_cast<sqlite3 *const *>(handle.constData());
        if (!connection->m_handle) {
            return fail(QStringLiteral("Could not open the database '%1': the SQLite driver gives "
                                                     "no handle.")
                                          .arg(dbfile::shownName(path)));
        }
        // Checked before anything is read, so that SQLite never takes an
        // empty or foreign file as a new database.
        if (!hasDatabaseHeader(connection->m_handle))
            return notADatabase();
        if (Result<> s = installCaseFolding(db); !s)
            return fail(s.error());
    }

    // A lock is waited for a few seconds under the hourglass, then told.
    sqlite3_busy_handler(connection->m_handle, &Connection::onBusy, connection.get());
    if (Result<> s = asItStands ? Result<>() : connection->chooseJournal(); !s)
        return fail(s.error());
    // Reading the schema fails early on a file that only looks like a database.
    QSqlQuery query(connection->database());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        return connection->failure(query, QStringLiteral("open"));
    }
    query.finish();
    return connection;
}

Result<> Connection::chooseJournal()
{
    // With the write-ahead log readers never block the writer nor the writer
    // the readers, so one user's open edit does not stop another's saves.
    // Where the folder or the file system cannot take it, the rollback
    // journal serves. Either way SQLite removes the log when the last
    // connection closes, and every copy goes through the backup (see
    // copyDatabase), which takes what the log holds.
    const bool wal = walPossible(m_path);
    QSqlQuery query(database());
    const QString wanted = wal ? QStringLiteral("wal") : QStringLiteral("delete");
    if (query.exec(QStringLiteral("PRAGMA journal_mode=") + wanted) && query.next()) {
        const QString mode = query.value(0).toString().toLower();
        query.finish();
        if (mode == wanted)
            return {};
    }
    query.finish();
    if (!wal)
        return failure(query, QStringLiteral("open"));
    // The file system refused the log after all: the journal works everywhere.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=delete")) || !query.next()
        || query.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return failure(query, QStringLiteral("open"));
    query.finish();
    return {};
}

int Connection::onBusy(void *context, int count)
{
    auto *connection = static_cast<Connection *>(context);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (count == 0) {
        connection->m_waitStarted = now;
        if (g_lockWaitNotifier)
            g_lockWaitNotifier();
    }
    if (now - connection->m_waitStarted >= LockWaitMs)
        return 0;
    sqlite3_sleep(count < 10 ? 10 : 50);
    return 1;
}

void Connection::closeForExit()
{
    if (!m_handle)
        return;
    // What is not committed is undone by the close, as by a kill.
    while (sqlite3_stmt *statement = sqlite3_next_stmt(m_handle, nullptr))
        sqlite3_finalize(statement);
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    if (isStillAt(m_path))
        returnToRollbackJournal(m_handle);
    sqlite3_close(m_handle);
    m_handle = nullptr;
    m_file = nullptr;
}

bool Connection::walMode() const
{
    QSqlQuery query(database());
    const bool wal = query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next()
                     && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    query.finish();
    return wal;
}

Result<> Connection::keepOthersOut()
{
    if (!sqlite3_get_autocommit(m_handle))
        return fail(QStringLiteral("Changes to the database %1 are still pending.").arg(shownPath()));
    // In the exclusive locking mode the first write transaction takes the
    // file's exclusive lock, and the connection keeps it until it closes,
    // in the write-ahead log as in the rollback journal. Asked for once,
    // without waiting: another connection that has the file open holds a
    // lock on it all the while.
    sqlite3_busy_handler(m_handle, nullptr, nullptr);
    const bool taken = sqlite3_exec(m_handle, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                       && sqlite3_exec(m_handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                       && sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const int code = sqlite3_extended_errcode(m_handle);
    sqlite3_busy_handler(m_handle, &Connection::onBusy, this);
    if (taken)
        return {};
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(m_handle, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return fail(inUseReason(shownPath()));
    return failure(QString::fromUtf8(sqlite3_errmsg(m_handle)), QStringLiteral("take"), code);
}

Result<> Connection::beginWrite()
{
    // Where another program put a new file under the name, a write would go
    // into the old one, which no one will ever read again.
    if (m_openedLevels == 0 && !isStillAt(m_path))
        return fail(QStringLiteral("Could not change the database '%1': another program has put a new file in its "
                                   "place since it was opened here, so nothing was stored. Open the project again.")
                        .arg(shownPath()));
    while (m_openedLevels < transactionLevels) {
        const int level = m_openedLevels + 1;
        if (level == 1 && !sqlite3_get_autocommit(m_handle)) {
            // A transaction that no level of ours began (none should be):
            // it holds nothing of the program's, and would hold its lock.
            (void)exec(QStringLiteral("ROLLBACK"));
        }
        const QString sql = level == 1 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepointName(level);
        QSqlQuery query(database());
        if (!query.exec(sql))
            return failure(query, QStringLiteral("change"));
        m_openedLevels = level;
        if (level == 1)
            m_wrote = false;
    }
    return {};
}

void Connection::releaseUnusedWrite()
{
    if (m_openedLevels == 0 || m_wrote)
        return;
    QSqlQuery query(database());
    (void)query.exec(QStringLiteral("ROLLBACK"));
    ++m_rollbacks;
    m_openedLevels = 0;
    settle();
}

Result<> Connection::endLevel(int level, bool commit, bool *undone)
{
    *undone = false;
    Result<> result;
    if (m_openedLevels >= level) {
        const QString name = savepointName(level);
        QStringList statements;
        if (level == 1)
            statements << (commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        else if (commit)
            statements << QStringLiteral("RELEASE ") + name;
        else
            statements << QStringLiteral("ROLLBACK TO ") + name << QStringLiteral("RELEASE ") + name;
        for (const QString &sql : std::as_const(statements)) {
            if (sql.startsWith(QLatin1String("ROLLBACK")))
                ++m_rollbacks;
            QSqlQuery query(database());
            if (!query.exec(sql)) {
                result = failure(query, commit ? QStringLiteral("save the changes in")
                                               : QStringLiteral("undo the changes in"));
                break;
            }
        }
        if (result) {
            m_openedLevels = level - 1;
        } else if (sqlite3_get_autocommit(m_handle)) {
            // SQLite ended the transaction itself (as after a full disk):
            // nothing of it is left to commit or undo.
            *undone = commit && m_wrote;
            m_openedLevels = 0;
        } else {
            // Refused, and still open in SQLite: the level stays, so that
            // the program knows the transaction is open and can end it again.
            return result;
        }
    }
    transactionLevels = std::min(transactionLevels, level - 1);
    if (m_openedLevels > transactionLevels)
        m_openedLevels = transactionLevels;
    settle();
    return result;
}

void Connection::settle()
{
    const bool inSqlite = !sqlite3_get_autocommit(m_handle);
    if (!inSqlite) {
        if (m_openedLevels > 0)
            m_openedLevels = 0; // SQLite ended it on its own
        m_wrote = false;
        return;
    }
    if (m_openedLevels == 0) {
        // SQLite is inside a transaction the program believes ended: end it,
        // so that its lock does not stop every other user.
        ++m_rollbacks;
        QSqlQuery query(database());
        (void)query.exec(QStringLiteral("ROLLBACK"));
        m_wrote = false;
    }
}

void Connection::mapHeader()
{
    if (filesOpen().contains({m_device, m_inode}))
        return; // the header is then read through SQLite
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
        if (db.isOpen()) {
            if (m_handle && isStillAt(m_path))
                returnToRollbackJournal(m_handle);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
    filesOpen().removeOne({m_device, m_inode});
}

QString Connection::shownPath() const
{
    return dbfile::shownName(m_path);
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

Result<> Connection::exec(const QString &sql, const QVariantList &values)
{
    // Rows read before a rollback may be gone or changed back; the version
    // tells the recordsets not to reuse them.
    if (sql.startsWith(QLatin1String("ROLLBACK")))
        ++m_rollbacks;
    if (Result<> s = beginWrite(); !s)
        return s;
    QSqlQuery query(database());
    if (!query.prepare(sql))
        return failure(query, QStringLiteral("run a statement on"));
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return failure(query, QStringLiteral("run a statement on"));
    wrote();
    return {};
}

Failure Connection::failure(const QSqlQuery &query, const QString &what) const
{
    const QSqlError error = query.lastError();
    QString detail = error.databaseText();
    if (detail.isEmpty())
        detail = error.text();
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return failure(detail, what, known ? code : -1);
}

Failure Connection::failure(const QString &detail, const QString &what, int code) const
{
    if (code < 0)
        code = sqlite3_extended_errcode(m_handle);
    const QString engine = detail.isEmpty() ? QStringLiteral("unknown error") : detail;
    const QString shown = shownPath();
    const QString reason = plainReason(code, shown);
    if (reason.isEmpty())
        return fail(QStringLiteral("Could not %1 the database '%2': %3.").arg(what, shown, engine));
    return fail(QStringLiteral("Could not %1 the database '%2': %3\nDetails: %4").arg(what, shown, reason, engine));
}

void setWriteAheadLog(bool allowed)
{
    g_writeAheadLog = allowed;
}

void setLockWaitNotifier(LockWaitNotifier notifier)
{
    g_lockWaitNotifier = notifier;
}

QString plainReason(int code, const QString &path)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another user or program is changing the database. Wait a moment, then try again.");
    case SQLITE_READONLY:
        return QStringLiteral("the database cannot be changed there, because the file or its folder is read-only.");
    case SQLITE_FULL:
        return QStringLiteral("the disk is full.");
    case SQLITE_CANTOPEN: {
        // Where the file opens but its journal cannot be made beside it.
        const QFileInfo info(path);
        if (info.exists() && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
            return plainReason(SQLITE_READONLY, path);
        return {};
    }
    default:
        return {};
    }
}

sqlite3_file *Connection::mainFile() const
{
    // The pager keeps one file object for the main database as long as the
    // handle is open; asked once, as the version is read on every move.
    if (!m_file && m_handle
        && sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK)
        m_file = nullptr;
    return m_file;
}

Connection::Version Connection::walVersion(Version v) const
{
    sqlite3_file *file = mainFile();
    if (!file || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return v;
    // The first region of the log's index begins with two copies of its
    // header; a writer changes them one after the other, so two equal
    // copies are one whole header.
    void volatile *region = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region)
        return v;
    unsigned char first[48];
    unsigned char second[48];
    std::memcpy(first, const_cast<const void *>(region), sizeof first);
    std::memcpy(second, static_cast<const unsigned char *>(const_cast<const void *>(region)) + 48, sizeof second);
    if (std::memcmp(first, second, sizeof first) != 0 || first[12] == 0)
        return v; // being written, or not yet set up
    quint32 change = 0;
    quint32 salt = 0;
    std::memcpy(&change, first + 8, sizeof change); // counts the commits
    std::memcpy(&salt, first + 32, sizeof salt);    // a new one each time the log starts over
    v.fileCounter = change;
    v.walSalt = salt;
    v.known = true;
    return v;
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
        sqlite3_file *file = mainFile();
        if (!file || !file->pMethods)
            return v;
        if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
            return v;
    }
    // Bytes 18 and 19 are 1 for a rollback journal, 2 for the write-ahead
    // log, where the file's counter does not move on commit: there the
    // log's index, shared by every connection, counts the commits.
    if (header[18] == 2 && header[19] == 2)
        return walVersion(v);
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
        || after.walSalt != before.walSalt || after.ownChanges != before.ownChanges + rows)
        return false;
    // Outside a transaction the write committed at once, moving the counter by one.
    const quint32 commits = sqlite3_get_autocommit(m_handle) ? 1 : 0;
    return after.fileCounter == before.fileCounter + commits;
}

} // namespace dao
