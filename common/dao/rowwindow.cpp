/*
 * Holds the rows read around the current record in a compact form, by position. reset() sizes a
 * window for a run of positions and marks each as not found. store() copies a statement's current
 * row into that row's cells, and replace() does the same for values this recordset has just
 * stored. values() turns a row's cells back into QVariants, and remove() keeps positions in step
 * with a deleted row. Numbers sit in each cell; the bytes of texts and blobs are appended to one
 * buffer that the cells index by offset.
 */
#include "rowwindow.h"

#include "statement.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>

namespace dao {

void RowWindow::clear()
{
    // Capacity is kept: the next window is of the same size.
    m_start = 0;
    m_found.clear();
    m_cells.clear();
    m_bytes.clear();
}

// Positions first .. first + rows - 1 are held afterwards; reset(256, 128, 5), for example, holds
// 256 to 383 in 640 cells.
void RowWindow::reset(int first, int rows, int columns)
{
    clear();
    m_start = first;
    m_columns = columns;
    m_found.assign(size_t(rows), 0);
    m_cells.assign(size_t(rows) * size_t(columns), Cell());
}

void RowWindow::put(Cell &cell, int type, qint64 data, const char *bytes, qsizetype size)
{
    cell.type = type;
    cell.size = 0;
    cell.data = data;
    // For text and blob, data becomes the offset of the bytes in the shared buffer: with 10 bytes
    // already there, storing "abc" gives data 10 and size 3.
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        cell.data = qint64(m_bytes.size());
        cell.size = int(size);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
}

void RowWindow::store(int pos, const Statement &st, int firstColumn)
{
    // The caller must hold pos and have the statement on a row. The bytes are copied by put()
    // because the statement's view of them lasts only until its next step or reset.
    Cell *cells = row(pos);
    for (int i = 0; i < m_columns; ++i) {
        const Statement::Column c = st.column(firstColumn + i);
        // A double is kept as its bit pattern, so a cell needs one 64-bit field for every kind of
        // number.
        const qint64 data = c.type == SQLITE_FLOAT ? std::bit_cast<qint64>(c.real) : c.integer;
        put(cells[i], c.type, data, c.bytes.data(), c.bytes.size());
    }
    m_found[size_t(pos - m_start)] = 1;
}

void RowWindow::replace(int pos, const QVariantList &values)
{
    if (!holds(pos))
        return;
    Cell *cells = row(pos);
    // As Statement::bind stores each kind of value.
    for (int i = 0; i < m_columns; ++i) {
        // value() gives an invalid QVariant past the end of the list, which falls to the null
        // case.
        const QVariant v = values.value(i);
        switch (const int type = Statement::storageClass(v)) {
        case SQLITE_INTEGER:
            put(cells[i], type, v.toLongLong(), nullptr, 0);
            break;
        case SQLITE_FLOAT:
            put(cells[i], type, std::bit_cast<qint64>(v.toDouble()), nullptr, 0);
            break;
        case SQLITE_BLOB: {
            const QByteArray bytes = v.toByteArray();
            put(cells[i], type, 0, bytes.constData(), bytes.size());
            break;
        }
        case SQLITE_TEXT: {
            const QByteArray text = v.toString().toUtf8();
            put(cells[i], type, 0, text.constData(), text.size());
            break;
        }
        default:
            put(cells[i], 0, 0, nullptr, 0);
            break;
        }
    }
    m_found[size_t(pos - m_start)] = 1;
}

QVariantList RowWindow::values(int pos) const
{
    // No holds() check here; callers ask holds() and found() first.
    const Cell *cells = m_cells.data() + size_t(pos - m_start) * size_t(m_columns);
    QVariantList out;
    out.reserve(m_columns);
    for (int i = 0; i < m_columns; ++i) {
        // Made in place in the list, as Statement::value makes them; SQLite
        // gives an empty text as "" and an empty blob as no pointer.
        const Cell &cell = cells[i];
        const char *bytes = cell.size > 0 ? m_bytes.data() + cell.data : "";
        switch (cell.type) {
        case SQLITE_INTEGER:
            out.emplace_back(qlonglong(cell.data));
            break;
        case SQLITE_FLOAT:
            out.emplace_back(std::bit_cast<double>(cell.data));
            break;
        case SQLITE_TEXT:
            out.emplace_back(QString::fromUtf8(bytes, cell.size));
            break;
        case SQLITE_BLOB:
            out.emplace_back(cell.size > 0 ? QByteArray(bytes, cell.size) : QByteArray());
            break;
        default:
            out.emplace_back();
            break;
        }
    }
    return out;
}

void RowWindow::remove(int pos)
{
    // A row deleted before the window shifts every held row down one position. With a start of
    // 100, removing 40 gives a start of 99.
    if (pos < m_start) {
        --m_start;
        return;
    }
    if (!holds(pos))
        return;
    // The row's found flag and cells are erased, but its bytes stay in the buffer until clear(),
    // so the offsets in the other cells stay valid.
    const size_t index = size_t(pos - m_start);
    m_found.erase(m_found.begin() + qsizetype(index));
    const auto first = m_cells.begin() + qsizetype(index * size_t(m_columns));
    m_cells.erase(first, first + m_columns);
}

} // namespace dao
