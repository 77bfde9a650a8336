#pragma once

#include "result.h"

#include <QString>

namespace dao {

// Copies the database at `from` to `to` as it stands committed: a change that
// an open transaction or a pending new record is still making is not in the
// copy, so the copy never holds half of one and always opens.
//
// The source is read through a connection of its own, read-only, never the
// one the program works on (that one would see its own uncommitted changes).
// The copy is written to a temporary file beside `to` and moved over it only
// when complete, so a copy that fails leaves an earlier file of that name
// whole. While another writer holds the source locked, the copy tries again
// for a short while, then fails saying so. When both name one file, nothing
// happens and the copy succeeds.
Result<> copyDatabase(const QString &from, const QString &to);

// How often and how long apart a locked source is tried again.
inline constexpr int SnapshotBusyTries = 20;
inline constexpr int SnapshotBusyWaitMs = 100;

} // namespace dao
