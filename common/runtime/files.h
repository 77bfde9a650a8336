#pragma once

#include "result.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

// Files and processes as the program uses them.
namespace rt {

// Copies a file over an existing one without ever destroying either: the
// copy is made beside the target and takes its name only when complete, and
// a copy of a file onto itself does nothing (see safefile::copyFile).
Result<> copyFile(const QString &from, const QString &to);
// Copies a picture: only a file that reads whole as a picture of a supported
// type is copied, so a path taken from a project file can never carry
// another kind of file along. The bytes that were read and checked are the
// ones written, atomically; a copy onto itself does nothing.
Result<> copyPicture(const QString &from, const QString &to);
// The most pixels one picture may have: 36000000, a picture of 6000 by 6000
// pixels. A picture is held decoded, 4 bytes a pixel, so one at the limit
// takes some 144 MB; a larger one is refused from its size alone, before it
// is decoded.
inline constexpr qint64 maxPicturePixels = 36000000;
// The most memory the decoded pictures of one form may take together: 1 GB,
// some seven pictures at the pixel limit. A picture that would take its form
// past it is not decoded, and its control shows the standard picture.
inline constexpr qint64 maxFormPictureBytes = 1073741824;
// The memory a decoded picture takes.
qint64 decodedBytes(const QPixmap &p);
// What the pictures of one form hold decoded: each picture once, however
// many of the form's controls show it.
class PictureLedger
{
public:
    qint64 bytes() const { return m_bytes; }
    int holders(const QPixmap *p) const;
    void take(const QPixmap *p);
    void release(const QPixmap *p);

private:
    struct Entry
    {
        int holders = 0;
        qint64 bytes = 0;
    };
    QHash<const QPixmap *, Entry> m_entries;
    qint64 m_bytes = 0;
};
// Reads a picture from a plain file only: a pipe, a device, a socket or a
// folder (or a link to one) is never opened for reading, since a picture
// reader would wait on it for ever. A picture of more than
// `maxPicturePixels` is not decoded. The error says why nothing was read.
Result<QImage> readPicture(const QString &path);
// Whether `why`, a reason readPicture gave, is a picture beyond the pixel
// limit rather than a file that is no picture.
bool isTooManyPixels(const QString &why);
// Whether `why`, a reason sharedPicture gave, is a picture that its form's
// budget of decoded pictures has no room for.
bool isOverPictureBudget(const QString &why);
// The picture of a file, decoded once for every control that shows it: while
// one holds the pointer, every load of the same unchanged file gets the same
// pixels without reading the file again; once none does, its memory goes.
// With the ledger of the form that is to show it, a picture the form does
// not hold yet is refused when it would take the form's pictures past
// maxFormPictureBytes; `leaving` is the picture the control lets go of.
Result<std::shared_ptr<const QPixmap>> sharedPicture(const QString &path, const PictureLedger *form = nullptr,
                                                     const QPixmap *leaving = nullptr);
// Deletes every file of a folder matching a pattern ("*.*": all); folders stay.
Result<> deleteFiles(const QString &folder, const QString &pattern = QStringLiteral("*.*"));

// The folder of the system's runtime files. This platform has none, so it is
// the program folder's "system" folder, which holds stand-ins under the
// names the package expects. No trailing separator.
QString getsystemdir();

// Starts a program with an argument list (never through a shell), in a
// folder, with no window; its standard error goes to errorFile when one is
// given. Returns the process id.
Result<qint64> startProcess(const QString &program, const QStringList &arguments, const QString &folder,
                            const QString &errorFile);

inline constexpr quint32 INFINITE = 0xFFFFFFFFu;
// Waits for a process this program started, up to a time limit in
// milliseconds (INFINITE: without one). True unless the wait itself failed;
// false for an id that names no process of ours any more.
bool waitForProcess(qint64 pid, quint32 milliseconds);
// The exit status of a process that waitForProcess saw end; -1 while unknown
// or when it ended through a signal.
int processExitStatus(qint64 pid);

} // namespace rt
