#include "files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Copies as the programs make them: a copy never destroys the file it
// replaces or the file it copies from, and a picture path is only ever read
// as a picture.
class tst_files : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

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
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    void init()
    {
        for (const QString &name : files())
            QFile::remove(path(name));
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    }

    void aCopyReplacesTheTarget()
    {
        put(path(QStringLiteral("a.mdb")), "new");
        put(path(QStringLiteral("b.mdb")), "old");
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
        QCOMPARE(files(), QStringList({u"link.mdb"_s, u"orders.mdb"_s}));
    }

    // Reading this process's memory from its start fails after the file has
    // been opened: the copy fails part-way, with the target already chosen.
    void aCopyThatFailsLeavesTheOldTarget()
    {
        put(path(QStringLiteral("orders.mdb")), "the old database");
        const Result<> r = rt::copyFile(QStringLiteral("/proc/self/mem"), path(QStringLiteral("orders.mdb")));
        QVERIFY(!r.ok());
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
        QCOMPARE(r.error(), QStringLiteral("%1 cannot be copied to %2: the file does not exist")
                                .arg(path(QStringLiteral("gone.mdb")), path(QStringLiteral("orders.mdb"))));
        QCOMPARE(bytesOf(path(QStringLiteral("orders.mdb"))), QByteArray("the old database"));
    }

    void onlyPicturesAreCopiedAsPictures_data()
    {
        QTest::addColumn<QByteArray>("content"); // "png": a real picture
        QTest::addColumn<QString>("error");      // %1 the source, %2 the target; "" when copied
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
        if (content == "png") {
            QImage image(6, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(from, "PNG"));
        } else if (content == "link") {
            const QString notes = path(QStringLiteral("notes.txt"));
            put(notes, "not a picture\n");
            QFile::remove(from);
            QVERIFY(QFile::link(notes, from));
        } else {
            put(from, content);
        }
        const Result<> r = rt::copyPicture(from, to);
        QCOMPARE(r.error(), QString(error).replace(QStringLiteral("%1"), from).replace(QStringLiteral("%2"), to));
        QCOMPARE(QFile::exists(to), error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(bytesOf(to), bytesOf(from));
        QCOMPARE(QDir(path(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden).size(), error.isEmpty() ? 1 : 0);
    }

    void aDeviceIsNeverReadAsAPicture()
    {
        const Result<> r = rt::copyPicture(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.png")));
        QCOMPARE(r.error(), QStringLiteral("/dev/zero cannot be copied to %1: it is not a picture that can be loaded")
                                .arg(path(QStringLiteral("zero.png"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("zero.png"))));
    }

    // A pipe would keep a picture reader waiting for ever: it is not read.
    void aPipeIsNeverReadAsAPicture()
    {
        const QString pipe = path(QStringLiteral("pipe.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const Result<QImage> r = rt::readPicture(pipe);
        QCOMPARE(r.error(), QStringLiteral("it is not a picture that can be loaded"));
        QFile::remove(pipe);
    }
};

QTEST_MAIN(tst_files)
#include "tst_files.moc"
