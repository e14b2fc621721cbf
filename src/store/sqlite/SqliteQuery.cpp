#include "store/Query.h"

#include "store/CatalogueConnection.h"
#include "store/StoreError.h"
#include "store/sqlite/Statement.h"

// A look-up made once a card (reading a card for export, a term by its text)
// costs more to prepare than to run: the statement is taken from the
// connection's prepared ones while the query runs, so that nothing else resets
// it under the query, and given back when the query ends.
struct Query::Impl {
    StoreEngine *engine = nullptr;
    QString sql;
    std::shared_ptr<Statement> held;
    Statement &statement() { return *held; }

    ~Impl()
    {
        if (!held || !held->get())
            return;
        held->reset();
        sqlite3_clear_bindings(held->get());
        // Only to the connection it was prepared on, while that is still open.
        if (engine->db && sqlite3_db_handle(held->get()) == engine->db && !engine->statements.contains(sql)
            && engine->statements.size() <= 200)
            engine->statements.insert(sql, std::move(held));
    }
};

Query::Query(CatalogueConnection &connection, const QString &sql, const QVariantList &params)
    : d(std::make_unique<Impl>())
{
    if (!connection.isOpen())
        throw StoreError(QStringLiteral("catalogo non aperto"));
    StoreEngine &engine = connection.engine();
    if (const auto it = engine.statements.constFind(sql); it != engine.statements.constEnd()) {
        d->held = *it;
        engine.statements.erase(it);
        d->held->reset();
        sqlite3_clear_bindings(d->held->get());
    } else {
        d->held = std::make_shared<Statement>(engine, sql);
    }
    d->engine = &engine;
    d->sql = sql;
    for (int i = 0; i < params.size(); ++i)
        d->statement().bind(i + 1, params.at(i));
}

Query::~Query() = default;

bool Query::next()
{
    return d->statement().step();
}

int Query::columnCount() const
{
    return d->statement().columnCount();
}

QString Query::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(d->statement().get(), column));
}

bool Query::isNull(int column) const
{
    return sqlite3_column_type(d->statement().get(), column) == SQLITE_NULL;
}

qint64 Query::integer(int column) const
{
    return sqlite3_column_int64(d->statement().get(), column);
}

QString Query::text(int column) const
{
    return d->statement().text(column);
}

QVariant Query::value(int column) const
{
    return d->statement().value(column);
}
