// Stores records into table1 of a database through the data control, as the
// data-entry form does (AddNew, the bound fields, Update), one after another
// until it is killed, and prints each record's key once Update has returned.
//
//     crash_store <database> <first key>

#include "boundcontrol.h"
#include "datacontrol.h"

#include <QCoreApplication>
#include <QVariant>

#include <cstdio>

namespace {

// A bound field, as a text box on the form is one.
class Field : public dao::BoundControl
{
public:
    explicit Field(QString name) : m_name(std::move(name)) {}
    QString boundField() const override { return m_name; }
    QVariant boundValue() const override { return m_value; }
    void setBoundValue(const QVariant &v) override { m_value = v; }
    bool boundChanged() const override { return m_changed; }
    void setBoundChanged(bool changed) override { m_changed = changed; }
    void type(const QVariant &v)
    {
        m_value = v;
        m_changed = true;
    }

private:
    QString m_name;
    QVariant m_value;
    bool m_changed = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: crash_store <database> <first key>\n");
        return 2;
    }
    dao::DataControl data;
    data.DatabaseName = QString::fromLocal8Bit(argv[1]);
    Field key(QStringLiteral("recnumber")), name(QStringLiteral("Name"));
    data.bind(&key);
    data.bind(&name);
    if (const Result<> s = data.Refresh(); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 1;
    }
    for (qint64 k = QByteArray(argv[2]).toLongLong();; ++k) {
        dao::Recordset *rs = data.recordset();
        if (const Result<> s = rs->AddNew(); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
        key.type(k);
        name.type(QStringLiteral("record %1").arg(k));
        if (const Result<> s = rs->Update(); !s) {
            std::fprintf(stderr, "%s\n", qPrintable(s.error()));
            return 1;
        }
        // One write per key, so that a kill leaves at most a line without
        // its end, which the test does not count.
        std::printf("%lld\n", static_cast<long long>(k));
        std::fflush(stdout);
    }
}
