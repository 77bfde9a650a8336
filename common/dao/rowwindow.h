#pragma once

#include <QVariant>

#include <vector>

namespace dao {

class Statement;

// The rows a recordset read around its current one, by position: for each
// row whether it was found, and its columns as SQLite gave them, numbers in
// place and the bytes of texts and blobs in one buffer shared by the whole
// window. A field becomes a QVariant only when its row becomes current, so a
// window costs a few allocations however many rows and fields it holds, and
// what a move makes and drops (the current record's values) is of the same
// sizes each time, which the allocator hands straight back.
class RowWindow
{
public:
    // Empty: holds no position.
    void clear();
    // Positions first .. first + rows - 1, each not found until stored.
    void reset(int first, int rows, int columns);

    int start() const { return m_start; }
    bool holds(int pos) const { return pos >= m_start && pos < m_start + int(m_found.size()); }
    // True when the row at `pos` (which the window holds) was found.
    bool found(int pos) const { return m_found[size_t(pos - m_start)] != 0; }

    // The row at `pos` from the columns of the statement's current row,
    // beginning at `firstColumn`.
    void store(int pos, const Statement &st, int firstColumn);
    // The row at `pos` as `values` say (what this recordset just stored),
    // kept as SQLite would give it back when read.
    void replace(int pos, const QVariantList &values);
    // The fields of the row at `pos`, as Statement::value gives them.
    QVariantList values(int pos) const;
    // The row at `pos` is gone and the rows after it move up one position;
    // before the window, the window itself moves up.
    void remove(int pos);

private:
    struct Cell
    {
        qint64 data = 0; // the integer, the bits of the real, or the offset of the bytes
        int size = 0;    // of the bytes
        int type = 0;    // SQLite's type of the value; 0 for null
    };
    void put(Cell &cell, int type, qint64 data, const char *bytes, qsizetype size);
    Cell *row(int pos) { return m_cells.data() + size_t(pos - m_start) * size_t(m_columns); }

    int m_start = 0;
    int m_columns = 0;
    std::vector<char> m_found;
    std::vector<Cell> m_cells;
    std::vector<char> m_bytes;
};

} // namespace dao
