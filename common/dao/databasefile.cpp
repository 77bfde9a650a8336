#include "databasefile.h"

#include "dbengine.h"
#include "exclusivehold.h"
#include "fileproblem.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::dbfile {

namespace {

const QLatin1String journalEnd("-journal");
const QLatin1String logEnd("-wal");
const QLatin1String logIndexEnd("-shm");

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// True when `path` names anything, a dangling link included.
bool present(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Why `from` cannot take the name `to`, or nothing when it now has it.
std::optional<QString> renameOver(const QString &from, const QString &to)
{
    if (safefile::sameFile(from, to))
        return std::nullopt;
    if (QFileInfo(to).isDir())
        return QStringLiteral("it is a folder, not a file");
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fileproblem::writing(to, systemReason(errno));
    return std::nullopt;
}

// Removes `path` and its companions; why the file itself stays, if it does.
std::optional<QString> unlinkWithCompanions(const QString &path)
{
    std::optional<QString> why;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        why = fileproblem::writing(path, systemReason(errno));
    if (!why) {
        for (const QString &companion : companionsOf(path))
            (void)::unlink(QFile::encodeName(companion).constData());
    }
    return why;
}

// The working copies alive in this program, by path, with the name of the
// file the user knows them by (the one they were copied from).
QHash<QString, QString> &workingCopies()
{
    static QHash<QString, QString> copies;
    return copies;
}

QString keyOf(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QStringList companionsOf(const QString &path)
{
    return {path + journalEnd, path + logEnd, path + logIndexEnd};
}

QString writeAheadLogOf(const QString &path)
{
    return path + logEnd;
}

int recordsIn(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return 0;
    static int next = 0;
    const QString name = QStringLiteral("krv-records-in-%1").arg(++next);
    int count = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT count(*) FROM table1")) && query.next())
                count = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

QString shownName(const QString &path)
{
    return workingCopies().value(keyOf(path), path);
}

Holder holderOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Holder::None;
    // The engine's own connections first: one that is neither reading nor
    // writing holds no lock in the rollback journal.
    if (DBEngine::isOpen(path))
        return Holder::ThisProgram;
    return ExclusiveHold::take(path) ? Holder::None : Holder::Another;
}

QString Problem::message() const
{
    switch (step) {
    case Step::Copy:
        return QStringLiteral("%1 cannot be copied to %2: %3").arg(other, file, why);
    case Step::Make:
        return QStringLiteral("Could not create the database '%1': %2.").arg(file, why);
    case Step::Hold:
        return why;
    case Step::Remove:
        return QStringLiteral("%1 cannot be removed: %2").arg(file, why);
    case Step::SetAside:
        return QStringLiteral("%1 cannot be replaced: %2").arg(other, why);
    case Step::Place:
    case Step::PutBack:
        break;
    }
    return QStringLiteral("%1 cannot be replaced: %2").arg(file, why);
}

Hold::Hold(QString path, std::unique_ptr<ExclusiveHold> held) : m_path(std::move(path)), m_held(std::move(held)) {}
Hold::Hold(Hold &&) noexcept = default;
Hold &Hold::operator=(Hold &&) noexcept = default;
Hold::~Hold() = default;

Outcome<Hold> Hold::take(const QString &path)
{
    const auto refused = [&](Holder holder) {
        return Problem{Problem::Step::Hold, path, QString(), inUseReason(path), holder};
    };
    if (QFileInfo(path).isFile() && DBEngine::isOpen(path))
        return refused(Holder::ThisProgram);
    Result<std::unique_ptr<ExclusiveHold>> held = ExclusiveHold::take(path);
    if (!held)
        return refused(Holder::Another);
    return Hold(path, std::move(*held));
}

Outcome<> Hold::setAside(const QString &aside)
{
    if (const std::optional<QString> why = renameOver(m_path, aside))
        return Problem{Problem::Step::SetAside, m_path, aside, *why};
    m_path = aside;
    return {};
}

Outcome<> Hold::replaceWith(const QString &replacement)
{
    if (const std::optional<QString> why = renameOver(replacement, m_path))
        return Problem{Problem::Step::Place, m_path, replacement, *why};
    return {};
}

Outcome<> Hold::remove()
{
    const std::optional<QString> why = unlinkWithCompanions(m_path);
    release();
    if (why)
        return Problem{Problem::Step::Remove, m_path, QString(), *why};
    return {};
}

void Hold::release()
{
    m_held.reset();
}

Outcome<> place(const QString &replacement, const QString &target)
{
    Outcome<Hold> held = Hold::take(target);
    if (!held)
        return held.problem();
    return held->replaceWith(replacement);
}

Outcome<> putBack(const QString &aside, const QString &target)
{
    Outcome<Hold> held = Hold::take(target);
    if (!held)
        return held.problem();
    if (const std::optional<QString> why = renameOver(aside, target))
        return Problem{Problem::Step::PutBack, target, aside, *why};
    return {};
}

Outcome<> remove(const QString &path)
{
    if (!present(path)) {
        // A companion left without its database is nothing to anyone.
        (void)unlinkWithCompanions(path);
        return {};
    }
    Outcome<Hold> held = Hold::take(path);
    if (!held)
        return held.problem();
    return held->remove();
}

Outcome<> copyClosedFile(const QString &from, const QString &to)
{
    const auto failure = [&](const QString &why) { return Problem{Problem::Step::Copy, to, from, why}; };
    if (holderOf(from) != Holder::None)
        return failure(inUseReason(from));
    const QString temporary = safefile::temporaryPathBeside(to);
    if (!QFile::copy(from, temporary)) {
        (void)unlinkWithCompanions(temporary);
        return failure(fileproblem::writing(to, QString()));
    }
    // The pages are on the disk before the copy takes its name.
    {
        QFile copy(temporary);
        if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0) {
            (void)unlinkWithCompanions(temporary);
            return failure(fileproblem::writing(to, copy.errorString()));
        }
    }
    if (Outcome<> placed = place(temporary, to); !placed) {
        (void)unlinkWithCompanions(temporary);
        return placed;
    }
    return {};
}

WorkingCopy::WorkingCopy(QString path, QString target) : m_path(std::move(path)), m_target(std::move(target)) {}

WorkingCopy::WorkingCopy(WorkingCopy &&o) noexcept
    : m_path(std::move(o.m_path))
    , m_target(std::move(o.m_target))
    , m_hold(std::move(o.m_hold))
    , m_placed(o.m_placed)
{
    o.m_placed = true; // the moved-from copy removes nothing
    o.m_hold.reset();
}

Outcome<WorkingCopy> WorkingCopy::make(const QString &from, const QString &target)
{
    WorkingCopy copy(safefile::temporaryPathBeside(target), target);
    if (Outcome<> copied = dbfile::copy(from, copy.m_path); !copied) {
        Problem p = copied.problem();
        p.file = target;
        return p;
    }
    workingCopies().insert(keyOf(copy.m_path), from);
    // Held from the start: a copy waiting to be placed is no one else's.
    (void)copy.hold();
    return copy;
}

WorkingCopy::~WorkingCopy()
{
    if (m_placed)
        return;
    workingCopies().remove(keyOf(m_path));
    // A copy that a connection of this program still has open is left to
    // the next clearing of stale temporaries rather than pulled from under it.
    if (!m_hold) {
        Outcome<Hold> held = Hold::take(m_path);
        if (!held)
            return;
        m_hold.emplace(std::move(*held));
    }
    (void)m_hold->remove();
}

Outcome<> WorkingCopy::hold()
{
    if (m_hold)
        return {};
    Outcome<Hold> held = Hold::take(m_path);
    if (!held)
        return held.problem();
    m_hold.emplace(std::move(*held));
    return {};
}

void WorkingCopy::letGo()
{
    m_hold.reset();
}

Outcome<> WorkingCopy::putInPlace()
{
    // The copy keeps the access rights the file it replaces had.
    if (QFileInfo::exists(m_target))
        QFile::setPermissions(m_path, QFile::permissions(m_target));
    if (Outcome<> placed = place(m_path, m_target); !placed)
        return placed;
    workingCopies().remove(keyOf(m_path));
    m_placed = true;
    m_hold.reset();
    return {};
}

void removeStaleTemporaries(const QString &target)
{
    const QFileInfo fi(target);
    const QDir dir = fi.absoluteDir();
    const QString name = fi.fileName();
    QHash<QString, bool> held;
    const auto isHeld = [&](const QString &file) {
        const QString path = dir.filePath(file);
        auto it = held.constFind(path);
        if (it == held.constEnd())
            it = held.insert(path, holderOf(path) != Holder::None);
        return *it;
    };
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QString main = entry;
        for (const QLatin1String end : {journalEnd, logEnd, logIndexEnd}) {
            if (main.endsWith(end)) {
                main.chop(end.size());
                break;
            }
        }
        // The temporary's chain up to the target: a copy of a copy stands
        // beside the copy, which stands beside the target.
        QStringList chain{main};
        std::optional<QString> of = safefile::targetOfTemporary(main);
        while (of && *of != name) {
            chain.append(*of);
            of = safefile::targetOfTemporary(*of);
        }
        if (!of)
            continue;
        chain.append(name);
        // A writer holds what it writes beside for as long as its
        // temporaries live, and the temporary itself while it works in it.
        if (std::any_of(chain.cbegin(), chain.cend(), isHeld))
            continue;
        if (entry != main && present(dir.filePath(main)))
            continue; // goes with its database
        (void)unlinkWithCompanions(dir.filePath(main));
    }
}

} // namespace dao::dbfile
