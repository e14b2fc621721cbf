#pragma once

#include "cards/JournalEditorModel.h"
#include "cards/widgets/CardEditorWindow.h"

class SubRecordListView;

// The journal card: the editing cycle's window with the journal's three tabs.
class BRiviste : public CardEditorWindow {
    Q_OBJECT
public:
    explicit BRiviste(VarGlobal &vars, QWidget *parent = nullptr);

    JournalEditorModel &journal() const { return static_cast<JournalEditorModel &>(model()); }

    // The article list of the third tab, with its toolbar and menu.
    SubRecordListView *listarticoli() const { return m_listarticoli; }

private:
    SubRecordListView *m_listarticoli;
};
