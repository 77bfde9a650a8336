#include "exclusivehold.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace dao {

namespace {

bool isBusy(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs one statement to its end; its first value, if it gives one, in *first.
int run(sqlite3 *db, const char *sql, QString *first = nullptr)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && first->isNull()) {
            const auto *text = sqlite3_column_text(statement, 0);
            *first = QString::fromUtf8(text ? reinterpret_cast<const char *>(text) : "");
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

QString inUseReason(const QString &path)
{
    return QStringLiteral("another user or program has the database %1 open").arg(path);
}

bool hasDatabaseHeader(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    static const char header[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char read[sizeof header];
    return file->pMethods->xRead(file, read, int(sizeof read), 0) == SQLITE_OK
           && std::equal(read, read + sizeof read, header);
}

void returnToRollbackJournal(sqlite3 *db)
{
    if (!db || sqlite3_db_readonly(db, "main") == 1)
        return;
    QString mode;
    if (run(db, "PRAGMA journal_mode", &mode) != SQLITE_OK || mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return;
    // Leaving the log needs the file to itself: while another connection
    // has it open this fails at once, and that connection does it later.
    sqlite3_busy_handler(db, nullptr, nullptr);
    (void)run(db, "PRAGMA journal_mode=DELETE");
}

Result<std::unique_ptr<ExclusiveHold>> ExclusiveHold::take(const QString &path)
{
    std::unique_ptr<ExclusiveHold> hold(new ExclusiveHold);
    if (!QFileInfo(path).isFile())
        return hold;
    const auto empty = [&hold] {
        sqlite3_close_v2(hold->m_db);
        hold->m_db = nullptr;
        return std::move(hold);
    };
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &hold->m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        return empty(); // a file this program cannot write: the step that replaces it says why
    // A lock held elsewhere is the answer, not something to wait for.
    sqlite3_busy_handler(hold->m_db, nullptr, nullptr);
    if (!hasDatabaseHeader(hold->m_db))
        return empty();
    // Reading the schema lets SQLite roll back a hot journal and read a log
    // a killed program left; leaving the log folds it into the file. Both
    // need the file to itself while anyone else has it open in WAL mode.
    QString mode;
    rc = run(hold->m_db, "SELECT count(*) FROM sqlite_master");
    if (rc == SQLITE_OK)
        rc = run(hold->m_db, "PRAGMA journal_mode=DELETE", &mode);
    // In the rollback journal an exclusive transaction keeps every other
    // connection out until it ends, readers as well as writers.
    if (rc == SQLITE_OK)
        rc = run(hold->m_db, "BEGIN EXCLUSIVE");
    if (isBusy(rc) || (rc == SQLITE_OK && mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0))
        return fail(inUseReason(path));
    if (rc != SQLITE_OK)
        return empty(); // not a database after all
    return hold;
}

ExclusiveHold::~ExclusiveHold()
{
    if (!m_db)
        return;
    (void)run(m_db, "ROLLBACK");
    sqlite3_close_v2(m_db);
}

} // namespace dao
