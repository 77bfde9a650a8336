#pragma once

#include "databasefile.h"
#include "result.h"

#include <QString>
#include <QStringList>

// Putting a project's two new copies in place of the earlier pair in a
// back-up folder. No rename moves two files at once, so the steps are
// written down first: until they are all done, a note beside the copies
// says that the earlier pair is set aside under names of its own, and the
// next back-up into the folder (or this one, when a step fails) puts it
// back before anything else. A back-up killed at any step leaves each
// project its earlier pair, or its new pair once the note is gone.
namespace projectbackup {

// One back-up at a time writes into a folder, in this program or another:
// one putting back what another is still placing would mix their pairs.
// Where the folder cannot be locked (some network folders) the back-up goes
// on without.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // False while another back-up holds the folder.
    bool held() const { return !m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

// Puts back every earlier pair that an unfinished placing left set aside
// in `folder`, and lets go of the set-aside copies of `projectFiles` whose
// placing was finished. Fails, leaving the note for the next try, when a
// copy cannot be put back.
Result<> restoreUnfinished(const QString &folder, const QStringList &projectFiles);

// Puts the finished copies `projectTemporary` and `database` in place of
// the project file `project` and its database in `folder`; `earlier` holds
// the database's earlier copy there (a hold of nothing when it has none).
// When a step fails the earlier pair is put back and the project file's
// temporary is removed (the database's goes with its owner).
Result<> placePair(const QString &folder, const QString &project, const QString &projectTemporary,
                   dao::dbfile::WorkingCopy &database, dao::dbfile::Hold &earlier);

} // namespace projectbackup
