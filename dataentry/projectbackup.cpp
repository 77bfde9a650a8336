#include "projectbackup.h"

#include "backupplacing.h"

#include "databasefile.h"
#include "fileproblem.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace projectbackup {

QString databaseName(const QString &projectFile)
{
    return projectFile.left(projectFile.size() - 3) + QStringLiteral("mdb");
}

QString inUse(const QString &target)
{
    return QStringLiteral("%1 cannot be replaced: another user or program has it open. Close it there, then back "
                          "up again.")
        .arg(target);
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
    // An earlier back-up that another user or program has open (the target
    // may be a folder a user program works in) is never replaced under it:
    // refused before anything is copied, and held until the new pairs are in place.
    std::vector<dao::dbfile::Hold> held;
    for (const QString &project : projectFiles) {
        const QString databaseTarget = targetPath(targetFolder, databaseName(project));
        dao::dbfile::Outcome<dao::dbfile::Hold> hold = dao::dbfile::Hold::take(databaseTarget);
        if (!hold)
            return fail(inUse(databaseTarget));
        held.push_back(std::move(*hold));
    }
    for (qsizetype i = 0; i < projectFiles.size(); ++i) {
        const QString &project = projectFiles.at(i);
        const QString database = databaseName(project);
        const QString projectTarget = targetPath(targetFolder, project);
        const QString databaseTarget = targetPath(targetFolder, database);
        // Both files are copied under temporary names and then put in place
        // together, so that the target never holds a project file and a
        // database from two different back-ups. The database's copy goes
        // through SQLite, which takes what is committed.
        const QString projectTemporary = safefile::temporaryPathBeside(projectTarget);
        if (Result<> r = safefile::copyFile(QDir(sourceFolder).filePath(project), projectTemporary, projectTarget); !r) {
            QFile::remove(projectTemporary);
            return r;
        }
        dao::dbfile::Outcome<dao::dbfile::WorkingCopy> copy =
            dao::dbfile::WorkingCopy::make(QDir(sourceFolder).filePath(database), databaseTarget);
        if (!copy) {
            QFile::remove(projectTemporary);
            return fail(copy.error());
        }
        if (Result<> r = placePair(targetFolder, project, projectTemporary, *copy, held[size_t(i)]); !r)
            return r;
        made->append(projectTarget);
        made->append(databaseTarget);
    }
    return {};
}

Result<> prepareTarget(const QString &targetFolder, const QStringList &projectFiles)
{
    if (Result<> r = restoreUnfinished(targetFolder, projectFiles); !r)
        return r;
    for (const QString &name : projectFiles)
        safefile::removeStaleTemporaries(targetPath(targetFolder, name));
    for (const QString &project : projectFiles)
        dao::dbfile::removeStaleTemporaries(targetPath(targetFolder, databaseName(project)));
    return {};
}

} // namespace projectbackup
