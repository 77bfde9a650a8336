// The settings file reader, on any bytes: the grid size it gives is always
// usable (at least 1), and writing that size and reading it again gives it
// back, so an odd settings file never leaves the designer with no grid.

#include "fuzzcheck.h"

#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The reader takes a path, so each input is put in a file of a folder of
// its own, removed when the run ends.
const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FUZZ_CHECK(folder().isValid(), "no temporary folder");
    const QString path = folder().filePath(QStringLiteral("korveldb.ini"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write %s", qPrintable(path));
        FUZZ_CHECK(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size), "short write");
    }
    const qint16 gridsize = settingsfile::readGridSize(path);
    FUZZ_CHECK(gridsize >= 1, "grid size %d", int(gridsize));

    const QString again = folder().filePath(QStringLiteral("written.ini"));
    const Result<> written = settingsfile::writeGridSize(again, gridsize);
    FUZZ_CHECK(written, "%s", qPrintable(written.error()));
    FUZZ_CHECK(settingsfile::readGridSize(again) == gridsize, "grid size %d does not read back", int(gridsize));
    return 0;
}
