/*
 * Turns a directive file into a DirectivePlan without writing anything. read converts the file's
 * bytes with toUtf8 and hands each line to readLine, which skips blanks and comments, sends ".Set"
 * to readSet and ".New Cabinet" to readNew, and treats other lines as file lines. m_settings
 * decide whether a file line is packed into the open cabinet m_open or planned as a copy.
 * closeCabinet moves m_open into m_plan and resets its name set and byte count. m_outputs covers
 * the whole plan. The first faulty line stops the read, leaving the plan argument untouched.
 */
#include "DirectiveReader.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The limits of the cabinet format: a folder counts its data blocks of 32 KB
// in 16 bits, and a cabinet counts its files in 16 bits.
constexpr uint64_t maxCabinetBytes = 0x7FFF8000;
// The file limit counts the files a cabinet holds after repeats of the same source are dropped.
constexpr size_t maxCabinetFiles = 65535;

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes that it
// leaves undefined are passed through as the control characters of the same
// value, as Windows itself converts them.
constexpr gunichar cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only space and tab separate words; any other whitespace is part of a name.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Lowers ASCII letters only; the bytes of UTF-8 sequences pass unchanged, so only ASCII keywords
// compare case-insensitively.
std::string lower(const std::string &text)
{
    std::string result = text;
    for (char &c : result)
        c = g_ascii_tolower(c);
    return result;
}

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string openError(const std::string &source, const char *why)
{
    return "cannot open source file " + quoted(source) + ": " + why;
}

// Splits text from pos into names: bare words, or names in double quotes that
// may hold blanks and ';'. A ';' outside quotes starts a comment that runs to
// the end of the line. There is no escape: a name cannot hold a double quote.
bool splitNames(const std::string &text, size_t pos, std::vector<std::string> &names,
                std::string &error)
{
    // For example, `  a.txt "my file;1.txt" ; note` yields a.txt and my file;1.txt, and `""`
    // yields one empty name. Names found before an error stay in names, but callers return on the
    // error without using them.
    size_t i = pos;
    const size_t n = text.size();
    for (;;) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n || text[i] == ';')
            return true;
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                error = "missing closing quote";
                return false;
            }
            names.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
            // A closing quote must be followed by a blank, ';' or the end of the line, so `"a"b`
            // is refused rather than read as two names.
            if (i < n && !isBlank(text[i]) && text[i] != ';') {
                error = "blank missing after the closing quote";
                return false;
            }
        } else {
            const size_t start = i;
            while (i < n && !isBlank(text[i]) && text[i] != ';') {
                if (text[i] == '"') {
                    error = "double quote inside a bare name";
                    return false;
                }
                ++i;
            }
            names.push_back(text.substr(start, i - start));
        }
    }
}

bool readSwitch(const char *variable, const std::string &value, bool &result,
                std::string &error)
{
    // Case-insensitive: "ON", "on" and "On" all count as on.
    const std::string v = lower(value);
    if (v == "on" || v == "off") {
        result = v == "on";
        return true;
    }
    error = quoted(variable) + " must be on or off, not " + quoted(value);
    return false;
}

// A name inside a cabinet, or the name of a copy in the disk directory: it is
// joined to a folder on the machine that unpacks it, so it must stay inside.
bool checkDestination(const std::string &name, std::string &error)
{
    if (name.empty()) {
        error = "empty destination name";
        return false;
    }
    // Absolute means starting with either slash, or with a drive letter and a colon as in
    // "C:logo.bmp".
    const bool absolute = name[0] == '/' || name[0] == '\\'
            || (name.size() >= 2 && g_ascii_isalpha(name[0]) && name[1] == ':');
    bool upward = false;
    bool emptyPart = false;
    size_t start = 0;
    // Both '/' and '\' separate parts: "a\..\b" goes upward, while "a//b" and "dir/" have an empty
    // part.
    for (;;) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos
                                                            ? std::string::npos
                                                            : end - start);
        if (part == "..")
            upward = true;
        else if (part.empty() || part == ".")
            emptyPart = true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Every part is examined before either error is reported, so an absolute or upward name gets
    // that message even if it also has an empty part.
    if (absolute || upward) {
        error = "destination name " + quoted(name)
                + " must be relative and must not contain \"..\"";
        return false;
    }
    if (emptyPart) {
        error = "destination name " + quoted(name) + " has an empty or \".\" part";
        return false;
    }
    return true;
}

std::string caseFolded(const std::string &utf8)
{
    // Case folding makes names that differ only in case, such as "Logo.BMP" and "logo.bmp", one
    // key in the open cabinet's name set.
    gchar *folded = g_utf8_casefold(utf8.c_str(), -1);
    std::string result = folded;
    g_free(folded);
    return result;
}

} // namespace

std::string DirectiveReader::toUtf8(const std::string &bytes)
{
    // Only a file that starts with the mark is UTF-8: text in the code page
    // can also be valid UTF-8 ("Ã©"), and is then still text in the code page.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0
        && g_utf8_validate(bytes.data() + 3, static_cast<gssize>(bytes.size() - 3), nullptr))
        return bytes.substr(3);
    // A file that has the mark but is not valid UTF-8 after it ends up here and is read, mark
    // included, as code-page text.
    std::string result;
    // Every byte becomes one code point: 0x80..0x9F go through the table and all other bytes keep
    // their value. The reserve adds a quarter for code points that take more than one byte.
    result.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char c : bytes) {
        gunichar u = c;
        if (c >= 0x80 && c <= 0x9F)
            u = cp1252High[c - 0x80];
        char buffer[6];
        result.append(buffer, static_cast<size_t>(g_unichar_to_utf8(u, buffer)));
    }
    return result;
}

bool DirectiveReader::read(const std::string &fileName, DirectivePlan &plan,
                           std::string &error)
{
    FILE *file = std::fopen(fileName.c_str(), "rb");
    if (!file) {
        error = "makecab: cannot open directive file " + quoted(fileName) + ": "
                + std::strerror(errno);
        return false;
    }
    std::string bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file);
    // errno is taken before fclose, which may change it.
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        error = "makecab: cannot read directive file " + quoted(fileName) + ": "
                + std::strerror(readErrno);
        return false;
    }
    const std::string text = toUtf8(bytes);

    *this = DirectiveReader();
    int line = 0;
    size_t start = 0;
    // Lines end at '\n', and a '\r' before it is dropped so CRLF files read the same. The last
    // line needs no newline, and a final newline adds no empty line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string lineText = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!lineText.empty() && lineText.back() == '\r')
            lineText.pop_back();
        std::string what;
        // A NUL byte in the file becomes a NUL in the text. Names reach open() through c_str(),
        // where a NUL would cut them short, so the line is refused.
        if (lineText.find('\0') != std::string::npos)
            what = "NUL character in the line";
        if (!what.empty() || !readLine(lineText, line, what)) {
            error = fileName + ":" + std::to_string(line) + ": " + what;
            return false;
        }
    }
    // An open cabinet, if any, closes with the last line's number.
    closeCabinet(line);
    plan = std::move(m_plan);
    return true;
}

bool DirectiveReader::readLine(const std::string &text, int line, std::string &error)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size() || text[i] == ';')
        return true;
    if (text[i] != '.')
        return readFileLine(text, line, error);

    // The directive word ends at a blank or ';', so ".Set;x" reads as ".Set"; keywords match in
    // any case.
    size_t end = i;
    while (end < text.size() && !isBlank(text[end]) && text[end] != ';')
        ++end;
    const std::string word = text.substr(i, end - i);
    const std::string rest = text.substr(end);
    if (lower(word) == ".set")
        return readSet(rest, error);
    if (lower(word) == ".new") {
        if (!readNew(rest, error))
            return false;
        // closeCabinet records this line as the cabinet's closing line. With no file in the open
        // cabinet it does nothing, so repeated ".New Cabinet" lines add no empty cabinet.
        closeCabinet(line);
        return true;
    }
    error = "unknown directive " + quoted(word);
    return false;
}

bool DirectiveReader::readSet(const std::string &rest, std::string &error)
{
    size_t i = 0;
    while (i < rest.size() && isBlank(rest[i]))
        ++i;
    const size_t nameStart = i;
    // The name ends at a blank, '=' or ';', so blanks around '=' are allowed, as in ".Set Cabinet
    // = off".
    while (i < rest.size() && !isBlank(rest[i]) && rest[i] != '=' && rest[i] != ';')
        ++i;
    const std::string name = rest.substr(nameStart, i - nameStart);
    while (i < rest.size() && isBlank(rest[i]))
        ++i;
    if (name.empty() || i >= rest.size() || rest[i] != '=') {
        error = "\".Set\" needs Name=Value";
        return false;
    }
    std::vector<std::string> values;
    if (!splitNames(rest, i + 1, values, error))
        return false;
    if (values.size() > 1) {
        error = "unexpected text " + quoted(values[1]);
        return false;
    }
    // The value is split like file names, so it may be quoted to hold blanks or ';'; no value at
    // all gives an empty string.
    const std::string value = values.empty() ? std::string() : values[0];
    const std::string key = lower(name);

    if (key == "cabinetnametemplate") {
        // ".", ".." and names with a folder are refused outright. keepsCabinetSetting then blocks
        // only a different name while a cabinet has files.
        if (value.empty() || value == "." || value == ".."
            || value.find_first_of("/\\") != std::string::npos) {
            error = "\"CabinetNameTemplate\" must be a file name without a folder";
            return false;
        }
        if (!keepsCabinetSetting("CabinetNameTemplate", value == m_settings.nameTemplate,
                                 error))
            return false;
        m_settings.nameTemplate = value;
        return true;
    }
    if (key == "diskdirectorytemplate") {
        // An empty value means the current folder. Trailing slashes go, so "out//" becomes "out",
        // while "/" stays "/".
        std::string folder = value.empty() ? std::string(".") : value;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!keepsCabinetSetting("DiskDirectoryTemplate",
                                 folder == m_settings.diskDirectory, error))
            return false;
        m_settings.diskDirectory = folder;
        return true;
    }
    // Cabinet is not held fixed like the others: switching it off leaves the open cabinet open,
    // and file lines after it is switched back on join that same cabinet.
    if (key == "cabinet")
        return readSwitch("Cabinet", value, m_settings.cabinet, error);
    if (key == "compress") {
        bool compress = false;
        if (!readSwitch("Compress", value, compress, error))
            return false;
        // Only the effective compression counts, Compress on together with MSZIP. With
        // CompressionType NONE, turning Compress on or off changes nothing and is allowed in the
        // middle of a cabinet.
        const bool same = (compress && m_settings.msZip)
                == (m_settings.compress && m_settings.msZip);
        if (!keepsCabinetSetting("Compress", same, error))
            return false;
        m_settings.compress = compress;
        return true;
    }
    if (key == "compressiontype") {
        const std::string type = lower(value);
        if (type != "mszip" && type != "none") {
            error = "\"CompressionType\" must be MSZIP or NONE, not " + quoted(value);
            return false;
        }
        const bool msZip = type == "mszip";
        // Likewise, with Compress off, switching between MSZIP and NONE is allowed while a cabinet
        // has files.
        const bool same = (m_settings.compress && msZip)
                == (m_settings.compress && m_settings.msZip);
        if (!keepsCabinetSetting("CompressionType", same, error))
            return false;
        m_settings.msZip = msZip;
        return true;
    }
    error = "unknown variable " + quoted(name);
    return false;
}

bool DirectiveReader::readNew(const std::string &rest, std::string &error)
{
    std::vector<std::string> words;
    if (!splitNames(rest, 0, words, error))
        return false;
    // Only "Cabinet", in any case, may follow ".New"; a bare ".New" is reported as the unknown
    // directive ".New".
    if (words.empty() || lower(words[0]) != "cabinet") {
        error = "unknown directive "
                + quoted(words.empty() ? std::string(".New") : ".New " + words[0]);
        return false;
    }
    if (words.size() > 1) {
        error = "unexpected text " + quoted(words[1]);
        return false;
    }
    return true;
}

bool DirectiveReader::readFileLine(const std::string &text, int line, std::string &error)
{
    std::vector<std::string> names;
    if (!splitNames(text, 0, names, error))
        return false;
    // A file line has one or two names: the source and, optionally, its destination.
    if (names.size() > 2) {
        error = "unexpected text " + quoted(names[2]);
        return false;
    }
    const std::string &source = names[0];
    if (source.empty()) {
        error = "empty source file name";
        return false;
    }
    // Without a destination, the part of the source after its last '/' is used: "pics/logo.bmp"
    // gives "logo.bmp". A source without '/' is used whole, since rfind's npos plus one is 0.
    const std::string name = names.size() == 2 ? names[1]
                                               : source.substr(source.rfind('/') + 1);
    return m_settings.cabinet ? packFile(source, name, line, error)
                              : copyFile(source, name, line, error);
}

bool DirectiveReader::checkSource(const std::string &source, SourceId &id, uint64_t &size,
                                  std::string &error) const
{
    // Opened without blocking, so that a named pipe cannot hang the run.
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = openError(source, std::strerror(errno));
        return false;
    }
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    const int statErrno = errno;
    ::close(fd);
    if (!known) {
        error = openError(source, std::strerror(statErrno));
        return false;
    }
    // Opening a directory read-only succeeds, so it is fstat that tells a directory from a file,
    // and the directory is reported with the EISDIR text.
    if (S_ISDIR(info.st_mode)) {
        error = openError(source, std::strerror(EISDIR));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = openError(source, "not a regular file");
        return false;
    }
    // Device and inode identify the file, so one file named by two different paths counts as one
    // source.
    id.source = source;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool DirectiveReader::packFile(const std::string &source, const std::string &name,
                               int line, std::string &error)
{
    SourceId id;
    uint64_t size = 0;
    // Both checks run before the cabinet is opened, so a faulty line never leaves a cabinet name
    // claimed.
    if (!checkSource(source, id, size, error) || !checkDestination(name, error))
        return false;
    std::string cabinetName = name;
    // Names inside a cabinet use '\': "img/a.bmp" is stored as "img\a.bmp".
    for (char &c : cabinetName) {
        if (c == '/')
            c = '\\';
    }

    if (m_open.files.empty()) {
        // The number is fixed by the cabinets closed so far, not by ".New Cabinet" lines. With two
        // closed cabinets and template "disk*.cab", this one becomes "disk3.cab"; every '*' in the
        // template is replaced.
        m_open.number = static_cast<int>(m_plan.cabinets.size()) + 1;
        std::string fileName;
        for (char c : m_settings.nameTemplate) {
            if (c == '*')
                fileName += std::to_string(m_open.number);
            else
                fileName += c;
        }
        m_open.path = outputPath(fileName);
        m_open.compressed = m_settings.compress && m_settings.msZip;
        // claimOutput refuses a path already used by a copy or an earlier cabinet, such as a
        // template without '*' that would give two cabinets the same file.
        if (!claimOutput(m_open.path, error))
            return false;
    }

    const std::string cabinet = std::to_string(m_open.number);
    const std::string key = caseFolded(cabinetName);
    const auto known = m_openNames.find(key);
    if (known != m_openNames.end()) {
        // The packager names a picture once more when the design shows it
        // again further on; the cabinet holds it once.
        if (known->second.device == id.device && known->second.inode == id.inode)
            return true;
        error = quoted(name) + " is already in cabinet " + cabinet
                + " from another source file";
        return false;
    }
    if (m_open.files.size() >= maxCabinetFiles) {
        error = "cabinet " + cabinet + " would hold more than "
                + std::to_string(maxCabinetFiles) + " files";
        return false;
    }
    // Written as a subtraction, since m_openBytes never exceeds maxCabinetBytes, so nothing can
    // overflow: with 100 bytes left, a 101-byte file is refused.
    if (size > maxCabinetBytes - m_openBytes) {
        error = "cabinet " + cabinet + " would hold more than "
                + std::to_string(maxCabinetBytes) + " bytes";
        return false;
    }
    m_openBytes += size;
    m_openNames.emplace(key, id);
    m_open.files.push_back({source, cabinetName, line});
    return true;
}

bool DirectiveReader::copyFile(const std::string &source, const std::string &name,
                               int line, std::string &error)
{
    SourceId id;
    uint64_t size = 0;
    if (!checkSource(source, id, size, error) || !checkDestination(name, error))
        return false;
    // A copy goes straight into the disk directory, so any folder part is refused; "." and ".."
    // were already refused by checkDestination.
    if (name.find_first_of("/\\") != std::string::npos) {
        error = "destination name " + quoted(name) + " of a copy must be a plain file name";
        return false;
    }
    const std::string path = outputPath(name);
    if (!claimOutput(path, error))
        return false;
    m_plan.copies.push_back({source, path, line});
    return true;
}

bool DirectiveReader::claimOutput(const std::string &path, std::string &error)
{
    // Canonicalizing against the current folder makes "./a.cab", "out/../a.cab" and "a.cab" one
    // output. The comparison is exact after that, so names that differ only in case stay distinct.
    gchar *canonical = g_canonicalize_filename(path.c_str(), nullptr);
    const bool added = m_outputs.insert(canonical).second;
    g_free(canonical);
    if (!added) {
        error = "output file " + quoted(path) + " is written twice";
        return false;
    }
    return true;
}

// A cabinet takes its name, folder and compression when it gets its first file
// and keeps them, since it is one cabinet folder with one compression; a
// change in the middle of it would otherwise be silently lost.
bool DirectiveReader::keepsCabinetSetting(const char *variable, bool same,
                                          std::string &error) const
{
    // An empty m_open means no cabinet has begun, so any setting may change freely.
    if (same || m_open.files.empty())
        return true;
    error = quoted(variable) + " cannot change while cabinet "
            + std::to_string(m_open.number)
            + " has files; put \".New Cabinet\" before it";
    return false;
}

std::string DirectiveReader::outputPath(const std::string &name) const
{
    const std::string &folder = m_settings.diskDirectory;
    // "." gives the bare name and "/" gives "/name" rather than "//name"; any other folder is
    // joined with one '/'.
    if (folder == ".")
        return name;
    if (folder == "/")
        return folder + name;
    return folder + "/" + name;
}

void DirectiveReader::closeCabinet(int line)
{
    if (m_open.files.empty())
        return;
    // The closing line is where CabinetWriter reports a failure to write this cabinet.
    m_open.closeLine = line;
    m_plan.cabinets.push_back(std::move(m_open));
    m_open = CabinetPlan();
    // The name set and byte count belong to the open cabinet only, so the next cabinet may hold
    // the same names again.
    m_openNames.clear();
    m_openBytes = 0;
}
