#include "appfolder.h"

#include "common/runtime/app.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir src(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString target = QDir(to).filePath(src.relativeFilePath(path));
        if (fi.isDir()) {
            QDir().mkpath(target);
            continue;
        }
        const QString name = fi.fileName();
        if (fi.dir() == src && (name == QLatin1String("KRVAdmin") || name == QLatin1String("KRVUser")))
            continue;
        QFile::remove(target);
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

AppFolder::AppFolder()
{
    copyTree(QStringLiteral(KRV_APP_DIR), m_dir.path());
    rt::setProgramFolder(m_dir.path());
}

AppFolder::~AppFolder()
{
    rt::setProgramFolder(QString());
}

QString AppFolder::file(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

} // namespace testsupport
