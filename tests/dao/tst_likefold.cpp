/*
 * Tests of what installCaseFolding puts on a SQLite connection: a LIKE and the FOLDCASE collation
 * that ignore case for all letters, plus the Jet-pattern function named by jetLikeFunctionName.
 * The first groups run raw SQL through eval() on an in-memory QSQLITE connection named "fold"; the
 * later groups go through the engine's record sources and FindFirst on a names file, with found()
 * turning the outcome into recnumbers or the refusal text. initTestCase must run first because
 * eval() and found() both depend on what it sets up, and cleanupTestCase resets m_db before
 * removing the named connection.
 */
#include "helper_daotest.h"

#include "jetselect.h"
#include "likefold.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace dao;

// Letter case ignored for every letter: the LIKE and the collation that the
// engine puts on its connections, first on their own, then through the
// engine's record sources and searches.
class tst_likefold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void like_data();
    void like();
    void storedBytes_data();
    void storedBytes();
    void badEscape();
    void patternsThatChangeFromRowToRow();
    void collation_data();
    void collation();

    void recordSources_data();
    void recordSources();
    void typedTextIsAPattern_data();
    void typedTextIsAPattern();
    void jetLike_data();
    void jetLike();
    void jetLikeRefusesWhatItCannotRead_data();
    void jetLikeRefusesWhatItCannotRead();
    void findFirst();

private:
    QVariant eval(const QString &sql, const QVariantList &values, QString *error = nullptr);
    // The recnumbers a record source selects, in order; the message when it is refused.
    QString found(const QString &source);

    // m_dir holds names.mdb for the whole run; m_db is the Database that found() and findFirst
    // use.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

void tst_likefold::initTestCase()
{
    QVERIFY(m_dir.isValid());
    {
        // A named connection, so the default connection is left alone; the block ends the local
        // handle, and later code fetches the connection again by name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fold"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        // Installs the functions and collation on this connection only; on failure the Result's
        // text is shown.
        const Result<> s = installCaseFolding(db);
        QVERIFY2(s, qPrintable(s.error()));
    }

    m_path = m_dir.filePath(QStringLiteral("names.mdb"));
    // Rows chosen for case: Müller in two cases, Mueller spelled without the umlaut, Greek in
    // capitals and in small letters, and texts holding wildcard characters.
    QCOMPARE(makeDatabase(m_path, {{QStringLiteral("Name"), dbText}, {QStringLiteral("Notes"), dbMemo}},
                          {
                              {1, u"Müller"_s, u"bei Müller & Söhne"_s},
                              {2, u"MÜLLER"_s, u"plain"_s},
                              {3, u"Mueller"_s, u"plain"_s},
                              {4, u"Ölberg"_s, u"ÖL"_s},
                              {5, u"ΣΟΦΊΑ"_s, u"σοφία"_s},
                              {6, u"a*b"_s, u"a*b and a?b"_s},
                              {7, u"axb"_s, u"plain"_s},
                              {8, u"50%"_s, u"a_b"_s},
                              {9, u"500"_s, u"aXb"_s},
                              {10, u"O'Neill"_s, u"[x] marks"_s},
                              {11, u"x marks"_s, u"#1"_s},
                          }),
             QString());
    Result<> status;
    m_db = opened(DBEngine::OpenDatabase(m_path), &status);
    QVERIFY2(m_db, qPrintable(status.error()));
}

void tst_likefold::cleanupTestCase()
{
    m_db.reset();
    // Closed through a temporary handle, so that no handle is alive when removeDatabase runs.
    QSqlDatabase::database(QStringLiteral("fold"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("fold"));
}

// Prepares sql on "fold", binds values by position, and returns the first column of the first row.
// A failed prepare, a failed exec and an empty result all count as failure. On failure the
// driver's own text goes to *error, and the return is a text starting "error: ", so it can never
// equal a number or a null that a caller expects.
QVariant tst_likefold::eval(const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("fold"), false));
    bool ok = q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ok = ok && q.exec() && q.next();
    if (!ok) {
        if (error)
            *error = q.lastError().databaseText();
        return QStringLiteral("error: ") + q.lastError().text();
    }
    return q.value(0);
}

QString tst_likefold::found(const QString &source)
{
    Result<> status;
    // Same second argument as in tst_jetselect's finds; a failed MoveNext ends the walk with its
    // error text.
    auto rs = opened(m_db->OpenRecordset(source, true), &status);
    if (!rs)
        return status.error();
    QStringList got;
    while (!rs->isEOF()) {
        got.append(rs->value(QStringLiteral("recnumber")).toString());
        if (Result<> s = rs->MoveNext(); !s)
            return s.error();
    }
    return got.join(QLatin1Char(','));
}

void tst_likefold::like_data()
{
    // These rows use SQL's % and _ wildcards, not Jet's.
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<QVariant>("expected"); // 1, 0, or null

    const QVariant yes = 1, no = 0, null;
    QTest::newRow("umlaut, small finds capital") << QVariant(u"Müller"_s) << QVariant(u"müller"_s) << yes;
    QTest::newRow("umlaut, capital finds small") << QVariant(u"müller"_s) << QVariant(u"MÜLLER"_s) << yes;
    QTest::newRow("begins with, capitals") << QVariant(u"MÜLLER"_s) << QVariant(u"mü%"_s) << yes;
    QTest::newRow("contains, other case") << QVariant(u"bei Müller & Söhne"_s) << QVariant(u"%SÖHNE%"_s) << yes;
    // Folding maps one character to one character: "ue" is never taken for ü.
    QTest::newRow("ue is not ü") << QVariant(u"Mueller"_s) << QVariant(u"mü%"_s) << no;
    QTest::newRow("greek") << QVariant(u"ΣΟΦΊΑ"_s) << QVariant(u"σοφία"_s) << yes;
    // Capital Σ at the end of the text against the small form in the pattern.
    QTest::newRow("final sigma") << QVariant(u"ΟΔΟΣ"_s) << QVariant(u"οδος"_s) << yes;
    QTest::newRow("cyrillic") << QVariant(u"Москва"_s) << QVariant(u"%СКВ%"_s) << yes;
    // U+212A, the Kelvin sign, folds to k.
    QTest::newRow("kelvin sign is k") << QVariant(u"\u212A"_s) << QVariant(u"k"_s) << yes;
    QTest::newRow("kelvin sign in contains") << QVariant(u"ab\u212Acd"_s) << QVariant(u"%kc%"_s) << yes;
    // ß is not expanded to ss, while the capital ẞ folds to ß.
    QTest::newRow("sharp s is not ss") << QVariant(u"Straße"_s) << QVariant(u"STRASSE"_s) << no;
    QTest::newRow("capital sharp s") << QVariant(u"STRAẞE"_s) << QVariant(u"straße"_s) << yes;
    QTest::newRow("ascii") << QVariant(u"Abc"_s) << QVariant(u"aBC"_s) << yes;
    QTest::newRow("ascii contains") << QVariant(u"xxAbCxx"_s) << QVariant(u"%abc%"_s) << yes;
    QTest::newRow("ascii not contained") << QVariant(u"xxAbxCx"_s) << QVariant(u"%abc%"_s) << no;
    // _ counts characters, not UTF-8 bytes, so a two-byte ü is one.
    QTest::newRow("underscore is one letter, not one byte") << QVariant(u"ü"_s) << QVariant(u"_"_s) << yes;
    QTest::newRow("two letters, two underscores") << QVariant(u"üx"_s) << QVariant(u"__"_s) << yes;
    QTest::newRow("one letter, two underscores") << QVariant(u"ü"_s) << QVariant(u"__"_s) << no;
    QTest::newRow("empty text, run") << QVariant(u""_s) << QVariant(u"%"_s) << yes;
    QTest::newRow("empty text, one") << QVariant(u""_s) << QVariant(u"_"_s) << no;
    // An empty pattern matches only the empty text.
    QTest::newRow("empty pattern") << QVariant(u"abc"_s) << QVariant(u""_s) << no;
    // The % must give back characters: it takes one "a", and the remaining "aab" matches the rest.
    QTest::newRow("the last run takes back") << QVariant(u"aaab"_s) << QVariant(u"%aab"_s) << yes;
    // The first try, at "abc", fails on c, and the match is found starting three characters later.
    QTest::newRow("overlapping start") << QVariant(u"abcabd"_s) << QVariant(u"%abd"_s) << yes;
    QTest::newRow("mississippi") << QVariant(u"mississippi"_s) << QVariant(u"m%iss%ppi"_s) << yes;
    QTest::newRow("runs in order") << QVariant(u"xyz"_s) << QVariant(u"%x%y%z%"_s) << yes;
    QTest::newRow("runs out of order") << QVariant(u"zyx"_s) << QVariant(u"%x%y%z%"_s) << no;
    QTest::newRow("one then run") << QVariant(u"Ölberg"_s) << QVariant(u"_lb%"_s) << yes;
    QTest::newRow("text longer than pattern") << QVariant(u"abcd"_s) << QVariant(u"abc"_s) << no;
    // The integer -1 is compared as the text "-1".
    QTest::newRow("a number as text") << QVariant(-1) << QVariant(u"-1"_s) << yes;
    // Null on either side gives null, not 0.
    QTest::newRow("null text") << null << QVariant(u"%"_s) << null;
    QTest::newRow("null pattern") << QVariant(u"a"_s) << null << null;
}

void tst_likefold::like()
{
    QFETCH(QVariant, text);
    QFETCH(QVariant, pattern);
    QFETCH(QVariant, expected);
    const QVariant got = eval(QStringLiteral("SELECT ? LIKE ?"), {text, pattern});
    QCOMPARE(got.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(got.toInt(), expected.toInt());
    // The same with an escape character that the pattern does not use.
    const QVariant escaped = eval(QStringLiteral("SELECT ? LIKE ? ESCAPE '\\'"), {text, pattern});
    // Adding an unused escape must not change any result, nulls included.
    QCOMPARE(escaped, got);
}

void tst_likefold::storedBytes_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("expected");

    // What a file written by another program may hold.
    QTest::newRow("a byte that is no character is one character")
        << "CAST(x'61ff62' AS TEXT) LIKE 'a_b'" << 1;
    QTest::newRow("a broken character does not hide the next")
        << "CAST(x'c3c3bc' AS TEXT) LIKE '%Ü'" << 1;
    QTest::newRow("a zero byte inside the text") << "CAST(x'610062' AS TEXT) LIKE 'a%'" << 1;
    QTest::newRow("escaped percent") << "'100%' LIKE '100\\%' ESCAPE '\\'" << 1;
    QTest::newRow("escaped percent is no run") << "'1000' LIKE '100\\%' ESCAPE '\\'" << 0;
    QTest::newRow("escaped underscore") << "'a_b' LIKE 'a\\_b' ESCAPE '\\'" << 1;
    QTest::newRow("escaped underscore is no wildcard") << "'axb' LIKE 'a\\_b' ESCAPE '\\'" << 0;
    QTest::newRow("escaped escape") << "'a\\b' LIKE 'a\\\\b' ESCAPE '\\'" << 1;
    // A trailing escape with nothing after it makes the pattern match nothing, not even the same
    // text.
    QTest::newRow("escape at the end matches nothing") << "'a\\' LIKE 'a\\' ESCAPE '\\'" << 0;
    // The escape may be a non-ASCII letter; é% then stands for a literal %.
    QTest::newRow("a letter as escape") << "'a%b' LIKE 'aé%b' ESCAPE 'é'" << 1;
    // With % as the escape, %% is a literal %, not a run.
    QTest::newRow("escape wins over percent") << "'a%' LIKE 'a%%' ESCAPE '%'" << 1;
    QTest::newRow("escape wins over percent, no run") << "'ab' LIKE 'a%%' ESCAPE '%'" << 0;
    QTest::newRow("escaped letter still ignores case") << "'Ü' LIKE '\\ü' ESCAPE '\\'" << 1;
}

void tst_likefold::storedBytes()
{
    QFETCH(QString, expression);
    QFETCH(int, expected);
    QCOMPARE(eval(QStringLiteral("SELECT ") + expression, {}), QVariant(expected));
}

void tst_likefold::badEscape()
{
    QString error;
    // ESCAPE must be exactly one character: two characters and none give the same message.
    eval(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'"), {}, &error);
    QCOMPARE(error, QStringLiteral("ESCAPE expression must be a single character"));
    eval(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE ''"), {}, &error);
    QCOMPARE(error, QStringLiteral("ESCAPE expression must be a single character"));
}

void tst_likefold::patternsThatChangeFromRowToRow()
{
    // A compiled pattern is kept from row to row; a pattern or an escape taken
    // from the row itself, of the same length as the one before, is compiled anew.
    QCOMPARE(eval(QStringLiteral("SELECT group_concat(column1 LIKE column2, '') FROM (VALUES ('abc', 'a%'), ('abc', 'b%'), "
                                 "('abc', 'a%'), ('xbc', '_bc'), ('abc', '%c'), ('abc', '%b'))"),
                  {}),
             QVariant(QStringLiteral("101110")));
    // With '!' the pattern is a literal "a%", so 1; with '#', ! is itself followed by a run, so
    // "a%" gives 0 and "a!x" gives 1; back to '!' gives 1.
    QCOMPARE(eval(QStringLiteral("SELECT group_concat(column1 LIKE 'a!%' ESCAPE column2, '') FROM (VALUES ('a%', '!'), "
                                 "('a%', '#'), ('a!x', '#'), ('a%', '!'))"),
                  {}),
             QVariant(QStringLiteral("1011")));
}

void tst_likefold::collation_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // sign of a compared with b

    QTest::newRow("umlaut") << "Müller" << "MÜLLER" << 0;
    QTest::newRow("greek") << "ΣΟΦΊΑ" << "σοφία" << 0;
    QTest::newRow("ascii") << "ABC" << "abc" << 0;
    // Compared case aside, a text that is a prefix of another sorts first.
    QTest::newRow("shorter first") << "ab" << "ABC" << -1;
    QTest::newRow("longer last") << "ÄBC" << "äb" << 1;
    QTest::newRow("by letters, case aside") << "a" << "B" << -1;
    // ü and u are different letters, and ü sorts after u.
    QTest::newRow("different letters") << "Müller" << "Muller" << 1;
}

void tst_likefold::collation()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    // Exactly one of =, < and > must hold for each pair.
    QCOMPARE(eval(QStringLiteral("SELECT ? = ? COLLATE FOLDCASE"), {a, b}).toInt(), order == 0 ? 1 : 0);
    QCOMPARE(eval(QStringLiteral("SELECT ? < ? COLLATE FOLDCASE"), {a, b}).toInt(), order < 0 ? 1 : 0);
    QCOMPARE(eval(QStringLiteral("SELECT ? > ? COLLATE FOLDCASE"), {a, b}).toInt(), order > 0 ? 1 : 0);
}

void tst_likefold::recordSources_data()
{
    // Only the WHERE part; found() adds the rest, and the patterns are Jet's.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("records");

    // Both Müller spellings are found, and Mueller is not.
    QTest::newRow("begins with, small letters") << "Name LIKE 'müller*'" << "1,2";
    QTest::newRow("begins with, capitals") << "Name LIKE 'ÖL*'" << "4";
    QTest::newRow("contains") << "Notes LIKE '*SÖHNE*'" << "1";
    QTest::newRow("equal") << "Name = 'müller'" << "1,2";
    // Notes 'PLAIN' selects records 2, 3 and 7, and record 2's Name equals 'müller', leaving 3 and
    // 7.
    QTest::newRow("not equal") << "Name <> 'müller' AND Notes = 'PLAIN'" << "3,7";
    QTest::newRow("greek equal") << "Notes = 'ΣΟΦΊΑ'" << "5";
    // [*] is a literal star, so only "a*b" matches, while the bare star below also finds "axb".
    QTest::newRow("bracketed star") << "Name LIKE 'a[*]b'" << "6";
    QTest::newRow("star as wildcard") << "Name LIKE 'a*b'" << "6,7";
    QTest::newRow("bracketed question mark") << "Notes LIKE '*a[?]b*'" << "6";
    QTest::newRow("bracketed hash") << "Notes LIKE '[#]*'" << "11";
    // [[] is a literal [ followed by the literal "x]", which matches "[x] marks".
    QTest::newRow("bracketed bracket") << "Notes LIKE '[[]x]*'" << "10";
    // A letter in brackets is that letter, case aside, so [X] finds "x marks".
    QTest::newRow("brackets around a letter are the letter") << "Name LIKE '[X]*'" << "11";
    QTest::newRow("a set") << "Name LIKE '[ax]*'" << "6,7,11";
    // "50%" and "500" have a digit and then 0.
    QTest::newRow("a digit") << "Name LIKE '#0*'" << "8,9";
}

void tst_likefold::recordSources()
{
    QFETCH(QString, where);
    QFETCH(QString, records);
    QCOMPARE(found(QStringLiteral("SELECT * FROM table1 WHERE ") + where), records);
}

void tst_likefold::typedTextIsAPattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("records");

    // What a user types is a Jet pattern, begins-with on Name and contains
    // on Notes, as the query form makes them: the wildcards work, every
    // other character is itself, and a quote cannot end the literal.
    QTest::newRow("star") << "a*b" << "Name" << "6,7";
    // "a*b and a?b", "a_b" and "aXb" each contain a, one character, then b.
    QTest::newRow("question mark") << "a?b" << "Notes" << "6,8,9";
    QTest::newRow("percent") << "50%" << "Name" << "8";
    // The % is literal, and "50%" has a 0 after the 5, so nothing begins with "5%".
    QTest::newRow("percent is no wildcard") << "5%" << "Name" << "";
    QTest::newRow("underscore") << "a_b" << "Notes" << "8";
    QTest::newRow("quote") << "O'Neill" << "Name" << "10";
    QTest::newRow("quote cannot add a condition") << "x' OR '1'='1" << "Name" << "";
    // The set finds the x in "aXb" and in "[x] marks".
    QTest::newRow("a set") << "[x]" << "Notes" << "9,10";
    QTest::newRow("a bracket itself") << "[[]x]" << "Notes" << "10";
    // Only "#1" contains a digit.
    QTest::newRow("hash is a digit") << "#" << "Notes" << "11";
    QTest::newRow("a hash itself") << "[#]1" << "Notes" << "11";
    QTest::newRow("umlaut, other case") << "müller" << "Name" << "1,2";
}

void tst_likefold::typedTextIsAPattern()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, records);
    // Name gets begins-with (typed text then *), any other field gets contains (* on both sides).
    const QString pattern = field == QLatin1String("Name") ? typed + QLatin1Char('*')
                                                           : QLatin1Char('*') + typed + QLatin1Char('*');
    // JetSelect::quoted makes the pattern one quoted literal, so a quote in the typed text cannot
    // end it.
    const QString source = QStringLiteral("SELECT * FROM table1 WHERE [%1] LIKE %2").arg(field, JetSelect::quoted(pattern));
    QCOMPARE(found(source), records);
}

void tst_likefold::jetLike_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("matching");
    QTest::addColumn<QStringList>("notMatching");

    // The texts a pattern matches and some it does not, "|" between them
    // ("" among them is the empty text; a null string, none at all).
    const auto row = [](const char *name, const QString &pattern, const QString &yes, const QString &no) {
        QTest::newRow(name) << pattern << yes.split(QLatin1Char('|'))
                            << (no.isNull() ? QStringList() : no.split(QLatin1Char('|')));
    };
    row("star, any run", u"B*b"_s, u"Bob|Bb|bOB|Barb"_s, u"Bobby|Ob|B"_s);
    row("star around", u"*o*"_s, u"Bob|o|OO|Otto"_s, u"Ann|ö|"_s);
    row("star alone", u"*"_s, u"|anything|*"_s, QString());
    row("star between", u"Car*2"_s, u"Car 12|car2|CAR-2"_s, u"Car 21|Car|ar2"_s);
    row("stars run together", u"a**b"_s, u"ab|axxb"_s, u"a|ba"_s);
    row("question mark, one character", u"?"_s, u"ü|a|?|*"_s, u"|ab"_s);
    row("question marks", u"B??"_s, u"Bob|bü!"_s, u"Bo|Bobb"_s);
    // A digit from another script does not count for #.
    row("hash, one digit", u"#"_s, u"0|7|9"_s, u"x|#||12|٣"_s);
    row("hash between", u"a#b"_s, u"a5b|A0B"_s, u"aab|a55b|ab"_s);
    row("set", u"[abc]"_s, u"a|b|C"_s, u"d||ab|["_s);
    row("range", u"[a-c]x"_s, u"ax|Bx|cX"_s, u"dx|x|-x"_s);
    row("range in capitals", u"[A-C]"_s, u"b|B"_s, u"d|D"_s);
    row("ranges together", u"[a-cx-z0-9]"_s, u"y|Z|5|b"_s, u"m|-|_"_s);
    row("negated range", u"[!a-c]"_s, u"d|!|-|1"_s, u"b|B||de"_s);
    row("negated set", u"a[!xy]"_s, u"ab|a!"_s, u"ax|aY|a"_s);
    row("hyphen first", u"[-a]"_s, u"-|a|A"_s, u"b"_s);
    row("hyphen last", u"[a-]"_s, u"-|a"_s, u"b"_s);
    row("hyphen after negation", u"[!-]"_s, u"x|!"_s, u"-"_s);
    row("star in brackets", u"a[*]b"_s, u"a*b"_s, u"axb|ab"_s);
    row("question mark in brackets", u"[?]"_s, u"?"_s, u"x"_s);
    row("hash in brackets", u"[#]"_s, u"#"_s, u"1|x"_s);
    row("bracket in brackets", u"[[]x]"_s, u"[x]"_s, u"x]|[x"_s);
    row("exclamation mark alone in brackets", u"[!]"_s, u"!"_s, u"x|"_s);
    // Empty brackets match nothing, so "a[]b" matches "ab" and not the text with brackets in it.
    row("empty brackets are nothing", u"a[]b"_s, u"ab|AB"_s, u"a]b|a[]b"_s);
    row("closing bracket alone", u"a]"_s, u"a]"_s, u"a"_s);
    row("exclamation mark outside brackets", u"!a"_s, u"!a"_s, u"a|b"_s);
    row("percent is itself", u"%"_s, u"%"_s, u"|abc"_s);
    row("underscore is itself", u"a_b"_s, u"a_b|A_B"_s, u"axb|ab"_s);
    row("backslash is itself", u"a\\b"_s, u"a\\b"_s, u"ab|a\\\\b"_s);
    row("umlaut ignores case", u"*ü*"_s, u"MÜLLER|müller"_s, u"Mueller"_s);
    // A range is taken case aside: Ö lies within ä-ü, and a and ÿ lie outside it.
    row("range of umlauts", u"[ä-ü]"_s, u"Ö|ö|ü"_s, u"a|ÿ"_s);
    row("greek range", u"[α-ω]*"_s, u"Σοφία|σ"_s, u"Sofia"_s);
    // The Kelvin sign folds to k, which lies in j-l.
    row("kelvin sign in a set of k", u"[j-l]"_s, u"\u212A|K|k"_s, u"m"_s);
    // After * the set must find its place by giving characters back, as in "axqyz".
    row("set after a run takes back", u"*[xy]z"_s, u"axqyz|xz|YZ"_s, u"axq|xzq"_s);
    row("digit after a run", u"*#"_s, u"a1|12|7"_s, u"a1b|"_s);
    // Trace "aM5b": a, then M within L-P, 5 a digit, b outside c-e, and * matching the empty rest.
    row("every kind", u"a[L-P]#[!c-e]*"_s, u"aM5b|am5bzz"_s, u"aM5d|aQ5b|aMxb"_s);
}

void tst_likefold::jetLike()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, matching);
    QFETCH(QStringList, notMatching);
    // The function takes the pattern first and the text second, the other way round from text LIKE
    // pattern.
    const QString sql = QStringLiteral("SELECT %1(?, ?)").arg(QLatin1String(jetLikeFunctionName));
    // An empty problem text means the pattern can be read.
    QCOMPARE(jetLikeProblem(pattern), QString());
    for (const QString &text : matching)
        QVERIFY2(eval(sql, {pattern, text}) == QVariant(1), qPrintable(u"matches "_s + text));
    for (const QString &text : notMatching)
        QVERIFY2(eval(sql, {pattern, text}) == QVariant(0), qPrintable(u"does not match "_s + text));
    // Null in, null out, as LIKE gives.
    QVERIFY(eval(sql, {pattern, QVariant()}).isNull());
}

void tst_likefold::jetLikeRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("reason");
    // One message for every unclosed set, wherever it is.
    const QString unclosed = QStringLiteral(
        "a [ starts a set of characters, such as [abc], and needs a ] to close it; to find a [ itself, write [[]");
    QTest::newRow("a bracket alone") << "[" << unclosed;
    QTest::newRow("an unclosed set") << "ab[cd*" << unclosed;
    QTest::newRow("a second set unclosed") << "[a]b[" << unclosed;
    QTest::newRow("a range backwards")
        << "[z-a]*"
        << "the range z-a runs backwards: a range in brackets goes from the lower character to the higher, as in [a-z]";
    // Every range is checked, not only the first: 0-9 is fine, and Ü-Ä is refused.
    QTest::newRow("a range backwards among others")
        << "[0-9Ü-Ä]"
        << "the range Ü-Ä runs backwards: a range in brackets goes from the lower character to the higher, as in [a-z]";
}

void tst_likefold::jetLikeRefusesWhatItCannotRead()
{
    QFETCH(QString, pattern);
    QFETCH(QString, reason);
    QCOMPARE(jetLikeProblem(pattern), reason);
    // The record-source check gives the same words as jetLikeProblem.
    QCOMPARE(JetSelect::patternProblem(pattern), reason);
    // Handed to SQLite all the same, it is refused there in the same words.
    QString error;
    eval(QStringLiteral("SELECT %1(?, 'x')").arg(QLatin1String(jetLikeFunctionName)), {pattern}, &error);
    // Inside SQLite the reason gets a prefix that names the pattern.
    QCOMPARE(error, QStringLiteral("Cannot use the LIKE pattern '%1': %2").arg(pattern, reason));
}

void tst_likefold::findFirst()
{
    // FindFirst's criteria take the same path.
    Result<> status;
    auto rs = opened(m_db->OpenRecordset(QStringLiteral("table1"), true), &status);
    QVERIFY2(rs, qPrintable(status.error()));
    // Names are matched case aside, so 'ölberg' finds record 4's "Ölberg".
    QVERIFY(rs->FindFirst(QStringLiteral("Name = 'ölberg'")));
    QVERIFY(!rs->NoMatch());
    QCOMPARE(rs->value(QStringLiteral("recnumber")).toInt(), 4);
    // "bei Müller & Söhne" ends with Söhne, so record 1 is found with no trailing star.
    QVERIFY(rs->FindFirst(QStringLiteral("Notes LIKE '*sÖhNe'")));
    QVERIFY(!rs->NoMatch());
    QCOMPARE(rs->value(QStringLiteral("recnumber")).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_likefold)
#include "tst_likefold.moc"
