/*
 * Maps a card kind number to its editor window class, builds the window and runs its opening
 * steps. The caller gets back either an editor that opened or nullptr. Kinds 1 to 4 give BLibri,
 * BRiviste, BNbm and BLettGrigia, and any other number gives nullptr before a window is built.
 */
#include "cards/widgets/CardEditorHost.h"

#include "cards/widgets/BLibri.h"
#include "cards/widgets/BRiviste.h"
#include "cards/widgets/SchedaCardWindows.h"

#include <array>

namespace {

// The editor window of each kind; a member plugs in here.
struct CardEditorKind {
    int kind;
    CardEditorWindow *(*create)(VarGlobal &vars, QWidget *parent);
};

template <typename Window>
CardEditorWindow *create(VarGlobal &vars, QWidget *parent)
{
    return new Window(vars, parent);
}

const CardEditorKind *editorKind(int kind)
{
    // Built once and scanned in order, so if a kind were listed twice the first entry would win.
    static const std::array<CardEditorKind, 4> kinds{{
        {1, create<BLibri>},
        {2, create<BRiviste>},
        {3, create<BNbm>},
        {4, create<BLettGrigia>},
    }};
    for (const CardEditorKind &k : kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

}  // namespace

CardEditorWindow *openCardEditor(VarGlobal &vars, int kind, QWidget *parent)
{
    const CardEditorKind *k = editorKind(kind);
    if (!k)
        return nullptr;
    CardEditorWindow *editor = k->create(vars, parent);
    // A window whose opening steps fail is deleted here, so no half-open editor outlives the call.
    if (!editor->open()) {
        delete editor;
        return nullptr;
    }
    return editor;
}

BLibri *openBookEditor(VarGlobal &vars, QWidget *parent)
{
    // The static_cast holds only because kind 1 is registered with create<BLibri> in the table
    // above.
    return static_cast<BLibri *>(openCardEditor(vars, 1, parent));
}

bool VisualizzaScheda(CardEditorWindow &editor, qint32 id)
{
    return editor.model().ShowCardWithId(id);
}
