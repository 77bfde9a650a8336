#pragma once

#include "widgetcontrol.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QFont;
class QWidget;

namespace rt {

// This platform has no drive letters: the mounted volumes stand for the
// drives, each named by the folder it is mounted on.
struct Drive
{
    QString root; // the folder the volume is mounted on, "/" for the system's own
    QString name; // its label, "" when it has none
};

// The drives in the order a drive list shows them (by root).
QList<Drive> drives();
// Tests put drives of their own in place of the mounted volumes; nullopt puts
// the real ones back.
void setDrivesStandIn(std::optional<QList<Drive>> drives);

// The root of the listed drive that holds `path` (the one mounted deepest
// above it), "" when none does.
QString driveOf(const QString &path);
// The folder a drive opens on: the current folder when it lies on that
// drive, otherwise (or when the current folder is gone) the drive's root.
QString currentFolderOf(const QString &root);

// Bytes free for this user on the volume holding `path`; -1 when it cannot
// be told. Tests set a figure of their own; nullopt puts the real one back.
qint64 availableSpace(const QString &path);
void setAvailableSpaceStandIn(std::optional<qint64> bytes);
// The size of the blocks a file takes on the volume holding `path`; 0 when
// it cannot be told.
qint64 blockSize(const QString &path);

// The font the drive and folder lists show their names in: the dialogs'
// own, MS Sans Serif 8.25, with the faces this platform has in its place.
QFont listFont(const QFont &base);

// A drive list: a drop-down of the drives. Choosing a drive raises Change,
// the drive shown among them; a drive set by the program raises it as well,
// unless set quietly.
class DriveList : public WidgetControl
{
    Q_OBJECT

public:
    DriveList(const QString &name, QWidget *container);

    // The chosen drive as the list shows it: its root, then its label in brackets.
    QString Drive() const;
    // The chosen drive's root.
    QString root() const;
    // Chooses the drive that holds `path` (a root or any folder on it).
    void setDrive(const QString &path);
    // The same without raising Change.
    void setDriveQuietly(const QString &path);

    int ListCount() const;
    QString List(int i) const;
    // Reads the drives afresh, keeping the chosen one where it is still listed.
    void refresh();

    std::function<void()> onChange;

private:
    void chooseIndex(int i, bool quietly);

    QComboBox *m_combo;
    QList<rt::Drive> m_drives;
    int m_shown = -1;
    bool m_quiet = false;
    bool m_changed = false;
};

} // namespace rt
