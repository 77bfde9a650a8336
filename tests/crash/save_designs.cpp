// Saves two designs over one project file in turn, as Save does, until it
// is killed; prints "saved" after each save.
//
//     crash_save <project file> <design A> <design B>

#include "projectfile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_save <project file> <design A> <design B>\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    projectfile::Design designs[2];
    for (int i = 0; i < 2; ++i) {
        const Result<projectfile::Design> r = projectfile::readFile(QString::fromLocal8Bit(argv[2 + i]));
        if (!r) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error()));
            return 1;
        }
        designs[i] = *r;
    }
    for (int i = 1;; i = 1 - i) {
        if (const Result<> saved = projectfile::saveFile(target, designs[i]); !saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
            return 1;
        }
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
