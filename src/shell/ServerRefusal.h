#pragma once

#include <QString>

class CatalogueOpenError;

// Why a server would not open a shared catalogue, as the librarian is told
// it. libpq and the server speak English (or the server's own language); the
// cases a librarian can put right are told in Italian, naming the place
// (user@host:port/database) and the name that was wrong.
struct ServerRefusal {
    enum class Kind {
        PasswordNeeded,   // the server wants a password and none was given
        WrongPassword,    // the password given (typed or from libpq's password file) was refused
        UnknownDatabase,  // no database of that name on the server
        UnknownUser,      // no login of that name on the server
        Unreachable,      // no server answers at that name and port
        Other,            // the store's own text (another program's tables, a server too old, ...)
    };
    Kind kind = Kind::Other;
    QString text;
};

// place: how the catalogue is named to the user (ServerConnectionLabel).
ServerRefusal ExplainServerRefusal(const QString &place, const CatalogueOpenError &error);
