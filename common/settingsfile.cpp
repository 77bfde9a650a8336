#include "settingsfile.h"

#include "fileproblem.h"
#include "quotedvalue.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace settingsfile {

qint16 readGridSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fallbackGridSize;
    qv::Reader reader(f.readAll());
    qint16 value = 0;
    QString error;
    if (!reader.readInt16(&value, &error) || value < 1)
        return fallbackGridSize;
    return value;
}

QString writeGridSize(const QString &path, qint16 gridsize)
{
    qv::Writer w;
    w.writeInt16(gridsize);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return fileproblem::writing(path, {});
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fileproblem::writing(path, f.errorString());
    f.write(w.data());
    if (!f.commit())
        return fileproblem::writing(path, f.errorString());
    return {};
}

} // namespace settingsfile
