#pragma once

#include <sqlite3.h>

class TextCollation;

// Puts the program's text comparison on the engine's connection db: the Italian
// collation in place of NOCASE, like() and lorvane_sortkey(). The connection
// owns the collation from then on and deletes it when it finally closes.
const TextCollation *RegisterTextFunctions(sqlite3 *db);
