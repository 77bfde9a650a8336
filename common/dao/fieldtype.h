#pragma once

#include <QString>

namespace dao {

// DAO's type numbers. The first four are the ones a designed form creates;
// dbLong is the type of `recnumber`; dbDouble covers numeric columns of
// tables that were made elsewhere.
enum FieldType : int {
    dbBoolean = 1,
    dbLong = 4,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12
};

// How each DAO type is declared in SQLite, and how it is recovered from the
// declared type. The names are chosen for their SQLite affinity:
//   Text      "TEXT"      TEXT affinity, so "007" stays "007"
//   Memo      "LONGTEXT"  TEXT affinity ("MEMO" alone would be NUMERIC and turn "007" into 7)
//   Yes/No    "YESNO"     NUMERIC affinity; holds -1 or 0, never null
//   Date/Time "DATETIME"  NUMERIC affinity; the stored text "yyyy-MM-dd HH:mm:ss" is
//                         never a number, so it stays text
//   Long      "INTEGER"   INTEGER affinity
//   Double    "DOUBLE"    REAL affinity
namespace FieldTypes {

bool isKnown(int type);
// The declared type for a column of this DAO type; empty for an unknown type.
QString declaredType(int type);
// The column definition tail used when a field is appended (type and constraints).
QString columnDefinition(int type);
// The DAO type of a column from its declared type; unfamiliar declarations
// are mapped by SQLite's affinity rules.
int fromDeclared(const QString &declared);
// "Text", "Memo", "Yes/No", "Date/Time", "Long", "Double".
QString name(int type);

} // namespace FieldTypes

} // namespace dao
