#pragma once

#include <QString>

// Opens a card's shelf mark, the text unchanged, as a local file or folder in
// the desktop's file browser. The views give the editors the desktop's; tests
// give one that records.
class ShelfMarkOpener {
public:
    virtual ~ShelfMarkOpener() = default;
    // False when nothing could be opened.
    virtual bool openShelfMark(const QString &shelfMark) = 0;
};
