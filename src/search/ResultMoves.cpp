/*
 * Applies the results windows' move buttons to a recordset and puts it on a row by its absolute
 * position.
 */
#include "search/ResultMoves.h"

#include "store/Recordset.h"

bool MoveResult(Recordset *rs, ResultMove move)
{
    if (!rs || rs->RecordCount() <= 0)
        return false;
    switch (move) {
    case ResultMove::First:
        rs->MoveFirst();
        break;
    case ResultMove::Previous:
        // The first and last rows stay put, but true is still returned there.
        if (rs->AbsolutePosition() > 1)
            rs->MovePrevious();
        break;
    case ResultMove::Next:
        if (rs->AbsolutePosition() < rs->RecordCount())
            rs->MoveNext();
        break;
    case ResultMove::Last:
        rs->MoveLast();
        break;
    }
    return true;
}

void MoveToPosition(Recordset &rs, int position)
{
    // Position 5 moves 4 rows on from the first; a position of 1 or less stays on the first row.
    rs.MoveFirst();
    if (position > 1)
        rs.Move(position - 1);
}
