/*
 * Holds a recordset's row ids either as ascending runs of consecutive ids or, after setList, as a
 * plain list, and each method branches on which form is held. Each run records the position of its
 * first id, so finding a run by position or by id is a binary search. removeAt trims or splits a
 * run and then renumbers the positions of the runs after it.
 */
#include "keyset.h"

#include <algorithm>
#include <limits>

namespace dao {

void Keyset::setRun(qint64 first, qint64 count)
{
    m_listed = false;
    m_list.clear();
    m_runs.clear();
    // Positions are ints, as RecordCount is.
    count = std::clamp<qint64>(count, 0, std::numeric_limits<int>::max());
    if (count > 0)
        m_runs.push_back({first, int(count), 0});
    m_size = int(count);
}

void Keyset::setList(QList<qint64> ids)
{
    m_listed = true;
    m_runs.clear();
    m_list = std::move(ids);
    m_list.squeeze();
    m_size = int(m_list.size());
}

int Keyset::runAt(int pos) const
{
    // Finds the last run whose start is at or before pos: with runs starting at 0 and 5, pos 7
    // gives index 1.
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), pos,
                                     [](int p, const Run &r) { return p < r.start; });
    return int(it - m_runs.begin()) - 1;
}

qint64 Keyset::at(int pos) const
{
    if (pos < 0 || pos >= m_size)
        return 0;
    if (m_listed)
        return m_list.at(pos);
    const Run &r = m_runs[size_t(runAt(pos))];
    return r.first + (pos - r.start);
}

int Keyset::indexOf(qint64 rowid) const
{
    if (m_listed) {
        const auto it = std::lower_bound(m_list.begin(), m_list.end(), rowid);
        return (it != m_list.end() && *it == rowid) ? int(it - m_list.begin()) : -1;
    }
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), rowid,
                                     [](qint64 id, const Run &r) { return id < r.first; });
    if (it == m_runs.begin())
        return -1;
    const Run &r = *(it - 1);
    // With a run of first 10, count 3 and start 4, rowid 12 gives 4 + 2 = 6, and rowid 13 gives
    // -1.
    return rowid < r.first + r.count ? r.start + int(rowid - r.first) : -1;
}

void Keyset::renumberFrom(int run)
{
    int start = run > 0 ? m_runs[size_t(run - 1)].start + m_runs[size_t(run - 1)].count : 0;
    for (size_t i = size_t(std::max(run, 0)); i < m_runs.size(); ++i) {
        m_runs[i].start = start;
        start += m_runs[i].count;
    }
}

void Keyset::removeAt(int pos)
{
    if (pos < 0 || pos >= m_size)
        return;
    --m_size;
    if (m_listed) {
        m_list.removeAt(pos);
        return;
    }
    const int i = runAt(pos);
    Run &r = m_runs[size_t(i)];
    const int offset = pos - r.start;
    if (r.count == 1) {
        m_runs.erase(m_runs.begin() + i);
    } else if (offset == 0) {
        ++r.first;
        --r.count;
    } else if (offset == r.count - 1) {
        --r.count;
    } else {
        // With a run of first 10 and count 5, offset 2 drops id 12, keeping 10 and 11 here and
        // making a tail of 13 and 14.
        const Run tail{r.first + offset + 1, r.count - offset - 1, 0};
        r.count = offset;
        m_runs.insert(m_runs.begin() + i + 1, tail);
    }
    // Starts at run i because a split tail was made with start 0, and every later run moves down
    // one position.
    renumberFrom(i);
}

void Keyset::append(qint64 rowid)
{
    if (m_listed) {
        m_list.append(rowid);
    } else if (!m_runs.empty() && m_runs.back().first + m_runs.back().count == rowid) {
        ++m_runs.back().count;
    } else {
        // The new run begins at the current size, which is read before it grows.
        m_runs.push_back({rowid, 1, m_size});
    }
    ++m_size;
}

qint64 Keyset::bytesHeld() const
{
    return qint64(m_list.capacity()) * qint64(sizeof(qint64)) + qint64(m_runs.capacity() * sizeof(Run));
}

} // namespace dao
