/*
 * Runs the built cabinet maker on directive files and checks what it writes, using the gcab
 * command to list and unpack the cabinets. Each test function gets a fresh temporary tree from
 * init(): "package" holds "support", the working folder, where a few sample files are staged.
 * makecab() runs the tool there and returns its exit code and both output streams. listed(),
 * extract() and compressionOf() then check the cabinets, and entries() with contents() check which
 * files exist and hold what. A failed check prints gcab's error in place of the names, so the
 * compare shows why.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Runs the built cabinet maker in a staging folder "package/support" of a
// temporary folder, as the packager does, and reads what it wrote with gcab.
class tst_makecab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void twoCabinetsAndAStoredOne();
    void compression_data();
    void compression();
    void cabinetOffCopiesUnpacked();
    void numbersRunWithoutGaps();
    void repeatedFileIsPackedOnce();
    void windows1252Names_data();
    void windows1252Names();
    void rejected_data();
    void rejected();
    void unwritable_data();
    void unwritable();
    void cabinetLimits_data();
    void cabinetLimits();
    void commandLine_data();
    void commandLine();
    void shippedTemplate_data();
    void shippedTemplate();

private:
    // What one run of the cabinet maker left behind: its exit status and everything it printed on
    // each stream.
    struct Run
    {
        // Stays -1 when the run does not finish within two minutes; makecab() sets -2 when the
        // process ended abnormally, so neither value can pass for a real exit code.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // With no arguments the tool is given "/f t.ddf", which is the directive file most tests
    // stage.
    Run makecab(const QStringList &arguments = {u"/f"_s, u"t.ddf"_s});
    QString staged(const QString &name) const { return m_staging + u"/"_s + name; }
    QString packaged(const QString &name) const { return m_package + u"/"_s + name; }
    // Writes a file under the staging folder and makes any folders its name contains first, so
    // "sub/c.dat" works; returns false if the file cannot be opened or is written short.
    bool stage(const QString &name, const QByteArray &data);
    // Lists a cabinet's entries with gcab, "-t" for bare names and "-l" for a detailed line per
    // entry.
    QStringList listed(const QString &cabinet, const char *option = "-t");
    bool extract(const QString &cabinet, const QString &folder);
    static QByteArray contents(const QString &path);
    static int compressionOf(const QString &cabinet);
    static QStringList entries(const QString &folder);

    // Path to gcab found in initTestCase(); every listing and extraction runs it.
    QString m_gcab;
    // Owns the temporary tree of the current test; deleting it in cleanup() removes the tree and
    // everything the run wrote.
    std::unique_ptr<QTemporaryDir> m_root;
    // Folder above the staging folder, which a directive file reaches as "..".
    QString m_package;
    // Working folder of every run and the place where sources and the directive file are staged.
    QString m_staging;
};

tst_makecab::Run tst_makecab::makecab(const QStringList &arguments)
{
    QProcess process;
    // Relative source and output names in the directive file are resolved from here, the same as
    // when the packager runs the tool.
    process.setWorkingDirectory(m_staging);
    // KRV_MAKECAB is the build's path to the cabinet maker under test.
    process.start(QStringLiteral(KRV_MAKECAB), arguments);
    Run run;
    // On timeout the empty Run is returned, so its -1 exit code fails the test's exit-code
    // compare.
    if (!process.waitForFinished(120000))
        return run;
    // A crash reports an exit code that means nothing, so -2 is recorded instead.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool tst_makecab::stage(const QString &name, const QByteArray &data)
{
    const QString path = staged(name);
    // mkpath does nothing when the folder already exists, so staging many files into one folder is
    // fine.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QStringList tst_makecab::listed(const QString &cabinet, const char *option)
{
    QProcess process;
    process.start(m_gcab, {QString::fromLatin1(option), cabinet});
    // A failed gcab yields a single entry holding its error text; any compare against expected
    // names then fails and shows that text.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("<gcab failed: %1>")
                        .arg(QString::fromUtf8(process.readAllStandardError()))};
    // One name per output line; SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool tst_makecab::extract(const QString &cabinet, const QString &folder)
{
    QDir().mkpath(folder);
    QProcess process;
    process.start(m_gcab, {u"-x"_s, u"-C"_s, folder, cabinet});
    // Succeeds only when gcab exits normally with code 0 within a minute; the folder is created
    // first because gcab unpacks into an existing one.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
}

QByteArray tst_makecab::contents(const QString &path)
{
    QFile file(path);
    // A missing file reads as a marker that holds its path, so a compare against the expected
    // bytes fails and names the file, and an empty file still compares equal to QByteArray().
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing ") + path.toUtf8() + ">";
    return file.readAll();
}

// The compression of a cabinet's first folder, from its header: 0 stored, 1 MSZIP.
int tst_makecab::compressionOf(const QString &cabinet)
{
    const QByteArray data = contents(cabinet);
    // Reading word(42) needs bytes 42 and 43, so fewer than 44 bytes, or no "MSCF" signature,
    // gives -1.
    if (data.size() < 44 || !data.startsWith("MSCF"))
        return -1;
    // With no reserved fields (flags at 30) the first folder entry follows the
    // 36-byte header; its compression type is its fourth 16-bit field.
    const auto word = [&data](qsizetype at) { return quint8(data.at(at)) | quint8(data.at(at + 1)) << 8; };
    // Reserved fields would shift the folder entry away from offset 36, so any flags at all give
    // -2 rather than a wrong reading.
    if (word(30) != 0)
        return -2;
    // The folder entry starts at 36 with a 32-bit offset and a 16-bit block count, so its type
    // sits at 36 + 4 + 2 = 42.
    return word(42);
}

QStringList tst_makecab::entries(const QString &folder)
{
    // Hidden and system entries are included so that no stray output is missed, and the
    // case-insensitive name sort puts "P1.CAB" between "copy of blank.txt" and "setup.exe".
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                          | QDir::NoDotAndDotDot,
                                  QDir::Name | QDir::IgnoreCase);
}

void tst_makecab::initTestCase()
{
    // The test case stops here if gcab is not on the PATH, since no cabinet could be read.
    m_gcab = QStandardPaths::findExecutable(QStringLiteral("gcab"));
    QVERIFY2(!m_gcab.isEmpty(), "the gcab command is needed to read the cabinets");
    QVERIFY(QFileInfo(QStringLiteral(KRV_MAKECAB)).isExecutable());
}

void tst_makecab::init()
{
    // init() runs before every test function and every data row, so each run starts from this same
    // staged tree.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_package = m_root->path() + u"/package"_s;
    m_staging = m_package + u"/support"_s;
    QVERIFY(QDir().mkpath(m_staging));
    // Carriage-return line ends and a blank in a name test that file bytes and quoted names pass
    // through unchanged.
    QVERIFY(stage(u"a.txt"_s, "first file\r\n"));
    QVERIFY(stage(u"b.txt"_s, "second file\r\n"));
    QVERIFY(stage(u"with blank.txt"_s, "a name with a blank\r\n"));
    // Holds bytes 0, 1 and 2, so the cabinet must carry binary data; the explicit length 19 keeps
    // the zero byte in the array.
    QVERIFY(stage(u"sub/c.dat"_s, QByteArray("\0\1\2 in a subfolder", 19)));
    // A zero-length file has to survive being packed and unpacked.
    QVERIFY(stage(u"empty.dat"_s, QByteArray()));
}

void tst_makecab::cleanup()
{
    m_root.reset();
}

void tst_makecab::twoCabinetsAndAStoredOne()
{
    // Well over one 32 KB block, partly compressible, partly not.
    QByteArray big;
    // A fixed seed keeps the random bytes the same on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    // Each pass adds 41 bytes of text and 64 random bytes, 105 in all, so the loop stops after
    // 1429 passes at 150045 bytes.
    while (big.size() < 150000) {
        big += "a line that packs well, again and again\r\n";
        for (int i = 0; i < 64; ++i)
            big += char(random.bounded(256));
    }
    QVERIFY(stage(u"big.bin"_s, big));
    // Exercises comments, blank lines, quoted and renamed names, a source in a subfolder,
    // "Compress" switched off after ".New Cabinet", and lower- and mixed-case keywords. The final
    // ".NEW cabinet" has nothing after it and so adds no third cabinet.
    QVERIFY(stage(u"t.ddf"_s, "; two cabinets, the second one stored\r\n"
                           ".Set CabinetNameTemplate=\"T*.CAB\"\r\n"
                           ".Set DiskDirectoryTemplate=..\r\n"
                           "   ; an indented comment\r\n"
                           "\r\n"
                           "a.txt ; the first file\r\n"
                           "big.bin\r\n"
                           "\"with blank.txt\" \"renamed blank.txt\"\r\n"
                           "sub/c.dat \"docs/c.dat\"\r\n"
                           ".New Cabinet\r\n"
                           ".set compress=OFF\r\n"
                           "sub/c.dat\r\n"
                           "\"empty.dat\"\r\n"
                           ".NEW cabinet\r\n"));

    const Run run = makecab();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // DiskDirectoryTemplate=.. puts the cabinets one folder up, and the tool reports each output
    // by that relative path.
    QCOMPARE(run.out, QByteArray("../T1.CAB: 4 files, MSZIP\n../T2.CAB: 2 files, stored\n"));
    QCOMPARE(entries(m_package), QStringList({u"support"_s, u"T1.CAB"_s, u"T2.CAB"_s}));

    // The name inside the cabinet keeps its folder, stored with a backslash; the unpacked copy
    // below is found at "docs/c.dat".
    QCOMPARE(listed(packaged(u"T1.CAB"_s)),
             QStringList({u"a.txt"_s, u"big.bin"_s, u"renamed blank.txt"_s, u"docs\\c.dat"_s}));
    // Without a destination name, "sub/c.dat" is packed under its base name only.
    QCOMPARE(listed(packaged(u"T2.CAB"_s)), QStringList({u"c.dat"_s, u"empty.dat"_s}));
    QCOMPARE(compressionOf(packaged(u"T1.CAB"_s)), 1);
    QCOMPARE(compressionOf(packaged(u"T2.CAB"_s)), 0);

    const QString one = m_root->path() + u"/one"_s;
    const QString two = m_root->path() + u"/two"_s;
    QVERIFY(extract(packaged(u"T1.CAB"_s), one));
    QVERIFY(extract(packaged(u"T2.CAB"_s), two));
    QCOMPARE(contents(one + u"/a.txt"_s), contents(staged(u"a.txt"_s)));
    QCOMPARE(contents(one + u"/big.bin"_s), big);
    QCOMPARE(contents(one + u"/renamed blank.txt"_s), contents(staged(u"with blank.txt"_s)));
    QCOMPARE(contents(one + u"/docs/c.dat"_s), contents(staged(u"sub/c.dat"_s)));
    QCOMPARE(contents(two + u"/c.dat"_s), contents(staged(u"sub/c.dat"_s)));
    QCOMPARE(contents(two + u"/empty.dat"_s), QByteArray());
    // The stored cabinet unpacks to exactly its two files and nothing more.
    QCOMPARE(entries(two), QStringList({u"c.dat"_s, u"empty.dat"_s}));
}

void tst_makecab::compression_data()
{
    QTest::addColumn<QByteArray>("ddf");
    QTest::addColumn<int>("type");

    // With no settings, MSZIP compression is used and the cabinet is written as "1.cab" in the
    // working folder.
    QTest::newRow("defaults") << QByteArray("a.txt\nb.txt\n") << 1;
    QTest::newRow("compress off") << QByteArray(".Set Compress=off\na.txt\nb.txt\n") << 0;
    QTest::newRow("type none") << QByteArray(".Set CompressionType=NONE\na.txt\nb.txt\n") << 0;
    // When compression is switched off, a compression type set afterwards still leaves the cabinet
    // stored.
    QTest::newRow("off wins over mszip")
            << QByteArray(".Set Compress=off\n.Set CompressionType=mszip\na.txt\nb.txt\n") << 0;
    QTest::newRow("quoted values")
            << QByteArray(".Set Compress = \"on\"\n.Set CompressionType=\"MSZIP\"\na.txt\nb.txt\n")
            << 1;
    // Setting a variable to the value it already has is allowed while a cabinet holds files; the
    // "rejected" rows show that changing it is not.
    QTest::newRow("same value inside a cabinet")
            << QByteArray("a.txt\n.Set Compress=on\n.Set CompressionType=MSZIP\nb.txt\n") << 1;
    // Changing the type while compression is off does not change how the files are stored, so it
    // is allowed inside the cabinet.
    QTest::newRow("type change that stores still")
            << QByteArray(".Set Compress=off\na.txt\n.Set CompressionType=NONE\nb.txt\n") << 0;
}

void tst_makecab::compression()
{
    QFETCH(QByteArray, ddf);
    QFETCH(int, type);
    QVERIFY(stage(u"t.ddf"_s, ddf));

    const Run run = makecab();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(compressionOf(staged(u"1.cab"_s)), type);
    QCOMPARE(listed(staged(u"1.cab"_s)), QStringList({u"a.txt"_s, u"b.txt"_s}));
    const QString out = m_root->path() + u"/out"_s;
    QVERIFY(extract(staged(u"1.cab"_s), out));
    QCOMPARE(contents(out + u"/a.txt"_s), contents(staged(u"a.txt"_s)));
    QCOMPARE(contents(out + u"/b.txt"_s), contents(staged(u"b.txt"_s)));
}

void tst_makecab::cabinetOffCopiesUnpacked()
{
    // The source is made executable so the test can check that the copy keeps that bit.
    QVERIFY(stage(u"setup.exe"_s, "MZ the setup program"));
    QVERIFY(QFile::setPermissions(staged(u"setup.exe"_s),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Outputs of an earlier run are replaced.
    QFile old(packaged(u"setup.exe"_s));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older setup program");
    old.close();
    QFile oldCabinet(packaged(u"P1.CAB"_s));
    QVERIFY(oldCabinet.open(QIODevice::WriteOnly));
    oldCabinet.write("not a cabinet");
    oldCabinet.close();

    QVERIFY(stage(u"t.ddf"_s, ".Set DiskDirectoryTemplate=..\n"
                           ".Set CabinetNameTemplate=P*.CAB\n"
                           "a.txt\n"
                           ".Set Cabinet=off\n"
                           "setup.exe\n"
                           "\"with blank.txt\" \"copy of blank.txt\"\n"
                           ".Set Cabinet=on\n"
                           "b.txt\n"));

    const Run run = makecab();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Copies are reported when they are made, and the cabinet only when it is finished at the end
    // of the file, so the cabinet comes last.
    QCOMPARE(run.out, QByteArray("../setup.exe: copied from setup.exe\n"
                                 "../copy of blank.txt: copied from with blank.txt\n"
                                 "../P1.CAB: 2 files, MSZIP\n"));
    QCOMPARE(entries(m_package),
             QStringList({u"copy of blank.txt"_s, u"P1.CAB"_s, u"setup.exe"_s, u"support"_s}));
    QCOMPARE(contents(packaged(u"setup.exe"_s)), contents(staged(u"setup.exe"_s)));
    // The copy keeps the owner's execute permission of its source.
    QVERIFY(QFileInfo(packaged(u"setup.exe"_s)).isExecutable());
    QCOMPARE(contents(packaged(u"copy of blank.txt"_s)), contents(staged(u"with blank.txt"_s)));
    // The cabinet stays open while files are copied, and gets neither copy.
    QCOMPARE(listed(packaged(u"P1.CAB"_s)), QStringList({u"a.txt"_s, u"b.txt"_s}));
}

void tst_makecab::numbersRunWithoutGaps()
{
    // Cabinets that get no files take no number, so the two that do get files are 1 and 2.
    QVERIFY(stage(u"t.ddf"_s, ".New Cabinet\n"
                           "a.txt\n"
                           ".New Cabinet\n"
                           ".New Cabinet\n"
                           "b.txt\n"
                           ".New Cabinet\n"
                           "; nothing after the last one\n"));
    Run run = makecab();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // A single file is reported as "1 file", not "1 files".
    QCOMPARE(run.out, QByteArray("1.cab: 1 file, MSZIP\n2.cab: 1 file, MSZIP\n"));
    QCOMPARE(listed(staged(u"1.cab"_s)), QStringList({u"a.txt"_s}));
    QCOMPARE(listed(staged(u"2.cab"_s)), QStringList({u"b.txt"_s}));
    QVERIFY(!QFile::exists(staged(u"3.cab"_s)));

    // Settings and no file: a run that makes nothing.
    const QStringList before = entries(m_staging);
    // A run whose directive file names no files prints nothing and creates nothing in the staging
    // folder.
    QVERIFY(stage(u"t.ddf"_s, ".Set CabinetNameTemplate=X*.CAB\n.New Cabinet\n"));
    run = makecab();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(entries(m_staging), before);
}

void tst_makecab::repeatedFileIsPackedOnce()
{
    // The same source under its own name, quoted, or with its name in another case is packed once;
    // under a different name, "copy.txt", it becomes a second entry.
    QVERIFY(stage(u"t.ddf"_s, "a.txt\n"
                           "b.txt\n"
                           "\"a.txt\"\n"
                           "a.txt A.TXT\n"
                           "a.txt \"copy.txt\"\n"));
    const Run run = makecab();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // A different source under a name that is already taken is rejected instead; see the "same
    // name from another source" row.
    QCOMPARE(listed(staged(u"1.cab"_s)), QStringList({u"a.txt"_s, u"b.txt"_s, u"copy.txt"_s}));
}

void tst_makecab::windows1252Names_data()
{
    QTest::addColumn<QByteArray>("ddf");
    QTest::addColumn<QString>("name");

    // The name given in UTF-8: "café" followed by the euro sign and ".txt"; each row must read its
    // bytes as this name.
    const QString cafe = QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac.txt");
    QTest::newRow("utf-8 after the mark") << QByteArray("\xef\xbb\xbf\"caf\xc3\xa9 \xe2\x82\xac.txt\"\n") << cafe;
    QTest::newRow("windows-1252") << QByteArray("\"caf\xe9 \x80.txt\"\n") << cafe;
    // These bytes are valid UTF-8 too ("é"), but without the mark they are
    // the code page's two letters.
    QTest::newRow("windows-1252 that reads as utf-8") << QByteArray("\"\xc3\xa9.txt\"\n")
                                                      << QString::fromUtf8("\xc3\x83\xc2\xa9.txt");
}

void tst_makecab::windows1252Names()
{
    QFETCH(QByteArray, ddf);
    QFETCH(QString, name);
    QVERIFY(stage(name, "a name beyond ASCII"));
    QVERIFY(stage(u"t.ddf"_s, ddf));

    const Run run = makecab();
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // The staged file was created under the decoded name, so a successful run shows that the tool
    // opened the right file.
    QCOMPARE(listed(staged(u"1.cab"_s)), QStringList({name}));
    // Marked as a UTF-8 name (0x80) beside the archive bit (0x20).
    const QStringList details = listed(staged(u"1.cab"_s), "-l");
    QCOMPARE(details.size(), 1);
    QVERIFY2(details[0].endsWith(u" 0xa0"_s, Qt::CaseInsensitive), qPrintable(details[0]));
}

void tst_makecab::rejected_data()
{
    QTest::addColumn<QByteArray>("ddf");
    QTest::addColumn<QByteArray>("message");

    // The shared tail of every message that rejects an upward, absolute or drive-letter
    // destination.
    const QByteArray upward = "must be relative and must not contain \"..\"\n";
    QTest::newRow("unknown directive")
            << QByteArray(".Option Explicit\n") << QByteArray("t.ddf:1: unknown directive \".Option\"\n");
    QTest::newRow("new folder")
            << QByteArray("a.txt\n.New Folder\n")
            << QByteArray("t.ddf:2: unknown directive \".New Folder\"\n");
    QTest::newRow("text after new cabinet")
            << QByteArray(".New Cabinet now\n") << QByteArray("t.ddf:1: unexpected text \"now\"\n");
    QTest::newRow("unknown variable")
            << QByteArray("; settings\n.Set MaxDiskSize=0\n")
            << QByteArray("t.ddf:2: unknown variable \"MaxDiskSize\"\n");
    QTest::newRow("set without value")
            << QByteArray(".Set Compress\n") << QByteArray("t.ddf:1: \".Set\" needs Name=Value\n");
    QTest::newRow("set with two values")
            << QByteArray(".Set CabinetNameTemplate=A*.CAB B*.CAB\n")
            << QByteArray("t.ddf:1: unexpected text \"B*.CAB\"\n");
    QTest::newRow("bad switch")
            << QByteArray(".Set Cabinet=maybe\n")
            << QByteArray("t.ddf:1: \"Cabinet\" must be on or off, not \"maybe\"\n");
    QTest::newRow("bad compression type")
            << QByteArray(".Set CompressionType=LZX\n")
            << QByteArray("t.ddf:1: \"CompressionType\" must be MSZIP or NONE, not \"LZX\"\n");
    QTest::newRow("name template with a folder")
            << QByteArray(".Set CabinetNameTemplate=\"sub/T*.CAB\"\n")
            << QByteArray("t.ddf:1: \"CabinetNameTemplate\" must be a file name without a folder\n");
    QTest::newRow("missing closing quote")
            << QByteArray("\"with blank.txt\n") << QByteArray("t.ddf:1: missing closing quote\n");
    QTest::newRow("text after a closing quote")
            << QByteArray("\"a.txt\"b.txt\n")
            << QByteArray("t.ddf:1: blank missing after the closing quote\n");
    QTest::newRow("quote inside a bare name")
            << QByteArray("a\"b.txt\"\n") << QByteArray("t.ddf:1: double quote inside a bare name\n");
    QTest::newRow("three names")
            << QByteArray("a.txt b.txt c.txt\n") << QByteArray("t.ddf:1: unexpected text \"c.txt\"\n");
    QTest::newRow("empty source")
            << QByteArray("\"\" a.txt\n") << QByteArray("t.ddf:1: empty source file name\n");
    QTest::newRow("NUL character")
            << QByteArray("a.txt\0 b.txt\n", 13) << QByteArray("t.ddf:1: NUL character in the line\n");
    QTest::newRow("missing source after a good cabinet")
            << QByteArray("a.txt\n.New Cabinet\nx.mdb\n")
            << QByteArray("t.ddf:3: cannot open source file \"x.mdb\": No such file or directory\n");
    QTest::newRow("missing quoted source")
            << QByteArray("a.txt\r\n\"no such file.mdb\"\r\n")
            << QByteArray("t.ddf:2: cannot open source file \"no such file.mdb\": "
                          "No such file or directory\n");
    QTest::newRow("source is a folder")
            << QByteArray("sub\n") << QByteArray("t.ddf:1: cannot open source file \"sub\": Is a directory\n");
    QTest::newRow("empty destination")
            << QByteArray("a.txt \"\"\n") << QByteArray("t.ddf:1: empty destination name\n");
    QTest::newRow("upward destination")
            << QByteArray("a.txt ../a.txt\n") << "t.ddf:1: destination name \"../a.txt\" " + upward;
    QTest::newRow("upward with backslashes")
            << QByteArray("a.txt \"x\\..\\..\\a.txt\"\n")
            << "t.ddf:1: destination name \"x\\..\\..\\a.txt\" " + upward;
    QTest::newRow("absolute destination")
            << QByteArray("a.txt /tmp/a.txt\n") << "t.ddf:1: destination name \"/tmp/a.txt\" " + upward;
    QTest::newRow("drive destination")
            << QByteArray("a.txt C:a.txt\n") << "t.ddf:1: destination name \"C:a.txt\" " + upward;
    QTest::newRow("dot part")
            << QByteArray("a.txt ./a.txt\n")
            << QByteArray("t.ddf:1: destination name \"./a.txt\" has an empty or \".\" part\n");
    QTest::newRow("empty part")
            << QByteArray("a.txt docs//a.txt\n")
            << QByteArray("t.ddf:1: destination name \"docs//a.txt\" has an empty or \".\" part\n");
    // A file whose own name holds backslashes: taken whole as the name inside
    // the cabinet, where they separate folders.
    QTest::newRow("upward default name")
            << QByteArray("\"up\\..\\a.txt\"\n")
            << "t.ddf:1: destination name \"up\\..\\a.txt\" " + upward;
    QTest::newRow("copy into a folder")
            << QByteArray(".Set Cabinet=off\na.txt docs/a.txt\n")
            << QByteArray("t.ddf:2: destination name \"docs/a.txt\" of a copy must be a plain file name\n");
    QTest::newRow("upward copy")
            << QByteArray(".Set Cabinet=off\na.txt ../a.txt\n")
            << "t.ddf:2: destination name \"../a.txt\" " + upward;
    // Names inside a cabinet are compared without regard to case, so "X.TXT" clashes with "x.txt".
    QTest::newRow("same name from another source")
            << QByteArray("a.txt x.txt\nb.txt X.TXT\n")
            << QByteArray("t.ddf:2: \"X.TXT\" is already in cabinet 1 from another source file\n");
    QTest::newRow("cabinet name used twice")
            << QByteArray(".Set CabinetNameTemplate=ONE.CAB\na.txt\n.New Cabinet\nb.txt\n")
            << QByteArray("t.ddf:4: output file \"ONE.CAB\" is written twice\n");
    // With no template the first cabinet is called "1.cab", so a copy named "1.cab" in the same
    // folder would overwrite it.
    QTest::newRow("copy over a cabinet")
            << QByteArray("b.txt\n.Set Cabinet=off\na.txt 1.cab\n")
            << QByteArray("t.ddf:3: output file \"1.cab\" is written twice\n");
    QTest::newRow("copy twice")
            << QByteArray(".Set Cabinet=off\n.Set DiskDirectoryTemplate=..\na.txt\nb.txt a.txt\n")
            << QByteArray("t.ddf:4: output file \"../a.txt\" is written twice\n");
    // The message names the line of the ".Set", not the line of the file that came before it.
    QTest::newRow("compression change inside a cabinet")
            << QByteArray("a.txt\n.Set Compress=off\n")
            << QByteArray("t.ddf:2: \"Compress\" cannot change while cabinet 1 has files; "
                          "put \".New Cabinet\" before it\n");
    QTest::newRow("folder change inside a cabinet")
            << QByteArray("a.txt\n.Set Cabinet=off\n.Set DiskDirectoryTemplate=..\n")
            << QByteArray("t.ddf:3: \"DiskDirectoryTemplate\" cannot change while cabinet 1 has "
                          "files; put \".New Cabinet\" before it\n");
    QTest::newRow("name change inside a second cabinet")
            << QByteArray("a.txt\n.New Cabinet\nb.txt\n.Set CabinetNameTemplate=X*.CAB\n")
            << QByteArray("t.ddf:4: \"CabinetNameTemplate\" cannot change while cabinet 2 has "
                          "files; put \".New Cabinet\" before it\n");
}

void tst_makecab::rejected()
{
    QFETCH(QByteArray, ddf);
    QFETCH(QByteArray, message);
    // Gives the "upward default name" row a source that exists, so its only fault is the name it
    // would take inside the cabinet.
    QVERIFY(stage(u"up\\..\\a.txt"_s, "a name that climbs inside a cabinet"));
    QVERIFY(stage(u"t.ddf"_s, ddf));
    // Taken after staging, so the compare at the end shows that a rejected run adds no file at
    // all.
    const QStringList before = entries(m_staging);

    const Run run = makecab();
    QCOMPARE(run.err, message);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    // Even when an earlier cabinet in the file was valid, as in "missing source after a good
    // cabinet", nothing is written.
    QCOMPARE(entries(m_staging), before);
    // The package folder still holds only "support", so no output went one folder up either.
    QCOMPARE(entries(m_package), QStringList({u"support"_s}));
}

void tst_makecab::unwritable_data()
{
    QTest::addColumn<QByteArray>("ddf");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("cabinet folder missing")
            << QByteArray(".Set DiskDirectoryTemplate=missing\na.txt\n")
            << QByteArray("t.ddf:2: cannot write cabinet \"missing/1.cab\": No such file or directory\n");
    QTest::newRow("copy folder missing")
            << QByteArray(".Set DiskDirectoryTemplate=missing\n.Set Cabinet=off\na.txt\n")
            << QByteArray("t.ddf:3: cannot copy \"a.txt\" to \"missing/a.txt\": "
                          "No such file or directory\n");
    QTest::newRow("second cabinet fails")
            << QByteArray("a.txt\n.New Cabinet\n.Set DiskDirectoryTemplate=missing\nb.txt\n; end\n")
            << QByteArray("t.ddf:5: cannot write cabinet \"missing/2.cab\": No such file or directory\n");
    QTest::newRow("folder is a file")
            << QByteArray(".Set DiskDirectoryTemplate=b.txt\na.txt\n.New Cabinet\n")
            << QByteArray("t.ddf:3: cannot write cabinet \"b.txt/1.cab\": Not a directory\n");
}

void tst_makecab::unwritable()
{
    QFETCH(QByteArray, ddf);
    QFETCH(QByteArray, message);
    // A cabinet of an earlier run, which a failed run must leave alone.
    QVERIFY(stage(u"1.cab"_s, "the cabinet of an earlier run"));
    QVERIFY(stage(u"t.ddf"_s, ddf));
    const QStringList before = entries(m_staging);

    const Run run = makecab();
    QCOMPARE(run.err, message);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(entries(m_staging), before);
    // The earlier run's "1.cab" keeps its content, even in the row where the first cabinet could
    // have been written before the second one failed.
    QCOMPARE(contents(staged(u"1.cab"_s)), QByteArray("the cabinet of an earlier run"));
}

void tst_makecab::cabinetLimits_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QByteArray>("message");

    // 2147450880 is 0x7FFF8000, so a single file of 0x7FFF8001 bytes is one byte over the limit.
    QTest::newRow("one file too large")
            << QList<qint64>{0x7FFF8001}
            << QByteArray("t.ddf:1: cabinet 1 would hold more than 2147450880 bytes\n");
    QTest::newRow("two files together")
            << QList<qint64>{0x40000000, 0x3FFF8001}
            << QByteArray("t.ddf:2: cabinet 1 would hold more than 2147450880 bytes\n");
}

void tst_makecab::cabinetLimits()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QByteArray, message);
    QByteArray ddf;
    for (int i = 0; i < sizes.size(); ++i) {
        // Sparse files: the limit is checked before a byte is read.
        const QString name = QStringLiteral("big%1.bin").arg(i);
        QFile file(staged(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize() sets the length without writing any data, so gigabyte-sized sources cost next
        // to no disk space.
        QVERIFY(file.resize(sizes[i]));
        ddf += name.toLatin1() + "\n";
    }
    QVERIFY(stage(u"t.ddf"_s, ddf));

    const Run run = makecab();
    QCOMPARE(run.err, message);
    QCOMPARE(run.exitCode, 1);
    // The limit is enforced before the cabinet is created, so no partial "1.cab" is left behind.
    QVERIFY(!QFile::exists(staged(u"1.cab"_s)));
}

void tst_makecab::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    const QByteArray usage = "usage: makecab /f <directive file>\n";
    // Both "/f" and "-f" introduce the directive file; everything else shown here prints the usage
    // line and exits with 1.
    QTest::newRow("slash f") << QStringList{u"/f"_s, u"t.ddf"_s} << 0 << QByteArray();
    QTest::newRow("dash f") << QStringList{u"-f"_s, u"t.ddf"_s} << 0 << QByteArray();
    QTest::newRow("no arguments") << QStringList{} << 1 << usage;
    QTest::newRow("option only") << QStringList{u"/f"_s} << 1 << usage;
    // An empty file name counts as a missing argument, not as a file that cannot be opened.
    QTest::newRow("empty file name") << QStringList{u"/f"_s, u""_s} << 1 << usage;
    QTest::newRow("unknown option") << QStringList{u"/x"_s, u"t.ddf"_s} << 1 << usage;
    QTest::newRow("extra argument") << QStringList{u"/f"_s, u"t.ddf"_s, u"more"_s} << 1 << usage;
    QTest::newRow("missing directive file")
            << QStringList{u"/f"_s, u"nope.ddf"_s} << 1
            << QByteArray("makecab: cannot open directive file \"nope.ddf\": No such file or directory\n");
}

void tst_makecab::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QVERIFY(stage(u"t.ddf"_s, "a.txt\n"));

    const Run run = makecab(arguments);
    QCOMPARE(run.err, message);
    QCOMPARE(run.exitCode, exitCode);
    // The "a.txt" directive makes "1.cab" exactly when the arguments were accepted.
    QCOMPARE(QFile::exists(staged(u"1.cab"_s)), exitCode == 0);
}

void tst_makecab::shippedTemplate_data()
{
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QStringList>("designFiles");

    QTest::newRow("database and project file")
            << QByteArray("\"proj.mdb\"\r\n\"proj.dbd\"\r\n")
            << QStringList{u"proj.mdb"_s, u"proj.dbd"_s};
    QTest::newRow("updated database and pictures")
            << QByteArray("\"proj.new.mdb\"\r\n\"proj.dbd\"\r\n\"logo.bmp\"\r\n"
                          "\"my photo.jpg\"\r\n\"logo.bmp\"\r\n")
            << QStringList{u"proj.new.mdb"_s, u"proj.dbd"_s, u"logo.bmp"_s, u"my photo.jpg"_s};
}

void tst_makecab::shippedTemplate()
{
    QFETCH(QByteArray, appended);
    QFETCH(QStringList, designFiles);

    // The fixed files the shipped template lists before the design files, split into groups so
    // that each group can be checked against the cabinets.
    const QStringList helpers = {u"dao350.dll"_s, u"msvcrt40.dll"_s, u"setup1.exe"_s, u"st6unst.exe"_s};
    const QStringList runtime = {
        u"msvbvm60.dll"_s, u"oleaut32.dll"_s, u"olepro32.dll"_s, u"asycfilt.dll"_s, u"stdole2.tlb"_s,
        u"comcat.dll"_s, u"msjet35.dll"_s, u"msjter35.dll"_s, u"msjint35.dll"_s, u"vbajet32.dll"_s,
        u"expsrv.dll"_s, u"msrd2x35.dll"_s, u"msrepl35.dll"_s, u"vb5db.dll"_s, u"msscript.ocx"_s,
        u"mscomctl.ocx"_s, u"mscomct2.ocx"_s, u"comdlg32.ocx"_s, u"msadodc.ocx"_s, u"msstdfmt.dll"_s,
        u"itss.dll"_s, u"itircl.dll"_s, u"hh.exe"_s, u"vb6stkit.dll"_s, u"hhctrl.ocx"_s};
    const QStringList userProgram = {u"KRVUser.exe"_s, u"KRVUser.chm"_s, u"dbpreview.ini"_s};
    // Guards the list itself, so that a name dropped from it cannot quietly weaken the set compare
    // below.
    QCOMPARE(runtime.size(), 25);

    for (const QString &name : helpers + runtime + userProgram + designFiles)
        QVERIFY(stage(name, "stand-in for " + name.toUtf8() + "\r\n"));
    QVERIFY(stage(u"setup.exe"_s, "stand-in for the setup program\r\n"));
    QVERIFY(stage(u"setup.lst"_s, "[Setup1 Files]\r\nFile1=@KRVUser.exe\r\nFile2=@proj.mdb\r\n"));
    // Staged to show that a file sitting beside the sources, but not named in the template, is
    // neither packed nor copied.
    QVERIFY(stage(u"makecab.exe"_s, "the cabinet maker itself, staged beside the files"));
    // KRV_MAKECAB_TEMPLATE is the path of the template the build ships; it must end in a newline
    // so the appended lines start lines of their own.
    QByteArray ddf = contents(QStringLiteral(KRV_MAKECAB_TEMPLATE));
    QVERIFY(ddf.endsWith('\n'));
    QVERIFY(stage(u"project1.ddf"_s, ddf + appended));

    const Run run = makecab({u"/f"_s, u"project1.ddf"_s});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // Four cabinets plus the two setup files copied one folder up, and nothing else in the package
    // folder.
    QCOMPARE(entries(m_package),
             QStringList({u"KRVUse1.CAB"_s, u"KRVUse2.CAB"_s, u"KRVUse3.CAB"_s, u"KRVUse4.CAB"_s,
                          u"setup.exe"_s, u"setup.lst"_s, u"support"_s}));
    QCOMPARE(contents(packaged(u"setup.exe"_s)), contents(staged(u"setup.exe"_s)));
    QCOMPARE(contents(packaged(u"setup.lst"_s)), contents(staged(u"setup.lst"_s)));

    const QStringList fourth = listed(packaged(u"KRVUse4.CAB"_s));
    // The fourth cabinet holds the user program files and then the design files in the order they
    // were appended, with the repeated "logo.bmp" of the second row packed once.
    QCOMPARE(fourth, userProgram + designFiles);

    // Every fixed file lands in exactly one of the first three cabinets, each
    // of which gets some, and none of them holds the setup files.
    QStringList firstThree;
    for (int number = 1; number <= 3; ++number) {
        const QString cabinet = packaged(QStringLiteral("KRVUse%1.CAB").arg(number));
        const QStringList names = listed(cabinet);
        QVERIFY2(!names.isEmpty(), qPrintable(cabinet));
        QCOMPARE(compressionOf(cabinet), 1);
        firstThree += names;
    }
    // Same count and same set together mean that each of the 29 fixed files appears exactly once
    // across the first three cabinets.
    QCOMPARE(firstThree.size(), helpers.size() + runtime.size());
    QCOMPARE(QSet<QString>(firstThree.begin(), firstThree.end()),
             QSet<QString>(helpers.begin(), helpers.end())
                     + QSet<QString>(runtime.begin(), runtime.end()));

    for (int number = 1; number <= 4; ++number) {
        const QString out = m_root->path() + QStringLiteral("/cab%1").arg(number);
        QVERIFY(extract(packaged(QStringLiteral("KRVUse%1.CAB").arg(number)), out));
        // Each unpacked file must equal the staged file of the same name, which shows that every
        // entry came from the right source.
        for (const QString &name : entries(out))
            QCOMPARE(contents(out + u"/"_s + name), contents(staged(name)));
    }
}

// Runs the tests without a GUI application object, since only processes and files are involved.
QTEST_GUILESS_MAIN(tst_makecab)
#include "tst_makecab.moc"
