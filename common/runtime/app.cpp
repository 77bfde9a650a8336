/*
 * Keeps the program-wide runtime state (program folder override, help file, help and end handlers)
 * in function-local statics, and routes F1 to the help file. setHelpFile installs an
 * application-wide event filter once, so an F1 press sent to any widget calls showHelp with the
 * help file. SendKeys("{F1}") sends the key to the focused or active window so that it passes
 * through that same filter. showHelp and endProgram call the installed handler when there is one;
 * otherwise they open the help window, or close the databases and exit at once.
 */
#include "app.h"

#include "helpwindow.h"
#include "workspace.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleFactory>
#include <cstdio>
#include <unistd.h>

namespace rt {

namespace {

// Each static lives inside its accessor, so it is constructed on first use and never depends on
// the order in which other files' statics are initialized.
QString &folderOverride()
{
    static QString f;
    return f;
}

QString &helpPath()
{
    static QString p;
    return p;
}

std::function<void(const QString &, int)> &helpHandler()
{
    static std::function<void(const QString &, int)> h;
    return h;
}

std::function<void()> &endHandler()
{
    static std::function<void()> h;
    return h;
}

// F1 anywhere opens the program's help file.
class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
            && watched->isWidgetType()) {
            if (!helpFile().isEmpty())
                showHelp(helpFile(), 0);
            // F1 is consumed even when no help file is set, so no widget ever acts on the key
            // itself.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString programFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    folderOverride() = QDir::cleanPath(folder);
}

QString programPath(const QString &relative)
{
    return QDir(programFolder()).filePath(relative);
}

void installHelpKey()
{
    // Before a QApplication exists, nothing is installed and a later call tries again; the filter
    // is parented to qApp, so it lives as long as the application.
    static bool installed = false;
    if (!installed && qApp) {
        qApp->installEventFilter(new HelpKeyFilter(qApp));
        installed = true;
    }
}

void setHelpFile(const QString &path)
{
    helpPath() = path;
    installHelpKey();
}

QString helpFile()
{
    return helpPath();
}

void showHelp(const QString &file, int context)
{
    if (helpHandler()) {
        helpHandler()(file, context);
        return;
    }
    HelpWindow::open(file, context);
}

void setHelpHandler(std::function<void(const QString &, int)> handler)
{
    helpHandler() = std::move(handler);
}

void SendKeys(const QString &keys)
{
    // Every other key string is ignored.
    if (keys != QLatin1String("{F1}"))
        return;
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target) {
        // No window has the focus (a program started without one, or a test
        // platform): the key still reaches the program.
        if (!helpFile().isEmpty())
            showHelp(helpFile(), 0);
        return;
    }
    // sendEvent delivers synchronously through the application's event filters, so the press
    // reaches HelpKeyFilter, which opens help when a help file is set.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void endProgram()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    // _exit skips destructors, atexit handlers and the flushing of stdio buffers, so pending
    // output is written out first.
    std::fflush(nullptr);
    // The databases are closed as SQLite expects, so that none is left with
    // its write-ahead log beside it.
    dao::Workspace::instance().closeAllForExit();
    ::_exit(0);
}

void setEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

void initApplication(QApplication &app, const QString &name)
{
    app.setApplicationName(name);
    // Fusion is used only when the style factory can create it; otherwise the platform's default
    // style stays.
    if (QStyle *s = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(s);
}

} // namespace rt
