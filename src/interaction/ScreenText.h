#pragma once

#include <QString>

// Messages and the status label keep their line breaks as the program writes
// them (CR LF, or a bare CR); on screen each becomes one line break.
QString ScreenLineBreaks(const QString &text);
