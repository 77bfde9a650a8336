#pragma once

#include <QList>

#include <vector>

namespace dao {

// The row ids a recordset holds, in ascending order, by position.
//
// A table made by this engine has ids without gaps until records are deleted,
// so the ids are kept as runs of consecutive numbers: a table of a million
// records is one run, held in a few bytes and known without reading an id.
// Ids read one by one (the rows a condition selected, a table with gaps) are
// kept as a plain list, eight bytes each.
class Keyset
{
public:
    // `count` consecutive ids from `first`.
    void setRun(qint64 first, qint64 count);
    void setList(QList<qint64> ids);

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    qint64 at(int pos) const;
    qint64 last() const { return at(m_size - 1); }
    // The position of `rowid`, or -1 when it is not held.
    int indexOf(qint64 rowid) const;
    // True when the ids at positions from..to are consecutive numbers.
    bool consecutive(int from, int to) const { return at(to) - at(from) == qint64(to - from); }

    void removeAt(int pos);
    // Appends an id above every id held.
    void append(qint64 rowid);

    // Bytes held for the ids, for the benchmark's memory check.
    qint64 bytesHeld() const;

private:
    struct Run
    {
        qint64 first;
        int count;
        int start; // position of `first`
    };
    int runAt(int pos) const;
    void renumberFrom(int run);

    bool m_listed = false;
    QList<qint64> m_list;
    std::vector<Run> m_runs;
    int m_size = 0;
};

} // namespace dao
