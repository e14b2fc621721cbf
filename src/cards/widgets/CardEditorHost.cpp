#include "cards/widgets/CardEditorHost.h"

#include "cards/widgets/BLibri.h"

BLibri *openBookEditor(VarGlobal &vars, QWidget *parent)
{
    auto *editor = new BLibri(vars, parent);
    if (!editor->open()) {
        delete editor;
        return nullptr;
    }
    return editor;
}

CardEditorWindow *openCardEditor(VarGlobal &vars, int kind, QWidget *parent)
{
    switch (kind) {
    case 1:
        return openBookEditor(vars, parent);
    default:
        // The journal, non-book and grey-literature members are not built yet.
        return nullptr;
    }
}
