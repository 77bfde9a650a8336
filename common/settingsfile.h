#pragma once

#include "result.h"

#include <QString>

// korveldb.ini in the program folder: one quoted-value line, the design
// grid's spacing in twips.
namespace settingsfile {

inline constexpr qint16 fallbackGridSize = 400;

// The grid size stored in the file; the fallback when the file is missing,
// unreadable, does not start with an integer, or holds less than 1.
qint16 readGridSize(const QString &path);

// Creates or replaces the file atomically. The error reads
// "<path> cannot be written: <why>" ("... the folder /x does not exist").
Result<> writeGridSize(const QString &path, qint16 gridsize);

} // namespace settingsfile
