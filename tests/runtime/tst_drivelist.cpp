/*
 * Tests the drive helpers driveOf, availableSpace and currentFolderOf, and the DriveList combo box
 * built on them, first against the real volumes and then against drive lists set with
 * setDrivesStandIn. cleanup runs after every test so that no list or space figure set by one test
 * reaches the next.
 */
#include "drivelist.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// The drives of this platform, its mounted volumes, and the drive list
// that shows them.
class tst_drivelist : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        rt::setDrivesStandIn(std::nullopt);
        rt::setAvailableSpaceStandIn(std::nullopt);
    }

    void theRealVolumesHoldTheTemporaryFolder()
    {
        // The drive of the temporary folder is a non-empty prefix of its path.
        const QString root = rt::driveOf(QDir::tempPath());
        QVERIFY(!root.isEmpty());
        QVERIFY(QDir::tempPath().startsWith(root));
        QVERIFY(rt::availableSpace(QDir::tempPath()) > 0);
        // Once a figure is set, availableSpace returns it in place of the volume's real free
        // space.
        rt::setAvailableSpaceStandIn(1234);
        QCOMPARE(rt::availableSpace(QDir::tempPath()), qint64(1234));
    }

    void aPathLiesOnTheDeepestDriveAboveIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::newRow("inside the inner drive") << "/media/usb/copies" << "/media/usb";
        QTest::newRow("the inner drive's root") << "/media/usb" << "/media/usb";
        // "/media/usb2" starts with "/media/usb" as text, but it matches only the outer drive. A
        // drive counts only when it is a whole leading part of the path.
        QTest::newRow("a name that only starts alike") << "/media/usb2/copies" << "/media";
        QTest::newRow("on no drive") << "/home/user" << "";
    }

    void aPathLiesOnTheDeepestDriveAboveIt()
    {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        // Two nested drives, so the deepest one that contains the path wins.
        rt::setDrivesStandIn(QList<rt::Drive>{{QStringLiteral("/media"), {}}, {QStringLiteral("/media/usb"), {}}});
        QCOMPARE(rt::driveOf(path), drive);
    }

    void theListNamesEachDriveAndReportsAChoice()
    {
        QTemporaryDir a, b;
        rt::setDrivesStandIn(QList<rt::Drive>{{a.path(), QStringLiteral("DATA")}, {b.path(), {}}});
        QWidget form;
        rt::DriveList list(QStringLiteral("drives"), &form);
        QCOMPARE(list.ListCount(), 2);
        // A drive's label is added in brackets after its path, and a drive without a label shows
        // its path alone.
        QCOMPARE(list.List(0), a.path() + QStringLiteral(" [DATA]"));
        QCOMPARE(list.List(1), b.path());
        // The current folder lies on neither: the first drive is shown.
        QCOMPARE(list.root(), a.path());
        // A drive's folder is its root unless the current folder is on it.
        QCOMPARE(rt::currentFolderOf(b.path()), b.path());

        int changes = 0;
        list.onChange = [&] { ++changes; };
        // A choice made in the combo box raises onChange once. setDriveQuietly then moves the list
        // without raising it, and setDrive raises it.
        qobject_cast<QComboBox *>(list.widget())->setCurrentIndex(1);
        QCOMPARE(changes, 1);
        QCOMPARE(list.Drive(), b.path());
        // A folder inside a drive selects that drive, here a.
        list.setDriveQuietly(QDir(a.path()).filePath(QStringLiteral("inside")));
        QCOMPARE(changes, 1);
        QCOMPARE(list.root(), a.path());
        list.setDrive(b.path());
        QCOMPARE(changes, 2);
        QCOMPARE(list.root(), b.path());
    }
};

QTEST_MAIN(tst_drivelist)
#include "tst_drivelist.moc"
