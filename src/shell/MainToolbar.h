#pragma once

#include "interaction/MainCommands.h"

#include <QString>
#include <array>

// One position of the main window's toolbar. A position without a tooltip is a
// separator: positions 5, 8 and 9 carry no command.
struct MainToolbarPosition {
    int index;  // 1 to 10, as MainCommands numbers the buttons
    QString tooltip;
    QString picture;  // resource path
    bool isSeparator() const { return tooltip.isEmpty(); }
};

const std::array<MainToolbarPosition, MainCommands::ButtonCount> &MainToolbarPositions();
