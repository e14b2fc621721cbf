#pragma once

#include "cards/CardEditorModel.h"
#include "cards/SubRecordListModel.h"

// The journal member of the card-editor family (BRiviste): rows of Riviste,
// three tabs, articles as sub-records.
const CardMember &JournalMember();

// The journal editor's model with its article list.
class JournalEditorModel : public CardEditorModel {
public:
    explicit JournalEditorModel(VarGlobal &vars, QObject *parent = nullptr)
        : CardEditorModel(vars, JournalMember(), parent), m_articoli(new SubRecordListModel(*this, ArticleKind(), this))
    {
    }

    // The article list of the third tab with its commands.
    SubRecordListModel &listarticoli() const { return *m_articoli; }

private:
    SubRecordListModel *m_articoli;
};
