/*
 * Keeps result rows as packed byte records carved from large blocks, and reads single cells back
 * from them. append measures a row, asks reserve for that many bytes and writes the end offsets
 * and then the cells; text and value find a cell through its neighbour's end offset. Full-sized
 * blocks go to a per-thread pool when rows are dropped by destruction or move assignment, and
 * reserve takes from that pool before allocating.
 */
#include "store/PackedRows.h"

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
// Per thread, so the pool needs no lock; only blocks of exactly kBlockSize enter it.
thread_local std::vector<std::unique_ptr<char[]>> spareBlocks;

quint32 endOf(const char *row, int col)
{
    quint32 end;
    // Copied rather than cast, as rows of varying size leave offsets at any alignment.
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
        // This object's blocks are handed back before it takes other's; other's vectors are
        // cleared so its destructor recycles nothing.
        recycle();
        m_columns = other.m_columns;
        m_blocks = std::move(other.m_blocks);
        m_sizes = std::move(other.m_sizes);
        m_used = other.m_used;
        m_capacity = other.m_capacity;
        m_rows = std::move(other.m_rows);
        other.m_blocks.clear();
        other.m_sizes.clear();
        other.m_rows.clear();
    }
    return *this;
}

void PackedRows::recycle()
{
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
    // A row never spans two blocks: when the last lacks room its tail is left unused. A row larger
    // than kBlockSize gets a block of its own size, which never enters the pool.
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

void PackedRows::append(const Cell *cells)
{
    // Example, cells Integer, Null and five-byte Text: header 12, cells 9 + 1 + 6, so 28 bytes,
    // with stored ends 21, 22 and 28.
    const std::size_t header = std::size_t(m_columns) * sizeof(quint32);
    std::size_t size = header;
    for (int i = 0; i < m_columns; ++i) {
        const Type type = cells[i].type;
        size += 1 + (type == Integer || type == Real ? 8 : type == Null ? 0 : std::size_t(cells[i].length));
    }
    char *row = reserve(size);
    char *cell = row + header;
    for (int i = 0; i < m_columns; ++i) {
        const Cell &c = cells[i];
        *cell = char(c.type);
        std::size_t length = 0;
        if (c.type == Integer) {
            std::memcpy(cell + 1, &c.integer, 8);
            length = 8;
        } else if (c.type == Real) {
            std::memcpy(cell + 1, &c.real, 8);
            length = 8;
        } else if (c.type == Text && c.length > 0) {
            std::memcpy(cell + 1, c.text, std::size_t(c.length));
            length = std::size_t(c.length);
        }
        cell += 1 + length;
        // Ends are relative to the row's start, whatever block it lands in.
        const quint32 end = quint32(cell - row);
        std::memcpy(row + std::size_t(i) * sizeof(quint32), &end, sizeof end);
    }
    m_rows.push_back(row);
}

bool PackedRows::text(int row, int col, QString &out) const
{
    const char *r = m_rows[std::size_t(row)];
    // Column 0 starts after the header, any other at the previous cell's end; the length is this
    // end minus that start minus the type byte, 28 − 22 − 1 = 5 in the example.
    const quint32 start = col == 0 ? quint32(std::size_t(m_columns) * sizeof(quint32)) : endOf(r, col - 1);
    const char *p = r + start;
    if (*p == Integer) {
        qint64 v;
        std::memcpy(&v, p + 1, 8);
        out = QString::number(v);
        return true;
    }
    if (*p == Real || *p == Null)
        return false;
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
    case Integer: {
        qint64 v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(qlonglong(v));
    }
    case Real: {
        double v;
        std::memcpy(&v, p + 1, 8);
        return QVariant(v);
    }
    case Null:
        return {};
    // Any other type byte is read as UTF-8 text.
    default:
        return QVariant(QString::fromUtf8(p + 1, length));
    }
}
