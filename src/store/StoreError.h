#pragma once

#include <QString>
#include <stdexcept>

// Every refusal of the engine reaches the caller as a StoreError carrying the
// engine's own reason; the views decide how to show it.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What the user is told when another program holds the catalogue file longer
// than the store waits for it.
inline const QString CatalogueBusyMessage
    = QStringLiteral("Il catalogo è in uso da un altro programma: attendere che lo rilasci e riprovare.");

// A row written through a recordset was changed by another workstation since
// the recordset moved to it: nothing was written, and writing again
// overwrites the other's version.
class RecordChangedError : public StoreError {
public:
    RecordChangedError() : StoreError(QStringLiteral("La scheda è stata modificata da un altro utente")) {}
};

// The work of the open transaction is gone before its commit: the connection
// to the server dropped while it ran, or another workstation changed, while
// the librarian paused, what it had written. Nothing of it is in the
// catalogue; only a rollback is accepted until the program has ended it.
class PendingWorkLostError : public StoreError {
public:
    using StoreError::StoreError;
};

// Another program holds the catalogue (its write lock, or the whole file) and did
// not let go within the store's waiting time. Nothing was written; the same
// operation can be tried again later.
class CatalogueBusyError : public StoreError {
public:
    explicit CatalogueBusyError(const QString &engineReason = {})
        : StoreError(CatalogueBusyMessage), m_engineReason(engineReason)
    {
    }
    QString engineReason() const { return m_engineReason; }

private:
    QString m_engineReason;
};

// The catalogue file cannot serve: it is not one, is damaged, read-only, in
// use, missing where it must exist, or there already where a new one is made.
// The message names the file and says why, in Italian, ready for the user.
class CatalogueOpenError : public StoreError {
public:
    enum class Reason {
        NotADatabase,
        Damaged,
        MissingTables,
        ReadOnly,
        CannotCreate,
        InUse,
        OpenElsewhere,
        Missing,
        AlreadyExists,
        ServerRefused,   // a server catalogue: no connection, a refusal, a server too old
        PasswordNeeded,  // the server asks for a password the connection did not give
    };
    CatalogueOpenError(Reason reason, const QString &message) : StoreError(message), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// A copy of the catalogue (a backup, the copy kept before a restore) could not
// be made, or a copy could not be put back. Nothing half-written is left
// under the copy's name, and the open catalogue is as it was. The message
// names the file and says why, in Italian, ready for the user.
class CatalogueCopyError : public StoreError {
public:
    enum class Reason { DiskFull, CannotWrite, AlreadyExists, NotACatalogue, Damaged, Failed };
    CatalogueCopyError(Reason reason, const QString &message) : StoreError(message), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};
