/*
 * Builds the tree pane widget over an XtreeModel: a tree view in an upper frame, a status label in
 * a lower frame and the mclass context menu. The view's current node and the model's selected node
 * are kept equal by connections in both directions. Mouse releases on the viewport are caught by
 * an event filter and handed to the model, which decides on menus and commands. The model's
 * signals are relayed as the widget's own. VarGlobal's commands switch the delete item, the insert
 * and import items, in-place editing and the whole upper frame. Sizes are in twips, converted with
 * the logical DPI.
 */
#include "tree/widgets/Xtree.h"

#include "interaction/ScreenText.h"
#include "interaction/Twips.h"
#include "interaction/VarGlobal.h"
#include "tree/XtreeModel.h"
#include "tree/widgets/Binsdescrizione.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTreeView>

namespace {

// The lower frame, and the margins the status label leaves in it, in twips.
constexpr int LowerFrameHeight = 2055;
constexpr int LabelWidthMargin = 200;
constexpr int LabelHeightMargin = 300;

}  // namespace

// Loads ImageCount pictures named with a two-digit number, e.g. n = 3 gives ":/tree/image03.png".
QVector<QPixmap> Xtree::ImageList()
{
    QVector<QPixmap> pictures;
    for (int n = 1; n <= ClassificationTreeModel::ImageCount; ++n)
        pictures << QPixmap(QStringLiteral(":/tree/image%1.png").arg(n, 2, 10, QLatin1Char('0')));
    return pictures;
}

Xtree::Xtree(XtreeModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      Frame1(new QFrame(this)),
      Frame2(new QFrame(this)),
      TreeView1(new QTreeView(Frame1)),
      lblhelp(new QLabel(Frame2)),
      mclass(new QMenu(this))
{
    setObjectName(QStringLiteral("Xtree"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    lblhelp->setObjectName(QStringLiteral("lblhelp"));
    mclass->setObjectName(QStringLiteral("mclass"));

    VarGlobal &vars = m_model.vars();
    ClassificationTreeModel &tree = m_model.tree();
    // The images are given to the model before the view is attached to it.
    tree.setImageList(ImageList());

    TreeView1->setModel(&tree);
    TreeView1->setHeaderHidden(true);
    // Long node texts get a horizontal scroll bar instead of being cut short.
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nodes are renamed in place by a click on the selected node or by the edit key.
    TreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The right button is handled on release by the event filter, not through a context-menu
    // event.
    TreeView1->setContextMenuPolicy(Qt::PreventContextMenu);
    TreeView1->setAccessibleName(tree.RootText);
    TreeView1->viewport()->installEventFilter(this);

    lblhelp->setWordWrap(true);
    lblhelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblhelp->setTextFormat(Qt::PlainText);
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(9.75);
    lblhelp->setFont(labelFont);
    lblhelp->setAutoFillBackground(true);
    lblhelp->setBackgroundRole(QPalette::ToolTipBase);
    lblhelp->setForegroundRole(QPalette::ToolTipText);
    // The status text goes through ScreenLineBreaks both now and on every later change, since
    // CatalogueCounts separates its lines with a bare CR.
    lblhelp->setText(ScreenLineBreaks(vars.statusLabel()));
    connect(&vars, &VarGlobal::statusLabelChanged, lblhelp,
            [this](const QString &text) { lblhelp->setText(ScreenLineBreaks(text)); });

    minsclass = mclass->addAction(QStringLiteral("Inserisci Classificazione"));
    minsclass->setObjectName(QStringLiteral("minsclass"));
    mclass->addSeparator();
    melimclass = mclass->addAction(QStringLiteral("Elimina Classificazione"));
    melimclass->setObjectName(QStringLiteral("melimclass"));
    mclass->addSeparator();
    mimportarec = mclass->addAction(QStringLiteral("Importa record…"));
    mimportarec->setObjectName(QStringLiteral("mimportarec"));
    mesportarec = mclass->addAction(QStringLiteral("Esporta…"));
    mesportarec->setObjectName(QStringLiteral("mesportarec"));
    connect(minsclass, &QAction::triggered, this, &Xtree::newClassification);
    connect(melimclass, &QAction::triggered, this, &Xtree::deleteClassification);
    // Builds a slot that, when the menu item is triggered, emits the given signal with the
    // selected node's classification id and path as they are at that moment.
    const auto onSelectedNode = [this](void (Xtree::*request)(qint32, const QString &)) {
        return [this, request] {
            const QModelIndex node = m_model.selectedNode();
            emit(this->*request)(m_model.tree().classificationId(node), m_model.tree().path(node));
        };
    };
    connect(mimportarec, &QAction::triggered, this, onSelectedNode(&Xtree::importRecordsRequested));
    connect(mesportarec, &QAction::triggered, this, onSelectedNode(&Xtree::exportRecordsRequested));

    MainCommands &commands = vars.commands();
    // The delete item takes the current state now and then follows each change.
    melimclass->setEnabled(commands.deleteMenuEnabled());
    connect(&commands, &MainCommands::deleteMenuEnabledChanged, melimclass, &QAction::setEnabled);
    // A reading-room workstation neither adds, renames nor imports.
    const auto followReadOnly = [this](bool readOnly) {
        minsclass->setEnabled(!readOnly);
        mimportarec->setEnabled(!readOnly);
        TreeView1->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                            : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    };
    // Applied once for the current state, then again on every change.
    followReadOnly(commands.readOnly());
    connect(&commands, &MainCommands::readOnlyChanged, this, followReadOnly);
    // The whole upper frame is disabled while the tree is off, which is while a card editor is
    // open.
    Frame1->setEnabled(commands.treeEnabled());
    connect(&commands, &MainCommands::treeEnabledChanged, Frame1, &QWidget::setEnabled);

    // The model's selected node and the view's current node are one.
    connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_model.selectNode(current); });
    connect(&m_model, &XtreeModel::selectedNodeChanged, this, [this](const QModelIndex &node) {
        // The check ends the round trip: setting the view's current index fires currentChanged,
        // and selectNode then finds the same node and emits nothing.
        if (TreeView1->currentIndex() != node)
            TreeView1->setCurrentIndex(node);
    });
    connect(TreeView1, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // Selecting first makes DoubleClick act on the row that was clicked.
        m_model.selectNode(index);
        m_model.DoubleClick();
    });

    connect(&m_model, &XtreeModel::cardEditorRequested, this, &Xtree::cardEditorRequested);
    connect(&m_model, &XtreeModel::searchWindowCloseRequested, this, &Xtree::searchWindowCloseRequested);
    connect(&m_model, &XtreeModel::searchScopeChanged, this, &Xtree::searchScopeChanged);

    // F5 reads the tree again: on a shared catalogue other librarians change it.
    auto *refresh = new QShortcut(QKeySequence::Refresh, this);
    refresh->setContext(Qt::WindowShortcut);
    // Off while a card editor is open, whose own F5 reads its card set again.
    refresh->setEnabled(vars.commands().treeEnabled());
    connect(&vars.commands(), &MainCommands::treeEnabledChanged, refresh, &QShortcut::setEnabled);
    connect(refresh, &QShortcut::activated, this, [this] {
        // Checked again because an activation may already be queued when the shortcut is disabled.
        if (!m_model.vars().commands().treeEnabled())
            return;
        m_model.Refresh();
        // Load has rebuilt the tree, so the root is expanded again and the view is brought back to
        // the restored node.
        TreeView1->expand(m_model.tree().rootIndex());
        TreeView1->setCurrentIndex(m_model.selectedNode());
    });

    // Load comes after the connections, so its selection reaches the view.
    m_model.Load();
    TreeView1->setCurrentIndex(m_model.selectedNode());
    TreeView1->expand(m_model.tree().rootIndex());
    // The starting size is 3600 by 6000 twips.
    resize(twips(3600), twips(6000));
    LayoutTreePane();
}

int Xtree::twips(int t) const
{
    return TwipsToPixels(t, logicalDpiY());
}

bool Xtree::eventFilter(QObject *watched, QEvent *event)
{
    // Only releases on the viewport are handled, and the event is passed on, so the view still
    // processes it as well.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release acts on the selected node, which the press has just made current.
        m_model.selectNode(TreeView1->currentIndex());
        if (mouse->button() == Qt::RightButton) {
            if (m_model.RightButtonReleased()) {
                // Records come in under a classification, never beside the root.
                mimportarec->setEnabled(m_model.tree().kind(m_model.selectedNode())
                                            == ClassificationTreeModel::NodeKind::Classification
                                        && !m_model.vars().commands().readOnly());
                // Opens at the release point, in screen coordinates.
                mclass->popup(mouse->globalPosition().toPoint());
            }
        } else if (mouse->button() == Qt::LeftButton) {
            m_model.LeftButtonReleased();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Xtree::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutTreePane();
    emit paneWidthChanged(width());
}

void Xtree::LayoutTreePane()
{
    const int w = width();
    const int h = height();
    const int lower = twips(LowerFrameHeight);
    // A pane shorter than the lower frame leaves the tree no height, and the lower frame keeps its
    // full height; e.g. with lower = 137 and h = 400, the tree gets 263 pixels.
    const int upper = h > lower ? h - lower : 0;
    Frame1->setGeometry(0, 0, w, upper);
    TreeView1->setGeometry(0, 0, w, upper);
    Frame2->setGeometry(0, upper, w, lower);
    const int widthMargin = twips(LabelWidthMargin);
    const int heightMargin = twips(LabelHeightMargin);
    // The label is inset by half of each margin and narrowed by the whole margin; a pane narrower
    // than the margin gives the label the full width.
    lblhelp->setGeometry(widthMargin / 2, heightMargin / 2, w > widthMargin ? w - widthMargin : w,
                         lower > heightMargin ? lower - heightMargin : lower);
}

void Xtree::newClassification()
{
    if (!m_model.canInsertClassification())
        return;
    // The dialog's model and the dialog live on the stack for the duration of the blocking exec.
    BinsdescrizioneModel dialogModel(m_model.maintenance(), m_model.selectedNode());
    Binsdescrizione dialog(dialogModel, this);
    dialog.exec();
    // A valid added node means OK created one; its parent is expanded and the view scrolls to it.
    if (dialogModel.addedNode().isValid()) {
        TreeView1->expand(m_model.selectedNode());
        TreeView1->scrollTo(dialogModel.addedNode());
    }
}

void Xtree::deleteClassification()
{
    // The result is not used; on success the model selects the parent, and the view follows
    // through selectedNodeChanged.
    m_model.DeleteSelectedClassification();
}
