/*
 * Keeps the design grid's spacing as one quoted-value integer. Reading falls back to
 * fallbackGridSize on any failure or on a value below 1, and writing replaces the whole file
 * through safefile.
 */
#include "settingsfile.h"

#include "fileproblem.h"
#include "quotedvalue.h"
#include "safefile.h"

#include <QFile>
#include <QFileInfo>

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

Result<> writeGridSize(const QString &path, qint16 gridsize)
{
    qv::Writer w;
    w.writeInt16(gridsize);
    // An empty path or a folder is refused before safefile is asked, with the same "cannot be
    // written" wording.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, fileproblem::writing(path, {})));
    return safefile::writeFile(path, w.data());
}

} // namespace settingsfile
