#pragma once

#include <QString>

class QSettings;

// Where a catalogue held by a PostgreSQL server is, as the user types it in
// "Apri catalogo condiviso…". Never a password: that is asked each time the
// server wants one and is kept nowhere.
struct ServerPlace {
    QString host;
    QString port = QStringLiteral("5432");
    QString database;
    QString user;
};

// One value in libpq's keyword=value syntax: single-quoted, with a backslash
// before each quote and backslash in it, so that whatever the user typed stays
// one value and cannot add a keyword of its own.
QString QuotedConnectionValue(const QString &value);
// The connection string of place; an empty field is left out (libpq's default serves).
QString ServerConnectionString(const ServerPlace &place);

// The place last opened from the menu (settings group "CatalogoCondiviso"), and remembering one.
ServerPlace LastServerPlace(QSettings &settings);
void RememberServerPlace(QSettings &settings, const ServerPlace &place);

// Whether text names a server catalogue (a postgresql:// address or
// keyword=value pairs) rather than a catalogue file.
bool IsServerConnection(const QString &text);
// The connection string without any password in it (the password and
// sslpassword keywords, or a password in a postgresql:// address): what the
// recent list may keep. Pairs of keyword=value come back with every value quoted.
QString WithoutPassword(const QString &connectionString);
// How a server catalogue is named to the user: user@host:port/database, as
// far as the string tells; the string itself (without password) otherwise.
QString ServerConnectionLabel(const QString &connectionString);
