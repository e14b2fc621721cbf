#pragma once

#include "store/StoreEngine.h"
#include "store/postgres/PgEngine.h"

#include <libpq-fe.h>
#include <QByteArray>
#include <vector>

// A statement run on the server. It is sent when its first row (or its
// columns) is asked for, with its parameters, in one request; the rows then
// come from the answer without asking the server again. A kept statement is
// prepared on the server once and run by name.
class PgCursor final : public EngineCursor {
public:
    PgCursor(PgEngine &engine, const QString &sql, bool kept);
    ~PgCursor() override;

    void bind(int index, const QVariant &value) override;
    bool step() override;
    void reset() override;
    void clearBindings() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QString originTable(int column) const override;
    QString originColumn(int column) const override;
    bool isNull(int column) const override;
    qint64 integer(int column) const override;
    QString text(int column) const override;
    QVariant value(int column) const override;
    void appendRow(PackedRows &rows) const override;

private:
    friend class PgEngine;  // reads the statement and its values to send them with others
    void run() const;

    PgEngine &m_engine;
    QByteArray m_sql;
    QByteArray m_name;  // of the statement prepared on the server, for a kept one
    std::vector<QByteArray> m_params;
    std::vector<bool> m_nulls;
    mutable PGresult *m_result = nullptr;
    mutable int m_row = -1;
    // An INSERT into a table with an id gives the id back in its answer,
    // so that asking for it costs no second request.
    bool m_returnsId = false;
};
