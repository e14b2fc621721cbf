/*
 * Implements the tree as owned Node objects. m_top is an invisible top whose only child after a
 * load is the root, and each node owns its children through unique_ptr and records its parent and
 * row. m_byKey maps every key to its node for the key-based calls. Building reads the whole
 * Classificazione table once, groups the rows by parent id, grows a detached subtree and hands it
 * to attach(), which inserts it with one row-insertion signal. Index internal pointers are Node
 * addresses, so nodeOf checks that an index belongs to this model before casting.
 */
#include "tree/ClassificationTreeModel.h"

#include "catalogue/CardKind.h"
#include "store/Recordset.h"
#include "store/Values.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

struct ClassificationTreeModel::Node {
    NodeKind kind = NodeKind::Root;
    QString key;
    QString text;
    int picture = 0;
    int selectedPicture = 0;
    qint32 id = 0;     // the classification; a leaf carries its parent's
    int cardKind = 0;  // leaves only
    Node *parent = nullptr;
    // index() and indexOf rely on this position among the parent's children. adopt sets it and
    // RemoveNode renumbers the nodes after a removed one.
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;

    // Appends as the last child, with the old child count as its row: a node with 4 children gives
    // the new one row 4.
    void adopt(std::unique_ptr<Node> child)
    {
        child->parent = this;
        child->row = int(children.size());
        children.push_back(std::move(child));
    }
};

ClassificationTreeModel::ClassificationTreeModel(CatalogueConnection &connection, QObject *parent)
    : QAbstractItemModel(parent), m_connection(connection), m_top(std::make_unique<Node>())
{
}

ClassificationTreeModel::~ClassificationTreeModel() = default;

// --- item model ---------------------------------------------------------------

ClassificationTreeModel::Node *ClassificationTreeModel::nodeOf(const QModelIndex &index) const
{
    // Invalid or foreign indexes give null, so every reader falls back to a default instead of
    // casting another model's pointer.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

// Reads one Node member through a pointer to member, or returns the fallback for an invalid or
// foreign index; kind() of an invalid index, for example, reports Root.
template <typename T>
T ClassificationTreeModel::fieldOf(const QModelIndex &index, T Node::*member, T fallback) const
{
    const Node *n = nodeOf(index);
    return n ? n->*member : fallback;
}

QModelIndex ClassificationTreeModel::indexOf(const Node *node) const
{
    // m_top has no index, being the invisible parent of the root. The root's parent() is therefore
    // the invalid index, as views expect for a top-level item.
    if (!node || node == m_top.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node *>(node));
}

QModelIndex ClassificationTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    // An invalid parent stands for m_top, so row 0 at the top is the root.
    const Node *p = parent.isValid() ? nodeOf(parent) : m_top.get();
    if (!p || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[row].get());
}

QModelIndex ClassificationTreeModel::parent(const QModelIndex &child) const
{
    const Node *n = nodeOf(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int ClassificationTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const Node *p = parent.isValid() ? nodeOf(parent) : m_top.get();
    return p ? int(p->children.size()) : 0;
}

int ClassificationTreeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() && parent.column() != 0 ? 0 : 1;
}

// Leaves and classifications without children report none, so views draw no expander for them.
bool ClassificationTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant ClassificationTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *n = nodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->text;
    // A node whose picture is outside the image list gets no decoration at all.
    case Qt::DecorationRole: {
        const QIcon icon = iconFor(*n);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case KeyRole:
        return n->key;
    case PictureRole:
        return n->picture;
    case SelectedPictureRole:
        return n->selectedPicture;
    case KindRole:
        return int(n->kind);
    case ClassificationIdRole:
        return n->id;
    case CardKindRole:
        return n->cardKind;
    case PathRole:
        // The path is rebuilt on every request by walking up the parents.
        return path(index);
    default:
        return {};
    }
}

bool ClassificationTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const Node *n = nodeOf(index);
    // Only EditRole on a classification node with a handler is accepted. The model writes no text
    // itself: it returns whatever the handler decides.
    if (!n || role != Qt::EditRole || n->kind != NodeKind::Classification || !m_labelEdit)
        return false;
    return m_labelEdit(index, value.toString());
}

Qt::ItemFlags ClassificationTreeModel::flags(const QModelIndex &index) const
{
    const Node *n = nodeOf(index);
    if (!n)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Leaves are marked as never having children, so views need not ask them for rows.
    if (n->kind == NodeKind::CardType)
        f |= Qt::ItemNeverHasChildren;
    // Editability follows the presence of a handler, matching the test in setData.
    if (n->kind == NodeKind::Classification && m_labelEdit)
        f |= Qt::ItemIsEditable;
    return f;
}

// --- building -------------------------------------------------------------------

ClassificationTreeModel::ChildRows ClassificationTreeModel::readClassificationRows() const
{
    // One query for the whole table instead of one per node: the rows come in
    // name order and keep that order when grouped under their parents, so the
    // tree is the same as the one built node by node.
    ChildRows rows;
    // IdClassificazione as a second sort key keeps the order of equal names the same on every
    // load.
    auto rs = OpenRecordset(m_connection, QStringLiteral("SELECT IdClassificazione,Descrizione,IdGenitore FROM "
                                                         "Classificazione ORDER BY Descrizione,IdClassificazione;"));
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QVariant parentId = rs->field(2);
        if (parentId.isNull())
            continue;  // "WHERE IdGenitore=" never selects it
        // The parent id is cut to qint32, the key type of ChildRows, and names are trimmed, so a
        // stored name with trailing blanks shows without them.
        rows[qint32(parentId.toLongLong())].append(
            {rs->integer(QStringLiteral("IdClassificazione")), TrimBlanks(rs->field(1).toString())});
    }
    return rows;
}

std::unique_ptr<ClassificationTreeModel::Node> ClassificationTreeModel::makeClassification(qint32 id,
                                                                                           const QString &text) const
{
    auto n = std::make_unique<Node>();
    n->kind = NodeKind::Classification;
    // The key is the prefix plus the id: id 42 gives "ICL42".
    n->key = ClassificationKeyPrefix + QString::number(id);
    n->text = text;
    n->picture = ClassificationPicture;
    n->selectedPicture = ClassificationSelectedPicture;
    n->id = id;
    return n;
}

void ClassificationTreeModel::appendCardTypeLeaves(Node &node) const
{
    // One leaf is added per CardKinds entry, in that order. Each leaf's key is the kind's prefix
    // plus the classification id, which keeps keys distinct across classifications. Each leaf also
    // carries the parent's id.
    for (const CardKindInfo &k : CardKinds()) {
        auto leaf = std::make_unique<Node>();
        leaf->kind = NodeKind::CardType;
        leaf->key = k.leafKeyPrefix + QString::number(node.id);
        leaf->text = k.displayName;
        leaf->picture = k.leafPicture;
        leaf->selectedPicture = k.leafSelectedPicture;
        leaf->id = node.id;
        leaf->cardKind = k.kind;
        node.adopt(std::move(leaf));
    }
}

void ClassificationTreeModel::appendSubtree(Node &parent, qint32 parentId, const ChildRows &rows) const
{
    // Depth first without recursion: a deep chain of classifications must not
    // exhaust the stack. Each entry is a node whose children are still to come.
    struct Pending {
        Node *node;
        qint32 id;
    };
    std::vector<Pending> stack{{&parent, parentId}};
    QSet<qint32> seen{parentId};  // a damaged table with a cycle must not loop
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        const auto it = rows.constFind(p.id);
        if (it == rows.constEnd())
            continue;
        // first marks where this pass's classification children start, so the card-type leaves
        // already under the node are never pushed.
        const int first = int(p.node->children.size());
        for (const ClassificationRow &r : *it) {
            // A row whose id was already placed is skipped. For example, once node 5 is reached, a
            // row 5 with IdGenitore 5 is not added under itself.
            if (seen.contains(r.id))
                continue;
            seen.insert(r.id);
            auto child = makeClassification(r.id, r.text);
            appendCardTypeLeaves(*child);
            p.node->adopt(std::move(child));
        }
        // Pushed last to first so that the first child by name is popped next, which makes the
        // walk depth first in name order.
        for (int i = int(p.node->children.size()) - 1; i >= first; --i) {
            Node *c = p.node->children[i].get();
            stack.push_back({c, c->id});
        }
    }
}

// Walks the whole subtree so that every added node, leaves included, can be found by key. A
// repeated key replaces the earlier entry in the hash.
void ClassificationTreeModel::registerKeys(Node &node)
{
    std::vector<Node *> stack{&node};
    while (!stack.empty()) {
        Node *n = stack.back();
        stack.pop_back();
        m_byKey.insert(n->key, n);
        for (auto &c : n->children)
            stack.push_back(c.get());
    }
}

void ClassificationTreeModel::unregisterKeys(const Node &node)
{
    std::vector<const Node *> stack{&node};
    while (!stack.empty()) {
        const Node *n = stack.back();
        stack.pop_back();
        m_byKey.remove(n->key);
        for (const auto &c : n->children)
            stack.push_back(c.get());
    }
}

void ClassificationTreeModel::attach(Node &parent, std::vector<std::unique_ptr<Node>> nodes)
{
    if (nodes.empty())
        return;
    // The new rows are announced as one block after the existing children: 3 children plus 4 new
    // nodes announce rows 3 to 6.
    const int first = int(parent.children.size());
    // No row signals are sent during a reset, because beginResetModel already covers the change.
    if (!m_resetting)
        beginInsertRows(indexOf(&parent), first, first + int(nodes.size()) - 1);
    for (auto &n : nodes) {
        registerKeys(*n);
        parent.adopt(std::move(n));
    }
    if (!m_resetting)
        endInsertRows();
}

ClassificationTreeModel::Node *ClassificationTreeModel::requireNode(const QString &key) const
{
    Node *n = m_byKey.value(key);
    // Without assertions a missing key gives null, and every caller checks for null and returns
    // without change.
    Q_ASSERT_X(n, "ClassificationTreeModel", "no node with that key");
    return n;
}

void ClassificationTreeModel::LoadClassificationTree()
{
    beginResetModel();
    m_resetting = true;
    // The guard ends the reset even if reading the catalogue throws, so views are never left
    // inside beginResetModel.
    struct EndReset {
        ClassificationTreeModel *m;
        ~EndReset()
        {
            m->m_resetting = false;
            m->endResetModel();
        }
    } endReset{this};

    m_byKey.clear();
    m_top->children.clear();
    auto root = std::make_unique<Node>();
    root->kind = NodeKind::Root;
    root->key = RootKey;
    root->text = RootText;
    root->picture = RootPicture;
    root->selectedPicture = RootPicture;
    std::vector<std::unique_ptr<Node>> top;
    top.push_back(std::move(root));
    attach(*m_top, std::move(top));

    // Top-level classifications are the rows with IdGenitore 0; rows whose IdGenitore is null
    // never appear.
    AddClassificationChildren(0, RootKey);
}

void ClassificationTreeModel::AddClassificationChildren(qint32 parentId, const QString &parentKey)
{
    Node *parent = requireNode(parentKey);
    if (!parent)
        return;
    const ChildRows rows = readClassificationRows();
    Node holder;  // collects the new subtree before it joins the tree in one insertion
    holder.id = parentId;
    appendSubtree(holder, parentId, rows);
    // adopt in attach rewrites each child's parent and row, so no node keeps a link to the
    // stack-local holder.
    attach(*parent, std::move(holder.children));
}

void ClassificationTreeModel::AddCardTypeNodes(const QString &key, qint32 id)
{
    Node *parent = requireNode(key);
    if (!parent)
        return;
    Node holder;
    // The leaves copy this id into their keys and id, so it must be the classification's own id.
    holder.id = id;
    appendCardTypeLeaves(holder);
    attach(*parent, std::move(holder.children));
}

QModelIndex ClassificationTreeModel::AddClassificationNode(const QString &parentKey, qint32 id, const QString &text)
{
    Node *parent = requireNode(parentKey);
    if (!parent)
        return {};
    std::vector<std::unique_ptr<Node>> one;
    one.push_back(makeClassification(id, text));
    // The pointer is taken before the move; ownership changes but the node keeps its address.
    Node *added = one.back().get();
    attach(*parent, std::move(one));
    return indexOf(added);
}

void ClassificationTreeModel::RemoveNode(const QModelIndex &index)
{
    Node *n = nodeOf(index);
    // The root cannot be removed, and m_top is out of reach because it has no index.
    if (!n || n->kind == NodeKind::Root)
        return;
    Node *parent = n->parent;
    const int row = n->row;
    beginRemoveRows(indexOf(parent), row, row);
    // Keys are removed before the erase, while the subtree can still be walked; otherwise m_byKey
    // would keep pointers to freed nodes.
    unregisterKeys(*n);
    parent->children.erase(parent->children.begin() + row);
    // Later siblings move up one row: removing row 1 of 4 renumbers old rows 2 and 3 as 1 and 2.
    for (int i = row; i < int(parent->children.size()); ++i)
        parent->children[i]->row = i;
    endRemoveRows();
}

void ClassificationTreeModel::SetNodeText(const QModelIndex &index, const QString &text)
{
    Node *n = nodeOf(index);
    // An unchanged text emits no signal.
    if (!n || n->text == text)
        return;
    n->text = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, PathRole});
}

// --- reading ------------------------------------------------------------------

QModelIndex ClassificationTreeModel::rootIndex() const
{
    // Invalid before the first load, when no key is registered.
    return indexOfKey(RootKey);
}

QModelIndex ClassificationTreeModel::indexOfKey(const QString &key) const
{
    return indexOf(m_byKey.value(key));
}

ClassificationTreeModel::NodeKind ClassificationTreeModel::kind(const QModelIndex &index) const
{
    return fieldOf(index, &Node::kind, NodeKind::Root);
}

QString ClassificationTreeModel::key(const QModelIndex &index) const
{
    return fieldOf(index, &Node::key, QString());
}

QString ClassificationTreeModel::text(const QModelIndex &index) const
{
    return fieldOf(index, &Node::text, QString());
}

QString ClassificationTreeModel::path(const QModelIndex &index) const
{
    QStringList parts;
    // Collects texts from the node up to the root, stopping at m_top: a leaf under "Storia" yields
    // "Mediateca\Storia\" followed by the leaf's text.
    for (const Node *n = nodeOf(index); n && n != m_top.get(); n = n->parent)
        parts.prepend(n->text);
    return parts.join(PathSeparator);
}

qint32 ClassificationTreeModel::classificationId(const QModelIndex &index) const
{
    return fieldOf(index, &Node::id, 0);
}

int ClassificationTreeModel::cardKind(const QModelIndex &index) const
{
    return fieldOf(index, &Node::cardKind, 0);
}

int ClassificationTreeModel::picture(const QModelIndex &index) const
{
    return fieldOf(index, &Node::picture, 0);
}

int ClassificationTreeModel::selectedPicture(const QModelIndex &index) const
{
    return fieldOf(index, &Node::selectedPicture, 0);
}

// --- pictures -------------------------------------------------------------------

void ClassificationTreeModel::setImageList(const QVector<QPixmap> &pictures)
{
    m_pictures = pictures;
    // Cached icons were built from the old pictures, so they are dropped.
    m_icons.clear();
    if (rowCount() > 0) {
        // Every node may change its picture: tell the views once for all of them.
        emit layoutAboutToBeChanged();
        // The layout signals make views fetch every decoration again without resetting the model.
        emit layoutChanged();
    }
}

QIcon ClassificationTreeModel::iconFor(const Node &node) const
{
    // Pictures are numbered from 1, so 0 or a number past the list's size means no picture.
    const auto valid = [this](int p) { return p >= 1 && p <= int(m_pictures.size()); };
    if (!valid(node.picture))
        return {};
    // Both numbers share one cache key, which stays unique while selectedPicture is below 100:
    // pictures 2 and 3 give 203.
    const int cacheKey = node.picture * 100 + node.selectedPicture;
    auto it = m_icons.constFind(cacheKey);
    if (it != m_icons.constEnd())
        return *it;
    QIcon icon;
    icon.addPixmap(m_pictures.at(node.picture - 1), QIcon::Normal);
    // The selected pixmap is added only when valid; otherwise the icon keeps just its normal
    // pixmap.
    if (valid(node.selectedPicture))
        icon.addPixmap(m_pictures.at(node.selectedPicture - 1), QIcon::Selected);
    m_icons.insert(cacheKey, icon);
    return icon;
}
