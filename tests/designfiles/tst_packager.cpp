/*
 * Tests that designfiles::buildpackage turns a built project into a distributable package. Each
 * test lays out a fresh program folder. It then writes a design file and template database through
 * project(), runs the build and checks what lands in distribute/orders. project() must run before
 * the build, because it sets the dbname and createmode globals the build runs under. Results are
 * read three ways: the setup-list lines added after the master template, the names gcab lists in
 * each cabinet, and the exact error text when a step fails.
 */
#include "packager.h"

#include "dao.h"
#include "module1.h"
#include "projectfile.h"
#include "appfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace Module1;

class tst_packager : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> app;
    // Generated pictures live here, apart from the program folder, so the packager has to fetch
    // them from wherever the design names them; the folder lasts for the whole test object, so a
    // picture made once is reused by later tests.
    QTemporaryDir pictures;

    // Missing parent folders are created first, so tests can write into folders the layout lacks,
    // such as distribute/orders; a failed open records a test failure and returns from this helper
    // only.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as an empty array, so a missing file compares equal to an
    // empty one.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Makes an 8 x 8 picture once per name, filled with a colour from the name's hash, and returns
    // its path; a later call with the same name reuses the file, so a design naming logo.bmp three
    // times points three times at one file. Every picture is saved as PNG whatever extension its
    // name has.
    QString picture(const QString &name)
    {
        const QString p = pictures.filePath(name);
        if (!QFile::exists(p)) {
            // A real picture: the packager copies only files that read as one.
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(QColor::fromRgb(qHash(name) & 0xffffff));
            image.save(p, "PNG");
        }
        return p;
    }
    // A built project in the database folder, as Create leaves it.
    void project(const QStringList &pictureNames, bool update = false)
    {
        dbname = QStringLiteral("orders");
        // Update mode sets createmode 2 and creates orders.new.mdb instead of orders.mdb;
        // noPicturesAndAnUpdateDatabaseWithAShortTemplate expects that file to be the one shipped.
        createmode = update ? 2 : 1;
        projectfile::Design d;
        // Form size in twips; every picture gets the same placement, since these tests look only
        // at which files are packaged.
        d.formHeight = 4425;
        d.formWidth = 9885;
        for (const QString &p : pictureNames)
            d.images << projectfile::Image{picture(p), p, {700, 200, 480, 480}};
        writeFile(app->file(QStringLiteral("database/orders.dbd")), *projectfile::write(d));
        const QString db = app->file(update ? QStringLiteral("database/orders.new.mdb") : QStringLiteral("database/orders.mdb"));
        // The template database only has to exist at the chosen path so that the build finds a
        // database to package.
        QVERIFY(dao::DBEngine::createTemplate(db));
    }
    // Lists a cabinet with gcab -l and keeps the text before the first space of each line, so a
    // name is read whole only if it holds no space, as every name in these tests does; a gcab that
    // fails to start gives no output and so an empty list.
    static QStringList cabinet(const QString &path)
    {
        QProcess p;
        p.start(QStringLiteral("gcab"), {QStringLiteral("-l"), path});
        p.waitForFinished();
        QStringList names; // each line: name, size, date, time, attributes
        for (const QString &line : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.section(QLatin1Char(' '), 0, 0);
        return names;
    }
    // Skips as many characters as the master template holds and splits the rest on CRLF, so it
    // returns only the lines the packager appended; this assumes the list begins with the template
    // unchanged and reads as Latin-1, so it suits lists written without a byte-order mark.
    QStringList addedSetupLines(const QString &setupList) const
    {
        const QString text = QString::fromLatin1(readFile(setupList));
        const QString templ = QString::fromLatin1(readFile(app->file(QStringLiteral("master/setupmast.lst"))));
        return text.mid(templ.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    // A fresh program folder per test, so files a test removes or edits in master/ or system/
    // cannot reach the next test.
    void init()
    {
        app = std::make_unique<testsupport::AppFolder>();
    }
    // Dropping the folder after each test also drops everything the build wrote into it.
    void cleanup() { app.reset(); }

    // The package is made from the program folder as the build lays it out:
    // nothing the packager copies from master/ may be left for a test to add.
    void theLaidOutMasterFolderHoldsEveryPackageFile()
    {
        // The eleven files the packager takes from master/; QVERIFY2 names the first one missing.
        for (const char *f : {"dao350mast.dll", "msvcrt40mast.dll", "setup1mast.exe", "st6unstmast.exe", "KRVUser.exe",
                              "KRVUser.chm", "dbpreview.ini", "setupmast.exe", "makecab.exe", "project1mast.ddf",
                              "setupmast.lst"})
            QVERIFY2(QFileInfo(app->file(QStringLiteral("master/") + QLatin1String(f))).isFile(), f);
        // The user program's help in the package is the one the program folder's user program opens.
        QCOMPARE(readFile(app->file(QStringLiteral("master/KRVUser.chm"))), readFile(app->file(QStringLiteral("KRVUser.chm"))));
    }

    void aDesignWithPicturesIsPackaged()
    {
        // logo.bmp is given three times around map.jpg: the setup list below has four picture
        // lines, so a repeated picture is listed once per use, not merged.
        project({QStringLiteral("logo.bmp"), QStringLiteral("logo.bmp"), QStringLiteral("map.jpg"),
                 QStringLiteral("logo.bmp")});
        // An empty error string is how buildpackage reports success.
        QCOMPARE(designfiles::buildpackage().error(), QString());
        const QDir result(app->file(QStringLiteral("distribute/orders")));
        // Exactly four cabinets plus setup.exe and setup.lst; sorting by name fixes the order
        // compared.
        QCOMPARE(result.entryList(QDir::Files, QDir::Name),
                 QStringList({u"KRVUse1.CAB"_s, u"KRVUse2.CAB"_s, u"KRVUse3.CAB"_s, u"KRVUse4.CAB"_s, u"setup.exe"_s, u"setup.lst"_s}));
        // 32 lines follow [Setup1 Files] in the template.
        QCOMPARE(addedSetupLines(result.filePath(QStringLiteral("setup.lst"))),
                 QStringList({u"File33=@orders.mdb,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s,
                              u"File34=@orders.dbd,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s,
                              u"file35=@logo.bmp,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s,
                              u"file36=@logo.bmp,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s,
                              u"file37=@map.jpg,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s,
                              u"file38=@logo.bmp,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s}));
        // The fourth cabinet carries the user program together with the project's database, design
        // file and pictures; a repeated picture only has to appear by name.
        const QStringList four = cabinet(result.filePath(QStringLiteral("KRVUse4.CAB")));
        for (const char *f : {"KRVUser.exe", "orders.mdb", "orders.dbd", "logo.bmp", "map.jpg"})
            QVERIFY2(four.contains(QString::fromLatin1(f)), f);
        // The second cabinet carries runtime support, checked here by one library name.
        QVERIFY(cabinet(result.filePath(QStringLiteral("KRVUse2.CAB"))).contains(QStringLiteral("msjet35.dll")));
        // packageimages keeps the staged picture names; the third picture given, map.jpg, is found
        // at index 3.
        QCOMPARE(packageimages[3], QStringLiteral("map.jpg"));
        // The scratch folders are emptied, not removed.
        QVERIFY(QDir(app->file(QStringLiteral("distribute/package/support"))).entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(app->file(QStringLiteral("distribute/package"))).entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(app->file(QStringLiteral("distribute/package/support"))).exists());
        // The message is built from dbname alone, with no knowledge of the folder layout.
        const QString message = designfiles::packageSuccessMessage(dbname);
        QCOMPARE(message, QStringLiteral("Your Distributable database files have been created successfully! They are "
                                         "situated in the 'distribute/orders' folder."));
        // The folder it names, taken from the program folder, is the package's.
        const QString named = message.section(QLatin1Char('\''), 1, 1);
        // Both sides go through canonicalFilePath, so two spellings of the same folder still
        // match; a folder that does not exist gives an empty path and fails the comparison against
        // the real result.
        QCOMPARE(QFileInfo(app->file(named)).canonicalFilePath(), QFileInfo(result.path()).canonicalFilePath());
    }

    // A picture named in Windows-1252 beyond Latin-1 is named in the setup
    // list by the same bytes as in the cabinet's directive file.
    void aPictureNameInTheCodePageIsListedAsPackaged()
    {
        project({QStringLiteral("\u20acuro.png")});
        QCOMPARE(designfiles::buildpackage().error(), QString());
        const QDir result(app->file(QStringLiteral("distribute/orders")));
        // Compared as raw bytes, so this checks the code-page byte written, not a decoded string;
        // the number 35 follows the template's 32 lines and the two database lines.
        QVERIFY(readFile(result.filePath(QStringLiteral("setup.lst")))
                    .contains("file35=@\x80uro.png,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0\r\n"));
        // gcab reports the name decoded, so the cabinet holds the same character the list names.
        QVERIFY(cabinet(result.filePath(QStringLiteral("KRVUse4.CAB"))).contains(QStringLiteral("\u20acuro.png")));
    }

    // A name outside the code page turns the directive file and the setup
    // list into UTF-8 after its mark, each whole: the list names the files
    // the cabinet holds, letter for letter, the code page's own among them.
    void aPictureNameOutsideTheCodePageIsListedInUtf8()
    {
        // The first name alone would be written in the code page, as the previous test shows; here
        // it must come out in UTF-8 like the second.
        project({QStringLiteral("\u20acuro.png"), QStringLiteral("\u017c\u00f3\u0142w.png")});
        QCOMPARE(designfiles::buildpackage().error(), QString());
        const QDir result(app->file(QStringLiteral("distribute/orders")));
        const QByteArray list = readFile(result.filePath(QStringLiteral("setup.lst")));
        const QByteArray templ = readFile(app->file(QStringLiteral("master/setupmast.lst")));
        // The list opens with the UTF-8 byte-order mark, then the master template byte for byte,
        // then the added lines.
        QCOMPARE(list.left(3), QByteArray("\xef\xbb\xbf"));
        QCOMPARE(list.mid(3, templ.size()), templ);
        QCOMPARE(list.mid(3 + templ.size()),
                 QByteArray("File33=@orders.mdb,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0\r\n"
                            "File34=@orders.dbd,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0\r\n"
                            "file35=@\xe2\x82\xacuro.png,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0\r\n"
                            "file36=@\xc5\xbc\xc3\xb3\xc5\x82w.png,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,"
                            "0.0.0.0\r\n"));
        const QStringList four = cabinet(result.filePath(QStringLiteral("KRVUse4.CAB")));
        // Joining the listing into the failure text shows which names gcab did find.
        QVERIFY2(four.contains(QStringLiteral("\u20acuro.png")), qPrintable(four.join(u' ')));
        QVERIFY2(four.contains(QStringLiteral("\u017c\u00f3\u0142w.png")), qPrintable(four.join(u' ')));
    }

    void noPicturesAndAnUpdateDatabaseWithAShortTemplate()
    {
        // A template with 12 entries after [Setup1 Files] instead of the master's 32.
        QString templ = QStringLiteral("[Setup]\r\nTitle=x\r\n[Setup1 Files]\r\n");
        for (int i = 1; i <= 12; ++i)
            templ += QStringLiteral("File%1=@f%1,$(AppPath),,,1/1/01,1,1\r\n").arg(i);
        writeFile(app->file(QStringLiteral("master/setupmast.lst")), templ.toLatin1());
        // No pictures, and update mode, so only orders.new.mdb exists beside the design file.
        project({}, true);
        QCOMPARE(designfiles::buildpackage().error(), QString());
        const QString list = app->file(QStringLiteral("distribute/orders/setup.lst"));
        // Numbering continues from the template's own count, 12 + 1 = 13 and 14, so the packager
        // counts the entries rather than assuming 32; the update database takes the first line and
        // no picture lines follow.
        QCOMPARE(addedSetupLines(list),
                 QStringList({u"File13=@orders.new.mdb,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s,
                              u"File14=@orders.dbd,$(AppPath)\\database,,,8/8/02 2:26:36 PM,83968,0.0.0.0"_s}));
        const QStringList four = cabinet(app->file(QStringLiteral("distribute/orders/KRVUse4.CAB")));
        QVERIFY(four.contains(QStringLiteral("orders.new.mdb")));
        QVERIFY(!four.contains(QStringLiteral("orders.mdb")));
    }

    void aReusedResultFolderKeepsItsOtherFiles()
    {
        project({});
        // The result folder exists already, holding a file of the user's and a stale setup.exe.
        writeFile(app->file(QStringLiteral("distribute/orders/readme.txt")), "mine");
        writeFile(app->file(QStringLiteral("distribute/orders/setup.exe")), "old");
        QCOMPARE(designfiles::buildpackage().error(), QString());
        // Files the build does not make are left alone, while its own outputs replace what was
        // there.
        QCOMPARE(readFile(app->file(QStringLiteral("distribute/orders/readme.txt"))), QByteArray("mine"));
        QVERIFY(readFile(app->file(QStringLiteral("distribute/orders/setup.exe"))) != QByteArray("old"));
    }

    void threeCabinetsEndTheBuildAtTheFourth()
    {
        // Deleting the last .New Cabinet directive from the master directive file leaves the
        // cabinet maker making three cabinets, so the fourth is never made.
        QByteArray ddf = readFile(app->file(QStringLiteral("master/project1mast.ddf")));
        const qsizetype last = ddf.lastIndexOf(".New Cabinet");
        ddf.remove(last, QByteArray(".New Cabinet").size());
        writeFile(app->file(QStringLiteral("master/project1mast.ddf")), ddf);
        project({});
        const QString error = designfiles::buildpackage().error();
        // The failing step is the copy of the fourth cabinet; the reason after the colon comes
        // from the copy and is not checked.
        QVERIFY2(error.startsWith(QStringLiteral("The distribution package was not built. Copying KRVUse4.CAB into "
                                                 "the package failed: ")),
                 qPrintable(error));
        // Cabinets are copied in number order and the build stops at the first failure, leaving
        // the three copied ones and neither setup.exe nor setup.lst.
        QCOMPARE(QDir(app->file(QStringLiteral("distribute/orders"))).entryList(QDir::Files, QDir::Name),
                 QStringList({u"KRVUse1.CAB"_s, u"KRVUse2.CAB"_s, u"KRVUse3.CAB"_s}));
    }

    void aFailingCabinetMakerSaysWhatItSaid()
    {
        QByteArray ddf = readFile(app->file(QStringLiteral("master/project1mast.ddf")));
        // Points a directive at a file that does not exist, so the cabinet maker itself fails.
        ddf.replace("hh.exe", "nothere.exe");
        writeFile(app->file(QStringLiteral("master/project1mast.ddf")), ddf);
        project({});
        const QString error = designfiles::buildpackage().error();
        // The maker's own output follows the fixed text, beginning with the staged directive
        // file's name.
        QVERIFY2(error.startsWith(QStringLiteral("The distribution package was not built. The cabinet maker failed: "
                                                 "project1.ddf:")),
                 qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("nothere.exe")));
        // A failed cabinet step ends the build before the result folder is made.
        QVERIFY(!QDir(app->file(QStringLiteral("distribute/orders"))).exists());
    }

    void moreThan100PicturesEndTheBuildBeforeTheSetupList()
    {
        QStringList names;
        // 101 pictures, one over the 100 the error allows.
        for (int i = 1; i <= 101; ++i)
            names << QStringLiteral("p%1.bmp").arg(i);
        project(names);
        QCOMPARE(designfiles::buildpackage().error(),
                 QStringLiteral("The distribution package was not built. Staging the pictures failed: a package "
                                "holds at most 100 pictures"));
        // The staged setup list in the support folder has nothing after the template, so the
        // picture count is checked before any line is added; a list that was never written also
        // reads as empty through addedSetupLines.
        QVERIFY(addedSetupLines(app->file(QStringLiteral("distribute/package/support/setup.lst"))).isEmpty());
    }

    void aMissingRuntimeFileIsNamed()
    {
        // Removing hh.exe from system/ makes the runtime copy fail.
        QFile::remove(app->file(QStringLiteral("system/hh.exe")));
        project({});
        const QString error = designfiles::buildpackage().error();
        // The error names the copy's source in system/ and its target in the staging support
        // folder.
        QCOMPARE(error, QStringLiteral("The distribution package was not built. Copying the runtime file hh.exe "
                                       "failed: %1 cannot be copied to %2: the file does not exist")
                            .arg(app->file(QStringLiteral("system/hh.exe")),
                                 app->file(QStringLiteral("distribute/package/support/hh.exe"))));
    }
};

QTEST_MAIN(tst_packager)
#include "tst_packager.moc"
