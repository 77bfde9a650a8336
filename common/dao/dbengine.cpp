/*
 * Forwards the engine's static calls to the single Workspace, which owns the connections and the
 * transaction level, and builds template databases. createTemplate writes table1 into a hidden
 * temporary file beside the target through a private Qt SQL connection. It then hands that file to
 * dbfile::place, so the target changes only once the new file is complete.
 */
#include "dbengine.h"

#include "connection.h"
#include "database.h"
#include "databasefile.h"
#include "workspace.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>


namespace dao {

Result<std::unique_ptr<Database>> DBEngine::OpenDatabase(const QString &path)
{
    auto connection = Workspace::instance().connect(path);
    if (!connection)
        return fail(connection.error());
    return std::make_unique<Database>(*connection);
}

// Each transaction call goes to the one workspace, whose level counts nesting; inTransaction is
// that level above zero.
Result<> DBEngine::BeginTrans()
{
    return Workspace::instance().beginTrans();
}

Result<> DBEngine::CommitTrans()
{
    return Workspace::instance().commitTrans();
}

Result<> DBEngine::Rollback()
{
    return Workspace::instance().rollback();
}

bool DBEngine::inTransaction()
{
    return Workspace::instance().transactionLevel() > 0;
}

int DBEngine::transactionLevel()
{
    return Workspace::instance().transactionLevel();
}

Result<> DBEngine::KeepOthersOut(const QString &path)
{
    return Workspace::instance().keepOthersOut(path);
}

bool DBEngine::isOpen(const QString &path)
{
    return Workspace::instance().isOpen(path);
}

Result<> DBEngine::createTemplate(const QString &path)
{
    // A file this program holds is refused before any temporary is made.
    if (isOpen(path))
        return fail(
            QStringLiteral("The database '%1' is open and cannot be replaced.").arg(path));

    const QFileInfo target(path);
    // Beside the target so the later move stays on one file system; the leading dot hides it, and
    // QTemporaryFile replaces the X's with a unique suffix.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return fail(QStringLiteral("Could not create the database '%1': %2.")
                                   .arg(path, temp.errorString()));
    const QString tempPath = temp.fileName();
    temp.close();

    // A private connection: the file is not the engine's until it is in place.
    const QString name = QStringLiteral("krv-dao-template-") + tempPath;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(tempPath);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // Rollback-journal mode leaves no log beside the file once it is closed, so only the
            // one file needs moving.
            if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))
                || !query.exec(QStringLiteral("CREATE TABLE \"table1\" (\"recnumber\" INTEGER)")))
                error = query.lastError().databaseText();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        return fail(QStringLiteral("Could not create the database '%1': %2.").arg(path, error));

    // A template that another program has open is not pulled from under it.
    if (dbfile::Outcome<> placed = dbfile::place(tempPath, target.absoluteFilePath()); !placed)
        return fail(QStringLiteral("Could not create the database '%1': %2.").arg(path, placed.problem().why));
    // The file now stands as the target; on any earlier failure auto-removal still deletes the
    // temporary on return.
    temp.setAutoRemove(false);
    // QTemporaryFile makes its file readable by the owner only; a database is
    // an ordinary document.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return {};
}

} // namespace dao
