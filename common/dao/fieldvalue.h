#pragma once

#include "result.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dao {

// Conversion of values between what callers hand in, what SQLite stores and
// what callers get back, per DAO field type. Null is an invalid QVariant.
//
// Stored forms and values read back:
//   Text, Memo  text; anything is taken as text, null stays null       -> QString
//   Yes/No      -1 or 0, never null                                   -> int -1 / 0
//   Date/Time   text "yyyy-MM-dd HH:mm:ss" (wall-clock, no time zone) -> QDateTime (local)
//   Long        32-bit integer                                        -> int
//   Double      floating point                                        -> double
class FieldValue
{
public:
    static constexpr const char *DateFormat = "yyyy-MM-dd HH:mm:ss";

    // The value to store into a field of `type` named `field`; on a value the
    // type cannot take, a message naming the field.
    static Result<QVariant> toStored(int type, const QVariant &value, const QString &field);
    // The value a caller gets for what a column of `type` holds.
    static QVariant fromStored(int type, const QVariant &stored);
    // The value a new record's field starts with.
    static QVariant initial(int type);
    // A date as this engine stores it (and as LIKE sees it).
    static QString dateText(const QDate &date, const QTime &time);

private:
    static QVariant toYesNo(const QVariant &value, bool *ok);
    static QVariant toDate(const QVariant &value, bool *ok);
    static QVariant toLong(const QVariant &value, bool *ok);
    static QVariant toDouble(const QVariant &value, bool *ok);
    static QVariant toText(const QVariant &value, bool *ok);
};

} // namespace dao
