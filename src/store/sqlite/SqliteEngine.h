#pragma once

#include "store/CatalogueConnection.h"

#include <sqlite3.h>
#include <QHash>
#include <QString>
#include <memory>

class Statement;
class TextCollation;

// The SQLite side of a CatalogueConnection: the engine's handle and what the
// store keeps beside it. Seen by the store's own files only, and by tests that
// play a second program or a disk that refuses a commit.
class StoreEngine {
public:
    sqlite3 *db = nullptr;
    qint64 unseenChanges = 0;                  // changes the engine's counter does not show
    const TextCollation *collation = nullptr;  // owned by the engine's connection
    int busyTimeout = 5000;
    // Statements run again and again (look-ups, link writes) are prepared once.
    QHash<QString, std::shared_ptr<Statement>> statements;

    QString errorMessage() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

inline sqlite3 *SqliteHandle(const CatalogueConnection &connection)
{
    return connection.engine().db;
}
