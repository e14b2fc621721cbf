#pragma once

#include <QString>
#include <QVector>

#include <functional>

// The one way a user's text enters an SQL statement written as text: a
// single-quoted SQLite literal with every quote doubled. A double-quoted
// literal would name a column in SQLite, so none is ever written.
QString SqlText(const QString &text);

// Calls read with conditions on an integer column that together hold every
// one of ids, a few hundred ids a condition: the ids themselves as numbers,
// never text from the data, in a statement of bounded length. Where the ids
// of a condition fill (nearly) all the span between the least and the
// greatest, it is "column BETWEEN least AND greatest", which the engine
// parses in a fraction of the time of a list of hundreds; it may then also
// hold ids that are not asked for, so the caller looks rows up by its own
// ids. Otherwise it is "column IN (...)". Each id is in one condition only.
void ForIdConditions(const QString &column, QVector<qint32> ids, const std::function<void(const QString &)> &read);
