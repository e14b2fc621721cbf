#pragma once

// What the store's tests share: another program on the same file, and a few
// short ways to fill and read the catalogue.
#include "OtherProgram.h"
#include "TempCatalogue.h"
#include "TestFiles.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// n descriptors "termine numero i", in one transaction: a catalogue of some pages.
inline void fillDescriptors(CatalogueConnection &db, int n)
{
    Transaction t(db);
    for (int i = 0; i < n; ++i)
        db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"),
                   {QStringLiteral("termine numero %1").arg(i)});
    t.commit();
}

inline QStringList column(CatalogueConnection &db, const QString &sql)
{
    QStringList out;
    FillListFromQuery(db, sql, QStringLiteral("Descrizione"), out);
    return out;
}

inline void addDescriptors(CatalogueConnection &db, const QStringList &texts)
{
    for (const QString &t : texts)
        db.execute(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"), {t});
}

inline int openDescriptorsOf(const QString &path)
{
    // Descriptors this process holds on the file (the catalogue or its log).
    int count = 0;
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString linked = fd.symLinkTarget();
        if (!target.isEmpty() && linked.startsWith(target) && !linked.endsWith(QStringLiteral(".lock")))
            ++count;
    }
    return count;
}

inline const QStringList kAccented
    = {"Zeta", "Èrcole", "eroi", "Àrea", "arte", "école", "ÉCOLE normale", "Città", "città"};
