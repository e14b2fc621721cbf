#pragma once

#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <QTemporaryDir>

// A fresh catalogue file in its own temporary folder, opened.
struct TempCatalogue {
    QTemporaryDir dir;
    CatalogueConnection db;

    TempCatalogue() { db.open(path()); }
    QString path() const { return dir.filePath(QStringLiteral("lorvane.mdb")); }

    // Runs a statement and returns the first column of its first row as an integer.
    qint64 scalar(const QString &sql)
    {
        auto rs = OpenRecordset(db, sql);
        return rs->isEOF() ? 0 : rs->field(0).toLongLong();
    }
    // Runs an INSERT (values bound to ?1, ?2 ...) and returns the new row's id.
    qint64 insert(const QString &sql, const QVariantList &params = {})
    {
        db.execute(sql, params);
        return scalar(QStringLiteral("SELECT last_insert_rowid()"));
    }
};
