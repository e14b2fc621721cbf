#pragma once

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

    // One cell of a row being added: its type, and its number or its UTF-8
    // text (not owned; copied by append).
    enum Type : char { Integer = 1, Real = 2, Text = 3, Null = 5 };
    struct Cell {
        Type type = Null;
        qint64 integer = 0;
        double real = 0;
        const char *text = nullptr;
        int length = 0;
    };
    // Adds a row of columns() cells.
    void append(const Cell *cells);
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
};
