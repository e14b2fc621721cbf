#pragma once

#include "ScriptedPrompt.h"
#include "TempCatalogue.h"

#include "catalogue/SearchResult.h"
#include "interaction/VarGlobal.h"
#include "store/Recordset.h"

// A catalogue with cards of every kind, the shared state, and a search result
// the test opens itself.
struct ResultsFixture {
    TempCatalogue catalogue;
    ScriptedPrompt prompt;
    VarGlobal vars{catalogue.db, prompt};
    SearchResult found;

    qint64 insert(const QString &sql, const QVariantList &params = {}) { return catalogue.insert(sql, params); }

    // A book; title is the print title, filed under its words from the second on.
    qint64 book(const QString &title, const QString &resp = {}, const QString &shelf = {}, const QString &abstract = {})
    {
        return insert(QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo, TitoloRIC, TitoloStampa, Resp, "
                                     "AnnoPub, Editore, Collocazione, Cdd, Abstract) VALUES (1, ?1, ?1, ?1, ?2, "
                                     "'1980', 'Bompiani', ?3, '853', ?4)"),
                      {title, resp, shelf, abstract});
    }
    qint64 descriptor(const QString &text)
    {
        return insert(QStringLiteral("INSERT INTO Descrittori (Descrizione) VALUES (?1)"), {text});
    }
    void link(const QString &table, const QString &owner, qint64 ownerId, const QString &other, qint64 otherId)
    {
        catalogue.db.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)").arg(table, owner, other),
                             {ownerId, otherId});
    }

    // Opens the current result as the search would: table and statement.
    void result(const QString &table, const QString &sql, bool joined = false)
    {
        found.ResultTable = table;
        found.sql = sql;
        found.joined = joined;
        found.ResultSet = OpenRecordset(catalogue.db, sql);
    }
};
