#include "helper_design.h"

#include "builder.h"

#include "form1.h"

#include "module1.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "appfolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// A design with every kind of control goes through the whole of Create, and
// what Create writes (the project file, the database's schema, the package's
// cabinet directive file and setup list) must match the checked-in files byte
// for byte: the files the program writes are a format other programs read, so
// a change in how the code is arranged must leave them exactly as they were.
//
// The same design made in folders whose names need letters outside the code
// page gives the same files in UTF-8 after its mark, checked in as well.
//
// KRV_WRITE_GOLDEN=1 in the environment rewrites the checked-in files instead
// (only ever from a build whose output is known to be right).
class tst_golden : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AppFolder> app;
    std::unique_ptr<rt::ScriptedDialogs> answers;
    std::unique_ptr<Form1> canvas;
    std::unique_ptr<QTemporaryDir> projects;

    // The schema as the engine left it, one statement a line in name order.
    static QByteArray schemaOf(const QString &path)
    {
        QByteArray text;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("golden"));
            db.setDatabaseName(path);
            if (!db.open())
                return "cannot open " + path.toLocal8Bit();
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
            while (q.next())
                text += q.value(0).toString().toUtf8() + ' ' + q.value(1).toString().toUtf8() + ' '
                        + q.value(2).toString().toUtf8() + ": " + q.value(3).toString().toUtf8() + '\n';
        }
        QSqlDatabase::removeDatabase(QStringLiteral("golden"));
        return text;
    }

    // The staging folder, where the directive file is made, is emptied
    // once the cabinets are made; the cabinet maker is wrapped for the test
    // so that it keeps a copy of the file it is given.
    QString keepDirectiveFile()
    {
        const QString maker = app->file(QStringLiteral("master/makecab.exe"));
        const QString real = app->file(QStringLiteral("master/makecab.real"));
        const QString kept = projects->filePath(QStringLiteral("kept.ddf"));
        if (!QFile::rename(maker, real))
            return {};
        const QByteArray script = "#!/bin/sh\ncp project1.ddf '" + kept.toLocal8Bit() + "' || exit 1\nexec '"
                                  + real.toLocal8Bit() + "' \"$@\"\n";
        if (!designs::writeAll(maker, script))
            return {};
        QFile::setPermissions(maker, QFile::permissions(real));
        return kept;
    }

    void compareWithGolden(const QString &name, QByteArray actual)
    {
        // The temporary folders change from run to run; the rest must not.
        actual.replace(projects->path().toLocal8Bit(), "@FOLDER@");
        actual.replace(app->path().toLocal8Bit(), "@APP@");
        const QString golden = QStringLiteral(KRV_TEST_SOURCE_DIR "/fixtures/golden/") + name;
        if (qEnvironmentVariableIsSet("KRV_WRITE_GOLDEN")) {
            QVERIFY(designs::writeAll(golden, actual));
            return;
        }
        const QByteArray expected = designs::readAll(golden);
        QVERIFY2(!expected.isEmpty(), qPrintable(golden));
        QCOMPARE(actual, expected);
    }

private slots:
    void init()
    {
        designs::resetState();
        projects = std::make_unique<QTemporaryDir>();
        answers = std::make_unique<rt::ScriptedDialogs>();
        Module1::groupmode = 0;
    }
    void cleanup()
    {
        QVERIFY2(answers->unexpected.isEmpty(), qPrintable(answers->unexpected.join(QLatin1Char('\n'))));
        canvas.reset();
        answers.reset();
        app.reset();
        projects.reset();
        designs::resetState();
    }

    void createWritesWhatItAlwaysWrote_data()
    {
        QTest::addColumn<QString>("programFolder"); // below a temporary folder
        QTest::addColumn<QString>("projectFolder"); // below another
        QTest::addColumn<QString>("picture");      // below the project folder
        QTest::addColumn<QString>("golden");       // what the checked-in files' names start with
        QTest::newRow("code page") << QString() << QString() << QStringLiteral("pictures/logo.png") << QString();
        QTest::newRow("letters outside the code page")
            << QStringLiteral("Mes documents/road \u2013 donn\u00e9es \u0141\u00f3d\u017a")
            << QStringLiteral("\u0141\u00f3d\u017a \u2013 dane klient\u00f3w")
            << QStringLiteral("zdj\u0119cia/logo \u017c\u00f3\u0142w.png") << QStringLiteral("utf8-");
    }

    void createWritesWhatItAlwaysWrote()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, projectFolder);
        QFETCH(QString, picture);
        QFETCH(QString, golden);
        app = std::make_unique<testsupport::AppFolder>(programFolder);
        canvas = std::make_unique<Form1>();
        canvas->Form_Load();
        const QString folder = QDir(projects->path()).filePath(projectFolder);
        QVERIFY(QDir().mkpath(folder));
        auto inFolder = [&](const QString &name) { return QDir(folder).filePath(name); };
        picture = inFolder(picture);
        QVERIFY(designs::writePicture(picture));
        designs::buildEveryKind(*canvas, picture);
        // Create takes only grouped option buttons: the ungrouped one gets a
        // group of its own.
        designs::addFrame(*canvas, 2, 2900, 3300, 1500, 600);
        canvas->radio1(3)->setContainer(canvas->radframe(2));
        canvas->radio1(3)->Move(100, 100);
        canvas->radio1(3)->Tag = QStringLiteral("2");
        const QString directive = keepDirectiveFile();
        QVERIFY(!directive.isEmpty());
        answers->answer(rt::vbYes); // a new database
        answers->answerFile(inFolder(QStringLiteral("orders.dbd")));
        designfiles::createdatabase(*canvas);
        QCOMPARE(answers->messages().last(),
                 QStringLiteral("Your Distributable database files have been created successfully! They are "
                                "situated in the 'distribute/orders' folder."));

        compareWithGolden(golden + QStringLiteral("orders.dbd"), designs::readAll(inFolder(QStringLiteral("orders.dbd"))));
        compareWithGolden(golden + QStringLiteral("orders.schema"), schemaOf(inFolder(QStringLiteral("orders.mdb"))));
        compareWithGolden(golden + QStringLiteral("project1.ddf"), designs::readAll(directive));
        compareWithGolden(golden + QStringLiteral("setup.lst"),
                          designs::readAll(app->file(QStringLiteral("distribute/orders/setup.lst"))));
        // The copies Create leaves in the program's database folder, which
        // the package is made from.
        compareWithGolden(golden + QStringLiteral("database-orders.dbd"),
                          designs::readAll(app->file(QStringLiteral("database/orders.dbd"))));
        compareWithGolden(golden + QStringLiteral("database-orders.schema"),
                          schemaOf(app->file(QStringLiteral("database/orders.mdb"))));
    }
};

QTEST_MAIN(tst_golden)
#include "tst_golden.moc"
