#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <functional>

class CatalogueConnection;

// Told after each batch of rows written: rows copied so far, rows in all.
// Returning false stops the copy (TransferCancelled), leaving the target empty.
using TransferProgress = std::function<bool(qint64 done, qint64 total)>;

// The rows of one table copied, and the checksum both catalogues agreed on.
struct TransferredTable {
    QString table;
    qint64 rows = 0;
    QByteArray checksum;
};

struct TransferReport {
    QList<TransferredTable> tables;  // in the schema's order
    qint64 rows() const;
    // "Classificazione: 3 righe" ..., one table a line (\r between, as the
    // program's messages have it), empty tables left out, then the total.
    QString summary() const;
};

// The user stopped the copy; the target is as it was.
class TransferCancelled : public StoreError {
public:
    TransferCancelled() : StoreError(QStringLiteral("Copia annullata: il catalogo di destinazione è rimasto vuoto.")) {}
};

// Copies every row of every table of the open catalogue from, ids kept, into
// to, which must be open and hold no row at all (otherwise a StoreError and
// nothing is written). The copy is one transaction on to: it is committed
// only once every table holds as many rows as in from with the same content
// (read back and compared), and to's id counters are past the copied ids.
// Any failure or a cancel leaves to empty. from is read in one snapshot and
// not written; it must have no unsaved changes.
TransferReport TransferCatalogue(CatalogueConnection &from, CatalogueConnection &to,
                                 const TransferProgress &progress = {});

// The open catalogue (a file or a server's) copied into a new catalogue file
// at target: written under a hidden name beside it and given target's name
// only once complete and checked; a failure (CatalogueCopyError, or
// TransferCancelled) leaves no file behind. A file at target is refused.
TransferReport TransferCatalogueToFile(CatalogueConnection &from, const QString &target,
                                       const TransferProgress &progress = {});
