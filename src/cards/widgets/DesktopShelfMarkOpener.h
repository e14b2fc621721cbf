#pragma once

#include "cards/ShelfMarkOpener.h"

// The desktop's file browser, reached through a local file URL: no shell command.
class DesktopShelfMarkOpener : public ShelfMarkOpener {
public:
    bool openShelfMark(const QString &shelfMark) override;
};
