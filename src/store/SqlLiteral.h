#pragma once

#include <QString>

// The one way a user's text enters an SQL statement written as text: a
// single-quoted SQLite literal with every quote doubled. A double-quoted
// literal would name a column in SQLite, so none is ever written.
QString SqlText(const QString &text);
