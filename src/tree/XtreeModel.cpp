/*
 * Keeps the tree pane's behaviour apart from its widgets. It owns a classification tree model read
 * from the catalogue connection and a maintenance helper over that tree, and holds the selected
 * node as a persistent index. Load sets the scope to the whole catalogue ("-1") and selects the
 * root; Refresh reloads and then restores the earlier node by its key. Mouse releases and
 * double-clicks act on the selected node: they set the main commands, the status label and the
 * search scope in VarGlobal, or ask for a card editor through signals.
 */
#include "tree/XtreeModel.h"

#include "catalogue/CardKind.h"
#include "interaction/ErrorBoundary.h"
#include "interaction/VarGlobal.h"
#include "store/Recordset.h"

using NodeKind = ClassificationTreeModel::NodeKind;

// m_maintenance is given m_tree, which the header declares before it, so the tree is already built
// when the reference is taken; reordering those members would hand over an unconstructed tree.
XtreeModel::XtreeModel(VarGlobal &vars, QObject *parent)
    : QObject(parent), m_vars(vars), m_tree(vars.connection()), m_maintenance(vars, m_tree)
{
}

// The delete menu entry and toolbar button are always switched together here; LeftButtonReleased
// switches only the button.
void XtreeModel::setDeleteCommands(bool enabled)
{
    m_vars.commands().setDeleteMenuEnabled(enabled);
    m_vars.commands().setButtonEnabled(MainCommands::EliminaClassificazione, enabled);
}

void XtreeModel::Load()
{
    m_vars.CurrentClassificationId = QStringLiteral("-1");
    // A catalogue that cannot be read leaves the root alone, and the program running.
    GuardUserAction(m_vars.prompt(), QStringLiteral("Impossibile leggere le classificazioni del catalogo."),
                    [this] { m_tree.LoadClassificationTree(); });
    // Only the root exists, so there is nothing to delete; this never turns the commands back on,
    // which is left to the right button.
    if (m_tree.nodeCount() <= 1)
        setDeleteCommands(false);
    selectNode(m_tree.rootIndex());
}

void XtreeModel::Refresh()
{
    // Key, id and name are saved before Load, which rebuilds the tree, selects the root and resets
    // the id to "-1".
    const QString chosen = m_selected.isValid() ? m_tree.key(m_selected) : QString();
    const QString id = m_vars.CurrentClassificationId;
    const QString name = m_vars.CurrentClassificationName;
    Load();
    // When the node is gone, the root chosen by Load stays selected and the scope stays the whole
    // catalogue.
    const QModelIndex again = chosen.isEmpty() ? QModelIndex() : m_tree.indexOfKey(chosen);
    if (again.isValid()) {
        selectNode(again);
        // The searches and editors go on working where the librarian was.
        m_vars.CurrentClassificationId = id;
        m_vars.CurrentClassificationName = name;
    }
}

void XtreeModel::selectNode(const QModelIndex &node)
{
    // Invalid indexes and indexes of another model clear the selection. The equality test emits
    // nothing for a repeated selection, which stops the view and this model from echoing each
    // other's changes.
    const QModelIndex n = node.isValid() && node.model() == &m_tree ? node : QModelIndex();
    if (n == QModelIndex(m_selected))
        return;
    m_selected = n;
    emit selectedNodeChanged(n);
}

bool XtreeModel::acceptsClicks() const
{
    // While a card editor is open the tree is off: a click already on its way
    // (the release that ends a double-click) must not turn commands back on.
    return m_selected.isValid() && m_vars.commands().treeEnabled();
}

bool XtreeModel::RightButtonReleased()
{
    if (!acceptsClicks())
        return false;
    const NodeKind k = m_tree.kind(m_selected);
    // Card-type leaves get no menu; the root gets it with the delete commands off.
    if (k == NodeKind::CardType)
        return false;
    setDeleteCommands(k != NodeKind::Root);
    return true;
}

QString XtreeModel::CatalogueCounts() const
{
    CatalogueConnection &db = m_vars.connection();
    // Runs COUNT(*) on the table and reads the first field of the result.
    const auto count = [&db](const QString &table) {
        return OpenRecordset(db, QStringLiteral("SELECT COUNT(*) FROM ") + table)->field(0).toLongLong();
    };
    // E.g. "<RootText>:\rN° Classificazioni: 12\rN° <kind name>: 5" and so on, one line for each
    // card kind.
    QString text = ClassificationTreeModel::RootText + QLatin1Char(':');
    text += QStringLiteral("\rN° Classificazioni: ") + QString::number(count(QStringLiteral("Classificazione")));
    for (const CardKindInfo &k : CardKinds())
        text += QStringLiteral("\rN° ") + k.displayName + QStringLiteral(": ") + QString::number(count(k.table));
    return text;
}

void XtreeModel::LeftButtonReleased()
{
    if (!acceptsClicks())
        return;
    const NodeKind k = m_tree.kind(m_selected);
    m_vars.commands().setButtonEnabled(MainCommands::EliminaClassificazione, k != NodeKind::Root);
    // A failed count is reported to the user and leaves the label as it was.
    if (k == NodeKind::Root)
        GuardUserAction(m_vars.prompt(), QStringLiteral("Impossibile contare le schede del catalogo."),
                        [this] { m_vars.setStatusLabel(CatalogueCounts()); });
    // The search scope only follows the tree while the search window is open.
    if (!m_vars.SearchWindowOpen)
        return;
    // The kind of node decides, not its text: a classification that happens to
    // be called "Libri" is still a classification.
    m_scopePath = m_tree.path(m_selected);
    // A card-type leaf fixes the search to its own kind; its classification id becomes the scope.
    if (k == NodeKind::CardType) {
        m_vars.CurrentClassificationId = QString::number(m_tree.classificationId(m_selected));
        m_scopeBoxesEnabled = false;
        m_scopeCardType = m_tree.text(m_selected);
    } else {
        m_vars.CurrentClassificationId
            = k == NodeKind::Root ? QStringLiteral("-1") : QString::number(m_tree.classificationId(m_selected));
        m_scopeBoxesEnabled = true;
        m_scopeCardType.clear();
    }
    emit searchScopeChanged(m_scopePath, m_scopeBoxesEnabled, m_scopeCardType);
}

void XtreeModel::DoubleClick()
{
    if (!acceptsClicks() || m_tree.kind(m_selected) != NodeKind::CardType)
        return;
    m_vars.CurrentClassificationName = m_tree.text(m_selected.parent());
    if (m_vars.SearchWindowOpen)
        emit searchWindowCloseRequested();
    m_vars.CurrentClassificationId = QString::number(m_tree.classificationId(m_selected));
    emit cardEditorRequested(m_tree.cardKind(m_selected));
}

bool XtreeModel::canInsertClassification() const
{
    return m_maintenance.canInsertUnder(m_selected);
}

bool XtreeModel::DeleteSelectedClassification()
{
    // Taken before deleting, because the persistent index becomes invalid once its row is removed.
    const QPersistentModelIndex parent = m_selected.parent();
    if (!m_maintenance.DeleteClassification(m_selected))
        return false;
    // The deleted node was the selected one; its parent takes its place.
    selectNode(parent);
    return true;
}
