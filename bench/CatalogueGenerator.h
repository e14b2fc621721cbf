#pragma once

#include <QString>
#include <QVector>
#include <cstdint>

class CatalogueConnection;
struct sqlite3;

// A deterministic catalogue for benchmarks: the same parameters always give
// the same file. Classification nodes form one top node ("Catalogo generale",
// id 1) with the rest below it, breadth first, fanOut children a node and at
// most maxDepth levels under the top; cards are spread evenly over all nodes,
// so the top node's subtree holds every card.
struct CatalogueParams {
    int classificationNodes = 5000;
    int fanOut = 3;
    int maxDepth = 12;
    int cardsPerKind = 25000;
    int chapters = 150000;  // spread over the books
    int articles = 150000;  // spread over the journals
    int descriptors = 20000;
    int thesaurusTerms = 5000;
    int descriptorsPerCard = 3;  // links of each card; chapters and articles get one minor descriptor
    int thesaurusPerCard = 1;
    std::uint32_t seed = 20261212;
    // Times the cards, chapters and articles above (with their links) appear:
    // copies after the first repeat them under new ids, same nodes and terms.
    int copies = 1;

    // The 100,000-card catalogue of the benchmarks.
    static CatalogueParams full() { return {}; }
    // The same catalogue ten times over: 250,000 cards of each kind, 1,000,000 in all.
    static CatalogueParams million()
    {
        CatalogueParams p;
        p.copies = 10;
        return p;
    }
    QString key() const;  // names the cached file
};

// Writes a new catalogue file at path (which must not exist).
void GenerateCatalogue(const QString &path, const CatalogueParams &params);
// Fills an open, empty catalogue (a file or a server's) with the same content.
void GenerateCatalogue(CatalogueConnection &connection, const CatalogueParams &params);

// Runs SQL on a raw engine handle, no program function or trigger involved;
// StoreError (the statement and the engine's reason) when it fails.
void RunRawStatements(sqlite3 *db, const QString &sql);

// Folder of the generated catalogues: $LORVANE_BENCH_CACHE, else the user's cache folder + "/lorvane-bench".
QString BenchCacheFolder();

// Path of the cached catalogue for params, generating it on first use (and saying so on stderr).
QString CachedCatalogue(const CatalogueParams &params);

// A private copy of a cached catalogue in folder, for benchmarks that change it.
QString CopyCatalogue(const QString &cachedPath, const QString &folder);

// The node whose subtree size (nodes, itself included) is closest to wanted.
std::int32_t NodeWithSubtreeSize(CatalogueConnection &connection, int wanted);
