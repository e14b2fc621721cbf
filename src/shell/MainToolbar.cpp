#include "shell/MainToolbar.h"

const std::array<MainToolbarPosition, MainCommands::ButtonCount> &MainToolbarPositions()
{
    static const std::array<MainToolbarPosition, MainCommands::ButtonCount> positions{{
        {MainCommands::NuovaClassificazione, QStringLiteral("Nuova classificazione"),
         QStringLiteral(":/shell/NuovaClassificazione.png")},
        {MainCommands::EliminaClassificazione, QStringLiteral("Elimina classificazione"),
         QStringLiteral(":/shell/EliminaClassificazione.png")},
        {MainCommands::TrovaScheda, QStringLiteral("Trova scheda"), QStringLiteral(":/shell/TrovaScheda.png")},
        {MainCommands::RicercaCatalogo, QStringLiteral("Ricerca nel catalogo"),
         QStringLiteral(":/shell/RicercaCatalogo.png")},
        {5, QString(), QString()},
        {MainCommands::Help, QStringLiteral("Help"), QStringLiteral(":/shell/Help.png")},
        {MainCommands::About, QStringLiteral("About"), QStringLiteral(":/shell/About.png")},
        {8, QString(), QString()},
        {9, QString(), QString()},
        {MainCommands::Esci, QStringLiteral("Esci"), QStringLiteral(":/shell/Esci.png")},
    }};
    return positions;
}
