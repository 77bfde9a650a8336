#pragma once

#include "result.h"

#include <QSqlDatabase>

namespace dao {

// Letter case the way the users of a desktop database expect it: "müller"
// finds "Müller", "ΣΟΦΊΑ" finds "σοφία", not only A to Z as SQLite's own
// LIKE and NOCASE do.
//
// Installs on one open SQLite connection
// - LIKE (both `x LIKE p` and `x LIKE p ESCAPE e`) with SQLite's wildcards
//   `%` and `_`, comparing letters by their Unicode case folding;
// - the collation FOLDCASE, which compares texts the same way, for `=` and `<>`.
// Every connection the engine opens gets them, so that record sources and
// FindFirst criteria ignore letter case alike.
Result<> installCaseFolding(const QSqlDatabase &db);

// The collation's name, as generated SQL writes it after COLLATE.
inline constexpr const char *foldCollation = "FOLDCASE";

} // namespace dao
