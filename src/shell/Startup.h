#pragma once

#include "store/CatalogueConnection.h"

#include <QString>
#include <functional>

class QTranslator;
class VarGlobal;

// Start-up of the catalogue beside the program: DatabasePath, the program folder
// as the current folder, the shared connection (a missing file is created with
// the empty schema), no card editor open.
// Returns the empty text when the catalogue is open; otherwise the reason, in
// Italian and naming the file, why it was refused. A refused file is left as it was.
QString OpenCatalogue(VarGlobal &g, const QString &programFolder);
// The same for the catalogue at path (one the user named, or made new). Once
// open, the catalogue's folder becomes the current folder: the program folder
// when the catalogue is the one beside it.
QString OpenCatalogueAt(VarGlobal &g, const QString &path, CatalogueConnection::OpenMode mode);
// Asked for the password when the server wants one, or refused the one
// given: again is then why, in Italian (empty the first time). An empty
// answer cancels. The caller uses the answer for one opening and keeps it nowhere.
using PasswordQuestion = std::function<QString(const QString &again)>;

// Opens connection on the catalogue held by a server, asking the password as
// long as the server wants one or refuses the one given. Returns the empty
// text when open; otherwise why not, in Italian where the librarian can put
// it right (ServerRefusal). cancelled, when given, tells that the user gave no password.
QString OpenServerAsking(CatalogueConnection &connection, const QString &connectionString,
                         const PasswordQuestion &askPassword, bool *cancelled = nullptr);
// The same for the shared state's catalogue: DatabasePath becomes its place
// (user@host:port/database) and the current folder stays.
QString OpenSharedCatalogue(VarGlobal &g, const QString &connectionString, const PasswordQuestion &askPassword = {},
                            bool *cancelled = nullptr);

// Files the program ships: beside it, or where an installation put them.
QString HelpFilePath(const QString &programFolder);
QString SplashSoundPath(const QString &programFolder);

// Qt's own Italian texts ("Sì", "No", "Annulla" on standard buttons).
// False when the translation is not installed; the program then runs with Qt's English.
bool LoadQtItalian(QTranslator &translator);
