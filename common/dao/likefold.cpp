#include "likefold.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// SQLite's own LIKE and NOCASE fold only A to Z. Here both fold every letter
// by Unicode's simple case folding. Texts reach the functions as UTF-8; an
// ASCII character is folded through a table, any other is decoded and folded
// by Qt's Unicode tables. A pattern is compiled once per statement, and a
// search for its next part scans bytes (strcspn) rather than characters.
// SQLite's patterns and Jet's compile to the same items, so both are matched
// by the one matcher, and a Jet pattern without sets costs what SQLite's does.

namespace dao {

namespace {

// Pattern items besides folded characters.
constexpr char32_t anyRun = 0xFFFFFFFFu;   // `%`, Jet's `*`: any run of characters
constexpr char32_t anyOne = 0xFFFFFFFEu;   // `_`, Jet's `?`: one character
constexpr char32_t anyDigit = 0xFFFFFFFDu; // Jet's `#`: one digit, 0 to 9
constexpr char32_t setItem = 0x80000000u;  // Jet's `[...]`: setItem | the set's index
// A byte that is not valid UTF-8 stands for itself, outside Unicode's range,
// so that it matches only the same byte.
constexpr char32_t badByte = 0x40000000u;

constexpr std::array<char32_t, 128> makeAsciiFold()
{
    std::array<char32_t, 128> t{};
    for (char32_t c = 0; c < 128; ++c)
        t[c] = (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    return t;
}
constexpr std::array<char32_t, 128> asciiFold = makeAsciiFold();

// One character of `s` at *pos (*pos < n), not folded; *pos moves past it.
char32_t decode(const unsigned char *s, size_t n, size_t *pos)
{
    const unsigned char b = s[*pos];
    if (b < 0x80) {
        ++*pos;
        return b;
    }
    char32_t c;
    size_t len;
    if (b >= 0xC2 && b <= 0xDF) {
        c = b & 0x1F;
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        c = b & 0x0F;
        len = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
        c = b & 0x07;
        len = 4;
    } else {
        ++*pos;
        return badByte | b;
    }
    if (n - *pos < len) {
        ++*pos;
        return badByte | b;
    }
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cb = s[*pos + k];
        if ((cb & 0xC0) != 0x80) {
            ++*pos;
            return badByte | b;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    if ((len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (len == 4 && (c < 0x10000 || c > 0x10FFFF))) {
        ++*pos;
        return badByte | b;
    }
    *pos += len;
    return c;
}

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return asciiFold[c];
    if (c & badByte)
        return c;
    return QChar::toCaseFolded(c);
}

inline char32_t readFolded(const unsigned char *s, size_t n, size_t *pos)
{
    if (s[*pos] < 0x80)
        return asciiFold[s[(*pos)++]];
    return fold(decode(s, n, pos));
}

// The characters whose folding is `f`, beside `f` itself: the capitals of
// a small letter, and the odd ones such as the Kelvin sign for "k".
std::vector<char32_t> foldSources(char32_t f)
{
    static const std::unordered_map<char32_t, std::vector<char32_t>> sources = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> m;
        for (char32_t c = 'A'; c <= 'Z'; ++c)
            m[c + ('a' - 'A')].push_back(c);
        // Every letter with a case lies below U+20000.
        for (char32_t c = 0x80; c < 0x20000; ++c) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                m[folded].push_back(c);
        }
        return m;
    }();
    std::vector<char32_t> all{f};
    if (const auto it = sources.find(f); it != sources.end())
        all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
}

// The first bytes of the characters that fold to `f`: where a text can hold
// it. A scan for these bytes never stops inside a character.
std::string firstBytes(char32_t f)
{
    std::string bytes;
    const auto add = [&](unsigned char b) {
        if (b != 0 && bytes.find(char(b)) == std::string::npos)
            bytes += char(b);
    };
    if (f & badByte) {
        add((unsigned char)(f & 0xFF));
        return bytes;
    }
    for (const char32_t c : foldSources(f)) {
        if (c < 0x80)
            add((unsigned char)c);
        else if (c < 0x800)
            add((unsigned char)(0xC0 | (c >> 6)));
        else if (c < 0x10000)
            add((unsigned char)(0xE0 | (c >> 12)));
        else
            add((unsigned char)(0xF0 | (c >> 18)));
    }
    return bytes;
}

// An item that is one folded character (every other item lies above these).
inline bool isPlain(char32_t item)
{
    return item < setItem;
}

enum class Syntax { sqlite, jet };

// One of Jet's sets, `[a-z0-9_]` or `[!xyz]`: ranges of characters, a single
// character being a range of one. Letter case is ignored as everywhere: a
// character is in a range when it lies there as it is or folded.
struct CharSet
{
    struct Range
    {
        char32_t low, high, foldedLow, foldedHigh;
    };
    bool negated = false;
    std::vector<Range> ranges;

    bool holds(char32_t c, char32_t folded) const
    {
        bool in = false;
        for (const Range &r : ranges) {
            if ((c >= r.low && c <= r.high) || (folded >= r.foldedLow && folded <= r.foldedHigh)) {
                in = true;
                break;
            }
        }
        return in != negated;
    }
};

// What keeps a Jet pattern from being read.
struct JetProblem
{
    enum Kind { none, unclosedSet, backwardRange };
    Kind kind = none;
    char32_t from = 0; // the range that runs backwards
    char32_t to = 0;
};

// A LIKE pattern made ready for matching: its characters folded, its
// wildcards as items, its escapes taken out.
struct Pattern
{
    std::string source;
    Syntax syntax = Syntax::sqlite;
    bool hasEscape = false;
    char32_t escape = 0;
    bool matchesNothing = false; // it ends in an escape with nothing to escape
    JetProblem problem;          // a Jet pattern that cannot be read
    std::vector<char32_t> items;
    std::vector<CharSet> sets;
    // For an item that follows a run: the bytes a text must hold where the
    // rest can begin ("" for a wildcard).
    std::vector<std::string> startBytes;

    bool isFor(Syntax s, const unsigned char *text, size_t bytes, bool withEscape, char32_t esc) const
    {
        return keptFor(s, bytes, withEscape, esc) && std::memcmp(source.data(), text, bytes) == 0;
    }
    // SQLite drops the kept form as soon as the pattern argument changes, so
    // a kept form was made from this very pattern; only the escape, which
    // is an argument of its own, can differ from the one it was made with.
    bool keptFor(Syntax s, size_t bytes, bool withEscape, char32_t esc) const
    {
        return syntax == s && hasEscape == withEscape && (!withEscape || escape == esc) && source.size() == bytes;
    }
};

// For an item that follows a run: where a text can hold it (see startBytes).
void findStartBytes(Pattern *p)
{
    p->startBytes.assign(p->items.size(), std::string());
    for (size_t i = 1; i < p->items.size(); ++i) {
        if (p->items[i - 1] == anyRun && isPlain(p->items[i]))
            p->startBytes[i] = firstBytes(p->items[i]);
    }
}

// Jet's pattern: `*` any run, `?` one character, `#` one digit, `[...]` one
// character of a set (`!` first: one not in it; `a-z` a range; `-` first or
// last, and `*`, `?`, `#`, `[` inside, stand for themselves), `[]` nothing.
// Every other character, `]`, `%` and `_` among them, is itself.
void compileJet(Pattern *p, const unsigned char *text, size_t bytes)
{
    size_t pos = 0;
    while (pos < bytes) {
        const char32_t c = decode(text, bytes, &pos);
        if (c == '*') {
            if (p->items.empty() || p->items.back() != anyRun)
                p->items.push_back(anyRun);
        } else if (c == '?') {
            p->items.push_back(anyOne);
        } else if (c == '#') {
            p->items.push_back(anyDigit);
        } else if (c == '[') {
            std::vector<char32_t> chars;
            bool closed = false;
            while (pos < bytes) {
                const char32_t d = decode(text, bytes, &pos);
                if (d == ']') {
                    closed = true;
                    break;
                }
                chars.push_back(d);
            }
            if (!closed) {
                p->problem.kind = JetProblem::unclosedSet;
                return;
            }
            if (chars.empty())
                continue;
            CharSet set;
            size_t i = 0;
            // A lone `!` in brackets is the character itself, as `[*]` is.
            if (chars[0] == '!' && chars.size() > 1) {
                set.negated = true;
                i = 1;
            }
            while (i < chars.size()) {
                char32_t low = chars[i];
                char32_t high = low;
                if (i + 2 < chars.size() && chars[i + 1] == '-') {
                    high = chars[i + 2];
                    if (high < low) {
                        p->problem = {JetProblem::backwardRange, low, high};
                        return;
                    }
                    i += 3;
                } else {
                    ++i;
                }
                set.ranges.push_back({low, high, fold(low), fold(high)});
            }
            // One character in brackets is a plain character, matched as fast.
            if (!set.negated && set.ranges.size() == 1 && set.ranges[0].low == set.ranges[0].high) {
                p->items.push_back(set.ranges[0].foldedLow);
            } else {
                p->items.push_back(setItem | char32_t(p->sets.size()));
                p->sets.push_back(std::move(set));
            }
        } else {
            p->items.push_back(fold(c));
        }
    }
}

void compile(Pattern *p, Syntax syntax, const unsigned char *text, size_t bytes, bool withEscape, char32_t esc)
{
    p->source.assign(reinterpret_cast<const char *>(text), bytes);
    p->syntax = syntax;
    p->hasEscape = withEscape;
    p->escape = esc;
    p->matchesNothing = false;
    p->problem = {};
    p->items.clear();
    p->sets.clear();
    if (syntax == Syntax::jet) {
        compileJet(p, text, bytes);
        findStartBytes(p);
        return;
    }
    size_t pos = 0;
    while (pos < bytes) {
        const char32_t c = decode(text, bytes, &pos);
        // The escape comes first, as in SQLite: an escape of `%` or `_`
        // makes that character plain.
        if (withEscape && c == esc) {
            if (pos >= bytes) {
                p->matchesNothing = true;
                return;
            }
            p->items.push_back(fold(decode(text, bytes, &pos)));
        } else if (c == '%') {
            if (p->items.empty() || p->items.back() != anyRun)
                p->items.push_back(anyRun);
        } else if (c == '_') {
            p->items.push_back(anyOne);
        } else {
            p->items.push_back(fold(c));
        }
    }
    findStartBytes(p);
}

// The first place from `pos` on where the text holds one of `bytes`; `n`
// when there is none. The text ends in a zero byte, as SQLite hands it over.
size_t skipTo(const unsigned char *s, size_t n, size_t pos, const std::string &bytes)
{
    while (pos < n) {
        pos += std::strcspn(reinterpret_cast<const char *>(s) + pos, bytes.c_str());
        if (pos < n && s[pos] == 0) { // a zero byte inside the text
            ++pos;
            continue;
        }
        break;
    }
    return pos < n ? pos : n;
}

// Whether the character of `s` at `pos` (folded: `folded`) is one that
// Jet's `#` or a set (`item`) stands for.
bool wildcardMatches(const Pattern &pattern, char32_t item, const unsigned char *s, size_t n, size_t pos,
                     char32_t folded)
{
    if (item == anyDigit)
        return s[pos] >= '0' && s[pos] <= '9';
    if (item == anyRun || item == anyOne)
        return false; // handled by the caller
    size_t at = pos;
    const char32_t c = decode(s, n, &at);
    return pattern.sets[item & ~setItem].holds(c, folded);
}

// Matches the folded characters of `s` against the pattern's items. Only
// the last run seen needs to be taken back: it grows a character at a time,
// skipping straight to the next place where the rest can begin.
bool matches(const Pattern &pattern, const unsigned char *s, size_t n)
{
    const char32_t *pat = pattern.items.data();
    const size_t np = pattern.items.size();
    size_t p = 0;
    size_t pos = 0;
    size_t runP = SIZE_MAX;
    size_t runPos = 0;
    for (;;) {
        // Most of a text and a pattern is plain ASCII that matches: byte by byte.
        while (p < np && pos < n && s[pos] < 0x80 && pat[p] == asciiFold[s[pos]]) {
            ++p;
            ++pos;
        }
        if (p < np && pat[p] == anyRun) {
            runP = ++p;
            runPos = pos;
            if (runP < np && !pattern.startBytes[runP].empty())
                runPos = pos = skipTo(s, n, pos, pattern.startBytes[runP]);
            continue;
        }
        if (pos == n)
            break;
        size_t next = pos;
        const char32_t c = readFolded(s, n, &next);
        if (p < np && (pat[p] == c || pat[p] == anyOne || (!isPlain(pat[p]) && wildcardMatches(pattern, pat[p], s, n, pos, c)))) {
            ++p;
            pos = next;
            continue;
        }
        if (runP == SIZE_MAX)
            return false;
        if (s[runPos] < 0x80)
            ++runPos;
        else
            decode(s, n, &runPos);
        if (runP < np && !pattern.startBytes[runP].empty())
            runPos = skipTo(s, n, runPos, pattern.startBytes[runP]);
        pos = runPos;
        p = runP;
    }
    while (p < np && pat[p] == anyRun)
        ++p;
    return p == np;
}

void destroyPattern(void *p)
{
    delete static_cast<Pattern *>(p);
}

// The reason a Jet pattern cannot be read, in words for its user.
QString problemText(const JetProblem &problem)
{
    switch (problem.kind) {
    case JetProblem::unclosedSet:
        return QStringLiteral("a [ starts a set of characters, such as [abc], and needs a ] to close it; to find a [ "
                              "itself, write [[]");
    case JetProblem::backwardRange:
        return QStringLiteral("the range %1-%2 runs backwards: a range in brackets goes from the lower character to "
                              "the higher, as in [a-z]")
            .arg(QString::fromUcs4(&problem.from, 1), QString::fromUcs4(&problem.to, 1));
    case JetProblem::none:
        break;
    }
    return {};
}

// What `text LIKE pattern [ESCAPE escape]` calls, like(pattern, text [,
// escape]), and jetlike(pattern, text) for a Jet pattern.
void matchFunction(sqlite3_context *ctx, Syntax syntax, int argc, sqlite3_value **argv)
{
    const unsigned char *patternText = sqlite3_value_text(argv[0]);
    const size_t patternBytes = size_t(sqlite3_value_bytes(argv[0]));
    const unsigned char *text = sqlite3_value_text(argv[1]);
    const size_t textBytes = size_t(sqlite3_value_bytes(argv[1]));

    bool withEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        if (!e)
            return; // a null escape gives null, as SQLite's LIKE does
        const size_t bytes = size_t(sqlite3_value_bytes(argv[2]));
        size_t pos = 0;
        if (bytes > 0)
            escape = decode(e, bytes, &pos);
        if (bytes == 0 || pos != bytes) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        withEscape = true;
    }
    if (!patternText || !text)
        return; // null

    // The pattern is usually the same for every row of a query: SQLite
    // keeps its compiled form with the statement, and it passed the length
    // check when it was compiled.
    std::unique_ptr<Pattern> local;
    const Pattern *pattern = static_cast<const Pattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern || !pattern->keptFor(syntax, patternBytes, withEscape, escape)) {
        if (patternBytes
            > size_t(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))) {
            sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
            return;
        }
        auto *fresh = new Pattern;
        compile(fresh, syntax, patternText, patternBytes, withEscape, escape);
        sqlite3_set_auxdata(ctx, 0, fresh, destroyPattern);
        pattern = static_cast<const Pattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern || !pattern->isFor(syntax, patternText, patternBytes, withEscape, escape)) { // SQLite could not keep it
            local = std::make_unique<Pattern>();
            compile(local.get(), syntax, patternText, patternBytes, withEscape, escape);
            pattern = local.get();
        }
    }
    if (pattern->problem.kind != JetProblem::none) {
        const QByteArray why = QStringLiteral("Cannot use the LIKE pattern '%1': %2")
                                   .arg(QString::fromUtf8(reinterpret_cast<const char *>(patternText), qsizetype(patternBytes)),
                                        problemText(pattern->problem))
                                   .toUtf8();
        sqlite3_result_error(ctx, why.constData(), int(why.size()));
        return;
    }
    if (pattern->matchesNothing) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_result_int(ctx, matches(*pattern, text, textBytes) ? 1 : 0);
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    matchFunction(ctx, Syntax::sqlite, argc, argv);
}

void jetLikeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    matchFunction(ctx, Syntax::jet, argc, argv);
}

int foldCompare(void *, int n1, const void *v1, int n2, const void *v2)
{
    const auto *a = static_cast<const unsigned char *>(v1);
    const auto *b = static_cast<const unsigned char *>(v2);
    const size_t na = size_t(n1);
    const size_t nb = size_t(n2);
    size_t i = 0;
    size_t j = 0;
    while (i < na && j < nb) {
        char32_t x;
        char32_t y;
        if (a[i] < 0x80 && b[j] < 0x80) {
            x = asciiFold[a[i++]];
            y = asciiFold[b[j++]];
        } else {
            x = readFolded(a, na, &i);
            y = readFolded(b, nb, &j);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

} // namespace

QString jetLikeProblem(const QString &pattern)
{
    const QByteArray bytes = pattern.toUtf8();
    Pattern p;
    compile(&p, Syntax::jet, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()), false, 0);
    return problemText(p.problem);
}

Result<> installCaseFolding(const QSqlDatabase &db)
{
    sqlite3 *handle = nullptr;
    if (db.driver()) {
        const QVariant v = db.driver()->handle();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            handle = *static_cast<sqlite3 *const *>(v.constData());
    }
    const auto failed = [&](const QString &why) {
        return fail(
            QStringLiteral("Could not prepare the database '%1' for searching: %2.").arg(db.databaseName(), why));
    };
    if (!handle)
        return failed(QStringLiteral("it is not open as an SQLite database"));

    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (int args : {2, 3}) {
        if (sqlite3_create_function_v2(handle, "like", args, flags, nullptr, likeFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return failed(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    if (sqlite3_create_function_v2(handle, jetLikeFunctionName, 2, flags, nullptr, jetLikeFunction, nullptr, nullptr,
                                   nullptr)
        != SQLITE_OK)
        return failed(QString::fromUtf8(sqlite3_errmsg(handle)));
    if (sqlite3_create_collation_v2(handle, foldCollation, SQLITE_UTF8, nullptr, foldCompare, nullptr) != SQLITE_OK)
        return failed(QString::fromUtf8(sqlite3_errmsg(handle)));
    return {};
}

} // namespace dao
