#pragma once

#include <QtGlobal>

class CatalogueConnection;
class QString;
struct CardKindInfo;
struct SubRecordDescription;

// The rows that go with a card of a kind when the card is deleted, read from
// the kind table: its sub-records with their minor descriptors and links, and
// its descriptor and thesaurus links. The card row itself is the caller's to
// delete. Both the card editor's deletion and the classification deletion use
// this, so that the two cannot drift apart.
enum class CascadeErrors {
    Ignore,  // a refused statement is skipped and the next one runs
    Stop,    // the first refused statement ends the work with its StoreError
};
void DeleteCardDependents(CatalogueConnection &connection, const CardKindInfo &kind, qint32 cardId,
                          CascadeErrors errors);

// One sub-record (a chapter, an article) with its minor descriptor links and
// its link to the card. The card cascade, the sub-record list's deletion and the
// discarding of a new card's pending sub-records all delete through here.
void DeleteSubRecord(CatalogueConnection &connection, const SubRecordDescription &sub, qint32 id, CascadeErrors errors);

// Runs a statement whose refusal the work lets pass: the cleanup of pending
// links, the re-pointing in the save cycle.
void ExecuteIgnoringErrors(CatalogueConnection &connection, const QString &sql);
