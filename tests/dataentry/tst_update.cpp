#include "helper_fixture.h"

#include "form2.h"

#include "dao.h"
#include "connection.h"
#include "module1.h"
#include "projectbackup.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "appfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Module1;
using namespace fixture;

// The conversion of a project's records into the updated database shipped
// beside it as <name>.new.mdb.
class tst_update : public EntryTest
{
    Q_OBJECT


    static QString question()
    {
        return QStringLiteral("Korvel DataBase has detected that there is an updated version for this database. "
                              "Would you like to convert to this updated version? (If in doubt select 'NO' and "
                              "contact your database administrator.");
    }

    static QString file(const QString &name) { return QDir(databaseFolder()).filePath(name); }

    // A project whose form shows the fields of the new design as text boxes.
    static QString project(const QStringList &fields, const QString &name = QStringLiteral("p"))
    {
        projectfile::Design d;
        for (int k = 0; k < fields.size(); ++k) {
            projectfile::Textbox t;
            t.dataField = fields.at(k);
            t.g = tlhw(900 + 400 * k, 200, 285, 1500);
            d.textboxes << t;
        }
        const QString path = file(name + QStringLiteral(".dbd"));
        if (QString e = writeProject(path, d); !e.isEmpty())
            qWarning("%s", qPrintable(e));
        return path;
    }

    static QString failure(const QString &why)
    {
        return QStringLiteral("Korvel DataBase could not convert the database %1 to its updated version %2. %3 Both "
                              "files are as they were.")
            .arg(file(QStringLiteral("p.mdb")), file(QStringLiteral("p.new.mdb")), why);
    }

private slots:
    void init() { setUpCase(); }

    void cleanup()
    {
        Form2::onRecordsAdded = nullptr;
        tearDownJournalOrLogCase();
    }

    // A back-up whose target is the folder where a conversion is under way
    // clears the temporaries a killed run left there; the conversion's
    // working copy, open and half written, is none of them: the back-up
    // finds the database held and stops, and the conversion ends whole.
    void aBackUpIntoTheFolderOfARunningConversionLeavesItWhole_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<bool>("otherProgram");
        QTest::newRow("another program, write-ahead log") << true << true;
        QTest::newRow("another program, rollback journal") << false << true;
        QTest::newRow("this program, write-ahead log") << true << false;
        QTest::newRow("this program, rollback journal") << false << false;
    }

    void aBackUpIntoTheFolderOfARunningConversionLeavesItWhole()
    {
        QFETCH(bool, writeAheadLog);
        QFETCH(bool, otherProgram);
        dao::setWriteAheadLog(writeAheadLog);
        const Rows rows = {{1, QStringLiteral("Ann")}, {2, QStringLiteral("Bob")}};
        QCOMPARE(makeDatabase(file(QStringLiteral("p.mdb")), {{QStringLiteral("Name"), dao::dbText}}, rows), QString());
        QCOMPARE(makeDatabase(file(QStringLiteral("p.new.mdb")),
                              {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("Email"), dao::dbText}}, {}),
                 QString());
        const QString path = project({QStringLiteral("Name"), QStringLiteral("Email")});

        // The same project in the database folder of another installation,
        // backed up into the folder where the conversion runs.
        QTemporaryDir other;
        const QString otherDatabases = QDir(other.path()).filePath(QStringLiteral("database"));
        QVERIFY(QDir().mkpath(otherDatabases));
        QVERIFY(QFile::copy(path, QDir(otherDatabases).filePath(QStringLiteral("p.dbd"))));
        QCOMPARE(makeDatabase(QDir(otherDatabases).filePath(QStringLiteral("p.mdb")),
                              {{QStringLiteral("Name"), dao::dbText}}, {{1, QStringLiteral("elsewhere")}}),
                 QString());

        const QString held = QStringLiteral("%1 cannot be replaced: another user or program has it open. Close it "
                                            "there, then back up again.")
                                 .arg(file(QStringLiteral("p.mdb")));
        QStringList workingFiles;
        QString backUp;
        Form2::onRecordsAdded = [&] {
            const QString hidden = QStringLiteral(".p.mdb.");
            for (const QString &n : filesIn(databaseFolder()))
                if (n.startsWith(hidden))
                    workingFiles << n;
            if (otherProgram) {
                QProcess p;
                p.start(QStringLiteral(KRV_BACKUP_WRITER),
                        {other.path(), databaseFolder(), QStringLiteral("p.dbd")});
                if (!p.waitForFinished(60000))
                    p.kill();
                backUp = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            } else {
                QStringList made;
                if (const Result<> r = projectbackup::prepareTarget(databaseFolder(), {QStringLiteral("p.dbd")}); !r)
                    backUp = r.error();
                else if (const Result<> c = projectbackup::copyProjects(otherDatabases, databaseFolder(),
                                                                       {QStringLiteral("p.dbd")}, &made);
                         !c)
                    backUp = c.error();
            }
            // What the conversion works in is all still there.
            for (const QString &n : std::as_const(workingFiles))
                if (!QFile::exists(file(n)))
                    backUp += QStringLiteral(" [%1 gone]").arg(n);
        };

        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(path);
        QVERIFY(!workingFiles.isEmpty());
        QCOMPARE(backUp, otherProgram ? QStringLiteral("The Back-Up stopped: %1 |  | Nothing has been backed up.").arg(held)
                                      : held);
        QCOMPARE(m_dialogs->messages(), QStringList({question()}));
        QCOMPARE(filesIn(databaseFolder()), QStringList({QStringLiteral("p.dbd"), QStringLiteral("p.mdb")}));
        QCOMPARE(columns(file(QStringLiteral("p.mdb"))),
                 QStringList({QStringLiteral("recnumber"), QStringLiteral("Name"), QStringLiteral("Email")}));
        QCOMPARE(rawRows(file(QStringLiteral("p.mdb")), QStringLiteral("SELECT recnumber, Name FROM table1 ORDER BY rowid")),
                 rows);
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Bob"));
    }

    void recordsMoveIntoTheUpdatedDatabase()
    {
        QCOMPARE(makeDatabase(file(QStringLiteral("p.mdb")),
                              {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("Phone"), dao::dbText},
                               {QStringLiteral("Town"), dao::dbText}, {QStringLiteral("Paid"), dao::dbBoolean}},
                              {{3, QStringLiteral("Ann"), QStringLiteral("007"), QStringLiteral("Oslo"), -1},
                               {1, QStringLiteral("Bob"), QVariant(), QStringLiteral("Rome"), 0},
                               {2, QStringLiteral("Cy"), QStringLiteral("555"), QVariant(), -1}}),
                 QString());
        QCOMPARE(makeDatabase(file(QStringLiteral("p.new.mdb")),
                              {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("Email"), dao::dbText},
                               {QStringLiteral("TOWN"), dao::dbText}, {QStringLiteral("Paid"), dao::dbText}},
                              {}),
                 QString());
        const QString path = project({QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("TOWN")});

        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList({question()}));
        // Only the converted database is left beside the project.
        QCOMPARE(filesIn(databaseFolder()), QStringList({QStringLiteral("p.dbd"), QStringLiteral("p.mdb")}));
        const QString mdb = file(QStringLiteral("p.mdb"));
        QCOMPARE(columns(mdb), QStringList({QStringLiteral("recnumber"), QStringLiteral("Name"), QStringLiteral("Email"),
                                            QStringLiteral("TOWN"), QStringLiteral("Paid")}));
        // Name kept, Email empty, Phone gone, Town against TOWN empty; the
        // Yes/No values taken as the new field's text; the old order.
        QCOMPARE(rawRows(mdb, QStringLiteral("SELECT * FROM table1 ORDER BY rowid")),
                 Rows({{3, QStringLiteral("Ann"), QVariant(), QVariant(), QStringLiteral("-1")},
                       {1, QStringLiteral("Bob"), QVariant(), QVariant(), QStringLiteral("0")},
                       {2, QStringLiteral("Cy"), QVariant(), QVariant(), QStringLiteral("-1")}}));
        QCOMPARE(QFile::permissions(mdb) & QFile::ReadOther, QFile::ReadOther);

        // The form opens on the converted data, on its last record.
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Cy"));
        QCOMPARE(f->StatusBar1->panelText(2), QStringLiteral("2"));
        QCOMPARE(f->StatusBar1->panelText(4), QStringLiteral("3"));

        // The next build asks nothing.
        unloadForms();
        openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList({question()}));
    }

    // A conversion killed part-way leaves its working copy, the engine's
    // journal or log of it, or the copy's own half-made file beside the
    // database; the next conversion clears them, matched by name as text (a
    // "[" in a name is no pattern), and leaves other hidden files alone.
    void aKilledConversionsWorkingCopiesAreCleared_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("p");
        QTest::newRow("with brackets") << QStringLiteral("b[1]");
        QTest::newRow("with a star") << QStringLiteral("a*");
    }

    void aKilledConversionsWorkingCopiesAreCleared()
    {
        QFETCH(QString, name);
        QCOMPARE(makeDatabase(file(name + QStringLiteral(".mdb")), {{QStringLiteral("Name"), dao::dbText}},
                              {{1, QStringLiteral("Ann")}}),
                 QString());
        QCOMPARE(makeDatabase(file(name + QStringLiteral(".new.mdb")), {{QStringLiteral("Name"), dao::dbText}}, {}),
                 QString());
        const QString path = project({QStringLiteral("Name")}, name);
        const QString mdb = name + QStringLiteral(".mdb");
        const QStringList kept = {QStringLiteral(".keep"), QStringLiteral(".other.mdb.0badf00d.tmp"),
                                  QStringLiteral(".%1.0badf00d.tmp.bak").arg(mdb),
                                  QStringLiteral(".%1.0BADF00D.tmp").arg(mdb)};
        QStringList stale = {QStringLiteral(".%1.0badf00d.tmp"), QStringLiteral(".%1.0badf00d.tmp-journal"),
                             QStringLiteral(".%1.0badf00d.tmp-wal"), QStringLiteral(".%1.0badf00d.tmp-shm"),
                             QStringLiteral("..%1.0badf00d.tmp.12345678.tmp")};
        for (QString &n : stale)
            n = n.arg(mdb);
        for (const QString &n : stale + kept) {
            QFile f(file(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left by a killed run");
        }
        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(path);
        QCOMPARE(m_dialogs->messages(), QStringList({question()}));
        QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Ann"));
        QStringList left = kept + QStringList({name + QStringLiteral(".dbd"), mdb});
        left.sort();
        QCOMPARE(filesIn(databaseFolder()), left);
    }

    void aConversionThatFailsLeavesBothFilesAsTheyWere_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a value the new field cannot take") << QStringLiteral("value");
        QTest::newRow("no old database") << QStringLiteral("missing");
        QTest::newRow("an updated version that is no database") << QStringLiteral("foreign");
    }

    void aConversionThatFailsLeavesBothFilesAsTheyWere()
    {
        QFETCH(QString, fault);
        const QString mdb = file(QStringLiteral("p.mdb"));
        const QString newMdb = file(QStringLiteral("p.new.mdb"));
        // The second record's text is no date: the conversion fails half-way.
        const Rows rows = {{1, QStringLiteral("Ann"), QStringLiteral("2021-05-01 00:00:00")},
                           {2, QStringLiteral("Bob"), QStringLiteral("soon")},
                           {3, QStringLiteral("Cy"), QStringLiteral("2022-01-01 00:00:00")}};
        QCOMPARE(makeDatabase(mdb, {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("When"), dao::dbText}}, rows),
                 QString());
        QCOMPARE(makeDatabase(newMdb, {{QStringLiteral("Name"), dao::dbText}, {QStringLiteral("When"), dao::dbDate}},
                              {}),
                 QString());
        QString why;
        if (fault == QLatin1String("value")) {
            why = QStringLiteral("The value 'soon' cannot be stored in the Date/Time field 'When'.");
        } else if (fault == QLatin1String("missing")) {
            QVERIFY(QFile::remove(mdb));
            why = QStringLiteral("The database file '%1' does not exist.").arg(mdb);
        } else if (fault == QLatin1String("foreign")) {
            QFile f(newMdb);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("a text file");
            f.close();
            // Refused while the working copy is made from it, through the backup;
            // said of the file the user knows, not of the copy's hidden name.
            why = QStringLiteral("A working copy of ") + newMdb
                  + QStringLiteral(" cannot be made: it is not a database that this program can open.");
        }
        const QString path = project({QStringLiteral("Name")});
        const QStringList files = filesIn(databaseFolder());
        // The old database as its users know it: closed again, it is back in
        // the rollback journal, whatever its header said before.
        const Rows oldRows = rawRows(mdb, QStringLiteral("SELECT * FROM table1 ORDER BY rowid"));
        const QStringList oldColumns = columns(mdb);
        const QByteArray newBytes = fileBytes(newMdb);

        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(path);
        QStringList expected = {question()};
        expected << failure(why.contains(QLatin1String("%1")) ? why.arg(newMdb) : why);
        if (fault == QLatin1String("missing"))
            expected << QStringLiteral("The database of the project %1 cannot be opened: The database file '%2' "
                                       "does not exist.")
                            .arg(path, mdb);
        // What the engine refuses in the working copy is named as the
        // updated version the user knows.
        QCOMPARE(m_dialogs->messages(), expected);
        QCOMPARE(filesIn(databaseFolder()), files);
        QCOMPARE(rawRows(mdb, QStringLiteral("SELECT * FROM table1 ORDER BY rowid")), oldRows);
        QCOMPARE(columns(mdb), oldColumns);
        QCOMPARE(fileBytes(newMdb), newBytes);

        if (fault == QLatin1String("value")) {
            // The form opens on the old database as it was.
            QCOMPARE(f->textb1(1)->Text(), QStringLiteral("Cy"));
            QCOMPARE(f->StatusBar1->panelText(4), QStringLiteral("3"));
            // And the question comes again at the next build.
            unloadForms();
            m_dialogs->answer(rt::vbNo);
            openProject(path);
            QCOMPARE(m_dialogs->messages().last(), question());
        }
    }
};

QTEST_MAIN(tst_update)
#include "tst_update.moc"
