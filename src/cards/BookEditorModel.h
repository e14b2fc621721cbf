#pragma once

#include "cards/CardEditorModel.h"
#include "cards/SubRecordListModel.h"

// The book member of the card-editor family (BLibri): rows of Libri, four tabs,
// chapters as sub-records.
const CardMember &BookMember();

// The book editor's model with its chapter list.
class BookEditorModel : public CardEditorModel {
public:
    explicit BookEditorModel(VarGlobal &vars, QObject *parent = nullptr)
        : CardEditorModel(vars, BookMember(), parent), m_capitoli(new SubRecordListModel(*this, ChapterKind(), this))
    {
    }

    // The chapter list of the fourth tab with its commands.
    SubRecordListModel &listcapitoli() const { return *m_capitoli; }

private:
    SubRecordListModel *m_capitoli;
};
