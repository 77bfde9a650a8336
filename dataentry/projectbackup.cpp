#include "projectbackup.h"

#include "exclusivehold.h"
#include "snapshot.h"
#include "fileproblem.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <memory>
#include <vector>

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

namespace {

// A copy made under a temporary name reports its failure under the name the
// user knows: the copy's own.
Result<> underTargetName(Result<> r, const QString &temporary, const QString &target)
{
    if (r)
        return r;
    return fail(QString(r.error()).replace(temporary, target));
}

// A plain copy of a database file could catch a change half written;
// SQLite's own copy takes what is committed.
Result<> copyDatabaseFile(const QString &from, const QString &to)
{
    return dao::copyDatabase(from, to);
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths)
        QFile::remove(path);
}

// Puts finished temporaries in place of their targets, all of them or none:
// the earlier copies are set aside first and come back if any step fails.
Result<> placeTogether(const QList<QPair<QString, QString>> &moves)
{
    QList<QPair<QString, QString>> asides; // (target, where its earlier copy waits)
    QStringList placed;
    const auto undo = [&](const Result<> &why) {
        removeAll(placed);
        for (const auto &[target, aside] : asides)
            (void)safefile::replaceFile(aside, target);
        QStringList temporaries;
        for (const auto &move : moves)
            temporaries << move.first;
        removeAll(temporaries);
        return why;
    };
    for (const auto &[temporary, target] : moves) {
        if (!QFileInfo::exists(target))
            continue;
        const QString aside = safefile::temporaryPathBeside(target);
        if (Result<> r = safefile::replaceFile(target, aside); !r)
            return undo(r);
        asides.append({target, aside});
    }
    for (const auto &[temporary, target] : moves) {
        if (Result<> r = safefile::replaceFile(temporary, target); !r)
            return undo(r);
        placed << target;
    }
    for (const auto &[target, aside] : asides)
        QFile::remove(aside);
    return {};
}

} // namespace

Result<> copyProjects(const QString &sourceFolder, const QString &targetFolder,
                      const QStringList &projectFiles, QStringList *made)
{
    // An earlier back-up that another user or program has open (the target
    // may be a folder a user program works in) is never replaced under it:
    // refused before anything is copied, and held until the new pairs are in place.
    std::vector<std::unique_ptr<dao::ExclusiveHold>> held;
    for (const QString &project : projectFiles) {
        const QString databaseTarget = targetPath(targetFolder, databaseName(project));
        Result<std::unique_ptr<dao::ExclusiveHold>> hold = dao::ExclusiveHold::take(databaseTarget);
        if (!hold)
            return fail(QStringLiteral("%1 cannot be replaced: another user or program has it open. Close it "
                                       "there, then back up again.")
                            .arg(databaseTarget));
        held.push_back(std::move(*hold));
    }
    for (const QString &project : projectFiles) {
        const QString database = databaseName(project);
        const QString projectTarget = targetPath(targetFolder, project);
        const QString databaseTarget = targetPath(targetFolder, database);
        // Both files are copied under temporary names and then put in place
        // together, so that the target never holds a project file and a
        // database from two different back-ups.
        const QString projectTemporary = safefile::temporaryPathBeside(projectTarget);
        if (Result<> r = underTargetName(safefile::copyFile(QDir(sourceFolder).filePath(project), projectTemporary),
                                         projectTemporary, projectTarget);
            !r) {
            QFile::remove(projectTemporary);
            return r;
        }
        const QString databaseTemporary = safefile::temporaryPathBeside(databaseTarget);
        if (Result<> r = underTargetName(copyDatabaseFile(QDir(sourceFolder).filePath(database), databaseTemporary),
                                         databaseTemporary, databaseTarget);
            !r) {
            removeAll({projectTemporary, databaseTemporary});
            return r;
        }
        if (Result<> r = placeTogether({{projectTemporary, projectTarget}, {databaseTemporary, databaseTarget}}); !r)
            return r;
        made->append(projectTarget);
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
