#pragma once

#include "cards/BookEditorModel.h"
#include "cards/widgets/CardEditorWindow.h"

class SubRecordListView;

// The book card: the editing cycle's window with the book's four tabs.
class BLibri : public CardEditorWindow {
    Q_OBJECT
public:
    explicit BLibri(VarGlobal &vars, QWidget *parent = nullptr);

    BookEditorModel &book() const { return static_cast<BookEditorModel &>(model()); }

    // The chapter list of the fourth tab, with its toolbar and menu.
    SubRecordListView *listcapitoli() const { return m_listcapitoli; }

private:
    SubRecordListView *m_listcapitoli;
};
