/*
 * Treats mounted volumes as drives and keeps a drop-down of them in step with the program's and
 * the user's choices. drives reads the mounted volumes, or a list that tests have set, and driveOf
 * picks the deepest listed root above a path; currentFolderOf builds on these. DriveList fills its
 * combo from drives, with each root as the item's data, and keeps its own idea of the shown index
 * in m_shown. It raises onChange when the user picks a drive, when the shown drive is picked
 * again, or when the program sets one. m_quiet holds Change back during quiet choices, and
 * m_changed stops one user choice from raising it twice.
 */
#include "drivelist.h"

#include "twips.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSignalBlocker>
#include <QStorageInfo>

#include <algorithm>
#include <utility>

#include <sys/statvfs.h>

namespace rt {

namespace {

// When set, drives returns this list instead of the mounted volumes.
std::optional<QList<Drive>> &drivesStandIn()
{
    static std::optional<QList<Drive>> standIn;
    return standIn;
}

// When set, availableSpace returns this figure for every path.
std::optional<qint64> &spaceStandIn()
{
    static std::optional<qint64> standIn;
    return standIn;
}

QString cleanPath(const QString &path)
{
    // Makes a relative path absolute against the current folder and strips "." and "..", so paths
    // and roots compare as strings.
    return QDir::cleanPath(QDir(path).absolutePath());
}

bool lies(const QString &path, const QString &root)
{
    // Every absolute path lies on "/"; any other root needs an exact match or a following slash,
    // so "/mnt/a" does not claim "/mnt/ab".
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

QString shownName(const Drive &d)
{
    // For example, root "/media/usb" with label "DATA" shows as "/media/usb [DATA]".
    return d.name.isEmpty() ? d.root : QStringLiteral("%1 [%2]").arg(d.root, d.name);
}

} // namespace

QList<Drive> drives()
{
    if (drivesStandIn())
        return *drivesStandIn();
    QList<Drive> list;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // A file mounted over another (as containers do with a few system
        // files) is no place to put a folder of copies.
        if (!volume.isValid() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QString root = cleanPath(volume.rootPath());
        // A root that is already listed keeps its first volume.
        if (std::any_of(list.cbegin(), list.cend(), [&](const Drive &d) { return d.root == root; }))
            continue;
        list.append({root, volume.name()});
    }
    std::sort(list.begin(), list.end(), [](const Drive &a, const Drive &b) { return a.root < b.root; });
    return list;
}

void setDrivesStandIn(std::optional<QList<Drive>> list)
{
    drivesStandIn() = std::move(list);
}

QString driveOf(const QString &path)
{
    const QString clean = cleanPath(path);
    QString best;
    // The longest matching root wins: for "/home/u" with roots "/" and "/home" this gives "/home";
    // with no match the result is "".
    for (const Drive &d : drives())
        if (lies(clean, d.root) && d.root.size() > best.size())
            best = d.root;
    return best;
}

QString currentFolderOf(const QString &root)
{
    // A current folder removed while the program runs has no path to tell:
    // the drive then opens on its root.
    const QString raw = QDir::currentPath();
    if (raw.isEmpty() || !QFileInfo(raw).isDir())
        return root;
    const QString current = cleanPath(raw);
    // A current folder on another drive opens this drive on its root.
    return driveOf(current) == root ? current : root;
}

qint64 availableSpace(const QString &path)
{
    if (spaceStandIn())
        return *spaceStandIn();
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.bytesAvailable() : -1;
}

qint64 blockSize(const QString &path)
{
    // The unit the volume gives out, not the size it reads and writes best.
    struct statvfs volume {};
    // A path that statvfs cannot read gives 0.
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return 0;
    return qint64(volume.f_frsize);
}

void setAvailableSpaceStandIn(std::optional<qint64> bytes)
{
    spaceStandIn() = bytes;
}

QFont listFont(const QFont &base)
{
    QFont f = base;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(pointsToPixels(8.25));
    return f;
}

DriveList::DriveList(const QString &name, QWidget *container)
    : WidgetControl(name, new QComboBox(container))
    , m_combo(static_cast<QComboBox *>(widget()))
{
    m_combo->setFont(listFont(m_combo->font()));
    refresh();
    // This signal fires for program changes as well; the index -1 of a cleared combo and quiet
    // choices are ignored.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || m_quiet)
            return;
        m_shown = i;
        // A user's choice raises this change, then its activation.
        m_changed = true;
        if (onChange)
            onChange();
    });
    // The drive shown chosen again opens its folder again, as when the
    // folder list has no folder open.
    connect(m_combo, &QComboBox::activated, this, [this](int i) {
        // Clears the flag so that only a later activation with no change in between counts as
        // choosing the shown drive again.
        const bool changed = std::exchange(m_changed, false);
        if (!changed && !m_quiet && i >= 0 && i == m_shown && onChange)
            onChange();
    });
}

QString DriveList::Drive() const
{
    // With no drive shown (for example an empty list, m_shown -1) this gives "".
    return m_shown >= 0 && m_shown < m_drives.size() ? shownName(m_drives[m_shown]) : QString();
}

QString DriveList::root() const
{
    return m_shown >= 0 && m_shown < m_drives.size() ? m_drives[m_shown].root : QString();
}

void DriveList::chooseIndex(int i, bool quietly)
{
    if (i < 0)
        return;
    // Setting the index the combo already shows emits no change signal, so Change is raised here
    // directly.
    if (i == m_combo->currentIndex()) {
        m_shown = i;
        if (!quietly && onChange)
            onChange();
        return;
    }
    const bool wasQuiet = m_quiet;
    m_quiet = quietly;
    // Quiet choices set m_shown here, because the signal handler returns early while m_quiet is
    // set.
    if (quietly)
        m_shown = i;
    m_combo->setCurrentIndex(i);
    m_changed = false; // no activation follows the program's own choice
    m_quiet = wasQuiet;
}

void DriveList::setDrive(const QString &path)
{
    // A path on no listed drive finds no item (-1), so nothing is chosen.
    chooseIndex(m_combo->findData(driveOf(path)), false);
}

void DriveList::setDriveQuietly(const QString &path)
{
    chooseIndex(m_combo->findData(driveOf(path)), true);
}

int DriveList::ListCount() const
{
    return int(m_drives.size());
}

QString DriveList::List(int i) const
{
    return i >= 0 && i < m_drives.size() ? shownName(m_drives[i]) : QString();
}

void DriveList::refresh()
{
    // Read before m_drives is replaced, since root looks up the index in it.
    const QString chosen = root();
    m_drives = drives();
    // Blocking signals keeps the clear and the refill from raising Change.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    for (const rt::Drive &d : m_drives)
        m_combo->addItem(shownName(d), d.root);
    // On the first fill the current folder's drive is chosen; if the chosen drive is gone the
    // first one is, and an empty list leaves -1.
    int i = m_combo->findData(chosen.isEmpty() ? driveOf(QDir::currentPath()) : chosen);
    if (i < 0 && !m_drives.isEmpty())
        i = 0;
    m_combo->setCurrentIndex(i);
    m_shown = i;
}

} // namespace rt
