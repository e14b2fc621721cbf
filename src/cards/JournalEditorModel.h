#pragma once

#include "cards/CardEditorModel.h"
#include "cards/SubRecordListModel.h"

// The journal member of the card-editor family (BRiviste): rows of Riviste,
// three tabs, articles as sub-records.
const CardMember &JournalMember();

// The journal editor's model under the names the article dialog and the
// find-card dialog use.
class JournalEditorModel : public CardEditorModel {
public:
    explicit JournalEditorModel(VarGlobal &vars, QObject *parent = nullptr)
        : CardEditorModel(vars, JournalMember(), parent), m_articoli(new SubRecordListModel(*this, ArticleKind(), this))
    {
    }

    void newrivista() { newCard(); }
    bool VisualizzaRivista(qint32 id) { return ShowCardWithId(id); }

    // The journal that articles attach to: the shown journal's id, -1 for a new journal.
    qint32 &curidrivista = curid;
    // The article being edited (curop 1) when the article dialog opens.
    QString &curidarticolo = cursubid;

    // The article list of the third tab with its commands.
    SubRecordListModel &listarticoli() const { return *m_articoli; }

private:
    SubRecordListModel *m_articoli;
};
