// Lays out the generated files of the program folder given as the argument.
#include "pictures.h"

#include "dao.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built, so the icon can be drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A missing argument exits with 2; a failed write gives 1.
    if (argc < 2) {
        QTextStream(stderr) << "usage: krvlayout <program folder>\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    int status = 0;

    const QString icon = dir.filePath(QStringLiteral("zodaz.ico"));
    // Only missing files are made: an existing icon or template is left as it is, and a failure
    // with one still lets the other be tried.
    if (!QFile::exists(icon)) {
        QImageWriter writer(icon, "ico");
        if (!writer.write(rt::pictures::programIcon(32).toImage())) {
            QTextStream(stderr) << "cannot write " << icon << ": " << writer.errorString() << "\n";
            status = 1;
        }
    }

    const QString templ = dir.filePath(QStringLiteral("dbdesmaster.mdb"));
    if (!QFile::exists(templ)) {
        const Result<> s = dao::DBEngine::createTemplate(templ);
        if (!s) {
            QTextStream(stderr) << s.error() << "\n";
            status = 1;
        }
    }
    return status;
}
