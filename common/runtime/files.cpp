#include "files.h"

#include "app.h"

#include "fileproblem.h"
#include "safefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QThread>

#include <memory>

#include <cerrno>
#include <cmath>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace rt {

namespace {
QHash<qint64, int> &exitStatuses()
{
    static QHash<qint64, int> s;
    return s;
}
} // namespace

Result<> copyFile(const QString &from, const QString &to)
{
    return safefile::copyFile(from, to);
}

namespace {

QString notAPicture()
{
    return QStringLiteral("it is not a picture that can be loaded");
}

QString tooManyPixelsStart()
{
    return QStringLiteral("it is a picture of ");
}

QString tooManyPixels(const QSize &size)
{
    const qint64 side = qint64(std::sqrt(double(maxPicturePixels)));
    return (tooManyPixelsStart() + QStringLiteral("%1 x %2 pixels, more than the %3 pixels (%4 x %4) that a "
                                                  "picture can have"))
        .arg(size.width())
        .arg(size.height())
        .arg(maxPicturePixels)
        .arg(side);
}

constexpr qint64 megabyte = 1024 * 1024;

QString overBudgetEnd()
{
    return QStringLiteral(" MB that the pictures of one form can take together");
}

// A picture of `size` that takes `bytes` decoded, where its form has `room`
// bytes left. The megabytes are rounded so that the need reads above the room.
QString overBudget(const QSize &size, qint64 bytes, qint64 room)
{
    return (tooManyPixelsStart() + QStringLiteral("%1 x %2 pixels, %3 MB once decoded, more than the %4 MB left of "
                                                  "the %5"))
               .arg(size.width())
               .arg(size.height())
               .arg((bytes + megabyte - 1) / megabyte)
               .arg(std::max<qint64>(0, room) / megabyte)
               .arg(maxFormPictureBytes / megabyte)
           + overBudgetEnd();
}

// A picture is held decoded at 4 bytes a pixel, or more for deep colours.
qint64 bytesFor(const QSize &size, int depth = 32)
{
    return qint64(size.width()) * qint64(size.height()) * std::max(4, depth / 8);
}

bool withinPixelLimit(const QSize &size)
{
    return qint64(size.width()) * qint64(size.height()) <= maxPicturePixels;
}

// Decodes a picture whose type its first bytes tell. The size its header
// gives is checked before any pixel is decoded; the decoder may still take
// up to 8 bytes a pixel (16-bit colour channels), which the allocation limit
// allows for a picture within the pixel limit.
// A picture that its form has no `room` for is refused from the size its
// header gives, before it is decoded.
Result<QImage> decodePicture(QIODevice *device, qint64 room = std::numeric_limits<qint64>::max())
{
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(int(maxPicturePixels * 8 / (1024 * 1024)) + 1);
    if (const QSize size = reader.size(); size.isValid() && !withinPixelLimit(size))
        return fail(tooManyPixels(size));
    else if (size.isValid() && bytesFor(size) > room)
        return fail(overBudget(size, bytesFor(size), room));
    QImage image = reader.read();
    if (image.isNull())
        return fail(notAPicture());
    if (!withinPixelLimit(image.size()))
        return fail(tooManyPixels(image.size()));
    return image;
}

// `path` opened for reading as a picture when it is a plain file, after links. The open
// itself never waits: a pipe without a writer or a device is looked at
// through a descriptor that does not block, and let go unread.
Result<std::unique_ptr<QFile>> openPictureFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(fileproblem::reading(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // A folder, a device, a pipe or a socket says what it is.
        return fail(fileproblem::reading(path, QString()));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(fileproblem::reading(path, file->errorString()));
    }
    return file;
}

// The pictures that controls show, by the file they were read from: a file
// is the same picture while its place, size and time of change are, and a
// file written again since is read again. An entry lives while a control
// holds its picture.
QHash<QString, std::weak_ptr<const QPixmap>> &shownPictures()
{
    static QHash<QString, std::weak_ptr<const QPixmap>> shown;
    return shown;
}

QString pictureKey(const QFileInfo &info)
{
    if (!info.isFile())
        return {};
    return QStringLiteral("%1\n%2\n%3")
        .arg(info.canonicalFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

// The file's bytes when they read whole as a picture. Only a plain file
// whose start names a picture type is read whole: a large file of another
// kind never is.
Result<QByteArray> pictureBytes(const QString &path)
{
    Result<std::unique_ptr<QFile>> opened = openPictureFile(path);
    if (!opened)
        return fail(opened.error());
    QFile &f = **opened;
    {
        QImageReader reader(&f);
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead())
            return fail(notAPicture());
    }
    if (!f.seek(0))
        return fail(fileproblem::reading(path, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(fileproblem::reading(path, f.errorString()));
    // A picture that a control shows was decoded from this very file: a
    // design whose images all show one large picture is saved without
    // decoding it once for each of them.
    const QFileInfo info(path);
    if (info.size() == bytes.size() && !shownPictures().value(pictureKey(info)).expired())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (const Result<QImage> image = decodePicture(&buffer); !image)
        return fail(image.error());
    return bytes;
}

Result<QImage> readPicture(const QString &path, qint64 room)
{
    Result<std::unique_ptr<QFile>> opened = openPictureFile(path);
    if (!opened)
        return fail(opened.error());
    return decodePicture(opened->get(), room);
}

} // namespace

Result<QImage> readPicture(const QString &path)
{
    return readPicture(path, std::numeric_limits<qint64>::max());
}

bool isTooManyPixels(const QString &why)
{
    return why.startsWith(tooManyPixelsStart()) && !isOverPictureBudget(why);
}

bool isOverPictureBudget(const QString &why)
{
    return why.startsWith(tooManyPixelsStart()) && why.endsWith(overBudgetEnd());
}

qint64 decodedBytes(const QPixmap &p)
{
    return p.isNull() ? 0 : bytesFor(p.size(), p.depth());
}

int PictureLedger::holders(const QPixmap *p) const
{
    return m_entries.value(p).holders;
}

void PictureLedger::take(const QPixmap *p)
{
    Entry &e = m_entries[p];
    if (e.holders++ == 0) {
        e.bytes = decodedBytes(*p);
        m_bytes += e.bytes;
    }
}

void PictureLedger::release(const QPixmap *p)
{
    const auto it = m_entries.find(p);
    if (it == m_entries.end())
        return;
    if (--it->holders == 0) {
        m_bytes -= it->bytes;
        m_entries.erase(it);
    }
}

Result<std::shared_ptr<const QPixmap>> sharedPicture(const QString &path, const PictureLedger *form,
                                                     const QPixmap *leaving)
{
    // What the form's pictures may still take: the one the control lets go
    // of counts no more once no other control of the form shows it.
    qint64 room = std::numeric_limits<qint64>::max();
    if (form) {
        room = maxFormPictureBytes - form->bytes();
        if (leaving && form->holders(leaving) == 1)
            room += decodedBytes(*leaving);
    }
    const QString key = pictureKey(QFileInfo(path));
    QHash<QString, std::weak_ptr<const QPixmap>> &shown = shownPictures();
    if (!key.isEmpty()) {
        if (std::shared_ptr<const QPixmap> held = shown.value(key).lock()) {
            const bool counted = form && form->holders(held.get()) > 0;
            if (!counted && decodedBytes(*held) > room)
                return fail(overBudget(held->size(), decodedBytes(*held), room));
            return held;
        }
    }
    Result<QImage> image = readPicture(path, room);
    if (!image)
        return fail(image.error());
    auto picture = std::make_shared<const QPixmap>(QPixmap::fromImage(std::move(*image)));
    // A picture whose header gave no size, or that is held deeper than 4
    // bytes a pixel, is measured once decoded.
    if (decodedBytes(*picture) > room)
        return fail(overBudget(picture->size(), decodedBytes(*picture), room));
    for (auto i = shown.begin(); i != shown.end();)
        i = i->expired() ? shown.erase(i) : std::next(i);
    if (!key.isEmpty())
        shown.insert(key, picture);
    return picture;
}

Result<> copyPicture(const QString &from, const QString &to)
{
    const Result<QByteArray> bytes = pictureBytes(from);
    if (!bytes)
        return fail(QStringLiteral("%1 cannot be copied to %2: %3").arg(from, to, bytes.error()));
    if (safefile::sameFile(from, to))
        return {};
    if (QFileInfo(to).isDir())
        return fail(QStringLiteral("%1 cannot be copied to %2: %3").arg(from, to, fileproblem::writing(to, QString())));
    if (Result<> r = safefile::writeFile(to, *bytes); !r)
        return fail(QStringLiteral("%1 cannot be copied to %2: %3").arg(from, to, r.error()));
    return {};
}

Result<> deleteFiles(const QString &folder, const QString &pattern)
{
    QDir dir(folder);
    if (!dir.exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(folder));
    const QString glob = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    for (const QString &name : dir.entryList({glob}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!dir.remove(name))
            return fail(QStringLiteral("%1 cannot be deleted").arg(dir.filePath(name)));
    }
    return {};
}

QString getsystemdir()
{
    return QDir::cleanPath(programPath(QStringLiteral("system")));
}

Result<qint64> startProcess(const QString &program, const QStringList &arguments, const QString &folder,
                            const QString &errorFile)
{
    const QByteArray prog = QFile::encodeName(program);
    QList<QByteArray> args{prog};
    for (const QString &a : arguments)
        args << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray dir = QFile::encodeName(folder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray err = QFile::encodeName(errorFile);
    if (!errorFile.isEmpty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, prog.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return fail(QStringLiteral("%1 cannot be started: %2").arg(program, QString::fromLocal8Bit(std::strerror(rc))));
    return qint64(pid);
}

bool waitForProcess(qint64 pid, quint32 milliseconds)
{
    if (pid <= 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_t(pid), &status, milliseconds == INFINITE ? 0 : WNOHANG);
        if (r == pid_t(pid)) {
            exitStatuses()[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false; // no such child: it ended and was reaped, or was never ours
        }
        if (clock.elapsed() >= qint64(milliseconds))
            return true; // a time-out is not a failure of the wait
        QThread::msleep(5);
    }
}

int processExitStatus(qint64 pid)
{
    return exitStatuses().value(pid, -1);
}

} // namespace rt
