#pragma once

#include "cards/BookEditorModel.h"
#include "cards/widgets/CardEditorWindow.h"

class QListView;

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

    // The chapter list of the fourth tab.
    QListView *listcapitoli() const { return m_listcapitoli; }

private:
    QListView *m_listcapitoli;
};
