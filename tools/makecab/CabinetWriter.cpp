/*
 * Writes the outputs of a DirectivePlan: write takes the copies, then the cabinets. Each output
 * first reserves its own temporary beside its target through reserveTemporary and records it in
 * m_pending before anything is written into it. Any failure returns at once with a message
 * prefixed by where, and write then removes every temporary still pending, as the destructor also
 * does. Only after every output is complete does write rename the temporaries over their targets,
 * in the order they were reserved. m_summary gathers one line per completed output and is cleared
 * at the start of each write.
 */
#include "CabinetWriter.h"

#include <libgcab.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// Makes a closed file's contents durable before it is moved over the old one.
bool syncFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // errno is kept across close so that the caller's strerror reports why fsync failed, not what
    // close did.
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

bool writeAll(int fd, const char *data, size_t size)
{
    // write may take fewer bytes than asked; the loop resumes after the part already written and
    // retries calls interrupted by a signal.
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

} // namespace

CabinetWriter::CabinetWriter(std::string directiveName)
    : m_directiveName(std::move(directiveName))
{
}

CabinetWriter::~CabinetWriter()
{
    removeTemporaries();
}

bool CabinetWriter::write(const DirectivePlan &plan, std::string &error)
{
    m_summary.clear();
    for (const CopiedFile &copy : plan.copies) {
        if (!writeCopy(copy, error)) {
            removeTemporaries();
            return false;
        }
    }
    for (const CabinetPlan &cabinet : plan.cabinets) {
        if (!writeCabinet(cabinet, error)) {
            removeTemporaries();
            return false;
        }
    }
    // Renamed front first, and each entry is dropped only after its rename succeeds, so on failure
    // the one that failed and all after it are still pending and removeTemporaries deletes them.
    while (!m_pending.empty()) {
        const Pending &next = m_pending.front();
        if (::rename(next.temporary.c_str(), next.target.c_str()) != 0) {
            // The message uses the failure text and line stored when the temporary was reserved,
            // so a failed move names the same directive line as a failed write would.
            error = where(next.line) + next.failure + ": " + std::strerror(errno);
            removeTemporaries();
            return false;
        }
        m_pending.erase(m_pending.begin());
    }
    return true;
}

bool CabinetWriter::writeCabinet(const CabinetPlan &cabinet, std::string &error)
{
    const std::string failure = "cannot write cabinet " + quoted(cabinet.path);
    std::string temporary;
    const int fd = reserveTemporary(cabinet.path, temporary);
    if (fd < 0) {
        error = where(cabinet.closeLine) + failure + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    // Only the name is reserved here; GIO reopens the empty file below. Listing it in m_pending
    // before any other step means every failure return leaves it for write to delete.
    m_pending.push_back({temporary, cabinet.path, failure, cabinet.closeLine});

    // A single cabinet folder holds all the files, so one compression, MSZIP or none, applies to
    // all of them.
    g_autoptr(GCabFolder) folder = gcab_folder_new(cabinet.compressed ? GCAB_COMPRESSION_MSZIP
                                                                      : GCAB_COMPRESSION_NONE);
    for (const PackedFile &file : cabinet.files) {
        g_autoptr(GFile) source = g_file_new_for_path(file.source.c_str());
        g_autoptr(GCabFile) entry = gcab_file_new_with_file(file.name.c_str(), source);
        g_autoptr(GError) failed = nullptr;
        if (!gcab_folder_add_file(folder, entry, FALSE, nullptr, &failed)) {
            error = where(file.line) + "cannot open source file " + quoted(file.source) + ": "
                    + failed->message;
            return false;
        }
        // The names were read as UTF-8; say so, or an unpacker takes them for
        // the legacy code page.
        if (!g_str_is_ascii(file.name.c_str()))
            gcab_file_set_attributes(entry, gcab_file_get_attributes(entry)
                                                    | GCAB_FILE_ATTRIBUTE_NAME_IS_UTF);
    }

    g_autoptr(GCabCabinet) cab = gcab_cabinet_new();
    g_autoptr(GError) failed = nullptr;
    g_autoptr(GFile) target = g_file_new_for_path(temporary.c_str());
    g_autoptr(GFileIOStream) stream = nullptr;
    bool written = gcab_cabinet_add_folder(cab, folder, &failed);
    if (written)
        stream = g_file_open_readwrite(target, nullptr, &failed);
    written = stream
            && gcab_cabinet_write_simple(cab, g_io_stream_get_output_stream(G_IO_STREAM(stream)),
                                         nullptr, nullptr, nullptr, &failed);
    if (stream) {
        // Closed in any case; a close that fails after a good write is a failure too.
        g_autoptr(GError) closeFailed = nullptr;
        if (!g_io_stream_close(G_IO_STREAM(stream), nullptr, &closeFailed) && written) {
            written = false;
            // The close's error takes the place of the empty one, so the message reports why the
            // close failed.
            failed = static_cast<GError *>(g_steal_pointer(&closeFailed));
        }
    }
    if (!written) {
        error = where(cabinet.closeLine) + failure + ": "
                + (failed ? failed->message : "unknown error");
        return false;
    }
    // The cabinet's bytes reach the disk before any rename can put the file in place.
    if (!syncFile(temporary)) {
        error = where(cabinet.closeLine) + failure + ": " + std::strerror(errno);
        return false;
    }
    const size_t count = cabinet.files.size();
    // For example "disk1/a.cab: 3 files, MSZIP" or "disk1/b.cab: 1 file, stored".
    m_summary.push_back(cabinet.path + ": " + std::to_string(count)
                        + (count == 1 ? " file" : " files")
                        + (cabinet.compressed ? ", MSZIP" : ", stored"));
    return true;
}

bool CabinetWriter::writeCopy(const CopiedFile &copy, std::string &error)
{
    const std::string failure = "cannot copy " + quoted(copy.source) + " to "
            + quoted(copy.path);
    // fail takes the errno saved at the failure, since close and other calls in between may change
    // errno.
    const auto fail = [&](int savedErrno) {
        error = where(copy.line) + failure + ": " + std::strerror(savedErrno);
        return false;
    };

    const int in = ::open(copy.source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    struct stat info;
    if (::fstat(in, &info) != 0) {
        const int savedErrno = errno;
        ::close(in);
        return fail(savedErrno);
    }
    std::string temporary;
    const int out = reserveTemporary(copy.path, temporary);
    if (out < 0) {
        const int savedErrno = errno;
        ::close(in);
        return fail(savedErrno);
    }
    // From here on every return leaves the temporary in m_pending for write to remove.
    m_pending.push_back({temporary, copy.path, failure, copy.line});

    // The setup program stays executable when it was.
    bool ok = ::fchmod(out, info.st_mode & 0777) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        // An interrupted read is retried; 0 is the end of the file and counts as success, and a
        // negative result is an error.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = writeAll(out, buffer, static_cast<size_t>(got));
    }
    if (ok)
        ok = ::fsync(out) == 0;
    // Saved before close, which may change errno; a close that fails after otherwise good steps
    // supplies its own errno instead.
    int savedErrno = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    ::close(in);
    if (!ok)
        return fail(savedErrno);
    m_summary.push_back(copy.path + ": copied from " + copy.source);
    return true;
}

// A new file beside the target, so that the final move is a rename within one
// file system. Its name ends in ".tmp" and has a dot, so a clean-up of the
// folder by "*.*" also takes one left by a killed run.
int CabinetWriter::reserveTemporary(const std::string &target, std::string &temporary)
{
    // For example, target "out/a.cab" in process 4242 tries "out/a.cab.4242.tmp", then
    // "out/a.cab.4242-1.tmp", up to "-99". O_EXCL makes an existing file a reason to try the next
    // name rather than overwrite it.
    const std::string stem = target + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + (attempt ? "-" + std::to_string(attempt) : std::string()) + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Any error other than EEXIST ends the search with that errno left for the caller.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // When all 100 names are taken, errno says so for the caller's message.
    errno = EEXIST;
    return -1;
}

std::string CabinetWriter::where(int line) const
{
    return m_directiveName + ":" + std::to_string(line) + ": ";
}

void CabinetWriter::removeTemporaries()
{
    // Unlink failures are ignored and the list is emptied either way, so a second call does
    // nothing.
    for (const Pending &pending : m_pending)
        ::unlink(pending.temporary.c_str());
    m_pending.clear();
}
