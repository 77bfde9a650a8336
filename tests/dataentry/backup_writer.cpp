// The back-up dialog's OK in a process of its own, so that a test can kill
// it at any step of its copies and renames:
//
//     backup_writer <program folder> <target folder> <project file>...
//
// chooses the project files, opens the target folder in the folder dialog,
// presses OK, and prints each message the back-up shows, one a line, with
// its line breaks as " | ".

#include "selectfolder.h"

#include "app.h"
#include "folderlist.h"
#include "module1.h"
#include "scripteddialogs.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    rt::setProgramFolder(args.at(1));
    Module1::backupfiles = args.mid(3);
    Module1::backupcount = int(Module1::backupfiles.size());

    int result = 0;
    {
        rt::ScriptedDialogs dialogs;
        selectfolder *dialog = selectfolderInstance::get();
        if (!dialog->backupdir->setPath(args.at(2)))
            return 3;
        dialog->backup->onClick();
        for (QString message : dialogs.messages()) {
            message.replace(QLatin1Char('\n'), QStringLiteral(" | "));
            std::printf("%s\n", message.toUtf8().constData());
        }
        if (!dialogs.unexpected.isEmpty())
            result = 4;
        selectfolderInstance::unload();
    }
    return result;
}
