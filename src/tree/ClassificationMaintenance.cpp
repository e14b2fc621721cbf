/*
 * Makes the catalogue writes behind the classification tree's edits and changes
 * ClassificationTreeModel only after the write has gone through. The constructor routes the
 * model's label edits to RenameClassification. InsertClassification serves the new-classification
 * dialog, and DeleteClassification serves the delete command. Each write runs inside
 * GuardUserAction with the text naming the failed action, and only a completed write goes on to
 * change the tree.
 */
#include "tree/ClassificationMaintenance.h"

#include "catalogue/ClassificationFilter.h"
#include "catalogue/DeleteClassificationCards.h"
#include "interaction/ErrorBoundary.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/Schema.h"
#include "store/SqlLiteral.h"
#include "store/Values.h"
#include "tree/ClassificationTreeModel.h"

using NodeKind = ClassificationTreeModel::NodeKind;

QString ClassificationMaintenance::RenameQuestion(const QString &oldText, const QString &newText)
{
    return QStringLiteral("Confermare il cambio del nome di classificazione da [") + oldText + QStringLiteral("] a [")
           + newText + QStringLiteral("]?");
}

QString ClassificationMaintenance::DeleteQuestion(const QString &nodeText)
{
    // Only here is the node text trimmed; RenameQuestion shows both texts as they are.
    return QStringLiteral("Attenzione proseguendo con l'eliminazione della classificazione [") + TrimBlanks(nodeText)
           + QStringLiteral(
               "] verranno eliminati permanentemente tutte le sottoclassificazioni e i libri/riviste "
               "associati a tali classificazioni. Continuare ?");
}

ClassificationMaintenance::ClassificationMaintenance(VarGlobal &vars, ClassificationTreeModel &tree, QObject *parent)
    : QObject(parent), m_vars(vars), m_tree(tree)
{
    // The handler captures this, so this object must outlive any label edit the model forwards.
    m_tree.setLabelEditHandler(
        [this](const QModelIndex &node, const QString &text) { return RenameClassification(node, text); });
}

bool ClassificationMaintenance::canInsertUnder(const QModelIndex &node) const
{
    // A foreign index must be refused here: kind() would report Root for it, and the insertion
    // would be allowed.
    if (!node.isValid() || node.model() != &m_tree)
        return false;
    const NodeKind k = m_tree.kind(node);
    return k == NodeKind::Root || k == NodeKind::Classification;
}

QModelIndex ClassificationMaintenance::InsertClassification(const QModelIndex &parentNode, const QString &typed)
{
    if (!canInsertUnder(parentNode))
        return {};
    UserPrompt &prompt = m_vars.prompt();
    // The trimmed name is what is checked, stored and shown; a name of blanks only is refused with
    // a notice and nothing is written.
    const QString name = TrimBlanks(typed);
    if (name.isEmpty()) {
        prompt.notice(InvalidName, Titles::App, UserPrompt::Icon::None);
        return {};
    }
    CatalogueConnection &db = m_vars.connection();
    // A persistent copy keeps following the parent node if rows change before the new node is
    // attached.
    const QPersistentModelIndex parent(parentNode);
    QModelIndex added;
    GuardUserAction(prompt, InsertFailed, [&] {
        // The duplicate check runs over the whole table, whatever the parent, with the name bound
        // as a parameter.
        if (db.queryValue(QStringLiteral("SELECT count(*) FROM Classificazione WHERE ")
                              + KeyedEquals(QStringLiteral("Descrizione")),
                          {name})
                .toInt()
            > 0) {
            // Returning here leaves added invalid, so the dialog stays open for another name.
            prompt.notice(AlreadyPresent, Titles::App, UserPrompt::Icon::None);
            return;
        }
        auto rs = OpenRecordset(db, QStringLiteral("Classificazione"));
        rs->AddNew();
        rs->setField(QStringLiteral("Descrizione"), name);
        if (m_tree.kind(parent) == NodeKind::Classification)
            rs->setField(QStringLiteral("IdGenitore"), m_tree.classificationId(parent));
        // The id is read between AddNew and Update. It then gives the node's key and the id its
        // leaves carry.
        const qint32 id = rs->integer(QStringLiteral("IdClassificazione"));
        // Stored before the tree shows it, so a refused row leaves no node behind.
        rs->Update();
        // The tree finds nodes by key, so the parent's key is passed. The new node's key then
        // places the card-type leaves under it, after it has been attached.
        const QString parentKey = m_tree.key(parent);
        added = m_tree.AddClassificationNode(parentKey, id, name);
        m_tree.AddCardTypeNodes(m_tree.key(added), id);
    });
    return added;
}

bool ClassificationMaintenance::RenameClassification(const QModelIndex &node, const QString &newText)
{
    if (!node.isValid() || node.model() != &m_tree || m_tree.kind(node) != NodeKind::Classification)
        return false;
    const QString oldText = m_tree.text(node);
    // The comparison is exact, so an unchanged label asks nothing and reports no edit to the
    // model.
    if (newText == oldText)
        return false;
    UserPrompt &prompt = m_vars.prompt();
    if (!prompt.question(RenameQuestion(oldText, newText), Titles::Info, UserPrompt::Icon::Information))
        return false;
    const bool stored = GuardUserAction(prompt, RenameFailed, [&] {
        // The new text goes into the SQL through SqlText exactly as typed, untrimmed; the id is
        // appended as a number.
        OpenRecordset(m_vars.connection(), QStringLiteral("UPDATE Classificazione SET Descrizione=") + SqlText(newText)
                                               + QStringLiteral(" WHERE IDClassificazione = ")
                                               + QString::number(m_tree.classificationId(node)));
    });
    if (!stored)
        return false;
    // The label changes only after the update is stored, so a refused update leaves the old text
    // in the tree.
    m_tree.SetNodeText(node, newText);
    return true;
}

bool ClassificationMaintenance::DeleteClassification(const QModelIndex &node)
{
    if (!node.isValid() || node.model() != &m_tree || m_tree.kind(node) != NodeKind::Classification)
        return false;
    UserPrompt &prompt = m_vars.prompt();
    if (!prompt.question(DeleteQuestion(m_tree.text(node)), Titles::Info, UserPrompt::Icon::Exclamation))
        return false;
    if (!prompt.question(SecondDeleteQuestion, Titles::Info, UserPrompt::Icon::Exclamation))
        return false;

    // The id is read through a persistent copy before anything is deleted; RemoveNode later uses
    // the same copy.
    const QPersistentModelIndex target(node);
    const qint32 id = m_tree.classificationId(target);
    CatalogueConnection &db = m_vars.connection();
    const bool deleted = GuardUserAction(prompt, DeleteFailed, [&] {
        // All or nothing: a cascade cut short would leave cards whose
        // classification no longer exists, out of reach of every window.
        Transaction t(db);
        // The cards are deleted before the classification rows, and the subtree filter is built
        // from db while those rows still exist.
        DeleteClassificationCards(db, id);
        db.execute(QStringLiteral("DELETE FROM Classificazione WHERE ")
                   + ClassificationSubtreeFilter(db, QString(), id, QString()));
        t.commit();
    });
    if (!deleted)
        return false;
    m_tree.RemoveNode(target);
    // nodeCount counts the root and every leaf. A count of at most 1 therefore means only the root
    // is left, and the delete commands are switched off.
    if (m_tree.nodeCount() <= 1) {
        m_vars.commands().setDeleteMenuEnabled(false);
        m_vars.commands().setButtonEnabled(MainCommands::EliminaClassificazione, false);
    }
    return true;
}
