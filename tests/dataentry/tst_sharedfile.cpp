#include "helper_records.h"
#include "helper_unwritable.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "connection.h"
#include "dao.h"
#include "projectbackup.h"
#include "otheruser.h"
#include "printer.h"
#include "scripteddialogs.h"
#include "snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace fixture;
using namespace records;
namespace tb = toolbarbutton;

namespace {

QString updateQuestion()
{
    return u"Korvel DataBase has detected that there is an updated version for this database. Would you like to "
           "convert to this updated version? (If in doubt select 'NO' and contact your database administrator."_s;
}

// The files beside a database that SQLite keeps while it is open.
QStringList engineFiles(const QString &database)
{
    QStringList out;
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        if (QFile::exists(database + QLatin1String(suffix)))
            out << database + QLatin1String(suffix);
    }
    return out;
}

// The files this process has open that were deleted or replaced under it.
QStringList deletedFilesOpen()
{
    QStringList out;
    const QDir fds(u"/proc/self/fd"_s);
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(u" (deleted)"_s))
            out << target;
    }
    return out;
}

// The journal kind the file's header names: 1 the rollback journal, 2 the log.
int headerJournal(const QString &database)
{
    const QByteArray bytes = fileBytes(database);
    return bytes.size() < 20 ? -1 : int(bytes.at(18));
}

QString integrity(const QString &database)
{
    const Rows rows = rawRows(database, u"PRAGMA integrity_check"_s);
    return rows.isEmpty() ? QString() : rows.first().value(0).toString();
}

} // namespace

// A database that another program has open is three files and SQLite's locks:
// nothing of this program drops those locks, no file is put in its place
// under its users, a killed program's log goes into its own database, and the
// last program to close it leaves one plain file.
class tst_sharedfile : public EntryTest
{
    Q_OBJECT

    static QString shop(bool writeAheadLog)
    {
        dao::setWriteAheadLog(writeAheadLog);
        return addProject(u"shop"_s, nameAndOptions(), Rows({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
    }

    // An old database p.mdb with `rows`, its updated version p.new.mdb with
    // one more field, and the project showing both fields.
    static QString updatedProject(const Rows &rows)
    {
        const QString folder = databaseFolder();
        if (makeDatabase(QDir(folder).filePath(u"p.mdb"_s), {{u"Name"_s, dao::dbText}}, rows) != QString()
            || makeDatabase(QDir(folder).filePath(u"p.new.mdb"_s), {{u"Name"_s, dao::dbText}, {u"Town"_s, dao::dbText}},
                            {})
                   != QString())
            return {};
        projectfile::Design d = nameAndOptions();
        projectfile::Textbox town;
        town.dataField = u"Town"_s;
        town.g = tlhw(1400, 200, 285, 1500);
        d.textboxes << town;
        const QString path = projectPath(u"p"_s);
        return writeProject(path, d).isEmpty() ? path : QString();
    }

    // Edit of the first record: `text` typed into Name, then Sve.
    static bool saveFirst(Form2 *f, const QString &text)
    {
        if (!press(f, tb::First) || !press(f, tb::Edit))
            return false;
        type(f->textb1(1), text);
        return press(f, tb::Sve);
    }

    static QString conversionRefused(const QString &base)
    {
        return u"Korvel DataBase could not convert the database %1.mdb to its updated version %1.new.mdb. Another "
               "user or program has the database %1.mdb open, and the conversion needs it to itself. Ask every other "
               "user to close the project, then open it again and answer Yes. Both files are as they were."_s.arg(base);
    }

private slots:
    void init() { setUpCase(); }
    void cleanup() { tearDownJournalOrLogCase(); }
    void journalOrLog_data() { addJournalOrLogRows(); }

    // A back-up of the project the form has open, then a second user's open
    // and exit, then stores by both: the log stays where both find it, and
    // every change is in the file once both are done.
    void aBackUpThenAnotherProgramsOpenAndCloseLosesNothing_data() { journalOrLog_data(); }
    void aBackUpThenAnotherProgramsOpenAndCloseLosesNothing()
    {
        QFETCH(bool, writeAheadLog);
        const QString p = shop(writeAheadLog);
        const QString db = databaseOf(p);
        Form2 *f = openProject(p);
        QVERIFY(saveFirst(f, u"Ann by A"_s));

        QTemporaryDir target;
        QStringList made;
        const Result<> copied = projectbackup::copyProjects(databaseFolder(), target.path(), {u"shop.dbd"_s}, &made);
        QVERIFY2(copied, qPrintable(copied.error()));
        {
            OtherUser second(db, writeAheadLog);
            QCOMPARE(second.opened(), u"ok"_s);
        }
        if (writeAheadLog)
            QCOMPARE(engineFiles(db), QStringList({db + u"-wal"_s, db + u"-shm"_s}));
        QCOMPARE(deletedFilesOpen(), QStringList());

        QVERIFY(press(f, tb::Add));
        type(f->textb1(1), u"Dee"_s);
        QVERIFY(press(f, tb::Upd));
        QVERIFY(press(f, tb::Quit));
        OtherUser third(db, writeAheadLog);
        QCOMPARE(third.runAll({u"bind Name"_s, u"first"_s, u"next"_s, u"next"_s, u"edit"_s, u"type Name Cyril"_s,
                               u"save"_s}),
                 u"ok"_s);
        QCOMPARE(third.runAll({u"refresh"_s, u"last"_s}), u"ok"_s);
        QCOMPARE(third.run(u"show Name"_s), u"ok Dee"_s);
        QVERIFY(press(f, tb::Last));
        QVERIFY(press(f, tb::Prev));
        QCOMPARE(f->textb1(1)->Text(), u"Cyril"_s);
        QCOMPARE(m_dialogs->messages(), QStringList());

        unloadForms();
        third.exit();
        QCOMPARE(table(p), Rows({{1, u"Ann by A"_s}, {2, u"Bob"_s}, {3, u"Cyril"_s}, {4, u"Dee"_s}}));
        QCOMPARE(integrity(db), u"ok"_s);
    }

    // The back-up into a folder where another user has the earlier copy
    // open refuses before it copies anything.
    void aBackUpOverACopyAnotherProgramHasOpenIsRefused()
    {
        const QString p = shop(true);
        QTemporaryDir target;
        QStringList made;
        QVERIFY(projectbackup::copyProjects(databaseFolder(), target.path(), {u"shop.dbd"_s}, &made));
        const QString copy = QDir(target.path()).filePath(u"shop.mdb"_s);
        OtherUser holder(copy, true);
        QCOMPARE(holder.opened(), u"ok"_s);
        QCOMPARE(execute(p, u"UPDATE table1 SET Name = 'changed'"_s), QString());

        made.clear();
        const Result<> r = projectbackup::copyProjects(databaseFolder(), target.path(), {u"shop.dbd"_s}, &made);
        QCOMPARE(r.error(), u"%1 cannot be replaced: another user or program has it open. Close it there, then back "
                            "up again."_s.arg(copy));
        QCOMPARE(made, QStringList());
        QCOMPARE(filesIn(target.path()), QStringList({u"shop.dbd"_s, u"shop.mdb"_s, u"shop.mdb-shm"_s,
                                                      u"shop.mdb-wal"_s}));
        QCOMPARE(holder.runAll({u"bind Name"_s, u"first"_s, u"edit"_s, u"type Name Ann in the copy"_s, u"save"_s}),
                 u"ok"_s);
        holder.exit();
        QCOMPARE(rawRows(copy, u"SELECT Name FROM table1 ORDER BY rowid"_s),
                 Rows({{u"Ann in the copy"_s}, {u"Bob"_s}, {u"Cy"_s}}));
        QCOMPARE(filesIn(target.path()), QStringList({u"shop.dbd"_s, u"shop.mdb"_s}));
    }

    // Another user has the old database open (the log: merely open; the
    // journal: reading): the conversion is refused before anything changes,
    // the form opens the old database as after No, and the other user's
    // stores go on.
    void aConversionWhileAnotherUserHasTheDatabaseOpenIsRefused_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<QString>("holds");
        QTest::newRow("log, a user who opened it") << true << QString();
        QTest::newRow("journal, a reader") << false << u"hold"_s;
    }
    void aConversionWhileAnotherUserHasTheDatabaseOpenIsRefused()
    {
        QFETCH(bool, writeAheadLog);
        QFETCH(QString, holds);
        dao::setWriteAheadLog(writeAheadLog);
        const QString p = updatedProject(Rows({{1, u"Ann"_s}, {2, u"Bob"_s}}));
        QVERIFY(!p.isEmpty());
        const QString base = QDir(databaseFolder()).filePath(u"p"_s);
        OtherUser other(base + u".mdb"_s, writeAheadLog);
        QCOMPARE(other.opened(), u"ok"_s);
        if (!holds.isEmpty())
            QCOMPARE(other.run(holds), u"ok"_s);
        const QByteArray newBytes = fileBytes(base + u".new.mdb"_s);

        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(p);
        QCOMPARE(m_dialogs->messages(),
                 QStringList({updateQuestion(), conversionRefused(base),
                              u"These fields of the project %1 are not in the table table1 of its database %2.mdb, "
                              "so the controls that show them take no typing:\nTown"_s.arg(p, base)}));
        QCOMPARE(fileBytes(base + u".new.mdb"_s), newBytes);
        QCOMPARE(columns(base + u".mdb"_s), QStringList({u"recnumber"_s, u"Name"_s}));
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"VIEW"_s}));
        QCOMPARE(f->textb1(1)->Text(), u"Bob"_s);

        if (!holds.isEmpty())
            QCOMPARE(other.run(u"release"_s), u"ok"_s);
        QCOMPARE(other.runAll({u"bind Name"_s, u"first"_s, u"edit"_s, u"type Name Anne"_s, u"save"_s}), u"ok"_s);
        other.exit();
        unloadForms();
        QCOMPARE(rawRows(base + u".mdb"_s, u"SELECT recnumber, Name FROM table1"_s),
                 Rows({{1, u"Anne"_s}, {2, u"Bob"_s}}));

        // Once no one else has it open, the conversion takes place.
        m_dialogs->answer(rt::vbYes);
        f = openProject(p);
        QCOMPARE(m_dialogs->messages().size(), 4);
        QCOMPARE(filesIn(databaseFolder()), QStringList({u"p.dbd"_s, u"p.mdb"_s}));
        QCOMPARE(rawRows(base + u".mdb"_s, u"SELECT recnumber, Name, Town FROM table1"_s),
                 Rows({{1, u"Anne"_s, QVariant()}, {2, u"Bob"_s, QVariant()}}));
    }

    // A user in the rollback journal who merely has the file open holds no
    // lock that the conversion could find (as on a network share): the
    // conversion goes ahead, and that user's store afterwards is refused in
    // plain words, not written into the old file that no one will read.
    void aUserTheJournalHidesIsToldTheFileWasReplaced()
    {
        dao::setWriteAheadLog(false);
        const QString p = updatedProject(Rows({{1, u"Ann"_s}, {2, u"Bob"_s}}));
        QVERIFY(!p.isEmpty());
        const QString base = QDir(databaseFolder()).filePath(u"p"_s);
        OtherUser other(base + u".mdb"_s, false);
        QCOMPARE(other.runAll({u"bind Name"_s, u"first"_s, u"edit"_s, u"type Name typed meanwhile"_s}), u"ok"_s);

        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(p);
        QCOMPARE(m_dialogs->messages(), QStringList({updateQuestion()}));
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"VIEW"_s}));
        QCOMPARE(other.run(u"save"_s),
                 u"error Could not change the database '%1.mdb': another program has put a new file in its place "
                 "since it was opened here, so nothing was stored. Open the project again."_s.arg(base));
        QCOMPARE(other.runAll({u"refresh"_s, u"first"_s}), u"ok"_s);
        QCOMPARE(other.run(u"show Name"_s), u"ok Ann"_s);
        other.exit();
        unloadForms();
        QCOMPARE(rawRows(base + u".mdb"_s, u"SELECT recnumber, Name, Town FROM table1"_s),
                 Rows({{1, u"Ann"_s, QVariant()}, {2, u"Bob"_s, QVariant()}}));
        QCOMPARE(integrity(base + u".mdb"_s), u"ok"_s);
    }

    // While the conversion reads the old database no one else gets in: a
    // user who opens the project then is told, and stores nothing that
    // the converted database would not hold.
    void theConversionKeepsOthersOutUntilItIsDone_data() { journalOrLog_data(); }
    void theConversionKeepsOthersOutUntilItIsDone()
    {
        QFETCH(bool, writeAheadLog);
        const QString p = shop(writeAheadLog);
        const QString db = databaseOf(p);
        dao::DataControl old;
        old.DatabaseName = db;
        old.RecordSource = u"table1"_s;
        QVERIFY(old.Refresh());
        QVERIFY(dao::DBEngine::KeepOthersOut(db));

        OtherUser late(db, writeAheadLog);
        QCOMPARE(late.opened(), u"error Could not open the database '%1': another user or program is changing the "
                                "database. Wait a moment, then try again. | Details: database is locked"_s.arg(db));
        QVERIFY(old.recordset()->MoveLast());
        QCOMPARE(old.recordset()->value(u"Name"_s).toString(), u"Cy"_s);
        old.release();

        OtherUser next(db, writeAheadLog);
        QCOMPARE(next.opened(), u"ok"_s);
        QCOMPARE(next.runAll({u"bind Name"_s, u"last"_s, u"edit"_s, u"type Name Cyril"_s, u"save"_s}), u"ok"_s);
        next.exit();
        QCOMPARE(table(p).last(), QVariantList({3, u"Cyril"_s}));
    }

    // A program killed with committed records in its log: the conversion
    // takes them over, and the converted database is the whole database by
    // itself, with no log beside it that could be laid over it.
    void aKilledProgramsRecordsAreConverted()
    {
        dao::setWriteAheadLog(true);
        const QString p = updatedProject(Rows({{1, u"Ann"_s}}));
        QVERIFY(!p.isEmpty());
        const QString base = QDir(databaseFolder()).filePath(u"p"_s);
        {
            OtherUser killed(base + u".mdb"_s, true);
            QCOMPARE(killed.runAll({u"hold IMMEDIATE"_s, u"write INSERT INTO table1 (recnumber, Name) VALUES (2, 'Bob')"_s,
                                    u"write COMMIT"_s}),
                     u"ok"_s);
            killed.kill();
        }
        QCOMPARE(engineFiles(base + u".mdb"_s), QStringList({base + u".mdb-wal"_s, base + u".mdb-shm"_s}));

        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(p);
        QCOMPARE(m_dialogs->messages(), QStringList({updateQuestion()}));
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"2"_s, u"VIEW"_s}));
        unloadForms();
        QCOMPARE(filesIn(databaseFolder()), QStringList({u"p.dbd"_s, u"p.mdb"_s}));
        QCOMPARE(rawRows(base + u".mdb"_s, u"SELECT recnumber, Name, Town FROM table1"_s),
                 Rows({{1, u"Ann"_s, QVariant()}, {2, u"Bob"_s, QVariant()}}));
        QCOMPARE(integrity(base + u".mdb"_s), u"ok"_s);
    }

    // A copy put in place of a database beside which a killed program left
    // its log: the log goes into its own file first, and the copy that
    // replaces it is exactly the database copied.
    void aKilledProgramsLogIsNeverLaidOverItsReplacement()
    {
        dao::setWriteAheadLog(true);
        const QString folder = databaseFolder();
        const QString target = QDir(folder).filePath(u"t.mdb"_s);
        const QString source = QDir(folder).filePath(u"s.mdb"_s);
        QCOMPARE(makeDatabase(target, {{u"Name"_s, dao::dbText}}, Rows({{1, u"Ann"_s}})), QString());
        QCOMPARE(makeDatabase(source, {{u"Payment"_s, dao::dbText}, {u"Town"_s, dao::dbText}},
                              Rows({{1, u"10"_s, u"Oslo"_s}})),
                 QString());
        {
            OtherUser killed(target, true);
            QCOMPARE(killed.runAll({u"hold IMMEDIATE"_s, u"write INSERT INTO table1 (recnumber, Name) VALUES (2, 'Bob')"_s,
                                    u"write COMMIT"_s}),
                     u"ok"_s);
            killed.kill();
        }
        QCOMPARE(engineFiles(target).size(), 2);

        const Result<> copied = dao::copyDatabase(source, target);
        QVERIFY2(copied, qPrintable(copied.error()));
        QCOMPARE(engineFiles(target), QStringList());
        QCOMPARE(columns(target), QStringList({u"recnumber"_s, u"Payment"_s, u"Town"_s}));
        QCOMPARE(rawRows(target, u"SELECT * FROM table1"_s), Rows({{1, u"10"_s, u"Oslo"_s}}));
        QCOMPARE(integrity(target), u"ok"_s);
    }

    // An old database without records: the updated one takes its place.
    void anEmptyOldDatabaseIsConvertedToo()
    {
        const QString p = updatedProject({});
        QVERIFY(!p.isEmpty());
        m_dialogs->answer(rt::vbYes);
        Form2 *f = openProject(p);
        QCOMPARE(m_dialogs->messages(), QStringList({updateQuestion()}));
        QCOMPARE(filesIn(databaseFolder()), QStringList({u"p.dbd"_s, u"p.mdb"_s}));
        QCOMPARE(columns(databaseOf(p)), QStringList({u"recnumber"_s, u"Name"_s, u"Town"_s}));
        QCOMPARE(panels(f), (QStringList{u"0"_s, u"0"_s, u"VIEW"_s}));
        unloadForms();
        m_dialogs->answer(rt::vbNo);
        openProject(p);
        QCOMPARE(m_dialogs->messages(), QStringList({updateQuestion()}));
    }

    // Two users exit one shortly after the other: the last leaves one plain
    // file, in the rollback journal, which opens even in a read-only folder.
    void theLastToCloseLeavesOnePlainFile()
    {
        const QString p = shop(true);
        const QString db = databaseOf(p);
        Form2 *f = openProject(p);
        OtherUser other(db, true);
        QCOMPARE(other.runAll({u"bind Name"_s, u"first"_s, u"edit"_s, u"type Name Anne"_s, u"save"_s}), u"ok"_s);
        QCOMPARE(headerJournal(db), 2);
        unloadForms();
        QVERIFY(!engineFiles(db).isEmpty()); // the other user has it open still
        other.exit();
        QCOMPARE(engineFiles(db), QStringList());
        QCOMPARE(headerJournal(db), 1);
        QCOMPARE(table(p).first(), QVariantList({1, u"Anne"_s}));
        Q_UNUSED(f);
    }

    // A database closed by its users in a folder that has since become
    // read-only (a read-only share or mount): it opens for reading, and a
    // change is refused in plain words before anything is typed.
    void aDatabaseInAReadOnlyFolderOpensForReading_data()
    {
        QTest::addColumn<bool>("markedForTheLog");
        QTest::newRow("closed by its last user") << false;
        QTest::newRow("left marked for the log by an earlier version") << true;
    }
    void aDatabaseInAReadOnlyFolderOpensForReading()
    {
        QFETCH(bool, markedForTheLog);
        const QString p = shop(true);
        Form2 *f = openProject(p);
        QVERIFY(saveFirst(f, u"Anne"_s));
        unloadForms();
        QCOMPARE(headerJournal(databaseOf(p)), 1);
        if (markedForTheLog) {
            QCOMPARE(execute(p, u"PRAGMA journal_mode=WAL"_s), QString());
            QCOMPARE(headerJournal(databaseOf(p)), 2);
            QCOMPARE(engineFiles(databaseOf(p)), QStringList());
        }
        const Unwritable readOnly(databaseFolder());
        if (!readOnly.refuses())
            QSKIP("The folder cannot be made read-only here.");

        f = openProject(p);
        QCOMPARE(panels(f), (QStringList{u"3"_s, u"3"_s, u"VIEW"_s}));
        QVERIFY(press(f, tb::First));
        QCOMPARE(f->textb1(1)->Text(), u"Anne"_s);
        QVERIFY(press(f, tb::Next));
        QCOMPARE(f->textb1(1)->Text(), u"Bob"_s);
        QVERIFY(press(f, tb::QRY));
        type(f->textb1(1), u"Cy"_s);
        QVERIFY(press(f, tb::Start));
        QCOMPARE(panels(f), (QStringList{u"3"_s, u"1"_s, u"QUERY"_s}));
        QVERIFY(press(f, tb::Ret));
        rt::printer().clearReceived();
        m_dialogs->answerPrinter(true);
        QVERIFY(press(f, tb::Print));
        QVERIFY(!rt::printer().received().isEmpty());
        QCOMPARE(m_dialogs->messages(), QStringList({u"Record Sent to Printer"_s}));

        const QString readOnlyWords = u"Could not change the database '%1': the database cannot be changed there, "
                                      "because the file or its folder is read-only."_s.arg(databaseOf(p));
        QVERIFY(press(f, tb::Edit));
        QVERIFY(press(f, tb::Add));
        QCOMPARE(m_dialogs->messages(),
                 QStringList({u"Record Sent to Printer"_s,
                              u"The record cannot be edited, so the form stays in VIEW mode.\n\n"_s + readOnlyWords,
                              u"A new record cannot be started, so the form stays in VIEW mode.\n\n"_s
                                  + readOnlyWords}));
        QCOMPARE(panels(f).at(2), u"VIEW"_s);
        QVERIFY(!dao::DBEngine::inTransaction());
        QCOMPARE(engineFiles(databaseOf(p)), QStringList());
    }
};

QTEST_MAIN(tst_sharedfile)
#include "tst_sharedfile.moc"
