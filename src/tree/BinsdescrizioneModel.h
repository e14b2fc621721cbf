#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

class ClassificationMaintenance;

// The new-classification dialog: the name typed under a given node, "OK" and
// "Annulla", and the flag that keeps the title-bar close box from closing it.
class BinsdescrizioneModel : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLength = 250;

    BinsdescrizioneModel(ClassificationMaintenance &maintenance, const QModelIndex &parentNode,
                         QObject *parent = nullptr);

    // False while the dialog is open: only "OK" with a stored name or "Annulla" close it.
    bool closeAllowed() const { return m_closeAllowed; }
    // The node added by a successful "OK".
    QModelIndex addedNode() const { return m_added; }

    void cmdok_Click(const QString &Text1);
    void cmdannulla_Click();

signals:
    void closeRequested();

private:
    ClassificationMaintenance &m_maintenance;
    QPersistentModelIndex m_parentNode;
    QPersistentModelIndex m_added;
    bool m_closeAllowed = false;
};
