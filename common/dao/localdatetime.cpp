#include "localdatetime.h"

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dao {

namespace {

// What the C library's local time depends on: the TZ variable and, without
// it, the file the system's zone is read from.
struct Zone
{
    bool tzSet = false;
    std::string tz;
    dev_t device = 0;
    ino_t inode = 0;
};

class LocalDateTimes
{
public:
    QDateTime get(const QDate &date, const QTime &time)
    {
        if (!date.isValid() || !time.isValid())
            return QDateTime(date, time);
        checkZone();
        const qint64 key = date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay();
        // Julian days * 86400000 spread over few low bits; the golden ratio
        // multiplier mixes them into the slot's bits.
        Entry &entry = m_entries[(quint64(key) * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits)];
        if (!entry.used || entry.key != key) {
            entry.value = QDateTime(date, time);
            entry.key = key;
            entry.used = true;
        }
        return entry.value;
    }

private:
    static constexpr int SlotBits = 12;
    struct Entry
    {
        qint64 key = 0;
        bool used = false;
        QDateTime value;
    };

    void checkZone()
    {
        // The variable is read on every call, as the C library reads it; the
        // zone file, a call into the system, once a second at most.
        const char *tz = std::getenv("TZ");
        bool changed = (tz != nullptr) != m_zone.tzSet || (tz && m_zone.tz != tz);
        const auto now = std::chrono::steady_clock::now();
        if (!m_checked || now - m_lastFileCheck >= std::chrono::seconds(1)) {
            struct stat st;
            const bool found = ::stat("/etc/localtime", &st) == 0;
            const dev_t device = found ? st.st_dev : 0;
            const ino_t inode = found ? st.st_ino : 0;
            changed = changed || device != m_zone.device || inode != m_zone.inode;
            m_zone.device = device;
            m_zone.inode = inode;
            m_lastFileCheck = now;
        }
        if (changed || !m_checked) {
            m_zone.tzSet = tz != nullptr;
            m_zone.tz = tz ? tz : "";
            for (Entry &entry : m_entries)
                entry.used = false;
        }
        m_checked = true;
    }

    std::array<Entry, size_t(1) << SlotBits> m_entries;
    Zone m_zone;
    bool m_checked = false;
    std::chrono::steady_clock::time_point m_lastFileCheck;
};

} // namespace

QDateTime localDateTime(const QDate &date, const QTime &time)
{
    thread_local LocalDateTimes dates;
    return dates.get(date, time);
}

} // namespace dao
