#pragma once

#include "tree/ClassificationMaintenance.h"
#include "tree/ClassificationTreeModel.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

class VarGlobal;

// The tree pane's state and what its mouse and commands do: the tree, the
// selected node, the counts in the status label, the scope handed to the
// search window and the requests to open a card editor.
class XtreeModel : public QObject {
    Q_OBJECT
public:
    explicit XtreeModel(VarGlobal &vars, QObject *parent = nullptr);

    ClassificationTreeModel &tree() { return m_tree; }
    ClassificationMaintenance &maintenance() { return m_maintenance; }
    VarGlobal &vars() { return m_vars; }

    // Pane load: whole catalogue as scope, the tree built, the root selected,
    // the delete commands off while the root stands alone.
    void Load();
    // F5: the tree read again (another workstation may have changed it), the
    // node chosen before still chosen when it is still there.
    void Refresh();

    QModelIndex selectedNode() const { return m_selected; }
    void selectNode(const QModelIndex &node);

    // Right button released on the selected node: sets the delete commands and
    // returns whether the menu mclass pops up (root and classification nodes).
    bool RightButtonReleased();
    void LeftButtonReleased();
    // Double click on the selected node: a card-type leaf asks for its editor.
    void DoubleClick();

    // The commands "Inserisci Classificazione" / toolbar button 1 and
    // "Elimina Classificazione" / toolbar button 2, on the selected node.
    bool canInsertClassification() const;
    bool DeleteSelectedClassification();

    // Counts of the whole catalogue, as the status label shows them after a
    // click on the root (lines separated by a bare CR).
    QString CatalogueCounts() const;

    // The scope the search window shows while it is open: the node's path, and
    // whether its two card-type boxes are free or fixed to a leaf's text.
    QString searchScopePath() const { return m_scopePath; }
    bool searchCardTypeBoxesEnabled() const { return m_scopeBoxesEnabled; }
    QString searchCardTypeText() const { return m_scopeCardType; }

signals:
    void selectedNodeChanged(const QModelIndex &node);
    // OpenCardKind value 1-4 of the editor to open on CurrentClassificationId.
    void cardEditorRequested(int kind);
    // The search window is to be closed before an editor opens.
    void searchWindowCloseRequested();
    // cardTypeText is empty when the boxes are enabled.
    void searchScopeChanged(const QString &path, bool cardTypeBoxesEnabled, const QString &cardTypeText);

private:
    bool acceptsClicks() const;
    void setDeleteCommands(bool enabled);

    VarGlobal &m_vars;
    ClassificationTreeModel m_tree;
    ClassificationMaintenance m_maintenance;
    QPersistentModelIndex m_selected;
    QString m_scopePath;
    bool m_scopeBoxesEnabled = true;
    QString m_scopeCardType;
};
