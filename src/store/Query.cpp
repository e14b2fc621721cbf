/*
 * Wraps one engine cursor prepared from SQL on an open connection: the constructor binds params,
 * next() steps the cursor, and each column accessor forwards to it for the row it stands on.
 */
#include "store/Query.h"

#include "store/CatalogueConnection.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

struct Query::Impl {
    std::unique_ptr<EngineCursor> statement;
};

Query::Query(CatalogueConnection &connection, const QString &sql, const QVariantList &params)
    : d(std::make_unique<Impl>())
{
    if (!connection.isOpen())
        throw StoreError(QStringLiteral("catalogo non aperto"));
    d->statement = connection.engine().prepare(sql);
    // Binding starts at 1, so params[0] fills ?1.
    for (int i = 0; i < params.size(); ++i)
        d->statement->bind(i + 1, params.at(i));
}

Query::~Query() = default;

bool Query::next()
{
    return d->statement->step();
}

int Query::columnCount() const
{
    return d->statement->columnCount();
}

QString Query::columnName(int column) const
{
    return d->statement->columnName(column);
}

bool Query::isNull(int column) const
{
    return d->statement->isNull(column);
}

qint64 Query::integer(int column) const
{
    return d->statement->integer(column);
}

QString Query::text(int column) const
{
    return d->statement->text(column);
}

QVariant Query::value(int column) const
{
    return d->statement->value(column);
}
