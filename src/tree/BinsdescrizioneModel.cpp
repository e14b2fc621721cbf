/*
 * Backs the new-classification dialog: OK passes the typed name, cut to MaxLength characters, to
 * ClassificationMaintenance and closes only when a node comes back; Annulla always closes.
 */
#include "tree/BinsdescrizioneModel.h"

#include "tree/ClassificationMaintenance.h"

BinsdescrizioneModel::BinsdescrizioneModel(ClassificationMaintenance &maintenance, const QModelIndex &parentNode,
                                           QObject *parent)
    : QObject(parent), m_maintenance(maintenance), m_parentNode(parentNode)
{
}

void BinsdescrizioneModel::cmdok_Click(const QString &Text1)
{
    const QModelIndex added = m_maintenance.InsertClassification(m_parentNode, Text1.left(MaxLength));
    if (!added.isValid())
        return;
    m_added = added;
    // Set before the signal, so a close handler that reads closeAllowed lets the window go.
    m_closeAllowed = true;
    emit closeRequested();
}

void BinsdescrizioneModel::cmdannulla_Click()
{
    m_closeAllowed = true;
    emit closeRequested();
}
