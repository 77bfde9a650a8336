/*
 * Exercises rt::copyFile, rt::copyPicture, rt::readPicture and rt::sharedPicture, and safefile's
 * writeFile and copyFile, on real files in one temporary folder. init runs before every test and
 * data row: it empties the folder's top level and makes sure "sub" exists. The helpers put,
 * bytesOf and files write, read and list that folder. Each call returns a Result whose error text
 * is compared word for word, and an empty error means success. Some rows make links, a pipe, a
 * locked file or a small mounted file system so that each failure path is reached.
 */
#include "files.h"

#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Copies as the programs make them: a copy never destroys the file it
// replaces or the file it copies from, and a picture path is only ever read
// as a picture.
class tst_files : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The full path of a name inside the temporary folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened reads as empty bytes, so a missing file compares equal to
        // an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() const
    {
        // Lists the top-level files sorted by name. Hidden and System are included so that
        // leftover dot-named temporaries and special files show up. Folders such as "sub" are left
        // out.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    void init()
    {
        // Only top-level entries are removed. Files inside "sub" survive between tests, so the
        // tests that write there remove their own targets.
        for (const QString &name : files())
            QFile::remove(path(name));
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    }

    void aCopyReplacesTheTarget()
    {
        put(path(QStringLiteral("a.mdb")), "new");
        put(path(QStringLiteral("b.mdb")), "old");
        // The expected listing shows that both files keep their contents and no temporary file is
        // left beside them.
        QVERIFY(rt::copyFile(path(QStringLiteral("a.mdb")), path(QStringLiteral("b.mdb"))).ok());
        QCOMPARE(bytesOf(path(QStringLiteral("b.mdb"))), QByteArray("new"));
        QCOMPARE(bytesOf(path(QStringLiteral("a.mdb"))), QByteArray("new"));
        QCOMPARE(files(), QStringList({u"a.mdb"_s, u"b.mdb"_s}));
    }

    void aCopyOntoItselfKeepsTheFile_data()
    {
        QTest::addColumn<QString>("spelling"); // the same file under another name
        QTest::newRow("same text") << QStringLiteral("orders.mdb");
        QTest::newRow("through a folder and back") << QStringLiteral("sub/../orders.mdb");
        QTest::newRow("doubled separator") << QStringLiteral("sub/..//orders.mdb");
        // A symbolic link to orders.mdb, made anew in each row because init has removed the
        // previous one.
        QTest::newRow("a link") << QStringLiteral("link.mdb");
    }

    void aCopyOntoItselfKeepsTheFile()
    {
        QFETCH(QString, spelling);
        put(path(QStringLiteral("orders.mdb")), "the records");
        QVERIFY(QFile::link(path(QStringLiteral("orders.mdb")), path(QStringLiteral("link.mdb"))));
        const Result<> r = rt::copyFile(path(QStringLiteral("orders.mdb")), path(spelling));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(bytesOf(path(QStringLiteral("orders.mdb"))), QByteArray("the records"));
        // Whatever the spelling, source and target are the same file. Its contents must survive,
        // and no extra file may appear.
        QCOMPARE(files(), QStringList({u"link.mdb"_s, u"orders.mdb"_s}));
    }

    // Reading this process's memory from its start fails after the file has
    // been opened: the copy fails part-way, with the target already chosen.
    void aCopyThatFailsLeavesTheOldTarget()
    {
        put(path(QStringLiteral("orders.mdb")), "the old database");
        const Result<> r = rt::copyFile(QStringLiteral("/proc/self/mem"), path(QStringLiteral("orders.mdb")));
        QVERIFY(!r.ok());
        // The message starts with the source and target and then gives the system's reason. The
        // old target and a folder holding nothing else prove that the partial copy was thrown
        // away.
        QVERIFY2(r.error().startsWith(QStringLiteral("/proc/self/mem cannot be copied to %1: ")
                                          .arg(path(QStringLiteral("orders.mdb")))),
                 qPrintable(r.error()));
        QCOMPARE(bytesOf(path(QStringLiteral("orders.mdb"))), QByteArray("the old database"));
        QCOMPARE(files(), QStringList({u"orders.mdb"_s}));
    }

    void aMissingSourceLeavesTheTarget()
    {
        put(path(QStringLiteral("orders.mdb")), "the old database");
        const Result<> r = rt::copyFile(path(QStringLiteral("gone.mdb")), path(QStringLiteral("orders.mdb")));
        // The error names both paths, and a missing source never touches the target.
        QCOMPARE(r.error(), QStringLiteral("%1 cannot be copied to %2: the file does not exist")
                                .arg(path(QStringLiteral("gone.mdb")), path(QStringLiteral("orders.mdb"))));
        QCOMPARE(bytesOf(path(QStringLiteral("orders.mdb"))), QByteArray("the old database"));
    }

    void onlyPicturesAreCopiedAsPictures_data()
    {
        QTest::addColumn<QByteArray>("content"); // "png": a real picture
        QTest::addColumn<QString>("error");      // %1 the source, %2 the target; "" when copied
        // "png", "dangling" and "link" are keywords the test turns into a real picture, a broken
        // link and a link to a text file. Every other row's bytes are written as they are.
        QTest::newRow("a picture") << QByteArray("png") << QString();
        QTest::newRow("a text file") << QByteArray("root:x:0:0:root:/root:/bin/bash\n")
                                     << QStringLiteral("%1 cannot be copied to %2: it is not a picture that can be "
                                                       "loaded");
        QTest::newRow("an empty file") << QByteArray()
                                       << QStringLiteral("%1 cannot be copied to %2: it is not a picture that can "
                                                         "be loaded");
        QTest::newRow("a link to a text file") << QByteArray("link")
                                               << QStringLiteral("%1 cannot be copied to %2: it is not a picture "
                                                                 "that can be loaded");
        QTest::newRow("a link to nothing") << QByteArray("dangling")
                                           << QStringLiteral("%1 cannot be copied to %2: it is a link to %3, which "
                                                             "does not exist");
        // A picture header of eight bytes with no image data after it, which must still fail to
        // load.
        QTest::newRow("a picture's header only") << QByteArray("\x89PNG\r\n\x1a\n", 8)
                                                 << QStringLiteral("%1 cannot be copied to %2: it is not a picture "
                                                                   "that can be loaded");
    }

    void onlyPicturesAreCopiedAsPictures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const QString from = path(QStringLiteral("logo.bmp"));
        const QString to = path(QStringLiteral("sub/logo.bmp"));
        QFile::remove(to);
        // Removed first because an earlier row may have left a link here, and QFile::link does not
        // replace an existing file.
        QFile::remove(from); // a link made by an earlier row
        if (content == "png") {
            QImage image(6, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(from, "PNG"));
        } else if (content == "dangling") {
            QVERIFY(QFile::link(path(QStringLiteral("gone.png")), from));
        } else if (content == "link") {
            const QString notes = path(QStringLiteral("notes.txt"));
            put(notes, "not a picture\n");
            QVERIFY(QFile::link(notes, from));
        } else {
            put(from, content);
        }
        const Result<> r = rt::copyPicture(from, to);
        QCOMPARE(r.error(), QString(error)
                                .replace(QStringLiteral("%1"), from)
                                .replace(QStringLiteral("%2"), to)
                                .replace(QStringLiteral("%3"), path(QStringLiteral("gone.png"))));
        // The target exists only when the copy succeeded, and it then matches the source byte for
        // byte.
        QCOMPARE(QFile::exists(to), error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(bytesOf(to), bytesOf(from));
        // Counting hidden files as well shows that a failed copy leaves no temporary in "sub".
        QCOMPARE(QDir(path(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden).size(), error.isEmpty() ? 1 : 0);
    }

    // Every writer clears what a killed writer of the same target left
    // beside it, by name as text ("[" and "*" are no patterns), before it
    // writes; a temporary still being written elsewhere stays.
    void staleTemporariesAreClearedBeforeAWrite_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("target");
        QTest::newRow("a project file written") << false << QStringLiteral("p.dbd");
        // As a glob, "b[1]" would match only "b1", so stale files named with the literal brackets
        // would be missed.
        QTest::newRow("a name with brackets written") << false << QStringLiteral("b[1].dbd");
        // As a pattern, "*" could match names of other targets. The name here must be matched as
        // plain text.
        QTest::newRow("a copy") << true << QStringLiteral("a*.mdb");
    }

    void staleTemporariesAreClearedBeforeAWrite()
    {
        QFETCH(bool, copy);
        QFETCH(QString, target);
        // The whole folder is rebuilt for each row, so "sub" is absent and only the files below
        // exist.
        QVERIFY(QDir(m_dir.path()).removeRecursively());
        QVERIFY(QDir().mkpath(m_dir.path()));
        const QStringList stale = {QStringLiteral(".%1.0badf00d.tmp").arg(target),
                                   QStringLiteral("..%1.0badf00d.tmp.12345678.tmp").arg(target)};
        // Kept files are one temporary that is locked, one that belongs to another target, one
        // whose middle part does not follow the stale names' form, and the copy's source.
        const QStringList kept = {QStringLiteral(".%1.abcdef01.tmp").arg(target), // still being written
                                  QStringLiteral(".%1.0badf00d.tmp").arg(QStringLiteral("other.dbd")),
                                  QStringLiteral(".%1.0badf0.tmp").arg(target), QStringLiteral("source")};
        for (const QString &n : stale + kept)
            put(path(n), "left behind");
        QFile held(path(kept.first()));
        QVERIFY(held.open(QIODevice::ReadOnly));
        // An exclusive lock taken without waiting marks this temporary as still being written. It
        // is held until `held` goes out of scope, after the write.
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

        const Result<> r = copy ? safefile::copyFile(path(QStringLiteral("source")), path(target))
                                : safefile::writeFile(path(target), "new");
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QStringList left = kept + QStringList({target});
        left.sort();
        // What remains is exactly the kept files plus the new target. The stale names are gone.
        QCOMPARE(files(), left);
    }

    // A write keeps the permissions of the file it replaces.
    void aRewrittenFileKeepsItsPermissions()
    {
        const QString file = path(QStringLiteral("kept.ini"));
        put(file, "old");
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(safefile::writeFile(file, "new").ok());
        QCOMPARE(bytesOf(file), QByteArray("new"));
        // QFile::permissions also reports the User flags, which describe the running process's
        // user. That user owns the file here, so they mirror the Owner flags.
        QCOMPARE(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                               | QFileDevice::WriteUser);
    }

    // A full disk is said in those words, and the half-written temporary
    // goes. It needs a small file system of its own, which only a process
    // allowed to mount one gets.
    void aFullDiskSaysSo_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::newRow("a write") << false;
        QTest::newRow("a copy") << true;
    }

    void aFullDiskSaysSo()
    {
        QFETCH(bool, copy);
        const QString small = path(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        // Mounting needs an effective user id of 0. Without it, or if mount fails, the test is
        // skipped rather than failed.
        if (::geteuid() != 0
            || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                           QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                           QStringLiteral("tmpfs"), small})
                   != 0)
            QSKIP("no small file system can be mounted here");
        const QString target = small + QStringLiteral("/big.dbd");
        // 1 << 20 is 1048576 bytes, 16 times the 64 KiB file system, so the write cannot fit.
        const QByteArray bytes(1 << 20, 'x');
        Result<> r;
        if (copy) {
            put(path(QStringLiteral("big")), bytes);
            r = safefile::copyFile(path(QStringLiteral("big")), target);
        } else {
            r = safefile::writeFile(target, bytes);
        }
        // Listed before unmounting. Afterwards the folder would show the empty directory
        // underneath and not what the write left on the small file system.
        const QStringList left = QDir(small).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QProcess::execute(QStringLiteral("umount"), {small});
        QCOMPARE(r.error(), copy ? QStringLiteral("%1 cannot be copied to %2: the disk is full")
                                       .arg(path(QStringLiteral("big")), target)
                                 : QStringLiteral("%1 cannot be written: the disk is full").arg(target));
        QCOMPARE(left, QStringList());
    }

    // A device or a pipe is never read as a picture (a pipe would keep the
    // reader waiting for ever), and the reason says what the file is, as it
    // does for a project file.
    void aDeviceIsNeverReadAsAPicture()
    {
        // /dev/zero never runs out of bytes. The refusal comes from the kind of file, before any
        // reading.
        const Result<> r = rt::copyPicture(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.png")));
        QCOMPARE(r.error(), QStringLiteral("/dev/zero cannot be copied to %1: it is not a plain file but a device, a "
                                           "pipe or a socket")
                                .arg(path(QStringLiteral("zero.png"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("zero.png"))));
    }

    void aPipeIsNeverReadAsAPicture()
    {
        const QString pipe = path(QStringLiteral("pipe.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The pipe has no writer, so opening it to read would block. The expected error shows that
        // the kind of file is checked first.
        const Result<QImage> r = rt::readPicture(pipe);
        QCOMPARE(r.error(), QStringLiteral("it is not a plain file but a device, a pipe or a socket"));
        QFile::remove(pipe);
    }

    // A picture beyond the pixel limit is refused from its size, read from
    // its header, with the size and the limit; one at the limit reads and
    // copies. One bit a pixel keeps these pictures small in memory.
    void thePixelLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("error");
        QTest::newRow("at the limit") << QSize(6000, 6000) << QString();
        // 36000 × 1000 is also 36000000 pixels, so the limit is on the pixel count and not on
        // either side.
        QTest::newRow("as many pixels, another shape") << QSize(36000, 1000) << QString();
        // 6000 × 6001 is 36006000 pixels, 6000 over the limit.
        QTest::newRow("one row more") << QSize(6000, 6001)
                                      << QStringLiteral("it is a picture of 6000 x 6001 pixels, more than the "
                                                        "36000000 pixels (6000 x 6000) that a picture can have");
        QTest::newRow("7900 x 7900") << QSize(7900, 7900)
                                     << QStringLiteral("it is a picture of 7900 x 7900 pixels, more than the "
                                                       "36000000 pixels (6000 x 6000) that a picture can have");
    }

    void thePixelLimit()
    {
        QFETCH(QSize, size);
        QFETCH(QString, error);
        const QString from = path(QStringLiteral("large.png"));
        // Format_Mono takes one bit a pixel, so 6000 × 6000 needs about 4.5 MB.
        QImage image(size, QImage::Format_Mono);
        image.fill(1);
        QVERIFY(image.save(from, "PNG"));
        // Frees the large image before the read, so that only one copy of it is in memory at a
        // time.
        image = QImage();
        const Result<QImage> read = rt::readPicture(from);
        QCOMPARE(read.error(), error);
        if (read)
            QCOMPARE(read->size(), size);
        // isTooManyPixels recognises this refusal from its error text alone.
        QCOMPARE(rt::isTooManyPixels(read.error()), !error.isEmpty());
        const QString to = path(QStringLiteral("sub/large.png"));
        const Result<> copied = rt::copyPicture(from, to);
        // copyPicture puts the reading error after its own "cannot be copied" prefix.
        QCOMPARE(copied.error(), error.isEmpty() ? QString() : QStringLiteral("%1 cannot be copied to %2: %3").arg(from, to, error));
        QCOMPARE(QFile::exists(to), error.isEmpty());
        QFile::remove(to);
    }

    // One file's picture is decoded once for all that show it, while they
    // do; a file written again is read again.
    void aPictureIsSharedWhileItIsShown()
    {
        const QString file = path(QStringLiteral("shared.png"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file, "PNG"));
        auto first = rt::sharedPicture(file);
        auto second = rt::sharedPicture(file);
        QVERIFY(first && second);
        // Both results hold the same pixmap object, so the file was decoded once.
        QCOMPARE(second->get(), first->get());
        QCOMPARE((*first)->size(), QSize(40, 30));
        // The same file by another name is the same picture.
        QVERIFY(QFile::link(file, path(QStringLiteral("link.png"))));
        auto linked = rt::sharedPicture(path(QStringLiteral("link.png")));
        QCOMPARE(linked->get(), first->get());

        image = QImage(20, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QDateTime changed = QFileInfo(file).lastModified();
        QVERIFY(image.save(file, "PNG"));
        {
            // A later time of change than the first writing's, however fast
            // the two followed each other.
            QFile rewrittenFile(file);
            QVERIFY(rewrittenFile.open(QIODevice::ReadWrite));
            // Moving the time of change two seconds past the first writing makes the change
            // visible even when both writes fall within one tick of the file system's clock.
            QVERIFY(rewrittenFile.setFileTime(changed.addSecs(2), QFileDevice::FileModificationTime));
        }
        auto rewritten = rt::sharedPicture(file);
        QCOMPARE((*rewritten)->size(), QSize(20, 10));
        // The first pixmap still holds the old 40 × 30 picture. Rereading gives a new object and
        // leaves the old one as it was.
        QCOMPARE((*first)->size(), QSize(40, 30));

        const std::weak_ptr<const QPixmap> old = *rewritten;
        // Replacing the last holder of the new pixmap with a failed result frees it. The expired
        // weak pointer shows that the shared store does not keep it alive.
        rewritten = fail(QString());
        QVERIFY(old.expired());
        auto again = rt::sharedPicture(file);
        // Asked for again after being freed, the picture is decoded from the file once more.
        QCOMPARE((*again)->size(), QSize(20, 10));
    }
};

QTEST_MAIN(tst_files)
#include "tst_files.moc"
