#include "packager.h"

#include "kinds.h"
#include "module1.h"
#include "projectfile.h"
#include "quotedvalue.h"
#include "quotedvaluefile.h"
#include "app.h"
#include "databasefile.h"
#include "files.h"
#include "safefile.h"
#include "runtimefiles.h"
#include "snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Module1;

namespace designfiles {

namespace {

Failure failed(const QString &step, const QString &detail)
{
    return fail(QStringLiteral("The distribution package was not built. %1 failed: %2").arg(step, detail));
}

} // namespace

QString packageFolder(const QString &name)
{
    return QStringLiteral("distribute/") + name;
}

QString packageSuccessMessage(const QString &name)
{
    // The folder as the user finds it: its names spelt as they are on disk,
    // joined as this system joins them.
    return QStringLiteral("Your Distributable database files have been created successfully! They are situated in the '")
           + QDir::toNativeSeparators(packageFolder(name)) + QStringLiteral("' folder.");
}

QString setupListLine(const QString &key, int number, const QString &fileName)
{
    return QStringLiteral("%1%2=@%3,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0\r\n")
        .arg(key)
        .arg(number)
        .arg(fileName);
}

Result<> buildpackage()
{
    const QDir app(rt::programFolder());
    const QString master = app.filePath(QStringLiteral("master"));
    const QString package = app.filePath(QStringLiteral("distribute/package"));
    const QString staging = app.filePath(QStringLiteral("distribute/package/support"));
    const QDir m(master), st(staging), pk(package), db(app.filePath(QStringLiteral("database")));
    const QString name = dbname;
    const QString dbfile = name + (createmode == 2 ? QStringLiteral(".new.mdb") : QStringLiteral(".mdb"));
    const QString projfile = name + QStringLiteral(".dbd");
    for (const QString &folder : {master, package, staging})
        if (!QDir(folder).exists())
            return failed(QStringLiteral("Finding the folder"), QStringLiteral("%1 does not exist").arg(folder));

    // Package files under the name each has in master/ and the name it gets in the package.
    struct PackageFile {
        const char *from;
        const char *to;
    };
    const auto copyPackageFiles = [&](std::initializer_list<PackageFile> files) -> Result<> {
        for (const PackageFile &c : files) {
            const QString from = QString::fromLatin1(c.from);
            if (Result<> r = rt::copyFile(m.filePath(from), st.filePath(QString::fromLatin1(c.to))); !r)
                return failed(QStringLiteral("Copying the package file %1").arg(from), r.error());
        }
        return {};
    };
    if (Result<> r = copyPackageFiles({{"dao350mast.dll", "dao350.dll"}, {"msvcrt40mast.dll", "msvcrt40.dll"},
                                        {"setup1mast.exe", "setup1.exe"}, {"st6unstmast.exe", "st6unst.exe"},
                                        {"KRVUser.exe", "KRVUser.exe"}, {"KRVUser.chm", "KRVUser.chm"},
                                        {"dbpreview.ini", "dbpreview.ini"}, {"setupmast.exe", "setup.exe"}});
        !r)
        return r;

    const QString system = rt::getsystemdir();
    for (const char *f : runtimeFiles) {
        const QString file = QString::fromLatin1(f);
        if (Result<> r = rt::copyFile(system + QLatin1Char('/') + file, st.filePath(file)); !r)
            return failed(QStringLiteral("Copying the runtime file %1").arg(file), r.error());
    }

    if (Result<> r = copyPackageFiles({{"makecab.exe", "makecab.exe"}, {"project1mast.ddf", "project1.ddf"},
                                        {"setupmast.lst", "setup.lst"}});
        !r)
        return r;
    QFile::setPermissions(st.filePath(QStringLiteral("makecab.exe")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);

    if (Result<> r = rt::copyFile(db.filePath(projfile), st.filePath(projfile)); !r)
        return failed(QStringLiteral("Copying the project file"), r.error());
    if (Result<> r = dao::copyDatabase(db.filePath(dbfile), st.filePath(dbfile)); !r)
        return failed(QStringLiteral("Copying the database"), r.error());

    // Pictures, in the order the project file lists them.
    const Result<projectfile::Design> project = projectfile::readFile(db.filePath(projfile));
    if (!project)
        return failed(QStringLiteral("Reading the project file"), project.error());
    int counter = 1;
    for (const projectfile::Image &img : project->images) {
        if (counter > 100)
            return failed(QStringLiteral("Staging the pictures"),
                          QStringLiteral("a package holds at most 100 pictures"));
        const QString file = projectfile::bareFileName(img.fileName);
        packageimages[counter] = file;
        const QString target = st.filePath(file);
        if (target != img.path) {
            if (Result<> r = rt::copyPicture(img.path, target); !r)
                return failed(QStringLiteral("Copying the picture %1").arg(file), r.error());
            ++counter;
        }
    }
    const int n = counter - 1;

    // The setup list: its files section runs to the end of the template.
    QFile list(st.filePath(QStringLiteral("setup.lst")));
    if (!list.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Reading the setup list"), list.errorString());
    const QList<QByteArray> lines = list.readAll().split('\n');
    list.close();
    int c = 0;
    bool inFiles = false;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray l = lines[i];
        if (i == lines.size() - 1 && l.isEmpty())
            break; // the end of the last line, not a line
        if (l.endsWith('\r'))
            l.chop(1);
        if (inFiles)
            ++c;
        else if (l.trimmed() == "[Setup1 Files]")
            inFiles = true;
    }
    QString added = setupListLine(QStringLiteral("File"), c + 1, dbfile)
                    + setupListLine(QStringLiteral("File"), c + 2, projfile);
    for (int k = 1; k <= n; ++k)
        added += setupListLine(QStringLiteral("file"), c + 2 + k, packageimages[k]);
    // Written as the directive file is: in the code page while the names
    // fit it, else the whole list in UTF-8 after its mark, so that the list
    // names the very files the cabinets hold, whatever their letters.
    if (Result<> r = qv::appendToFile(st.filePath(QStringLiteral("setup.lst")), added); !r)
        return failed(QStringLiteral("Extending the setup list"), r.error());

    // The directive file: a picture that repeats the one before it is named once.
    qv::Writer names;
    names.writeString(dbfile);
    names.writeString(projfile);
    for (int k = 1; k <= n; ++k) {
        packageimages[0].clear();
        if (packageimages[k] != packageimages[k - 1])
            names.writeString(packageimages[k]);
    }
    if (!names.error().isEmpty())
        return failed(QStringLiteral("Extending the cabinet directive file"), names.error());
    if (Result<> r = qv::appendToFile(st.filePath(QStringLiteral("project1.ddf")), names.text()); !r)
        return failed(QStringLiteral("Extending the cabinet directive file"), r.error());

    // The cabinet maker runs in the staging folder; the designer waits for it.
    QTemporaryDir scratch;
    const QString errors = scratch.filePath(QStringLiteral("makecab.err"));
    const Result<qint64> started = rt::startProcess(st.filePath(QStringLiteral("makecab.exe")),
                                                    {QStringLiteral("/f"), QStringLiteral("project1.ddf")}, staging,
                                                    errors);
    if (!started)
        return failed(QStringLiteral("Starting the cabinet maker"), started.error());
    const qint64 pid = *started;
    // The wait's result is not used: a maker that ended before the wait
    // began shows in its exit status and in the files it left.
    (void)rt::waitForProcess(pid, rt::INFINITE);
    QFile err(errors);
    const QString said = err.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(err.readAll()).trimmed() : QString();
    const int status = rt::processExitStatus(pid);
    if (status != 0 || !said.isEmpty())
        return failed(QStringLiteral("The cabinet maker"),
                      said.isEmpty() ? QStringLiteral("it ended with status %1").arg(status) : said);

    const QString result = app.filePath(packageFolder(name));
    QDir().mkpath(result);
    for (const char *f : {"KRVUse1.CAB", "KRVUse2.CAB", "KRVUse3.CAB", "KRVUse4.CAB", "setup.exe", "setup.lst"}) {
        const QString file = QString::fromLatin1(f);
        if (Result<> r = rt::copyFile(pk.filePath(file), QDir(result).filePath(file)); !r)
            return failed(QStringLiteral("Copying %1 into the package").arg(file), r.error());
    }
    // The staged database goes with its companions, as a database file does.
    if (!dao::dbfile::remove(st.filePath(dbfile)))
        return failed(QStringLiteral("Emptying the staging folder"),
                      QStringLiteral("%1 cannot be deleted").arg(st.filePath(dbfile)));
    if (Result<> r = rt::deleteFiles(staging); !r)
        return failed(QStringLiteral("Emptying the staging folder"), r.error());
    if (Result<> r = rt::deleteFiles(package); !r)
        return failed(QStringLiteral("Emptying the package folder"), r.error());
    return {};
}

} // namespace designfiles
