#pragma once

#include <QString>

// Catalogue texts are stored with leading and trailing blanks removed, and only
// blanks: a tab, a line break or a non-breaking space the librarian typed is text.
QString TrimBlanks(const QString &text);
