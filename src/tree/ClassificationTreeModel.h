#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class CatalogueConnection;

// The classification as the tree pane shows it: the root "Mediateca", one node
// per row of Classificazione and, under every classification node, the four
// card-type leaves first and then its sub-classifications by name.
//
// Every node carries a key ("IB", "ICL" + id, "ILIBRI" + id ...), a text and
// two pictures (numbers in the pane's image list, the second shown while the
// node is selected). A leaf's classification is the node it hangs under.
class ClassificationTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class NodeKind { Root, Classification, CardType };
    enum Role {
        KeyRole = Qt::UserRole + 1,
        PictureRole,
        SelectedPictureRole,
        KindRole,              // NodeKind as int
        ClassificationIdRole,  // the node's classification (a leaf's parent), 0 for the root
        CardKindRole,          // OpenCardKind value 1-4 of a leaf, 0 otherwise
        PathRole               // texts from the root down, joined by "\"
    };

    static inline const QString RootKey = QStringLiteral("IB");
    static inline const QString RootText = QStringLiteral("Mediateca");
    static inline const QString ClassificationKeyPrefix = QStringLiteral("ICL");
    static inline const QString PathSeparator = QStringLiteral("\\");
    static constexpr int RootPicture = 1;
    static constexpr int ClassificationPicture = 2;
    static constexpr int ClassificationSelectedPicture = 3;
    // The image list holds at least this many pictures, numbered from 1.
    static constexpr int ImageCount = 13;

    explicit ClassificationTreeModel(CatalogueConnection &connection, QObject *parent = nullptr);
    ~ClassificationTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Editing a label goes through the label-edit handler, which decides and stores.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Clears the tree and builds it from the catalogue.
    void LoadClassificationTree();
    // Adds under the node with parentKey the classifications whose IdGenitore is
    // parentId, each with its leaves and, depth first, its own children.
    void AddClassificationChildren(qint32 parentId, const QString &parentKey);
    // Adds the four card-type leaves as last children of the node with that key.
    void AddCardTypeNodes(const QString &key, qint32 id);
    // Adds a classification node as the last child of the node with parentKey
    // (without leaves) and returns it.
    QModelIndex AddClassificationNode(const QString &parentKey, qint32 id, const QString &text);
    // Removes the node and everything under it. The root stays.
    void RemoveNode(const QModelIndex &index);
    void SetNodeText(const QModelIndex &index, const QString &text);

    QModelIndex rootIndex() const;
    QModelIndex indexOfKey(const QString &key) const;
    // Nodes in the whole tree, the root included (0 before the first load).
    int nodeCount() const { return int(m_byKey.size()); }

    NodeKind kind(const QModelIndex &index) const;
    QString key(const QModelIndex &index) const;
    QString text(const QModelIndex &index) const;
    QString path(const QModelIndex &index) const;
    qint32 classificationId(const QModelIndex &index) const;
    int cardKind(const QModelIndex &index) const;
    int picture(const QModelIndex &index) const;
    int selectedPicture(const QModelIndex &index) const;

    // The pictures of the image list, numbered from 1 as the nodes use them.
    void setImageList(const QVector<QPixmap> &pictures);

    // Decides a label edit on a classification node and stores it; true when the
    // new text was taken. Without a handler labels cannot be edited.
    using LabelEditHandler = std::function<bool(const QModelIndex &, const QString &)>;
    void setLabelEditHandler(LabelEditHandler handler) { m_labelEdit = std::move(handler); }

private:
    struct Node;
    struct ClassificationRow {
        qint32 id;
        QString text;
    };
    using ChildRows = QHash<qint32, QVector<ClassificationRow>>;

    Node *nodeOf(const QModelIndex &index) const;
    template <typename T>
    T fieldOf(const QModelIndex &index, T Node::*member, T fallback) const;
    QModelIndex indexOf(const Node *node) const;
    Node *requireNode(const QString &key) const;
    std::unique_ptr<Node> makeClassification(qint32 id, const QString &text) const;
    void appendCardTypeLeaves(Node &node) const;
    void appendSubtree(Node &parent, qint32 parentId, const ChildRows &rows) const;
    void attach(Node &parent, std::vector<std::unique_ptr<Node>> nodes);
    void registerKeys(Node &node);
    void unregisterKeys(const Node &node);
    ChildRows readClassificationRows() const;
    QIcon iconFor(const Node &node) const;

    CatalogueConnection &m_connection;
    std::unique_ptr<Node> m_top;  // invisible; its one child is the root "Mediateca"
    QHash<QString, Node *> m_byKey;
    QVector<QPixmap> m_pictures;
    mutable QHash<int, QIcon> m_icons;  // by picture * 100 + selected picture
    LabelEditHandler m_labelEdit;
    bool m_resetting = false;
};
