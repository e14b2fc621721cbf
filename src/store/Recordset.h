#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class CatalogueConnection;

// A result set with keyset-cursor behaviour. The set of rows (their keys) is
// fixed when it opens; the values of the current row are read through its key,
// so they are current. Rows added or deleted through the recordset join or
// leave the set and keep the record count exact.
//
// A SELECT on a single table (or a bare table name) is updatable: rows can be
// added, changed and deleted through it. Any other SELECT (joins, aggregates)
// is read once when it opens and is read-only. An UPDATE, DELETE or INSERT is
// carried out and yields an empty recordset.
//
// Moving past either end, or reading a field with no current row, throws
// StoreError, as the engine would.
class Recordset {
public:
    Recordset(CatalogueConnection &connection, const QString &sql);
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    int RecordCount() const;
    bool BOF() const;
    bool isEOF() const;  // EOF is a macro of the C library

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);
    // 1-based position of the current row; -1 on a row being added, -2 at BOF, -3 at EOF.
    int AbsolutePosition() const;

    // Criterion "Column=value": searches forward from the row after the current
    // one; when nothing matches the recordset stands at EOF. Returns whether found.
    bool Find(const QString &criterion);
    void Requery();
    void Close();

    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    bool isUpdatable() const;

    int fieldCount() const;
    QString fieldName(int index) const;
    // Field by name (any letter case, "Table.Column" allowed) or position from 0.
    QVariant field(const QString &name) const;
    QVariant field(int index) const;
    // The value as text; a Null value cannot become text and throws StoreError.
    QString text(const QString &name) const;
    QString text(int index) const;
    qint32 integer(const QString &name) const;
    void setField(const QString &name, const QVariant &value);
    void setField(int index, const QVariant &value);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

std::unique_ptr<Recordset> OpenRecordset(CatalogueConnection &connection, const QString &sql);

// Append the named column of every row, as text and in the order of the
// result, to list. The list is not cleared; rows that cannot be read are skipped.
void FillListFromQuery(CatalogueConnection &connection, const QString &sql, const QString &column, QStringList &list);
