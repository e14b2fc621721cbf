#pragma once

#include <QByteArray>
#include <QString>

// What a clean close leaves in the catalogue's lock file, so that the next
// open can tell the file is exactly as this program left it and skip the
// checks that read every row (the engine's quick check, sort keys and text
// indexes compared with the program's). Any write by another program, a
// copy put in its place, a log left beside it, a new ICU or a program that
// derives more from the cards gives a different seal, and the checks run.
//
// The seal of the file at path as it stands; empty when it cannot be sealed
// (no such file, or a write-ahead log or rollback journal beside it).
QByteArray CatalogueSeal(const QString &path);

// Whether the lock file (open on lockFd) holds the file's current seal.
bool SealHolds(int lockFd, const QString &path);
// Writes the current seal into the lock file; clears it when there is none.
void WriteSeal(int lockFd, const QString &path);
// Empties the lock file: from now on the file may change.
void BreakSeal(int lockFd);
