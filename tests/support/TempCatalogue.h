#pragma once

#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include "TestServer.h"

#include <QTemporaryDir>
#include <memory>

// A fresh catalogue file in its own temporary folder, opened; or, for the
// tests run on the shared catalogue, a fresh database on the test server.
struct TempCatalogue {
    QTemporaryDir dir;
    std::unique_ptr<ServerDatabase> server{TestsOnServer() ? new ServerDatabase : nullptr};
    CatalogueConnection db;

    TempCatalogue()
    {
        if (server)
            db.openServer(server->conninfo());
        else
            db.open(path());
    }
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
        return db.lastInsertId();
    }
};
