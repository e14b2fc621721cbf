#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A catalogue file looked at without opening it for work (a backup, before it
// is listed or put back): read only, without its lock, writing nothing.
struct CatalogueFileInspection {
    // Empty when the file is a whole Lorvane catalogue; otherwise why not, in Italian.
    QString problem;
    // Rows of each table asked for, when the file is one.
    QHash<QString, qint64> rows;
};

// The full integrity check, the catalogue's tables, and the rows of countTables.
CatalogueFileInspection InspectCatalogueFile(const QString &path, const QStringList &countTables = {});
