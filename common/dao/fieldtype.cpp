/*
 * Maps DAO field type numbers to the declared types of SQLite columns, back from a declared type
 * to a DAO type, and to the names used in messages. declaredType and columnDefinition give what a
 * new column is declared with, while fromDeclared reads the declaration of any table, so each of
 * the six types that declaredType writes reads back as itself.
 */
#include "fieldtype.h"

namespace dao::FieldTypes {

bool isKnown(int type)
{
    switch (type) {
    case dbBoolean:
    case dbLong:
    case dbDouble:
    case dbDate:
    case dbText:
    case dbMemo:
        return true;
    default:
        return false;
    }
}

// An unknown number gives an empty text, and columnDefinition passes that on unchanged for any
// type other than Yes/No.
QString declaredType(int type)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("YESNO");
    case dbLong: return QStringLiteral("INTEGER");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    case dbText: return QStringLiteral("TEXT");
    case dbMemo: return QStringLiteral("LONGTEXT");
    default: return QString();
    }
}

QString columnDefinition(int type)
{
    // A Yes/No field holds no null: rows that exist when the column is added,
    // and new rows that do not set it, read as No.
    if (type == dbBoolean)
        return declaredType(type) + QStringLiteral(" NOT NULL DEFAULT 0");
    return declaredType(type);
}

// Only the part before a parenthesis is compared, so "varchar(50)" reads as Text. The exact names
// are tried before the contains rules, so "LONGTEXT" is Memo even though it contains TEXT.
// "BIGINT" falls to the INT rule as Long. An empty declaration, or one such as "BLOB" that no rule
// matches, reads as Text.
int fromDeclared(const QString &declared)
{
    QString t = declared.trimmed().toUpper();
    const int paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0)
        t = t.left(paren).trimmed();

    if (t == QLatin1String("TEXT") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR"))
        return dbText;
    if (t == QLatin1String("LONGTEXT") || t == QLatin1String("MEMO"))
        return dbMemo;
    if (t == QLatin1String("YESNO") || t == QLatin1String("BOOLEAN") || t == QLatin1String("BIT"))
        return dbBoolean;
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE"))
        return dbDate;
    if (t == QLatin1String("LONG"))
        return dbLong;
    if (t == QLatin1String("DOUBLE"))
        return dbDouble;

    // SQLite's own affinity rules, in its order.
    if (t.contains(QLatin1String("INT")))
        return dbLong;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB"))
        || t.contains(QLatin1String("TEXT")))
        return dbText;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")))
        return dbDouble;
    // Text is the fallback for every declaration that none of the rules above match.
    return dbText;
}

// Unknown numbers read as "unknown", so a message can still be built for them.
QString name(int type)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("Yes/No");
    case dbLong: return QStringLiteral("Long");
    case dbDouble: return QStringLiteral("Double");
    case dbDate: return QStringLiteral("Date/Time");
    case dbText: return QStringLiteral("Text");
    case dbMemo: return QStringLiteral("Memo");
    default: return QStringLiteral("unknown");
    }
}

} // namespace dao::FieldTypes
