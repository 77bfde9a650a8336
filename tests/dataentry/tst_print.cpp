#include "helper_fixture.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "dao.h"
#include "module1.h"
#include "app.h"
#include "printer.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"
#include "printout.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Module1;
using namespace fixture;
using rt::PrintItem;
using rt::PrintReceived;
using testsupport::printedFiles;
using testsupport::runTool;

// A text box's data field and place (Left, Top).
struct Place {
    QString field;
    float left, top;
};
Q_DECLARE_METATYPE(Place)

// Printing the record shown: as text through the printer dialog (button 12
// and its menu item 2), or as the form's image (menu item 1), read back from
// what the printer received and from the PDF it wrote.
class tst_print : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;

    // Text boxes at their places (Left, Top), on a form of the given outer size.
    static projectfile::Design textboxes(const QList<Place> &places, float width = 10035, float height = 4950)
    {
        projectfile::Design d;
        d.hasFormSize = true;
        d.formWidth = width;
        d.formHeight = height;
        for (const Place &p : places) {
            projectfile::Textbox t;
            t.dataField = p.field;
            t.g = tlhw(p.top, p.left, 285, 900);
            d.textboxes << t;
        }
        return d;
    }

    static projectfile::Design oneMultiline()
    {
        projectfile::Design d;
        projectfile::Multiline m;
        m.dataField = QStringLiteral("Notes");
        m.frame = tlhw(900, 200, 735, 2415);
        m.text = tlhw(0, 0, 675, 1635);
        m.button = tlhw(0, 1740, 315, 615);
        d.multilines << m;
        return d;
    }

    static projectfile::Radio radio(const QString &field, float left, float top, const QString &tag)
    {
        projectfile::Radio r;
        r.dataField = field;
        r.caption = field;
        r.g = tlhw(top, left, 255, 500);
        r.fontName = QStringLiteral("MS Sans Serif");
        r.tag = tag;
        return r;
    }

    static QString printedFolder() { return rt::Printer::printedFolder(); }
    static QString line(const QList<PrintItem> &items)
    {
        QStringList parts;
        for (const PrintItem &i : items)
            parts << QStringLiteral("%1:%2").arg(i.column).arg(i.text);
        return parts.join(QLatin1Char(' '));
    }

    // The lines received, each as "column:text column:text", "" for an
    // empty line; `size` picks those printed in that font size (0: all).
    static QStringList received(float size = 0)
    {
        QStringList out;
        for (const PrintReceived &r : rt::printer().received())
            if (r.kind == PrintReceived::Line && (size == 0 || r.fontSize == size))
                out << line(r.items);
        return out;
    }

    // The entries' lines of the last print: the 10-point lines.
    static QStringList entries() { return received(10); }

    // Prints the record as text with the printer dialog confirmed.
    static void printText(Form2 *f)
    {
        rt::printer().clearReceived();
        f->Toolbar1->click(toolbarbutton::Print);
    }

    static QString entry(const QString &name, const QString &value)
    {
        return QStringLiteral("5:%1 42:%2").arg(name, value);
    }

    // The lines of entries that each print on one line.
    static QStringList oneLineEach(const QStringList &namesAndValues)
    {
        QStringList out;
        for (int i = 0; i + 1 < namesAndValues.size(); i += 2)
            out << QString() << entry(namesAndValues[i], namesAndValues[i + 1]);
        return out;
    }

    struct PdfWord {
        QString text;
        double xMax;
    };
    // The words of a printed PDF, each with where it ends, and the edge of
    // the printable area: the page less its margin of half an inch.
    static QList<PdfWord> pdfWords(const QString &pdf, double *edge)
    {
        const QString boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        if (boxes.startsWith(QStringLiteral("FAILED")))
            qWarning("%s", qPrintable(boxes));
        const QRegularExpressionMatch pageMatch = QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\"")).match(boxes);
        *edge = pageMatch.hasMatch() ? pageMatch.captured(1).toDouble() - 36 : -1;
        const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
        QList<PdfWord> words;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words.append({m.captured(2), m.captured(1).toDouble()});
        }
        return words;
    }

private slots:
    void init()
    {
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        designfilepath.clear();
        designfilebase.clear();
        rt::printer().clearReceived();
    }

    void cleanup()
    {
        unloadForms();
        rt::printer().KillDoc();
        QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->unexpected.join(QLatin1Char('\n'))));
        m_dialogs.reset();
        m_app.reset();
    }

    // The header in 12 points at columns 5 and 35, the entries in 10, then
    // the end of the document and the message; the form is left as it was.
    void headerEntriesAndMessage()
    {
        const QString path = addProject(QStringLiteral("people"), textboxes({{QStringLiteral("Name"), 200, 900}}),
                                        {{7, QStringLiteral("Ann")}});
        Form2 *f = openProject(path);
        m_dialogs->answerPrinter(true);
        printText(f);

        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->shown.at(0).kind, QStringLiteral("printer"));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Record Sent to Printer")});

        const QStringList header = received(12);
        QCOMPARE(header.size(), 6);
        QCOMPARE(header.at(0), QStringLiteral("5:Record print from database  35:") + designfilebase);
        QVERIFY(designfilebase.endsWith(QStringLiteral("/database/people")));
        QVERIFY2(QRegularExpression(QStringLiteral("^5:Printed on  35:\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                     .match(header.at(1))
                     .hasMatch(),
                 qPrintable(header.at(1)));
        QCOMPARE(header.mid(2), (QStringList{QString(), QStringLiteral("5:Record number  35:7"), QString(), QString()}));
        QCOMPARE(entries(), oneLineEach({QStringLiteral("Name"), QStringLiteral("Ann")}));

        QList<int> kinds;
        for (const PrintReceived &r : rt::printer().received())
            if (r.kind != PrintReceived::Line)
                kinds << r.kind;
        QCOMPARE(kinds, (QList<int>{PrintReceived::FontSize, PrintReceived::FontSize, PrintReceived::EndDoc}));
        QCOMPARE(rt::printer().received().last().file.isEmpty(), false);
        QCOMPARE(printedFiles().size(), 1);
        QVERIFY(printedFiles().first().startsWith(QStringLiteral("people-record-7-")));

        QCOMPARE(f->MousePointer(), 0);
        QCOMPARE(f->StatusBar1->panelText(6), QStringLiteral("VIEW"));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        // Row 0 of the entry table is never used.
        QCOMPARE(printfields.size(), 2);
        QCOMPARE(printfields[1][0].toString(), QStringLiteral("Name"));
    }

    // The entries come column by column (1000 twips wide from the form's left
    // edge), each column from top to bottom, and within one cell in the
    // form's control order.
    void entriesFollowThePlaces_data()
    {
        QTest::addColumn<QList<Place>>("places");
        QTest::addColumn<QStringList>("order");
        const auto s = [](const char *t) { return QString::fromLatin1(t); };
        QTest::newRow("an earlier column first, although lower")
            << QList<Place>{{s("High"), 1500, 500}, {s("Low"), 500, 1500}} << QStringList{s("Low"), s("High")};
        QTest::newRow("Left 1000 is in the second column, Left 0 in the first")
            << QList<Place>{{s("At1000"), 1000, 700}, {s("At999"), 999, 2000}, {s("At0"), 0, 3000}}
            << QStringList{s("At999"), s("At0"), s("At1000")};
        QTest::newRow("one cell in the form's control order")
            << QList<Place>{{s("Second"), 900, 900}, {s("First"), 100, 700}} << QStringList{s("Second"), s("First")};
        // The sweep once stopped at the last whole thousand of twips inside
        // the form: on this 4950-twip-high form nothing at Top 4000 or
        // more, and nothing at Left 10000 or more, was printed.
        QTest::newRow("near the bottom and the right edge")
            << QList<Place>{{s("Bottom"), 200, 4200}, {s("Top"), 200, 700}, {s("Right"), 10010, 700}}
            << QStringList{s("Top"), s("Bottom"), s("Right")};
        QTest::newRow("beyond the form's edge")
            << QList<Place>{{s("Outside"), 12500, 6100}, {s("Inside"), 200, 700}}
            << QStringList{s("Inside"), s("Outside")};
    }

    void entriesFollowThePlaces()
    {
        QFETCH(QList<Place>, places);
        QFETCH(QStringList, order);
        QVariantList row{1};
        for (const Place &p : places)
            row << QStringLiteral("v") + p.field;
        Form2 *f = openProject(addProject(QStringLiteral("places"), textboxes(places), {row}));
        m_dialogs->answerPrinter(true);
        printText(f);
        QStringList expected;
        for (const QString &name : order)
            expected << name << QStringLiteral("v") + name;
        QCOMPARE(entries(), oneLineEach(expected));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Record Sent to Printer")});
    }

    // One element of every kind: labels and pictures give no entry, option
    // buttons print where their frame stands, each with its own field.
    void everyKindOfControl()
    {
        const QString path =
            addProject(QStringLiteral("every"), everyKind(),
                       {{3, QStringLiteral("Ann"), QStringLiteral("line one"), QStringLiteral("Green"),
                         QStringLiteral("Large"), -1, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("2021-03-04 00:00:00")}});
        Form2 *f = openProject(path);
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(entries(),
                 oneLineEach({QStringLiteral("Notes"), QStringLiteral("line one"), QStringLiteral("Paid"),
                              QStringLiteral("1"), QStringLiteral("Cash"), QStringLiteral("False"),
                              QStringLiteral("Card"), QStringLiteral("True"), QStringLiteral("Name"),
                              QStringLiteral("Ann"), QStringLiteral("Post"), QStringLiteral("True"),
                              QStringLiteral("Colour"), QStringLiteral("Green"), QStringLiteral("Size"),
                              QStringLiteral("Large"), QStringLiteral("Due"), QStringLiteral("04/03/2021")}));
    }

    // A text box without a data field gives no entry, nor does a label.
    void unboundControlsGiveNoEntry()
    {
        projectfile::Design d = textboxes({{QStringLiteral(""), 200, 700}, {QStringLiteral("Kept"), 200, 1200}});
        projectfile::Label l;
        l.caption = QStringLiteral("Caption");
        l.g = tlhw(700, 1200, 195, 600);
        l.fontName = QStringLiteral("MS Sans Serif");
        d.labels << l;
        const QString dbd = projectPath(QStringLiteral("unbound"));
        QCOMPARE(writeProject(dbd, d), QString());
        QCOMPARE(makeDatabase(QDir(databaseFolder()).filePath(QStringLiteral("unbound.mdb")),
                              {{QStringLiteral("Kept"), dao::dbText}}, {{1, QStringLiteral("yes")}}),
                 QString());
        Form2 *f = openProject(dbd);
        QCOMPARE(f->textb1.UBound(), 2);
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(entries(), oneLineEach({QStringLiteral("Kept"), QStringLiteral("yes")}));
    }

    // Three option buttons of one group print together where their frame
    // lies, in 50-twip columns and rows inside it, each with the field of
    // its own caption label and True only for the chosen one.
    void anOptionGroupPrintsWhereItsFrameLies()
    {
        projectfile::Design d = textboxes({{QStringLiteral("Before"), 200, 500}, {QStringLiteral("After"), 1500, 3000}});
        projectfile::Frame frame;
        frame.g = tlhw(700, 1200, 1000, 1300);
        d.frames << frame;
        d.radios << radio(QStringLiteral("Lower"), 60, 360, QStringLiteral("1"))
                 << radio(QStringLiteral("Upper"), 60, 60, QStringLiteral("1"))
                 << radio(QStringLiteral("Right"), 600, 30, QStringLiteral("1"));
        Form2 *f = openProject(addProject(QStringLiteral("group"), d,
                                          {{1, QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("0"),
                                            QStringLiteral("1"), QStringLiteral("0")}}));
        QCOMPARE(f->radio1(1)->containerControl(), f->radframe(1));
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(entries(), oneLineEach({QStringLiteral("Before"), QStringLiteral("b"), QStringLiteral("Upper"),
                                         QStringLiteral("True"), QStringLiteral("Lower"), QStringLiteral("False"),
                                         QStringLiteral("Right"), QStringLiteral("False"), QStringLiteral("After"),
                                         QStringLiteral("a")}));
    }

    // An option button in no group prints where it stands on the form.
    void anUngroupedOptionButtonPrintsWhereItStands()
    {
        projectfile::Design d = textboxes({{QStringLiteral("First"), 200, 200}, {QStringLiteral("Next"), 1200, 100}});
        d.radios << radio(QStringLiteral("Alone"), 200, 2500, QString());
        Form2 *f = openProject(addProject(QStringLiteral("alone"), d,
                                          {{1, QStringLiteral("f"), QStringLiteral("n"), QStringLiteral("1")}}));
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(entries(), oneLineEach({QStringLiteral("First"), QStringLiteral("f"), QStringLiteral("Alone"),
                                         QStringLiteral("True"), QStringLiteral("Next"), QStringLiteral("n")}));
    }

    // A value prints in pieces of at most 60 characters, each after the
    // field name.
    void longValuesAreWrapped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("pieces");
        const QString x60 = QString(60, QLatin1Char('x'));
        QTest::newRow("60 characters without a blank") << x60 << QStringList{x60};
        const QString first = QString(39, QLatin1Char('a')) + QLatin1Char(' ');
        const QString rest = QString(21, QLatin1Char('b'));
        QTest::newRow("61 characters, a blank at 40") << first + rest << QStringList{first, rest};
        QTest::newRow("a line break") << QStringLiteral("ab\r\ncd") << QStringList{QStringLiteral("ab\r\n"), QStringLiteral("cd")};
        QTest::newRow("a leading line break") << QStringLiteral("\r\nhello") << QStringList{QStringLiteral("hello")};
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("61 characters without a blank")
            << QString(61, QLatin1Char('z')) << QStringList{QString(60, QLatin1Char('z')), QStringLiteral("z")};
        QTest::newRow("130 characters without a blank")
            << QString(130, QLatin1Char('q'))
            << QStringList{QString(60, QLatin1Char('q')), QString(60, QLatin1Char('q')), QString(10, QLatin1Char('q'))};
        // A line break that follows a full line at once ends that line; it
        // prints no line of its own holding only the field name.
        const QString a59 = QString(59, QLatin1Char('a'));
        const QString a60 = QString(60, QLatin1Char('a'));
        QTest::newRow("a line break right after the 59th character")
            << a59 + QStringLiteral("\r\nbc") << QStringList{a59 + QStringLiteral("\r\n"), QStringLiteral("bc")};
        QTest::newRow("a line break right after the 60th character")
            << a60 + QStringLiteral("\r\nbc") << QStringList{a60 + QStringLiteral("\r\n"), QStringLiteral("bc")};
        const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running far away");
        QTest::newRow("words") << words
                               << QStringList{QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on "),
                                              QStringLiteral("running far away")};
    }

    void longValuesAreWrapped()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, pieces);
        Form2 *f = openProject(addProject(QStringLiteral("wrap"), oneMultiline(),
                                          {{1, value.isNull() ? QVariant() : QVariant(value)}}));
        QCOMPARE(f->mltext1(1)->Text(), value);
        m_dialogs->answerPrinter(true);
        printText(f);
        QStringList expected{QString()};
        for (const QString &p : pieces)
            expected << entry(QStringLiteral("Notes"), p);
        QCOMPARE(entries(), expected);
    }

    void checkBoxesPrintTheirValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("unticked") << 0;
        QTest::newRow("ticked") << 1;
        QTest::newRow("grey") << 2;
    }

    void checkBoxesPrintTheirValue()
    {
        QFETCH(int, value);
        projectfile::Design d;
        projectfile::Check ch;
        ch.dataField = QStringLiteral("Paid");
        ch.caption = QStringLiteral("Paid");
        ch.g = tlhw(700, 200, 255, 1200);
        ch.fontName = QStringLiteral("MS Sans Serif");
        d.checks << ch;
        Form2 *f = openProject(addProject(QStringLiteral("check"), d, {{1, 0}}));
        f->Check1(1)->setValue(value);
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(entries(), oneLineEach({QStringLiteral("Paid"), QString::number(value)}));
    }

    void datesPrintAsTheFormShowsThem_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("printed");
        QTest::newRow("a day") << QVariant(QStringLiteral("2020-03-04 00:00:00")) << QStringLiteral("04/03/2020");
        QTest::newRow("with a time") << QVariant(QStringLiteral("2020-03-04 10:30:05"))
                                     << QStringLiteral("04/03/2020 10:30:05");
        QTest::newRow("none") << QVariant() << QString();
    }

    void datesPrintAsTheFormShowsThem()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, printed);
        projectfile::Design d;
        projectfile::Calendar c;
        c.dataField = QStringLiteral("Due");
        c.value = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        c.left = 200;
        c.top = 700;
        d.calendars << c;
        Form2 *f = openProject(addProject(QStringLiteral("dates"), d, {{1, stored}}));
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(entries(), oneLineEach({QStringLiteral("Due"), printed}));
    }

    // Cancel in the printer dialog prints nothing and says nothing.
    void cancelPrintsNothing()
    {
        Form2 *f = openProject(addProject(QStringLiteral("cancel"), textboxes({{QStringLiteral("Name"), 200, 900}}),
                                          {{1, QStringLiteral("Ann")}}));
        m_dialogs->answerPrinter(false);
        printText(f);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->shown.at(0).kind, QStringLiteral("printer"));
        QVERIFY(rt::printer().received().isEmpty());
        QVERIFY(!rt::printer().inDocument());
        QCOMPARE(printedFiles(), QStringList());
        QCOMPARE(f->MousePointer(), 0);
    }

    // A print that cannot be written says so, and nothing is left behind.
    void aFailedPrintSaysWhy()
    {
        Form2 *f = openProject(addProject(QStringLiteral("fails"), textboxes({{QStringLiteral("Name"), 200, 900}}),
                                          {{1, QStringLiteral("Ann")}}));
        const QString folder = printedFolder();
        QVERIFY(QDir(folder).removeRecursively());
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(m_dialogs->messages(),
                 QStringList{QStringLiteral("The record was not printed: the folder %1 does not exist.").arg(folder)});
        QVERIFY(!rt::printer().inDocument());
        QCOMPARE(rt::printer().received().last().kind, PrintReceived::Line);
        QCOMPARE(f->MousePointer(), 0);
        QVERIFY(!QFileInfo::exists(folder));

        // A file where the folder should be.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_dialogs->clear();
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(m_dialogs->messages(),
                 QStringList{QStringLiteral("The record was not printed: %1 is not a folder.").arg(folder)});
    }

    void anEmptyTableHasNothingToPrint()
    {
        Form2 *f = openProject(addProject(QStringLiteral("empty"), textboxes({{QStringLiteral("Name"), 200, 900}}), {}));
        printText(f);
        QCOMPARE(m_dialogs->messages(),
                 QStringList{QStringLiteral("The record was not printed: the database holds no record to print.")});
        QCOMPARE(m_dialogs->shown.size(), 1);
        QVERIFY(rt::printer().received().isEmpty());
        QCOMPARE(printedFiles(), QStringList());
        QCOMPARE(f->MousePointer(), 0);
    }

    // The table's 1000 rows for entries are no limit: every bound control
    // prints. (The boxes share one field, which keeps the database small.)
    void moreThanAThousandEntries()
    {
        QList<Place> places;
        for (int i = 1; i <= 1003; ++i)
            places.append({QStringLiteral("F"), float(100 + (i % 10) * 1000), float(700 + (i / 10) * 40)});
        const QString dbd = projectPath(QStringLiteral("many"));
        QCOMPARE(writeProject(dbd, textboxes(places)), QString());
        QCOMPARE(makeDatabase(QDir(databaseFolder()).filePath(QStringLiteral("many.mdb")),
                              {{QStringLiteral("F"), dao::dbText}}, {{1, QStringLiteral("v")}}),
                 QString());
        Form2 *f = openProject(dbd);
        QCOMPARE(f->textb1.UBound(), 1003);
        m_dialogs->answerPrinter(true);
        printText(f);
        QStringList expected;
        for (int i = 1; i <= 1003; ++i)
            expected << QString() << entry(QStringLiteral("F"), QStringLiteral("v"));
        QCOMPARE(entries(), expected);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Record Sent to Printer")});
        QCOMPARE(printfields.size(), 1004);
    }

    // The user reaches "Form Image" through the arrow at the Print button's
    // right edge, which the gap after the button once covered.
    void theMenuOpensFromTheArrow()
    {
        Form2 *f = openProject(addProject(QStringLiteral("arrow"), textboxes({{QStringLiteral("Name"), 200, 900}}),
                                          {{1, QStringLiteral("Ann")}}));
        QToolButton *print = f->Toolbar1->button(toolbarbutton::Print);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QPoint arrow(print->width() - 4, print->height() / 2);
        QCOMPARE(f->Toolbar1->childAt(print->mapTo(f->Toolbar1, arrow)), print);
        QStringList items;
        QTimer::singleShot(0, this, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : menu->actions())
                    items << a->text();
                menu->actions().first()->trigger();
                menu->close();
            }
        });
        QTest::mouseClick(print, Qt::LeftButton, {}, arrow);
        QCOMPARE(items, (QStringList{QStringLiteral("Form Image"), QStringLiteral("Form Text")}));
        QCOMPARE(rt::printer().received().first().kind, PrintReceived::Picture);
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // Menu item 2 prints the text as the button does; any other item nothing.
    void theMenuItems()
    {
        Form2 *f = openProject(addProject(QStringLiteral("menu"), textboxes({{QStringLiteral("Name"), 200, 900}}),
                                          {{1, QStringLiteral("Ann")}}));
        m_dialogs->answerPrinter(true);
        f->Toolbar1->clickMenu(toolbarbutton::Print, Form2::formTextItem);
        QCOMPARE(entries(), oneLineEach({QStringLiteral("Name"), QStringLiteral("Ann")}));
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Record Sent to Printer")});
        rt::printer().clearReceived();
        m_dialogs->clear();
        f->Toolbar1_ButtonMenuClick(toolbarbutton::Print, 3);
        QVERIFY(rt::printer().received().isEmpty());
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // "Form Image": a page holding a picture of the form's window with the
    // record, without the dialog and without a message.
    void formImage()
    {
        Form2 *f = openProject(addProject(QStringLiteral("image"), everyKind(),
                                          {{3, QStringLiteral("Ann"), QStringLiteral("n"), QStringLiteral("Red"),
                                            QStringLiteral("Small"), 0, QStringLiteral("1"), QStringLiteral("0"),
                                            QStringLiteral("0"), QStringLiteral("2021-03-04 00:00:00")}}));
        f->Toolbar1->clickMenu(toolbarbutton::Print, Form2::formImageItem);
        QVERIFY(m_dialogs->shown.isEmpty());

        const QList<PrintReceived> &got = rt::printer().received();
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(0).kind, PrintReceived::Picture);
        QCOMPARE(got.at(0).pixels, f->size());
        QCOMPARE(got.at(0).twips, QSizeF(f->ScaleWidth(), f->ScaleHeight()));
        QCOMPARE(got.at(1).kind, PrintReceived::EndDoc);
        const QString pdf = got.at(1).file;
        QCOMPARE(QFileInfo(pdf).absolutePath(), printedFolder());
        QVERIFY(QFileInfo(pdf).fileName().startsWith(QStringLiteral("image-form-3-")));

        // The PDF holds one page with the picture at its pixels.
        const QStringList images =
            runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3); // two heading lines, one image
        const QStringList cols = images.at(2).simplified().split(QLatin1Char(' '));
        QCOMPARE(cols.at(0), QStringLiteral("1")); // page
        QCOMPARE(cols.at(3).toInt(), f->width());
        QCOMPARE(cols.at(4).toInt(), f->height());
    }

    // Read back from the PDF as a user would see it: the header, then each
    // name at one column and each value at another.
    // A piece is cut so that it fits the line, whatever width its
    // characters are drawn with: full-width letters, or letters of a script
    // the fixed-pitch face lacks (drawn by another face, wider than a
    // column). Each value ends in a plain Z, whose place the PDF tells.
    void wideCharactersStayOnThePage_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("full-width letters") << QString(59, QChar(0xFF38)) + QLatin1Char('Z');
        QTest::newRow("letters of another script") << QString(59, QChar(0x0710)) + QLatin1Char('Z');
        QString faces;
        for (int i = 0; i < 29; ++i)
            faces += QString::fromUcs4(U"\U0001F600", 1); // two halves each
        QTest::newRow("faces drawn by another face") << faces + QLatin1Char('Z');
        QTest::newRow("words of another script")
            << (QString(20, QChar(0x0710)) + QLatin1Char(' ') + QString(38, QChar(0x0710)) + QLatin1Char('Z'));
    }

    void wideCharactersStayOnThePage()
    {
        QFETCH(QString, value);
        Form2 *f = openProject(addProject(QStringLiteral("wide"), oneMultiline(), {{1, value}}));
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Record Sent to Printer")});

        // Nothing of the value is lost, and no piece is longer than 60.
        QString printed;
        for (const QString &l : entries()) {
            if (l.isEmpty())
                continue;
            QVERIFY2(l.startsWith(QStringLiteral("5:Notes 42:")), qPrintable(l));
            const QString piece = l.mid(11);
            QVERIFY(piece.size() <= 60);
            printed += piece;
        }
        QCOMPARE(printed, value);

        // Every word the PDF holds ends within the printable area.
        double edge = 0;
        const QList<PdfWord> words = pdfWords(QDir(printedFolder()).filePath(printedFiles().first()), &edge);
        QVERIFY(edge > 0);
        bool sawZ = false;
        for (const PdfWord &w : words) {
            QVERIFY2(w.xMax <= edge + 0.5, qPrintable(QStringLiteral("%1 ends at %2, past %3").arg(w.text).arg(w.xMax).arg(edge)));
            sawZ = sawZ || w.text.endsWith(QLatin1Char('Z'));
        }
        QVERIFY(sawZ);
    }

    // From a program folder whose path is long, the header's path wraps at
    // the page's edge and goes on below its first line; a field name too
    // long for the line wraps too. Every piece ends within the printable
    // area, and nothing of either is lost.
    void longHeaderLinesAndNamesStayOnThePage()
    {
        QTemporaryDir outer;
        QString longFolder = outer.path();
        for (int i = 1; i <= 4; ++i)
            longFolder += QStringLiteral("/a-folder-name-as-long-as-people-might-have-%1").arg(i);
        QVERIFY(testsupport::copyLayout(m_app->path(), longFolder));
        rt::setProgramFolder(longFolder);
        Form2 *f = openProject(addProject(QStringLiteral("people"), textboxes({{QStringLiteral("Name"), 200, 900}}),
                                          {{7, QStringLiteral("Ann")}}));
        QVERIFY(designfilebase.startsWith(longFolder));
        const QString longName = QStringLiteral("Field") + QString(150, QLatin1Char('N'));
        f->textb1(1)->DataField = longName;
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Record Sent to Printer")});

        // The path's pieces: the first after the header's name, the rest
        // below it at the same column.
        const QStringList header = received(12);
        QVERIFY2(header.at(0).startsWith(QStringLiteral("5:Record print from database  35:")), qPrintable(header.at(0)));
        QString path = header.at(0).mid(QStringLiteral("5:Record print from database  35:").size());
        int next = 1;
        for (; next < header.size() && header.at(next).startsWith(QStringLiteral("35:")); ++next)
            path += header.at(next).mid(3);
        QVERIFY2(next > 1, qPrintable(header.join(QLatin1Char('\n'))));
        QCOMPARE(path, designfilebase);
        QVERIFY(header.at(next).startsWith(QStringLiteral("5:Printed on  35:")));
        QCOMPARE(header.mid(next + 1), (QStringList{QString(), QStringLiteral("5:Record number  35:7"), QString(), QString()}));

        // The name's pieces, each on a line of its own but the last, which
        // carries the value.
        const QStringList lines = entries();
        QVERIFY2(lines.size() > 2 && lines.first().isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        QString name;
        for (int i = 1; i + 1 < lines.size(); ++i) {
            QVERIFY2(lines.at(i).startsWith(QStringLiteral("5:")) && !lines.at(i).contains(QStringLiteral(" 42:")),
                     qPrintable(lines.at(i)));
            name += lines.at(i).mid(2);
        }
        QVERIFY2(lines.last().endsWith(QStringLiteral(" 42:Ann")), qPrintable(lines.last()));
        name += lines.last().mid(2).chopped(QStringLiteral(" 42:Ann").size());
        QCOMPARE(name, longName);

        double edge = 0;
        const QList<PdfWord> words = pdfWords(QDir(printedFolder()).filePath(printedFiles().first()), &edge);
        QVERIFY(edge > 0);
        QString all;
        for (const PdfWord &w : words) {
            QVERIFY2(w.xMax <= edge + 0.5, qPrintable(QStringLiteral("%1 ends at %2, past %3").arg(w.text).arg(w.xMax).arg(edge)));
            all += w.text;
        }
        QVERIFY2(all.contains(designfilebase), qPrintable(all));
        QVERIFY2(all.contains(longName + QStringLiteral("Ann")), qPrintable(all));
        rt::setProgramFolder(m_app->path());
    }

    void thePdfReads()
    {
        projectfile::Design d = oneMultiline();
        projectfile::Textbox t;
        t.dataField = QStringLiteral("Name");
        t.g = tlhw(700, 3000, 285, 1200);
        d.textboxes << t;
        const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running far away");
        Form2 *f = openProject(addProject(QStringLiteral("pdf"), d, {{12, QStringLiteral("Ann"), words}}));
        m_dialogs->answerPrinter(true);
        printText(f);
        QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Record Sent to Printer")});
        QCOMPARE(printedFiles().size(), 1);
        const QString pdf = QDir(printedFolder()).filePath(printedFiles().first());
        const QStringList lines = testsupport::pdfLayoutLines(pdf);
        const QString text = lines.join(QLatin1Char('\n'));
        const auto find = [&](const QString &start) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines.at(i).trimmed().startsWith(start))
                    return i;
            return -1;
        };
        const int title = find(QStringLiteral("Record print from database"));
        QVERIFY2(title >= 0, qPrintable(text));
        QCOMPARE(lines.at(title).simplified(), QStringLiteral("Record print from database ") + designfilebase);
        QVERIFY(lines.at(find(QStringLiteral("Printed on"))).simplified().startsWith(QStringLiteral("Printed on ")));
        QCOMPARE(lines.at(find(QStringLiteral("Record number"))).simplified(), QStringLiteral("Record number 12"));

        const int notes = find(QStringLiteral("Notes"));
        const int name = find(QStringLiteral("Name"));
        QVERIFY2(notes > title && name > notes, qPrintable(text));
        QCOMPARE(lines.at(notes).simplified(),
                 QStringLiteral("Notes The quick brown fox jumps over the lazy dog and keeps on"));
        QCOMPARE(lines.at(notes + 1).simplified(), QStringLiteral("Notes running far away"));
        QCOMPARE(lines.at(name).simplified(), QStringLiteral("Name Ann"));
        // The names stand at one column, the values at another.
        const qsizetype at = lines.at(notes).indexOf(QStringLiteral("Notes"));
        const qsizetype valueAt = lines.at(notes).indexOf(QStringLiteral("The quick"));
        QCOMPARE(lines.at(notes + 1).indexOf(QStringLiteral("Notes")), at);
        QCOMPARE(lines.at(name).indexOf(QStringLiteral("Name")), at);
        QCOMPARE(lines.at(notes + 1).indexOf(QStringLiteral("running")), valueAt);
        QCOMPARE(lines.at(name).indexOf(QStringLiteral("Ann")), valueAt);
    }
};

QTEST_MAIN(tst_print)
#include "tst_print.moc"
