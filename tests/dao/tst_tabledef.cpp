/*
 * Checks the template database that DBEngine::createTemplate writes, and how TableDef reads and
 * appends fields the way the database builder uses them. init gives each test function a fresh
 * temporary folder and database path, and cleanup checks that no engine connection is left open.
 * Each test compares what the dao layer reports (tableNames, fieldNames, fieldTypes, recordset
 * values) with raw SQL run on the same file through rawRows and rawExec. Several tests also check
 * the file itself, such as column types, the journal mode and which files sit in the folder.
 */
#include "helper_daotest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace dao;

// The template and appending fields, as the database builder uses them.
class tst_tabledef : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function, so each test starts in an empty folder with no
    // database file yet at m_path.
    void init();
    // Runs after every test function, so a test that leaves a connection open fails here even when
    // its own checks passed.
    void cleanup();

    void templateHoldsTable1WithRecnumber();
    void templateReplacesFileAndLeavesNoScratch();
    void templateRefusedWhileOpen();
    void tableDefsByName();
    void appendRefuses_data();
    void appendRefuses();
    void appendAccepts_data();
    void appendAccepts();
    void typesAreRecoverable();
    void yesNoAddedToFilledTableReadsNo();
    void refreshSeesOtherWriters();

private:
    // Held through a pointer so each test can get a new directory; resetting it removes the
    // directory and everything written into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the database file inside m_dir; init only builds the name, and each test creates the
    // file itself.
    QString m_path;
};

void tst_tabledef::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("dbdesmaster.mdb"));
}

void tst_tabledef::cleanup()
{
    // The connection check must come before m_dir.reset(), while the files still exist.
    QVERIFY(engineConnections().isEmpty());
    m_dir.reset();
}

// The template holds one table, table1, with one INTEGER column, recnumber, and no rows. The dao
// layer reads that column back as dbLong.
void tst_tabledef::templateHoldsTable1WithRecnumber()
{
    QVERIFY(DBEngine::createTemplate(m_path));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT name, type FROM sqlite_master")),
             QList<QVariantList>({{QStringLiteral("table1"), QStringLiteral("table")}}));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT name, type FROM pragma_table_info('table1')")),
             QList<QVariantList>({{QStringLiteral("recnumber"), QStringLiteral("INTEGER")}}));
    // "delete" is SQLite's rollback-journal mode, so a fresh template starts without a write-ahead
    // log.
    QCOMPARE(rawRows(m_path, QStringLiteral("PRAGMA journal_mode")).value(0).value(0).toString(), QStringLiteral("delete"));

    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY2(db, qPrintable(status.error()));
    QCOMPARE(db->tableNames(), QStringList({QStringLiteral("table1")}));
    TableDef *table = db->TableDefs(QStringLiteral("table1"));
    QVERIFY(table);
    QCOMPARE(table->fieldNames(), QStringList({QStringLiteral("recnumber")}));
    QCOMPARE(table->fieldTypes(), QList<int>({dbLong}));
    // The name is given as "Table1" although the table is stored as "table1", so this also checks
    // that the lookup ignores case.
    auto rs = opened(db->OpenRecordset(QStringLiteral("Table1")), &status);
    QVERIFY(rs);
    // BOF and EOF are both true only on an empty recordset.
    QVERIFY(rs->BOF() && rs->isEOF());
}

// createTemplate over an existing database drops its Old column and its row. Afterwards the folder
// holds only the database file, with no side file left behind; QDir::Hidden makes hidden files
// count too.
void tst_tabledef::templateReplacesFileAndLeavesNoScratch()
{
    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Old"), dbText}}, {{1, QStringLiteral("x")}}), QString());
    QVERIFY(DBEngine::createTemplate(m_path));
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT name FROM pragma_table_info('table1')")),
             QList<QVariantList>({{QStringLiteral("recnumber")}}));
    QCOMPARE(storedRecnumbers(m_path), QList<int>());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("dbdesmaster.mdb")}));
}

// While a Database holds the path open, createTemplate returns an error naming the path instead of
// replacing the file. After Close it succeeds again.
void tst_tabledef::templateRefusedWhileOpen()
{
    QVERIFY(DBEngine::createTemplate(m_path));
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(db);
    QCOMPARE(DBEngine::createTemplate(m_path).error(),
             QStringLiteral("The database '%1' is open and cannot be replaced.").arg(m_path));
    QVERIFY(db->Close());
    QVERIFY(DBEngine::createTemplate(m_path));
}

// Lookup by name ignores case, returns the same TableDef pointer for every spelling, and returns
// nullptr for unknown names and for SQLite's own sqlite_master. After Close, lookups return
// nullptr, and a TableDef fetched earlier still answers appendField with an error.
void tst_tabledef::tableDefsByName()
{
    QVERIFY(DBEngine::createTemplate(m_path));
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(db);
    TableDef *table = db->TableDefs(QStringLiteral("TABLE1"));
    QVERIFY(table);
    QCOMPARE(table->name(), QStringLiteral("table1"));
    QCOMPARE(db->TableDefs(QStringLiteral("Table1")), table);
    QCOMPARE(db->TableDefs(QStringLiteral("table2")), nullptr);
    QCOMPARE(db->TableDefs(QStringLiteral("sqlite_master")), nullptr);
    QVERIFY(db->Close());
    QCOMPARE(db->TableDefs(QStringLiteral("table1")), nullptr);
    QCOMPARE(table->appendField(QStringLiteral("Late"), dbText).error(),
             QStringLiteral("The database of table 'table1' is closed."));
}

// Each row gives a name, a type and the exact error. appendRefuses builds table1 with Name and
// ärger besides recnumber, so the duplicate rows test case-insensitive matching, including the
// non-ASCII pair ÄRGER and ärger. The message quotes the name as it was given.
void tst_tabledef::appendRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");

    QTest::newRow("recnumber") << "recnumber" << int(dbText)
                               << "The table 'table1' already has a field named 'recnumber'.";
    QTest::newRow("recnumber in capitals") << "RECNUMBER" << int(dbText)
                                           << "The table 'table1' already has a field named 'RECNUMBER'.";
    QTest::newRow("appended before, other case") << "name" << int(dbMemo)
                                                 << "The table 'table1' already has a field named 'name'.";
    QTest::newRow("non-ASCII letter case") << "ÄRGER" << int(dbText)
                                           << "The table 'table1' already has a field named 'ÄRGER'.";
    QTest::newRow("empty") << "" << int(dbText) << "A field name cannot be empty.";
    // The limit is 64 characters: 65 is refused here, and 64 is accepted in appendAccepts_data.
    QTest::newRow("65 characters") << QString(65, QLatin1Char('a')) << int(dbText)
                                   << QStringLiteral("The field name '%1' is longer than 64 characters.").arg(QString(65, QLatin1Char('a')));
    QTest::newRow("dot") << "a.b" << int(dbText)
                         << "The field name 'a.b' contains the character '.', which a field name cannot hold.";
    QTest::newRow("exclamation mark") << "a!b" << int(dbText)
                                      << "The field name 'a!b' contains the character '!', which a field name cannot hold.";
    QTest::newRow("grave accent") << "a`b" << int(dbText)
                                  << "The field name 'a`b' contains the character '`', which a field name cannot hold.";
    QTest::newRow("opening bracket") << "a[b" << int(dbText)
                                     << "The field name 'a[b' contains the character '[', which a field name cannot hold.";
    QTest::newRow("closing bracket") << "a]b" << int(dbText)
                                     << "The field name 'a]b' contains the character ']', which a field name cannot hold.";
    // Only a leading blank is refused; appendAccepts takes "First name " with a blank inside and
    // at the end.
    QTest::newRow("leading blank") << " Name2" << int(dbText) << "The field name ' Name2' begins with a blank.";
    QTest::newRow("tab") << "a\tb" << int(dbText) << "The field name 'a\tb' contains a control character.";
    QTest::newRow("line break") << "a\nb" << int(dbText) << "The field name 'a\nb' contains a control character.";
    // 99 and 0 are refused because neither is one of the dao field types.
    QTest::newRow("unknown type") << "Price" << 99 << "The field 'Price' has the unknown type 99.";
    QTest::newRow("type 0") << "Price" << 0 << "The field 'Price' has the unknown type 0.";
}

// Besides the error text, checks that a refused append leaves the table's field list unchanged.
void tst_tabledef::appendRefuses()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, message);

    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Name"), dbText}, {QStringLiteral("ärger"), dbText}}, {}), QString());
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(db);
    TableDef *table = db->TableDefs(QStringLiteral("table1"));
    QVERIFY(table);
    const QStringList before = table->fieldNames();
    QCOMPARE(table->appendField(name, type).error(), message);
    if (!message.isEmpty())
        QCOMPARE(table->fieldNames(), before);
}

// Quotes, a keyword, a leading digit and text shaped like SQL are all kept as the field name
// itself. appendAccepts then checks that table1 is still the database's only table.
void tst_tabledef::appendAccepts_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("64 characters") << QString(64, QLatin1Char('b'));
    QTest::newRow("blank inside and at the end") << "First name ";
    QTest::newRow("double quote") << "say \"hi\"";
    QTest::newRow("single quote") << "O'Neill";
    QTest::newRow("keyword") << "select";
    QTest::newRow("digits first") << "2nd";
    QTest::newRow("semicolon and dash") << "a; DROP TABLE table1 --";
}

void tst_tabledef::appendAccepts()
{
    QFETCH(QString, name);
    QVERIFY(DBEngine::createTemplate(m_path));
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(db);
    TableDef *table = db->TableDefs(QStringLiteral("table1"));
    QVERIFY(table);
    QCOMPARE(table->appendField(name, dbText).error(), QString());
    // The new field is in the list straight after appendField. It is still there after
    // RefreshTableDefs rereads the file, and the same TableDef pointer stays usable across the
    // refresh.
    QCOMPARE(table->fieldNames(), QStringList({QStringLiteral("recnumber"), name}));
    QVERIFY(db->RefreshTableDefs());
    QCOMPARE(table->fieldNames(), QStringList({QStringLiteral("recnumber"), name}));
    QCOMPARE(db->tableNames(), QStringList({QStringLiteral("table1")}));
}

// Each dao type is stored under its own declared column type (dbText as TEXT, dbMemo as LONGTEXT,
// dbBoolean as YESNO, dbDate as DATETIME) and is read back as the same constant. Index 2 is M
// because recnumber takes index 0.
void tst_tabledef::typesAreRecoverable()
{
    QCOMPARE(makeDatabase(m_path,
                          {{QStringLiteral("T"), dbText}, {QStringLiteral("M"), dbMemo}, {QStringLiteral("B"), dbBoolean},
                           {QStringLiteral("D"), dbDate}},
                          {}),
             QString());
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT type FROM pragma_table_info('table1')")),
             QList<QVariantList>({{QStringLiteral("INTEGER")}, {QStringLiteral("TEXT")}, {QStringLiteral("LONGTEXT")},
                                  {QStringLiteral("YESNO")}, {QStringLiteral("DATETIME")}}));
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(db);
    QCOMPARE(db->TableDefs(QStringLiteral("table1"))->fieldTypes(), QList<int>({dbLong, dbText, dbMemo, dbBoolean, dbDate}));
    auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
    QVERIFY(rs);
    QCOMPARE(rs->fieldCount(), 5);
    QCOMPARE(rs->fieldName(2), QStringLiteral("M"));
    QCOMPARE(rs->fieldType(2), int(dbMemo));
    QCOMPARE(rs->fieldType(3), int(dbBoolean));
}

// Two existing rows get Boolean and date columns appended. The Boolean reads 0 on old rows and on
// a new AddNew row, and the date reads as an invalid QVariant. After Update, all three stored rows
// hold 0.
void tst_tabledef::yesNoAddedToFilledTableReadsNo()
{
    QCOMPARE(makeDatabase(m_path, {}, {{1}, {2}}), QString());
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(db);
    // The Result of appendField is used as a truth value by QVERIFY.
    QVERIFY(db->TableDefs(QStringLiteral("table1"))->appendField(QStringLiteral("Member"), dbBoolean));
    QVERIFY(db->TableDefs(QStringLiteral("table1"))->appendField(QStringLiteral("Born"), dbDate));
    auto rs = opened(db->OpenRecordset(QStringLiteral("table1")), &status);
    QVERIFY(rs);
    QCOMPARE(rs->value(QStringLiteral("Member")), QVariant(0));
    QVERIFY(!rs->value(QStringLiteral("Born")).isValid());
    QVERIFY(rs->AddNew());
    QCOMPARE(rs->value(QStringLiteral("Member")), QVariant(0));
    QVERIFY(rs->Update());
    QCOMPARE(rawRows(m_path, QStringLiteral("SELECT Member FROM table1")),
             QList<QVariantList>({{0}, {0}, {0}}));
}

void tst_tabledef::refreshSeesOtherWriters()
{
    QVERIFY(DBEngine::createTemplate(m_path));
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY(db);
    TableDef *table = db->TableDefs(QStringLiteral("table1"));
    QCOMPARE(rawExec(m_path, QStringLiteral("ALTER TABLE table1 ADD COLUMN Other TEXT")), QString());
    // rawExec changed the file through its own connection, so the TableDef still lists only
    // recnumber until RefreshTableDefs rereads it.
    QCOMPARE(table->fieldNames().size(), 1);
    QVERIFY(db->RefreshTableDefs());
    QCOMPARE(table->fieldNames(), QStringList({QStringLiteral("recnumber"), QStringLiteral("Other")}));
    // The duplicate test reads the file, not the list read before.
    QCOMPARE(rawExec(m_path, QStringLiteral("ALTER TABLE table1 ADD COLUMN Third TEXT")), QString());
    QCOMPARE(table->appendField(QStringLiteral("third"), dbText).error(),
             QStringLiteral("The table 'table1' already has a field named 'third'."));
}

// Runs the test class under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_tabledef)
#include "tst_tabledef.moc"
