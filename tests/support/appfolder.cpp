/*
 * Gives each test its own copy of the program folder and resets the program-wide values.
 * copyLayout walks the source tree, skips what madeByUsers flags and the two top-level
 * executables, copies the rest, and then puts back the layout's own settings file. AppFolder makes
 * a temporary folder, copies from KRV_APP_DIR into it or into a subfolder of it, and makes that
 * copy the runtime's program folder until it is destroyed.
 */
#include "appfolder.h"

#include "module1.h"
#include "canvasstate.h"
#include "app.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void resetProgramValues()
{
    using namespace Module1;
    // 400 is the grid size a freshly started program has.
    gridsize = 400;
    projectnamed = 0;
    projectpath.clear();
    projecttitle.clear();
    saveasfailed = 0;
    datafile.clear();
    groupmode = ctlindex = selindex = 0;
    selcontrol = nullptr;
    grabx = graby = grableft = grabtop = 0;
    boxstartx = boxstarty = boxendx = boxendy = 0;
    wanttext = wantwidth = wantheight = wantfont = wantcolour = wantimage = wantfield = wantlist = 0;
    editexisting = 0;
    disptext.clear();
    fieldname.clear();
    ctlwidth = ctlheight = boxwidth = boxheight = 0;
    imagefile.clear();
    listtext.clear();
    attrcancel = 0;
    resetcounts();
    createmode = 0;
    dbprojectfile.clear();
    dbname.clear();
    // fill keeps the list's length and empties each entry.
    packageimages.fill(QString());
    designfilepath.clear();
    designfilebase.clear();
    mltextindex = 0;
    backupfiles.clear();
    backupcount = 0;
}

namespace {

// What users made in a program folder is theirs, not the layout's: the
// files in these folders, and any folder in them but those the layout
// makes itself.
bool madeByUsers(const QString &relative, bool isFolder)
{
    static const QStringList userFolders = {QStringLiteral("projects"), QStringLiteral("database"),
                                            QStringLiteral("distribute"), QStringLiteral("printed")};
    static const QStringList laidOut = {QStringLiteral("distribute/package"),
                                        QStringLiteral("distribute/package/support")};
    // The first path component. For example, "projects" is the folder itself, so it is copied,
    // while "projects/a.krv" is skipped; "distribute/package" as a folder is copied, but a file in
    // it is skipped.
    const QString top = relative.section(QLatin1Char('/'), 0, 0);
    if (relative == top || !userFolders.contains(top))
        return false;
    return !(isFolder && laidOut.contains(relative));
}

} // namespace

bool copyLayout(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Hidden entries are included and subfolders are walked, so dot-files at any depth are copied.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir src(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString relative = src.relativeFilePath(path);
        if (madeByUsers(relative, fi.isDir()))
            continue;
        const QString target = QDir(to).filePath(relative);
        if (fi.isDir()) {
            QDir().mkpath(target);
            continue;
        }
        const QString name = fi.fileName();
        // Only the two executables in the top folder are skipped; files of the same name deeper
        // down are still copied.
        if (fi.dir() == src && (name == QLatin1String("KRVAdmin") || name == QLatin1String("KRVUser")))
            continue;
        // QFile::copy does not overwrite an existing file, so any old target is removed first.
        QFile::remove(target);
        // The first file that fails to copy stops the walk and makes the whole copy fail.
        if (!QFile::copy(path, target))
            return false;
    }
    // The settings file as the layout brings it, not as a user of the
    // program folder may have changed it.
    const QString settings = QDir(to).filePath(QStringLiteral("korveldb.ini"));
    QFile::remove(settings);
    // The result reports this last copy; every earlier failure has already returned false.
    return QFile::copy(QStringLiteral(KRV_LAYOUT_FILES "/korveldb.ini"), settings);
}

AppFolder::AppFolder()
    : AppFolder(QString())
{
}

// m_dir is declared before m_path, so it is already built when its path is read here.
AppFolder::AppFolder(const QString &below)
    : m_path(below.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(below))
{
    // Only m_dir's validity is reported by isValid; the result of copyLayout is not kept.
    copyLayout(QStringLiteral(KRV_APP_DIR), m_path);
    rt::setProgramFolder(m_path);
}

AppFolder::~AppFolder()
{
    // Clears the program folder so that no later test sees this copy's path.
    rt::setProgramFolder(QString());
}

QString AppFolder::file(const QString &relative) const
{
    return QDir(m_path).filePath(relative);
}

} // namespace testsupport
