#pragma once

#include <QString>
#include <QVariant>

// A statement with the values for its ?1, ?2 ...
struct BoundStatement {
    QString sql;
    QVariantList params;
};
