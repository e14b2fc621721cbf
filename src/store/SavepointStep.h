#pragma once

#include "store/CatalogueConnection.h"
#include "store/StoreError.h"

#include <QString>

// Several statements that must land together or not at all, whether or not a
// transaction is open on the connection: inside one they become a step that
// can be undone alone, outside one they are committed together. Undone unless
// committed.
class SavepointStep {
public:
    SavepointStep(CatalogueConnection &connection, const QString &name) : m_connection(connection), m_name(name)
    {
        m_connection.Savepoint(m_name);
    }
    ~SavepointStep()
    {
        if (m_done)
            return;
        try {
            m_connection.RollbackToSavepoint(m_name);
            m_connection.ReleaseSavepoint(m_name);
        } catch (const StoreError &) {
        }
    }
    void commit()
    {
        m_connection.ReleaseSavepoint(m_name);
        m_done = true;
    }
    SavepointStep(const SavepointStep &) = delete;
    SavepointStep &operator=(const SavepointStep &) = delete;

private:
    CatalogueConnection &m_connection;
    QString m_name;
    bool m_done = false;
};
