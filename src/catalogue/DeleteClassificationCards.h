#pragma once

#include <QtGlobal>

class CatalogueConnection;

// Deletes every card of the four kinds filed in the subtree of classification
// id, with what hangs from it: chapters and articles with their minor
// descriptors, the chapter and article links, and the descriptor and thesaurus
// links. Pending chapter and article links (card id -1) are left alone.
//
// Statements run one by one on the connection; the first one the engine
// refuses ends the work with a StoreError. The caller holds the transaction
// that makes the whole deletion happen or not at all.
void DeleteClassificationCards(CatalogueConnection &connection, qint32 id);
