/*
 * Builds the main window with its tree pane and links them: the window's classification commands
 * go to the tree, and the tree's requests for a card editor open one as a working window of the
 * main window.
 */
#include "shell/widgets/MainAssembly.h"

#include "cards/widgets/CardEditorHost.h"
#include "cards/widgets/CardEditorWindow.h"
#include "shell/VarGlobal.h"
#include "shell/widgets/Xprincipale.h"
#include "tree/XtreeModel.h"
#include "tree/widgets/Xtree.h"

MainAssembly::MainAssembly(VarGlobal &g, const QString &programFolder)
    : m_g(g), m_principale(std::make_unique<Xprincipale>(g, programFolder))
{
    m_treeModel = new XtreeModel(g, m_principale.get());
    m_tree = new Xtree(*m_treeModel);
    m_principale->setTreePane(m_tree);
    connect(m_principale.get(), &Xprincipale::newClassificationRequested, m_tree, &Xtree::newClassification);
    connect(m_principale.get(), &Xprincipale::deleteClassificationRequested, m_tree, &Xtree::deleteClassification);
    connect(m_tree, &Xtree::cardEditorRequested, this, &MainAssembly::openCardEditor);
    // The main window closes only when no editor is open or the open one agrees to close.
    m_principale->setCloseGuard([this] { return !m_editor || m_editor->requestClose(); });
    // Still to come: findCardRequested -> BTrova (and unloading -> its close),
    // searchRequested -> Bcerca through showCardWindow().
}

MainAssembly::~MainAssembly() = default;

CardEditorWindow *MainAssembly::cardEditor() const
{
    return m_editor;
}

void MainAssembly::openCardEditor(int kind)
{
    // One editor at a time: a second request while m_editor is set does nothing, and a null from
    // ::openCardEditor shows nothing.
    if (m_editor)
        return;
    if (CardEditorWindow *w = ::openCardEditor(m_g, kind)) {
        m_editor = w;
        m_principale->showCardWindow(w);
    }
}
