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

// The file beside the program exists but cannot serve as the catalogue.
// The message names the file and says why, in Italian, ready for the user.
class CatalogueOpenError : public StoreError {
public:
    enum class Reason { NotADatabase, Damaged, MissingTables, ReadOnly, CannotCreate };
    CatalogueOpenError(Reason reason, const QString &message) : StoreError(message), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};
