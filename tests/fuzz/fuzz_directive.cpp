// The cabinet maker's directive reader, on any bytes: it never crashes, a
// fault names the directive file and its line, and in a plan it accepts
// every name inside a cabinet stays inside the folder it is unpacked into,
// and every output is written once.

#include "fuzzcheck.h"

#include "DirectiveReader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char directiveFile[] = "fuzz.ddf";

// The reader opens every source file it is given, relative to the current
// folder, as makecab runs in the packager's staging folder. A folder of our
// own, with the kinds of file a package holds, lets inputs name files that
// exist. It is removed when the process ends normally (libFuzzer ends it
// from inside its loop, with exit()).
fs::path staging;

void removeStagingFolder()
{
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(staging, ec);
}

void enterStagingFolder()
{
    if (!staging.empty())
        return;
    const fs::path folder = fs::temp_directory_path() / ("krv-fuzz-directive-" + std::to_string(::getpid()));
    fs::create_directories(folder / "sub");
    // The files the packager's template names, what it appends, and one in a folder.
    for (const char *name :
         {"setup.exe", "setup.lst", "dao350.dll", "msvcrt40.dll", "setup1.exe", "st6unst.exe", "msvbvm60.dll",
          "oleaut32.dll", "olepro32.dll", "asycfilt.dll", "stdole2.tlb", "comcat.dll", "msjet35.dll", "msjter35.dll",
          "msjint35.dll", "vbajet32.dll", "expsrv.dll", "msrd2x35.dll", "msrepl35.dll", "vb5db.dll", "msscript.ocx",
          "mscomctl.ocx", "mscomct2.ocx", "comdlg32.ocx", "msadodc.ocx", "msstdfmt.dll", "itss.dll", "itircl.dll",
          "hh.exe", "vb6stkit.dll", "hhctrl.ocx", "KRVUser.exe", "KRVUser.chm", "dbpreview.ini", "project1.dbd",
          "project1.mdb", "logo.bmp", "sub/help.html"}) {
        std::ofstream out(folder / name, std::ios::binary);
        out << name << '\n';
    }
    fs::current_path(folder);
    staging = folder;
    std::atexit(removeStagingFolder);
}

// A name inside a cabinet is joined to the folder it is unpacked into. Only
// a letter and a colon name a drive: "(:x" is a name like any other.
bool inside(const std::string &name)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && letter(name[0]) && name[1] == ':'))
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    enterStagingFolder();
    {
        std::ofstream out(directiveFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
        FUZZ_CHECK(out.good(), "cannot write %s", directiveFile);
    }
    DirectiveReader reader;
    DirectivePlan plan;
    std::string error;
    if (!reader.read(directiveFile, plan, error)) {
        FUZZ_CHECK(error.rfind(std::string(directiveFile) + ":", 0) == 0, "error: %s", error.c_str());
        return 0;
    }
    FUZZ_CHECK(error.empty(), "error on success: %s", error.c_str());
    std::set<std::string> outputs;
    for (const CabinetPlan &c : plan.cabinets) {
        FUZZ_CHECK(!c.files.empty() && c.files.size() <= 65535, "cabinet %d holds %zu files", c.number,
                   c.files.size());
        FUZZ_CHECK(outputs.insert(c.path).second, "%s written twice", c.path.c_str());
        for (const PackedFile &f : c.files)
            FUZZ_CHECK(inside(f.name), "a packed name outside the cabinet's folder: %s", f.name.c_str());
    }
    for (const CopiedFile &f : plan.copies)
        FUZZ_CHECK(outputs.insert(f.path).second, "%s written twice", f.path.c_str());
    return 0;
}
