// The quoted-value line reader and its typed reads, on any bytes: each read
// takes exactly one line, whether it accepts it or not, a refusal says which
// line, and a value it accepts writes back and reads back unchanged.

#include "fuzzcheck.h"

#include "quotedvalue.h"
#include "vbconv.h"

#include <QByteArray>

namespace {

enum Op { Next, String, Single, Int16, Int32, Bool, Date, OpCount };

// One value written alone, then read with the same typed read.
template <class T, class W, class R>
void roundTrip(const T &value, W write, R read, bool (*same)(const T &, const T &))
{
    qv::Writer w;
    (w.*write)(value);
    FUZZ_CHECK(w.error().isEmpty(), "an accepted value cannot be written: %s", qPrintable(w.error()));
    qv::Reader r(w.data());
    T back{};
    QString error;
    FUZZ_CHECK((r.*read)(&back, &error), "a written value cannot be read back: %s", qPrintable(error));
    FUZZ_CHECK(same(value, back), "a value read back differs: %s", w.data().constData());
    FUZZ_CHECK(r.atEnd(), "one value wrote more than one line");
}

template <class T>
bool equal(const T &a, const T &b)
{
    return a == b;
}

// Singles are stored with at most 7 significant digits.
bool sameSingle(const float &a, const float &b)
{
    return vb::singleText(a) == vb::singleText(b);
}

void readAll(const QByteArray &bytes, int rotation)
{
    qv::Reader r(bytes);
    for (int i = 0; !r.atEnd(); ++i) {
        const int before = r.line();
        QString error;
        bool ok = true;
        switch ((rotation + i) % OpCount) {
        case Next: {
            const auto v = r.next();
            FUZZ_CHECK(v && v->line == r.line(), "a value's line is not the reader's");
            break;
        }
        case String: {
            QString s;
            ok = r.readString(&s, &error);
            if (ok && qv::Writer::canHold(s))
                roundTrip(s, &qv::Writer::writeString, &qv::Reader::readString, &equal<QString>);
            break;
        }
        case Single: {
            float f = 0;
            ok = r.readSingle(&f, &error);
            if (ok)
                roundTrip(f, &qv::Writer::writeSingle, &qv::Reader::readSingle, &sameSingle);
            break;
        }
        case Int16: {
            qint16 v = 0;
            ok = r.readInt16(&v, &error);
            if (ok)
                roundTrip(v, &qv::Writer::writeInt16, &qv::Reader::readInt16, &equal<qint16>);
            break;
        }
        case Int32: {
            qint32 v = 0;
            ok = r.readInt32(&v, &error);
            if (ok)
                roundTrip(v, &qv::Writer::writeInt32, &qv::Reader::readInt32, &equal<qint32>);
            break;
        }
        case Bool: {
            bool v = false;
            ok = r.readBool(&v, &error);
            if (ok)
                roundTrip(v, &qv::Writer::writeBool, &qv::Reader::readBool, &equal<bool>);
            break;
        }
        case Date: {
            QDateTime v;
            ok = r.readDate(&v, &error);
            FUZZ_CHECK(!ok || v.isValid(), "an invalid date was accepted");
            if (ok && v.date().year() >= 1 && v.date().year() <= 9999)
                roundTrip(v, &qv::Writer::writeDate, &qv::Reader::readDate, &equal<QDateTime>);
            break;
        }
        }
        FUZZ_CHECK(r.line() == before + 1, "a read took %d lines", r.line() - before);
        FUZZ_CHECK(ok || error.startsWith(QStringLiteral("line %1: ").arg(r.line())),
                   "a refusal names another line: %s", qPrintable(error));
    }
    // At the end every typed read refuses, naming the line after the last.
    QString s, error;
    FUZZ_CHECK(!r.readString(&s, &error) && error.endsWith(QLatin1String("found the end of the file")),
               "a read past the end: %s", qPrintable(error));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Every line meets every kind of read across the rotations.
    for (int rotation = 0; rotation < OpCount; ++rotation)
        readAll(bytes, rotation);
    return 0;
}
