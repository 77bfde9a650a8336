#include "quotedvaluefile.h"

#include "quotedvalue.h"
#include "safefile.h"

#include <QFile>

namespace qv {

Result<> appendToFile(const QString &path, const QString &text)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(path, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1: %2").arg(path, in.errorString()));
    in.close();
    // Decoding and encoding again gives a file in the code page back byte
    // for byte, as every byte stands for a character of its own.
    return safefile::writeFile(path, encode(decode(bytes) + text));
}

} // namespace qv
