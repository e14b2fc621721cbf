#pragma once

#include <QModelIndex>
#include <QObject>
#include <QString>

class ClassificationTreeModel;
class VarGlobal;

// Adding, renaming and deleting classifications, in the catalogue and in the
// tree at once. Messages and questions go through the shared prompt.
class ClassificationMaintenance : public QObject {
    Q_OBJECT
public:
    static inline const QString InvalidName = QStringLiteral("Nome classificazione non valido!");
    static inline const QString AlreadyPresent = QStringLiteral("Classificazione già presente!");
    // What could not be done, told before the catalogue's reason.
    static inline const QString InsertFailed = QStringLiteral("Impossibile inserire la classificazione");
    static inline const QString RenameFailed = QStringLiteral("Impossibile rinominare la classificazione");
    static inline const QString DeleteFailed = QStringLiteral("Impossibile eliminare la classificazione");
    static inline const QString SecondDeleteQuestion = QStringLiteral("Si è proprio sicuri?");
    static QString RenameQuestion(const QString &oldText, const QString &newText);
    static QString DeleteQuestion(const QString &nodeText);

    // Installs itself as the tree's label-edit handler.
    ClassificationMaintenance(VarGlobal &vars, ClassificationTreeModel &tree, QObject *parent = nullptr);

    // A new classification goes under the root or under a classification node.
    bool canInsertUnder(const QModelIndex &node) const;
    // The dialog's "OK": checks the name, stores the row and adds the node with
    // its four leaves as the parent's last child. Returns the new node, or an
    // invalid index when the name was refused (the dialog stays open).
    QModelIndex InsertClassification(const QModelIndex &parentNode, const QString &typed);
    // The end of a label edit on a classification node: asks, then stores the
    // text exactly as typed. False when the old text stays.
    bool RenameClassification(const QModelIndex &node, const QString &newText);
    // Asks twice, then deletes the classification with its whole subtree and
    // every card in it, all or nothing. False when nothing was deleted.
    bool DeleteClassification(const QModelIndex &node);

private:
    VarGlobal &m_vars;
    ClassificationTreeModel &m_tree;
};
