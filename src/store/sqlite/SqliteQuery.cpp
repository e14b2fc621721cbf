/*
 * Runs one SQL statement on an open catalogue connection and reads its rows. The constructor
 * prepares the statement and binds the parameters. next() then steps to each row in turn. The
 * column accessors read the row last stepped to, so they are meaningful only after next() returned
 * true.
 */
#include "store/Query.h"

#include "store/CatalogueConnection.h"
#include "store/StoreError.h"
#include "store/sqlite/Statement.h"

struct Query::Impl {
    Statement statement;
};

Query::Query(CatalogueConnection &connection, const QString &sql, const QVariantList &params)
    : d(std::make_unique<Impl>())
{
    if (!connection.isOpen())
        throw StoreError(QStringLiteral("catalogo non aperto"));
    d->statement.prepare(connection.engine(), sql);
    // Engine parameters count from one, so params[0] fills ?1.
    for (int i = 0; i < params.size(); ++i)
        d->statement.bind(i + 1, params.at(i));
}

Query::~Query() = default;

bool Query::next()
{
    return d->statement.step();
}

int Query::columnCount() const
{
    return d->statement.columnCount();
}

QString Query::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(d->statement.get(), column));
}

bool Query::isNull(int column) const
{
    return sqlite3_column_type(d->statement.get(), column) == SQLITE_NULL;
}

qint64 Query::integer(int column) const
{
    return sqlite3_column_int64(d->statement.get(), column);
}

QString Query::text(int column) const
{
    return d->statement.text(column);
}

QVariant Query::value(int column) const
{
    return d->statement.value(column);
}
