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

    void newlibro() { book().newlibro(); }
    bool LibroModificato() const { return book().LibroModificato(); }
    bool VisualizzaLibro(qint32 id) { return book().VisualizzaLibro(id); }
    qint32 &curidlibro() const { return book().curidlibro; }

    QString &curidcapitolo() const { return book().curidcapitolo; }
    int &curop() const { return book().curop; }

    // The chapter list of the fourth tab, with its toolbar and menu.
    SubRecordListView *listcapitoli() const { return m_listcapitoli; }

private:
    SubRecordListView *m_listcapitoli;
};
