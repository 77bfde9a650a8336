/*
 * Tests the project file format through its free functions: write turns a Design into bytes and
 * parse reads bytes back, each reporting its first problem with a line number. readCheckedDesign
 * adds limits on the number of controls and on form and control sizes, readFile and saveFile add
 * file errors, and projectName, projectNameProblem and bareFileName check names. Each test builds
 * a Design or raw CRLF bytes and compares exact bytes or exact messages, so a change in layout or
 * wording shows here.
 */
#include "projectfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace projectfile;

class tst_projectfile : public QObject
{
    Q_OBJECT

private slots:
    void anEmptyDesignIsThreeLines()
    {
        Design d;
        d.formHeight = 4425;
        d.formWidth = 9885;
        // Even an empty design writes the Form Size header and both numbers, text in double quotes
        // and every line ending in CRLF.
        QCOMPARE(*write(d), QByteArray("\"[Form Size]\"\r\n4425\r\n9885\r\n"));
    }

    void everyKindReadsBackAsWritten()
    {
        Design d;
        d.formHeight = 5000;
        // A fractional width checks that the form size keeps its fraction through a write and a
        // parse.
        d.formWidth = 10000.5f;
        d.textboxes << Textbox{QStringLiteral("Name"), {700, 200, 315, 1500}, -2147483640};
        d.labels << Label{{255, QStringLiteral("Arial"), 8.25f, true, false}, QStringLiteral("Label 1"), {700, 200, 195, 720}};
        d.multilines << Multiline{QStringLiteral("Notes"), {1200, 600, 750, 2380}, {0, 0, 675, 1635}, {420, 1740, 315, 615}};
        // An empty item between two others must survive, as checked below, so an empty line inside
        // a list is an item, not an end.
        d.combos << Combo{QStringLiteral("Colour"), QStringLiteral("Combo Box 1"), {700, 200, 315, 1500}, {u"Red"_s, u""_s, u"Blue"_s}};
        // An empty item list must read back empty.
        d.combos << Combo{QStringLiteral("Empty"), QStringLiteral("Combo Box 2"), {700, 200, 315, 1500}, {}};
        d.listboxes << ListBox{QStringLiteral("Size"), {700, 200, 672, 1600}, {u"S"_s, u"M"_s}};
        d.images << Image{QStringLiteral("/p/logo.bmp"), QStringLiteral("logo.bmp"), {700, 200, 480, 480}};
        d.checks << Check{{0, QStringLiteral("Arial"), 10, false, true}, QStringLiteral("Paid"), QStringLiteral("Checkbox 1"), {700, 200, 255, 1635}, 1};
        d.radios << Radio{{0, QStringLiteral("Arial"), 10, false, false}, QStringLiteral("Small"), QStringLiteral("Radio button 1"), {100, 100, 195, 1695}, true, QStringLiteral("1")};
        d.frames << Frame{{600, 100, 400, 1900}};
        d.calendars << Calendar{QStringLiteral("Due"), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 9)), 700, 200};
        d.dataFile = QStringLiteral("/p/orders.mdb");
        const QByteArray bytes = *write(d);
        const Result<Design> r = parse(bytes);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // Writing the parsed design again and comparing bytes checks every field of every kind at
        // once.
        QCOMPARE(*write(*r), bytes);
        QCOMPARE(r->combos[0].items, QStringList({u"Red"_s, u""_s, u"Blue"_s}));
        QVERIFY(r->combos[1].items.isEmpty());
        QCOMPARE(r->radios[0].tag, QStringLiteral("1"));
        QCOMPARE(*r->dataFile, QStringLiteral("/p/orders.mdb"));
        // A calendar section is its data field, the date between hash signs, then Top and Left.
        QVERIFY(bytes.contains("\"[Calendar]\"\r\n\"Due\"\r\n#2024-03-01 13:05:09#\r\n700\r\n200\r\n"));
    }

    void valuesOutsideSectionsArePassedOver()
    {
        // The text and number before the first header and the text after the frame's four numbers
        // are skipped; the frame reads Top 1, Left 2, Height 3, Width 4.
        const Result<Design> r = parse("\"junk\"\r\n12\r\n\"[Radio Frame]\"\r\n1\r\n2\r\n3\r\n4\r\n\"left over\"\r\n");
        QVERIFY(r.ok());
        QCOMPARE(r->frames.size(), 1);
        QCOMPARE(r->frames[0].g.width, 4.0f);
    }

    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("ends inside a section")
            << QByteArray("\"[Textbox]\"\r\n\"Name\"\r\n700\r\n")
            << QStringLiteral("section [Textbox] number 1: line 4: expected a number, found the end of the file (Left)");
        QTest::newRow("a value of the wrong form")
            << QByteArray("\"[Radio Frame]\"\r\n1\r\n\"wide\"\r\n3\r\n4\r\n")
            << QStringLiteral("section [Radio Frame] number 1: line 3: expected a number, found \"wide\" (Left)");
        // A list that runs off the end names the section but no line.
        QTest::newRow("a list without its end")
            << QByteArray("\"[List Box]\"\r\n\"S\"\r\n1\r\n2\r\n3\r\n4\r\n\"[List Contents]\"\r\n\"a\"\r\n")
            << QStringLiteral("section [List Box] number 1: the list of items has no \"[End List Contents]\"");
    }

    void brokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QCOMPARE(parse(bytes).error(), error);
    }

    void aListItemThatEndsAListCannotBeHeld()
    {
        Design d;
        d.listboxes << ListBox{QStringLiteral("Size"), {700, 200, 840, 1635}, {u"S"_s, u"[End List Contents]"_s, u"L"_s}};
        QString error;
        error = write(d).error();
        QCOMPARE(error, QStringLiteral("line 12: a list item cannot be the text \"[End List Contents]\", which ends a "
                                       "list"));
        // The first problem is the one named.
        d.listboxes[0].dataField = QStringLiteral("Say \"hi\"");
        error = write(d).error();
        QCOMPARE(error, QStringLiteral("line 5: cannot store the text \"Say \"hi\"\": it holds a double quote"));
    }

    void filesThatCannotBeReadOrWrittenSayWhy_data()
    {
        QTest::addColumn<QString>("where"); // inside a temporary folder that holds the folder "dir"
        QTest::addColumn<QString>("readError");
        QTest::addColumn<QString>("writeError"); // %1: the temporary folder
        // A missing file cannot be read but can be written, and once saved it reads.
        QTest::newRow("missing file") << QStringLiteral("none.dbd") << QStringLiteral("the file does not exist")
                                      << QString();
        // Writing names the missing folder; %1 is filled with the temporary path, which is known
        // only at run time.
        QTest::newRow("missing folder") << QStringLiteral("gone/a.dbd") << QStringLiteral("the file does not exist")
                                        << QStringLiteral("the folder %1/gone does not exist");
        QTest::newRow("a folder") << QStringLiteral("dir") << QStringLiteral("it is a folder, not a file")
                                  << QStringLiteral("it is a folder, not a file");
        QTest::newRow("no name") << QString() << QStringLiteral("no file name was given")
                                 << QStringLiteral("no file name was given");
    }

    void filesThatCannotBeReadOrWrittenSayWhy()
    {
        QFETCH(QString, where);
        QFETCH(QString, readError);
        QFETCH(QString, writeError);
        QTemporaryDir tmp;
        // Gives the "a folder" row a folder to point at.
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("dir")));
        // An empty where becomes a null path, for the "no name" row.
        const QString path = where.isEmpty() ? QString() : tmp.filePath(where);
        QCOMPARE(readFile(path).error(), QStringLiteral("The project file %1 cannot be read: %2").arg(path, readError));
        Design d;
        const QString saved = saveFile(path, d).error();
        if (writeError.isEmpty()) {
            QCOMPARE(saved, QString());
            QVERIFY(readFile(path).ok());
        } else {
            QCOMPARE(saved, QStringLiteral("The project file %1 cannot be written: %2")
                                .arg(path, QString(writeError).replace(QStringLiteral("%1"), tmp.path())));
        }
    }

    // The limit counts the controls of every kind together: each is a
    // widget that the form paints among its siblings.
    void theControlLimitCountsEveryKind_data()
    {
        QTest::addColumn<int>("textboxes");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("error");
        // 5000 text boxes plus 5000 frames make exactly 10000, which passes; one frame more fails.
        QTest::newRow("at the limit") << 5000 << 5000 << QString();
        QTest::newRow("one past it")
            << 5000 << 5001
            << QStringLiteral("The project file p.dbd cannot be read: it holds 10001 controls, more than the 10000 "
                              "that one form can show");
    }

    void theControlLimitCountsEveryKind()
    {
        QFETCH(int, textboxes);
        QFETCH(int, frames);
        QFETCH(QString, error);
        QByteArray bytes = "\"[Form Size]\"\r\n4425\r\n9885\r\n";
        for (int i = 0; i < textboxes; ++i)
            bytes += "\"[Textbox]\"\r\n\"\"\r\n1\r\n2\r\n3\r\n4\r\n0\r\n";
        for (int i = 0; i < frames; ++i)
            bytes += "\"[Radio Frame]\"\r\n1\r\n2\r\n3\r\n4\r\n";
        const Result<Design> r = readCheckedDesign(bytes, QStringLiteral("p.dbd"));
        QCOMPARE(r.error(), error);
        // The count is taken from an unchecked parse when the checked read refuses, so it is
        // tested on both rows.
        QCOMPARE(controlCount(r ? *r : *parse(bytes)), qsizetype(textboxes + frames));
    }

    // A form's window takes memory for every pixel it covers, so its size
    // has a limit; a control's place and size have one far beyond any
    // design. Each value is checked, in every kind that stores it.
    void formAndPlaceLimits_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("sections");
        QTest::addColumn<QString>("error");
        const QByteArray box = "\"[Textbox]\"\r\n\"\"\r\n700\r\n200\r\n315\r\n1500\r\n0\r\n";
        const QString start = QStringLiteral("The project file p.dbd cannot be read: ");
        const QString form = QStringLiteral("its form is %1 twips %2, more than the 60000 twips (4000 pixels) that a "
                                            "form can measure");
        const QString place = QStringLiteral("section %1 number %2: its %3 is %4 twips, more than the 10000000 twips "
                                             "either way that a control's place or size can be");
        QTest::newRow("the largest form and places")
            << QByteArray("60000\r\n60000") + QByteArray()
            << QByteArray("\"[Textbox]\"\r\n\"\"\r\n-10000000\r\n10000000\r\n10000000\r\n-10000000\r\n0\r\n")
            << QString();
        // Both sides are far too large, but the height is checked first, so the message says high.
        QTest::newRow("a huge form") << QByteArray("2000000000\r\n2000000000") << box
                                     << start + form.arg(u"2000000000"_s, u"high"_s);
        QTest::newRow("a form one twip too wide") << QByteArray("4425\r\n60001") << box
                                                  << start + form.arg(u"60001"_s, u"wide"_s);
        QTest::newRow("a text box too wide")
            << QByteArray("4425\r\n9885") << QByteArray("\"[Textbox]\"\r\n\"\"\r\n700\r\n200\r\n315\r\n2000000000\r\n0\r\n")
            << start + place.arg(u"[Textbox]"_s, u"1"_s, u"Width"_s, u"2000000000"_s);
        QTest::newRow("a multi-line text's button far to the left")
            << QByteArray("4425\r\n9885")
            << box + "\"[Multiline Text]\"\r\n\"\"\r\n1\r\n2\r\n3\r\n4\r\n1\r\n2\r\n3\r\n4\r\n1\r\n-10000001\r\n3\r\n4\r\n"
            << start + place.arg(u"[Multiline Text]"_s, u"1"_s, u"button Left"_s, u"-10000001"_s);
        QTest::newRow("the second frame's height")
            << QByteArray("4425\r\n9885")
            << QByteArray("\"[Radio Frame]\"\r\n1\r\n2\r\n3\r\n4\r\n\"[Radio Frame]\"\r\n1\r\n2\r\n3E+38\r\n4\r\n")
            << start + place.arg(u"[Radio Frame]"_s, u"2"_s, u"Height"_s, u"3E+38"_s);
        QTest::newRow("a calendar far down")
            << QByteArray("4425\r\n9885") << QByteArray("\"[Calendar]\"\r\n\"\"\r\n#2024-01-02#\r\n12345678\r\n0\r\n")
            << start + place.arg(u"[Calendar]"_s, u"1"_s, u"Top"_s, u"12345678"_s);
    }

    void formAndPlaceLimits()
    {
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, sections);
        QFETCH(QString, error);
        const QByteArray bytes = "\"[Form Size]\"\r\n" + form + "\r\n" + sections;
        // Every row parses, so each error comes from readCheckedDesign's limits alone.
        QVERIFY(parse(bytes).ok());
        QCOMPARE(readCheckedDesign(bytes, QStringLiteral("p.dbd")).error(), error);
    }

    // Names Save As and Create refuse: no name once the extension is off,
    // or a character the file cannot store.
    void projectNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        const QString none = QStringLiteral("without its extension it is empty, \".\" or \"..\"");
        QTest::newRow("plain") << u"orders.dbd"_s << u"orders"_s << QString();
        // Brackets and a star are accepted: only an empty name, dots alone, a line break or an
        // unstorable character is refused.
        QTest::newRow("brackets and a star") << u"b[1]*.dbd"_s << u"b[1]*"_s << QString();
        QTest::newRow("dots inside") << u"a..b.dbd"_s << u"a..b"_s << QString();
        // Letters outside the code page are accepted because the file can switch to UTF-8.
        QTest::newRow("letters outside the code page") << u"\u0141\u00f3d\u017a \u2192 \u03a9.dbd"_s
                                                       << u"\u0141\u00f3d\u017a \u2192 \u03a9"_s << QString();
        QTest::newRow("empty") << QString() << QString() << none;
        QTest::newRow("the extension alone") << u".dbd"_s << QString() << none;
        // Taking ".dbd" off "..dbd" leaves ".", which names no file.
        QTest::newRow("one dot") << u"..dbd"_s << u"."_s << none;
        QTest::newRow("two dots") << u"...dbd"_s << u".."_s << none;
        QTest::newRow("a line break") << u"a\nb.dbd"_s << u"a\nb"_s
                                      << QStringLiteral("it holds a line break, which the project file cannot store");
        // A lone first half of a surrogate pair cannot be encoded in any form the file uses.
        QTest::newRow("half of a character pair") << u"a"_s + QChar(0xD800) + u".dbd"_s << u"a"_s + QChar(0xD800)
                                                  << QStringLiteral("it holds the character U+D800, which the "
                                                                    "project file cannot store");
    }

    void projectNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // The name is stripped of its extension even when it is then refused.
        QCOMPARE(projectName(title), name);
        QCOMPARE(projectNameProblem(title),
                 problem.isEmpty() ? QString()
                                   : QStringLiteral("The file name %1 cannot name a project: %2").arg(title, problem));
    }

    void bareNames()
    {
        // Backslashes separate folders as well as slashes, and a name with no folder comes back
        // unchanged.
        QCOMPARE(bareFileName(QStringLiteral("C:\\pics\\a.bmp")), QStringLiteral("a.bmp"));
        QCOMPARE(bareFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("passwd"));
        QCOMPARE(bareFileName(QStringLiteral("a.bmp")), QStringLiteral("a.bmp"));
    }
};

QTEST_MAIN(tst_projectfile)
#include "tst_projectfile.moc"
