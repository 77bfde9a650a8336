#pragma once

#include "DirectivePlan.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// Reads a cabinet directive file and turns it into a DirectivePlan. Every
// line is checked here, every source file is opened once and every output name
// is claimed, so that a fault is reported with its line before anything is
// written. The language is described in README.md beside this file.
class DirectiveReader
{
public:
    // fileName is relative to the current folder. On a fault returns false and
    // sets error to "<fileName>:<line>: <what went wrong>".
    bool read(const std::string &fileName, DirectivePlan &plan, std::string &error);

    // The directive file's bytes as UTF-8. The designer writes its files in
    // Windows-1252 while every name fits it, and otherwise the whole file in
    // UTF-8 after a byte-order mark; a file with the mark and valid UTF-8
    // after it is read as UTF-8 (less the mark), every other as Windows-1252.
    static std::string toUtf8(const std::string &bytes);

private:
    struct Settings
    {
        std::string nameTemplate = "*.cab";
        std::string diskDirectory = ".";
        bool cabinet = true;
        bool compress = true;
        bool msZip = true;
    };

    struct SourceId
    {
        std::string source;
        dev_t device = 0;
        ino_t inode = 0;
    };

    bool readLine(const std::string &text, int line, std::string &error);
    bool readSet(const std::string &rest, std::string &error);
    bool readNew(const std::string &rest, std::string &error);
    bool readFileLine(const std::string &text, int line, std::string &error);
    bool checkSource(const std::string &source, SourceId &id, uint64_t &size,
                     std::string &error) const;
    bool packFile(const std::string &source, const std::string &name, int line,
                  std::string &error);
    bool copyFile(const std::string &source, const std::string &name, int line,
                  std::string &error);
    bool claimOutput(const std::string &path, std::string &error);
    bool keepsCabinetSetting(const char *variable, bool same, std::string &error) const;
    std::string outputPath(const std::string &name) const;
    void closeCabinet(int line);

    Settings m_settings;
    DirectivePlan m_plan;
    CabinetPlan m_open; // the cabinet being filled; it exists once it has a file
    std::map<std::string, SourceId> m_openNames; // case-folded name -> its source
    uint64_t m_openBytes = 0;
    std::set<std::string> m_outputs;
};
