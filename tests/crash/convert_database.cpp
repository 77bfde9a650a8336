// Runs the user program's update conversion of <base>.mdb into its updated
// version <base>.new.mdb once, on the data-entry form, as the user program
// does after its question was answered Yes. Prints "converting" as it
// starts and "converted" when it is over; the messages it showed go to
// standard error.
//
//     crash_convert <base>

#include "form2.h"

#include "module1.h"
#include "scripteddialogs.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: crash_convert <base>\n");
        return 2;
    }
    rt::ScriptedDialogs dialogs;
    Module1::designfilebase = QString::fromLocal8Bit(argv[1]);
    auto *form = new Form2;
    std::printf("converting\n");
    std::fflush(stdout);
    form->performupdate();
    std::printf("converted\n");
    std::fflush(stdout);
    for (const QString &m : dialogs.messages())
        std::fprintf(stderr, "%s\n", qPrintable(m));
    delete form;
    return dialogs.messages().isEmpty() ? 0 : 1;
}
