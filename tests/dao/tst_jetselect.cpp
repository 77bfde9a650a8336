/*
 * Qt Test cases that hand record-source text to Database::OpenRecordset on one database file,
 * built once in initTestCase, and check either the recnumbers of the records found or the exact
 * refusal message. The finds rows pin down the accepted subset, which is SELECT * FROM one table
 * with an optional WHERE of =, <> or LIKE conditions joined only by AND. They also cover how Jet
 * patterns, quotes, yes/no values, dates and nulls are read. refuses also checks that refused text
 * leaves all ten records in the file, and oddFieldNames builds its own file for field names that
 * need quoting.
 */
#include "helper_daotest.h"

#include "jetselect.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace dao;

// Record sources in Jet's select subset: what they find, and what they refuse.
class tst_jetselect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void finds_data();
    void finds();
    void refuses_data();
    void refuses();
    void oddFieldNames();

private:
    // m_dir lives as long as the test object; m_db is the one Database that every case uses, reset
    // in cleanupTestCase so the file is released before the folder goes.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

void tst_jetselect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("q.mdb"));
    // A null QVariant stores NULL; row 9 is null in every field but recnumber and Member.
    const QVariant null;
    // The first value of each row becomes its recnumber, which is what finds reports.
    const QString error = makeDatabase(
        m_path,
        {{QStringLiteral("Name"), dbText}, {QStringLiteral("Notes"), dbMemo}, {QStringLiteral("Member"), dbBoolean},
         {QStringLiteral("Born"), dbDate}, {QStringLiteral("Choice"), dbText}, {QStringLiteral("First Name"), dbText}},
        {
            {1, u"Abc"_s, u"the abc song"_s, true, u"2024-03-05 10:00:00"_s, u"1"_s, u"Ann"_s},
            {2, u"abd"_s, u"xyz"_s, false, u"2023-01-01"_s, u"0"_s, null},
            {3, u"xabc"_s, u"ABC at the end"_s, true, null, u"1"_s, null},
            {4, u"100%"_s, u"rate 100% sure"_s, false, null, u"0"_s, null},
            {5, u"1000"_s, u"a_b"_s, false, null, u"0"_s, null},
            {6, u"50_50"_s, u"plain"_s, false, null, u"0"_s, null},
            {7, u"50a50"_s, u"plain"_s, false, null, u"0"_s, null},
            {8, u"O'Neill"_s, u"plain"_s, false, u"2024-03-15"_s, u"0"_s, null},
            {9, null, null, false, null, null, null},
            {10, u"a\\b"_s, u"back\\slash"_s, false, null, u"0"_s, null},
        });
    QCOMPARE(error, QString());
    Result<> status;
    m_db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY2(m_db, qPrintable(status.error()));
}

void tst_jetselect::cleanupTestCase()
{
    m_db.reset();
}

void tst_jetselect::finds_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("records");

    // Each row gives a source text and the comma-joined recnumbers it must find, in order, or ""
    // when it finds none.
    QTest::newRow("whole table") << "SELECT * FROM table1" << "1,2,3,4,5,6,7,8,9,10";
    QTest::newRow("keywords in lower case") << "select * from TABLE1 where recnumber = 3" << "3";
    // Jet's * is any run, and case is ignored: "Abc" and "abd" begin with ab, while "xabc" does
    // not.
    QTest::newRow("begins with") << "SELECT * FROM table1 WHERE Name LIKE 'ab*'" << "1,2";
    QTest::newRow("contains") << "SELECT * FROM table1 WHERE Notes LIKE '*abc*'" << "1,3";
    // A % is itself in a Jet pattern, so "100%" matches and "1000" does not.
    QTest::newRow("literal percent") << "SELECT * FROM table1 WHERE Name LIKE '100%*'" << "4";
    QTest::newRow("percent anywhere") << "SELECT * FROM table1 WHERE Notes LIKE '*%*'" << "4";
    // An _ is itself: "50_50" matches and "50a50" does not.
    QTest::newRow("literal underscore") << "SELECT * FROM table1 WHERE Name LIKE '50_*'" << "6";
    QTest::newRow("underscore in contains") << "SELECT * FROM table1 WHERE Notes LIKE '*_*'" << "5";
    // The C++ text gives the pattern a\*, a backslash that is itself followed by any run, which
    // matches record 10's "a\b".
    QTest::newRow("literal backslash") << "SELECT * FROM table1 WHERE Name LIKE 'a\\*'" << "10";
    QTest::newRow("one character") << "SELECT * FROM table1 WHERE Name LIKE '?bc'" << "1";
    // # is one digit: Names whose first character is a digit and whose second is 0, as in "100%",
    // "1000", "50_50" and "50a50".
    QTest::newRow("one digit") << "SELECT * FROM table1 WHERE Name LIKE '#0*'" << "4,5,6,7";
    QTest::newRow("a set") << "SELECT * FROM table1 WHERE Name LIKE '[ax]b*'" << "1,2";
    // The first character must not be a letter a to z, case aside: the four Names that start with
    // a digit; "O'Neill" starts with a letter, and the null Name of row 9 matches nothing.
    QTest::newRow("a range, negated") << "SELECT * FROM table1 WHERE Name LIKE '[!a-z]*'" << "4,5,6,7";
    // A quoted text may stand on the left; this LIKE is true for every row, so only the recnumber
    // condition chooses.
    QTest::newRow("a text compared with a pattern") << "SELECT * FROM table1 WHERE 'abc' LIKE 'A?C' AND recnumber = 2" << "2";
    QTest::newRow("like without wildcard") << "SELECT * FROM table1 WHERE Name LIKE 'abc'" << "1";
    QTest::newRow("quote in text") << "SELECT * FROM table1 WHERE Name = 'O''Neill'" << "8";
    QTest::newRow("quote in pattern") << "SELECT * FROM table1 WHERE Name LIKE 'O''N*'" << "8";
    QTest::newRow("equal ignores case") << "SELECT * FROM table1 WHERE Name = 'ABC'" << "1";
    // <> leaves out record 1, whose Name equals 'Abc', and the null Name of row 9.
    QTest::newRow("not equal skips null") << "SELECT * FROM table1 WHERE Name <> 'Abc'" << "2,3,4,5,6,7,8,10";
    // A true yes/no value compares equal to -1 and to TRUE.
    QTest::newRow("yes/no true as -1") << "SELECT * FROM table1 WHERE Member = -1" << "1,3";
    QTest::newRow("yes/no TRUE") << "SELECT * FROM table1 WHERE Member = TRUE" << "1,3";
    QTest::newRow("option caption") << "SELECT * FROM table1 WHERE Choice = '1'" << "1,3";
    // Dates are matched as text; row 1 holds a time after the date and still begins with it.
    QTest::newRow("date begins with") << "SELECT * FROM table1 WHERE Born LIKE '2024-03-05*'" << "1";
    QTest::newRow("date month") << "SELECT * FROM table1 WHERE Born LIKE '2024-03*'" << "1,8";
    QTest::newRow("two conditions") << "SELECT * FROM table1 WHERE Name LIKE '*a*' AND Member = -1" << "1,3";
    QTest::newRow("three conditions")
        << "SELECT * FROM table1 WHERE Name LIKE '*a*' AND Member = -1 AND Notes LIKE '*song*'" << "1";
    // Name begins with ab and Member is false: record 2, since record 1 is a member.
    QTest::newRow("parentheses") << "SELECT * FROM table1 WHERE (Name LIKE 'ab*') AND ((Member = 0))" << "2";
    QTest::newRow("bracketed name") << "SELECT * FROM table1 WHERE [First Name] LIKE 'a*'" << "1";
    QTest::newRow("bracketed table, semicolon") << "SELECT * FROM [Table1];" << "1,2,3,4,5,6,7,8,9,10";
    // Double quotes enclose a text here, not a name.
    QTest::newRow("double-quoted text") << "SELECT * FROM table1 WHERE Name = \"abd\"" << "2";
    // Both sides are quoted texts, 'Name' is not the field, and the two texts differ, so no record
    // is found.
    QTest::newRow("blank form") << "SELECT * FROM table1 WHERE 'Name' = '355490490355'" << "";
    // Doubled quotes stay inside the literal, so the whole thing is one pattern that no Name
    // begins with, and no OR is ever read.
    QTest::newRow("typed quote cannot add a condition")
        << "SELECT * FROM table1 WHERE Name LIKE 'x'' OR ''1''=''1*'" << "";
    // A number compared with a text field is compared as text and finds "1000".
    QTest::newRow("number compared as text") << "SELECT * FROM table1 WHERE Name = 1000" << "5";
    // Line breaks count as blanks between words.
    QTest::newRow("line breaks") << "SELECT *\nFROM table1\r\nWHERE recnumber = 2" << "2";
}

void tst_jetselect::finds()
{
    QFETCH(QString, source);
    QFETCH(QString, records);
    Result<> status;
    auto rs = opened(m_db->OpenRecordset(source, true), &status);
    QVERIFY2(rs, qPrintable(status.error()));
    QStringList got;
    // Walks to EOF, collecting each record's recnumber.
    while (!rs->isEOF()) {
        got.append(rs->value(QStringLiteral("recnumber")).toString());
        QVERIFY(rs->MoveNext());
    }
    QCOMPARE(got.join(QLatin1Char(',')), records);
    // RecordCount must agree with the number of records the walk visited.
    QCOMPARE(rs->RecordCount(), int(got.size()));
    // An empty result is at BOF and EOF at once.
    if (got.isEmpty())
        QVERIFY(rs->BOF() && rs->isEOF());
}

void tst_jetselect::refuses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("reason");

    // Each reason is the text that follows "Cannot use the record source …: " in the message,
    // without the final full stop.
    QTest::newRow("columns named") << "SELECT Name FROM table1" << "only SELECT * (all fields) is supported, not 'Name'";
    QTest::newRow("no FROM") << "SELECT * table1" << "FROM is expected after SELECT *, not 'table1'";
    QTest::newRow("no table") << "SELECT * FROM" << "a table name is expected after FROM, but the text ends";
    QTest::newRow("two tables") << "SELECT * FROM table1, table2" << "',' is not expected here";
    QTest::newRow("order by") << "SELECT * FROM table1 ORDER BY Name" << "'ORDER' is not expected here";
    // Text after the semicolon is refused at its first word, so the second statement never runs.
    QTest::newRow("second statement") << "SELECT * FROM table1 WHERE Name = 'a'; DROP TABLE table1"
                                      << "'DROP' is not expected here";
    QTest::newRow("or") << "SELECT * FROM table1 WHERE Name = 'a' OR Name = 'b'" << "only AND can join conditions";
    QTest::newRow("leading not") << "SELECT * FROM table1 WHERE NOT Name = 'a'"
                                 << "a field name, a text in quotes or a number is expected, not 'NOT'";
    QTest::newRow("not like") << "SELECT * FROM table1 WHERE Name NOT LIKE 'a*'" << "NOT is not supported";
    QTest::newRow("less than") << "SELECT * FROM table1 WHERE Name < 'b'" << "'=', '<>' or LIKE is expected, not '<'";
    QTest::newRow("is null") << "SELECT * FROM table1 WHERE Name IS NULL" << "'=', '<>' or LIKE is expected, not 'IS'";
    // The right side of LIKE must be a quoted pattern, not a field.
    QTest::newRow("like a field") << "SELECT * FROM table1 WHERE Name LIKE Notes" << "LIKE needs a pattern in quotes";
    QTest::newRow("open text") << "SELECT * FROM table1 WHERE Name = 'abc" << "a text in quotes is not closed";
    QTest::newRow("open bracket") << "SELECT * FROM table1 WHERE [Name = 'abc'" << "a name in brackets is not closed";
    QTest::newRow("empty brackets") << "SELECT * FROM table1 WHERE [] = 'abc'" << "a name in brackets is empty";
    QTest::newRow("open parenthesis") << "SELECT * FROM table1 WHERE (Name = 'a'" << "')' is expected, but the text ends";
    QTest::newRow("nothing after WHERE") << "SELECT * FROM table1 WHERE"
                                         << "a field name, a text in quotes or a number is expected, but the text ends";
    QTest::newRow("nothing after AND") << "SELECT * FROM table1 WHERE Name = 'a' AND"
                                       << "a field name, a text in quotes or a number is expected, but the text ends";
    QTest::newRow("minus a name") << "SELECT * FROM table1 WHERE Member = -x" << "a number is expected after '-', not 'x'";
    QTest::newRow("digits and letters") << "SELECT * FROM table1 WHERE 7abc = 1" << "'7abc' is neither a number nor a name";
    QTest::newRow("unknown field") << "SELECT * FROM table1 WHERE Nope = 1" << "the table 'table1' has no field 'Nope'";
    // SQLite would take a quoted unknown name for a text; here it is refused.
    QTest::newRow("unknown bracketed field") << "SELECT * FROM table1 WHERE [Name2] = 'Name2'"
                                             << "the table 'table1' has no field 'Name2'";
    // Pattern errors are reported in the same words as jetLikeProblem gives.
    QTest::newRow("a pattern's set not closed")
        << "SELECT * FROM table1 WHERE Name LIKE 'a[bc*'"
        << "a [ starts a set of characters, such as [abc], and needs a ] to close it; to find a [ itself, write [[]";
    QTest::newRow("a pattern's range backwards")
        << "SELECT * FROM table1 WHERE Name LIKE '[9-0]'"
        << "the range 9-0 runs backwards: a range in brackets goes from the lower character to the higher, as in [a-z]";
    // -- does not start a comment; the first '-' is refused.
    QTest::newRow("sql comment") << "SELECT * FROM table1 WHERE Name = 'a' -- x" << "'-' is not expected here";
}

void tst_jetselect::refuses()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    Result<> status;
    auto rs = opened(m_db->OpenRecordset(source, true), &status);
    QVERIFY(!rs);
    QCOMPARE(status.error(), QStringLiteral("Cannot use the record source \"%1\": %2.").arg(source, reason));
    // No refused source changes the file, which still holds all ten records.
    QCOMPARE(storedRecnumbers(m_path).size(), 10);
}

void tst_jetselect::oddFieldNames()
{
    // Names Jet accepts that are keywords or hold quotes and blanks: quoted
    // in every statement, they work in queries, searches and stores.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.mdb"));
    const QString quote = QStringLiteral("He said \"hi\"");
    // Field names that are a keyword, that hold double quotes and a blank, and that hold non-ASCII
    // letters.
    QCOMPARE(makeDatabase(path, {{QStringLiteral("select"), dbText}, {quote, dbText}, {QStringLiteral("Größe"), dbText}},
                          {{1, u"a"_s, u"b"_s, u"c"_s}, {2, u"x"_s, u"y"_s, u"z"_s}}),
             QString());
    Result<> status;
    auto db = opened(DBEngine::OpenDatabase(path), &status);
    QVERIFY(db);
    // [select] is bracketed because it is a keyword; größe is unbracketed and in different case
    // from the field's name "Größe", and it is still found.
    auto rs = opened(db->OpenRecordset(QStringLiteral(
                         "SELECT * FROM table1 WHERE [select] = 'x' AND [He said \"hi\"] LIKE 'y*' AND größe = 'z'")),
                     &status);
    QVERIFY2(rs, qPrintable(status.error()));
    QCOMPARE(rs->RecordCount(), 1);
    // A value is read by the name that holds quotes.
    QCOMPARE(rs->value(quote).toString(), QStringLiteral("y"));
    QVERIFY(rs->Edit());
    // Storing goes through that same name, and the search below finds the stored value.
    QVERIFY(rs->setValue(quote, QStringLiteral("stored")));
    QVERIFY(rs->Update());
    QVERIFY(rs->FindFirst(QStringLiteral("[He said \"hi\"] = 'stored'")));
    QVERIFY(!rs->NoMatch());
}

QTEST_GUILESS_MAIN(tst_jetselect)
#include "tst_jetselect.moc"
