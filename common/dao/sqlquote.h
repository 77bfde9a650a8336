#pragma once

#include <QString>

namespace dao {

// Every identifier that goes into generated SQL passes through here, so a
// field name with blanks, quotes or keywords in it is always just a name.
inline QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace dao
