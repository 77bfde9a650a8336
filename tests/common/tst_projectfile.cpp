#include "common/projectfile.h"

#include <QTest>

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
        QCOMPARE(write(d), QByteArray("\"[Form Size]\"\r\n4425\r\n9885\r\n"));
    }

    void everyKindReadsBackAsWritten()
    {
        Design d;
        d.formHeight = 5000;
        d.formWidth = 10000.5f;
        d.textboxes << Textbox{QStringLiteral("Name"), {700, 200, 315, 1500}, -2147483640};
        d.labels << Label{QStringLiteral("Label 1"), {700, 200, 195, 720}, 255, QStringLiteral("Arial"), true, false, 8.25f};
        d.multilines << Multiline{QStringLiteral("Notes"), {1200, 600, 750, 2380}, {0, 0, 675, 1635}, {420, 1740, 315, 615}};
        d.combos << Combo{QStringLiteral("Colour"), QStringLiteral("Combo Box 1"), {700, 200, 315, 1500}, {"Red", "", "Blue"}};
        d.combos << Combo{QStringLiteral("Empty"), QStringLiteral("Combo Box 2"), {700, 200, 315, 1500}, {}};
        d.listboxes << ListBox{QStringLiteral("Size"), {700, 200, 672, 1600}, {"S", "M"}};
        d.images << Image{QStringLiteral("/p/logo.bmp"), QStringLiteral("logo.bmp"), {700, 200, 480, 480}};
        d.checks << Check{QStringLiteral("Paid"), QStringLiteral("Checkbox 1"), {700, 200, 255, 1635}, 1, 0, QStringLiteral("Arial"), 10, false, true};
        d.radios << Radio{QStringLiteral("Small"), QStringLiteral("Radio button 1"), {100, 100, 195, 1695}, true, 0, QStringLiteral("Arial"), 10, false, false, QStringLiteral("1")};
        d.frames << Frame{{600, 100, 400, 1900}};
        d.calendars << Calendar{QStringLiteral("Due"), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 9)), 700, 200};
        d.dataFile = QStringLiteral("/p/orders.mdb");
        const QByteArray bytes = write(d);
        const ReadResult r = parse(bytes);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(write(r.design), bytes);
        QCOMPARE(r.design.combos[0].items, QStringList({"Red", "", "Blue"}));
        QVERIFY(r.design.combos[1].items.isEmpty());
        QCOMPARE(r.design.radios[0].tag, QStringLiteral("1"));
        QCOMPARE(*r.design.dataFile, QStringLiteral("/p/orders.mdb"));
        QVERIFY(bytes.contains("\"[Calendar]\"\r\n\"Due\"\r\n#2024-03-01 13:05:09#\r\n700\r\n200\r\n"));
    }

    void valuesOutsideSectionsArePassedOver()
    {
        const ReadResult r = parse("\"junk\"\r\n12\r\n\"[Radio Frame]\"\r\n1\r\n2\r\n3\r\n4\r\n\"left over\"\r\n");
        QVERIFY(r.ok());
        QCOMPARE(r.design.frames.size(), 1);
        QCOMPARE(r.design.frames[0].g.width, 4.0f);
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
        QTest::newRow("a list without its end")
            << QByteArray("\"[List Box]\"\r\n\"S\"\r\n1\r\n2\r\n3\r\n4\r\n\"[List Contents]\"\r\n\"a\"\r\n")
            << QStringLiteral("section [List Box] number 1: the list of items has no \"[End List Contents]\"");
    }

    void brokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QCOMPARE(parse(bytes).error, error);
    }

    void bareNames()
    {
        QCOMPARE(bareFileName(QStringLiteral("C:\\pics\\a.bmp")), QStringLiteral("a.bmp"));
        QCOMPARE(bareFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("passwd"));
        QCOMPARE(bareFileName(QStringLiteral("a.bmp")), QStringLiteral("a.bmp"));
    }
};

QTEST_MAIN(tst_projectfile)
#include "tst_projectfile.moc"
