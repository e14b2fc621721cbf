#include "shell/ServerRefusal.h"

#include "store/StoreError.h"

#include <QRegularExpression>

namespace {

// The name in quotes after the words of one of the patterns, in the
// server's English or Italian; empty when none matches.
QString quotedAfter(const QString &message, std::initializer_list<const char *> patterns)
{
    for (const char *pattern : patterns) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromUtf8(pattern)).match(message);
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

bool mentions(const QString &message, std::initializer_list<const char *> phrases)
{
    for (const char *phrase : phrases)
        if (message.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive))
            return true;
    return false;
}

QString refusedAt(const QString &place, const QString &why)
{
    return QStringLiteral("Impossibile aprire il catalogo condiviso \"%1\": %2").arg(place, why);
}

}  // namespace

ServerRefusal ExplainServerRefusal(const QString &place, const CatalogueOpenError &error)
{
    const QString message = error.message();
    if (error.reason() == CatalogueOpenError::Reason::PasswordNeeded)
        return {ServerRefusal::Kind::PasswordNeeded, message};
    if (error.reason() != CatalogueOpenError::Reason::ServerRefused)
        return {ServerRefusal::Kind::Other, message};

    // (A login that does not exist is told as a wrong password when the
    // server asks one: it does not say which logins exist.)
    const QString user = quotedAfter(message, {"password authentication failed for user \"([^\"]*)\"",
                                               "autenticazione con password fallita per l'utente \"([^\"]*)\""});
    if (!user.isEmpty())
        return {ServerRefusal::Kind::WrongPassword,
                QStringLiteral("Password errata per l'utente \"%1\" del catalogo condiviso \"%2\".").arg(user, place)};
    const QString database
        = quotedAfter(message, {"database \"([^\"]*)\" does not exist", "il database \"([^\"]*)\" non esiste"});
    if (!database.isEmpty())
        return {ServerRefusal::Kind::UnknownDatabase,
                refusedAt(place, QStringLiteral("sul server non c'è un database di nome \"%1\". Controllare il nome "
                                                "del database.")
                                     .arg(database))};
    const QString role = quotedAfter(message, {"role \"([^\"]*)\" does not exist", "il ruolo \"([^\"]*)\" non esiste"});
    if (!role.isEmpty())
        return {ServerRefusal::Kind::UnknownUser,
                refusedAt(place, QStringLiteral("sul server non c'è un utente di nome \"%1\". Controllare il nome "
                                                "dell'utente.")
                                     .arg(role))};
    if (mentions(message, {"Is the server running", "could not translate host name", "Connection refused",
                           "No route to host", "timeout expired"}))
        return {ServerRefusal::Kind::Unreachable,
                refusedAt(place, QStringLiteral("il server non risponde. Controllare il nome del server e la porta, "
                                                "e che il server sia in funzione."))};
    return {ServerRefusal::Kind::Other, message};
}
