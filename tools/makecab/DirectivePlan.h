#pragma once

#include <string>
#include <vector>

// What a directive file asks for, checked and ready to be written. Nothing in
// here has touched the disk yet, so a directive file with a fault anywhere
// leaves every output as it was.

// A file line that goes into a cabinet.
struct PackedFile
{
    std::string source; // as written, relative to the current folder
    std::string name;   // the name inside the cabinet, "\" between folder parts
    int line = 0;
};

struct CabinetPlan
{
    int number = 0;
    std::string path;     // the disk directory joined with the cabinet's name
    bool compressed = true; // MSZIP; otherwise the files are stored
    std::vector<PackedFile> files;
    int closeLine = 0;    // ".New Cabinet" or the last line: where it is written
};

// A file line read while "Cabinet" is off: copied unpacked.
struct CopiedFile
{
    std::string source;
    std::string path; // the disk directory joined with the destination name
    int line = 0;
};

struct DirectivePlan
{
    std::vector<CabinetPlan> cabinets;
    std::vector<CopiedFile> copies;
};
