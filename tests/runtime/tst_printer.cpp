#include "printer.h"
#include "scripteddialogs.h"
#include "appfolder.h"
#include "printout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include <sys/file.h>

using rt::PrintItem;
using rt::PrintReceived;
using testsupport::pdfLayoutLines;
using testsupport::printedFiles;
using testsupport::runTool;

// The printer: lines of items at print columns on a PDF in the printed folder
// when the machine has no printer (tests never reach one), written whole or
// not at all.
class tst_printer : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> m_app;
    std::unique_ptr<rt::ScriptedDialogs> m_dialogs;

    static QString printed() { return rt::Printer::printedFolder(); }

    static int find(const QStringList &lines, const QString &pattern)
    {
        const QRegularExpression re(pattern);
        for (int i = 0; i < lines.size(); ++i)
            if (re.match(lines.at(i)).hasMatch())
                return i;
        return -1;
    }

    // Ends the document and gives the PDF it became.
    static QString endDoc()
    {
        rt::Printer &p = rt::printer();
        const Result<> r = p.EndDoc();
        if (!r)
            return QStringLiteral("FAILED: ") + r.error();
        return p.received().last().file;
    }

private slots:
    void init()
    {
        m_app = std::make_unique<testsupport::AppFolder>();
        m_dialogs = std::make_unique<rt::ScriptedDialogs>();
        rt::printer().KillDoc();
        rt::printer().clearReceived();
        rt::printer().setDocName(QStringLiteral("test"));
        rt::printer().setFontSize(10);
    }

    void cleanup()
    {
        rt::printer().KillDoc();
        m_dialogs.reset();
        m_app.reset();
    }

    void theLayoutHasThePrintedFolder()
    {
        QVERIFY(QFileInfo(m_app->file(QStringLiteral("printed"))).isDir());
        QCOMPARE(printed(), m_app->file(QStringLiteral("printed")));
    }

    void theFaceIsFixedPitch()
    {
        QVERIFY(QFontDatabase::isFixedPitch(rt::printer().FontName()));
        rt::printer().setFontName(QStringLiteral("DejaVu Sans"));
        QVERIFY(QFontDatabase::isFixedPitch(rt::printer().FontName()));
    }

    // Column n starts n - 1 character widths from the left edge: an item
    // stands under the character of a ruler line that has its column.
    void columnsAreCharacterWidths()
    {
        rt::Printer &p = rt::printer();
        const QString ruler = QStringLiteral("1234567890").repeated(6);
        QVERIFY(p.Print({{1, ruler}}));
        QVERIFY(p.Print({{5, QStringLiteral("A")}, {42, QStringLiteral("B")}}));
        QVERIFY(p.Print({{12, QStringLiteral("C")}, {57, QStringLiteral("D")}}));
        const QString pdf = endDoc();
        QVERIFY2(QFileInfo(pdf).isFile(), qPrintable(pdf));
        QCOMPARE(QFileInfo(pdf).absolutePath(), printed());

        const QStringList lines = pdfLayoutLines(pdf);
        const int r = find(lines, QStringLiteral("^\\s*1234567890"));
        QVERIFY2(r >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
        const qsizetype origin = lines[r].indexOf(QLatin1Char('1'));
        QCOMPARE(lines[r + 1].indexOf(QLatin1Char('A')) - origin, 4);
        QCOMPARE(lines[r + 1].indexOf(QLatin1Char('B')) - origin, 41);
        QCOMPARE(lines[r + 2].indexOf(QLatin1Char('C')) - origin, 11);
        QCOMPARE(lines[r + 2].indexOf(QLatin1Char('D')) - origin, 56);
    }

    // What fits from a column is measured as the characters are drawn: a
    // character of another face (a face from the emoji block here) is wider
    // than a column of the fixed-pitch face. Printed whole, the text below
    // runs past the printable area; cut where fittingLength says, every
    // piece ends within it and no character is lost or cut in two.
    void fittingLengthKeepsALineWithinThePage()
    {
        rt::Printer &p = rt::printer();
        QString text;
        for (int i = 0; i < 20; ++i)
            text += QLatin1Char('Z') + QString::fromUcs4(U"\U0001F600", 1);
        text += QString(35, QLatin1Char('Z'));
        QVERIFY(p.Print({{1, QStringLiteral("whole")}}));
        QVERIFY(p.Print({{42, text}}));
        QVERIFY(p.Print({{1, QStringLiteral("fitted")}}));
        QStringList pieces;
        for (QString rest = text; !rest.isEmpty();) {
            const int n = p.fittingLength(42, rest);
            QVERIFY(n > 0 && n <= rest.size());
            QVERIFY(!rest.at(n - 1).isHighSurrogate());
            pieces << rest.left(n);
            QVERIFY(p.Print({{42, rest.left(n)}}));
            rest.remove(0, n);
        }
        QVERIFY(pieces.size() > 1);
        QCOMPARE(pieces.join(QString()), text);
        const QString pdf = endDoc();

        const QString boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        QVERIFY2(!boxes.startsWith(QStringLiteral("FAILED")), qPrintable(boxes));
        const QRegularExpressionMatch page = QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\"")).match(boxes);
        QVERIFY(page.hasMatch());
        const double edge = page.captured(1).toDouble() - 36; // the margin of half an inch
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
        // The words below the line "fitted" are the pieces; those above it the whole line.
        double fittedTop = -1;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(3) == QLatin1String("fitted"))
                fittedTop = m.captured(1).toDouble();
        }
        QVERIFY(fittedTop > 0);
        double wholeEnd = 0;
        double fittedEnd = 0;
        qsizetype fittedZ = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!m.captured(3).contains(QLatin1Char('Z')))
                continue;
            const double end = m.captured(2).toDouble();
            if (m.captured(1).toDouble() < fittedTop) {
                wholeEnd = std::max(wholeEnd, end);
            } else {
                fittedEnd = std::max(fittedEnd, end);
                fittedZ += m.captured(3).count(QLatin1Char('Z'));
            }
        }
        QVERIFY2(wholeEnd > edge, qPrintable(QStringLiteral("the whole line ends at %1").arg(wholeEnd)));
        QVERIFY2(fittedEnd > 0 && fittedEnd <= edge + 0.5,
                 qPrintable(QStringLiteral("a piece ends at %1, past %2").arg(fittedEnd).arg(edge)));
        QCOMPARE(fittedZ, qsizetype(55));
    }

    // An item whose column the line has passed goes on the next line there;
    // a line break ending the last item is the line's own end.
    void passedColumnsAndLineBreaks()
    {
        rt::Printer &p = rt::printer();
        QVERIFY(p.Print({{1, QStringLiteral("x").repeated(20)}, {10, QStringLiteral("next")}}));
        QVERIFY(p.Print({{1, QStringLiteral("ab\r\n")}}));
        QVERIFY(p.Print({{1, QStringLiteral("cd")}}));
        QVERIFY(p.Print({{1, QStringLiteral("e\tf")}}));
        const QStringList lines = pdfLayoutLines(endDoc());
        const int r = find(lines, QStringLiteral("^\\s*x{20}\\s*$"));
        QVERIFY2(r >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
        const qsizetype origin = lines[r].indexOf(QLatin1Char('x'));
        QCOMPARE(lines[r + 1].indexOf(QStringLiteral("next")) - origin, 9);
        QCOMPARE(lines[r + 2].trimmed(), QStringLiteral("ab"));
        QCOMPARE(lines[r + 3].trimmed(), QStringLiteral("cd"));
        QCOMPARE(lines[r + 4].trimmed(), QStringLiteral("e f"));

        // What was received keeps the texts as they were sent.
        const QList<PrintReceived> &got = p.received();
        QList<QList<PrintItem>> sent;
        for (const PrintReceived &g : got)
            if (g.kind == PrintReceived::Line)
                sent << g.items;
        QCOMPARE(sent.at(1), (QList<PrintItem>{{1, QStringLiteral("ab\r\n")}}));
        QCOMPARE(got.last().kind, PrintReceived::EndDoc);
    }

    void sizesAreReceivedWithTheLines()
    {
        rt::Printer &p = rt::printer();
        p.setFontSize(12);
        QVERIFY(p.Print({{5, QStringLiteral("big")}}));
        p.setFontSize(10);
        QVERIFY(p.Print({{5, QStringLiteral("small")}}));
        QVERIFY(p.EndDoc());
        const QList<PrintReceived> &got = p.received();
        QList<int> kinds;
        for (const PrintReceived &g : got)
            kinds << g.kind;
        QCOMPARE(kinds, (QList<int>{PrintReceived::FontSize, PrintReceived::FontSize, PrintReceived::Line,
                                    PrintReceived::FontSize, PrintReceived::Line, PrintReceived::EndDoc}));
        QCOMPARE(got.at(2).fontSize, 12.0f);
        QCOMPARE(got.at(4).fontSize, 10.0f);
    }

    void longDocumentsGoOnNewPages()
    {
        rt::Printer &p = rt::printer();
        for (int i = 1; i <= 120; ++i)
            QVERIFY(p.Print({{5, QStringLiteral("line %1").arg(i)}}));
        const QString pdf = endDoc();
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(m.hasMatch(), qPrintable(info));
        QVERIFY(m.captured(1).toInt() >= 2);
        const QString text = pdfLayoutLines(pdf).join(QLatin1Char('\n'));
        QVERIFY(text.contains(QStringLiteral("line 1\n")));
        QVERIFY(text.contains(QStringLiteral("line 120")));
    }

    // Files of the names a print would take are there already (another
    // program's, or prints of the same second): none is replaced.
    void noEarlierPrintIsOverwritten()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QStringList earlier;
        for (int s = 0; s <= 5; ++s) {
            const QString name = QStringLiteral("test-%1.pdf").arg(now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")));
            QFile f(QDir(printed()).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
            earlier << f.fileName();
        }
        QVERIFY(rt::printer().Print({{1, QStringLiteral("new")}}));
        const QString pdf = endDoc();
        QVERIFY2(pdf.endsWith(QStringLiteral("-2.pdf")), qPrintable(pdf));
        QVERIFY(!earlier.contains(pdf));
        for (const QString &e : earlier) {
            QFile f(e);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier"));
        }
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QCOMPARE(printedFiles().size(), earlier.size() + 1);

        // And a second print of the same second takes the next name.
        QVERIFY(rt::printer().Print({{1, QStringLiteral("newer")}}));
        const QString second = endDoc();
        QVERIFY(QFileInfo(second).isFile());
        QVERIFY(second != pdf);
        QCOMPARE(printedFiles().size(), earlier.size() + 2);
    }

    // Prints killed before their end left their temporaries in the printed
    // folder: the next print clears them, but not one that another program
    // is still writing, nor anything else.
    void killedPrintsTemporariesAreCleared()
    {
        const QStringList stale = {QStringLiteral(".test-20240101-000000.pdf.0badf00d.tmp"),
                                   QStringLiteral(".r[1]*.pdf.12345678.tmp")};
        const QStringList kept = {QStringLiteral(".held.pdf.abcdef01.tmp"), QStringLiteral(".notes.txt.0badf00d.tmp"),
                                  QStringLiteral("earlier.pdf")};
        for (const QString &n : stale + kept) {
            QFile f(QDir(printed()).filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left behind");
        }
        QFile held(QDir(printed()).filePath(kept.first()));
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

        QVERIFY(rt::printer().Print({{1, QStringLiteral("new")}}));
        const QString pdf = endDoc();
        QStringList left = kept + QStringList({QFileInfo(pdf).fileName()});
        left.sort();
        QCOMPARE(printedFiles(), left);
    }

    void anAbandonedDocumentLeavesNoFile()
    {
        rt::Printer &p = rt::printer();
        QVERIFY(p.Print({{1, QStringLiteral("half")}}));
        QVERIFY(p.inDocument());
        QCOMPARE(printedFiles().size(), 1); // the temporary file
        QVERIFY(printedFiles().first().startsWith(QLatin1Char('.')));
        p.KillDoc();
        QVERIFY(!p.inDocument());
        QCOMPARE(printedFiles(), QStringList());
        QCOMPARE(p.received().last().kind, PrintReceived::KillDoc);
    }

    // The folder goes while the document is being written: the end fails,
    // says so, and leaves nothing behind.
    void aFailedEndLeavesNoFile()
    {
        rt::Printer &p = rt::printer();
        QVERIFY(p.Print({{1, QStringLiteral("half")}}));
        QVERIFY(QDir(printed()).removeRecursively());
        const Result<> r = p.EndDoc();
        QVERIFY(!r);
        const QRegularExpression why(QStringLiteral("^%1/test-\\d{8}-\\d{6}\\.pdf cannot be written: the folder %1 "
                                                    "does not exist$")
                                         .arg(QRegularExpression::escape(printed())));
        QVERIFY2(why.match(r.error()).hasMatch(), qPrintable(r.error()));
        QVERIFY(!p.inDocument());
        QCOMPARE(p.received().last().kind, PrintReceived::KillDoc);
        QVERIFY(QDir().mkpath(printed()));
        QCOMPARE(printedFiles(), QStringList());
    }

    void withoutTheFolderNothingBegins()
    {
        QVERIFY(QDir(printed()).removeRecursively());
        const Result<> r = rt::printer().Print({{1, QStringLiteral("x")}});
        QVERIFY(!r);
        QCOMPARE(r.error(), QStringLiteral("the folder %1 does not exist").arg(printed()));
        QVERIFY(!rt::printer().inDocument());
    }

    // The dialog's choice of a PDF file holds for the next document only.
    void aFileChosenInTheDialog()
    {
        const QString chosen = m_app->file(QStringLiteral("projects/chosen.pdf"));
        rt::PrintDestination d;
        d.pdfFile = chosen;
        d.replace = true;
        rt::printer().setNextDestination(d);
        QVERIFY(rt::printer().Print({{1, QStringLiteral("x")}}));
        QCOMPARE(endDoc(), chosen);
        QVERIFY(rt::printer().Print({{1, QStringLiteral("y")}}));
        QCOMPARE(QFileInfo(endDoc()).absolutePath(), printed());
        QCOMPARE(QDir(m_app->file(QStringLiteral("projects"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("chosen.pdf")});
    }
};

QTEST_MAIN(tst_printer)
#include "tst_printer.moc"
