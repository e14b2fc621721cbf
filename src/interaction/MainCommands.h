#pragma once

#include <QObject>
#include <array>

// Enabled state of the main window's commands: the ten toolbar positions, the
// tree frame and the tree menu's "Elimina Classificazione". Models change it;
// the main window and the tree pane show it.
class MainCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int ButtonCount = 10;
    enum Button {
        NuovaClassificazione = 1,
        EliminaClassificazione = 2,
        TrovaScheda = 3,
        RicercaCatalogo = 4,
        Help = 6,
        About = 7,
        Esci = 10
    };

    explicit MainCommands(QObject *parent = nullptr) : QObject(parent) { m_buttons.fill(true); }

    bool buttonEnabled(int index) const { return m_buttons.at(index - 1); }
    void setButtonEnabled(int index, bool enabled)
    {
        if (m_readOnly && (index == NuovaClassificazione || index == EliminaClassificazione))
            enabled = false;
        if (m_buttons.at(index - 1) == enabled)
            return;
        m_buttons.at(index - 1) = enabled;
        emit buttonEnabledChanged(index, enabled);
    }

    bool treeEnabled() const { return m_treeEnabled; }
    void setTreeEnabled(bool enabled)
    {
        if (m_treeEnabled == enabled)
            return;
        m_treeEnabled = enabled;
        emit treeEnabledChanged(enabled);
    }

    bool deleteMenuEnabled() const { return m_deleteMenuEnabled; }
    void setDeleteMenuEnabled(bool enabled)
    {
        enabled = enabled && !m_readOnly;
        if (m_deleteMenuEnabled == enabled)
            return;
        m_deleteMenuEnabled = enabled;
        emit deleteMenuEnabledChanged(enabled);
    }

    // A reading-room workstation (a login the server lets read only): the
    // commands that change the classification stay off whatever else happens.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly)
    {
        m_readOnly = readOnly;
        if (readOnly) {
            setButtonEnabled(NuovaClassificazione, false);
            setButtonEnabled(EliminaClassificazione, false);
            setDeleteMenuEnabled(false);
        }
        emit readOnlyChanged(readOnly);
    }

    // While a card editor is open everything but Help and About is off.
    void EnableMainCommands(bool enabled)
    {
        for (int b : {NuovaClassificazione, EliminaClassificazione, TrovaScheda, RicercaCatalogo, Esci})
            setButtonEnabled(b, enabled);
        setTreeEnabled(enabled);
    }

signals:
    void readOnlyChanged(bool readOnly);
    void buttonEnabledChanged(int index, bool enabled);
    void treeEnabledChanged(bool enabled);
    void deleteMenuEnabledChanged(bool enabled);

private:
    std::array<bool, ButtonCount> m_buttons{};
    bool m_treeEnabled = true;
    bool m_deleteMenuEnabled = true;
    bool m_readOnly = false;
};
