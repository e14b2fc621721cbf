#pragma once

#include <sqlite3.h>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <vector>

// Rows of a result kept as the engine gave them, compactly, until they are
// visited: a search may list tens of thousands of cards of thirty columns, and
// a QVariant per cell would cost more than reading them.
//
// Each row is one contiguous record inside a large block: the end offset of
// each cell, then the cells, each a type byte followed by its value (8 bytes
// for numbers, the UTF-8 text otherwise). Blocks are never moved once
// written, so that a growing result is not copied again and again.
class PackedRows {
public:
    explicit PackedRows(int columns = 0) : m_columns(columns) {}
    ~PackedRows();
    PackedRows(PackedRows &&) noexcept = default;
    PackedRows &operator=(PackedRows &&other) noexcept;

    int columns() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }

    // Adds the statement's current row.
    void append(sqlite3_stmt *st);
    QVariant value(int row, int col) const;
    // The cell's text straight from its bytes, when it was stored as text or
    // as an integer (in decimal, as QVariant gives it); false for a real
    // number or Null, which are read through value().
    bool text(int row, int col, QString &out) const;

private:
    char *reserve(std::size_t bytes);
    void recycle();

    int m_columns = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<std::size_t> m_sizes;  // of each block
    std::size_t m_used = 0;            // of the last block
    std::size_t m_capacity = 0;        // of the last block
    std::vector<const char *> m_rows;
    // Per column of the row being appended: its type, text and length, looked up once
    // (the type reported after a conversion to text is not the stored one).
    std::vector<int> m_type;
    std::vector<sqlite3_value *> m_value;
    std::vector<const char *> m_text;
    std::vector<int> m_length;
};
