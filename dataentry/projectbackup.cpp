#include "projectbackup.h"

#include "snapshot.h"
#include "fileproblem.h"
#include "safefile.h"

#include <QDir>
#include <QFileInfo>

namespace projectbackup {

QString databaseName(const QString &projectFile)
{
    return projectFile.left(projectFile.size() - 3) + QStringLiteral("mdb");
}

QString targetPath(const QString &folder, const QString &fileName)
{
    QString base = folder;
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + fileName;
}

QStringList filesOf(const QStringList &projectFiles)
{
    QStringList files;
    for (const QString &project : projectFiles)
        files << project << databaseName(project);
    return files;
}

Result<> checkTarget(const QString &sourceFolder, const QString &targetFolder)
{
    if (safefile::sameFile(sourceFolder, targetFolder)
        || QDir::cleanPath(QDir(sourceFolder).absolutePath()) == QDir::cleanPath(QDir(targetFolder).absolutePath()))
        return fail(QStringLiteral("The Back-Up folder cannot be the database folder itself. "
                                   "Please choose another folder."));
    return {};
}

Result<qint64> totalSize(const QString &sourceFolder, const QStringList &projectFiles)
{
    qint64 total = 0;
    for (const QString &name : filesOf(projectFiles)) {
        const QString path = QDir(sourceFolder).filePath(name);
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return fail(QStringLiteral("%1 cannot be read: %2").arg(path, fileproblem::reading(path, QString())));
        total += info.size();
    }
    return total;
}

Result<> copyProjects(const QString &sourceFolder, const QString &targetFolder,
                      const QStringList &projectFiles, QStringList *made)
{
    for (const QString &project : projectFiles) {
        const QString database = databaseName(project);
        const QString projectTarget = targetPath(targetFolder, project);
        if (Result<> r = safefile::copyFile(QDir(sourceFolder).filePath(project), projectTarget); !r)
            return r;
        made->append(projectTarget);
        // A plain copy of a database file could catch a change half written;
        // SQLite's own copy takes what is committed.
        const QString databaseTarget = targetPath(targetFolder, database);
        if (Result<> r = dao::copyDatabase(QDir(sourceFolder).filePath(database), databaseTarget); !r)
            return r;
        made->append(databaseTarget);
    }
    return {};
}

void removeStaleTemporaries(const QString &targetFolder, const QStringList &projectFiles)
{
    for (const QString &name : filesOf(projectFiles))
        safefile::removeStaleTemporaries(targetPath(targetFolder, name));
}

} // namespace projectbackup
