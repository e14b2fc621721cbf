#pragma once

#include "cards/CardEditorModel.h"
#include "cards/SubRecordListModel.h"

// The book member of the card-editor family (BLibri): rows of Libri, four tabs,
// chapters as sub-records.
const CardMember &BookMember();

// The book editor's model under the names the chapter dialog and the find-card
// dialog use.
class BookEditorModel : public CardEditorModel {
public:
    explicit BookEditorModel(VarGlobal &vars, QObject *parent = nullptr)
        : CardEditorModel(vars, BookMember(), parent), m_capitoli(new SubRecordListModel(*this, ChapterKind(), this))
    {
    }

    void newlibro() { newCard(); }
    bool LibroModificato() const { return CardChanged(); }
    bool VisualizzaLibro(qint32 id) { return ShowCardWithId(id); }

    // The book that chapters attach to: the shown book's id, -1 for a new book.
    qint32 &curidlibro = curid;
    // The chapter being edited, and 0 to insert a chapter or 1 to edit one.
    QString &curidcapitolo = cursubid;

    // The chapter list of the fourth tab with its commands.
    SubRecordListModel &listcapitoli() const { return *m_capitoli; }

private:
    SubRecordListModel *m_capitoli;
};
