#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

// The copying behind the back-up dialogs: each chosen project is its project
// file and its database, both in the database folder, copied under the same
// names into a target folder.
namespace projectbackup {

// The database that goes with a project file: its name less the last three
// characters ("dbd"), then "mdb". sales.dbd goes with sales.mdb.
QString databaseName(const QString &projectFile);

// Why a copy in the target folder cannot be replaced while another user or
// program has it open, and what to do.
QString inUse(const QString &target);

// A file's full name in a folder. The root ("/") gives "/name", never "//name".
QString targetPath(const QString &folder, const QString &fileName);

// The files of the chosen projects in the order they are copied: each project
// file, then its database.
QStringList filesOf(const QStringList &projectFiles);

// Refuses a target that is the source folder itself: copying a file onto
// itself backs nothing up.
Result<> checkTarget(const QString &sourceFolder, const QString &targetFolder);

// Bytes of all the files to copy. Fails, naming it, on the first file that
// is missing or cannot be read.
Result<qint64> totalSize(const QString &sourceFolder, const QStringList &projectFiles);

// Copies the projects in order. Each project's two files are copied under
// temporary names and put in place of earlier copies of their names together,
// once both are complete (see placePair), so that the target never holds a
// project file and a database from two different back-ups. Stops at the
// first project that cannot be copied, leaving its earlier copies and no
// temporary file; the projects copied before it stay, and their target paths
// are in `made`, in order.
Result<> copyProjects(const QString &sourceFolder, const QString &targetFolder,
                      const QStringList &projectFiles, QStringList *made);

// Before anything else is done in the target folder: puts back the earlier
// copies that a back-up killed part-way set aside (see restoreUnfinished),
// then removes the temporaries of the chosen projects' files there. Fails
// when what was set aside cannot be put back; nothing may be copied then.
Result<> prepareTarget(const QString &targetFolder, const QStringList &projectFiles);

} // namespace projectbackup
