#pragma once

#include "result.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// Every step of a database file's life outside the engine's own reads and
// writes: making it, copying it, putting a finished copy in place of it,
// setting it aside and putting it back, removing it, and clearing what a
// killed writer left beside it. A database that another connection holds is
// three files and SQLite's locks: nothing here opens or closes the file or
// its companions but SQLite itself, and no file that another connection has
// open is renamed over or removed. Whether someone has it is asked in one
// place, holderOf, through SQLite's own locks.
namespace dao::dbfile {

// The files the engine keeps beside the database at `path` while it is open,
// or leaves there when it is killed: its rollback journal and its
// write-ahead log with the log's index.
QStringList companionsOf(const QString &path);
// The write-ahead log among them.
QString writeAheadLogOf(const QString &path);

// Who has a database file open, as far as this program can know.
enum class Holder {
    None,        // no one (or the path names no database file)
    ThisProgram, // a recordset, Database or transaction of this program
    Another,     // another user or program, or another connection of this one
};
// The one answer to "may this file be replaced or removed now?": only
// when it is None. A file in the rollback journal that another program has
// open but is not reading or writing at this moment holds no lock that
// could say so; that program finds a new file under the name and opens it
// again (see Connection::open).
Holder holderOf(const QString &path);

// What a step failed at: which step, which file, and why, as parts, so that
// a caller says it in its own words; message() gives the words this module
// uses.
struct Problem
{
    enum class Step {
        Make,     // making a new database from nothing
        Copy,     // copying a database (from `source` to `file`)
        Hold,     // taking a file for this program alone
        Place,    // putting a finished copy in place of `file`
        SetAside, // moving `file` out of the way under the name `other`
        PutBack,  // putting a set-aside copy back under `file`
        Remove,   // removing `file` with its companions
    };
    Step step = Step::Copy;
    QString file;
    QString other;  // the file copied from (Copy), the name set aside under (SetAside), the set-aside copy (PutBack)
    QString why;    // in a user's words, without the file's name where it can be left out
    Holder holder = Holder::None; // who has `file`, when that is why

    // Copy: "<other> cannot be copied to <file>: <why>"; Make: "Could not
    // create the database '<file>': <why>."; Hold: <why>; Remove: "<file>
    // cannot be removed: <why>"; SetAside: "<other> cannot be replaced:
    // <why>"; Place and PutBack: "<file> cannot be replaced: <why>".
    QString message() const;
};

// The outcome of a step: a value, or the Problem.
template <typename T = void>
class [[nodiscard]] Outcome
{
public:
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(Problem p) : m_problem(std::move(p)) {}

    explicit operator bool() const { return m_value.has_value(); }
    T &operator*() { return *m_value; }
    T *operator->() { return &*m_value; }
    const Problem &problem() const { return *m_problem; }
    QString error() const { return m_problem ? m_problem->message() : QString(); }
    operator Result<T>() &&
    {
        if (m_value)
            return std::move(*m_value);
        return fail(error());
    }

private:
    std::optional<T> m_value;
    std::optional<Problem> m_problem;
};

template <>
class [[nodiscard]] Outcome<void>
{
public:
    Outcome() = default;
    Outcome(Problem p) : m_problem(std::move(p)) {}

    explicit operator bool() const { return !m_problem; }
    const Problem &problem() const { return *m_problem; }
    QString error() const { return m_problem ? m_problem->message() : QString(); }
    operator Result<>() const
    {
        if (m_problem)
            return fail(m_problem->message());
        return {};
    }

private:
    std::optional<Problem> m_problem;
};

// A database file taken for this program alone for as long as the object
// lives (see ExclusiveHold): what a killed program left in its log is folded
// into it, and while it is held no other connection reads or writes it, so
// it can be moved or removed from under no one.
} // namespace dao::dbfile

namespace dao {
class ExclusiveHold;
}

namespace dao::dbfile {

class Hold
{
public:
    // Refuses (Step::Hold, with the holder) while anyone else has the file
    // open. A path that names no database file gives a hold of nothing.
    static Outcome<Hold> take(const QString &path);
    Hold(Hold &&) noexcept;
    Hold &operator=(Hold &&) noexcept;
    ~Hold();

    // Where the held file now stands (it follows setAside).
    const QString &path() const { return m_path; }
    // Moves the held file to the name `aside` (replacing nothing that
    // another connection has open there), still held.
    Outcome<> setAside(const QString &aside);
    // Puts the closed database `replacement` under the held file's name;
    // the file held before goes with the hold.
    Outcome<> replaceWith(const QString &replacement);
    // Removes the held file with its companions, and lets go of it.
    Outcome<> remove();
    // Lets go of the file now.
    void release();

private:
    Hold(QString path, std::unique_ptr<ExclusiveHold> held);
    QString m_path;
    std::unique_ptr<ExclusiveHold> m_held;
};

// Copies the database at `from` to `to` as it stands committed (see
// copyDatabase, which says the Problem in its words).
Outcome<> copy(const QString &from, const QString &to);

// Puts the closed database `replacement` in place of `target`, which is
// held for it meanwhile (refused while anyone has it open; what its log
// held is folded in first, so no log is ever laid over the new file). The
// new file keeps the target's access rights.
Outcome<> place(const QString &replacement, const QString &target);
// Puts the set-aside copy `aside` back under `target`, replacing what stands
// there now (refused while anyone has that open).
Outcome<> putBack(const QString &aside, const QString &target);
// Removes the database at `path` with its companions; nothing to remove is
// no failure. Refused while anyone has it open.
Outcome<> remove(const QString &path);

// Copies a closed database byte for byte, for a caller that knows no one
// has it open and wants the copy's pages as they lie (the benchmark's
// fresh copies of a large file); the copy is on the disk when this returns.
// Every other copy goes through copyDatabase, which takes what is committed.
Outcome<> copyClosedFile(const QString &from, const QString &to);

// A copy of a database under a temporary name beside `target`, which
// becomes `target` only when put in place. While it lives no clearing of
// stale temporaries removes it, in this program or another (it is held, or
// its target is); it is removed with its companions when it goes unless it
// was put in place.
class WorkingCopy
{
public:
    // Copies `from` as it stands committed. A failure names `from` and
    // `target` (the name the user knows), never the temporary name.
    static Outcome<WorkingCopy> make(const QString &from, const QString &target);
    WorkingCopy(WorkingCopy &&) noexcept;
    WorkingCopy &operator=(WorkingCopy &&) = delete;
    ~WorkingCopy();

    const QString &path() const { return m_path; }
    const QString &target() const { return m_target; }
    // Takes the copy for this program alone, once no connection of this
    // program has it open any more, and keeps it so until it is placed or
    // goes: the step between letting go of the target and putting the copy
    // in its place leaves it held throughout.
    Outcome<> hold();
    // Lets go of the copy, so that this program's engine can open it: from
    // here until hold() its target, held by the caller, keeps it.
    void letGo();
    // Puts the copy in place of the target (see place). Refused while
    // anyone has the target open; `target` names it in the Problem.
    Outcome<> putInPlace();

private:
    WorkingCopy(QString path, QString target);
    QString m_path;
    QString m_target;
    std::optional<Hold> m_hold;
    bool m_placed = false;
};

// The records in table1 of the database at `path`, looked at through a
// read-only connection of its own, so that the file stays byte for byte as
// it was: 0 where there is no such file, or no database or table1 there.
int recordsIn(const QString &path);

// The name a message says a file by: a working copy is said as the file it
// was copied from, which is the one the user knows; any other file as itself.
QString shownName(const QString &path);

// Removes the temporaries of `target` that a killed writer left beside it
// (copies of it under a temporary name, copies of those, and their
// companions), except those that are held or whose target, at any step, is:
// a writer holds the file it writes beside for as long as its temporaries live.
void removeStaleTemporaries(const QString &target);

} // namespace dao::dbfile
