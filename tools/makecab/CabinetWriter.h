#pragma once

#include "DirectivePlan.h"

#include <string>
#include <vector>

// Writes what a DirectivePlan asks for: every cabinet and every unpacked copy
// goes first to a temporary file beside its target, and only when all of them
// are complete are they moved into place. A run that fails therefore leaves
// the outputs of an earlier run as they were and no half-written file behind.
class CabinetWriter
{
public:
    // directiveName prefixes the messages, as "<directiveName>:<line>: ...".
    explicit CabinetWriter(std::string directiveName);
    ~CabinetWriter();

    CabinetWriter(const CabinetWriter &) = delete;
    CabinetWriter &operator=(const CabinetWriter &) = delete;

    bool write(const DirectivePlan &plan, std::string &error);

    // One line for each file written, in the order of the directive file's kinds:
    // the copies, then the cabinets.
    const std::vector<std::string> &summary() const { return m_summary; }

private:
    struct Pending
    {
        std::string temporary;
        std::string target;
        std::string failure; // the message's start when the move into place fails
        int line = 0;
    };

    bool writeCabinet(const CabinetPlan &cabinet, std::string &error);
    bool writeCopy(const CopiedFile &copy, std::string &error);
    int reserveTemporary(const std::string &target, std::string &temporary);
    std::string where(int line) const;
    void removeTemporaries();

    std::string m_directiveName;
    std::vector<Pending> m_pending;
    std::vector<std::string> m_summary;
};
