#include "helper_records.h"

#include "form2.h"
#include "toolbarbuttons.h"

#include "connection.h"
#include "projectbackup.h"
#include "dao.h"
#include "otheruser.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace fixture;
using namespace records;
namespace tb = toolbarbutton;

namespace {

Rows named(const QList<QPair<int, QString>> &rows)
{
    Rows out;
    for (const auto &r : rows)
        out.append({r.first, r.second});
    return out;
}

QString lockWords(const QString &what, const QString &database)
{
    return QStringLiteral("Could not %1 the database '%2': another user or program is changing the database. "
                          "Wait a moment, then try again.\nDetails: database is locked")
        .arg(what, database);
}

} // namespace

// Two users on one database, or a user and a program holding a lock: nothing
// typed is lost, nothing stays locked, nobody's store silently replaces
// another's, and every refusal says so in the user's words.
class tst_twousers : public EntryTest
{
    Q_OBJECT

    QString shop(bool writeAheadLog)
    {
        dao::setWriteAheadLog(writeAheadLog);
        return addProject(QStringLiteral("shop"), nameAndOptions(),
                          named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
    }

    // The form in EDIT on the first record, with `text` typed.
    static Form2 *editFirst(const QString &project, const QString &text)
    {
        Form2 *f = openProject(project);
        if (press(f, tb::First) && press(f, tb::Edit))
            type(f->textb1(1), text);
        return f;
    }

    // A third program reads and writes the file, and finds no journal left.
    static void thirdProgramGetsIn(const QString &project)
    {
        QCOMPARE(execute(project, u"UPDATE table1 SET Name = Name WHERE recnumber = 1"_s), QString());
        QVERIFY(!QFile::exists(databaseOf(project) + u"-journal"_s));
    }

private slots:
    void init() { setUpCase(); }
    void cleanup() { tearDownJournalOrLogCase(); }
    void journalOrLog_data() { addJournalOrLogRows(); }

    // One user sits in EDIT while the other stores twice; then both are done.
    void oneUsersEditBlocksNoOthersSaves_data() { journalOrLog_data(); }
    void oneUsersEditBlocksNoOthersSaves()
    {
        QFETCH(bool, writeAheadLog);
        const QString p = shop(writeAheadLog);
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::First));
        QVERIFY(press(f, tb::Edit));

        OtherUser b(databaseOf(p), writeAheadLog);
        QCOMPARE(b.opened(), u"ok"_s);
        QCOMPARE(b.runAll({u"bind Name"_s, u"last"_s, u"edit"_s, u"type Name Cyril"_s, u"save"_s}), u"ok"_s);
        QVERIFY(press(f, tb::Next));
        QCOMPARE(b.runAll({u"first"_s, u"edit"_s, u"type Name Anne"_s, u"save"_s}), u"ok"_s);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"3"_s, u"VIEW"_s}));
        QCOMPARE(table(p), named({{1, u"Anne"_s}, {2, u"Bob"_s}, {3, u"Cyril"_s}}));
        thirdProgramGetsIn(p);

        // What the first user adds afterwards is stored, for everyone.
        QVERIFY(press(f, tb::Add));
        type(f->textb1(1), u"Dee"_s);
        QVERIFY(press(f, tb::Upd));
        QVERIFY(press(f, tb::Quit));
        QCOMPARE(b.run(u"refresh"_s), u"ok"_s);
        QCOMPARE(b.run(u"last"_s), u"ok"_s);
        QCOMPARE(b.run(u"show Name"_s), u"ok Dee"_s);
        thirdProgramGetsIn(p);
    }

    // Two users add at once, each numbering the new record from the last
    // one it read: whoever stores second gets the next free number, and
    // the form says so; no two records share a number.
    void twoAddsAtOnceNeverShareANumber_data() { journalOrLog_data(); }
    void twoAddsAtOnceNeverShareANumber()
    {
        QFETCH(bool, writeAheadLog);
        const QString p = shop(writeAheadLog);
        Form2 *f = openProject(p);
        OtherUser b(databaseOf(p), writeAheadLog);
        QCOMPARE(b.opened(), u"ok"_s);
        QCOMPARE(b.runAll({u"bind Name"_s, u"last"_s}), u"ok"_s);

        // Both begin record 4; the other user stores it first.
        QVERIFY(press(f, tb::Add));
        QCOMPARE(panels(f), (QStringList{u"4"_s, u"4"_s, u"ADD"_s}));
        QCOMPARE(b.runAll({u"add 4"_s, u"type Name Dee"_s, u"save"_s}), u"ok"_s);
        type(f->textb1(1), u"Eve"_s);
        QVERIFY(press(f, tb::Upd));
        QCOMPARE(m_dialogs->messages(), QStringList({u"Number 4 was taken by another record, so this record has "
                                                     "been stored as number 5."_s}));
        QCOMPARE(panels(f), (QStringList{u"6"_s, u"5"_s, u"ADD"_s}));
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}, {4, u"Dee"_s}, {5, u"Eve"_s}}));

        // Now the other user numbers from its own last record, 4, and
        // stores its 5 after this form's: it gets 6, so this form's
        // pending 6 is stored as 7.
        QCOMPARE(b.runAll({u"last"_s, u"add 5"_s, u"type Name Fay"_s, u"save"_s}), u"ok"_s);
        type(f->textb1(1), u"Gus"_s);
        QVERIFY(press(f, tb::Upd));
        QCOMPARE(m_dialogs->messages().mid(1), QStringList({u"Number 6 was taken by another record, so this record "
                                                             "has been stored as number 7."_s}));
        QCOMPARE(panels(f), (QStringList{u"8"_s, u"6"_s, u"ADD"_s}));
        QVERIFY(press(f, tb::Quit));
        QCOMPARE(m_dialogs->messages().size(), 2);
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}, {4, u"Dee"_s}, {5, u"Eve"_s},
                                  {6, u"Fay"_s}, {7, u"Gus"_s}}));
        QCOMPARE(panels(f), (QStringList{u"7"_s, u"7"_s, u"VIEW"_s}));
        thirdProgramGetsIn(p);
    }

    // Both edit one record; the second store would replace the first unseen.
    void aStoreOverAnotherUsersChangeIsRefused_data() { journalOrLog_data(); }
    void aStoreOverAnotherUsersChangeIsRefused()
    {
        QFETCH(bool, writeAheadLog);
        const QString p = shop(writeAheadLog);
        Form2 *f = editFirst(p, u"Ann by A"_s);

        OtherUser b(databaseOf(p), writeAheadLog);
        QCOMPARE(b.opened(), u"ok"_s);
        QCOMPARE(b.runAll({u"bind Name"_s, u"first"_s, u"edit"_s, u"type Name Ann by B"_s, u"save"_s}), u"ok"_s);

        QVERIFY(press(f, tb::Sve));
        QCOMPARE(m_dialogs->messages(),
                 QStringList({u"Record number 1 was changed by another user since you began editing it, so your "
                              "changes were not stored. The form stays in EDIT mode with what you typed; Cncl shows "
                              "the other user's version."_s}));
        QCOMPARE(panels(f).at(2), u"EDIT"_s);
        QCOMPARE(f->textb1(1)->Text(), u"Ann by A"_s);
        QCOMPARE(table(p), named({{1, u"Ann by B"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
        // The refused store holds no lock: the other user goes on.
        QCOMPARE(b.runAll({u"edit"_s, u"type Name Ann by B again"_s, u"save"_s}), u"ok"_s);

        QVERIFY(press(f, tb::Cncl));
        QCOMPARE(f->textb1(1)->Text(), u"Ann by B again"_s);
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"3"_s, u"VIEW"_s}));
        thirdProgramGetsIn(p);
    }

    // Another program holds the database while Sve commits: the form stays
    // in EDIT with the text, and Sve stores it once the program is done.
    void sveMeetingALockKeepsTheEdit_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("message");
        const QString refusedStore =
            u"The changes to this record could not be stored, so the form stays in EDIT mode with them.\n\n"_s;
        const QString refusedCommit = u"The changes could not be saved in the database, so the form stays in EDIT "
                                      "mode with them. Press Sve to try again, or Cncl to undo them.\n\n"_s;
        QTest::newRow("log, a writer") << true << u"IMMEDIATE"_s << refusedStore + lockWords(u"change"_s, u"%1"_s);
        QTest::newRow("journal, a writer") << false << u"IMMEDIATE"_s << refusedStore + lockWords(u"change"_s, u"%1"_s);
        QTest::newRow("journal, a reader") << false << u""_s
                                           << refusedCommit + lockWords(u"save the changes in"_s, u"%1"_s);
    }
    void sveMeetingALockKeepsTheEdit()
    {
        QFETCH(bool, writeAheadLog);
        QFETCH(QString, hold);
        QFETCH(QString, message);
        const QString p = shop(writeAheadLog);
        Form2 *f = editFirst(p, u"Annie"_s);

        OtherUser holder(databaseOf(p), writeAheadLog);
        QCOMPARE(holder.opened(), u"ok"_s);
        QCOMPARE(holder.run(u"hold "_s + hold), u"ok"_s);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(m_dialogs->messages(), QStringList({message.arg(databaseOf(p))}));
        QCOMPARE(panels(f).at(2), u"EDIT"_s);
        QCOMPARE(f->textb1(1)->Text(), u"Annie"_s);
        QCOMPARE(holder.run(u"release"_s), u"ok"_s);

        QVERIFY(press(f, tb::Sve));
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"3"_s, u"VIEW"_s}));
        QCOMPARE(table(p), named({{1, u"Annie"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
        thirdProgramGetsIn(p);
    }

    // Closing the window in EDIT while a writer holds the database: Yes
    // stores as Sve does and is refused as Sve is, the form staying open in
    // EDIT with the typing; No then drops it, as Cncl does, and closes,
    // leaving nothing pending or locked.
    void closingInEditWhoseStoreIsRefusedStaysOpen()
    {
        const QString p = shop(true);
        Form2 *f = editFirst(p, u"Annie"_s);
        OtherUser holder(databaseOf(p), true);
        QCOMPARE(holder.run(u"hold IMMEDIATE"_s), u"ok"_s);
        const QString question =
            u"The changes made in EDIT mode have not been saved. Save them before the form closes?"_s;
        const QString refused = u"The changes to this record could not be stored, so the form stays in EDIT mode "
                                "with them.\n\n"_s
                                + lockWords(u"change"_s, databaseOf(p));
        m_dialogs->answer(rt::vbYes);
        QVERIFY(!f->close());
        QCOMPARE(m_dialogs->messages(), QStringList({question, refused}));
        QCOMPARE(m_dialogs->shown.at(0).style, int(rt::vbYesNoCancel));
        QCOMPARE(panels(f).at(2), u"EDIT"_s);
        QCOMPARE(f->textb1(1)->Text(), u"Annie"_s);
        QVERIFY(dao::DBEngine::inTransaction());

        m_dialogs->answer(rt::vbNo);
        QVERIFY(f->close());
        QCOMPARE(m_dialogs->messages(), QStringList({question, refused, question}));
        QVERIFY(!dao::DBEngine::inTransaction());
        QCOMPARE(holder.run(u"release"_s), u"ok"_s);
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
        thirdProgramGetsIn(p);
    }

    // A back-up while another program writes: with the log the copy holds
    // what is committed; with the journal, a change being written keeps the
    // copy out for a moment, then the back-up says so and copies nothing.
    void aBackUpWhileAnotherProgramWrites_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::newRow("write-ahead log") << true;
        QTest::newRow("rollback journal") << false;
    }
    void aBackUpWhileAnotherProgramWrites()
    {
        QFETCH(bool, writeAheadLog);
        const QString p = shop(writeAheadLog);
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::Edit));
        type(f->textb1(1), u"typed"_s);
        QTemporaryDir target;
        OtherUser writer(databaseOf(p), writeAheadLog);
        QCOMPARE(writer.runAll({u"hold EXCLUSIVE"_s, u"write UPDATE table1 SET Name = 'pending'"_s}), u"ok"_s);

        QStringList made;
        const Result<> r = projectbackup::copyProjects(databaseFolder(), target.path(), {u"shop.dbd"_s}, &made);
        QCOMPARE(writer.run(u"release"_s), u"ok"_s);
        const QString copy = QDir(target.path()).filePath(u"shop.mdb"_s);
        if (writeAheadLog) {
            QVERIFY2(r, qPrintable(r.error()));
            QCOMPARE(rawRows(copy, u"SELECT recnumber, Name FROM table1"_s),
                     named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
            QCOMPARE(rawRows(copy, u"PRAGMA journal_mode"_s), Rows({{u"delete"_s}}));
        } else {
            QCOMPARE(r.error(), u"%1 cannot be copied to %2: the database stayed locked by a change being written to "
                                "it; try again once that change is saved or cancelled"_s
                                    .arg(databaseOf(p), copy));
            QVERIFY(!QFile::exists(copy));
        }
        QCOMPARE(panels(f).at(2), u"EDIT"_s);
        QCOMPARE(f->textb1(1)->Text(), u"typed"_s);
        QVERIFY(press(f, tb::Sve));
        QCOMPARE(table(p).at(2), QVariantList({3, u"typed"_s}));
        thirdProgramGetsIn(p);
    }

    // Quit while a writer holds the database: the pending record leaves
    // nothing behind, and no lock.
    void quitMeetingALockLeavesNothing_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::newRow("a writer") << u"IMMEDIATE"_s;
        QTest::newRow("a reader") << u""_s;
    }
    void quitMeetingALockLeavesNothing()
    {
        QFETCH(QString, hold);
        const QString p = shop(false);
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::Add));
        type(f->textb1(1), u"never"_s);
        OtherUser holder(databaseOf(p), false);
        QCOMPARE(holder.run(u"hold "_s + hold), u"ok"_s);
        QVERIFY(press(f, tb::Quit));
        QCOMPARE(holder.run(u"release"_s), u"ok"_s);
        QCOMPARE(m_dialogs->messages(), QStringList());
        QCOMPARE(panels(f), (QStringList{u"3"_s, u"3"_s, u"VIEW"_s}));
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
        QVERIFY(!dao::DBEngine::inTransaction());
        thirdProgramGetsIn(p);
    }

    // Del, then Cncl while another program reads: the record is back.
    void cnclAfterDelMeetingAReaderBringsTheRecordBack()
    {
        const QString p = shop(false);
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::Edit));
        m_dialogs->answer(rt::vbYes);
        QVERIFY(press(f, tb::Del));
        OtherUser holder(databaseOf(p), false);
        QCOMPARE(holder.run(u"hold"_s), u"ok"_s);
        QVERIFY(press(f, tb::Cncl));
        QCOMPARE(holder.run(u"release"_s), u"ok"_s);
        QCOMPARE(m_dialogs->messages().size(), 1); // the question
        QCOMPARE(panels(f).at(2), u"VIEW"_s);
        QCOMPARE(table(p), named({{1, u"Ann"_s}, {2, u"Bob"_s}, {3, u"Cy"_s}}));
        QVERIFY(!dao::DBEngine::inTransaction());
        thirdProgramGetsIn(p);
    }

    // A move while another program holds the file exclusively: the form
    // stays on its record, with its values, and moves on once it is free.
    // (Records read a moment before are shown from memory while the file is
    // unchanged; the last of many is not among them.)
    void aMoveThatCannotReadStaysOnItsRecord()
    {
        dao::setWriteAheadLog(false);
        Rows rows;
        for (int i = 1; i <= 300; ++i)
            rows.append({i, QStringLiteral("N%1").arg(i)});
        const QString p = addProject(QStringLiteral("shop"), nameAndOptions(), rows);
        Form2 *f = openProject(p);
        QVERIFY(press(f, tb::First));
        OtherUser holder(databaseOf(p), false);
        QCOMPARE(holder.run(u"hold EXCLUSIVE"_s), u"ok"_s);
        QVERIFY(press(f, tb::Last));
        QCOMPARE(holder.run(u"release"_s), u"ok"_s);
        QCOMPARE(m_dialogs->messages(),
                 QStringList({u"The last record could not be read, so the form stays on record number 1.\n\n"_s
                              + lockWords(u"read a record of"_s, databaseOf(p))}));
        QCOMPARE(panels(f), (QStringList{u"1"_s, u"300"_s, u"VIEW"_s}));
        QCOMPARE(f->textb1(1)->Text(), u"N1"_s);
        QVERIFY(press(f, tb::Next));
        QCOMPARE(panels(f), (QStringList{u"2"_s, u"300"_s, u"VIEW"_s}));
        QCOMPARE(f->textb1(1)->Text(), u"N2"_s);
        QVERIFY(press(f, tb::Last));
        QCOMPARE(f->textb1(1)->Text(), u"N300"_s);
    }
};

QTEST_MAIN(tst_twousers)
#include "tst_twousers.moc"
