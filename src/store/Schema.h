#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The catalogue's tables as the program reads and writes them.
struct SchemaTable {
    QString name;
    QString idColumn;            // autonumber id, empty for tables without one
    QStringList integerColumns;  // with their defaults in integerDefaults
    QList<int> integerDefaults;
    QStringList textColumns;
    QStringList indexes;  // column of each index
};

const std::vector<SchemaTable> &CatalogueSchema();

// CREATE TABLE and CREATE INDEX statements of the whole schema, in order.
QStringList CatalogueSchemaStatements();
