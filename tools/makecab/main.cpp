// makecab: writes Microsoft cabinet files from a cabinet directive file.
//
//     makecab /f <directive file>
//
// Run with the staging folder as the current folder; the directive file and
// every name in it are relative to it. Faults go to standard error as
// "<directive file>:<line>: <what>" and end the run with status 1, before any
// output is replaced. See README.md for the directive language.

#include "CabinetWriter.h"
#include "DirectiveReader.h"

#include <glib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: makecab /f <directive file>\n", stderr);
    return 1;
}

bool isFileOption(const char *argument)
{
    return std::strcmp(argument, "/f") == 0 || std::strcmp(argument, "/F") == 0
            || std::strcmp(argument, "-f") == 0 || std::strcmp(argument, "-F") == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || !isFileOption(argv[1]) || argv[2][0] == '\0')
        return usage();
    const std::string directiveFile = argv[2];

    // Only local files are written; keeping GIO off desktop file-system
    // services keeps their start-up messages off standard error as well.
    g_setenv("GIO_USE_VFS", "local", TRUE);

    DirectivePlan plan;
    std::string error;
    DirectiveReader reader;
    if (!reader.read(directiveFile, plan, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    CabinetWriter writer(directiveFile);
    if (!writer.write(plan, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const std::string &line : writer.summary())
        std::printf("%s\n", line.c_str());
    return 0;
}
