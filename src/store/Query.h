#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class CatalogueConnection;

// A statement read forward once, row by row: for a look-up that needs neither
// keys, moves nor updates, and should not pay for them. Values in params are
// bound to ?1, ?2 ...
class Query {
public:
    Query(CatalogueConnection &connection, const QString &sql, const QVariantList &params = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Moves to the next row; false after the last.
    bool next();
    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    QVariant value(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
