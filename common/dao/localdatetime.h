#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace dao {

// The local date and time a stored date stands for: the same value as
// QDateTime(date, time), but a value met before is copied rather than made
// again. Making a local QDateTime asks the C library for the time zone, and
// the C library looks at the system's zone file each time it is asked; a walk
// through the records meets the same dates again and again (one birthday,
// one day of entry for many records). What was made stays valid while the
// time zone (the TZ variable and the system's zone file) stays as it was.
QDateTime localDateTime(const QDate &date, const QTime &time);

} // namespace dao
