#pragma once

#include "result.h"

#include <QSqlDatabase>
#include <QString>

namespace dao {

// Letter case the way the users of a desktop database expect it: "müller"
// finds "Müller", "ΣΟΦΊΑ" finds "σοφία", not only A to Z as SQLite's own
// LIKE and NOCASE do.
//
// Installs on one open SQLite connection
// - LIKE (both `x LIKE p` and `x LIKE p ESCAPE e`) with SQLite's wildcards
//   `%` and `_`, comparing letters by their Unicode case folding;
// - jetlike(p, x), LIKE with the pattern read as Jet reads it: `*` any run
//   of characters, `?` one character, `#` one digit, `[...]` one character
//   of a set (`[a-z]` a range, `[!...]` one not in the set, `[*]` the
//   character itself), every other character, `%` and `_` among them, as
//   itself; letters compared by their case folding as above;
// - the collation FOLDCASE, which compares texts the same way, for `=` and `<>`.
// Every connection the engine opens gets them, so that record sources and
// FindFirst criteria ignore letter case alike.
Result<> installCaseFolding(const QSqlDatabase &db);

// The collation's name, as generated SQL writes it after COLLATE.
inline constexpr const char *foldCollation = "FOLDCASE";
// The Jet LIKE's name, as generated SQL calls it.
inline constexpr const char *jetLikeFunctionName = "jetlike";

// Why jetlike cannot read `pattern` (an unclosed `[`, a range that runs
// backwards), in words for its user; "" when it can.
QString jetLikeProblem(const QString &pattern);

} // namespace dao
