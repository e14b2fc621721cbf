/*
 * Packs each row of an SQLite result into one record carved from 1 MiB blocks, and reads cells
 * back by offset. append measures the row's cells, reserve hands out room at the end of the last
 * block or opens a new one, and the row's start is kept in m_rows. text and value find a cell from
 * the end offset of the cell before it. Full-size blocks go to a per-thread spare list when rows
 * are dropped, and reserve takes from that list before allocating.
 */
#include "store/sqlite/PackedRows.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBlockSize = std::size_t(1) << 20;

// Blocks of results closed lately, kept for the next one: memory fresh from
// the system costs a page fault every few kilobytes as it is first written,
// more than packing the rows into it. Bounded, so that a large result that
// was closed does not hold its memory for ever.
constexpr std::size_t kSpareBlocks = 24;
thread_local std::vector<std::unique_ptr<char[]>> spareBlocks;

// The header is read with memcpy because a row may start at any byte, so its offsets need not be
// aligned.
quint32 endOf(const char *row, int col)
{
    quint32 end;
    std::memcpy(&end, row + std::size_t(col) * sizeof(quint32), sizeof end);
    return end;
}

}  // namespace

PackedRows::~PackedRows()
{
    recycle();
}

PackedRows &PackedRows::operator=(PackedRows &&other) noexcept
{
    if (this != &other) {
        recycle();
        m_columns = other.m_columns;
        m_blocks = std::move(other.m_blocks);
        m_sizes = std::move(other.m_sizes);
        m_used = other.m_used;
        m_capacity = other.m_capacity;
        m_rows = std::move(other.m_rows);
        // Emptied so that other, when destroyed or reassigned, recycles no blocks and keeps no row
        // pointers into blocks it no longer owns.
        other.m_blocks.clear();
        other.m_sizes.clear();
        other.m_rows.clear();
    }
    return *this;
}

void PackedRows::recycle()
{
    // Only blocks of exactly kBlockSize are kept, since reserve reuses spares only at that size;
    // the others, and any beyond the cap, are freed by the clear below.
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        if (m_sizes[i] == kBlockSize && spareBlocks.size() < kSpareBlocks)
            spareBlocks.push_back(std::move(m_blocks[i]));
    m_blocks.clear();
    m_sizes.clear();
    m_rows.clear();
    m_used = m_capacity = 0;
}

char *PackedRows::reserve(std::size_t bytes)
{
    // Whatever is left in the last block when a row does not fit stays unused. A row larger than a
    // block gets a block of exactly its size, so m_used equals m_capacity and the next row opens
    // another block.
    if (m_blocks.empty() || m_capacity - m_used < bytes) {
        m_capacity = std::max(kBlockSize, bytes);
        if (m_capacity == kBlockSize && !spareBlocks.empty()) {
            m_blocks.push_back(std::move(spareBlocks.back()));
            spareBlocks.pop_back();
        } else {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
        }
        m_sizes.push_back(m_capacity);
        m_used = 0;
    }
    char *p = m_blocks.back().get() + m_used;
    m_used += bytes;
    return p;
}

void PackedRows::append(sqlite3_stmt *st)
{
    m_type.resize(m_columns);
    m_value.resize(m_columns);
    m_text.resize(m_columns);
    m_length.resize(m_columns);
    // Example: three columns holding an integer, Null and "abc" give a 12-byte header and cells of
    // 9, 1 and 4 bytes, so size is 26 and the stored ends are 21, 22 and 26.
    const std::size_t header = std::size_t(m_columns) * sizeof(quint32);
    std::size_t size = header;
    for (int i = 0; i < m_columns; ++i) {
        // One look-up of the cell, then the value's own accessors: each
        // sqlite3_column_* call would look the cell up again.
        sqlite3_value *value = m_value[i] = sqlite3_column_value(st, i);
        const int type = m_type[i] = sqlite3_value_type(value);
        m_text[i] = nullptr;
        m_length[i] = 0;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            m_length[i] = 8;
        } else if (type != SQLITE_NULL) {
            m_text[i] = reinterpret_cast<const char *>(sqlite3_value_text(value));
            m_length[i] = sqlite3_value_bytes(value);
        }
        size += 1 + std::size_t(m_length[i]);
    }
    // The text pointers stay valid only until the statement steps again, so they are copied now.
    char *row = reserve(size);
    char *cell = row + header;
    for (int i = 0; i < m_columns; ++i) {
        const int type = m_type[i];
        *cell = char(type);
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_value_int64(m_value[i]);
            std::memcpy(cell + 1, &v, 8);
        } else if (type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(m_value[i]);
            std::memcpy(cell + 1, &v, 8);
        } else if (m_length[i] > 0) {
            std::memcpy(cell + 1, m_text[i], std::size_t(m_length[i]));
        }
        cell += 1 + m_length[i];
        const quint32 end = quint32(cell - row);
        std::memcpy(row + std::size_t(i) * sizeof(quint32), &end, sizeof end);
    }
    m_rows.push_back(row);
}

bool PackedRows::text(int row, int col, QString &out) const
{
    const char *r = m_rows[std::size_t(row)];
    // A cell starts where the one before it ends; column 0 starts right after the header.
    const quint32 start = col == 0 ? quint32(std::size_t(m_columns) * sizeof(quint32)) : endOf(r, col - 1);
    const char *p = r + start;
    if (*p == SQLITE_INTEGER) {
        qint64 v;
        std::memcpy(&v, p + 1, 8);
        out = QString::number(v);
        return true;
    }
    if (*p == SQLITE_FLOAT || *p == SQLITE_NULL)
        return false;
    // The text's length is the cell's span minus its type byte.
    out = QString::fromUtf8(p + 1, int(endOf(r, col) - start) - 1);
    return true;
}

QVariant PackedRows::value(int row, int col) const
{
    const char *r = m_rows[std::size_t(row)];
    const quint32 start = col == 0 ? quint32(std::size_t(m_columns) * sizeof(quint32)) : endOf(r, col - 1);
    const char *p = r + start;
    const int length = int(endOf(r, col) - start) - 1;
    switch (*p) {
    case SQLITE_INTEGER: {
        qint64 v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: {
        double v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(v);
    }
    case SQLITE_NULL:
        return {};
    // Text and any other stored type are read back as UTF-8 text.
    default:
        return QVariant(QString::fromUtf8(p + 1, length));
    }
}
