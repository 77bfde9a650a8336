// Large designs cost bounded memory in both programs: a project file with a
// huge form size is refused before any window takes that size, the largest
// form that is accepted stays well below the bound, and forty images of one
// large picture share a single decoded copy, also while the design is
// saved. The finest grid on the largest form holds a few bytes a line.
//
// Each opening runs in a process of its own, this same program started
// again, so that its peak memory (VmHWM) is that of the opening alone and
// of nothing an earlier case did.

#include "attributesform.h"
#include "form1.h"
#include "filecommands.h"
#include "form2.h"

#include "module1.h"
#include "appfolder.h"
#include "daofixture.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const char *const caseVariable = "KRV_LARGE_DESIGN";

// AddressSanitizer keeps shadow memory and a quarantine of freed blocks, some
// three times what the program itself holds; a sanitized build is held to the
// bounds by that share, which still catches a picture or form that is made
// whole where it should not be.
#if defined(__SANITIZE_ADDRESS__)
constexpr int sanitizerShare = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int sanitizerShare = 3;
#else
constexpr int sanitizerShare = 1;
#endif
#else
constexpr int sanitizerShare = 1;
#endif

const char *const pictureVariable = "KRV_LARGE_PICTURE";

// The peak resident memory of this process so far, in kB.
qint64 peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Twenty different pictures of 6000 x 6000 pixels, the most a picture may
// have: some 2.7 GB decoded, where one form's pictures may take 1 GB. Each is
// a small file of two colours.
constexpr int distinctPictures = 20;
constexpr int distinctSide = 6000;

QString distinctName(int i)
{
    return QStringLiteral("distinct%1.png").arg(i);
}

void makeDistinctPictures(const QString &folder)
{
    for (int i = 1; i <= distinctPictures; ++i) {
        QImage image(distinctSide, distinctSide, QImage::Format_Mono);
        image.fill(0);
        // A band of its own in each.
        for (int y = 100 * i; y < 100 * i + 50; ++y)
            for (int x = 0; x < distinctSide; ++x)
                image.setPixel(x, y, 1);
        if (!image.save(QDir(folder).filePath(distinctName(i)), "PNG"))
            qFatal("a picture cannot be written");
    }
}

// The project files of the cases. A file "huge" is the 2000000000 by
// 2000000000 twips form with one text box; "largest" the largest form
// accepted, with a text box at the far corner; "pictures" forty images that
// all name one picture; "distinct" an image of each distinct picture.
QByteArray projectBytes(const QString &file, const QString &picture)
{
    const QByteArray box = "\"[Textbox]\"\r\n\"Name\"\r\n700\r\n200\r\n315\r\n1500\r\n0\r\n";
    if (file == QLatin1String("huge"))
        return "\"[Form Size]\"\r\n2000000000\r\n2000000000\r\n" + box;
    if (file == QLatin1String("largest") || file == QLatin1String("grid"))
        return "\"[Form Size]\"\r\n60000\r\n60000\r\n\"[Textbox]\"\r\n\"Name\"\r\n59000\r\n58000\r\n315\r\n1500\r\n0\r\n";
    QByteArray bytes = "\"[Form Size]\"\r\n5055\r\n10155\r\n";
    if (file == QLatin1String("distinct")) {
        const QString folder = QFileInfo(picture).absolutePath();
        for (int i = 1; i <= distinctPictures; ++i) {
            const QByteArray name = distinctName(i).toLatin1();
            bytes += "\"[Image]\"\r\n\"" + QFile::encodeName(QDir(folder).filePath(distinctName(i))) + "\"\r\n\""
                     + name + "\"\r\n" + QByteArray::number(700 + 10 * i) + "\r\n"
                     + QByteArray::number(200 + 10 * i) + "\r\n90000\r\n90000\r\n";
        }
        return bytes;
    }
    for (int i = 0; i < 40; ++i)
        bytes += "\"[Image]\"\r\n\"" + QFile::encodeName(picture) + "\"\r\n\"large.png\"\r\n"
                 + QByteArray::number(700 + 10 * i) + "\r\n" + QByteArray::number(200 + 10 * i)
                 + "\r\n75000\r\n75000\r\n";
    return bytes;
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("%s cannot be written", qPrintable(path));
}

void say(const char *what, const QString &value)
{
    QString line = value;
    line.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("%s\t%s\n", what, line.toUtf8().constData());
}

int shownLines(const rt::LineArray &lines)
{
    int n = 0;
    for (int i : lines.indexes())
        n += lines(i)->Visible() ? 1 : 0;
    return n;
}

// The lines the grid shows and holds: "shown x shown of held x held".
QString gridLines(const Form1 &canvas)
{
    return QStringLiteral("%1 x %2 of %3 x %4")
        .arg(shownLines(canvas.vertgridline))
        .arg(shownLines(canvas.horizgridline))
        .arg(canvas.vertgridline.UBound())
        .arg(canvas.horizgridline.UBound());
}

// The grid at its finest on the largest canvas, painted as on the screen,
// then the canvas made smaller and the grid set back to its usual size.
void finestGrid(Form1 &canvas)
{
    const auto painted = [&canvas] {
        canvas.repaint();
        QCoreApplication::processEvents();
    };
    painted();
    Module1::gridsize = 1;
    canvas.redrawgrid();
    painted();
    say("grid", gridLines(canvas));
    canvas.setWidth(30000);
    canvas.setHeight(21000);
    painted();
    say("grid", gridLines(canvas));
    Module1::gridsize = 400;
    canvas.redrawgrid();
    painted();
    say("grid", gridLines(canvas));
}

// One opening, in the process started for it: the program, a blank, the
// file. Prints the project's path, each message shown, the images and how
// many pictures they share, and the peak memory at the end.
int openOneDesign(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList parts = qEnvironmentVariable(caseVariable).split(QLatin1Char(' '));
    const QString program = parts.value(0), file = parts.value(1);
    testsupport::resetProgramValues();
    testsupport::AppFolder folder;
    rt::ScriptedDialogs answers;
    const bool designer = program == QLatin1String("designer");
    const QString place = folder.file(designer ? QStringLiteral("projects") : QStringLiteral("database"));
    const QString picture = QDir(place).filePath(QStringLiteral("large.png"));
    if (file == QLatin1String("pictures") && !QFile::copy(qEnvironmentVariable(pictureVariable), picture))
        qFatal("the picture cannot be copied");
    if (file == QLatin1String("distinct"))
        makeDistinctPictures(place);
    const QString path = QDir(place).filePath(QStringLiteral("large.dbd"));
    put(path, projectBytes(file, picture));
    say("path", path);

    const rt::ControlArray *images = nullptr;
    QWidget *window = nullptr;
    std::unique_ptr<Form1> canvas;
    if (designer) {
        canvas = std::make_unique<Form1>();
        canvas->show();
        answers.answerFile(path);
        const bool opened = designfiles::open(*canvas);
        say("opened", opened ? u"yes"_s : u"no"_s);
        images = &canvas->Image1;
        window = canvas.get();
        if (opened && file == QLatin1String("grid"))
            finestGrid(*canvas);
        // Saved into another folder, the picture is copied beside the
        // project for each image, from the one shared picture.
        // The pictures not shown are copied too, none kept decoded.
        if (opened && (file == QLatin1String("pictures") || file == QLatin1String("distinct"))) {
            const QString copied = file == QLatin1String("pictures") ? u"large.png"_s : distinctName(distinctPictures);
            QDir().mkpath(folder.file(u"elsewhere"_s));
            answers.answerFile(folder.file(u"elsewhere/copy.dbd"_s));
            if (designfiles::saveas(*canvas) != designfiles::SaveResult::Saved
                || !QFile::exists(folder.file(u"elsewhere/"_s + copied)))
                say("message", u"not saved"_s);
            // Every picture is copied, the ones not shown among them.
            QFile copy(folder.file(u"elsewhere/copy.dbd"_s));
            const QByteArray saved = copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
            if (file == QLatin1String("distinct") && saved.count("\"[Image]\"") != distinctPictures)
                say("message", u"not every image saved"_s);
        }
    } else {
        const QString mdb = QDir(place).filePath(QStringLiteral("large.mdb"));
        if (const QString e = testsupport::makeDatabase(mdb, {{QStringLiteral("Name"), 10}}, {}); !e.isEmpty())
            qFatal("%s", qPrintable(e));
        Module1::designfilepath = path;
        Form2 *f = Form2::showModeless();
        images = &f->Image1;
        window = f;
    }
    // Painted as the program paints it on the screen.
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the form is not shown");
    window->repaint();
    QCoreApplication::processEvents();

    for (const QString &m : answers.messages())
        say("message", m);
    QSet<qint64> pictures;
    for (int i : images->indexes())
        pictures.insert((*images)(i)->Picture().cacheKey());
    say("images", QStringLiteral("%1 sharing %2").arg(images->indexes().size()).arg(pictures.size()));
    // An image deleted gives its room back: a picture not shown until then
    // now loads.
    if (designer && file == QLatin1String("distinct")) {
        // Nor is such a picture placed: the add says why and ends.
        const qsizetype before = answers.messages().size();
        answers.answerFile(QDir(place).filePath(distinctName(distinctPictures)));
        answers.onModal(QStringLiteral("attributesform"), [](rt::Form *d) {
            static_cast<attributesform *>(d)->imagebutton_Click();
            static_cast<attributesform *>(d)->okbutton_Click();
        });
        canvas->addimage();
        say("placing", answers.messages().mid(before).join(QLatin1Char('\n')));
        canvas->Image1.Unload(1);
        rt::Control *waiting = canvas->Image1(8);
        const Result<> loaded = waiting->LoadPicture(waiting->Tag);
        say("room freed", loaded ? u"shown"_s : loaded.error());
    }
    say("peak", QString::number(peakKilobytes()));
    std::fflush(stdout);
    if (!designer)
        Form2Instance::unload();
    return 0;
}

} // namespace

// The lines that name the distinct pictures past the budget, as each
// program lists them.
QString notShown(const QString &program, const QString &project)
{
    const QString why = QStringLiteral("it is a picture of 6000 x 6000 pixels, 138 MB once decoded, more than the 62 "
                                       "MB left of the 1024 MB that the pictures of one form can take together");
    const QDir folder = QFileInfo(project).absoluteDir();
    QStringList lines;
    for (int i = 8; i <= distinctPictures; ++i) {
        const QString picture = folder.filePath(distinctName(i));
        lines << (program == QLatin1String("designer") ? QStringLiteral("image %1: %2 (%3)").arg(i).arg(picture, why)
                                                       : QStringLiteral("%1 (%2)").arg(picture, why));
    }
    return lines.join(QLatin1Char('\n'));
}

class tst_largedesigns : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString picture() const { return m_dir.filePath(QStringLiteral("large.png")); }

private slots:
    // A picture of 5000 x 5000 pixels of few colours: a small file, some
    // 95 MB once decoded.
    void initTestCase()
    {
        QImage image(5000, 5000, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.fillRect(QRect(500, 500, 4000, 2000), Qt::darkBlue);
        p.fillRect(QRect(1000, 3000, 3000, 1500), Qt::darkRed);
        p.end();
        QVERIFY(image.save(picture(), "PNG"));
    }

    void eachOpeningStaysWithinItsBound_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("boundMB");
        QTest::addColumn<QString>("message"); // %1 the project file, %2 the pictures not shown
        QTest::addColumn<QString>("images");
        QTest::addColumn<QStringList>("gridLines");
        const QString huge = QStringLiteral("The project file %1 cannot be read: its form is 2000000000 twips high, "
                                            "more than the 60000 twips (4000 pixels) that a form can measure");
        QTest::newRow("a huge form size in the designer")
            << u"designer"_s << u"huge"_s << 300
            << huge + QStringLiteral(".\n\nThe design on the canvas has not been changed.") << u"0 sharing 0"_s << QStringList();
        QTest::newRow("a huge form size in the user program")
            << u"user"_s << u"huge"_s << 300 << huge << u"0 sharing 0"_s << QStringList();
        QTest::newRow("the largest form in the designer")
            << u"designer"_s << u"largest"_s << 300 << QString() << u"0 sharing 0"_s << QStringList();
        QTest::newRow("the largest form in the user program")
            << u"user"_s << u"largest"_s << 300 << QString() << u"0 sharing 0"_s << QStringList();
        // Every line of the finest grid is held, a line a pixel drawn.
        QTest::newRow("the finest grid on the largest form")
            << u"designer"_s << u"grid"_s << 150 << QString() << u"0 sharing 0"_s
            << QStringList{u"60000 x 60000 of 60000 x 60000"_s, u"30000 x 21000 of 60000 x 60000"_s,
                           u"75 x 52 of 60000 x 60000"_s};
        // Seven pictures fill the budget; the others show the standard
        // picture, and both programs say why.
        QTest::newRow("twenty distinct large pictures in the designer")
            << u"designer"_s << u"distinct"_s << 1300
            << u"These pictures named in the project file %1 cannot be loaded:\n%2\nTheir images show the standard "
               "picture until another is chosen."_s
            << u"20 sharing 8"_s << QStringList();
        QTest::newRow("twenty distinct large pictures in the user program")
            << u"user"_s << u"distinct"_s << 1300
            << u"These pictures of the project %1 are missing from the database folder or cannot be loaded, so their "
               "images show the standard picture:\n%2"_s
            << u"20 sharing 8"_s << QStringList();
        QTest::newRow("forty images of one large picture in the designer")
            << u"designer"_s << u"pictures"_s << 600 << QString() << u"40 sharing 1"_s << QStringList();
        QTest::newRow("forty images of one large picture in the user program")
            << u"user"_s << u"pictures"_s << 600 << QString() << u"40 sharing 1"_s << QStringList();
    }

    void eachOpeningStaysWithinItsBound()
    {
        QFETCH(QString, program);
        QFETCH(QString, file);
        QFETCH(int, boundMB);
        QFETCH(QString, message);
        QFETCH(QString, images);
        QFETCH(QStringList, gridLines);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(caseVariable), program + QLatin1Char(' ') + file);
        env.insert(QString::fromLatin1(pictureVariable), picture());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        QHash<QString, QString> said;
        QStringList messages, grid;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const qsizetype tab = line.indexOf('\t');
            if (tab < 0)
                continue;
            QString value = QString::fromUtf8(line.mid(tab + 1));
            value.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            const QString what = QString::fromUtf8(line.left(tab));
            if (what == QLatin1String("message"))
                messages << value;
            else if (what == QLatin1String("grid"))
                grid << value;
            else
                said.insert(what, value);
        }
        const QString path = said.value(QStringLiteral("path"));
        QVERIFY(!path.isEmpty());
        if (file == QLatin1String("distinct"))
            message = message.arg(path, notShown(program, path));
        else if (!message.isEmpty())
            message = message.arg(path);
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList(message));
        QCOMPARE(said.value(QStringLiteral("images")), images);
        if (program == QLatin1String("designer") && file == QLatin1String("distinct"))
        {
            QCOMPARE(said.value(QStringLiteral("placing")),
                     u"The picture %1 cannot be shown: it is a picture of 6000 x 6000 pixels, 138 MB once decoded, "
                     "more than the 62 MB left of the 1024 MB that the pictures of one form can take together."_s.arg(
                         QFileInfo(path).absoluteDir().filePath(distinctName(distinctPictures))));
            QCOMPARE(said.value(QStringLiteral("room freed")), u"shown"_s);
        }
        QCOMPARE(grid, gridLines);
        const qint64 peak = said.value(QStringLiteral("peak")).toLongLong();
        QVERIFY(peak > 0);
        qInfo("peak %lld MB", peak / 1024);
        QVERIFY2(peak < qint64(boundMB) * sanitizerShare * 1024, qPrintable(QStringLiteral("peak %1 MB").arg(peak / 1024)));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(caseVariable))
        return openOneDesign(argc, argv);
    QApplication app(argc, argv);
    tst_largedesigns test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_largedesigns.moc"
