#pragma once

class Recordset;

// The four move buttons of the results windows.
enum class ResultMove { First, Previous, Next, Last };

// Moves rs by a move button's rule: back or forward one row only while that
// row exists, so the ends keep their row. False (nothing moved) when rs is
// missing or has no rows.
bool MoveResult(Recordset *rs, ResultMove move);

// Puts rs on the row at absolute position (from 1), counted from its first row.
void MoveToPosition(Recordset &rs, int position);
